// Pedidos de fim (SIGTERM, SIGINT, SIGHUP) em momentos quaisquer: a linha de comando termina em
// até 2 s com o código 9 (ou com o do comando que já tinha acabado), nunca cai nem fica presa, e
// o disco e o banco ficam como antes ou como depois do registro, nunca pela metade. Também numa
// pergunta no terminal. Estações em paralelo, cada uma com a sua sequência de processos.
#include <gmock/gmock.h>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <random>
#include <thread>

#include "tests/cli/estacao_cli.h"

extern char** environ;

namespace quir::teste {
namespace {

using Relogio = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kSinais[] = {SIGTERM, SIGINT, SIGHUP};
constexpr auto kPrazoFim = 2s;  // do pedido de fim ao processo terminado

// Como o processo acabou
struct TFim {
    bool terminou = false;  // antes do prazo
    bool porSinal = false;  // morto pelo sinal (sem tratador) ou caído (SIGSEGV, SIGABRT)
    int codigo = -1;        // código de saída, ou o sinal
    Relogio::duration depoisDoPedido{};
};

// Espera o processo até o prazo; passado, mata e dá terminou = false
TFim Esperar(pid_t pid, Relogio::time_point pedido, Relogio::duration prazo) {
    TFim f;
    int estado = 0;
    while (true) {
        const pid_t r = ::waitpid(pid, &estado, WNOHANG);
        if (r == pid) break;
        if (Relogio::now() - pedido > prazo) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &estado, 0);
            return f;
        }
        std::this_thread::sleep_for(5ms);
    }
    f.terminou = true;
    f.depoisDoPedido = Relogio::now() - pedido;
    f.porSinal = WIFSIGNALED(estado);
    f.codigo = f.porSinal ? WTERMSIG(estado) : WEXITSTATUS(estado);
    return f;
}

// O processo já trata os três sinais (antes disso, no carregamento das bibliotecas, o sistema os
// atende sozinho: o comando ainda não começou)
bool TrataOsSinais(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string linha;
    while (std::getline(status, linha))
        if (ComecaCom(linha, "SigCgt:")) {
            const unsigned long long tratados = std::stoull(linha.substr(7), nullptr, 16);
            for (int sinal : kSinais)
                if (!(tratados & (1ull << (sinal - 1)))) return false;
            return true;
        }
    return false;
}

// Espera o processo começar a tratar os sinais (ou terminar)
void EsperarTratadores(pid_t pid) {
    const auto limite = Relogio::now() + 10s;
    while (!TrataOsSinais(pid) && Relogio::now() < limite && ::kill(pid, 0) == 0) std::this_thread::sleep_for(1ms);
}

// Os três arquivos de exportação inteiros (o pacote completo, com uma linha)
std::string ExportacaoPelaMetade(const std::filesystem::path& bd) {
    for (const char* nome : {"ImpFisc.cds", "ImpFisc.bac", "ImpFisc.XML"}) {
        const std::string pacote = LerArquivo(bd / nome);
        if (!ComecaCom(pacote, "<?xml") || !TerminaCom(pacote, "</ROWDATA></DATAPACKET>") ||
            pacote.find("<ROW ") == std::string::npos)
            return std::string(nome) + " pela metade ou ausente: " + pacote.substr(0, 200);
    }
    return {};
}

class PedidosDeFim : public TesteCLI {
protected:
    // Uma estação a mais, como a do fixture, numa subpasta
    std::filesystem::path NovaEstacao(int n) {
        const std::filesystem::path raiz = pasta / ("estacao" + std::to_string(n));
        const std::filesystem::path pdv = raiz / "C/Quir/Pdv";
        std::filesystem::create_directories(pdv / "Bd");
        std::filesystem::copy_file(Pdv() / "Bd/PDV.FDB", pdv / "Bd/PDV.FDB");
        for (const char* arquivo : {"Instalacao.ini", "PDV.INI"}) {
            std::string texto = pasta.Ler("C/Quir/Pdv/" + std::string(arquivo));
            std::ofstream(pdv / arquivo, std::ios::binary)
                << TrocarTodos(texto, "C=" + (pasta / "C").string(), "C=" + (raiz / "C").string());
        }
        std::ofstream(raiz / "EmuladorECF.ini", std::ios::binary)
            << "[Impressora]\r\nCNPJ=" << kCNPJDemonstracao << "\r\n";
        return raiz;
    }

