// Documento de cancelamento: pedido, forma completa e leitura do cancelamento do SAT
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cfe/cfecanc.h"
#include "tests/apoio/dados_reais.h"
#include "tests/cfe/apoio_xml.h"

namespace quir::cfecanc {
namespace {

// Key of the sale to cancel, with its "CFe" prefix; the real samples below carry the same chCanc.
const std::string kChave = "CFe35150908723218000186599000040190000360539948";

// Fills only the fields a cancel request needs: key, CNPJ, signAC and cash register number.
void PrepararPedido(TCFeCanc& c) {
    c.infCFe.chCanc = kChave;
    c.ide.CNPJ = "16716114000172";
    c.ide.signAC = "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT";
    c.ide.numeroCaixa = 2;
}

// MontarXML(true) builds the request form: chCanc, the three ide fields and empty emit, dest and
// total; numeroCaixa 2 is padded to "002".
TEST(Cancelamento, PedidoConferidoComOLeiaute) {
    TCFeCanc c;
    PrepararPedido(c);
    const std::string xml = c.MontarXML(true);
    EXPECT_EQ(xml,
              "<CFeCanc><infCFe chCanc=\"CFe35150908723218000186599000040190000360539948\"><ide>"
              "<CNPJ>16716114000172</CNPJ><signAC>SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT</signAC>"
              "<numeroCaixa>002</numeroCaixa></ide><emit></emit><dest></dest><total></total></infCFe></CFeCanc>");
    EXPECT_TRUE(teste::BemFormado(xml));
    // ObterXML returns the text just built.
    EXPECT_EQ(c.ObterXML(), xml);
}

// In the request, the buyer's CPF is written only while versao is below 0.07, with its punctuation
// removed ("111.444.777-35" to "11144477735"); the full form (false) still writes it at 0.07.
TEST(Cancelamento, CompradorNoPedidoSoAntesDaVersao007) {
    TCFeCanc c;
    PrepararPedido(c);
    c.Dest.CNPJCPF = "111.444.777-35";
    EXPECT_NE(c.MontarXML(true).find("<dest><CPF>11144477735</CPF></dest>"), std::string::npos);
    c.infCFe.versao = 0.07;
    EXPECT_NE(c.MontarXML(true).find("<dest></dest>"), std::string::npos);
    EXPECT_NE(c.MontarXML(false).find("<dest><CPF>11144477735</CPF></dest>"), std::string::npos);
}

// Full form: the infCFe date and time come before ide, cNF keeps its last six digits (1858547 to
// 858547), nCFe, nro and CEP are zero-padded to 6, 3 and 8 digits, and empty emit fields are not
// written.
TEST(Cancelamento, FormaCompletaConferidaComOLeiaute) {
    TCFeCanc c;
    PrepararPedido(c);
    c.infCFe.versao = 0.07;
    c.infCFe.ID = "CFe35150908723218000186599000040190000378585470";
    c.infCFe.DataHoraEmissao = Codificar({2015, 9, 11, 17, 58, 40});
    c.ide.cUF = 35;
    c.ide.cNF = 1858547;
    c.ide.modelo = 59;
    c.ide.nserieSAT = 900004019;
    c.ide.nCFe = 37;
    c.ide.DataHoraEmissao = Codificar({2015, 9, 11, 17, 59, 21});
    c.ide.assinaturaQRCODE = "Q";
    c.Emit = {"08723218000186", "TANCA", "", {"RUA", "73", "", "VILA", "SAO PAULO", 4362060}, "149626224113", "123"};
    c.Total.vCFe = TMoeda::DeInteiro(2);
    c.InfAdic.obsFisco.Add() = {"xCampo1", "xTexto1"};
    const std::string xml = c.MontarXML(false);
    EXPECT_EQ(xml,
              "<CFeCanc><infCFe versao=\"0.07\"  Id=\"CFe35150908723218000186599000040190000378585470\"  "
              "chCanc=\"CFe35150908723218000186599000040190000360539948\"><dEmi>20150911</dEmi><hEmi>175840</hEmi>"
              "<ide><cUF>35</cUF><cNF>858547</cNF><mod>59</mod><nserieSAT>900004019</nserieSAT><nCFe>000037</nCFe>"
              "<dEmi>20150911</dEmi><hEmi>175921</hEmi><cDV>0</cDV><CNPJ>16716114000172</CNPJ>"
              "<signAC>SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT</signAC><assinaturaQRCODE>Q</assinaturaQRCODE>"
              "<numeroCaixa>002</numeroCaixa></ide><emit><CNPJ>08723218000186</CNPJ><xNome>TANCA</xNome>"
              "<enderEmit><xLgr>RUA</xLgr><nro>073</nro><xBairro>VILA</xBairro><xMun>SAO PAULO</xMun>"
              "<CEP>04362060</CEP></enderEmit><IE>149626224113</IE><IM>123</IM></emit><dest></dest>"
              "<total><vCFe>2.00</vCFe></total><infAdic><obsFisco xCampo=\"xCampo1\"><xTexto>xTexto1</xTexto>"
              "</obsFisco></infAdic></infCFe></CFeCanc>");
    EXPECT_TRUE(teste::BemFormado(xml));
}

// Reads the SAT's authorized cancellation: the Id loses its "CFe" prefix while chCanc keeps it,
// and ObterXML returns the file text unchanged.
TEST(Cancelamento, LeCancelamentoDoSAT) {
    TCFeCanc c;
    c.InterpretarXML(teste::LerDadoReal("cancelarultimavenda/cfecanc-autorizado.xml"));
    EXPECT_EQ(c.infCFe.ID, "35150908723218000186599000040190000378585470");
    EXPECT_EQ(c.infCFe.chCanc, kChave);
    EXPECT_DOUBLE_EQ(c.infCFe.versao, 0.06);
    EXPECT_EQ(FormatarDataHora("yyyymmddhhnnss", c.infCFe.DataHoraEmissao), "20150911175840");
    EXPECT_EQ(FormatarDataHora("yyyymmddhhnnss", c.ide.DataHoraEmissao), "20150911175921");
    EXPECT_EQ(c.ide.cUF, 35);
    EXPECT_EQ(c.ide.cNF, 858547);
    EXPECT_EQ(c.ide.modelo, 59);
    EXPECT_EQ(c.ide.nserieSAT, 900004019);
    EXPECT_EQ(c.ide.nCFe, 37);
    EXPECT_EQ(c.ide.CNPJ, "16716114000172");
    EXPECT_EQ(c.ide.numeroCaixa, 2);
    EXPECT_EQ(c.ide.assinaturaQRCODE.substr(0, 8), "UKJ77VyQ");
    EXPECT_EQ(c.Emit.CNPJ, "08723218000186");
    EXPECT_EQ(c.Emit.xNome, "TANCA INFORMATICA EIRELI");
    EXPECT_EQ(c.Emit.EnderEmit.CEP, 4362060);
    EXPECT_EQ(c.Emit.IM, "123123");
    EXPECT_EQ(c.Total.vCFe, TMoeda::DeInteiro(2));
    ASSERT_EQ(c.InfAdic.obsFisco.Count(), 1u);
    EXPECT_EQ(c.InfAdic.obsFisco[0].xTexto, "xTexto1");
    EXPECT_EQ(c.signature.URI.substr(0, 8), "#CFe3515");
    EXPECT_FALSE(c.signature.DigestValue.empty());
    EXPECT_EQ(c.ObterXML(), teste::LerDadoReal("cancelarultimavenda/cfecanc-autorizado.xml"));

    // Round trip: the full form written from the read model must be well-formed and read back with
    // the same ID, date, name and digest.
    const std::string escrito = c.MontarXML(false);
    EXPECT_TRUE(teste::BemFormado(escrito));
    TCFeCanc relido;
    relido.InterpretarXML(escrito);
    EXPECT_EQ(relido.infCFe.ID, c.infCFe.ID);
    EXPECT_EQ(relido.ide.DataHoraEmissao, c.ide.DataHoraEmissao);
    EXPECT_EQ(relido.Emit.xNome, c.Emit.xNome);
    EXPECT_EQ(relido.signature.DigestValue, c.signature.DigestValue);
}

// A cancel request read from a file has no signature, so the URI stays empty.
TEST(Cancelamento, LePedido) {
    TCFeCanc c;
    c.InterpretarXML(teste::LerDadoReal("cancelarultimavenda/cfecanc.xml"));
    EXPECT_EQ(c.infCFe.chCanc, kChave);
    EXPECT_EQ(c.ide.numeroCaixa, 2);
    EXPECT_EQ(c.ide.signAC, "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT");
    EXPECT_EQ(c.signature.URI, "");
}

// LimparSessao keeps the station data and chCanc but clears nCFe, totals and XMLAtual; Limpar also
// clears chCanc and signAC.
TEST(Cancelamento, LimparSessaoMantemDadosDaEstacao) {
    TCFeCanc c;
    PrepararPedido(c);
    c.ide.nCFe = 9;
    c.Total.vCFe = TMoeda::DeInteiro(1);
    c.MontarXML(true);
    c.LimparSessao();
    EXPECT_EQ(c.ide.signAC, "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT");
    EXPECT_EQ(c.infCFe.chCanc, kChave);
    EXPECT_EQ(c.ide.nCFe, 0);
    EXPECT_EQ(c.Total.vCFe, TMoeda{});
    EXPECT_EQ(c.XMLAtual, "");
    c.Limpar();
    EXPECT_EQ(c.infCFe.chCanc, "");
    EXPECT_EQ(c.ide.signAC, "");
}

}  // namespace
}  // namespace quir::cfecanc
