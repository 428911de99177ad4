// Extrato do CF-e: linhas com tags e bytes da impressora conferidos contra arquivos de
// referência, regras de formatação e casos de borda.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "cfe/cfe.h"
#include "cfe/cfecanc.h"
#include "comum/instalacao.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "printing/extrato.h"
#include "printing/extrato_pagina_sat.h"
#include "printing/posprinter.h"
#include "sat/quirsat.h"
#include "tests/apoio/arquivo.h"
#include "tests/apoio/dados_reais.h"
#include "tests/apoio/pasta_temporaria.h"

using namespace quir;
using M = TQuirPosPrinterModelo;
using namespace std::string_literals;

namespace {

// Real authorized sale XML read through LerDadoReal; every fixture and reference case starts from
// this sale.
const std::string kVendaXML = "enviardadosvenda/cfe-autorizado.xml";
// Real authorized cancellation that CancelamentoDeOutraVendaRecusado expects to be refused,
// because its chCanc is not the key of kVendaXML.
const std::string kCancXML = "cancelarultimavenda/cfecanc-autorizado.xml";
// Reference folder inside the source tree (QUIR_FONTES), so recording references rewrites files
// that live next to this test.
const std::string kReferencias = QUIR_FONTES "/tests/printing/extrato/";

// Appends "\n" after every line, the last one included, so two lines give "a\nb\n" and an empty
// vector gives ""; this is the layout of the .txt reference files.
std::string Juntar(const std::vector<std::string>& linhas) {
    std::string r;
    for (const auto& l : linhas) r += l + "\n";
    return r;
}

// Extrato ligado a uma impressora que grava num arquivo temporário
struct Extrato : ::testing::Test {
    // Declared before arquivo, whose initializer uses it; members are built in declaration order,
    // so moving this field below arquivo would build the path from an unconstructed folder.
    teste::TPastaTemporaria pasta;
    TQuirPosPrinter impressora;
    TQuirSATExtratoESCPOS extrato;
    cfe::TCFe venda;
    cfecanc::TCFeCanc canc;
    std::string arquivo = (pasta / "saida.bin").string();

