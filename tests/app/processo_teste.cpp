// O programa de verdade, num processo, como o sistema o encerra: fechar pelo sistema de
// janelas, sinais do sistema, tela perdida; e a cópia relançada da pasta temporária. Uma
// instalação completa numa pasta temporária (programa, Instalacao.ini, PDV.INI, banco de
// demonstração embutido); a sonda (LD_PRELOAD) responde o modo e a credencial.
#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "comum/ini.h"
#include "comum/instalacao.h"
#include "comum/paginacodigo.h"
#include "db/demonstracao.h"
#include "db/firebird.h"
#include "tests/apoio/pasta_temporaria.h"
#include "tests/app/tela_virtual.h"
#include "tests/db/apoio_banco.h"

namespace quir::teste {
namespace {

namespace fs = std::filesystem;

// Prazo para o programa terminar depois do pedido (um sinal, a tela perdida, a janela fechada)
constexpr int kPrazoFimMs = 30000;
constexpr int kPrazoProntoMs = 90000;

class Processo : public ::testing::Test {
protected:
    // Travas do Firebird só destes testes (as do teste e as dos programas que ele inicia): um
    // programa parado não segura as dos outros
    static void SetUpTestSuite() {
        travas_ = new TPastaTemporaria;
        setenv("FIREBIRD_LOCK", travas_->Caminho().c_str(), 1);
        GarantirAplicacao();
    }
    static void TearDownTestSuite() {
        unsetenv("FIREBIRD_LOCK");
        delete travas_;
        travas_ = nullptr;
    }
    void SetUp() override {
        fs::create_directories(Instalado() / "Bd");
        fs::copy_file(QUIR_PROGRAMA, Instalado() / "RegistroImpressorasFiscais");
        pasta.Gravar("C/Quir/Pdv/Instalacao.ini",
                     "[Unidades]\r\nC=" + (pasta / "C").string() + "\r\n" + instalacaoExtra);
        pasta.Gravar("C/Quir/Pdv/PDV.INI", "[CAMINHOS]\r\nCaminho Banco de Dados - IBX=C:\r\n");
        CriarBancoDemonstracao(Banco().string());
        Executar("INSERT INTO PDV_REGISTROALTERADO (RAL_TABELA) VALUES ('PDV_ITEM')");
        fs::create_directories(pasta / "temporaria");
        fs::permissions(pasta / "temporaria", fs::perms::owner_all, fs::perm_options::replace);
    }
    void TearDown() override {
        // Nenhum programa iniciado aqui fica rodando
        for (qint64 pid : Pids())
            if (Nosso(pid)) ::kill(static_cast<pid_t>(pid), SIGKILL);
        if (programa.state() != QProcess::NotRunning) {
            programa.kill();
            programa.waitForFinished(5000);
        }
    }

    fs::path Instalado() const { return pasta / "C/Quir/Pdv"; }
    fs::path Banco() const { return Instalado() / "Bd/PDV.FDB"; }

    void Executar(const std::string& sql) {
        TBancoFirebird banco;
        banco.Conectar(Banco().string(), "SYSDBA", InstalacaoPadrao().senhaSYSDBA);
        banco.Executar(sql);
        banco.Confirmar();
    }
    int64_t Contar(const std::string& tabela) {
        TBancoFirebird banco;
        banco.Conectar(Banco().string(), "SYSDBA", InstalacaoPadrao().senhaSYSDBA);
        return std::get<int64_t>(banco.Consultar("SELECT COUNT(*) FROM " + tabela).linhas.at(0).at(0));
    }

    // Inicia o programa instalado em modo SAT, com a sonda
    void Iniciar(const QProcessEnvironment& extra = {}) {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("QT_QPA_PLATFORM", "offscreen");
        ambiente.insert("LD_PRELOAD", QUIR_SONDA);
        ambiente.insert("XDG_RUNTIME_DIR", QString::fromStdString((pasta / "temporaria").string()));
        ambiente.insert("QUIR_SONDA_SAIDA", QString::fromStdString(Saida().string()));
        ambiente.insert("QUIR_SONDA_MODO", "2");
        ambiente.insert("QUIR_SONDA_CREDENCIAL", QString::fromStdString(CredencialDeHoje("QRB")));
        for (const QString& nome : extra.keys()) ambiente.insert(nome, extra.value(nome));
        programa.setProcessEnvironment(ambiente);
        programa.setProgram(QString::fromStdString((Instalado() / "RegistroImpressorasFiscais").string()));
        programa.setStandardOutputFile(QProcess::nullDevice());
        programa.setStandardErrorFile(QString::fromStdString((pasta / "erros.txt").string()));
        programa.start();
        ASSERT_TRUE(programa.waitForStarted(10000));
    }

