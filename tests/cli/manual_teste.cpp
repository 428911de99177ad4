// As rotinas do manual do técnico rodadas como estão escritas: cada bloco `sh` de docs/manual.md,
// com bash, contra uma estação de demonstração (tools/preparar-demo.sh) de cada fabricante, todas
// ao mesmo tempo. O comando instalado no PATH é o compilado, com prazo curto por execução e cada
// execução anotada (argumentos e código de saída) para a conferência.
#include <QProcess>
#include <QRegularExpression>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/estacao_cli.h"
#include "tests/printing/emulador_impressora.h"

namespace quir::teste {
namespace {

namespace fs = std::filesystem;

// Blocos ```sh do manual, na ordem
std::vector<std::string> BlocosDoManual() {
    std::ifstream manual(QUIR_MANUAL);
    std::vector<std::string> blocos;
    std::string linha, bloco;
    bool dentro = false;
    while (std::getline(manual, linha)) {
        if (!dentro && linha == "```sh") {
            dentro = true;
            bloco.clear();
        } else if (dentro && linha == "```") {
            dentro = false;
            blocos.push_back(bloco);
        } else if (dentro) {
            bloco += linha + "\n";
        }
    }
    return blocos;
}

// Uma rodada de um bloco numa estação
struct TRodada {
    std::string nome;  // o bloco e o fabricante, para as mensagens
    std::string bloco;
    QString fabricante;                     // vazio: o bloco não usa FABRICANTE
    int saidaEsperada = 0;                  // o que o manual diz que o script devolve
    std::unique_ptr<TEmulador> impressora;  // impressora de extrato própria (sem papel)
    std::string porta;                      // [PosPrinter] Porta trocada (vazio: a da demonstração)
    fs::path estacao;
    std::unique_ptr<QProcess> processo;

    std::string Comandos() const { return LerArquivo(estacao / "comandos.txt"); }
    std::string Saidas() const { return LerArquivo(estacao / "saida.txt") + LerArquivo(estacao / "erros.txt"); }
};

class RotinasDoManual : public TesteCLI {
protected:
    // A estação de demonstração da rodada, preparada como o técnico a prepara; o banco de
    // demonstração é o modelo da suíte, copiado (a preparação só o cria quando falta), e no lugar
    // do programa de janela, que as rotinas não abrem, vai um programa pequeno
    std::unique_ptr<QProcess> Preparar(TRodada& r) {
        fs::create_directories(r.estacao / "C/Quir/Pdv/Bd");
        fs::copy_file(TBancoModelo::Arquivo(), r.estacao / "C/Quir/Pdv/Bd/PDV.FDB");
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("QUIR_SEM_IMPRESSORA", "1");
        p->setProcessEnvironment(ambiente);
        p->setStandardOutputFile(QString::fromStdString((r.estacao / "preparar.txt").string()));
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start("bash", {QUIR_PREPARAR_DEMO, QString::fromStdString(r.estacao.string()), "/bin/true",
                          QUIR_EMULADORES_ECF, QUIR_BIBLIOTECA_SAT, QUIR_CRIAR_BANCO, QUIR_EMULADOR_IMPRESSORA});
        return p;
    }

    // O bloco com bash, na pasta da estação; a credencial na entrada, como o técnico a digita
    void Iniciar(TRodada& r) {
        const fs::path pdv = r.estacao / "C/Quir/Pdv";
        if (r.impressora) {
            ASSERT_FALSE(r.impressora->Porta().empty());
            r.porta = r.impressora->Porta();
        }
        if (!r.porta.empty()) Ini(pdv / "PDV.INI", "PosPrinter", "Porta", r.porta);
        std::ofstream(r.estacao / "rotina.sh") << r.bloco;
        r.processo = std::make_unique<QProcess>();
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        for (const char* nome :
             {"QUIR_CREDENCIAL", "QUIR_SAT_EMULADOR", "QUIR_EMULADOR_ECF", "FABRICANTE", "PDV", "CODIGO_NACIONAL"})
            ambiente.remove(nome);
        ambiente.insert("PATH", QString::fromStdString((pasta / "bin").string()) + ":" + ambiente.value("PATH"));
        ambiente.insert("LC_ALL", "C.UTF-8");
        ambiente.insert("QUIR_CLI_COMPILADO", QUIR_CLI);
        ambiente.insert("QUIR_REGISTRO_COMANDOS", QString::fromStdString((r.estacao / "comandos.txt").string()));
        ambiente.insert("PDV", QString::fromStdString(pdv.string()));
        if (!r.fabricante.isEmpty()) ambiente.insert("FABRICANTE", r.fabricante);
        if (r.fabricante == "sweda") ambiente.insert("CODIGO_NACIONAL", "041101");  // o da etiqueta
        r.processo->setProcessEnvironment(ambiente);
        r.processo->setWorkingDirectory(QString::fromStdString(r.estacao.string()));
        r.processo->setStandardOutputFile(QString::fromStdString((r.estacao / "saida.txt").string()));
        r.processo->setStandardErrorFile(QString::fromStdString((r.estacao / "erros.txt").string()));
        r.processo->start("bash", {QString::fromStdString((r.estacao / "rotina.sh").string())});
        r.processo->write(Credencial().mid(QString("--credencial=").size()).toUtf8() + "\n");
        r.processo->closeWriteChannel();
    }

