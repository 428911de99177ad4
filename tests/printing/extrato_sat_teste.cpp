// Venda pelo componente SAT ligado ao SAT emulado, extrato impresso na impressora emulada por
// TCP: os bytes que ela guarda são os mesmos que uma porta de arquivo recebe.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>

#include <QProcess>

#include "comum/caminhos.h"
#include "printing/extrato.h"
#include "printing/posprinter.h"
#include "sat/quirsat.h"
#include "tests/apoio/arquivo.h"
#include "tests/apoio/dados_reais.h"
#include "tests/apoio/estacao_sat.h"
#include "tests/apoio/pasta_temporaria.h"
#include "tests/cfe/venda_teste.h"
#include "tests/printing/emulador_impressora.h"

using namespace quir;

namespace {

// The same text is returned through OnGetsignAC and passed to AssociarAssinatura, so both calls
// use one signature.
const char* kAssinatura = "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT";

TEST(ExtratoComSATEmulado, VendaImpressaPorTCPIgualAoArquivo) {
    teste::TPastaTemporaria pasta;
    // The overwrite flag 1 replaces any existing value. The emulated SAT's equipment folder and
    // the program folder both sit inside the temporary directory.
    setenv("QUIR_SAT_EMULADOR", (pasta / "equipamento").c_str(), 1);
    SetPastaPrograma(pasta.Caminho());
    sat::TQuirSAT sat;
    sat.Modelo(sat::satDinamico_cdecl);
    sat.NomeDLL(QUIR_BIBLIOTECA_SAT);
    sat.OnGetcodigoDeAtivacao = [](std::string& c) { c = "12345678"; };
    sat.OnGetsignAC = [](std::string& c) { c = kAssinatura; };
    teste::ConfigurarEstacaoSAT(sat);
    sat.Inicializar();
    sat.AtivarSAT(1, "08.723.218/0001-86", 35);
    ASSERT_EQ(sat.Resposta.codigoDeRetorno, 4000);
    sat.AssociarAssinatura(
        "16716114000172"
        "08723218000186",
        kAssinatura);
    ASSERT_EQ(sat.Resposta.codigoDeRetorno, 13000);

    // Default transport is TCP on port 0. An empty Porta means the process never announced a port
    // within the 5 s waits.
    teste::TEmulador emulador("epson");
    ASSERT_FALSE(emulador.Porta().empty());
    TQuirPosPrinter impressora;
    impressora.SetModelo(TQuirPosPrinterModelo::ppEscPosEpson);
    impressora.SetPorta(emulador.Porta());
    TQuirSATExtratoESCPOS extrato;
    extrato.PosPrinter = &impressora;
    extrato.SetQuirSAT(&sat);

    // The sale must be accepted and hold exactly one item before anything is printed.
    // sat.ImprimirExtratoVenda prints through the extrato linked by SetQuirSAT, and so through the
    // emulated printer.
    sat.PrepararCFe();
    teste::PreencherVendaTeste(sat.CFe);
    sat.EnviarDadosVenda(sat.CFe.MontarXML(true));
    ASSERT_EQ(sat.Resposta.codigoDeRetorno, 6000) << sat.Resposta.mensagemRetorno;
    ASSERT_EQ(sat.CFe.Det.Count(), 1u);
    sat.ImprimirExtratoVenda();
    // Desativar closes the TCP port, so the next SetPorta takes effect. The same extrato then
    // prints sat.CFe again into a file.
    impressora.Desativar();

    impressora.SetPorta("FILE:" + (pasta / "arquivo.bin").string());
    extrato.ImprimirExtratoVenda(sat.CFe);
    impressora.Desativar();
    const std::string esperado = pasta.Ler("arquivo.bin");
    // The file copy must be larger than 500 bytes and contain the CF-e ID, so an empty print
    // cannot match an empty emulator. Recebido returns everything received once at least that many
    // bytes have arrived, so extra bytes also fail the comparison.
    ASSERT_GT(esperado.size(), 500u);
    EXPECT_NE(esperado.find(sat.CFe.infCFe.ID), std::string::npos);
    EXPECT_EQ(emulador.Recebido(esperado.size()), esperado);
    sat.DesInicializar();
}

}  // namespace