    // Defaults to the Epson model. A known Site is set so tests can tell when the SAT maker's site
    // replaces it. canc comes from CancelamentoDaVendaReal, which is the cancellation the sale's
    // key accepts.
    void SetUp() override {
        Modelo(M::ppEscPosEpson);
        extrato.PosPrinter = &impressora;
        extrato.Site = "www.quiribel.com.br";
        venda.InterpretarXML(teste::LerDadoReal(kVendaXML));
        canc.InterpretarXML(teste::CancelamentoDaVendaReal());
    }
    // Sets the port again on every call, so a test that switches model keeps writing to the same
    // temporary file with code page 850.
    void Modelo(M modelo) {
        impressora.SetModelo(modelo);
        impressora.SetPaginaDeCodigo(TQuirPosPaginaCodigo::pc850);
        impressora.SetPorta("FILE:" + arquivo);
    }
    // Deactivates the printer before reading the whole file. Tests that print more than once empty
    // or remove the file between prints before comparing bytes.
    std::string Bytes() {
        impressora.Desativar();
        return pasta.Ler("saida.bin");
    }
    // Only the lines of the latest print; CabecalhoDeProducaoEDeTeste counts exactly three
    // separator rows after a second print, which holds only if earlier lines are gone.
    const std::vector<std::string>& Linhas() const { return extrato.UltimasLinhas(); }
    // Exact whole-line match, unlike Contem, which accepts a substring of any line and gives false
    // when nothing was printed.
    bool Tem(const std::string& linha) const {
        return std::find(Linhas().begin(), Linhas().end(), linha) != Linhas().end();
    }
    bool Contem(const std::string& trecho) const {
        for (const auto& l : Linhas())
            if (l.find(trecho) != std::string::npos) return true;
        return false;
    }
    void Venda() { extrato.ImprimirExtratoVenda(venda); }
};

// ---------------------------------------------------------------- referências

struct CasoReferencia {
    M modelo;
    const char* nome;
    TTipoExtrato tipo;
};

class ExtratoReferencia : public Extrato, public ::testing::WithParamInterface<CasoReferencia> {};

// Each case prints one kind of extract with one model, then checks both the tagged lines and the
// raw printer bytes against the stored files.
TEST_P(ExtratoReferencia, LinhasEBytesIguaisAosConferidos) {
    const auto& caso = GetParam();
    Modelo(caso.modelo);
    switch (caso.tipo) {
        case teVenda: extrato.ImprimirExtratoVenda(venda); break;
        case teResumido: extrato.ImprimirExtratoVendaResumido(venda); break;
        case teCancelamento: extrato.ImprimirExtratoCancelamento(venda, canc); break;
    }
    // Base name without extension: ".txt" holds the tagged lines and ".bin" the bytes sent to the
    // printer.
    const std::string base = kReferencias + caso.nome;
    // Any value of QUIR_GRAVAR_REFERENCIAS, even empty, makes getenv non-null, so the case records
    // its files and is reported as skipped instead of compared. Binary mode keeps the line ends as
    // written.
    if (std::getenv("QUIR_GRAVAR_REFERENCIAS")) {
        std::ofstream(base + ".txt", std::ios::binary) << Juntar(Linhas());
        std::ofstream(base + ".bin", std::ios::binary) << Bytes();
        GTEST_SKIP() << "referências gravadas";
    }
    EXPECT_EQ(Juntar(Linhas()), teste::LerArquivo(base + ".txt"));
    EXPECT_EQ(Bytes(), teste::LerArquivo(base + ".bin"));
}

// Three extract kinds for each of two models; the name generator uses nome, so each test is named
// after its reference files.
INSTANTIATE_TEST_SUITE_P(Modelos, ExtratoReferencia,
                         ::testing::Values(CasoReferencia{M::ppEscPosEpson, "epson_venda", teVenda},
                                           CasoReferencia{M::ppEscPosEpson, "epson_resumido", teResumido},
                                           CasoReferencia{M::ppEscPosEpson, "epson_cancelamento", teCancelamento},
                                           CasoReferencia{M::ppEscBematech, "bematech_venda", teVenda},
                                           CasoReferencia{M::ppEscBematech, "bematech_resumido", teResumido},
                                           CasoReferencia{M::ppEscBematech, "bematech_cancelamento", teCancelamento}),
                         [](const auto& info) { return std::string(info.param.nome); });


// ---------------------------------------------------------------- formatação

TEST(FormatacaoExtrato, AjustarLinha) {
    // AjustarLinha splits on "|" and spreads the padding between the pieces. "TOTAL R$|1.234,50"
    // at width 24 has 8+8 characters, so 8 spaces go between them. A text without "|" is padded on
    // the right, a longer one is cut at the width, and the pieces are trimmed first, so "  a|b  "
    // at 6 gives "a", 4 spaces, "b".
    struct Caso {
        const char* texto;
        int largura;
        const char* esperado;
    } casos[] = {
        {"#|COD|DESC|QTD|UN|VL UN R$|(VLTR R$)*|VL ITEM R$", 64,
         "#   COD   DESC   QTD   UN   VL UN R$    (VLTR R$)*    VL ITEM R$"},
        {"TOTAL R$|1.234,50", 24, "TOTAL R$        1.234,50"},
        {"sem barra", 12, "sem barra   "},
        {"cortado no fim", 7, "cortado"},
        {"  a|b  ", 6, "a    b"},
    };
    for (const auto& c : casos) EXPECT_EQ(AjustarLinha(c.texto, c.largura), c.esperado) << c.texto;
}

// Wrapping breaks after a space and keeps that space at the end of the line ("aaa \r\n"). A word
// longer than the width is cut hard ("abc\r\ndef\r\ngh"). An existing CRLF stays. With width 0
// nothing wraps and the CRLF comes out as a bare "\n".
TEST(FormatacaoExtrato, QuebrarLinhas) {
    struct Caso {
        const char* texto;
        int largura;
        const char* esperado;
    } casos[] = {
        {"aaa bbb ccc", 5, "aaa \r\nbbb \r\nccc"},
        {"aaaa bbb", 4, "aaaa \r\nbbb"},
        {"abcdefgh", 3, "abc\r\ndef\r\ngh"},
        {"ab\r\ncd", 10, "ab\r\ncd"},
        {"x y\r\nz", 0, "x y\nz"},
    };
    for (const auto& c : casos) EXPECT_EQ(QuebrarLinhas(c.texto, c.largura), c.esperado) << c.texto;
}

// The QR content is key|yyyymmddhhmmss|total|document|signature. 12.5 becomes "12.50" with a dot.
// " 123 " is trimmed to "123", and an empty document leaves an empty field between two pipes.
TEST(FormatacaoExtrato, ConteudoDoQRCode) {
    const std::string chave = "35150811111111111111590000000000011234567890";
    const TDataHora emissao = Codificar({2015, 8, 1, 10, 20, 30});
    EXPECT_EQ(TQuirSATExtratoClass::CalcularConteudoQRCode(chave, emissao, TMoeda::DeReal(12.5), "", "S"),
              chave + "|20150801102030|12.50||S");
    EXPECT_EQ(TQuirSATExtratoClass::CalcularConteudoQRCode(chave, emissao, TMoeda::DeReal(1234.5), " 123 ", "S"),
              chave + "|20150801102030|1234.50|123|S");
}

// ---------------------------------------------------------------- configurações e ligação

TEST(ConfiguracaoExtrato, PadroesELigacaoComOComponente) {
    // Defaults of a fresh extract: SetAbout is ignored, one copy, auto choice for the key barcode,
    // and the site taken from the installation.
    TQuirSATExtratoESCPOS extrato;
    EXPECT_EQ(extrato.About(), "QuirSATExtratoClass");
    extrato.SetAbout("outro");
    EXPECT_EQ(extrato.About(), "QuirSATExtratoClass");
    EXPECT_EQ(extrato.Mask_qCom, ",0.0000");
    EXPECT_EQ(extrato.Mask_vUnCom, ",0.000");
    EXPECT_EQ(extrato.NumCopias(), 1);
    EXPECT_EQ(extrato.SoftwareHouse, "Quiribel Softwares");
    EXPECT_EQ(extrato.Site, Instalacao().shSite);
    EXPECT_EQ(
        extrato.MsgAppQRCode,
        "Consulte o QR Code pelo aplicativo  \"De olho na nota\", disponível na AppStore (Apple) e PlayStore (Android)"_cp);
    EXPECT_EQ(extrato.ImprimeChaveEmUmaLinha, TAutoSimNao::rAuto);

    // The link is one to one: linking a second extract moves sat.Extrato to it and clears the
    // first extract's QuirSAT; destroying that second extract leaves sat.Extrato null.
    sat::TQuirSAT sat;
    extrato.SetQuirSAT(&sat);
    EXPECT_EQ(sat.Extrato, &extrato);
    {
        TQuirSATExtratoESCPOS outro;
        outro.SetQuirSAT(&sat);
        EXPECT_EQ(sat.Extrato, &outro);
        EXPECT_EQ(extrato.QuirSAT(), nullptr);
    }
    EXPECT_EQ(sat.Extrato, nullptr);
    extrato.SetQuirSAT(&sat);
    extrato.SetQuirSAT(nullptr);
    EXPECT_EQ(sat.Extrato, nullptr);

    // The file name is trimmed around each path part and uses backslashes. An empty name falls
    // back to one ending in "\<key>.pdf", taken from the linked SAT's CFe key.
    sat.CFe.infCFe.ID = "35150708723218000186599000040190000215133408";
    extrato.SetQuirSAT(&sat);
    extrato.SetNomeArquivo("/tmp/saida/ extrato.pdf ");
    EXPECT_EQ(extrato.NomeArquivo(), "\\tmp\\saida\\extrato.pdf");
    extrato.SetNomeArquivo("");
    EXPECT_TRUE(TerminaCom(extrato.NomeArquivo(), "\\35150708723218000186599000040190000215133408.pdf"));
}

// The link is also undone from the SAT side: once sat goes out of scope, the extract no longer
// points at it.
TEST(ConfiguracaoExtrato, DestruirOComponenteDesfazALigacao) {
    TQuirSATExtratoESCPOS extrato;
    {
        sat::TQuirSAT sat;
        extrato.SetQuirSAT(&sat);
    }
    EXPECT_EQ(extrato.QuirSAT(), nullptr);
}

// ---------------------------------------------------------------- casos de borda

// Venda de um item, em produção, para os casos de borda
struct ExtratoBorda : Extrato {
    // Production environment with a known number (21) and item 1 rebuilt with fixed code, unit,
    // quantity 1, price 10 and value 10, so the expected item lines can be written out in full.
    void SetUp() override {
        Extrato::SetUp();
        venda.ide.tpAmb = taProducao;
        venda.ide.nCFe = 21;
        auto& prod = venda.Det[0].Prod;
        venda.Det[0].nItem = 1;
        prod.cProd = "7891234567890";
        prod.uCom = "UN";
        prod.qCom = TMoeda::DeInteiro(1);
        prod.vUnCom = 10;
        prod.vProd = TMoeda::DeInteiro(10);
    }
    // Returns item 001's line without its 8-character "</ae><c>" prefix, or "" when no such line
    // was printed.
    std::string LinhaItem() const {
        for (const auto& l : Linhas())
            if (ComecaCom(l, "</ae><c>001 ")) return l.substr(8);
        return "";
    }
};

// In one-line mode the description is cut so that quantity, unit, price and value still fit the 64
// condensed columns.
TEST_F(ExtratoBorda, ItemEmUmaLinhaOcupaALarguraCondensada) {
    venda.Det[0].Prod.xProd = "DESCRICAO MUITO LONGA QUE NAO CABE NA LINHA";
    Venda();
    EXPECT_EQ(LinhaItem(), "001 7891234567890 DESCRICAO MUITO LONGA QUE  1 UN X 10,000 10,00");
    EXPECT_EQ(LinhaItem().size(), 64u);
}

// Quantities are raw values with four decimals, so 20000 is 2 and 15000 is 1,5. The ",0.0000" mask
// prints "2", while "0.0000" prints "1,5000". For fuel the quantity comes out as "1,50" with the
// empty mask, and the price as "10,000" even with a "0.00" mask. Item 1234 prints as "123".
TEST_F(ExtratoBorda, FormatosDeQuantidadePrecoENumero) {
    struct Caso {
        int64_t qtdBruta;
        const char* mascaraQtd;
        const char* mascaraPreco;
        bool combustivel;
        int nItem;
        const char* inicio;
    } casos[] = {
        {20000, ",0.0000", ",0.000", false, 1, " 2 UN X 10,000 10,00"},
        {15000, "0.0000", "0.00", false, 1, "1,5000 UN X 10,00 "},
        {15000, "", "0.00", true, 1, "1,50 UN X 10,000 "},
        {10000, ",0.0000", ",0.000", false, 1234, "123 7891234567890"},
    };
    for (const auto& c : casos) {
        venda.Det[0].Prod.qCom = TMoeda::Bruto(c.qtdBruta);
        venda.Det[0].Prod.EhCombustivel = c.combustivel;
        venda.Det[0].nItem = c.nItem;
        extrato.Mask_qCom = c.mascaraQtd;
        extrato.Mask_vUnCom = c.mascaraPreco;
        Venda();
        EXPECT_TRUE(Contem(c.inicio)) << c.inicio;
    }
}

// Two-line mode: the description line, then the quantity and price line with the item tax in
// parentheses. The 2,00 discount takes 10,00 to 8,00 and the 1,00 surcharge takes that to 9,00. A
// discount in the totals brings in the Subtotal and Descontos lines.
TEST_F(ExtratoBorda, ItemEmDuasLinhasComTributosEDesconto) {
    extrato.ImprimeEmUmaLinha = false;
    auto& det = venda.Det[0];
    det.Imposto.vItem12741 = TMoeda::DeReal(1.5);
    det.Prod.vDesc = TMoeda::DeInteiro(2);
    det.Prod.vOutro = TMoeda::DeInteiro(1);
    venda.Total.ICMSTot.vDesc = TMoeda::DeInteiro(2);
    venda.Total.ICMSTot.vProd = TMoeda::DeInteiro(1234);
    Venda();
    EXPECT_TRUE(Tem("</ae><c>001 7891234567890 TODDYNHO 200 ML"));
    EXPECT_TRUE(Tem("</ae><c>" + AjustarLinha("1               UN     X 10,000       | (1,50) 10,00", 64)));
    EXPECT_TRUE(Tem("</ae><c>" + AjustarLinha("desconto           -2,00|8,00", 64)));
    EXPECT_TRUE(Tem("</ae><c>" + AjustarLinha("acréscimo           +1,00|9,00"_cp, 64)));
    EXPECT_TRUE(Tem("<c>" + AjustarLinha("Subtotal|1.234,00", 64)));
    EXPECT_TRUE(Tem("<c>" + AjustarLinha("Descontos|-2,00", 64)));
    EXPECT_FALSE(Contem("Acréscimos"_cp));
}

// Production prints nCFe padded to six digits, without the test banner or a Subtotal. Homologation
// prints 000000 whatever nCFe holds, plus the " = T E S T E =" banner and three rows of 48 '>'.
TEST_F(ExtratoBorda, CabecalhoDeProducaoEDeTeste) {
    Venda();
    EXPECT_TRUE(Tem("</fn></ce><n>Extrato No. 000021"));
    EXPECT_FALSE(Contem("T E S T E"));
    EXPECT_FALSE(Contem("Subtotal"));
    venda.ide.tpAmb = taHomologacao;
    Venda();
    EXPECT_TRUE(Tem("</fn></ce><n>Extrato No. 000000"));
    EXPECT_TRUE(Tem(" = T E S T E ="));
    EXPECT_EQ(std::count(Linhas().begin(), Linhas().end(), std::string(48, '>')), 3);
}

// The 44-digit key goes into one barcode or two halves of 22. Epson at 48 columns with auto uses
// one Code128C line. Forcing "no", or dropping to 42 columns, splits it. Bematech uses plain
// <code128> and splits under auto even at 48 columns, unless "yes" forces one line.
TEST_F(ExtratoBorda, CodigoDeBarrasDaChave) {
    const std::string chave = venda.infCFe.ID;
    struct Caso {
        M modelo;
        TAutoSimNao umaLinha;
        int colunas;
        std::vector<std::string> esperado;
    } casos[] = {
        {M::ppEscPosEpson, TAutoSimNao::rAuto, 48, {"<code128c>" + chave + "</code128c>"}},
        {M::ppEscPosEpson,
         TAutoSimNao::rNao,
         48,
         {"<code128c>" + chave.substr(0, 22) + "</code128c>", "<code128c>" + chave.substr(22) + "</code128c>"}},
        {M::ppEscPosEpson,
         TAutoSimNao::rAuto,
         42,
         {"<code128c>" + chave.substr(0, 22) + "</code128c>", "<code128c>" + chave.substr(22) + "</code128c>"}},
        {M::ppEscBematech,
         TAutoSimNao::rAuto,
         48,
         {"<code128>" + chave.substr(0, 22) + "</code128>", "<code128>" + chave.substr(22) + "</code128>"}},
        {M::ppEscBematech, TAutoSimNao::rSim, 48, {"<code128>" + chave + "</code128>"}},
    };
    for (const auto& c : casos) {
        Modelo(c.modelo);
        impressora.SetColunasFonteNormal(c.colunas);
        extrato.ImprimeChaveEmUmaLinha = c.umaLinha;
        Venda();
        std::vector<std::string> barras;
        for (const auto& l : Linhas())
            if (ComecaCom(l, "<code128")) barras.push_back(l);
        EXPECT_EQ(barras, c.esperado) << static_cast<int>(c.modelo) << " " << c.colunas;
    }
}

// The cancellation key stays in one Code128C line even at 42 columns, where the sale's key would
// split.
TEST_F(ExtratoBorda, CancelamentoSemTesteDeLarguraNaChave) {
    impressora.SetColunasFonteNormal(42);
    extrato.ImprimirExtratoCancelamento(venda, canc);
    EXPECT_TRUE(Tem("<code128c>" + canc.infCFe.ID + "</code128c>"));
}

// The key's text is printed in blocks of four digits; with MostrarCodigo on, that text line is
// left out.
TEST_F(ExtratoBorda, MostrarCodigoTiraOTextoDaChave) {
    Venda();
    EXPECT_TRUE(Tem("<c>3515 0708 7232 1800 0186 5990 0004 0190 0002 1513 3408</fn>"));
    impressora.ConfigBarras.MostrarCodigo = true;
    Venda();
    EXPECT_FALSE(Contem("3515 0708"));
}

// No document prints "NÃO IDENTIFICADO" only when ImprimeCPFNaoInformado is on, and otherwise
// prints nothing. An 11-digit CPF and a 14-digit CNPJ get their punctuation, and a name adds the
// Razão Social/Nome line.
TEST_F(ExtratoBorda, LinhaDoConsumidor) {
    const std::string rotulo = "</ae><c>CPF/CNPJ do Consumidor: ";
    struct Caso {
        const char* documento;
        bool imprimeNaoInformado;
        const char* nome;
        std::vector<std::string> esperado;
    } casos[] = {
        {"", true, "", {rotulo + "CONSUMIDOR NÃO IDENTIFICADO"_cp}},
        {"", false, "", {}},
        {"12345678909", false, "", {rotulo + "123.456.789-09"}},
        {"08723218000186", true, "FULANO", {rotulo + "08.723.218/0001-86", "Razão Social/Nome: FULANO"_cp}},
    };
    for (const auto& c : casos) {
        venda.Dest.CNPJCPF = c.documento;
        venda.Dest.xNome = c.nome;
        extrato.ImprimeCPFNaoInformado = c.imprimeNaoInformado;
        Venda();
        std::vector<std::string> obtido;
        for (const auto& l : Linhas())
            if (ComecaCom(l, rotulo) || ComecaCom(l, "Razão"_cp)) obtido.push_back(l);
        EXPECT_EQ(obtido, c.esperado) << c.documento;
        // Sem consumidor, o separador antes dele também some
        const auto separadores = std::count(Linhas().begin(), Linhas().end(), "</linha_simples>");
        // Three simple separators without a consumer line and four with one.
        EXPECT_EQ(separadores, c.esperado.empty() ? 3 : 4) << c.documento;
    }
}

// infCpl is trimmed and each ';' becomes a CRLF inside one tagged line, so " A;B " gives
// "<c>A\r\nB". The summary extract drops the per-item tax note but keeps the document's tax total.
TEST_F(ExtratoBorda, ObservacoesSeparadasPorPontoEVirgulaETributos) {
    venda.InfAdic.infCpl = " A;B ";
    venda.Total.vCFeLei12741 = TMoeda::DeReal(0.59);
    Venda();
    EXPECT_TRUE(Tem("<c>A\r\nB"));
    EXPECT_TRUE(Tem("<c>*Valor aproximado dos tributos do item"));
    EXPECT_TRUE(Tem("<c>" + AjustarLinha("Valor aproximado dos tributos deste cupom R$ |<n>0,59", 64)));
    EXPECT_EQ(std::count(Linhas().begin(), Linhas().end(), "OBSERVAÇÕES DO CONTRIBUINTE"_cp), 1);
    extrato.ImprimirExtratoVendaResumido(venda);
    EXPECT_FALSE(Contem("tributos do item"));
    EXPECT_TRUE(Contem("deste cupom"));
}

// The file is emptied before each print, so each comparison sees one call: two copies give exactly
// twice the bytes of one, and zero copies give none.
TEST_F(ExtratoBorda, NumeroDeCopias) {
    Venda();
    const std::string umaVia = Bytes();
    ASSERT_FALSE(umaVia.empty());
    pasta.Gravar("saida.bin", "");
    extrato.SetNumCopias(2);
    Venda();
    EXPECT_EQ(Bytes(), umaVia + umaVia);
    pasta.Gravar("saida.bin", "");
    extrato.SetNumCopias(0);
    Venda();
    EXPECT_EQ(Bytes(), "");
}

// The cancellation ends with a single total cut, takes its number from the cancellation (37 gives
// 000037) and carries no "Quiribel" text. With CortaPapel off, the sale ends with </pular_linhas>
// instead of a cut.
TEST_F(ExtratoBorda, CancelamentoCortaUmaVezENumeroDoCancelamento) {
    canc.ide.nCFe = 37;
    extrato.ImprimirExtratoCancelamento(venda, canc);
    EXPECT_EQ(std::count(Linhas().begin(), Linhas().end(), "</corte_total>"), 1);
    EXPECT_EQ(Linhas().back(), "</corte_total>");
    EXPECT_TRUE(Tem("</fn></ce><n>Extrato No. 000037"));
    EXPECT_FALSE(Contem("Quiribel"));
    impressora.CortaPapel = false;
    extrato.ImprimirExtratoVenda(venda);
    EXPECT_EQ(Linhas().back(), "</pular_linhas>");
}

// Extrato de cancelamento só com o cancelamento desta venda (chCanc é a chave dela): outro
// cancelamento, ou nenhum, é recusado antes de ir qualquer coisa à impressora
TEST_F(ExtratoBorda, CancelamentoDeOutraVendaRecusado) {
    // Both a cancellation of another sale and an empty one must throw a message that names the
    // sale's key, with the output file still empty. The matching cancellation then prints
    // normally.
    cfecanc::TCFeCanc outro;
    outro.InterpretarXML(teste::LerDadoReal(kCancXML));
    cfecanc::TCFeCanc vazio;
    for (cfecanc::TCFeCanc* c : {&outro, &vazio}) {
        try {
            extrato.ImprimirExtratoCancelamento(venda, *c);
            ADD_FAILURE() << "imprimiu o cancelamento de outra venda";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find("não é o cancelamento desta venda"_cp), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(venda.infCFe.ID), std::string::npos) << e.what();
        }
        EXPECT_EQ(Bytes(), "");
    }
    extrato.ImprimirExtratoCancelamento(venda, canc);
    EXPECT_TRUE(Contem(canc.infCFe.ID));
}