    fs::path Saida() const { return pasta / "sonda.txt"; }
    std::vector<std::string> Linhas() const {
        std::ifstream f(Saida());
        std::vector<std::string> linhas;
        for (std::string linha; std::getline(f, linha);) linhas.push_back(linha);
        return linhas;
    }
    std::vector<qint64> Pids() const {
        std::vector<qint64> pids;
        for (const std::string& l : Linhas())
            if (l.rfind("PID|", 0) == 0) pids.push_back(std::stoll(l.substr(4)));
        return pids;
    }
    bool Viu(const std::string& linha) const {
        const auto linhas = Linhas();
        return std::find(linhas.begin(), linhas.end(), linha) != linhas.end();
    }
    // Espera uma linha da sonda (de qualquer processo dela)
    bool Esperar(const std::string& linha, int prazoMs) {
        for (int decorrido = 0; decorrido < prazoMs; decorrido += 100) {
            if (Viu(linha)) return true;
            QThread::msleep(100);
        }
        return false;
    }
    // Espera todos os processos com a sonda terminarem
    bool EsperarFimDeTodos(int prazoMs) {
        for (int decorrido = 0; decorrido < prazoMs; decorrido += 100) {
            programa.waitForFinished(0);
            bool algumVivo = programa.state() != QProcess::NotRunning;
            for (qint64 pid : Pids()) algumVivo = algumVivo || Nosso(pid);
            if (!algumVivo) return true;
            QThread::msleep(100);
        }
        return false;
    }
    // Processo vivo do programa instalado aqui (ou da cópia dele na pasta temporária), e não
    // outro que tenha herdado o número
    bool Nosso(qint64 pid) const {
        std::error_code erro;
        const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", erro);
        return !erro && (exe == Instalado() / "RegistroImpressorasFiscais" ||
                         exe == pasta / "temporaria/RegistroImpressorasFiscais");
    }
    std::string PdvIni(const std::string& secao, const char* chave) const {
        return TArquivoIni(Instalado() / "PDV.INI").LerTexto(secao, chave, "<ausente>");
    }
    // O fechamento rodou: PDV_REGISTROALTERADO vazio, cadastro exportado, PDV.INI gravado
    void ConferirFechamento() {
        EXPECT_EQ(Contar("PDV_REGISTROALTERADO"), 0);
        for (const char* arquivo : {"ImpFisc.cds", "ImpFisc.bac", "ImpFisc.XML"})
            EXPECT_TRUE(fs::exists(Instalado() / "Bd" / arquivo)) << arquivo;
        EXPECT_EQ(PdvIni("CONFIGURAÇÕES"_cp, "Verifica Z Pendente"), "S");
    }

