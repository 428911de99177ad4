#pragma once
// Pedidos de fim que vêm de fora da janela: os sinais do sistema (SIGTERM no fim da sessão,
// SIGHUP com o terminal fechado, SIGINT com Ctrl+C) e o fim forçado por uma biblioteca (o Qt
// chama exit() quando perde a conexão com a tela). O tratador do sinal só anota o pedido: o
// aviso chega pelo laço de mensagens. Do primeiro pedido em diante corre um prazo; passado, o
// sistema termina o programa de qualquer jeito.
#include <chrono>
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

// Os mesmos sinais num programa sem laço de mensagens (a linha de comando): o tratador só anota o
// sinal, e uma linha de execução do programa espera por ele. Um objeto só por processo.
class TSinaisDeFim {
public:
    TSinaisDeFim();
    ~TSinaisDeFim();
    TSinaisDeFim(const TSinaisDeFim&) = delete;
    TSinaisDeFim& operator=(const TSinaisDeFim&) = delete;

    // Espera um sinal até o instante dado: o número dele, ou 0 no prazo ou quando Acordar() foi chamada
    int Esperar(std::chrono::steady_clock::time_point ate);
    // Interrompe a espera em andamento (ou a próxima)
    void Acordar();
    // Algum sinal de fim já chegou (anotado pelo próprio tratador, antes de qualquer espera)
    static bool Recebido();

    // "SIGTERM", "SIGINT", "SIGHUP"
    static const char* Nome(int sinal);

private:
    int canal_[2] = {-1, -1};
};

}  // namespace quir
