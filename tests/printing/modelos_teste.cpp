/*
 * Checks, model by model, the exact bytes TQuirPosPrinter produces when it translates formatting
 * tags, with every expected value written in hex through Hex. The BytesDoModelo table builds a
 * fresh printer for each row through the second Traduzir overload. The later tests reuse one
 * printer, so settings such as bar sizes or QR module width carry from one call into the next.
 * Other tests cover code-page commands, the fallback to a page the printer has, the setup bytes
 * written through TImpressoraArquivo, the lists of unsupported tags and the command tables of each
 * family.
 */
#include <gtest/gtest.h>

#include "comum/paginacodigo.h"
#include "printing/modelos_esc.h"
#include "tests/printing/impressora_arquivo.h"

using namespace quir;
using M = TQuirPosPrinterModelo;

namespace {

// Translates on the caller's printer, so any setting made before the call, or changed by the
// translation itself, stays visible to the test afterwards.
std::string Traduzir(TQuirPosPrinter& p, const std::string& texto) { return p.DecodificarTagsFormatacao(texto); }

// Builds a new printer on every call, so each table row starts from the default configuration with
// only the model changed.
std::string Traduzir(M modelo, const std::string& texto) {
    TQuirPosPrinter p;
    p.SetModelo(modelo);
    return Traduzir(p, texto);
}

// Prefix expected before each barcode on the models that use it, given the default bar
// configuration; Daruma rows and the dimension test expect other prefixes.
const std::string kCabecalhoBarras = Hex("1D 77 02 1D 68 32 1D 48 00");

// One table row; nome becomes the gtest case name through the lambda at the end of the
// instantiation, so it must be unique and a valid identifier.
struct CasoBytes {
    const char* nome;
    M modelo;
    std::string entrada;
    std::string esperado;
};

class BytesDoModelo : public ::testing::TestWithParam<CasoBytes> {};

// The whole output is compared, so a missing or extra byte anywhere, prefix included, fails the
// case.
TEST_P(BytesDoModelo, Traducao) { EXPECT_EQ(Traduzir(GetParam().modelo, GetParam().entrada), GetParam().esperado); }

// Epson sends Code128 data differently from the other models and adds bytes before it, unless the
// input already starts with a subset marker such as "{Aab". EAN-13 input is left-padded with zeros
// to 12 digits. Daruma drops the letter from UPC-E and prints it as plain text, and <std> always
// goes out as text. P2 emits nothing for cut, centre, QR code or drawer. A <logo_imprimir>0 tag
// earlier in the same input suppresses the logo, and a non-numeric drawer number still produces a
// drawer command.
INSTANTIATE_TEST_SUITE_P(
    Casos, BytesDoModelo,
    ::testing::Values(
        CasoBytes{"BematechCode128C", M::ppEscBematech, "<code128c>12345</code128c>",
                  kCabecalhoBarras + Hex("1D 6B 49 05") + "12345"},
        CasoBytes{"DieboldCode128C", M::ppEscDiebold, "<code128c>12345</code128c>",
                  kCabecalhoBarras + Hex("1D 6B 49 05") + "12345"},
        CasoBytes{"ElginCode128A", M::ppEscVox, "<code128a>AB</code128a>",
                  kCabecalhoBarras + Hex("1D 6B 49 02") + "AB"},
        CasoBytes{"EpsonCode128C", M::ppEscPosEpson, "<code128c>12345</code128c>",
                  kCabecalhoBarras + Hex("1D 6B 49 05 7B 43 01 17 2D")},
        CasoBytes{"EpsonCode128", M::ppEscPosEpson, "<code128>ABC</code128>",
                  kCabecalhoBarras + Hex("1D 6B 49 05 7B 42 41 42 43")},
        CasoBytes{"EpsonCode128ComSubtipo", M::ppEscPosEpson, "<code128>{Aab</code128>",
                  kCabecalhoBarras + Hex("1D 6B 49 04") + "{Aab"},
        CasoBytes{"EpsonEan13", M::ppEscPosEpson, "<ean13>789</ean13>",
                  kCabecalhoBarras + Hex("1D 6B 43 0C") + "000000000789"},
        CasoBytes{"EpsonStdVaiComoTexto", M::ppEscPosEpson, "<std>12</std>", "12"},
        CasoBytes{"BematechMsi", M::ppEscBematech, "<msi>12</msi>", kCabecalhoBarras + Hex("1D 6B 52 02") + "12"},
        CasoBytes{"DarumaEan13", M::ppEscDaruma, "<ean13>789</ean13>",
                  Hex("1B 62 01 02 32 00") + "000000000789" + Hex("00")},
        CasoBytes{"DarumaUpceComoTexto", M::ppEscDaruma, "<upce>12a3</upce>", "123"},
        CasoBytes{"P2CorteTotalSemCorte", M::ppEscEpsonP2, "</corte_total>", ""},
        CasoBytes{"P2CentroVazio", M::ppEscEpsonP2, "</ce>", ""},
        CasoBytes{"P2QRCodeVazio", M::ppEscEpsonP2, "<qrcode>x</qrcode>", ""},
        CasoBytes{"EpsonQRCode", M::ppEscPosEpson, "<qrcode>abc</qrcode>",
                  Hex("1D 28 6B 04 00 31 41 32 00 1D 28 6B 03 00 31 43 04 1D 28 6B 03 00 31 45 30 "
                      "1D 28 6B 06 00 31 50 30") +
                      "abc" + Hex("1D 28 6B 03 00 31 51 30")},
        CasoBytes{"DieboldQRCodeCentro", M::ppEscDiebold, "</ce><qrcode>abc</qrcode>",
                  Hex("1B 61 01 1B 28 6B 03 00 31 42 31 1B 28 6B 03 00 31 43 04 1B 28 6B 03 00 31 45 30 "
                      "1B 28 6B 06 00 31 50 30") +
                      "abc" + Hex("1B 28 6B 03 00 31 51 30")},
        CasoBytes{"BematechQRCode", M::ppEscBematech, "<qrcode>abc</qrcode>",
                  Hex("1D 6B 51 00 08 00 01 03 00") + "abc"},
        CasoBytes{"ElginQRCode", M::ppEscVox, "<qrcode_error>2</qrcode_error><qrcode>abc</qrcode>",
                  Hex("1D 6F 00 04 00 02 1D 6B 0B 51 41 2C") + "abc" + Hex("00")},
        CasoBytes{"ElginQRCodeNivelL", M::ppEscVox, "<qrcode>a</qrcode>",
                  Hex("1D 6F 00 04 00 02 1D 6B 0B 4C 41 2C") + "a" + Hex("00")},
        CasoBytes{"DarumaQRCodeCurto", M::ppEscDaruma, "<qrcode_error>3</qrcode_error><qrcode>ab</qrcode>",
                  Hex("1B 81 04 00 04 48") + "ab"},
        CasoBytes{"BematechGaveta2", M::ppEscBematech, "<abre_gaveta>2</abre_gaveta>", Hex("1B 80 C8")},
        CasoBytes{"BematechGaveta1", M::ppEscBematech, "</abre_gaveta>", Hex("1B 76 C8")},
        CasoBytes{"EpsonGaveta2", M::ppEscPosEpson, "<abre_gaveta>2</abre_gaveta>", Hex("1B 70 01 32 C8")},
        CasoBytes{"EpsonGavetaPadrao", M::ppEscPosEpson, "<abre_gaveta>x</abre_gaveta>", Hex("1B 70 00 32 C8")},
        CasoBytes{"DarumaGaveta", M::ppEscDaruma, "</abre_gaveta>", Hex("1B 70")},
        CasoBytes{"P2Gaveta", M::ppEscEpsonP2, "</abre_gaveta>", ""},
        CasoBytes{"EpsonLogo", M::ppEscPosEpson, "</logo>", Hex("1D 28 4C 06 00 30 45 20 20 01 01")},
        CasoBytes{"EpsonLogoFs", M::ppEscPosEpson,
                  "<logo_kc1>53</logo_kc1><logo_kc2>0</logo_kc2><logo_fatorx>2</logo_fatorx></logo>",
                  Hex("1C 70 05 01")},
        CasoBytes{"BematechLogo", M::ppEscBematech, "</logo>", Hex("1C 70 01 00")},
        CasoBytes{"BematechLogoNumero", M::ppEscBematech,
                  "<logo_kc1>49</logo_kc1><logo_kc2>50</logo_kc2><logo_fatory>3</logo_fatory></logo>",
                  Hex("1C 70 0C 02")},
        CasoBytes{"ElginLogo", M::ppEscVox, "</logo>", Hex("1C 70 01 00")},
        CasoBytes{"DieboldLogo", M::ppEscDiebold, "</logo>", Hex("1D 30 39 00")},
        CasoBytes{"DieboldLogoLimite", M::ppEscDiebold, "<logo_kc1>49</logo_kc1><logo_kc2>50</logo_kc2></logo>",
                  Hex("1D 30 39 09")},
        CasoBytes{"DarumaLogo", M::ppEscDaruma, "</logo>", Hex("16 08 16 09")},
        CasoBytes{"LogoIgnorado", M::ppEscBematech, "<logo_imprimir>0</logo_imprimir></logo>", ""},
        CasoBytes{"EpsonFonteComposta", M::ppEscPosEpson, "<n><c><in><e></n>",
                  Hex("1B 21 08 1B 21 09 1D 42 01 1B 21 29 1D 42 01 1B 21 21 1D 42 01")},
        CasoBytes{"EpsonFonteB", M::ppEscPosEpson, "</fb></fa>", Hex("1B 4D 01 1B 4D 00")},
        CasoBytes{"BematechFonteTabela", M::ppEscBematech, "<n><c></fn>", Hex("1B 45 1B 0F 1B 21 00 1B 48 1B 35")},
        CasoBytes{"EpsonModoPagina", M::ppEscPosEpson,
                  "<mp><mp_direcao>1</mp_direcao><mp_esquerda>10</mp_esquerda><mp_largura>512</mp_largura>"
                  "<mp_altura>256</mp_altura><mp_espaco>5</mp_espaco></mp_configurar></mp>",
                  Hex("1B 4C 1B 54 03 1B 33 05 1B 57 0A 00 00 00 00 02 00 01 1B 0C 1B 53")},
        CasoBytes{"BematechModoPaginaVazio", M::ppEscBematech, "<mp></mp_configurar></mp>", ""},
        CasoBytes{"DarumaAlinhamento", M::ppEscDaruma, "</ce></ad></ae>", Hex("1B 6A 01 1B 6A 02 1B 6A 00")},
        CasoBytes{"EpsonCortes", M::ppEscPosEpson, "</corte_parcial></corte_total>", Hex("1D 56 01 1D 56 00")},
        CasoBytes{"BematechCortes", M::ppEscBematech, "</corte_parcial></corte_total>", Hex("1B 6D 1B 77")},
        CasoBytes{"DarumaBeep", M::ppEscDaruma, "</beep>", Hex("07")},
        CasoBytes{"P2Zera", M::ppEscEpsonP2, "</reset>", Hex("1B 40 0F")}),
    [](const auto& info) { return std::string(info.param.nome); });

// Shows that out-of-range bar settings are limited per model. An Epson height of 300 comes out as
// FF, the largest value one byte can hold. EAN-8 input "1" is padded to seven digits.
TEST(Modelos, LimitesDeLarguraEAlturaDasBarras) {
    TQuirPosPrinter p;
    p.SetModelo(M::ppEscPosEpson);
    p.ConfigBarras.LarguraLinha = 9;
    p.ConfigBarras.Altura = 300;
    p.ConfigBarras.MostrarCodigo = true;
    EXPECT_EQ(Traduzir(p, "<ean8>1</ean8>"), Hex("1D 77 04 1D 68 FF 1D 48 02 1D 6B 44 07") + "0000001");
    // SetModelo keeps ConfigBarras, so width and height are set again here, while MostrarCodigo
    // stays true from the Epson part.
    p.SetModelo(M::ppEscDaruma);
    p.ConfigBarras.LarguraLinha = 1;
    p.ConfigBarras.Altura = 10;
    EXPECT_EQ(Traduzir(p, "<code128>A</code128>"), Hex("1B 62 05 02 32 01") + "A" + Hex("00"));
    p.ConfigBarras.LarguraLinha = 7;
    p.ConfigBarras.Altura = 300;
    EXPECT_EQ(Traduzir(p, "<code128>A</code128>"), Hex("1B 62 05 05 C8 01") + "A" + Hex("00"));
}

// A 300-byte payload needs a two-byte length, sent low byte first. Bematech writes 2C 01, which is
// 300. Epson writes 2F 01, which is 303: the data plus the three bytes in front of it. Other
// commands surround the Epson data, so only that block is searched for.
TEST(Modelos, QRCodeLongoComLE16) {
    std::string dados(300, 'q');
    EXPECT_EQ(Traduzir(M::ppEscBematech, "<qrcode>" + dados + "</qrcode>"), Hex("1D 6B 51 00 08 00 01 2C 01") + dados);
    std::string epson = Traduzir(M::ppEscPosEpson, "<qrcode>" + dados + "</qrcode>");
    EXPECT_NE(epson.find(Hex("1D 28 6B 2F 01 31 50 30") + dados), std::string::npos);
}

// On Daruma, long data raises the stored module width, and the next translation uses the raised
// value. Width 16 with short data yields a different byte in the same position.
TEST(Modelos, QRCodeDarumaLongoElevaOModulo) {
    TQuirPosPrinter p;
    p.SetModelo(M::ppEscDaruma);
    p.ConfigQRCode.SetLarguraModulo(2);
    std::string dados(300, 'q');
    EXPECT_EQ(Traduzir(p, "<qrcode>" + dados + "</qrcode>"), Hex("1B 81 2E 01 03 4D") + dados);
    EXPECT_EQ(p.ConfigQRCode.LarguraModulo(), 4);
    EXPECT_EQ(Traduzir(p, "<qrcode>" + dados + "</qrcode>"), Hex("1B 81 2E 01 04 4D") + dados);
    p.ConfigQRCode.SetLarguraModulo(16);
    EXPECT_EQ(Traduzir(p, "<qrcode>ab</qrcode>"), Hex("1B 81 04 00 07 00") + "ab");
}

// P2 has no cut command, so a full cut only feeds LinhasEntreCupons lines. Each line is a space
// plus "\n", not the "\r\n" of the text model.
TEST(Modelos, P2CorteTotalSoPulaLinhas) {
    TQuirPosPrinter p;
    p.SetModelo(M::ppEscEpsonP2);
    p.LinhasEntreCupons = 2;
    EXPECT_EQ(Traduzir(p, "</corte_total>"), " \n \n");
}

// Calls GerarPaginaCodigo for every model and page; an empty string means no command. pcNone never
// produces one, and Daruma and P2 produce none for any page.
TEST(Modelos, PaginasDeCodigo) {
    using P = TQuirPosPaginaCodigo;
    // This order has to match the seven columns of esperado in each row below.
    const P paginas[] = {P::pcNone, P::pc437, P::pc850, P::pc852, P::pc860, P::pcUTF8, P::pc1252};
    struct Caso {
        M modelo;
        const char* esperado[7];
    } casos[] = {
        {M::ppEscPosEpson, {"", "1B 74 00", "1B 74 02", "1B 74 12", "1B 74 03", "", "1B 74 10"}},
        {M::ppEscDiebold, {"", "1B 74 00", "1B 74 02", "1B 74 12", "1B 74 03", "", "1B 74 10"}},
        {M::ppEscBematech, {"", "1B 74 03", "1B 74 02", "", "1B 74 04", "1B 74 08", ""}},
        {M::ppEscVox, {"", "1B 74 03", "1B 74 02", "", "1B 74 04", "1B 74 08", ""}},
        {M::ppEscDaruma, {"", "", "", "", "", "", ""}},
        {M::ppEscEpsonP2, {"", "", "", "", "", "", ""}},
    };
    for (const Caso& c : casos) {
        TQuirPosPrinter p;
        p.SetModelo(c.modelo);
        // The message names both model and page, so a failure points to one cell of the table.
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(p.ModeloClasse().GerarPaginaCodigo(paginas[i]), Hex(c.esperado[i]))
                << NomeModelo(c.modelo) << " " << NomePaginaCodigo(paginas[i]);
    }
}

// Página sem comando no modelo: a impressora recebe o comando de uma página que ela tem (850) e o
// texto nessa página, com os acentos certos; as páginas que o modelo tem ficam como escolhidas
TEST(Modelos, PaginaSemComandoUsaUmaQueAImpressoraTem) {
    using P = TQuirPosPaginaCodigo;
    // Each row gives the page the technician chose, the page the printer actually uses, and the
    // bytes sent for the same text.
    struct Caso {
        M modelo;
        P pagina;
        const char* inicio;  // inicialização até o comando de página
        P efetiva;
        const char* texto;  // "ção" na página efetiva
    } casos[] = {
        {M::ppEscPosEpson, P::pcUTF8, "1B 32 1B 74 02", P::pc850, "87 C6 6F"},
        {M::ppEscDiebold, P::pcUTF8, "1B 32 1B 74 02", P::pc850, "87 C6 6F"},
        {M::ppEscBematech, P::pc852, "1D F9 20 00 1B 32 1B 74 02", P::pc850, "87 C6 6F"},
        {M::ppEscBematech, P::pc1252, "1D F9 20 00 1B 32 1B 74 02", P::pc850, "87 C6 6F"},
        {M::ppEscVox, P::pc1252, "1D F9 20 00 1B 32 1B 74 02", P::pc850, "87 C6 6F"},
        {M::ppEscBematech, P::pcUTF8, "1D F9 20 00 1B 32 1B 74 08", P::pcUTF8, "C3 A7 C3 A3 6F"},
        {M::ppEscPosEpson, P::pc1252, "1B 32 1B 74 10", P::pc1252, "E7 E3 6F"},
        {M::ppEscPosEpson, P::pcNone, "1B 32", P::pcNone, "63 61 6F"},
        {M::ppTexto, P::pcUTF8, "", P::pcUTF8, "C3 A7 C3 A3 6F"},
    };
    // Each row uses a new file printer, so the initialization sequence is expected again at the
    // start of every output.
    for (const Caso& c : casos) {
        teste::TImpressoraArquivo t(c.modelo);
        t.impressora.SetPaginaDeCodigo(c.pagina);
        // The effective page differs from the chosen one only where the model has no command for
        // it. Bematech with 852 or 1252 and Epson with UTF-8 fall back to 850, while Bematech
        // keeps UTF-8.
        EXPECT_EQ(t.impressora.PaginaEfetiva(), c.efetiva) << NomeModelo(c.modelo) << " " << NomePaginaCodigo(c.pagina);
        EXPECT_EQ(t.Imprimir("ção"_cp), Hex(c.inicio) + Hex(c.texto))
            << NomeModelo(c.modelo) << " " << NomePaginaCodigo(c.pagina);
        EXPECT_EQ(t.impressora.PaginaDeCodigo(), c.pagina);  // a escolha do técnico fica
    }
}

// The initialization prefix is built at activation, so the new line spacing of 10 only shows, as
// 0A, after Desativar and Ativar.
TEST(Modelos, InicializacaoBematechComUtf8EEspaco) {
    teste::TImpressoraArquivo t(M::ppEscBematech);
    t.impressora.SetPaginaDeCodigo(TQuirPosPaginaCodigo::pcUTF8);
    EXPECT_EQ(t.Imprimir("\xE7"), Hex("1D F9 20 00 1B 32 1B 74 08 C3 A7"));
    t.impressora.Desativar();
    t.impressora.SetEspacoEntreLinhas(10);
    t.impressora.Ativar();
    EXPECT_EQ(t.Imprimir("a"), Hex("1D F9 20 00 1B 33 0A 1B 74 08") + "a");
}

// Opening a Daruma file port writes a mode block at once, before anything is printed, and sets
// condensed columns to 57. Printing then adds only the initialization. Clearing Configurado makes
// GerarInicializacao include the mode block again.
TEST(Modelos, DarumaEmArquivoConfiguraModoAntigo) {
    teste::TImpressoraArquivo t(M::ppEscDaruma);
    auto& daruma = dynamic_cast<TQuirEscDaruma&>(t.impressora.ModeloClasse());
    EXPECT_TRUE(daruma.Configurado);
    EXPECT_EQ(t.impressora.ColunasFonteCondensada(), 57);
    std::string modo = Hex("1B C6") + std::string(30, 'X') + "1" + std::string(9, 'X');
    EXPECT_EQ(t.Saida(), modo);
    EXPECT_EQ(t.Imprimir("a"), modo + Hex("1B 32") + "a");
    daruma.Configurado = false;
    EXPECT_EQ(daruma.GerarInicializacao(), modo + Hex("1B 32"));
}

// Checks each model's display name and its unsupported tags in order; the text model supports
// every tag.
TEST(Modelos, TabelasDeComandosETagsNaoSuportadas) {
    struct Caso {
        M modelo;
        const char* nome;
        std::vector<std::string> naoSuportadas;
    } casos[] = {
        {M::ppTexto, "Texto", {}},
        {M::ppEscPosEpson, "EscPosEpson", {"<msi>"}},
        {M::ppEscDiebold, "EscDiebold", {"<msi>", "<code128c>"}},
        {M::ppEscBematech, "EscBematech", {"<msi>", "<code128c>", "<mp>"}},
        {M::ppEscVox, "EscElgin", {"<msi>", "<code128c>", "<mp>"}},
        {M::ppEscDaruma, "EscDaruma", {"<code128c>", "<mp>"}},
    };
    for (const Caso& c : casos) {
        TQuirPosPrinter p;
        p.SetModelo(c.modelo);
        EXPECT_EQ(p.ModeloClasse().ModeloStr, c.nome);
        EXPECT_EQ(p.TagsNaoSuportadas(), c.naoSuportadas) << c.nome;
    }
    TQuirPosPrinter p2;
    p2.SetModelo(M::ppEscEpsonP2);
    // ASSERT stops the test here so that index 15 and back() are never read from a list of the
    // wrong size.
    ASSERT_EQ(p2.TagsNaoSuportadas().size(), 28u);
    EXPECT_EQ(p2.TagsNaoSuportadas().front(), "<ean8>");
    EXPECT_EQ(p2.TagsNaoSuportadas()[15], "<qrcode>");
    EXPECT_EQ(p2.TagsNaoSuportadas().back(), "<mp>");

    // Command tables are read per family with no printer, so these values are the raw defaults.
    EXPECT_EQ(ComandosDaFamilia(TFamiliaComandos::EscDiebold).DesligaExpandido, Hex("1B 21 00"));
    EXPECT_EQ(ComandosDaFamilia(TFamiliaComandos::EscPosEpson).DesligaExpandido, Hex("1D 21 00"));
    EXPECT_EQ(ComandosDaFamilia(TFamiliaComandos::EscDaruma).DesligaItalico, Hex("1B 34 00"));
    EXPECT_EQ(ComandosDaFamilia(TFamiliaComandos::EscBematech).Beep, Hex("1B 28 41 04 00 01 02 01 00"));
    EXPECT_EQ(ComandosDaFamilia(TFamiliaComandos::Texto).PuloDeLinha, "\r\n");
}

}  // namespace
