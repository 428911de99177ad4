// imprimir-extrato como o técnico o usa: portas de verdade (pseudoterminal lento, impressora
// emulada), documentos ruins e as opções do balcão.
#include <gtest/gtest.h>

#include <QProcess>

#include <string>

#include "tests/apoio/dados_reais.h"
#include "tests/apoio/pasta_temporaria.h"
#include "tests/printing/emulador_impressora.h"

using namespace quir;

namespace {

const QString kPrograma = QUIR_BINARIOS "/printing/imprimir-extrato";

struct TExecucao {
    int saida = -1;
    std::string mensagens;  // saída padrão e de erros juntas
};

TExecucao Executar(const QStringList& argumentos, int prazoMs = 20000) {
    QProcess processo;
    processo.start(kPrograma, argumentos);
    TExecucao r;
    if (!processo.waitForFinished(prazoMs)) {
        processo.kill();
        processo.waitForFinished();
        r.mensagens = "imprimir-extrato não terminou no prazo";
        return r;
    }
    r.saida = processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1;
    r.mensagens = (processo.readAllStandardOutput() + processo.readAllStandardError()).toStdString();
    return r;
}

QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// CF-e autorizado real com o seu item repetido até `itens` itens (a chave continua válida)
std::string CFeComItens(int itens) {
    const std::string cfe = teste::LerDadoReal("enviardadosvenda/cfe-autorizado.xml");
    const auto ini = cfe.find("<det nItem=\"1\">");
    const auto fim = cfe.find("</det>", ini) + 6;
    const std::string det = cfe.substr(ini, fim - ini);
    std::string dets;
    for (int i = 1; i <= itens; ++i)
        dets += "<det nItem=\"" + std::to_string(i) + "\">" + det.substr(det.find('>') + 1);
    const auto ultimo = cfe.rfind("</det>") + 6;
    return cfe.substr(0, ini) + dets + cfe.substr(ultimo);
}

// Extrato longo numa linha serial lenta: a impressora emulada lê o pseudoterminal no ritmo
// de 9600 baud; o texto inteiro tem de sair, igual ao que vai para um arquivo
TEST(ImprimirExtratoSerial, ExtratoDe400ItensInteiroA9600Baud) {
    teste::TPastaTemporaria pasta;
    pasta.Gravar("venda.xml", CFeComItens(400));
    const TExecucao arquivo = Executar({"--cfe", Q(pasta / "venda.xml"), "--porta", Q(pasta / "ref.txt")});
    ASSERT_EQ(arquivo.saida, 0) << arquivo.mensagens;
    const std::string esperado = pasta.Ler("ref.txt");
    ASSERT_GT(esperado.size(), 28000u);

    teste::TEmulador impressora("escpos", "--pty", {"--baud", "9600"});
    ASSERT_FALSE(impressora.Porta().empty());
    const TExecucao serial = Executar({"--cfe", Q(pasta / "venda.xml"), "--porta", QString::fromStdString(impressora.Porta())},
                                      120000);
    EXPECT_EQ(serial.saida, 0) << serial.mensagens;
    EXPECT_EQ(serial.mensagens, "");
    const std::string recebido = impressora.Recebido(esperado.size(), 30000);
    EXPECT_EQ(recebido.size(), esperado.size());
    EXPECT_TRUE(recebido == esperado);
}

// Porta que não pode entregar o extrato: erro em português e saída 2, nada dado como impresso
TEST(ImprimirExtrato, PortaQueNaoEntregaEErro) {
    const QString venda = Q(teste::CaminhoDadoReal("enviardadosvenda/cfe-autorizado.xml"));
    for (const char* porta : {"USB001", "DLL", "usb002"}) {
        const TExecucao r = Executar({"--cfe", venda, "--porta", porta});
        EXPECT_EQ(r.saida, 2) << porta << ": " << r.mensagens;
        EXPECT_NE(r.mensagens.find("imprimir-extrato: A porta " + std::string(porta) + " não entrega os dados"),
                  std::string::npos)
            << r.mensagens;
        EXPECT_NE(r.mensagens.find("/dev/usb/lp0"), std::string::npos) << r.mensagens;
    }
}

}  // namespace