    inline static TPastaTemporaria* travas_ = nullptr;
    TPastaTemporaria pasta;
    std::string instalacaoExtra;
    QProcess programa;
};

std::string NomeSinal(const ::testing::TestParamInfo<int>& info) {
    switch (info.param) {
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "SIGINT";
    }
}

// Pedido de fim pelo sistema (fim da sessão, terminal fechado, Ctrl+C): a sequência de
// fechamento roda sem ninguém na tela, o banco é fechado e o programa termina sozinho, sem
// morrer pelo sinal
class ProcessoSinal : public Processo, public ::testing::WithParamInterface<int> {};

TEST_P(ProcessoSinal, TerminaFechandoOBancoEGravandoOsArquivos) {
    Iniciar();
    ASSERT_TRUE(Esperar("PRONTO", kPrazoProntoMs)) << ::testing::PrintToString(Linhas());
    ::kill(static_cast<pid_t>(programa.processId()), GetParam());
    ASSERT_TRUE(EsperarFimDeTodos(kPrazoFimMs)) << "o programa continuou rodando depois do sinal";
    EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(programa.exitCode(), 0);
    ConferirFechamento();
}

INSTANTIATE_TEST_SUITE_P(Sinais, ProcessoSinal, ::testing::Values(SIGTERM, SIGHUP, SIGINT), NomeSinal);

// O que não pôde ser gravado é dito na saída de erros, e o resto é gravado assim mesmo
TEST_F(Processo, SinalComPdvIniImpossivelDizOQueFaltou) {
    fs::remove(Instalado() / "PDV.INI");
    fs::create_directories(Instalado() / "PDV.INI" / "ocupado");
    Iniciar();
    ASSERT_TRUE(Esperar("PRONTO", kPrazoProntoMs)) << ::testing::PrintToString(Linhas());
    ::kill(static_cast<pid_t>(programa.processId()), SIGTERM);
    ASSERT_TRUE(EsperarFimDeTodos(kPrazoFimMs));
    EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(programa.exitCode(), 1);
    EXPECT_NE(pasta.Ler("erros.txt").find("O PDV.INI não foi gravado"), std::string::npos) << pasta.Ler("erros.txt");
    EXPECT_EQ(Contar("PDV_REGISTROALTERADO"), 0);
    EXPECT_TRUE(fs::exists(Instalado() / "Bd/ImpFisc.XML"));
}

// Fechar pelo sistema de janelas (Alt+F4, fim da sessão) roda a sequência do " Fechar" e
// termina o programa
TEST_F(Processo, FecharPeloSistemaDeJanelasTerminaOPrograma) {
    QProcessEnvironment fechar;
    fechar.insert("QUIR_SONDA_FECHAR", "1");
    Iniciar(fechar);
    ASSERT_TRUE(Esperar("PRONTO", kPrazoProntoMs)) << ::testing::PrintToString(Linhas());
    ASSERT_TRUE(EsperarFimDeTodos(kPrazoFimMs)) << "a janela sumiu mas o programa continuou";
    EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(programa.exitCode(), 0);
    ConferirFechamento();
}

// Perdida a tela (a sessão gráfica acabou), o programa grava o que pode, fecha o banco e termina
TEST_F(Processo, TelaPerdidaTerminaFechandoOBanco) {
    TTelaVirtual tela;
    if (!tela.Pronta()) GTEST_SKIP() << "sem Xvfb nesta máquina, ou sem tela X livre";
    QProcessEnvironment x11;
    x11.insert("QT_QPA_PLATFORM", "xcb");
    x11.insert("DISPLAY", tela.Tela());
    Iniciar(x11);
    ASSERT_TRUE(Esperar("PRONTO", kPrazoProntoMs)) << ::testing::PrintToString(Linhas());
    tela.Parar();
    ASSERT_TRUE(EsperarFimDeTodos(kPrazoFimMs)) << "o programa continuou rodando sem tela";
    EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
    ConferirFechamento();
}

// Instalação que pede a execução a partir da pasta temporária, com outro prefixo de credencial
class ProcessoRelancado : public Processo {
protected:
    ProcessoRelancado() {
        instalacaoExtra = "[Suporte]\r\nPrefixoCredencial=ABC\r\n[Relancamento]\r\nMarcador=" +
                          (pasta / "marcador").string() + "\r\n";
        pasta.Gravar("marcador", "");
    }
};

// A cópia relançada continua usando a instalação do programa original: o Instalacao.ini (o
// prefixo da credencial, as unidades), o PDV.INI e o banco de lá
TEST_F(ProcessoRelancado, CopiaUsaAPastaDeInstalacaoOriginal) {
    QProcessEnvironment copia;
    copia.insert("QUIR_SONDA_CREDENCIAL", QString::fromStdString(CredencialDeHoje("ABC")));
    copia.insert("QUIR_SONDA_FECHAR", "1");
    Iniciar(copia);
    ASSERT_TRUE(programa.waitForFinished(kPrazoFimMs));
    EXPECT_EQ(programa.exitCode(), 1) << "o original termina logo; a cópia segue";
    EXPECT_TRUE(fs::exists(pasta / "temporaria/RegistroImpressorasFiscais"));
    ASSERT_TRUE(Esperar("PRONTO", kPrazoProntoMs)) << ::testing::PrintToString(Linhas());
    ASSERT_TRUE(EsperarFimDeTodos(kPrazoFimMs));
    ConferirFechamento();
    EXPECT_FALSE(fs::exists(pasta / "temporaria/PDV.INI"));
}


}  // namespace
}  // namespace quir::teste
