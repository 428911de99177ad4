// Gerador e leitor de XML e as funções de apoio
#include <bit>
#include <cstdlib>
#include <gtest/gtest.h>

#include "cfe/gerador.h"
#include "cfe/leitor.h"
#include "cfe/texto_indexado.h"
#include "cfe/xml_util.h"
#include "comum/erros.h"
#include "comum/paginacodigo.h"
#include "comum/utilitarios.h"
#include "tests/apoio/pasta_temporaria.h"

namespace quir {
namespace {

// ocorrencias 0 marks an optional field, which is omitted when it is empty, blank, zero or a zero
// date or time. 1 marks a required field, which is always written.
struct CasoCampo {
    const char* nome;
    TTipoCampoXML tipo;
    int min, max, ocorrencias;
    TValorXML valor;
    std::string esperado;
    std::string alerta;  // trecho esperado no alerta; vazio = nenhum alerta
};

class CampoTeste : public ::testing::TestWithParam<CasoCampo> {};

// The alert is matched as a substring, and each expected text stops before any accented character,
// as in "Tamanho menor que o m".
TEST_P(CampoTeste, EscreveEAlerta) {
    const CasoCampo& c = GetParam();
    TGerador g;
    g.EscreverCampo(c.tipo, "X01", "tag", c.min, c.max, c.ocorrencias, c.valor, "Desc");
    EXPECT_EQ(g.ArquivoFormatoXML, c.esperado);
    if (c.alerta.empty()) {
        // The streamed front() runs only when the check fails, that is, only when the list is not
        // empty.
        EXPECT_TRUE(g.ListaDeAlertas.empty()) << g.ListaDeAlertas.front();
    } else {
        ASSERT_EQ(g.ListaDeAlertas.size(), 1u);
        EXPECT_NE(g.ListaDeAlertas[0].find(c.alerta), std::string::npos) << g.ListaDeAlertas[0];
    }
}

// kData has a midnight time, which is why HoraMeiaNoite writes nothing. kDataHora carries both a
// date and a time.
const TDataHora kData = CodificarData(2015, 3, 10);
const TDataHora kDataHora = Codificar({2015, 3, 10, 14, 30, 5});

INSTANTIATE_TEST_SUITE_P(
    Tipos, CampoTeste,
    ::testing::Values(
        CasoCampo{"TextoVazioObrigatorio", ckTexto, 1, 10, 1, std::string(""), "<tag/>", "Nenhum valor informado"},
        CasoCampo{"TextoVazioOpcional", ckTexto, 1, 10, 0, std::string("  "), "", ""},
        CasoCampo{"TextoAparado", ckTexto, 1, 10, 0, std::string("  abc "), "<tag>abc</tag>", ""},
        CasoCampo{"TextoCurto", ckTexto, 3, 10, 1, std::string("ab"), "<tag>ab</tag>", "Tamanho menor que o m"},
        CasoCampo{"TextoUmCaractereAbaixoDoMinimo", ckTexto, 3, 10, 1, std::string("a"), "<tag>a</tag>", ""},
        CasoCampo{"TextoLongo", ckTexto, 1, 3, 1, std::string("abcd"), "<tag>abcd</tag>", "Tamanho maior que o m"},
        CasoCampo{"InteiroPreenchido", ckInteiro, 3, 3, 0, int64_t{1}, "<tag>001</tag>", ""},
        CasoCampo{"InteiroZeroObrigatorio", ckInteiro, 3, 3, 1, int64_t{0}, "<tag>000</tag>", ""},
        CasoCampo{"InteiroZeroOpcional", ckInteiro, 3, 3, 0, int64_t{0}, "", ""},
        CasoCampo{"InteiroDeTexto", ckInteiro, 1, 1, 1, std::string("3"), "<tag>3</tag>", ""},
        CasoCampo{"InteiroInvalido", ckInteiro, 1, 1, 1, std::string("x"), "<tag>0</tag>", ""},
        CasoCampo{"DecimalOpcionalZero", ckDecimal2, 3, 15, 0, TMoeda{}, "", ""},
        CasoCampo{"DecimalObrigatorioZero", ckDecimal2, 3, 15, 1, TMoeda{}, "<tag>0.00</tag>", ""},
        CasoCampo{"Decimal4", ckDecimal4, 5, 15, 1, TMoeda::Bruto(125000), "<tag>12.5000</tag>", ""},
        CasoCampo{"DecimalPreenchido", ckDecimal2, 5, 5, 1, TMoeda::DeInteiro(5), "<tag>005.00</tag>", ""},
        CasoCampo{"DecimalReal3", ckDecimal3, 3, 15, 1, 4.599, "<tag>4.599</tag>", ""},
        CasoCampo{"DecimalReal2Arredonda", ckDecimal2, 3, 15, 1, 4.599, "<tag>4.60</tag>", ""},
        CasoCampo{"DecimalLongo", ckDecimal2, 3, 5, 1, TMoeda::DeInteiro(123456), "<tag>123456.00</tag>",
                  "Tamanho maior"},
        CasoCampo{"DataCompacta", ckDataCompacta, 8, 8, 0, kDataHora, "<tag>20150310</tag>", ""},
        CasoCampo{"Data", ckData, 10, 10, 0, kDataHora, "<tag>2015-03-10</tag>", ""},
        CasoCampo{"DataHora", ckDataHora, 19, 19, 0, kDataHora, "<tag>2015-03-10T14:30:05</tag>", ""},
        CasoCampo{"DataBR", ckDataBR, 10, 10, 0, kData, "<tag>10/03/2015</tag>", ""},
        CasoCampo{"DataZero", ckDataCompacta, 8, 8, 0, TDataHora{}, "", ""},
        CasoCampo{"HoraCompacta", ckHoraCompacta, 6, 6, 0, kDataHora, "<tag>143005</tag>", ""},
        CasoCampo{"Hora", ckHora, 8, 8, 0, kDataHora, "<tag>14:30:05</tag>", ""},
        CasoCampo{"HoraMeiaNoite", ckHoraCompacta, 6, 6, 0, kData, "", ""},
        CasoCampo{"Digitos", ckDigitos, 4, 4, 1, std::string("5102"), "<tag>5102</tag>", ""},
        CasoCampo{"DigitosInvalidos", ckDigitos, 4, 4, 1, std::string("51a2"), "<tag>51a2</tag>", "Conte"},
        CasoCampo{"Logico", ckLogico, 4, 5, 1, true, "<tag>true</tag>", ""},
        CasoCampo{"TextoNumerico", ckTextoNumerico, 5, 5, 1, std::string("12"), "<tag>00012</tag>", ""},
        CasoCampo{"TextoBrutoNaoApara", ckTextoBruto, 1, 10, 1, std::string(" a b"), "<tag>a b</tag>", ""}),
    [](const auto& info) { return std::string(info.param.nome); });

// An alert reads: "TAG:", the path of the open groups, "ID:", code/tag, the description in
// parentheses, " - " and the message.
TEST(Gerador, AlertaTemFormatoPadrao) {
    TGerador g;
    g.EscreverGrupo("CFe");
    g.EscreverGrupo("ide");
    g.EscreverCampo(ckTexto, "B12", "signAC", 1, 344, 1, std::string(), "Assinatura do Aplicativo Comercial");
    ASSERT_EQ(g.ListaDeAlertas.size(), 1u);
    EXPECT_EQ(g.ListaDeAlertas[0],
              "TAG:<CFe><ide> ID:B12/signAC(Assinatura do Aplicativo Comercial) - Nenhum valor informado.");
}

// With no group open, the path after "TAG:" is empty, and the value that broke the limit is shown
// in brackets.
TEST(Gerador, AlertaDeTamanhoTrazOValor) {
    TGerador g;
    g.EscreverCampo(ckTexto, "X", "t", 1, 2, 1, std::string("abc"), "D");
    ASSERT_EQ(g.ListaDeAlertas.size(), 1u);
    EXPECT_EQ(g.ListaDeAlertas[0], "TAG: ID:X/t(D) - "_cp + "Tamanho maior que o máximo permitido [abc]."_cp);
}

// min 0 means an empty required field raises no alert. With the short form turned off, the field
// is written as an open and close pair.
TEST(Gerador, TagVaziaLongaQuandoDesligada) {
    TGerador g;
    g.Opcoes.TagVaziaNoFormatoResumido = false;
    g.EscreverCampo(ckTexto, "X", "t", 0, 5, 1, std::string());
    EXPECT_EQ(g.ArquivoFormatoXML, "<t></t>");
    EXPECT_TRUE(g.ListaDeAlertas.empty());
}

// The decimal part is dropped only when it is zero. So 12 is written as "12", but 12.5 keeps all
// four places as "12.5000".
TEST(Gerador, SuprimirDecimais) {
    TGerador g;
    g.Opcoes.SuprimirDecimais = true;
    g.EscreverCampo(ckDecimal4, "X", "a", 1, 15, 1, TMoeda::DeInteiro(12));
    g.EscreverCampo(ckDecimal4, "X", "b", 1, 15, 1, TMoeda::Bruto(125000));
    EXPECT_EQ(g.ArquivoFormatoXML, "<a>12</a><b>12.5000</b>");
}

// The default filter removes accents, collapses repeated spaces, encodes "&" and turns CR LF into
// ";". Passing false as the last argument writes the value as given.
TEST(Gerador, TextoFiltrado) {
    TGerador g;
    g.EscreverCampo(ckTexto, "X", "t", 1, 60, 1, "Pão  &  Cia\r\nLtda"_cp);
    EXPECT_EQ(g.ArquivoFormatoXML, "<t>Pao &amp; Cia;Ltda</t>");
    TGerador semFiltro;
    semFiltro.EscreverCampo(ckTexto, "X", "t", 1, 60, 1, std::string("a & b"), "", false);
    EXPECT_EQ(semFiltro.ArquivoFormatoXML, "<t>a & b</t>");
}

// In validation-only mode nothing is written, not even groups, but the empty required field still
// raises its alert.
TEST(Gerador, SomenteValidarNaoEscreve) {
    TGerador g;
    g.Opcoes.SomenteValidar = true;
    g.EscreverGrupo("a");
    g.EscreverCampo(ckTexto, "X", "t", 1, 60, 1, std::string());
    EXPECT_EQ(g.ArquivoFormatoXML, "");
    EXPECT_EQ(g.ListaDeAlertas.size(), 1u);
}

// Each level is indented by three spaces and every element ends in CR LF. The empty field d, with
// min 0, becomes "<d/>".
TEST(Gerador, IdentacaoComCRLF) {
    TGerador g;
    g.Opcoes.IdentarXML = true;
    g.EscreverGrupo("a");
    g.EscreverGrupo("b");
    g.EscreverCampo(ckTexto, "X", "c", 1, 60, 1, std::string("v"));
    g.EscreverCampo(ckTexto, "X", "d", 0, 60, 1, std::string());
    g.EscreverGrupo("/b");
    g.EscreverGrupo("/a");
    EXPECT_EQ(g.ArquivoFormatoXML, "<a>\r\n   <b>\r\n      <c>v</c>\r\n      <d/>\r\n   </b>\r\n</a>\r\n");
}

// A group whose text starts with an item listed in IgnorarNoNivel is left out of NivelDeTags,
// while attributes of the other groups are kept. Closing "/det" also drops prod, which was opened
// after det. Opening and closing ide leaves the path unchanged.
TEST(Gerador, NivelDeTagsSegueGrupos) {
    TGerador g;
    g.IgnorarNoNivel = "|infCFe versao|";
    g.EscreverGrupo("CFe");
    g.EscreverGrupo("infCFe versaoDadosEnt=\"0.07\"");
    g.EscreverGrupo("det nItem=\"1\"");
    g.EscreverGrupo("prod");
    EXPECT_EQ(g.NivelDeTags, "<CFe><det nItem=\"1\"><prod>");
    g.EscreverGrupo("/det");
    EXPECT_EQ(g.NivelDeTags, "<CFe>");
    g.EscreverGrupo("ide");
    g.EscreverGrupo("/ide");
    EXPECT_EQ(g.NivelDeTags, "<CFe>");
}

struct CasoCNPJCPF {
    const char* nome;
    std::string valor;
    int ocorrencias;
    std::string esperado;
    std::size_t alertas;
};

class CNPJCPFTeste : public ::testing::TestWithParam<CasoCNPJCPF> {};

// Punctuation is stripped and short values are zero-padded on the left. The 15-digit value is cut
// to its first 14 digits. A wrong check digit is kept but raises an alert, and an empty required
// value becomes all zeros with an alert.
TEST_P(CNPJCPFTeste, Escreve) {
    const auto& c = GetParam();
    TGerador g;
    g.EscreverCNPJCPF("E02", "E03", c.valor, c.ocorrencias, true);
    EXPECT_EQ(g.ArquivoFormatoXML, c.esperado);
    EXPECT_EQ(g.ListaDeAlertas.size(), c.alertas);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CNPJCPFTeste,
    ::testing::Values(CasoCNPJCPF{"CPFPontuado", "111.444.777-35", 0, "<CPF>11144477735</CPF>", 0},
                      CasoCNPJCPF{"CPFCurtoPreenchido", "1444777-35", 0, "<CPF>00144477735</CPF>", 1},
                      CasoCNPJCPF{"CNPJ13Digitos", "8723218000186", 1, "<CNPJ>08723218000186</CNPJ>", 0},
                      CasoCNPJCPF{"CNPJVazioObrigatorio", "", 1, "<CNPJ>00000000000000</CNPJ>", 1},
                      CasoCNPJCPF{"VazioOpcional", "", 0, "", 0},
                      CasoCNPJCPF{"CNPJLongoCortado", "087232180001860", 1, "<CNPJ>08723218000186</CNPJ>", 0},
                      CasoCNPJCPF{"CNPJDigitoErrado", "08723218000187", 1, "<CNPJ>08723218000187</CNPJ>", 1}),
    [](const auto& info) { return std::string(info.param.nome); });

// SiglaUFValida is case-sensitive. A municipality code is rejected when its UF prefix does not
// exist, as in 8550308, and also when it is 3500000 or 0.
TEST(Conferencias, CNPJCPFMunicipioUF) {
    EXPECT_TRUE(CNPJValido("11222333000181"));
    EXPECT_FALSE(CNPJValido("11222333000180"));
    EXPECT_FALSE(CNPJValido("00000000000000"));
    EXPECT_FALSE(CNPJValido("1122233300018"));
    EXPECT_TRUE(CPFValido("11144477735"));
    EXPECT_FALSE(CPFValido("11144477736"));
    EXPECT_FALSE(CPFValido("11111111111"));
    EXPECT_TRUE(CodigoMunicipioValido(3550308));  // São Paulo
    EXPECT_TRUE(CodigoMunicipioValido(3106200));  // Belo Horizonte
    EXPECT_FALSE(CodigoMunicipioValido(3550307));
    EXPECT_TRUE(CodigoMunicipioValido(9999999));
    EXPECT_TRUE(CodigoMunicipioValido(2201919));
    EXPECT_FALSE(CodigoMunicipioValido(2201910));  // mesmo começo de um código da lista de exceções
    EXPECT_FALSE(CodigoMunicipioValido(8550308));  // UF inexistente
    EXPECT_FALSE(CodigoMunicipioValido(3500000));
    EXPECT_FALSE(CodigoMunicipioValido(0));
    EXPECT_TRUE(CodigoUFValido(35));
    EXPECT_FALSE(CodigoUFValido(0));
    EXPECT_TRUE(SiglaUFValida("MG"));
    EXPECT_FALSE(SiglaUFValida("mg"));
}

TEST(Apoio, TextoEEntidades) {
    // Each accented letter becomes its base letter, and º, ª, ° and the tab each become a space,
    // so the length stays 12.
    EXPECT_EQ(RemoverAcentos("ÀÉÎõüçÑ ºª°\t"_cp), "AEIoucN     ");
    EXPECT_EQ(CodificarEntidadesXML("a&<>\"'"), "a&amp;&lt;&gt;&quot;&#39;");
    // The result is trimmed, and "&amp;lt;" ends up as "<", so decoding is not a single pass. A
    // reference without the final ';' at the end of the text still decodes, while empty references
    // disappear.
    EXPECT_EQ(DesfazerEntidadesXML(" a&amp;lt;&#x4142;x&#x43 "), "a<ABxC");
    EXPECT_EQ(DesfazerEntidadesXML("&#x;&#x"), "");
    // ZerosAte cuts the text to the given length or pads it with zeros on the left.
    EXPECT_EQ(ZerosAte("12345", 3), "123");
    EXPECT_EQ(ZerosAte(std::to_string(21), 6), "000021");
    // With true, a purely numeric address number is trimmed and padded to three digits. "7A" stays
    // as it is, and with false nothing changes.
    EXPECT_EQ(AjustarNumeroEndereco(true, " 7 "), "007");
    EXPECT_EQ(AjustarNumeroEndereco(true, "73"), "073");
    EXPECT_EQ(AjustarNumeroEndereco(true, "7A"), "7A");
    EXPECT_EQ(AjustarNumeroEndereco(false, "7"), "7");
    EXPECT_TRUE(ComecaComItem("infCFe versao=\"1\"", "|?xml version|infCFe versao|"));
    EXPECT_FALSE(ComecaComItem("CFe", "|?xml version||obsFisco|"));
    // A comma is accepted as the decimal separator.
    EXPECT_DOUBLE_EQ(TextoParaDecimal("1,5", 9), 1.5);
    // O caminho curto (até 15 algarismos) e o geral dão o mesmo double, bit a bit
    for (const char* t : {"0.1", "1.23456", "0.3", "2.675", "123456789012.345", "999999999999999", "0.000000000000001",
                          "-0.00", "-12.5", "1234567890123456.7", "0.1234567890123456789"})
        EXPECT_EQ(std::bit_cast<uint64_t>(TextoParaDecimal(t, 9)), std::bit_cast<uint64_t>(std::strtod(t, nullptr)))
            << t;
    // Text that cannot be read, and blank text, return the second argument.
    EXPECT_DOUBLE_EQ(TextoParaDecimal("x", 9), 9);
    EXPECT_DOUBLE_EQ(TextoParaDecimal(" ", 9), 9);
    // Blank text counts as empty.
    EXPECT_EQ(SeVazioEntao(" ", "a"), "a");
    // Zero places give "0". Otherwise the mask is "0." followed by that many zeros.
    EXPECT_EQ(MascaraDecimal(0), "0");
    EXPECT_EQ(MascaraDecimal(3), "0.000");
}

TEST(Apoio, UTF8ENativo) {
    const std::string nativo = "<a>Ação</a>"_cp;
    // XMLParaUTF8 adds a UTF-8 declaration and converts the text. Applying it again changes
    // nothing, and XMLParaNativo reverses it.
    const std::string utf8 = XMLParaUTF8(nativo);
    EXPECT_EQ(utf8, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>Ação</a>");
    EXPECT_EQ(XMLParaUTF8(utf8), utf8);
    EXPECT_EQ(XMLParaNativo(utf8), nativo);
    // sem codificação declarada o documento é UTF-8 (XML 1.0); a latina declarada fica como está
    EXPECT_EQ(XMLParaNativo("<?xml version=\"1.0\"?><a/>"), "<a/>");
    const std::string latina = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>Ação</a>"_cp;
    EXPECT_EQ(XMLParaNativo(latina), latina);
}

TEST(Apoio, ArquivosELinhas) {
    teste::TPastaTemporaria pasta;
    const std::string nome = (pasta / "a.xml").string();
    // Lone LF, CR LF and lone CR all become CR LF, and a final CR LF is added.
    GravarTextoEmArquivo(nome, "x\ny\r\nz\rw");
    EXPECT_EQ(LerArquivoComCRLF(nome), "x\r\ny\r\nz\r\nw\r\n");
    // Writing empty text leaves the earlier contents of the file in place.
    GravarTextoEmArquivo(nome, "");
    EXPECT_EQ(LerArquivoComCRLF(nome), "x\r\ny\r\nz\r\nw\r\n");
    EXPECT_THROW(LerArquivoComCRLF((pasta / "nao-existe.xml").string()), EErroArquivoXML);
}

// Leitor
const std::string kDoc =
    "<CFe><infCFe versao=\"0.07\" Id='CFe1'><pgto><MP><cMP>01</cMP><vMP>1.5</vMP></MP>"
    "<MP><cMP>03</cMP><vMP>2,25</vMP></MP></pgto><emit><xNome>A &amp; B</xNome><dEmi>20150310</dEmi>"
    "<hEmi>143005</hEmi><dBR>10/03/2015</dBR><q>  12a3 </q></emit></infCFe></CFe>";

// O nome literal, calculado na compilação, tem de dar o mesmo que o calculado na execução, e o
// resumo de "/" + nome sai do resumo do nome
TEST(Leitor, NomeDeTagLiteralIgualAoCalculado) {
    // clang-format off
    const struct {
        TNomeTag literal;
        std::string texto;
    } casos[] = {{"infCFe", "infCFe"}, {" vItem12741 ", " vItem12741 "}, {"det nItem=", "det nItem="},
                 {"a", "a"}, {"", ""}, {"assinaturaQRCODE", "assinaturaQRCODE"}};
    // clang-format on
    for (const auto& c : casos) {
        // Each name is built both ways, and Nome, Inteiro, Resumo and Potencia must all agree.
        // Alvo for "</" must give the same summary as a name built from "/" plus the name.
        SCOPED_TRACE(c.texto);
        const TNomeTag calculado(c.texto);
        EXPECT_EQ(c.literal.Nome(), calculado.Nome());
        EXPECT_EQ(c.literal.Inteiro(), calculado.Inteiro());
        EXPECT_EQ(c.literal.Resumo(), calculado.Resumo());
        EXPECT_EQ(c.literal.Potencia(), calculado.Potencia());
        const TNomeTag comBarra("/" + std::string(calculado.Nome()));
        EXPECT_EQ(TTextoIndexado::Alvo("</", c.literal).resumo, comBarra.Resumo());
    }
    // A name ending in "=" with an attribute is not whole, and Nome trims surrounding spaces and
    // tabs.
    EXPECT_FALSE(TNomeTag("det nItem=").Inteiro());
    EXPECT_EQ(TNomeTag(" a\t").Nome(), "a");
}

// A past-the-end occurrence returns empty and also clears Grupo. " infCFe " is trimmed, and its
// group is kDoc without "<CFe>" (5 bytes) and "</CFe>" (6 bytes), hence substr(5, size - 11).
TEST(Leitor, ExtrairGrupoPorOcorrencia) {
    TLeitor l;
    l.SetArquivo(kDoc);
    EXPECT_EQ(l.ExtrairGrupo(1, "MP", "", 2), "<MP><cMP>03</cMP><vMP>2,25</vMP></MP>");
    EXPECT_EQ(l.Grupo(), "<MP><cMP>03</cMP><vMP>2,25</vMP></MP>");
    EXPECT_EQ(l.LerTexto("cMP"), "03");
    EXPECT_DOUBLE_EQ(l.LerDecimal("vMP", ckDecimal2), 2.25);
    EXPECT_EQ(l.ExtrairGrupo(1, "MP", "", 3), "");
    EXPECT_EQ(l.Grupo(), "");
    EXPECT_EQ(l.ExtrairGrupo(1, " infCFe "), kDoc.substr(5, kDoc.size() - 11));
    EXPECT_EQ(l.ExtrairGrupo(2, "emit").substr(0, 6), "<emit>");
    // Extracting at level 2 leaves level 1 unchanged.
    EXPECT_EQ(l.Nivel(1).substr(0, 7), "<infCFe");
}

// LerTexto ignores the case of the tag name and decodes entities, while LerDigitos returns the raw
// text. LerInteiro reads "  12a3 " as 123. A missing tag gives "", 0 or an empty date.
TEST(Leitor, LerCampoPorTipo) {
    TLeitor l;
    l.SetArquivo(kDoc);
    l.ExtrairGrupo(1, "emit");
    EXPECT_EQ(l.LerTexto("xNome"), "A & B");
    EXPECT_EQ(l.LerTexto("XNOME"), "A & B");
    EXPECT_EQ(l.LerTexto("xFant"), "");
    EXPECT_EQ(l.LerDigitos("xNome"), "A &amp; B");
    EXPECT_EQ(l.LerInteiro("q"), 123);
    EXPECT_EQ(l.LerInteiro("nada"), 0);
    EXPECT_EQ(l.LerDataHora(ckDataCompacta, "dEmi"), CodificarData(2015, 3, 10));
    EXPECT_EQ(FormatarDataHora("hh:nn:ss", l.LerDataHora(ckHoraCompacta, "hEmi")), "14:30:05");
    EXPECT_EQ(l.LerDataHora(ckDataBR, "dBR"), CodificarData(2015, 3, 10));
    EXPECT_EQ(l.LerDataHora(ckData, "nada"), TDataHora{});
    // "dEmi" with stop "xNome" is empty because xNome opens first; with the arguments the other
    // way round, the field is found.
    EXPECT_EQ(std::get<std::string>(l.LerCampo(ckTexto, "dEmi", "xNome")), "");
    EXPECT_EQ(std::get<std::string>(l.LerCampo(ckTexto, "xNome", "dEmi")), "A & B");
}

TEST(Leitor, ErrosDeConversao) {
    TLeitor l;
    // Each tag fails in its own way: a non-digit in the date, a time that is too short, a month of
    // 13, and "true" read as ckLogico.
    l.SetGrupo("<d>2015x310</d><h>1</h><b>true</b><m>20151310</m>");
    EXPECT_THROW(l.LerDataHora(ckDataCompacta, "d"), EErroConversao);
    EXPECT_THROW(l.LerDataHora(ckHoraCompacta, "h"), EErroConversao);
    EXPECT_THROW(l.LerDataHora(ckDataCompacta, "m"), EErroConversao);
    try {
        l.LerCampo(ckLogico, "b");
        FAIL();
    } catch (const EErroConversao& e) {
        // The message shows the tag name in upper case, followed by the raw content.
        EXPECT_EQ(std::string(e.what()), "Tag <B> com conteúdo inválido. true"_cp);
    }
}

TEST(Leitor, Atributos) {
    TLeitor l;
    // Double and single quotes are both accepted, entities are decoded, and the second argument
    // starts the search at "<y".
    l.SetGrupo("<infCFe versao=\"0.07\" Id='CFe1' x=\"a &amp; b\"><obs xCampo=\"c\"/><y versao=\"9\"/>");
    EXPECT_EQ(l.LerAtributo("versao"), "0.07");
    EXPECT_EQ(l.LerAtributo("Id"), "CFe1");
    EXPECT_EQ(l.LerAtributo("x"), "a & b");
    EXPECT_EQ(l.LerAtributo("versao", "<y"), "9");
    EXPECT_EQ(l.LerAtributo("nada"), "");
    // An attribute whose quote never closes reads as empty.
    l.SetGrupo("<a b=\"sem fim>");
    EXPECT_EQ(l.LerAtributo("b"), "");
}

}  // namespace
}  // namespace quir
