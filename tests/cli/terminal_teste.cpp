// Os pedidos no terminal de verdade (um pseudo-terminal): o código de ativação novo não aparece
// enquanto se digita, e Ctrl+C nesse pedido devolve o eco ao terminal
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

#include "tests/cli/estacao_cli.h"

namespace quir::teste {
namespace {

using namespace std::chrono_literals;
using Relogio = std::chrono::steady_clock;

class PedidoNoTerminal : public TesteCLI {
protected:
    // Inicia a troca do código num pseudo-terminal e lê a tela até o pedido do código novo
    pid_t Iniciar(int& terminal, std::string& tela) {
        const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
        if (pid == 0) {
            ::setenv("QUIR_SAT_EMULADOR", (pasta / "sat").c_str(), 1);
            ::unsetenv("QUIR_CREDENCIAL");
            ::unsetenv("QUIR_CODIGO_NOVO");
            const std::string pdv = Pdv().string(), credencial = Credencial().toStdString();
            ::execl(QUIR_CLI, QUIR_CLI, "--pasta", pdv.c_str(), credencial.c_str(), "sat", "trocar-codigo", nullptr);
            ::_exit(127);
        }
        Ler(terminal, tela, "Novo C");
        return pid;
    }

    // Lê até o trecho aparecer (ou o prazo acabar)
    static void Ler(int terminal, std::string& tela, const std::string& trecho) {
        const auto limite = Relogio::now() + 60s;
        while (tela.find(trecho) == std::string::npos && Relogio::now() < limite) {
            pollfd p{terminal, POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0) continue;
            char bloco[512];
            const ssize_t lido = ::read(terminal, bloco, sizeof bloco);
            if (lido <= 0) break;
            tela.append(bloco, static_cast<std::size_t>(lido));
        }
    }

    static bool ComEco(int terminal) {
        termios modo{};
        return ::tcgetattr(terminal, &modo) == 0 && (modo.c_lflag & ECHO) != 0;
    }

    // O eco é desligado logo depois do convite aparecer: espera um pouco por ele
    static bool SemEcoLogo(int terminal) {
        const auto limite = Relogio::now() + 10s;
        while (ComEco(terminal) && Relogio::now() < limite) ::usleep(10000);
        return !ComEco(terminal);
    }

    static int Fim(pid_t pid) {
        int estado = 0;
        const auto limite = Relogio::now() + 30s;
        while (::waitpid(pid, &estado, WNOHANG) == 0) {
            if (Relogio::now() > limite) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &estado, 0);
                return -1;
            }
            ::usleep(20000);
        }
        return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    }
};

TEST_F(PedidoNoTerminal, CodigoNovoSemEco) {
    int terminal = -1;
    std::string tela;
    const pid_t pid = Iniciar(terminal, tela);
    ASSERT_GT(pid, 0);
    ASSERT_NE(tela.find("Novo C"), std::string::npos) << tela;
    EXPECT_TRUE(SemEcoLogo(terminal)) << "o pedido do código novo mostra o que se digita";
    ASSERT_EQ(::write(terminal, "segredo987\n", 11), 11);
    Ler(terminal, tela, "\x04");  // até o fim do programa (ou o prazo)
    const int codigo = Fim(pid);
    ::close(terminal);
    EXPECT_NE(codigo, -1);
    EXPECT_EQ(tela.find("segredo987"), std::string::npos) << tela;
}

TEST_F(PedidoNoTerminal, CtrlCNoPedidoSemEcoDevolveOEco) {
    int terminal = -1;
    std::string tela;
    const pid_t pid = Iniciar(terminal, tela);
    ASSERT_GT(pid, 0);
    ASSERT_NE(tela.find("Novo C"), std::string::npos) << tela;
    ::kill(pid, SIGINT);
    EXPECT_EQ(Fim(pid), 9);
    EXPECT_TRUE(ComEco(terminal)) << "o terminal ficou sem eco";
    ::close(terminal);
}

}  // namespace
}  // namespace quir::teste
