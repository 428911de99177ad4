// Gerador do CF-e: dados de venda e forma completa
#include <gtest/gtest.h>

#include "cfe/cfe_escrita.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "tests/cfe/apoio_xml.h"
#include "tests/cfe/venda_teste.h"

namespace quir::cfe {
namespace {

using teste::BemFormado;

// Every generated document starts with this declaration; FormaIdentada strips it before splitting
// the text into lines.
const std::string kDeclaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Texto esperado da venda de teste, conferido elemento a elemento com o leiaute
std::string VendaEsperada(const std::string& icms) {
    // Only the ICMS group differs between the two regime tests, so it is passed in. The rest is
    // the compact sale-data form that MontarXML(true) yields for the data of PreencherVendaTeste.
    return kDeclaracao +
           "<CFe><infCFe versaoDadosEnt=\"0.07\">"
           "<ide><CNPJ>16716114000172</CNPJ><signAC>SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT</signAC>"
           "<numeroCaixa>001</numeroCaixa></ide>"
           "<emit><CNPJ>08723218000186</CNPJ><IE>149626224113</IE><indRatISSQN>N</indRatISSQN></emit>"
           "<dest><CNPJ>11222333000181</CNPJ><xNome>CLIENTE TESTE</xNome></dest>"
           "<entrega><xLgr>logradouro</xLgr><nro>112233</nro><xCpl>complemento</xCpl><xBairro>bairro</xBairro>"
           "<xMun>municipio</xMun><UF>MG</UF></entrega>"
           "<det nItem=\"1\"><prod><cProd>QUIR001</cProd><cEAN>6291041500213</cEAN>"
           "<xProd>DESCRICAO DO PRODUTO TESTE 001</xProd><NCM>99</NCM><CFOP>5120</CFOP><uCom>UN</uCom>"
           "<qCom>1.0000</qCom><vUnCom>10.00</vUnCom><indRegra>A</indRegra></prod>"
           "<imposto><vItem12741>1.20</vItem12741><ICMS>" +
           icms +
           "</ICMS>"
           "<PIS><PISSN><CST>49</CST></PISSN></PIS><COFINS><COFINSSN><CST>49</CST></COFINSSN></COFINS></imposto>"
           "<infAdProd>Informacoes adicionais</infAdProd></det>"
           "<total><vCFeLei12741>1.20</vCFeLei12741></total>"
           "<pgto><MP><cMP>01</cMP><vMP>100.00</vMP></MP></pgto>"
           "<infAdic><infCpl>Quiribel Softwares</infCpl></infAdic></infCFe></CFe>";
}

TEST(EscritaCFe, VendaDeTesteSimplesNacional) {
    TCFe c;
    teste::PrepararEstacao(c, RTSimplesNacional);
    teste::PreencherVendaTeste(c);
    // true asks for the sale-data form. The Simples Nacional regime gives ICMSSN102 with CSOSN
    // 102.
    const std::string xml = c.MontarXML(true);
    EXPECT_EQ(xml, VendaEsperada("<ICMSSN102><Orig>0</Orig><CSOSN>102</CSOSN></ICMSSN102>"));
    EXPECT_TRUE(BemFormado(xml));
}

TEST(EscritaCFe, VendaDeTesteRegimeNormal) {
    TCFe c;
    teste::PrepararEstacao(c, RTRegimeNormal);
    teste::PreencherVendaTeste(c);
    // Under the normal regime the same item carries ICMS00 with its 18.00 rate.
    const std::string xml = c.MontarXML(true);
    EXPECT_EQ(xml, VendaEsperada("<ICMS00><Orig>0</Orig><CST>00</CST><pICMS>18.00</pICMS></ICMS00>"));
    // TCFeW is built over the same model and MontarDocumento must return true; on failure the
    // message shows the first alert.
    TCFeW w(c);
    EXPECT_TRUE(w.MontarDocumento(true)) << w.Gerador.ListaDeAlertas.front();
}

TEST(EscritaCFe, FormaIdentada) {
    TCFe c;
    teste::PrepararEstacao(c, RTSimplesNacional);
    teste::PreencherVendaTeste(c);
    const std::string compacto = c.MontarXML(true);
    // Turning IdentarXML on changes only the layout, which the joined text checks at the end.
    c.IdentarXML = true;
    const std::string identado = c.MontarXML(true);
    EXPECT_TRUE(BemFormado(identado));
    // Lines end in "\r\n", so splitting on '\n' leaves '\r' at the end of each piece and an empty
    // last piece after the final break. Each level indents three more spaces.
    const auto linhas = Dividir(identado.substr(kDeclaracao.size()), '\n');
    ASSERT_GT(linhas.size(), 8u);
    EXPECT_EQ(linhas[0], "<CFe>\r");
    EXPECT_EQ(linhas[1], "   <infCFe versaoDadosEnt=\"0.07\">\r");
    EXPECT_EQ(linhas[2], "      <ide>\r");
    EXPECT_EQ(linhas[3], "         <CNPJ>16716114000172</CNPJ>\r");
    EXPECT_EQ(linhas[6], "      </ide>\r");
    EXPECT_EQ(linhas[linhas.size() - 2], "</CFe>\r");
    EXPECT_EQ(linhas.back(), "");
    // Sem os brancos do começo das linhas e sem as quebras, é o texto compacto
    std::string junto;
    for (const auto& l : linhas) junto += Aparar(l);
    EXPECT_EQ(kDeclaracao + junto, compacto);
}

TEST(EscritaCFe, FormaCompletaTemOsElementosDoSAT) {
    TCFe c;
    teste::PrepararEstacao(c, RTRegimeNormal);
    teste::PreencherVendaTeste(c);
    // The four values fill versao, versaoDadosEnt, versaoSB and the Id key. versaoSB 10000 is
    // written as six digits, 010000.
    c.infCFe = {0.07, 0.07, 10000, "35150708723218000186599000040190000215133408"};
    c.ide.cUF = 35;
    c.ide.cNF = 513340;
    c.ide.modelo = 59;
    c.ide.nserieSAT = 900004019;
    c.ide.nCFe = 21;
    // The parts are year, month, day, hour, minute and second. They come out as dEmi in yyyymmdd
    // and hEmi in hhmmss.
    c.ide.DataHoraEmissao = Codificar({2015, 7, 18, 15, 44, 23});
    c.ide.cDV = 8;
    // These 344 characters only fill the field; no trecho below checks them.
    c.ide.assinaturaQRCODE = std::string(344, 'Q');
    c.Emit.xNome = "TANCA";
    c.Emit.xFant = "T";
    // The full form pads numbers: nro "73" becomes 073, CEP 4362060 becomes 04362060, and nCFe 21
    // becomes 000021.
    c.Emit.EnderEmit = {"RUA", "73", "", "VILA", "SAO PAULO", 4362060};
    auto& p = c.Det[0].Prod;
    p.vProd = p.vItem = TMoeda::DeInteiro(10);
    // Going by the expected texts, Bruto takes ten-thousandths: 18000 is written as vICMS 1.80,
    // and elsewhere 650 is written as pPIS 0.0650.
    c.Det[0].Imposto.ICMS.vICMS = TMoeda::Bruto(18000);
    c.Total.vCFe = TMoeda::DeInteiro(10);
    c.Total.ICMSTot.vProd = TMoeda::DeInteiro(10);
    // This test does not set tpAmb 2 or cRegTrib 3, yet both must still appear in the output.
    c.Pagto.vTroco = TMoeda::DeInteiro(90);
    c.InfAdic.obsFisco.Add() = {"xCampo1", "xTexto1"};
    // false asks for the full form. It adds versao, versaoSB, the Id, the ICMSTot totals, the
    // issuer's name and address, and vTroco.
    const std::string xml = c.MontarXML(false);
    EXPECT_TRUE(BemFormado(xml));
    for (
        const char* trecho :
        {"<infCFe versao=\"0.07\" versaoDadosEnt=\"0.07\" versaoSB=\"010000\" Id=\"35150708723218000186599000040190000215133408\">",
         "<ide><cUF>35</cUF><cNF>513340</cNF><mod>59</mod><nserieSAT>900004019</nserieSAT><nCFe>000021</nCFe>"
         "<dEmi>20150718</dEmi><hEmi>154423</hEmi><cDV>8</cDV><tpAmb>2</tpAmb><CNPJ>16716114000172</CNPJ>",
         "<emit><CNPJ>08723218000186</CNPJ><xNome>TANCA</xNome><xFant>T</xFant><enderEmit><xLgr>RUA</xLgr>"
         "<nro>073</nro><xBairro>VILA</xBairro><xMun>SAO PAULO</xMun><CEP>04362060</CEP></enderEmit>"
         "<IE>149626224113</IE><cRegTrib>3</cRegTrib><indRatISSQN>N</indRatISSQN></emit>",
         "<vUnCom>10.00</vUnCom><vProd>10.00</vProd><indRegra>A</indRegra><vItem>10.00</vItem></prod>",
         "<ICMS00><Orig>0</Orig><CST>00</CST><pICMS>18.00</pICMS><vICMS>1.80</vICMS></ICMS00>",
         "<PISSN><CST>49</CST></PISSN>",
         "<total><ICMSTot><vICMS>0.00</vICMS><vProd>10.00</vProd><vDesc>0.00</vDesc><vPIS>0.00</vPIS>"
         "<vCOFINS>0.00</vCOFINS><vPISST>0.00</vPISST><vCOFINSST>0.00</vCOFINSST><vOutro>0.00</vOutro></ICMSTot>"
         "<vCFe>10.00</vCFe><vCFeLei12741>1.20</vCFeLei12741></total>",
         "<vTroco>90.00</vTroco></pgto>",
         "<infAdic><infCpl>Quiribel Softwares</infCpl><obsFisco xCampo=\"xCampo1\"><xTexto>xTexto1</xTexto></obsFisco></infAdic>"})
        EXPECT_NE(xml.find(trecho), std::string::npos) << trecho;
    // With the signature fields left empty, MontarXML(false) writes no Signature element.
    EXPECT_EQ(xml.find("<Signature"), std::string::npos);
}

TEST(EscritaCFe, AssinaturaQuandoAssinada) {
    TCFe c;
    teste::PrepararEstacao(c, RTSimplesNacional);
    teste::PreencherVendaTeste(c);
    // Only ID and the three signature values are set. The expected tail pins every fixed algorithm
    // and shows where each value lands.
    c.infCFe.ID = "CFe35150708723218000186599000040190000215133408";
    c.signature.DigestValue = "D=";
    c.signature.SignatureValue = "S=";
    c.signature.X509Certificate = "X";
    const std::string xml = c.MontarXML(false);
    EXPECT_TRUE(BemFormado(xml));
    const std::string assinatura =
        "</infCFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
        "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
        "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
        "<Reference URI=\"#NFe35150708723218000186599000040190000215133408\"><Transforms>"
        "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
        "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
        "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/><DigestValue>D=</DigestValue>"
        "</Reference></SignedInfo><SignatureValue>S=</SignatureValue><KeyInfo><X509Data>"
        "<X509Certificate>X</X509Certificate></X509Data></KeyInfo></Signature></CFe>";
    // Only the tail is compared: Signature follows </infCFe> inside CFe.
    EXPECT_EQ(xml.substr(xml.size() - assinatura.size()), assinatura);

    TCFeW w(c);
    // With taSomenteParaNaoAssinada, a model whose signature values are filled gets no Signature.
    // After Limpar empties them, the element is written with an empty DigestValue. taNunca leaves
    // it out even then.
    w.Opcoes.GerarTagAssinatura = taSomenteParaNaoAssinada;
    w.MontarDocumento(false);
    EXPECT_EQ(w.Gerador.ArquivoFormatoXML.find("<Signature"), std::string::npos);
    c.signature.Limpar();
    w.MontarDocumento(false);
    EXPECT_NE(w.Gerador.ArquivoFormatoXML.find("<DigestValue></DigestValue>"), std::string::npos);
    w.Opcoes.GerarTagAssinatura = taNunca;
    w.MontarDocumento(false);
    EXPECT_EQ(w.Gerador.ArquivoFormatoXML.find("<Signature"), std::string::npos);
}

TEST(EscritaCFe, AssinaturaRepetidaNaoAcumulaEstado) {
    TSignature s;
    // The 1000-character certificate exceeds the allowed size and raises exactly one alert.
    s.X509Certificate = std::string(1000, 'X');  // maior que o máximo: um alerta
    s.GerarAssinatura();
    const std::string primeira = s.Gerador.ArquivoFormatoXML;
    const std::string alerta = s.Gerador.ListaDeAlertas.at(0);
    // Three more calls must give the same text and still one alert, so each call restarts the
    // Gerador output and alert list.
    for (int i = 0; i < 3; ++i) s.GerarAssinatura();
    EXPECT_EQ(s.Gerador.ArquivoFormatoXML, primeira);
    ASSERT_EQ(s.Gerador.ListaDeAlertas.size(), 1u);
    EXPECT_EQ(s.Gerador.ListaDeAlertas[0], alerta);
}

TEST(EscritaCFe, AssinaturaIdentadaBemFormada) {
    TSignature s;
    s.Gerador.Opcoes.IdentarXML = true;
    s.DigestValue = "D";
    EXPECT_TRUE(s.GerarAssinatura());
    EXPECT_TRUE(BemFormado(s.Gerador.ArquivoFormatoXML));
    // linhas[0] and linhas[1] hold Signature and SignedInfo, so the method elements sit two levels
    // deep at six spaces.
    const auto linhas = Dividir(s.Gerador.ArquivoFormatoXML, '\n');
    EXPECT_EQ(linhas[2],
              "      <CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>\r");
    EXPECT_EQ(linhas[3], "      <SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>\r");
    EXPECT_EQ(linhas[4].substr(0, 16), "      <Reference");
    EXPECT_EQ(linhas.back(), "");
    EXPECT_EQ(linhas[linhas.size() - 2], "</Signature>\r");
}

// Monta a forma de dados de venda depois de ajustar o modelo
std::string Venda(void (*ajuste)(TCFe&), std::vector<std::string>* alertas = nullptr) {
    TCFe c;
    teste::PrepararEstacao(c, RTSimplesNacional);
    teste::PreencherVendaTeste(c);
    ajuste(c);
    TCFeW w(c);
    w.MontarDocumento(true);
    if (alertas) *alertas = w.Gerador.ListaDeAlertas;
    EXPECT_TRUE(BemFormado(w.Gerador.ArquivoFormatoXML));
    return w.Gerador.ArquivoFormatoXML;
}

// One parameterized case: nome becomes the test name, ajuste edits the sample sale, every text in
// presentes must appear, and none in ausentes may.
struct CasoEscrita {
    const char* nome;
    void (*ajuste)(TCFe&);
    std::vector<std::string> presentes;
    std::vector<std::string> ausentes;
};

// Cases to note: an empty Dest still writes "<dest></dest>" but drops entrega and vTroco. CSOSN
// 101 leaves ICMS empty. A second payment with no value gets vMP 0.00, while cAdmC 5 is padded to
// 005.
class EscritaCasos : public ::testing::TestWithParam<CasoEscrita> {};

// ItemNormalArredonda sets irTruncamento yet expects 4.60 and indRegra A, so only EhCombustivel
// gives three decimals and T. CEST is written only with versaoDadosEnt 0.08. An IM of blanks drops
// both IM and cRegTribISSQN. A formatted CPF keeps only digits, and an empty xNome is left out.
TEST_P(EscritaCasos, Trechos) {
    const std::string xml = Venda(GetParam().ajuste);
    // Each failure prints the text sought and the whole document. The quote in xCampoDet must come
    // out as &quot;, and infCpl turns "\r\n" into ';' while keeping runs of spaces.
    for (const auto& t : GetParam().presentes) EXPECT_NE(xml.find(t), std::string::npos) << t << "\n" << xml;
    for (const auto& t : GetParam().ausentes) EXPECT_EQ(xml.find(t), std::string::npos) << t << "\n" << xml;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Casos, EscritaCasos,
    ::testing::Values(
        CasoEscrita{"VendaAnonimaTemDestVazio",
                    [](TCFe& c) { c.Dest = {}; c.Entrega = {}; },
                    {"<dest></dest>", "<total><vCFeLei12741>1.20</vCFeLei12741></total>"},
                    {"<entrega>", "vTroco"}},
        CasoEscrita{"Csosn101SemGrupoInterno",
                    [](TCFe& c) { c.Det[0].Imposto.ICMS.CSOSN = csosn101; },
                    {"<ICMS></ICMS>"}, {"ICMSSN"}},
        CasoEscrita{"Csosn900ComAliquota",
                    [](TCFe& c) { c.Det[0].Imposto.ICMS.CSOSN = csosn900; c.Det[0].Imposto.ICMS.pICMS = TMoeda::DeInteiro(7); },
                    {"<ICMSSN900><Orig>0</Orig><CSOSN>900</CSOSN><pICMS>7.00</pICMS></ICMSSN900>"}, {"vICMS"}},
        CasoEscrita{"Combustivel",
                    [](TCFe& c) { c.Det[0].Prod.EhCombustivel = true; c.Det[0].Prod.vUnCom = 4.599; },
                    {"<vUnCom>4.599</vUnCom><indRegra>T</indRegra>"}, {}},
        CasoEscrita{"ItemNormalArredonda",
                    [](TCFe& c) { c.Det[0].Prod.vUnCom = 4.599; c.Det[0].Prod.indRegra = irTruncamento; },
                    {"<vUnCom>4.60</vUnCom><indRegra>A</indRegra>"}, {}},
        CasoEscrita{"CredenciadoraComTresDigitos",
                    [](TCFe& c) { c.Pagto[0].cAdmC = 5; c.Pagto.Add().cMP = mpCartaodeCredito; },
                    {"<MP><cMP>01</cMP><vMP>100.00</vMP><cAdmC>005</cAdmC></MP><MP><cMP>03</cMP><vMP>0.00</vMP></MP>"}, {}},
        CasoEscrita{"CestSoNaVersao008",
                    [](TCFe& c) { c.Det[0].Prod.CEST = "1234567"; },
                    {}, {"CEST"}},
        CasoEscrita{"CestNaVersao008",
                    [](TCFe& c) { c.Det[0].Prod.CEST = "1234567"; c.infCFe.versaoDadosEnt = 0.08; },
                    {"<NCM>99</NCM><CEST>1234567</CEST><CFOP>"}, {}},
        CasoEscrita{"IMComRegimeISSQN",
                    [](TCFe& c) { c.Emit.IM = "123123"; c.Emit.cRegTribISSQN = RTISSSociedadeProfissionais; },
                    {"<IE>149626224113</IE><IM>123123</IM><cRegTribISSQN>3</cRegTribISSQN><indRatISSQN>N</indRatISSQN>"}, {}},
        CasoEscrita{"IMEmBrancoSuprimeRegimeISSQN",
                    [](TCFe& c) { c.Emit.IM = "  "; c.Emit.cRegTribISSQN = RTISSSociedadeProfissionais; },
                    {"<IE>149626224113</IE><indRatISSQN>N</indRatISSQN>"}, {"<IM>", "cRegTribISSQN"}},
        CasoEscrita{"DescontoSobreSubtotal",
                    [](TCFe& c) { c.Total.DescAcrEntr.vDescSubtot = TMoeda::DeInteiro(1); },
                    {"<total><DescAcrEntr><vDescSubtot>1.00</vDescSubtot></DescAcrEntr><vCFeLei12741>"}, {"vAcresSubtot"}},
        CasoEscrita{"CPFDoComprador",
                    [](TCFe& c) { c.Dest.CNPJCPF = "111.444.777-35"; c.Dest.xNome = ""; },
                    {"<dest><CPF>11144477735</CPF></dest>"}, {}},
        CasoEscrita{"PisAliquota",
                    [](TCFe& c) { auto& p = c.Det[0].Imposto.PIS; p.CST = pis01; p.vBC = TMoeda::DeInteiro(10); p.pPIS = TMoeda::Bruto(650); },
                    {"<PIS><PISAliq><CST>01</CST><vBC>10.00</vBC><pPIS>0.0650</pPIS></PISAliq></PIS>"}, {}},
        CasoEscrita{"PisQuantidade",
                    [](TCFe& c) { auto& p = c.Det[0].Imposto.PIS; p.CST = pis03; p.qBCProd = TMoeda::DeInteiro(2); p.vAliqProd = TMoeda::Bruto(5000); },
                    {"<PISQtde><CST>03</CST><qBCProd>2.0000</qBCProd><vAliqProd>0.5000</vAliqProd></PISQtde>"}, {}},
        CasoEscrita{"PisNaoTributado",
                    [](TCFe& c) { c.Det[0].Imposto.PIS.CST = pis07; c.Det[0].Imposto.COFINS.CST = cof04; },
                    {"<PISNT><CST>07</CST></PISNT>", "<COFINSNT><CST>04</CST></COFINSNT>"}, {}},
        CasoEscrita{"PisOutrasPorValor",
                    [](TCFe& c) { auto& p = c.Det[0].Imposto.PIS; p.CST = pis99; p.vBC = TMoeda::DeInteiro(1); p.pPIS = TMoeda::DeInteiro(1); },
                    {"<PISOutr><CST>99</CST><vBC>1.00</vBC><pPIS>1.0000</pPIS></PISOutr>"}, {}},
        CasoEscrita{"CofinsOutrasPorQuantidade",
                    [](TCFe& c) { auto& p = c.Det[0].Imposto.COFINS; p.CST = cof99; p.qBCProd = TMoeda::DeInteiro(1); p.vAliqProd = TMoeda::DeInteiro(1); },
                    {"<COFINSOutr><CST>99</CST><qBCProd>1.0000</qBCProd><vAliqProd>1.0000</vAliqProd></COFINSOutr>"}, {}},
        CasoEscrita{"PisST",
                    [](TCFe& c) { c.Det[0].Imposto.PISST.vBc = TMoeda::DeInteiro(10); c.Det[0].Imposto.PISST.pPis = TMoeda::DeInteiro(1); },
                    {"</PIS><PISST><vBC>10.00</vBC><pPIS>1.0000</pPIS></PISST><COFINS>"}, {}},
        CasoEscrita{"CofinsSTPorQuantidade",
                    [](TCFe& c) { c.Det[0].Imposto.COFINSST.qBCProd = TMoeda::DeInteiro(1); },
                    {"</COFINS><COFINSST><qBCProd>1.0000</qBCProd></COFINSST></imposto>"}, {}},
        CasoEscrita{"ISSQNNoLugarDoICMS",
                    [](TCFe& c) {
                        // Filling ISSQN puts the ISSQN group where ICMS would be. vAliq 5 is
                        // written padded as 005.00 and cNatOp 1 as 01. indIncFisc 2 is not set by
                        // this case.
                        auto& s = c.Det[0].Imposto.ISSQN;
                        s.cNatOp = 1; s.vAliq = TMoeda::DeInteiro(5); s.cMunFG = 3550308; s.cListServ = "01.01";
                    },
                    {"<vItem12741>1.20</vItem12741><ISSQN><vDeducISSQN>0.00</vDeducISSQN><vAliq>005.00</vAliq>"
                     "<cMunFG>3550308</cMunFG><cListServ>01.01</cListServ><cNatOp>01</cNatOp><indIncFisc>2</indIncFisc></ISSQN><PIS>"},
                    {"<ICMS>"}},
        CasoEscrita{"ObservacoesDoItem",
                    [](TCFe& c) { c.Det[0].Prod.obsFiscoDet.Add() = {"campo\"x", "texto"}; },
                    {"<obsFiscoDet xCampoDet=\"campo&quot;x\"><xTextoDet>texto</xTextoDet></obsFiscoDet></prod>"}, {}},
        CasoEscrita{"InfCplMantemEspacos",
                    [](TCFe& c) { c.InfAdic.infCpl = "a   b\r\nc"; },
                    {"<infCpl>a   b;c</infCpl>"}, {}}),
    [](const auto& info) { return std::string(info.param.nome); });
// clang-format on

TEST(EscritaCFe, AlertasDeQuantidadeECodigos) {
    std::vector<std::string> alertas;
    Venda(
        [](TCFe& c) {
            // Ten more payments give eleven, one over the maximum of 10 in the alert. UF "XX" is
            // invalid, and the empty signAC is reported with its TAG path.
            for (int i = 0; i < 10; ++i) c.Pagto.Add();
            c.Entrega.UF = "XX";
            c.ide.signAC.clear();
        },
        &alertas);
    // Captures alertas by reference. After the second Venda it searches the new list, which Venda
    // assigns over the old one.
    auto contem = [&](const std::string& t) {
        for (const auto& a : alertas)
            if (a.find(t) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(contem(
        "ID:WA02/MP(Grupo de informações sobre Pagamento do CFe) - Número de ocorrências maior que o máximo permitido - Máximo 10."_cp));
    EXPECT_TRUE(contem("ID:G07/UF(Sigla da UF) - Conteúdo inválido."_cp));
    EXPECT_TRUE(contem("TAG:<CFe><ide> ID:B12/signAC(Assinatura do Aplicativo Comercial) - Nenhum valor informado."));

    Venda(
        [](TCFe& c) {
            // pis99 with both vBC and qBCProd filled mixes the rate form and the quantity form,
            // which the expected alert forbids.
            auto& p = c.Det[0].Imposto.PIS;
            p.CST = pis99;
            p.vBC = p.qBCProd = TMoeda::DeInteiro(1);
        },
        &alertas);
    EXPECT_TRUE(contem(
        "ID:Q06/PISOutr(Grupo PIS outras operações) - As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>."_cp));
}

TEST(EscritaCFe, MaisDeQuinhentosItensSaoEscritosComAlerta) {
    std::vector<std::string> alertas;
    const std::string xml = Venda(
        [](TCFe& c) {
            // The comma operator runs both parts in turn. A copy of item 0 is appended, then that
            // new item at index i-1 gets nItem i, so items are numbered 1 to 501.
            for (int i = 2; i <= 501; ++i) c.Det.Add() = c.Det[0], c.Det[i - 1].nItem = i;
        },
        &alertas);
    // All 501 items are still written, and exactly one alert, about nItem, is raised.
    EXPECT_NE(xml.find("<det nItem=\"501\">"), std::string::npos);
    ASSERT_EQ(alertas.size(), 1u);
    // Only the start of the alert text is compared, up to the letter N.
    EXPECT_NE(alertas[0].find("ID:H02/nItem(Numero do item) - N"), std::string::npos) << alertas[0];
}

}  // namespace
}  // namespace quir::cfe