// Site do rodapé: o do fabricante do SAT ([SAT] SiteBematech / SiteDaruma da instalação)
TEST_F(ExtratoBorda, SiteDoFabricanteDoSAT) {
    // SetInstalacao changes a process-wide setting, so it is put back to the default at the end;
    // the checks are EXPECTs, so a failing check does not skip the restore.
    TInstalacao inst = InstalacaoPadrao();
    inst.siteBematech = "sat.bematech.exemplo";
    inst.siteDaruma = "sat.daruma.exemplo";
    SetInstalacao(inst);
    const std::pair<sat::TFabricanteSAT, const char*> casos[] = {
        {sat::TFabricanteSAT::Bematech, "sat.bematech.exemplo"}, {sat::TFabricanteSAT::Daruma, "sat.daruma.exemplo"}};
    for (const auto& [fabricante, site] : casos) {
        sat::TValoresPaginaSAT v;
        v.impressoraModelo = static_cast<int>(M::ppEscPosEpson);
        v.impressoraPorta = "FILE:" + arquivo;
        // ConfigurarExtratoSAT takes the port and model from v and replaces the fixture's Site
        // with the site the installation gives for that maker.
        ConfigurarExtratoSAT(impressora, extrato, v, fabricante);
        Venda();
        EXPECT_TRUE(Tem("</ce><c>"s + site)) << site;
        EXPECT_FALSE(Contem("www.quiribel.com.br")) << site;
    }
    SetInstalacao(InstalacaoPadrao());
}