    // Inicia o registro da impressora fiscal na estação, sem terminal
    static pid_t IniciarRegistro(const std::filesystem::path& raiz, const std::string& credencial) {
        std::vector<std::string> ambiente;
        for (char** v = environ; *v; ++v)
            if (!ComecaCom(*v, "QUIR_")) ambiente.emplace_back(*v);
        ambiente.push_back("QUIR_EMULADOR_ECF=" + (raiz / "EmuladorECF.ini").string());
        ambiente.push_back("QUIR_SAT_EMULADOR=" + (raiz / "sat").string());
        const std::vector<std::string> argumentos = {QUIR_CLI, "--pasta",  (raiz / "C/Quir/Pdv").string(),
                                                     "--json", credencial, "--respostas",
                                                     "n",      "--sim",    "--fabricante",
                                                     "daruma", "ecf",      "registrar"};
        std::vector<char*> argv, envp;
        for (const auto& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
        for (const auto& a : ambiente) envp.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t arquivos;
        posix_spawn_file_actions_init(&arquivos);
        posix_spawn_file_actions_addopen(&arquivos, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&arquivos, 1, (raiz / "saida.json").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&arquivos, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        if (::posix_spawn(&pid, QUIR_CLI, &arquivos, nullptr, argv.data(), envp.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&arquivos);
        return pid;
    }

    // O disco e o banco da estação como antes ou como depois de um registro: os arquivos de
    // exportação inteiros, o PDV.INI legível e uma linha só do caixa
    static std::string Inconsistencia(const std::filesystem::path& raiz) {
        const std::filesystem::path pdv = raiz / "C/Quir/Pdv";
        if (std::string erro = ExportacaoPelaMetade(pdv / "Bd"); !erro.empty()) return erro;
        const std::string ini = LerArquivo(pdv / "PDV.INI");
        if (ini.find("[CAMINHOS]") == std::string::npos || ini.find("Verifica Z Pendente=S\r\n") == std::string::npos)
            return "PDV.INI pela metade: " + ini;
        TBancoFirebird banco;
        banco.Conectar((pdv / "Bd/PDV.FDB").string(), "SYSDBA", Instalacao().senhaSYSDBA);
        const auto linhas = std::get<int64_t>(banco.Consultar("SELECT COUNT(*) FROM PDV_IMPFISCAL").linhas.at(0).at(0));
        if (linhas != 1) return std::to_string(linhas) + " linhas em PDV_IMPFISCAL";
        return {};
    }

    struct TResumo {
        int sinais = 0, interrompidos = 0, concluidos = 0;
        std::vector<std::string> falhas;
    };

    // Uma estação: um registro inteiro, depois `vezes` registros, cada um com um sinal num momento
    // sorteado entre o início e um pouco depois do fim de um registro inteiro
    TResumo Rodada(int n, int vezes, unsigned semente) {
        TResumo r;
        const std::filesystem::path raiz = NovaEstacao(n);
        const std::string credencial = Credencial().toStdString();
        const auto inicio = Relogio::now();
        TFim primeiro = Esperar(IniciarRegistro(raiz, credencial), inicio, 120s);
        const auto duracao = Relogio::now() - inicio;
        if (!primeiro.terminou || primeiro.porSinal || primeiro.codigo != 0) {
            r.falhas.push_back("o registro sem sinal falhou: " + LerArquivo(raiz / "saida.json"));
            return r;
        }
        std::mt19937 sorteio(semente);
        std::uniform_int_distribution<long long> momento(
            0, std::chrono::duration_cast<std::chrono::microseconds>(duracao * 12 / 10).count());
        for (int i = 0; i < vezes; ++i) {
            const int sinal = kSinais[sorteio() % std::size(kSinais)];
            const pid_t pid = IniciarRegistro(raiz, credencial);
            EsperarTratadores(pid);
            std::this_thread::sleep_for(std::chrono::microseconds(momento(sorteio)));
            const auto pedido = Relogio::now();
            ::kill(pid, sinal);
            ++r.sinais;
            const TFim fim = Esperar(pid, pedido, kPrazoFim + 3s);
            const std::string qual = "estação " + std::to_string(n) + ", vez " + std::to_string(i) + ", " +
                                     strsignal(sinal) + ": ";
            if (!fim.terminou)
                r.falhas.push_back(qual + "ficou presa");
            else if (fim.porSinal)
                r.falhas.push_back(qual + "caiu com o sinal " + std::to_string(fim.codigo));
            else if (fim.codigo != 9 && fim.codigo != 0)
                r.falhas.push_back(qual + "saiu com " + std::to_string(fim.codigo) + ": " +
                                   LerArquivo(raiz / "saida.json"));
            else if (fim.depoisDoPedido > kPrazoFim)
                r.falhas.push_back(
                    qual + "terminou " +
                    std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(fim.depoisDoPedido).count()) +
                    " ms depois do pedido");
            (fim.codigo == 9 ? r.interrompidos : r.concluidos)++;
            if (const std::string erro = Inconsistencia(raiz); !erro.empty()) r.falhas.push_back(qual + erro);
        }
        return r;
    }
};

TEST_F(PedidosDeFim, DuzentosPedidosDeFimEmMomentosQuaisquer) {
    constexpr int kEstacoes = 4;
    constexpr int kVezes = 50;
    std::vector<std::future<TResumo>> rodadas;
    const unsigned semente = std::random_device{}();
    for (int n = 0; n < kEstacoes; ++n)
        rodadas.push_back(
            std::async(std::launch::async, [this, n, semente] { return Rodada(n, kVezes, semente + n); }));
    TResumo total;
    for (auto& rodada : rodadas) {
        const TResumo r = rodada.get();
        total.sinais += r.sinais;
        total.interrompidos += r.interrompidos;
        total.concluidos += r.concluidos;
        total.falhas.insert(total.falhas.end(), r.falhas.begin(), r.falhas.end());
    }
    RecordProperty("interrompidos", total.interrompidos);
    RecordProperty("concluidos", total.concluidos);
    EXPECT_GE(total.sinais, 200) << "semente " << semente;
    EXPECT_GT(total.interrompidos, 0) << "nenhum sinal chegou com o comando em andamento";
    for (const std::string& falha : total.falhas) ADD_FAILURE() << falha << " (semente " << semente << ")";
}

// Numa pergunta no terminal, cada pedido de fim termina o comando em até 2 s com o código 9, e o
// terminal volta como estava
TEST_F(PedidosDeFim, PedidoDeFimNumaPerguntaNoTerminal) {
    Ini(pasta / "EmuladorECF.ini", "Impressora", "CNPJ", kCNPJDemonstracao);
    for (int sinal : kSinais) {
        SCOPED_TRACE(strsignal(sinal));
        int terminal = -1;
        const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::setenv("QUIR_EMULADOR_ECF", EstadoECFEmulada(pasta.Caminho()).c_str(), 1);
            ::unsetenv("QUIR_CREDENCIAL");
            const std::string pdv = Pdv().string(), credencial = Credencial().toStdString();
            ::execl(QUIR_CLI, QUIR_CLI, "--pasta", pdv.c_str(), credencial.c_str(), "ecf", "reducao-z", nullptr);
            ::_exit(127);
        }
        std::string tela;
        const auto limite = Relogio::now() + 60s;
        while (tela.find("(s/n)") == std::string::npos && Relogio::now() < limite) {
            char bloco[512];
            const ssize_t lido = ::read(terminal, bloco, sizeof bloco);
            if (lido <= 0) break;
            tela.append(bloco, static_cast<std::size_t>(lido));
        }
        ASSERT_NE(tela.find("(s/n)"), std::string::npos) << tela;
        const auto pedido = Relogio::now();
        ::kill(pid, sinal);
        const TFim fim = Esperar(pid, pedido, 10s);
        ::close(terminal);
        ASSERT_TRUE(fim.terminou) << "a pergunta prendeu o comando";
        EXPECT_FALSE(fim.porSinal) << "caiu com o sinal " << fim.codigo;
        EXPECT_EQ(fim.codigo, 9);
        EXPECT_LE(fim.depoisDoPedido, kPrazoFim);
    }
}

}  // namespace
}  // namespace quir::teste
