// As assinaturas do CF-e e do cancelamento do SAT emulado conferem num verificador XML-DSig
// padrão (xmlsec1), com o certificado do próprio emulador como confiável
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <string>
#include <vector>

#include "comum/texto.h"
#include "tests/emuladores/emulador_sat.h"

namespace quir::teste {
namespace {

struct TVerificacao {
    bool confere;
    std::string saida;
};

class AssinaturaSAT : public EmuladorSAT {
protected:
    // xmlsec1 sobre o documento gravado na pasta do equipamento
    TVerificacao Verificar(const std::string& nome, const std::string& xml) {
        pasta.Gravar(nome, xml);
        QProcess xmlsec;
        xmlsec.setProcessChannelMode(QProcess::MergedChannels);
        xmlsec.start("xmlsec1", QStringList{"--verify", "--id-attr:Id", "infCFe", "--trusted-pem",
                                            QString::fromStdString((pasta / "certificado.pem").string()),
                                            QString::fromStdString((pasta / nome).string())});
        if (!xmlsec.waitForFinished(60000)) {
            xmlsec.kill();
            xmlsec.waitForFinished(5000);
            return {false, "xmlsec1 não rodou ou não terminou (pacote xmlsec1): " + xmlsec.errorString().toStdString()};
        }
        const bool confere = xmlsec.exitStatus() == QProcess::NormalExit && xmlsec.exitCode() == 0;
        return {confere, xmlsec.readAll().toStdString()};
    }
};

// Venda com o que a forma canônica escreve diferente do texto: destinatário e informações
// adicionais vazios, caracteres escapados, retorno de carro, atributos fora de ordem e um
// namespace declarado num elemento copiado
std::string VendaComTextoNaoCanonico() {
    std::string venda = TrocarTodos(Venda(), "<dest><CNPJ>11222333000181</CNPJ><xNome>CLIENTE TESTE</xNome></dest>",
                                    "<dest/>");
    venda = TrocarTodos(venda, "<infAdProd>Informacoes adicionais</infAdProd>",
                        "<infAdProd>A &amp; B &lt; C &gt; D \"E\" 'F'&#13;G</infAdProd>");
    return TrocarTodos(venda, "<indRegra>A</indRegra>",
                       "<indRegra>A</indRegra><obsFiscoDet xmlns:q=\"urn:q\" xCampo=\"x&quot;y&gt;z&#9;\" q:b=\"1\" "
                       "a=\"2\"><xTextoDet>t</xTextoDet></obsFiscoDet>");
}

TEST_F(AssinaturaSAT, VendaECancelamentoConferemNoXmlsec) {
    Ativar();
    auto venda = Vender(1, VendaComTextoNaoCanonico());
    ASSERT_EQ(venda.at(1), "06000") << venda.at(3);
    const std::string cfe = DeBase64(venda[6]);
    ASSERT_NE(cfe.find("<dest/>"), std::string::npos);
    TVerificacao v = Verificar("venda.xml", cfe);
    EXPECT_TRUE(v.confere) << v.saida;

    auto canc = Campos(
        Funcao(funcoes::CancelarUltimaVenda)(2, "12345678", venda[8].c_str(), Cancelamento(venda[8]).c_str()));
    ASSERT_EQ(canc.at(1), "07000") << canc.at(3);
    v = Verificar("cancelamento.xml", DeBase64(canc[6]));
    EXPECT_TRUE(v.confere) << v.saida;

    // controle: o verificador recusa o documento alterado
    v = Verificar("alterada.xml", TrocarTodos(cfe, "<vCFe>10.00</vCFe>", "<vCFe>1.00</vCFe>"));
    EXPECT_FALSE(v.confere) << v.saida;
}

// Um grupo copiado da entrada com aninhamento fundo (dentro do limite de tamanho da venda) não
// derruba a canonicalização
TEST_F(AssinaturaSAT, AninhamentoFundoNaoDerruba) {
    Ativar();
    const int niveis = 150000;
    std::string fundo;
    for (int i = 0; i < niveis; ++i) fundo += "<a>";
    for (int i = 0; i < niveis; ++i) fundo += "</a>";
    auto venda = Vender(1,
                        TrocarTodos(Venda(), "<xNome>CLIENTE TESTE</xNome>", "<xNome>CLIENTE TESTE</xNome>" + fundo));
    EXPECT_EQ(venda.at(1), "06000") << venda.at(3);
}

}  // namespace
}  // namespace quir::teste
