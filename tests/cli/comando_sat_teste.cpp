// O caminho inteiro de um SAT novo pela linha de comando, contra o SAT emulado, a impressora
// ESC/POS emulada e um banco embutido: status, ativação, vinculação, registro, venda de teste com
// o extrato, cancelamento e as linhas registradas, com a saída --json lida por um leitor JSON.
#include <QJsonArray>

#include <algorithm>

#include "printing/extrato.h"
#include "printing/modelos_esc.h"
#include "tests/cli/estacao_cli.h"
#include "tests/printing/emulador_impressora.h"
#include "tests/apoio/trechos.h"

namespace quir::teste {
namespace {

class CaminhoSAT : public TesteCLI {
protected:
    // Roda e exige o código do equipamento na resposta
    QJsonObject Comando(const QStringList& argumentos, int retorno) {
        const TExecucao r = Rodar(QStringList{"--json"} + argumentos);
        EXPECT_EQ(r.codigo, 0) << r.saida << r.erros;
        EXPECT_TRUE(r.json.value("sucesso").toBool()) << r.saida;
        // o código como o equipamento manda, em texto de cinco algarismos
        EXPECT_EQ(r.Resultado().value("codigoDeRetorno").toString(), QString("%1").arg(retorno, 5, 10, QChar('0')))
            << r.saida;
        return r.Resultado();
    }
};

// O SAT levado do caixa 1 para o 2 e registrado de novo no 2: a linha do caixa 1 continua
TEST_F(CaminhoSAT, RegistroNoutroCaixaNaoApagaALinhaDoPrimeiro) {
    for (const char* caixa : {"1", "2", "2"}) {
        PdvIni("SAT", "NumeroCaixa", caixa);
        const TExecucao r = Rodar({"--json", Credencial(), "--respostas", "n,s", "sat", "registrar"});
        ASSERT_EQ(r.codigo, 0) << caixa << r.saida << r.erros;
    }
    std::vector<std::string> caixas;
    for (const auto& linha : LinhasRegistradas()) caixas.push_back(linha.at("IMP_CODIGO_CAIXA"));
    std::sort(caixas.begin(), caixas.end());
    EXPECT_EQ(caixas, (std::vector<std::string>{"0001", "0002"}));
}

TEST_F(CaminhoSAT, DoStatusAoCancelamento) {
    TEmulador impressora("escpos");
    ASSERT_FALSE(impressora.Porta().empty());
    PdvIni("PosPrinter", "Porta", impressora.Porta());
    PdvIni("SAT", "Ambiente", "1");  // o status escolhe o ambiente pela série

    const QJsonObject status = Comando({"sat", "status"}, 10000);
    EXPECT_EQ(status.value("status").toObject().value("NSERIE").toString(), "900009237");
    EXPECT_EQ(status.value("ambiente").toString(), "homologacao");

    Comando({Credencial(), "sat", "ativar"}, 4000);
    Comando({Credencial(), "sat", "associar"}, 13000);

    // Mantém os arquivos de dados do PDV e confirma o registro
    const TExecucao registro = Rodar({"--json", Credencial(), "--respostas", "n,s", "sat", "registrar"});
    ASSERT_EQ(registro.codigo, 0) << registro.saida << registro.erros;
    const QJsonArray perguntas = registro.json.value("perguntas").toArray();
    ASSERT_EQ(perguntas.size(), 2);
    EXPECT_TRUE(perguntas[0].toObject().value("pergunta").toString().startsWith("Confirma a Exclusão dos CDS"));
    EXPECT_FALSE(perguntas[0].toObject().value("resposta").toBool());
    EXPECT_TRUE(registro.json.value("mensagens").toArray().contains("SAT Registrada com Sucesso."));
    const auto linhas = LinhasRegistradas();
    ASSERT_EQ(linhas.size(), 1u);
    const std::map<std::string, std::string> esperado = {
        {"IMP_CODIGO", "900009237"},  {"IMP_SAT", "S"},
        {"IMP_AMBIENTE", "2"},        {"IMP_FABRICANTE", "BE"},
        {"IMP_CODIGO_EMPRESA", "1"},  {"IMP_CODIGO_ESTAB", "01"},
        {"IMP_CODIGO_CAIXA", "0001"}, {"IMP_MODELO", "satDinamico_stdcall"},
    };
    for (const auto& [coluna, valor] : esperado) EXPECT_EQ(linhas[0].at(coluna), valor) << coluna;
    // O fechamento da janela: arquivos de exportação e o PDV.INI com a identidade de homologação
    for (const char* arquivo : {"ImpFisc.cds", "ImpFisc.bac", "ImpFisc.XML"})
        EXPECT_TRUE(std::filesystem::exists(Pdv() / "Bd" / arquivo)) << arquivo;
    EXPECT_EQ(TArquivoIni(Pdv() / "PDV.INI").LerTexto("Emit", "CNPJ", ""), "82373077000171");

    const QJsonObject venda = Comando({Credencial(), "--imprimir", "sat", "venda-teste"}, 6000);
    const std::string chave = venda.value("chave").toString().toStdString();
    ASSERT_EQ(chave.size(), 44u);
    const std::filesystem::path arquivoVenda = venda.value("arquivo").toString().toStdString();
    ASSERT_TRUE(std::filesystem::exists(arquivoVenda));
    cfe::TCFe cfe;
    cfe.CarregarArquivo(arquivoVenda.string());
    const std::string extrato = impressora.RecebidoAte(ComandosDaFamilia(TFamiliaComandos::EscPosEpson).CorteTotal);
    EXPECT_TRUE(Contem(extrato, "CLIENTE TESTE"));
    EXPECT_TRUE(
        Contem(extrato, TQuirSATExtratoClass::CalcularConteudoQRCode(chave, cfe.ide.DataHoraEmissao, cfe.Total.vCFe,
                                                                     cfe.Dest.CNPJCPF, cfe.ide.assinaturaQRCODE)))
        << "QR Code do extrato";

    // Sem arquivo, a última venda gravada
    const QJsonObject cancelamento = Comando({Credencial(), "sat", "cancelar"}, 7000);
    EXPECT_EQ(cancelamento.value("venda").toString().toStdString(), arquivoVenda.string());
    EXPECT_TRUE(std::filesystem::exists(cancelamento.value("arquivo").toString().toStdString()));

    // As linhas como a janela mostra: a software house decodificada, o código de ativação escondido
    const TExecucao registros = Rodar({"--json", "registros"});
    ASSERT_EQ(registros.codigo, 0) << registros.saida;
    const QJsonArray lidas = registros.Resultado().value("registros").toArray();
    ASSERT_EQ(lidas.size(), 1);
    const QJsonObject colunas = lidas[0].toObject().value("colunas").toObject();
    EXPECT_EQ(colunas.value("IMP_CODIGO").toString(), "900009237");
    EXPECT_EQ(colunas.value("IMP_CNPJ_QUIR").toString().toStdString(), Instalacao().shCNPJ);
    EXPECT_EQ(colunas.value("IMP_CODIGO_ATIVACAO").toString(), "******");

    // A troca do código de ativação chega ao PDV.INI e à linha registrada, como pela janela
    Comando({Credencial(), "sat", "trocar-codigo", "--codigo-novo", "novo98765"}, 18000);
    EXPECT_EQ(TArquivoIni(Pdv() / "PDV.INI").LerTexto("SAT", "CodigoAtivacao", ""), "novo98765");
    EXPECT_EQ(LinhasRegistradas().at(0).at("IMP_CODIGO_ATIVACAO"), "novo98765");
}

// Extração recusada pelo equipamento: sai como recusa e o arquivo de log fica como estava
TEST_F(TesteCLI, LogsRecusadosDeixamOArquivo) {
    const std::string anterior = "linha de antes\r\n";
    pasta.Gravar("C/Quir/Pdv/QuirSAT.log", anterior);
    const TExecucao r = Rodar({"--json", "sat", "logs"});
    EXPECT_EQ(r.codigo, 6) << r.saida << r.erros;
    EXPECT_EQ(pasta.Ler("C/Quir/Pdv/QuirSAT.log").substr(0, anterior.size()), anterior);
}

}  // namespace
}  // namespace quir::teste