// Parâmetros seriais do PDV.INI ([PosPrinter] ParamsString) chegam à porta da impressora
TEST_F(ExtratoBorda, ParametrosSeriaisDoPdvIniNaPorta) {
    // The serial string is parsed into the device fields: PARITY=E becomes even and
    // HANDSHAKE=RTS/CTS becomes hsRTS_CTS. The stored string gains " HARDFLOW" at the end.
    sat::TValoresPaginaSAT v;
    v.impressoraModelo = static_cast<int>(M::ppEscPosEpson);
    v.impressoraPorta = "/dev/ttyUSB0";
    v.impressoraParametros = "BAUD=115200 DATA=7 PARITY=E STOP=2 HANDSHAKE=RTS/CTS";
    ConfigurarExtratoSAT(impressora, extrato, v, sat::TFabricanteSAT::Bematech);
    const TQuirDevice& porta = impressora.Device();
    EXPECT_EQ(porta.Baud(), 115200);
    EXPECT_EQ(porta.Data(), 7);
    EXPECT_EQ(porta.Parity(), TQuirSerialParity::pEven);
    EXPECT_EQ(porta.Stop(), TQuirSerialStop::s2);
    EXPECT_EQ(porta.HandShake(), TQuirHandShake::hsRTS_CTS);
    EXPECT_EQ(porta.ParamsString(), v.impressoraParametros + " HARDFLOW");
}

