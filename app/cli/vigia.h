#pragma once
// Vigia do comando: uma linha de execução que vive até o processo acabar e termina o programa
// quando o comando passa do prazo (uma chamada de biblioteca de equipamento não tem como ser
// interrompida) ou quando chega um pedido de fim (SIGTERM, SIGINT, SIGHUP), também numa
// pergunta no terminal. Antes de terminar, conclui a saída com o código e devolve o eco ao
// terminal; o que o banco não confirmou o Firebird desfaz. Um objeto só por processo, criado
// antes de tudo e nunca destruído.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "comum/sinais.h"

namespace quir::cli {

class TVigiaComando {
public:
    // Conclui a saída do comando com o código e o erro dados; devolve o código que a saída mostra
    // (o de uma conclusão anterior, se houve)
    using TConclusao = std::function<int(int codigo, const std::string& erro)>;

    TVigiaComando();
    TVigiaComando(const TVigiaComando&) = delete;
    TVigiaComando& operator=(const TVigiaComando&) = delete;

    // Prazo do comando inteiro, contado de agora; passado, conclui com o código 8 e o texto dado
    void Prazo(std::chrono::seconds prazo, std::string mensagem);
    // Quem conclui a saída até ser trocado (vazio: ninguém; o pedido de fim só termina)
    void SetConclusao(TConclusao conclusao);
    // Fim normal com o código: banco e cliente do Firebird desligados em ordem, depois a saída
    // do processo; se ela prender, o vigia termina o processo no prazo de saída com o mesmo código
    [[noreturn]] void Sair(int codigo);
    // Depois de um pedido de fim quem conclui e termina é o vigia: a linha do comando só espera
    // (um erro do banco desligado pelo pedido não vira o resultado do comando)
    void CederAoPedidoDeFim() const;

private:
    [[noreturn]] void Vigiar();
    // Conclui a saída e termina o processo com o código
    [[noreturn]] void Terminar(int codigo, const std::string& erro);

    TSinaisDeFim sinais_;
    std::mutex trava_;
    std::chrono::steady_clock::time_point ate_ = std::chrono::steady_clock::time_point::max();
    std::string mensagemPrazo_;
    TConclusao conclusao_;
    bool saindo_ = false;
    int codigoSaida_ = 0;
};

}  // namespace quir::cli