    // O comando que o manual chama: o compilado, com prazo curto, anotando argumentos e saída
    void InstalarComando() {
        fs::create_directories(pasta / "bin");
        const fs::path comando = pasta / "bin/registro-impressoras-fiscais-cli";
        std::ofstream(comando) << "#!/bin/sh\n"
                                  "timeout -k 2 "
                               << kPrazoComandoS
                               << " \"$QUIR_CLI_COMPILADO\" \"$@\"\n"
                                  "s=$?\n"
                                  "echo \"$* => $s\" >>\"$QUIR_REGISTRO_COMANDOS\"\n"
                                  "exit $s\n";
        fs::permissions(comando, fs::perms::owner_all);
    }

    static constexpr int kPrazoComandoS = 25;
};

// Linha anotada de um comando: "ARGUMENTOS => CODIGO"
int CodigoDoComando(const std::string& comandos, const std::string& trecho) {
    std::istringstream linhas(comandos);
    for (std::string linha; std::getline(linhas, linha);)
        if (linha.find(trecho) != std::string::npos) return std::stoi(linha.substr(linha.rfind("=> ") + 3));
    return -1;
}

TEST_F(RotinasDoManual, BlocosRodamComoEscritosNosSeteFabricantes) {
    const std::vector<std::string> blocos = BlocosDoManual();
    ASSERT_GE(blocos.size(), 3u) << "o manual não tem os blocos sh das rotinas";
    InstalarComando();
    const QStringList fabricantesSAT = {"bematech", "daruma"};
    const QStringList fabricantesECF = {"bematech", "daruma", "elgin", "sweda", "epson"};
    std::vector<TRodada> rodadas;
    int rotinasSAT = 0, rotinasECF = 0;
    const auto acrescentar = [&](const std::string& nome, const std::string& bloco, const QString& fabricante) {
        TRodada& r = rodadas.emplace_back();
        r.nome = nome + (fabricante.isEmpty() ? "" : " " + fabricante.toStdString());
        r.bloco = bloco;
        r.fabricante = fabricante;
        r.estacao = pasta / ("estacao" + std::to_string(rodadas.size()));
        return &r;
    };
    for (std::size_t i = 0; i < blocos.size(); ++i) {
        const std::string& bloco = blocos[i];
        const std::string nome = "bloco " + std::to_string(i + 1);
        if (bloco.find("FABRICANTE") == std::string::npos) {
            acrescentar(nome, bloco, {});
            continue;
        }
        const bool sat = bloco.find(" sat ") != std::string::npos;
        (sat ? rotinasSAT : rotinasECF)++;
        for (const QString& f : sat ? fabricantesSAT : fabricantesECF) acrescentar(nome, bloco, f);
        if (!sat) continue;
        // o extrato que não sai (sem papel; impressora ausente) não impede o cancelamento: o
        // script vai até o fim e termina com 10
        for (const bool ausente : {false, true}) {
            TRodada* r = acrescentar(nome + (ausente ? " impressora ausente" : " sem papel"), bloco, "bematech");
            r->saidaEsperada = 10;
            if (ausente) {
                r->porta = "TCP:127.0.0.1:1";  // ninguém escuta
                continue;
            }
            r->impressora = std::make_unique<TEmulador>("escpos");
            r->impressora->Estado("SemPapel=1\r\n");
        }
    }
    EXPECT_GE(rotinasSAT, 1) << "o manual não tem a rotina do SAT";
    EXPECT_GE(rotinasECF, 1) << "o manual não tem a rotina da impressora fiscal";

    std::vector<std::unique_ptr<QProcess>> preparos;
    for (TRodada& r : rodadas) preparos.push_back(Preparar(r));
    for (std::size_t i = 0; i < rodadas.size(); ++i) {
        ASSERT_TRUE(preparos[i]->waitForFinished(60000)) << rodadas[i].nome;
        ASSERT_EQ(preparos[i]->exitCode(), 0) << rodadas[i].nome << LerArquivo(rodadas[i].estacao / "preparar.txt");
    }
    for (TRodada& r : rodadas) Iniciar(r);
    for (TRodada& r : rodadas) {
        SCOPED_TRACE(r.nome);
        if (!r.processo->waitForFinished(120000)) {
            r.processo->kill();
            r.processo->waitForFinished(5000);
            ADD_FAILURE() << "a rotina não terminou\n" << r.Comandos();
            continue;
        }
        EXPECT_EQ(r.processo->exitCode(), r.saidaEsperada) << r.Comandos() << r.Saidas();
        if (r.saidaEsperada == 10) {
            const std::string comandos = r.Comandos();
            EXPECT_EQ(CodigoDoComando(comandos, "sat venda-teste"), 10) << comandos;
            EXPECT_EQ(CodigoDoComando(comandos, "sat cancelar"), 10) << comandos;
            EXPECT_EQ(CodigoDoComando(comandos, "registros"), 0) << comandos;
            EXPECT_NE(r.Saidas().find("O extrato não foi impresso"), std::string::npos) << r.Saidas();
            EXPECT_TRUE(
                QString::fromStdString(r.Saidas()).contains(QRegularExpression(R"(\nCancelamento \d{44} gravado em )")))
                << r.Saidas();
        }
    }
}

}  // namespace
}  // namespace quir::teste
