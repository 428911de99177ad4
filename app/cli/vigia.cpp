#include "app/cli/vigia.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <pthread.h>

#include "app/cli/falha.h"
#include "app/cli/terminal.h"
#include "comum/paginacodigo.h"
#include "db/firebird.h"

namespace quir::cli {
namespace {

using Relogio = std::chrono::steady_clock;

// Tempo do cliente do Firebird para desfazer e largar as conexões na saída normal
constexpr std::chrono::milliseconds kPrazoBanco{1000};
// Tempo que a saída normal do processo tem para acabar
constexpr std::chrono::seconds kPrazoSaida{10};

}  // namespace

TVigiaComando::TVigiaComando() {
    std::thread([this] { Vigiar(); }).detach();
}

void TVigiaComando::Prazo(std::chrono::seconds prazo, std::string mensagem) {
    {
        const std::lock_guard trava(trava_);
        ate_ = Relogio::now() + prazo;
        mensagemPrazo_ = std::move(mensagem);
    }
    sinais_.Acordar();
}

void TVigiaComando::SetConclusao(TConclusao conclusao) {
    const std::lock_guard trava(trava_);
    conclusao_ = std::move(conclusao);
}

void TVigiaComando::CederAoPedidoDeFim() const {
    while (TSinaisDeFim::Recebido()) std::this_thread::sleep_for(std::chrono::seconds(1));
}

void TVigiaComando::Sair(int codigo) {
    CederAoPedidoDeFim();
    {
        const std::lock_guard trava(trava_);
        saindo_ = true;
        codigoSaida_ = codigo;
        conclusao_ = nullptr;
        ate_ = Relogio::now() + kPrazoSaida;
    }
    sinais_.Acordar();
    EncerrarClienteFirebird(kPrazoBanco);
    std::fflush(stdout);
    std::fflush(stderr);
    // uma abertura do banco presa prenderia a saída normal, que espera o cliente do Firebird
    if (AberturaFirebirdPresa()) std::_Exit(codigo);
    std::exit(codigo);
}

void TVigiaComando::Vigiar() {
    // o vigia recebe os pedidos de fim pelo canal; o sinal em si vai às outras linhas (a primeira
    // conexão do banco os adia na linha dela, e esta não pode recebê-los no lugar dela)
    sigset_t sinais;
    sigemptyset(&sinais);
    for (int sinal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&sinais, sinal);
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
    while (true) {
        Relogio::time_point ate;
        {
            const std::lock_guard trava(trava_);
            ate = ate_;
        }
        const int sinal = sinais_.Esperar(ate);
        std::unique_lock trava(trava_);
        const bool prazoPassou = Relogio::now() >= ate_;
        if (!sinal && !prazoPassou) continue;
        // na saída normal o comando já concluiu: só falta terminar, com o código dele
        if (saindo_) std::_Exit(codigoSaida_);
        if (sinal) {
            trava.unlock();
            Terminar(static_cast<int>(TCodigoSaida::Interrompido),
                     "comando interrompido por "_cp + TSinaisDeFim::Nome(sinal) +
                         ": o que não terminou ficou como estava (o banco desfez o que não foi confirmado)."_cp);
        }
        const std::string mensagem = mensagemPrazo_;
        trava.unlock();
        Terminar(static_cast<int>(TCodigoSaida::PrazoEsgotado), mensagem);
    }
}

void TVigiaComando::Terminar(int codigo, const std::string& erro) {
    RestaurarTerminal();
    {
        // com a trava: quem troca a conclusão espera ela acabar
        const std::lock_guard trava(trava_);
        if (conclusao_) codigo = conclusao_(codigo, erro);
    }
    // O cliente do Firebird não é desligado aqui: com uma chamada do banco em andamento noutra
    // linha, desligá-lo derruba o motor. O processo acaba e o Firebird desfaz o que não foi
    // confirmado.
    // só as saídas: a entrada pode estar travada por uma leitura do terminal em andamento
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(codigo);
}

}  // namespace quir::cli
