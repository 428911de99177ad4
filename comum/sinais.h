#pragma once
// Pedidos de fim que vêm de fora da janela: os sinais do sistema (SIGTERM no fim da sessão,
// SIGHUP com o terminal fechado, SIGINT com Ctrl+C) e o fim forçado por uma biblioteca (o Qt
// chama exit() quando perde a conexão com a tela). O tratador do sinal só anota o pedido: o
// aviso chega pelo laço de mensagens. Do primeiro pedido em diante corre um prazo; passado, o
// sistema termina o programa de qualquer jeito.
#include <functional>
#include <memory>

namespace quir {

class TPedidoDeFim {
public:
    // `aoPedir` roda uma vez só, no laço de mensagens (sinal) ou dentro do exit() (fim forçado)
    TPedidoDeFim(std::function<void()> aoPedir, unsigned prazoSegundos);
    ~TPedidoDeFim();
    TPedidoDeFim(const TPedidoDeFim&) = delete;
    TPedidoDeFim& operator=(const TPedidoDeFim&) = delete;

    // Põe os tratadores de novo: a biblioteca do Firebird instala os seus na primeira conexão, e
    // o aviso do exit() tem de rodar antes da limpeza dela
    void InstalarTratadores();

private:
    struct TDados;
    std::unique_ptr<TDados> d_;
};

}  // namespace quir
