/*
 * Turns SIGTERM, SIGHUP and SIGINT into bytes written to a non-blocking pipe, so the handlers only
 * do async-signal-safe writes. TPedidoDeFim watches the read end with a QSocketNotifier and runs
 * its callback once, from the event loop or from an exit() hook; TSinaisDeFim instead lets a
 * thread poll the read end. Each class keeps its write end and a flag in file-scope globals that
 * its handler reads, so only one live object of each kind is expected at a time. Both destructors
 * restore the default dispositions before closing the pipe.
 */
#include "comum/sinais.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>
#include <algorithm>
#include <cstdlib>

namespace quir {
namespace {

constexpr int kSinais[] = {SIGTERM, SIGHUP, SIGINT};

int descritorAviso = -1;                // ponta de escrita do aviso
// Set only by the first signal, so the deadline is armed once; later signals just write another
// byte.
volatile std::sig_atomic_t pedido = 0;  // algum sinal já chegou
unsigned prazo = 0;
TPedidoDeFim* atual = nullptr;  // instância viva (para o exit())

void TratarSinal(int sinal) {
    if (!pedido) {
        // alarm(prazo) starts the deadline, since the default action of SIGALRM ends the process;
        // a prazo of 0 arms nothing.
        pedido = 1;
        ::alarm(prazo);
    }
    const char byte = static_cast<char>(sinal);
    // The write end is non-blocking, so a full pipe drops the byte instead of stalling the
    // handler; the byte carries the signal number.
    [[maybe_unused]] const ssize_t escrito = ::write(descritorAviso, &byte, 1);
}

int descritorSinal = -1;                       // ponta de escrita de TSinaisDeFim
volatile std::sig_atomic_t sinalRecebido = 0;  // algum sinal de fim chegou

void AnotarSinal(int sinal) {
    // Acordar passes 0: the byte still wakes Esperar, but Recebido stays false.
    if (sinal) sinalRecebido = 1;
    const char byte = static_cast<char>(sinal);
    [[maybe_unused]] const ssize_t escrito = ::write(descritorSinal, &byte, 1);
}

}  // namespace

struct TPedidoDeFim::TDados {
    std::function<void()> aoPedir;
    int canal[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notificador;
    bool atendido = false;

    void Atender() {
        // Both the notifier and the exit hook can reach this point, and the flag lets aoPedir run
        // at most once.
        if (atendido) return;
        atendido = true;
        std::signal(SIGPIPE, SIG_IGN);  // a saída de erros pode não ter mais quem a leia
        aoPedir();
    }
};

TPedidoDeFim::TPedidoDeFim(std::function<void()> aoPedir, unsigned prazoSegundos) : d_(std::make_unique<TDados>()) {
    d_->aoPedir = std::move(aoPedir);
    prazo = prazoSegundos;
    if (::pipe2(d_->canal, O_CLOEXEC | O_NONBLOCK) == 0) {
        descritorAviso = d_->canal[1];
        d_->notificador = std::make_unique<QSocketNotifier>(d_->canal[0], QSocketNotifier::Read);
        QObject::connect(d_->notificador.get(), &QSocketNotifier::activated, [this] {
            char lido[16];
            // Drains every pending byte before acting, so several signals in a row lead to a
            // single Atender call.
            while (::read(d_->canal[0], lido, sizeof lido) > 0) {
            }
            d_->Atender();
        });
    }
    atual = this;
    InstalarTratadores();
}

TPedidoDeFim::~TPedidoDeFim() {
    atual = nullptr;
    for (int sinal : kSinais) std::signal(sinal, SIG_DFL);
    descritorAviso = -1;
    // The notifier is removed before the descriptors it watches are closed.
    d_->notificador.reset();
    for (int descritor : d_->canal)
        if (descritor >= 0) ::close(descritor);
}

void TPedidoDeFim::InstalarTratadores() {
    // O aviso do exit() é registrado de novo a cada vez: roda antes da limpeza das bibliotecas
    // carregadas até aqui (a do banco, por exemplo), que o fechamento ainda usa
    std::atexit([] {
        // A hook left by an earlier call finds atual cleared after destruction and does nothing;
        // otherwise it arms the same deadline before running the callback.
        if (!atual) return;
        ::alarm(prazo);
        atual->d_->Atender();
    });
    struct sigaction acao {};
    acao.sa_handler = TratarSinal;
    sigemptyset(&acao.sa_mask);
    // SA_RESTART lets system calls interrupted by the handler resume instead of failing with
    // EINTR.
    acao.sa_flags = SA_RESTART;
    for (int sinal : kSinais) ::sigaction(sinal, &acao, nullptr);
}

TSinaisDeFim::TSinaisDeFim() {
    // If the pipe fails, no handler is installed and canal_ keeps -1 on both ends.
    if (::pipe2(canal_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    descritorSinal = canal_[1];
    struct sigaction acao {};
    acao.sa_handler = AnotarSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    for (int sinal : kSinais) ::sigaction(sinal, &acao, nullptr);
}

TSinaisDeFim::~TSinaisDeFim() {
    for (int sinal : kSinais) std::signal(sinal, SIG_DFL);
    descritorSinal = -1;
    for (int descritor : canal_)
        if (descritor >= 0) ::close(descritor);
}

int TSinaisDeFim::Esperar(std::chrono::steady_clock::time_point ate) {
    using namespace std::chrono;
    const auto falta = duration_cast<milliseconds>(ate - steady_clock::now()).count();
    pollfd espera{canal_[0], POLLIN, 0};
    // The wait is capped at 60 seconds, and an instant already past waits 0, so a caller with a
    // far deadline gets 0 early and must loop; a poll error also returns 0.
    if (::poll(&espera, 1, static_cast<int>(std::clamp<long long>(falta, 0, 60000))) <= 0) return 0;
    char sinal = 0;
    // Reads one byte per call, so queued signals come back one at a time.
    return ::read(canal_[0], &sinal, 1) == 1 ? static_cast<unsigned char>(sinal) : 0;
}

void TSinaisDeFim::Acordar() { AnotarSinal(0); }

bool TSinaisDeFim::Recebido() { return sinalRecebido != 0; }

const char* TSinaisDeFim::Nome(int sinal) {
    switch (sinal) {
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        case SIGHUP: return "SIGHUP";
        default: return "sinal";
    }
}

}  // namespace quir
