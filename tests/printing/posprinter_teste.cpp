/*
 * Tests TQuirPosPrinter behaviour that does not depend on model bytes, mostly on the default text
 * model through TImpressoraArquivo, whose output the tests compare with what is expected. The
 * tests cover tolerant tag parsing, alignment padding against the column counts, barcode filtering
 * in plain text, code-page conversion, buffer flushing and the initialization prefix. TCaptura
 * records each send through OnEnviarStringDevice, which shows when the prefix is repeated. The
 * last tests cover status reading, font state, clamping of configuration tags, the tag table,
 * index lookups and logging.
 */
#include <gtest/gtest.h>

#include "comum/paginacodigo.h"
#include "tests/printing/impressora_arquivo.h"

using namespace quir;
using quir::teste::TImpressoraArquivo;

namespace {

struct CasoTag {
    const char* nome;
    std::string entrada;
    std::string esperado;
};

class TagsNoModeloTexto : public ::testing::TestWithParam<CasoTag> {};

// A default TImpressoraArquivo uses the text model, as the log test confirms, so tags turn into
// text, padding or nothing.
TEST_P(TagsNoModeloTexto, BytesGravados) {
    TImpressoraArquivo t;
    EXPECT_EQ(t.Imprimir(GetParam().entrada), GetParam().esperado);
}

// Tags match regardless of case. Unknown tags and a stray "<" stay in the text, and an unclosed
// block still prints its content. Centring "abc" in 48 columns gives 22 + 3 + 23, with the extra
// space on the right. Condensed lines are cut at 64 columns and expanded ones at 24. Barcodes
// print as filtered text: EAN-8 is cut to 7, an odd Interleaved is zero-padded, and Code128 is
// capped at 255. Text released by ignorar_tags is not parsed again, and every line break becomes
// CRLF.
INSTANTIATE_TEST_SUITE_P(
    Casos, TagsNoModeloTexto,
    ::testing::Values(
        CasoTag{"EstiloVazio", "<n>A</n>", "A"}, CasoTag{"SemDiferencaDeCaixa", "<N>x</N>", "x"},
        CasoTag{"IgnorarTags", "<ignorar_tags><n>x</n></ignorar_tags>", "<n>x</n>"},
        CasoTag{"BlocoSemFechamento", "<ce>abc", "abc"}, CasoTag{"TagDesconhecida", "a<foo>b", "a<foo>b"},
        CasoTag{"MenorSolto", "3 < 4 <n>", "3 < 4 "}, CasoTag{"SemMaior", "a <n b", "a <n b"},
        CasoTag{"LinhaCondensada", "<c></linha_simples>", std::string(64, '-')},
        CasoTag{"LinhaExpandida", "<e></linha_dupla>", std::string(24, '=')},
        CasoTag{"Centralizado", "<ce>abc</ce>", std::string(22, ' ') + "abc" + std::string(23, ' ')},
        CasoTag{"DireitaCortado", "<c><ad>" + std::string(70, 'x') + "</ad>", std::string(64, 'x')},
        CasoTag{"Esquerda", "<e><ae>ab</ae>", "ab" + std::string(22, ' ')},
        CasoTag{"Ean13", "<ean13>789</ean13>", "000000000789"},
        CasoTag{"Ean8Longo", "<ean8>1234567890</ean8>", "1234567"}, CasoTag{"InterImpar", "<inter>123</inter>", "0123"},
        CasoTag{"UpcaLongo", "<upca>1234567890123</upca>", "12345678901"},
        CasoTag{"Code39Filtrado", "<code39>ab-C 1/é</code39>", "-C 1/"},
        CasoTag{"CodabarFiltrado", "<codabar>a1:Z$</codabar>", "a1:$"},
        CasoTag{"Code128Cortado", "<code128>" + std::string(300, 'Z') + "</code128>", std::string(255, 'Z')},
        CasoTag{"QRCodeNoTexto", "<qrcode>abc</qrcode>", ""},
        CasoTag{"InseridoNaoRelido", "<ignorar_tags><n></ignorar_tags>x</n>", "<n>x"},
        CasoTag{"BlocoComTagDentro", "<code128><n>1</n>2</code128>", "12"}, CasoTag{"CR", "a</cr>b", "a\rb"},
        CasoTag{"QuebraDeLinha", "a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd"}, CasoTag{"PuloUmaLinha", "</lf>", " \r\n"}),
    [](const auto& info) { return std::string(info.param.nome); });

// With translation off, tags pass through literally instead of being interpreted.
TEST(PosPrinter, TraduzirTagsDesligadoImprimeAsTags) {
    TImpressoraArquivo t;
    t.impressora.SetTraduzirTags(false);
    EXPECT_EQ(t.Imprimir("<n>A</n>"), "<n>A</n>");
}

// Simple tags are dropped and the block's content is kept, but it is not centred.
TEST(PosPrinter, IgnorarTagsRemoveAsSimplesEMantemBlocos) {
    TImpressoraArquivo t;
    t.impressora.SetIgnorarTags(true);
    EXPECT_EQ(t.Imprimir("<n>A</n><ce>b</ce>"), "Ab");
}

// Alignment counts command bytes as printed width: 48 columns minus 3 bytes gives 45 spaces.
TEST(PosPrinter, BlocoAlinhadoContaBytesDeControle) {
    TImpressoraArquivo t;
    t.impressora.ModeloClasse().Cmd.LigaNegrito = "\x1b\x45";
    // 2 bytes de comando + "x" = 3; faltam 45, todos à esquerda
    EXPECT_EQ(t.Imprimir("<ad><n>x</ad>"), std::string(45, ' ') + "\x1b\x45x");
}

// With CortaPapel false only the LinhasEntreCupons feeds come out. The expected value for the
// second call holds two runs of feeds and then the cut command.
TEST(PosPrinter, CorteTotalComESemCortaPapel) {
    TImpressoraArquivo t;
    t.impressora.ModeloClasse().Cmd.CorteTotal = std::string("\x1d\x56\x00", 3);
    t.impressora.LinhasEntreCupons = 10;
    std::string pulos;
    for (int i = 0; i < 10; ++i) pulos += " \r\n";
    t.impressora.CortaPapel = false;
    EXPECT_EQ(t.Imprimir("</corte_total>"), pulos);
    t.impressora.CortaPapel = true;
    EXPECT_EQ(t.Imprimir("</corte_total>"), pulos + pulos + std::string("\x1d\x56\x00", 3));
}

// pcNone transliterates to ASCII and turns control and unmappable bytes into spaces. UTF-8
// re-encodes each single input byte as two bytes, and 1252 passes bytes through unchanged.
TEST(PosPrinter, PaginaDeCodigo) {
    struct Caso {
        TQuirPosPaginaCodigo pagina;
        std::string entrada, esperado;
    } casos[] = {
        {TQuirPosPaginaCodigo::pcNone, "Ação"_cp, "Acao"},
        {TQuirPosPaginaCodigo::pcNone, "\xD7\xFF\x80\x01\t", "xy   "},
        {TQuirPosPaginaCodigo::pcUTF8, "\xE7", "\xC3\xA7"},
        {TQuirPosPaginaCodigo::pc850, "\xE7", "\x87"},
        {TQuirPosPaginaCodigo::pc1252, "\xE7\x80", "\xE7\x80"},
        // letra que a página não tem sai sem o acento, nunca "?"
        {TQuirPosPaginaCodigo::pc437, "São João Ação Õ Ê ñ é"_cp,
         "Sao Joao A\x87"
         "ao O E \xA4 \x82"},
        {TQuirPosPaginaCodigo::pc852, "São João Ação Õ Ê ñ é"_cp,
         "Sao Joao A\x87"
         "ao O E n \x82"},
        {TQuirPosPaginaCodigo::pc860, "São Õ"_cp, "S\x84o \x99"},
    };
    for (const Caso& c : casos) {
        TImpressoraArquivo t;
        t.impressora.SetPaginaDeCodigo(c.pagina);
        EXPECT_EQ(t.Imprimir(c.entrada), c.esperado) << NomePaginaCodigo(c.pagina);
    }
}

// Command bytes coming from tags skip page conversion; only the text byte is changed, to "c" under
// pcNone.
TEST(PosPrinter, ComandosDasTagsNaoPassamPelaConversao) {
    TImpressoraArquivo t;
    t.impressora.ModeloClasse().Cmd.LigaNegrito = "\x1b\xE7";
    t.impressora.SetPaginaDeCodigo(TQuirPosPaginaCodigo::pcNone);
    EXPECT_EQ(t.Imprimir("<n>\xE7"),
              "\x1b\xE7"
              "c");
}

// Impressora cujo prefixo de inicialização é ESC 2; captura o que seria enviado
struct TCaptura {
    // Each element is one separate send, so the vector shows where the prefix was attached.
    TImpressoraArquivo t;
    std::vector<std::string> enviados;
    TCaptura() {
        t.impressora.ModeloClasse().Cmd.EspacoEntreLinhasPadrao = "\x1b\x32";
        t.impressora.ModeloClasse().Cmd.Zera = "\x1b\x40";
        // Marking tratado keeps the data from reaching the file; the test only inspects what is
        // captured.
        t.impressora.OnEnviarStringDevice = [this](const std::string& texto, bool& tratado) {
            enviados.push_back(texto);
            tratado = true;
        };
    }
};

// Sends two copies; the prefix goes only on the first, and a new activation makes the next print
// carry it again.
TEST(PosPrinter, CopiasRecebemPrefixoUmaVezPorAtivacao) {
    TCaptura c;
    c.t.impressora.Imprimir("abc", false, true, true, 2);
    EXPECT_EQ(c.enviados, (std::vector<std::string>{"\x1b\x32"
                                                    "abc",
                                                    "abc"}));
    c.t.impressora.Desativar();
    c.t.impressora.Ativar();
    c.t.impressora.Imprimir("d");
    EXPECT_EQ(c.enviados.back(),
              "\x1b\x32"
              "d");
}

// With ControlePorta on, the port is opened for each copy, so every copy gets the prefix and the
// printer ends inactive.
TEST(PosPrinter, ControlePortaFechaAPortaEReenviaOPrefixo) {
    TCaptura c;
    c.t.impressora.Desativar();
    c.t.impressora.ControlePorta = true;
    c.t.impressora.Imprimir("abc", false, true, true, 2);
    EXPECT_EQ(c.enviados, (std::vector<std::string>{"\x1b\x32"
                                                    "abc",
                                                    "\x1b\x32"
                                                    "abc"}));
    EXPECT_FALSE(c.t.impressora.Ativo());
}

// Text that already contains the prefix gets no extra one, and neither does a raw reset sent after
// reactivation. The </zera> tag emits the reset followed by the prefix.
TEST(PosPrinter, PrefixoNaoRepetidoNemNoZera) {
    TCaptura c;
    c.t.impressora.Imprimir("x\x1b\x32y", false, false, false, 1);
    c.t.impressora.Desativar();
    c.t.impressora.Ativar();
    c.t.impressora.Imprimir("\x1b\x40", false, false, false, 1);
    c.t.impressora.Imprimir("</zera>z");
    EXPECT_EQ(c.enviados, (std::vector<std::string>{"x\x1b\x32y", "\x1b\x40", "\x1b\x40\x1b\x32z"}));
}

// Imprimir with no text prints the buffer; with the port closed and ControlePorta off it throws,
// and the buffer is still emptied.
TEST(PosPrinter, PortaFechadaSemControlePortaFalhaEEsvaziaBuffer) {
    TImpressoraArquivo t;
    t.impressora.Desativar();
    t.impressora.Buffer().Adicionar("linha");
    try {
        t.impressora.Imprimir();
        FAIL() << "esperava erro";
    } catch (const EPosPrinterException& e) {
        EXPECT_EQ(std::string(e.what()), "Não está Ativo"_cp);
    }
    EXPECT_EQ(t.impressora.Buffer().Quantidade(), 0u);
}

// Buffered lines are tag-translated and joined with CRLF, and the final text has no line ending.
// With LinhasBuffer set to 2, adding a third line flushes all three lines, each ending in CRLF.
TEST(PosPrinter, BufferComPuloDeLinhaEEsvaziamentoAutomatico) {
    TImpressoraArquivo t;
    t.impressora.Buffer().Adicionar("<n>a");
    t.impressora.Buffer().Adicionar("b");
    t.impressora.Imprimir("c");
    EXPECT_EQ(t.Saida(), "a\r\nb\r\nc");
    t.impressora.LinhasBuffer = 2;
    t.impressora.Buffer().Adicionar("1");
    t.impressora.Buffer().Adicionar("2");
    EXPECT_EQ(t.Saida(), "a\r\nb\r\nc");
    t.impressora.Buffer().Adicionar("3");
    EXPECT_EQ(t.Saida(), "a\r\nb\r\nc1\r\n2\r\n3\r\n");
    EXPECT_EQ(t.impressora.Buffer().Quantidade(), 0u);
}

// A file port reports no status, and VerificarImpressora does not block printing.
TEST(PosPrinter, VerificarImpressoraEmPortaSemStatusContinua) {
    TImpressoraArquivo t;
    t.impressora.VerificarImpressora = true;
    EXPECT_EQ(t.Imprimir("ok"), "ok");
    EXPECT_EQ(t.impressora.LerStatusImpressora(0), TQuirPosStatus{TQuirPosTipoStatus::stNaoSerial});
}

// Inverting the signal flips the drawer bit, so the closed state of a file port reads as open.
TEST(PosPrinter, GavetaComSinalInvertidoAlternaOBit) {
    TImpressoraArquivo t;
    t.impressora.ConfigGaveta.SinalInvertido = true;
    TQuirPosStatus esperado{TQuirPosTipoStatus::stNaoSerial, TQuirPosTipoStatus::stGavetaAberta};
    EXPECT_EQ(t.impressora.LerStatusImpressora(1), esperado);
}

// Setting the same model leaves the port active, while a different model closes it.
TEST(PosPrinter, TrocarModeloFechaAPortaSoQuandoMuda) {
    TImpressoraArquivo t;
    t.impressora.SetModelo(TQuirPosPrinterModelo::ppTexto);
    EXPECT_TRUE(t.impressora.Ativo());
    t.impressora.SetModelo(TQuirPosPrinterModelo::ppEscBematech);
    EXPECT_FALSE(t.impressora.Ativo());
}

// Condensed mode selects 64 columns. </fn> returns to the normal style but keeps font B. </reset>
// clears bold, yet right alignment (2) stays in place.
TEST(PosPrinter, EstadoDaFonteSegueAsTags) {
    TImpressoraArquivo t;
    auto& p = t.impressora;
    p.DecodificarTagsFormatacao("<c><n></fb>");
    EXPECT_TRUE(p.EstadoFonte().Tem(TQuirPosFonte::Condensado));
    EXPECT_EQ(p.ColunasAtuais(), 64);
    p.DecodificarTagsFormatacao("</fn>");
    EXPECT_EQ(p.EstadoFonte(), (TQuirPosEstadoFonte{TQuirPosFonte::Normal, TQuirPosFonte::FonteB}));
    p.DecodificarTagsFormatacao("</ad><n></reset>");
    EXPECT_EQ(p.AlinhamentoAtual(), 2);
    EXPECT_FALSE(p.EstadoFonte().Tem(TQuirPosFonte::Negrito));
    p.DecodificarTagsFormatacao("<mp>");
    EXPECT_TRUE(p.ModoPaginaAtivo());
    p.DecodificarTagsFormatacao("</mp>");
    EXPECT_FALSE(p.ModoPaginaAtivo());
}

// The input shows how configuration tags handle bad values. A module width of 20 is limited to 16
// and an error level of -1 to 0. A type of 7 becomes 2 and a non-numeric width becomes 0. A key
// code of 304 becomes 48, and a direction of 9 falls back to left-to-right. The tags themselves
// print nothing.
TEST(PosPrinter, TagsDeConfiguracaoComLimitesEValoresInvalidos) {
    TImpressoraArquivo t;
    auto& p = t.impressora;
    EXPECT_EQ(p.DecodificarTagsFormatacao("<qrcode_largura>20</qrcode_largura><qrcode_error>-1</qrcode_error>"
                                          "<qrcode_tipo>7</qrcode_tipo><barra_largura>x</barra_largura>"
                                          "<barra_altura>80</barra_altura><barra_mostrar>1</barra_mostrar>"
                                          "<logo_kc1>304</logo_kc1><logo_imprimir>0</logo_imprimir>"
                                          "<mp_direcao>9</mp_direcao><mp_esquerda>?</mp_esquerda>"),
              "");
    EXPECT_EQ(p.ConfigQRCode.LarguraModulo(), 16);
    EXPECT_EQ(p.ConfigQRCode.ErrorLevel(), 0);
    EXPECT_EQ(p.ConfigQRCode.Tipo(), 2);
    EXPECT_EQ(p.ConfigBarras.LarguraLinha, 0);
    EXPECT_EQ(p.ConfigBarras.Altura, 80);
    EXPECT_TRUE(p.ConfigBarras.MostrarCodigo);
    EXPECT_EQ(p.ConfigLogo.KeyCode1, 48);
    EXPECT_TRUE(p.ConfigLogo.IgnorarLogo);
    EXPECT_EQ(p.ConfigModoPagina.Direcao, TQuirPosDirecao::dirEsquerdaParaDireita);
    // The lower limit is 1 for both type and module width.
    p.DecodificarTagsFormatacao("<qrcode_tipo>0</qrcode_tipo><qrcode_largura>0</qrcode_largura>");
    EXPECT_EQ(p.ConfigQRCode.Tipo(), 1);
    EXPECT_EQ(p.ConfigQRCode.LarguraModulo(), 1);
}

// The table holds 75 entries whose sequence ends at 75, and lookup ignores case. <mp> is a simple
// tag while <mp_topo> is a block.
TEST(PosPrinter, TabelaDeTagsNaOrdemComAjuda) {
    TQuirPosPrinter p;
    const auto& itens = p.Tags().Itens();
    ASSERT_EQ(itens.size(), 75u);
    EXPECT_EQ(itens.front().Nome, "<e>");
    EXPECT_EQ(itens.back().Nome, "<ignorar_tags>");
    EXPECT_EQ(itens.back().Sequencia, 75);
    const TQuirTag* qr = p.Tags().Achar("<QRCODE>");
    ASSERT_NE(qr, nullptr);
    EXPECT_EQ(qr->Ajuda, "Cod.Barras QrCode");
    EXPECT_EQ(p.Tags().Achar("</logo>")->Ajuda,
              "Imprime Logotipo já gravado na Impressora (use utilitário do fabricante)"_cp);
    EXPECT_FALSE(p.Tags().Achar("<mp>")->EhBloco);
    EXPECT_TRUE(p.Tags().Achar("<mp_topo>")->EhBloco);
}

// The search skips a stray "<", returns the tag lowercased with its start offset, and finds
// nothing when the start offset is inside a tag or a "<" never closes.
TEST(PosPrinter, AcharProximaTag) {
    auto a = AcharProximaTag("3 < 4 <N>x", 0);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->tag, "<n>");
    EXPECT_EQ(a->posicao, 6u);
    EXPECT_FALSE(AcharProximaTag("<n>", 1));
    EXPECT_FALSE(AcharProximaTag("abc <", 0));
}

