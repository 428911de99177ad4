// Leitor do CF-e: documentos reais, ida e volta e casos de borda
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cfe/cfe_escrita.h"
#include "cfe/cfe_leitura.h"
#include "cfe/xml_util.h"
#include "comum/erros.h"
#include "comum/texto.h"
#include "tests/apoio/dados_reais.h"
#include "tests/cfe/apoio_xml.h"
#include "tests/cfe/venda_teste.h"

namespace quir::cfe {
namespace {

// Formats a date-time as 14 digits, year to second, so dates can be compared as text against
// Esperado::emissao; 18 July 2015 15:44:23 becomes "20150718154423".
std::string Data(const TDataHora& d) { return FormatarDataHora("yyyymmddhhnnss", d); }

// Campos que importam de um CF-e lido
struct Esperado {
    // Path handed to teste::LerDadoReal; the name generator below also turns it into the test
    // instance name.
    const char* arquivo;
    // Expected infCFe.ID, which is held without the "CFe" prefix that the signature URI carries;
    // the sale-data samples have no Id, so they expect "".
    std::string id;
    int cUF, cNF, nserieSAT, nCFe, cDV, numeroCaixa;
    // Expected emission date in the format produced by Data; samples that carry no date expect the
    // formatted zero date "18991230000000".
    std::string emissao;
    TTipoAmbiente tpAmb;
    std::string emitCNPJ, xNome, nro;
    int CEP;
    TRegTrib cRegTrib;
    TRegTribISSQN cRegTribISSQN;
    std::string destCNPJCPF;
    std::string cProd, CFOP;
    double vUnCom;
    TMoeda vProd, vItem12741;
    TCSTIcms cst;
    TCSOSNIcms csosn;
    TMoeda pICMS, vICMS;
    TCstPis cstPis;
    TMoeda vPIS;
    TMoeda vCFe, vCFeLei12741, vMP, vTroco;
    // Expected number of obsFisco entries in infAdic.
    std::size_t obsFisco;
    // An empty uri marks an unsigned sample, and the last check also requires an empty
    // certificate; digestInicio is only a prefix, and an empty prefix matches any digest because
    // substr(0, 0) is "".
    std::string uri, digestInicio;
};

// Value-parameterized fixture: each Esperado in the suite below runs CamposLidos once as a
// separate test.
class FixtureCFe : public ::testing::TestWithParam<Esperado> {};

// Reads one real sample and checks each Esperado field; values written as literals here (ide.CNPJ,
// signAC, IE, indRatISSQN, qCom) are expected to be the same in all four samples.
TEST_P(FixtureCFe, CamposLidos) {
    const Esperado& e = GetParam();
    TCFe c;
    c.InterpretarXML(teste::LerDadoReal(e.arquivo));
    EXPECT_EQ(c.infCFe.ID, e.id);
    EXPECT_EQ(c.ide.cUF, e.cUF);
    EXPECT_EQ(c.ide.cNF, e.cNF);
    EXPECT_EQ(c.ide.nserieSAT, e.nserieSAT);
    EXPECT_EQ(c.ide.nCFe, e.nCFe);
    EXPECT_EQ(c.ide.cDV, e.cDV);
    EXPECT_EQ(c.ide.numeroCaixa, e.numeroCaixa);
    EXPECT_EQ(Data(c.ide.DataHoraEmissao), e.emissao);
    EXPECT_EQ(c.ide.tpAmb, e.tpAmb);
    EXPECT_EQ(c.ide.CNPJ, "16716114000172");
    EXPECT_EQ(c.ide.signAC, "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT");
    EXPECT_EQ(c.Emit.CNPJ, e.emitCNPJ);
    EXPECT_EQ(c.Emit.xNome, e.xNome);
    EXPECT_EQ(c.Emit.EnderEmit.nro, e.nro);
    EXPECT_EQ(c.Emit.EnderEmit.CEP, e.CEP);
    EXPECT_EQ(c.Emit.IE, "149626224113");
    EXPECT_EQ(c.Emit.cRegTrib, e.cRegTrib);
    EXPECT_EQ(c.Emit.cRegTribISSQN, e.cRegTribISSQN);
    EXPECT_EQ(c.Emit.indRatISSQN, irNao);
    EXPECT_EQ(c.Dest.CNPJCPF, e.destCNPJCPF);
    // ASSERT rather than EXPECT, because Det[0] below would be read out of range if the item count
    // differed.
    ASSERT_EQ(c.Det.Count(), 1u);
    const TDetCollectionItem& i = c.Det[0];
    EXPECT_EQ(i.nItem, 1);
    EXPECT_EQ(i.Prod.cProd, e.cProd);
    EXPECT_EQ(i.Prod.CFOP, e.CFOP);
    EXPECT_EQ(i.Prod.qCom, TMoeda::DeInteiro(1));
    EXPECT_DOUBLE_EQ(i.Prod.vUnCom, e.vUnCom);
    EXPECT_EQ(i.Prod.vProd, e.vProd);
    EXPECT_EQ(i.Prod.indRegra, irArredondamento);
    EXPECT_FALSE(i.Prod.EhCombustivel);
    EXPECT_EQ(i.Imposto.vItem12741, e.vItem12741);
    EXPECT_EQ(i.Imposto.ICMS.CST, e.cst);
    EXPECT_EQ(i.Imposto.ICMS.CSOSN, e.csosn);
    EXPECT_EQ(i.Imposto.ICMS.pICMS, e.pICMS);
    EXPECT_EQ(i.Imposto.ICMS.vICMS, e.vICMS);
    EXPECT_EQ(i.Imposto.PIS.CST, e.cstPis);
    EXPECT_EQ(i.Imposto.PIS.vPIS, e.vPIS);
    EXPECT_EQ(c.Total.vCFe, e.vCFe);
    // Every sample has a single item, so the ICMS product total is expected to equal vCFe.
    EXPECT_EQ(c.Total.ICMSTot.vProd, e.vCFe);
    EXPECT_EQ(c.Total.vCFeLei12741, e.vCFeLei12741);
    ASSERT_EQ(c.Pagto.Count(), 1u);
    EXPECT_EQ(c.Pagto[0].cMP, mpDinheiro);
    EXPECT_EQ(c.Pagto[0].vMP, e.vMP);
    EXPECT_EQ(c.Pagto.vTroco, e.vTroco);
    EXPECT_EQ(c.InfAdic.obsFisco.Count(), e.obsFisco);
    EXPECT_EQ(c.signature.URI, e.uri);
    // Only a prefix of the digest is compared, so the table need not hold the full value.
    EXPECT_EQ(c.signature.DigestValue.substr(0, e.digestInicio.size()), e.digestInicio);
    // A certificate must be present exactly when a signature URI is expected.
    EXPECT_EQ(c.signature.X509Certificate.empty(), e.uri.empty());
}

// Zero is a default-constructed TMoeda; M builds a TMoeda from a double so the table can state
// amounts briefly.
const TMoeda Zero{};
TMoeda M(double v) { return TMoeda::DeReal(v); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Documentos, FixtureCFe,
    ::testing::Values(
        Esperado{"enviardadosvenda/cfe-autorizado.xml", "35150708723218000186599000040190000215133408", 35, 513340,
                 900004019, 21, 8, 2, "20150718154423", taHomologacao, "08723218000186", "TANCA INFORMATICA EIRELI",
                 "73", 4362060, RTRegimeNormal, RTISSSociedadeProfissionais, "", "7894321722016", "5102", 2.0, M(2),
                 Zero, cst00, csosn500, Zero, Zero, pis49, Zero, M(2), Zero, M(2), Zero, 1,
                 "#CFe35150708723218000186599000040190000215133408", "ZqVDFXd/eo4uGGpBbIHJQQ8ZcNN7k5eaZSE0xibgB1Y="},
        Esperado{"enviardadosvenda/cfe.xml", "", 0, 0, 0, 0, 0, 2, "18991230000000", taProducao, "08723218000186", "",
                 "", 0, RTSimplesNacional, RTISSSociedadeProfissionais, "", "7894321722016", "5102", 2.0, Zero, Zero,
                 cst00, csosn500, Zero, Zero, pis49, Zero, Zero, Zero, M(2), Zero, 0, "", ""},
        Esperado{"testefimafim/cfe-teste.xml", "", 0, 0, 0, 0, 0, 99, "18991230000000", taProducao, "08723218000186",
                 "", "", 0, RTSimplesNacional, RTISSMicroempresaMunicipal, "16716114000172", "001", "5001", 654.32,
                 Zero, M(1), cst00, csosnVazio, M(12), Zero, pis01, Zero, Zero, M(1), M(2000), Zero, 0, "", ""},
        Esperado{"testefimafim/cfe-teste-assinado.xml", "35150908723218000186599000040190000007972068", 35, 797206,
                 900004019, 0, 8, 99, "20150912101513", taHomologacao, "08723218000186", "TANCA INFORMATICA EIRELI",
                 "73", 4362060, RTRegimeNormal, RTISSMicroempresaMunicipal, "16716114000172", "001", "5001", 654.32,
                 M(654.32), M(1), cst00, csosnVazio, M(12), M(78.52), pis01, M(39.26), M(654.32), M(1), M(2000),
                 M(1345.68), 1, "#CFe35150908723218000186599000040190000007972068", "8idRQyi+MVQO/UatrdYnuQsaav7X8tuvV0ChmENVDm4="}),
    [](const auto& info) {
        // gtest instance names may contain only letters, digits and '_', so every other character
        // becomes '_'; "enviardadosvenda/cfe.xml" becomes "enviardadosvenda_cfe_xml", and the four
        // paths stay distinct.
        std::string n = info.param.arquivo;
        // The cast to unsigned char keeps isalnum defined for bytes above 127.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });
// clang-format on

TEST(LeituraCFe, VersoesEInfCpl) {
    TCFe c;
    // Checks fields of the authorized sample that Esperado does not cover.
    c.InterpretarXML(teste::LerDadoReal("enviardadosvenda/cfe-autorizado.xml"));
    EXPECT_DOUBLE_EQ(c.infCFe.versao, 0.06);
    EXPECT_DOUBLE_EQ(c.infCFe.versaoDadosEnt, 0.06);
    EXPECT_EQ(c.infCFe.versaoSB, 10000);
    EXPECT_EQ(c.ide.modelo, 59);
    EXPECT_EQ(c.Emit.xFant, "TANCA");
    EXPECT_EQ(c.Emit.IM, "123123");
    // 34 characters include the trailing newline, so reading must keep line breaks in infCpl as
    // they are, while writing turns them into ";".
    EXPECT_EQ(c.InfAdic.infCpl.substr(0, 34), "Valores aproximados dos tributos:\n");
    EXPECT_EQ(c.InfAdic.obsFisco[0].xCampo, "xCampo1");
    EXPECT_EQ(c.InfAdic.obsFisco[0].xTexto, "xTexto1");
    EXPECT_EQ(c.Det[0].Prod.vItem, M(2));
    // Only the first 8 characters of the signature value are compared.
    EXPECT_EQ(c.signature.SignatureValue.substr(0, 8), "Bzpj/R9J");
}

// Campos comparáveis do modelo inteiro, para a ida e volta
std::string Resumo(TCFe& c) {
    // Serializes the whole model, indented, through the writer into one string, so two models can
    // be compared in a single EXPECT and any differing field shows up in the diff.
    TCFeW w(c);
    w.Gerador.Opcoes.IdentarXML = true;
    w.MontarDocumento(false);
    return w.Gerador.ArquivoFormatoXML;
}

// Dado de teste ausente falha o teste com o nome do arquivo, nunca com um documento vazio
TEST(LeituraCFe, DadoRealAusenteNomeadoNoErro) {
    // LerDadoReal must throw std::runtime_error; FAIL is reached only if it returns.
    try {
        teste::LerDadoReal("enviardadosvenda/nao-existe.xml");
        FAIL() << "leitura de arquivo ausente não falhou";
    } catch (const std::runtime_error& e) {
        // The message must contain the requested path; npos means the path is missing from it.
        EXPECT_NE(std::string(e.what()).find("enviardadosvenda/nao-existe.xml"), std::string::npos) << e.what();
    }
}

// Round trip for both signed samples: read, write with MontarXML(false), check that the text is
// well-formed, read it back and compare with the first model.
TEST(LeituraCFe, IdaEVoltaDoCFeAutorizado) {
    for (const char* nome : {"enviardadosvenda/cfe-autorizado.xml", "testefimafim/cfe-teste-assinado.xml"}) {
        TCFe original;
        original.InterpretarXML(teste::LerDadoReal(nome));
        const std::string escrito = original.MontarXML(false);
        EXPECT_TRUE(teste::BemFormado(escrito));
        TCFe relido;
        relido.InterpretarXML(escrito);
        EXPECT_EQ(relido.infCFe.ID, original.infCFe.ID);
        // After the write and reread, the URI is "#NFe" followed by the ID; it is copied from the
        // original before the next line, otherwise the two summaries would differ on it.
        EXPECT_EQ(relido.signature.URI, "#NFe" + original.infCFe.ID);
        relido.signature.URI = original.signature.URI;
        // Besides the summary, infCpl is compared below; CR LF is replaced before LF so each line
        // break becomes a single ";", not "\r;".
        EXPECT_EQ(Resumo(relido), Resumo(original)) << nome;
        // As quebras de linha de infCpl são escritas como ";"
        EXPECT_EQ(relido.InfAdic.infCpl, TrocarTodos(TrocarTodos(original.InfAdic.infCpl, "\r\n", ";"), "\n", ";"));
        // Date and unit value are also compared on the model itself, not only as written text.
        EXPECT_EQ(relido.ide.DataHoraEmissao, original.ide.DataHoraEmissao);
        EXPECT_DOUBLE_EQ(relido.Det[0].Prod.vUnCom, original.Det[0].Prod.vUnCom);
    }
}

// Reading an authorized CF-e into a model that already holds a test sale: the item, payment and
// buyer afterwards are the ones in the file.
TEST(LeituraCFe, CFeDoSATSubstituiAVenda) {
    TCFe c;
    teste::PrepararEstacao(c, RTSimplesNacional);
    teste::PreencherVendaTeste(c);
    c.InterpretarXML(teste::LerDadoReal("enviardadosvenda/cfe-autorizado.xml"));
    EXPECT_EQ(c.Det.Count(), 1u);
    EXPECT_EQ(c.Pagto.Count(), 1u);
    EXPECT_EQ(c.Det[0].Prod.cProd, "7894321722016");
    EXPECT_EQ(c.Dest.CNPJCPF, "");
}

// Reading sale data leaves some station values alone and overwrites others; reading the same text
// twice adds its item and payment once per read, giving two of each.
TEST(LeituraCFe, DadosDeVendaSomamAoModelo) {
    TCFe c;
    teste::PrepararEstacao(c, RTSimplesNacional);
    c.ide.cUF = 35;
    c.ide.nserieSAT = 900004019;
    c.Emit.xNome = "EMITENTE";
    c.Emit.IE = "1";
    const std::string venda = teste::LerDadoReal("enviardadosvenda/cfe.xml");
    c.InterpretarXML(venda);
    c.InterpretarXML(venda);
    EXPECT_EQ(c.Det.Count(), 2u);
    EXPECT_EQ(c.Pagto.Count(), 2u);
    // cUF and nserieSAT set before the read come back as 0 even though this sample has no value
    // for them.
    EXPECT_EQ(c.ide.cUF, 0);
    EXPECT_EQ(c.ide.nserieSAT, 0);
    EXPECT_EQ(c.ide.tpAmb, taProducao);
    // xNome set beforehand survives; IE and cRegTrib take the file's values.
    EXPECT_EQ(c.Emit.xNome, "EMITENTE");
    EXPECT_EQ(c.Emit.IE, "149626224113");
    EXPECT_EQ(c.Emit.cRegTrib, RTSimplesNacional);
    EXPECT_DOUBLE_EQ(c.infCFe.versao, 0.06);  // achado em versaoDadosEnt
}

// Hand-written document with edge cases: lower-case Id prefix, unknown codes, values with more
// decimals, and an ISSQN item without ICMS.
TEST(LeituraCFe, CasosDeBorda) {
    TCFe c;
    c.InterpretarXML(
        "<CFe><infCFe Id=\"cfe35150708723218000186599000040190000215133408\" versao='0.08'><ide><nserieSAT>1</nserieSAT>"
        "<tpAmb>9</tpAmb></ide><det nItem='7'><prod><CEST>123</CEST><vUnCom>4.599</vUnCom><indRegra>T</indRegra>"
        "<qCom>1.23456</qCom><obsFiscoDet xCampoDet=\"a\"><xTextoDet>b</xTextoDet></obsFiscoDet></prod>"
        "<imposto><PIS><PISNT><CST>07</CST></PISNT></PIS></imposto></det>"
        "<det nItem='8'><prod><indRegra>x</indRegra></prod><imposto><ISSQN><cNatOp>1</cNatOp><indIncFisc>2</indIncFisc>"
        "</ISSQN></imposto></det><total/></infCFe></CFe>");
    // The "cfe" prefix is dropped from Id even when written in lower case.
    EXPECT_EQ(c.infCFe.ID, "35150708723218000186599000040190000215133408");
    // tpAmb 9 is not a known value and reads as taProducao.
    EXPECT_EQ(c.ide.tpAmb, taProducao);
    ASSERT_EQ(c.Det.Count(), 2u);
    const auto& p = c.Det[0].Prod;
    EXPECT_EQ(c.Det[0].nItem, 7);
    EXPECT_EQ(p.CEST, "123");
    EXPECT_TRUE(p.EhCombustivel);
    // vUnCom is a double and keeps all three decimals.
    EXPECT_DOUBLE_EQ(p.vUnCom, 4.599);
    // qCom 1.23456 is rounded to four decimals: 1.23456 × 10000 = 12345.6, kept as the raw value
    // 12346.
    EXPECT_EQ(p.qCom, TMoeda::Bruto(12346));
    ASSERT_EQ(p.obsFiscoDet.Count(), 1u);
    EXPECT_EQ(p.obsFiscoDet[0].xCampoDet, "a");
    EXPECT_EQ(p.obsFiscoDet[0].xTextoDet, "b");
    // Without an ICMS group, the defaults of a new item stay: cst00 and csosnVazio.
    EXPECT_EQ(c.Det[0].Imposto.ICMS.CST, cst00);
    EXPECT_EQ(c.Det[0].Imposto.ICMS.CSOSN, csosnVazio);
    EXPECT_EQ(c.Det[0].Imposto.PIS.CST, pis07);
    EXPECT_EQ(c.Det[1].nItem, 8);
    // The unknown indRegra "x" falls back to irArredondamento.
    EXPECT_EQ(c.Det[1].Prod.indRegra, irArredondamento);
    EXPECT_EQ(c.Det[1].Imposto.ISSQN.cNatOp, 1);
    // indIncFisc 2 reads as iiNao.
    EXPECT_EQ(c.Det[1].Imposto.ISSQN.indIncFisc, iiNao);
    // Without a Signature element, the signature fields stay empty.
    EXPECT_EQ(c.signature.URI, "");
    EXPECT_EQ(c.signature.DigestValue, "");
}

// A dEmi that does not convert stops the read with EErroConversao; fields read before it stay set.
TEST(LeituraCFe, DataMalformadaInterrompeALeitura) {
    TCFe c;
    const std::string texto =
        "<CFe><infCFe Id=\"CFe1\"><ide><nserieSAT>5</nserieSAT><dEmi>2015AB01</dEmi></ide></infCFe></CFe>";
    EXPECT_THROW(c.InterpretarXML(texto), EErroConversao);
    // The Id "CFe1" loses its "CFe" prefix and becomes "1".
    EXPECT_EQ(c.infCFe.ID, "1");
    EXPECT_EQ(c.ide.nserieSAT, 5);
    // XMLAtual stays empty, so a read that fails keeps no text.
    EXPECT_EQ(c.XMLAtual, "");
}

// Truncated or broken markup must not throw, unlike the bad date above; each input gets a fresh
// model.
TEST(LeituraCFe, EntradaQuebradaNaoDerruba) {
    for (const char* texto :
         {"", "<", "<det nItem=", "<det nItem=\"1\"><total", "<CFe><infCFe Id=", "<pgto><MP></pgto>",
          "<det nItem=\"\"></det><det nItem=\"2\"", "<infAdic><obsFisco xCampo=\"</infAdic>"}) {
        TCFe c;
        // Streams the input so a failure shows which text threw.
        EXPECT_NO_THROW(c.InterpretarXML(texto)) << texto;
    }
}

}  // namespace
}  // namespace quir::cfe