namespace {

// O programa de reimpressão produz os mesmos bytes conferidos do extrato
TEST(ImprimirExtrato, ProgramaGeraOsBytesConferidos) {
    // Each case runs the program as its own process, writing to a FILE: port in a fresh folder.
    // The output is compared byte for byte with a reference file from the source tree.
    const std::string programa = QUIR_BINARIOS "/printing/imprimir-extrato";
    const QString venda = QString::fromStdString(
        teste::CaminhoDadoReal("enviardadosvenda/cfe-autorizado.xml").string());
    teste::TPastaTemporaria documentos;
    documentos.Gravar("canc.xml", teste::CancelamentoDaVendaReal());
    const QString canc = QString::fromStdString((documentos / "canc.xml").string());
    struct Caso {
        QStringList argumentos;
        const char* referencia;
    } casos[] = {
        {{"--cfe", venda, "--modelo", "1"}, "epson_venda.bin"},
        {{"--cfe", venda, "--modelo", "2", "--resumido"}, "bematech_resumido.bin"},
        {{"--cfe", venda, "--canc", canc, "--modelo", "2", "--colunas", "48", "--pagina", "2"},
         "bematech_cancelamento.bin"},
    };
    for (auto& c : casos) {
        teste::TPastaTemporaria pasta;
        QProcess processo;
        // c is a non-const reference because --linhas 0 and the port are appended to its argument
        // list.
        c.argumentos << "--linhas"
                     << "0"
                     << "--porta" << QString::fromStdString("FILE:" + (pasta / "saida.bin").string());
        processo.start(QString::fromStdString(programa), c.argumentos);
        // A run longer than 10 s fails the case. On a nonzero exit, stderr is shown.
        ASSERT_TRUE(processo.waitForFinished(10000));
        EXPECT_EQ(processo.exitCode(), 0) << processo.readAllStandardError().toStdString();
        const std::string esperado = teste::LerArquivo(QUIR_FONTES "/tests/printing/extrato/" +
                                                       std::string(c.referencia));
        EXPECT_EQ(pasta.Ler("saida.bin"), esperado) << c.referencia;
    }
}

// stdout and stderr are searched together for the expected text. The --colunas case with no --cfe
// shows that a bad option value is reported first. The --modelo 99 case shows the model is
// rejected even though x.xml is never created.
TEST(ImprimirExtrato, AjudaEErrosDeArgumentos) {
    const QString programa = QUIR_BINARIOS "/printing/imprimir-extrato";
    struct Caso {
        QStringList argumentos;
        int saida;
        const char* trecho;
    } casos[] = {
        {{"--help"}, 0, "Uso: imprimir-extrato"},
        {{}, 1, "informe o XML do CF-e"},
        {{"--cfe", "/nao/existe.xml"}, 1, "/nao/existe.xml: Não foi possível abrir o arquivo \"/nao/existe.xml\""},
        {{"--cfe", "x.xml", "--modelo", "99"}, 1, "modelo inválido"},
        {{"--colunas", "abc"}, 1, "argumento inválido: --colunas"},
    };
    for (const auto& c : casos) {
        QProcess processo;
        processo.start(programa, c.argumentos);
        ASSERT_TRUE(processo.waitForFinished(10000));
        EXPECT_EQ(processo.exitCode(), c.saida);
        const std::string saida = (processo.readAllStandardOutput() + processo.readAllStandardError()).toStdString();
        EXPECT_NE(saida.find(c.trecho), std::string::npos) << saida;
    }
}

// Um CF-e que não é arquivo comum (/dev/zero, uma fila sem quem escreva, uma pasta) é recusado na
// hora, sem ler sem fim nem ficar preso na abertura; nada vai para a impressora
TEST(ImprimirExtrato, ArquivoQueNaoEComumERecusadoNaHora) {
    const QString programa = QUIR_BINARIOS "/printing/imprimir-extrato";
    teste::TPastaTemporaria pasta;
    // Relative names resolve because the working directory is set to this folder. The FIFO has no
    // writer, the link to /dev/zero never ends, and the folder is not a file.
    ASSERT_EQ(::mkfifo((pasta / "fila.xml").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", pasta / "zero.xml");
    std::filesystem::create_directories(pasta / "pasta.xml");
    pasta.Gravar("venda.xml", teste::LerDadoReal("enviardadosvenda/cfe-autorizado.xml"));
    for (const QStringList& argumentos :
         {QStringList{"--cfe", "zero.xml"}, QStringList{"--cfe", "fila.xml"}, QStringList{"--cfe", "pasta.xml"},
          QStringList{"--cfe", "venda.xml", "--canc", "fila.xml"}}) {
        SCOPED_TRACE(argumentos.join(' ').toStdString());
        QProcess processo;
        processo.setWorkingDirectory(QString::fromStdString(pasta.Caminho().string()));
        processo.start(programa, QStringList(argumentos)
                                     << "--porta" << QString::fromStdString("FILE:" + (pasta / "saida.bin").string()));
        // A hung process is killed and awaited so it does not outlive the test, and continue moves
        // on to the next case.
        if (!processo.waitForFinished(10000)) {
            processo.kill();
            processo.waitForFinished();
            ADD_FAILURE() << "a leitura ficou presa";
            continue;
        }
        EXPECT_EQ(processo.exitCode(), 1);
        const std::string saida = processo.readAllStandardError().toStdString();
        EXPECT_NE(saida.find("não é um arquivo comum"), std::string::npos) << saida;
        // No saida.bin means the printer port was never opened.
        EXPECT_FALSE(std::filesystem::exists(pasta / "saida.bin"));
    }
}

}  // namespace