// Models and code pages accept indices 0 to 6 only, and the code-page number returned for UTF-8 is
// 65001.
TEST(PosPrinter, ListasDaJanela) {
    EXPECT_EQ(ModeloPorIndice(2), TQuirPosPrinterModelo::ppEscBematech);
    EXPECT_EQ(std::string(NomeModelo(*ModeloPorIndice(6))), "ppEscEpsonP2");
    EXPECT_FALSE(ModeloPorIndice(7));
    EXPECT_FALSE(ModeloPorIndice(-1));
    EXPECT_EQ(PaginaCodigoPorIndice(5), TQuirPosPaginaCodigo::pcUTF8);
    EXPECT_FALSE(PaginaCodigoPorIndice(7));
    EXPECT_EQ(NumeroPaginaCodigo(TQuirPosPaginaCodigo::pcUTF8), 65001);
}

// Condensed and expanded columns follow the normal count by ratio: 48 gives 64 and 24, and 42
// gives 56.
TEST(PosPrinter, ColunasPorRazao) {
    TQuirPosPrinter p;
    EXPECT_EQ(p.ColunasFonteCondensada(), 64);
    EXPECT_EQ(p.ColunasFonteExpandida(), 24);
    p.SetColunasFonteNormal(42);
    EXPECT_EQ(p.ColunasFonteCondensada(), 56);
}