// Papel estreito (32 ou 42 colunas): a descrição que não cabe na linha do item vai inteira para
// a linha seguinte, com os valores numa linha própria, em vez de sumir
TEST_F(ExtratoBorda, PapelEstreitoMantemADescricao) {
    // 1,5 × 1234,567 = 1851,8505, printed as 1.851,85. On 32 and 42 columns, in both modes, the
    // description must appear, and the line with "(12,34) 1.851,85" must fit the condensed width
    // once its 8-character prefix is removed.
    auto& prod = venda.Det[0].Prod;
    prod.xProd = "PAO FRANCES";
    prod.qCom = TMoeda::DeReal(1.5);
    prod.vUnCom = 1234.567;
    prod.vProd = TMoeda::DeReal(1851.85);
    venda.Det[0].Imposto.vItem12741 = TMoeda::DeReal(12.34);
    for (const int colunas : {32, 42}) {
        impressora.SetColunasFonteNormal(colunas);
        for (const bool umaLinha : {true, false}) {
            extrato.ImprimeEmUmaLinha = umaLinha;
            Venda();
            EXPECT_TRUE(Contem("001 7891234567890 PAO FRANCES")) << colunas << umaLinha << Juntar(Linhas());
            // os valores inteiros, dentro da largura condensada
            bool valores = false;
            for (const auto& l : Linhas())
                if (l.find("(12,34) 1.851,85") != std::string::npos) {
                    valores = true;
                    EXPECT_LE(l.size() - std::string("</ae><c>").size(),
                              static_cast<std::size_t>(impressora.ColunasFonteCondensada()))
                        << l;
                }
            EXPECT_TRUE(valores) << colunas << umaLinha << Juntar(Linhas());
        }
    }
}