// The log opens an activation block with 80 dashes and the settings, records each tag translation,
// and shows sent bytes with control codes as bracketed names and other non-printable bytes as
// decimals, so no raw ESC is ever written.
TEST(PosPrinter, RegistroComBytesLegiveisEBlocoDeAtivacao) {
    TImpressoraArquivo t;
    t.impressora.Desativar();
    t.impressora.ArqLOG = (t.pasta / "impressora.log").string();
    t.impressora.Ativar();
    t.impressora.ModeloClasse().Cmd.LigaNegrito = "\x1b\x45";
    t.impressora.Imprimir("<n>\xE7\x01");  // "ç" em CP850 é 135
    std::string log = t.pasta.Ler("impressora.log");
    EXPECT_NE(log.find("\r\n" + std::string(80, '-') + "\r\nATIVAR - "), std::string::npos);
    EXPECT_NE(log.find("  - Modelo.: Texto\r\n  - TimeOut: 3\r\n  - Arquivo: FILE:"), std::string::npos);
    EXPECT_NE(log.find(" - TraduzirTag(<n>) -> [ESC]E\r\n"), std::string::npos);
    EXPECT_NE(log.find("EnviarStringDevice( [ESC]E[135][SOH])"), std::string::npos);
    EXPECT_EQ(log.find("\x1b"), std::string::npos);
}

// When the handler sets tratado, nothing reaches the file; the handler still receives the text
// with control bytes already shown as readable names.
TEST(PosPrinter, EventoDeRegistroTratadoNaoGravaArquivo) {
    TImpressoraArquivo t;
    std::vector<std::string> linhas;
    t.impressora.ArqLOG = (t.pasta / "impressora.log").string();
    t.impressora.OnGravarLog = [&](const std::string& texto, bool& tratado) {
        linhas.push_back(texto);
        tratado = true;
    };
    t.impressora.GravarLog("\x1b\x0a", true);
    EXPECT_EQ(linhas, std::vector<std::string>{"[ESC][LF]"});
    EXPECT_EQ(t.pasta.Ler("impressora.log"), "");
}

}  // namespace