// A null PosPrinter, or a null CFe with no linked SAT, throws the messages shown. With a SAT
// linked, null arguments take the SAT's CFe and CFeCanc and mark the extract as a cancellation.
TEST_F(ExtratoBorda, ErrosDeLigacao) {
    extrato.PosPrinter = nullptr;
    try {
        Venda();
        FAIL() << "deveria recusar";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Componente PosPrinter não associado"_cp);
    }
    extrato.PosPrinter = &impressora;
    try {
        extrato.ImprimirExtratoVenda(static_cast<cfe::TCFe*>(nullptr));
        FAIL() << "deveria recusar";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Componente QuirSAT não atribuído"_cp);
    }
    sat::TQuirSAT sat;
    sat.CFe.InterpretarXML(teste::LerDadoReal(kVendaXML));
    sat.CFeCanc.InterpretarXML(teste::CancelamentoDaVendaReal());
    extrato.SetQuirSAT(&sat);
    extrato.ImprimirExtratoCancelamento(nullptr, nullptr);
    EXPECT_EQ(extrato.TipoExtrato(), teCancelamento);
    EXPECT_TRUE(Tem("<code128c>" + sat.CFeCanc.infCFe.ID + "</code128c>"));
}

}  // namespace

namespace {

// Texto que vem do documento imprime como texto: o extrato com tags num campo sai igual ao
// extrato com o mesmo texto sem "<" (trocado por "["), byte a byte depois de desfeita a troca
struct CasoTextoDoDocumento {
    const char* nome;
    void (*preencher)(cfe::TCFe&, const std::string&);
    const char* texto;
};

// Works on a copy so the fixture's venda stays as parsed. Sale and cancellation go to the same
// file, which is removed afterwards so the next call starts empty.
class TextoDoDocumento : public Extrato, public ::testing::WithParamInterface<CasoTextoDoDocumento> {
protected:
    std::string Imprimir(const std::string& texto) {
        cfe::TCFe c = venda;
        GetParam().preencher(c, texto);
        extrato.ImprimirExtratoVenda(c);
        extrato.ImprimirExtratoCancelamento(c, canc);
        const std::string bytes = Bytes();
        std::filesystem::remove(arquivo);
        return bytes;
    }
};

// Prints once with every '<' replaced by '[' and maps '[' back in the bytes, then prints the real
// text. Equality holds only if the output has no '[' of its own and the field's tags are printed
// literally.
TEST_P(TextoDoDocumento, ImprimeComoTexto) {
    const std::string texto = GetParam().texto;
    std::string neutro = texto;
    std::replace(neutro.begin(), neutro.end(), '<', '[');
    std::string esperado = Imprimir(neutro);
    std::replace(esperado.begin(), esperado.end(), '[', '<');
    const std::string impresso = Imprimir(texto);
    EXPECT_NE(impresso.find(texto), std::string::npos);
    // EXPECT_TRUE on == reports a mismatch without dumping the binary output.
    EXPECT_TRUE(impresso == esperado);
}

// Each case writes tag-like text into one field. obsFisco adds an entry with a fixed xCampo, and
// Entrega also sets xMun; the cases cover emitter, consumer, item, notes and QR signature fields.
INSTANTIATE_TEST_SUITE_P(
    Campos, TextoDoDocumento,
    ::testing::Values(
        CasoTextoDoDocumento{"xProd", [](cfe::TCFe& c, const std::string& t) { c.Det[0].Prod.xProd = t; },
                             "TODDY </corte_total> 200ML"},
        CasoTextoDoDocumento{"infCpl", [](cfe::TCFe& c, const std::string& t) { c.InfAdic.infCpl = t; },
                             "<n>PROMOCAO</n> LEVE 3"},
        CasoTextoDoDocumento{"xFant", [](cfe::TCFe& c, const std::string& t) { c.Emit.xFant = t; }, "<e>LOJA</e>"},
        CasoTextoDoDocumento{"xNome", [](cfe::TCFe& c, const std::string& t) { c.Emit.xNome = t; },
                             "MERCADO </abre_gaveta>"},
        CasoTextoDoDocumento{"xLgr", [](cfe::TCFe& c, const std::string& t) { c.Emit.EnderEmit.xLgr = t; },
                             "RUA <ce>A</ce>"},
        CasoTextoDoDocumento{"IE", [](cfe::TCFe& c, const std::string& t) { c.Emit.IE = t; }, "<i>123"},
        CasoTextoDoDocumento{"DestxNome", [](cfe::TCFe& c, const std::string& t) { c.Dest.xNome = t; },
                             "</zera>CLIENTE"},
        CasoTextoDoDocumento{"cProd", [](cfe::TCFe& c, const std::string& t) { c.Det[0].Prod.cProd = t; },
                             "<ean8>1</ean8>"},
        CasoTextoDoDocumento{"uCom", [](cfe::TCFe& c, const std::string& t) { c.Det[0].Prod.uCom = t; }, "<c>"},
        CasoTextoDoDocumento{"obsFisco",
                             [](cfe::TCFe& c, const std::string& t) {
                                 auto& o = c.InfAdic.obsFisco.Add();
                                 o.xCampo = "Campo";
                                 o.xTexto = t;
                             },
                             "</linha_dupla>"},
        CasoTextoDoDocumento{"Entrega",
                             [](cfe::TCFe& c, const std::string& t) {
                                 c.Entrega.xLgr = t;
                                 c.Entrega.xMun = "CIDADE";
                             },
                             "</beep>RUA"},
        CasoTextoDoDocumento{"assinaturaQRCODE",
                             [](cfe::TCFe& c, const std::string& t) { c.ide.assinaturaQRCODE = t; },
                             "ABC</qrcode>XYZ"}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
