// Visualização do extrato: o que os modelos imprimem, interpretado e desenhado como bobina.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <memory>

#include "comum/paginacodigo.h"
#include "printing/modelos_esc.h"
#include "printing/visualizacao.h"
#include "tests/printing/apoio_visualizacao.h"
#include "tests/printing/impressora_arquivo.h"

using namespace quir;
using M = TQuirPosPrinterModelo;
using P = TQuirPosPaginaCodigo;
using F = TQuirPosFonte;
using namespace teste;

namespace {

// The returned pointer is kept only so the registration runs during static initialization, before
// any test starts; gtest takes ownership of the environment object.
[[maybe_unused]] auto* const kAmbiente = ::testing::AddGlobalTestEnvironment(new teste::TAmbienteGui);

// Used both as the Code 128 content and as the first field of the QR Code text, so both decoded
// symbols are compared against this one value.
const std::string kChave = "35260811222333000181590001234560001234567891";

// Conteúdo longo como o do QR Code do extrato (chave, data, valor, CPF, assinatura)
std::string TextoQRCode() {
    // Builds a 344-character signature from the 64-symbol alphabet at index (i*7 + i/3) mod 64:
    // i=0 gives 'A', i=1 gives 'H', i=3 gives 'W'. The result is the same on every call, so the
    // decoded QR content can be compared with a second call.
    std::string assinatura;
    const std::string base64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 344; ++i) assinatura += base64[static_cast<std::size_t>(i * 7 + i / 3) % base64.size()];
    // Fields are joined with '|' into a 424-character string (44 + 16 + 8 + 12 + 344), long enough
    // to need a large QR symbol.
    return kChave + "|20260812153010|1234.56|12345678909|" + assinatura;
}

// A pixel counts as dark when its Qt gray level (0 to 255) is below 128, so anti-aliased mid-gray
// edges may fall on either side.
bool Escuro(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }

// Faixa de linhas da imagem com pixels escuros, separada das vizinhas por linhas brancas
struct TFaixa {
    int topo = 0, base = 0;         // linhas, inclusive
    int esquerda = 0, direita = 0;  // colunas dos pixels escuros, inclusive
    int escuros = 0;
    int Centro() const { return (esquerda + direita) / 2; }
};

// Scans rows from top to bottom. A row with no dark pixel closes the current band, and the next
// dark row opens a new one. Each dark row widens the band's column span and adds its dark-pixel
// count. Example: rows 3 to 5 dark, row 6 white and row 7 dark give the bands {3..5} and {7..7}.
std::vector<TFaixa> Faixas(const QImage& img) {
    std::vector<TFaixa> faixas;
    bool dentro = false;
    for (int y = 0; y < img.height(); ++y) {
        // The sentinels width and -1 let the first dark pixel set both bounds; they are never
        // stored, because a row with n == 0 is skipped.
        int esq = img.width(), dir = -1, n = 0;
        for (int x = 0; x < img.width(); ++x)
            if (Escuro(img, x, y)) {
                esq = std::min(esq, x);
                dir = x;
                ++n;
            }
        if (n == 0) {
            dentro = false;
            continue;
        }
        // A new band starts with this row's bounds and a count of zero; the row's pixels are added
        // below, like any later row.
        if (!dentro) faixas.push_back({y, y, esq, dir, 0});
        TFaixa& f = faixas.back();
        f.base = y;
        f.esquerda = std::min(f.esquerda, esq);
        f.direita = std::max(f.direita, dir);
        f.escuros += n;
        dentro = true;
    }
    return faixas;
}

struct CasoExtrato {
    const char* nome;
    M modelo;
    P pagina;
};

class ExtratoDesenhado : public ::testing::TestWithParam<CasoExtrato> {};

// Título em negrito e o mesmo texto sem negrito, centralizados; uma linha à esquerda;
// Code 128 com a chave e QR Code centralizados; corte
TEST_P(ExtratoDesenhado, CodigosLegiveisETitulosNoLugar) {
    teste::TImpressoraArquivo saida(GetParam().modelo);
    saida.impressora.SetPaginaDeCodigo(GetParam().pagina);
    // o extrato usa o Code 128 C quando o modelo o imprime
    std::string tagBarras = saida.impressora.ModeloClasse().Suporta("<code128c>") ? "code128c" : "code128";
    std::string texto =
        "</zera></ce><n>EXTRATO No. 000123</n>\nEXTRATO No. 000123\n"
        "</ae>Consumidor não identificado\n</linha_simples>\n</ce><"_cp +
        tagBarras + ">" + kChave + "</" + tagBarras + ">\n<qrcode>" + TextoQRCode() + "</qrcode>\n</corte_total>";
    std::string bytes = saida.Imprimir(texto);

    TExtratoVisualizado extrato = VisualizarExtrato(bytes, ConfigDaImpressora(saida.impressora));
    const QImage& img = extrato.imagem;
    ASSERT_FALSE(img.isNull());
    // Every model case expects the same width: 48 character columns plus one paper margin on each
    // side.
    EXPECT_EQ(img.width(), 48 * kLarguraCaractere + 2 * kMargemPapel);

    std::vector<TSimbolo> codigos = LerCodigos(img);
    // Returns the data of the first symbol of the given type, or a placeholder that never equals
    // the expected text, so a missing code fails the comparison instead of dereferencing end().
    auto achar = [&](zbar_symbol_type_t tipo) {
        auto it = std::find_if(codigos.begin(), codigos.end(), [&](const TSimbolo& s) { return s.tipo == tipo; });
        return it == codigos.end() ? std::string("(não encontrado)") : it->dados;
    };
    EXPECT_EQ(achar(ZBAR_QRCODE), TextoQRCode());
    EXPECT_EQ(achar(ZBAR_CODE128), kChave);

    // faixas: título negrito, título normal, linha à esquerda, tracejado, barras, QR Code, corte
    std::vector<TFaixa> f = Faixas(img);
    // ASSERT stops before indexing, because any merged band or extra white gap changes the count
    // and shifts every index below.
    ASSERT_EQ(f.size(), 7u);
    const int centro = img.width() / 2;
    // Bands 0, 1, 4 and 5 are the centered ones; each midpoint may be off by up to 8 pixels.
    for (int i : {0, 1, 4, 5}) EXPECT_NEAR(f[static_cast<std::size_t>(i)].Centro(), centro, 8) << "faixa " << i;
    // "EXTRATO No. 000123" has 18 characters, so the bold title spans about 18 character widths,
    // within 12 pixels.
    EXPECT_NEAR(f[0].direita - f[0].esquerda, 18 * kLarguraCaractere, 12);
    // This is integer math: with 1000 dark pixels in the plain title, the bold one needs more than
    // 1100.
    EXPECT_GT(f[0].escuros, f[1].escuros * 11 / 10) << "o título em negrito tem mais tinta";
    EXPECT_LE(f[2].esquerda, kMargemPapel + 3);
    EXPECT_LT(f[0].base, f[1].topo);
    EXPECT_EQ(f[6].esquerda, 0) << "o corte vai de lado a lado";
    EXPECT_GT(f[6].direita, img.width() - kMargemPapel);

    // o texto acentuado volta como Unicode, na página de código que a impressora recebeu
    ASSERT_GE(extrato.elementos.size(), 3u);
    // Element 2 is the left-aligned line. Each case sends a different code page, yet the decoded
    // text must come back as the same Unicode string.
    EXPECT_EQ(extrato.elementos[2].texto, QString::fromUtf8("Consumidor não identificado"));
}

// The test names come from the nome field; the "EscElgin" case runs the ppEscVox model.
INSTANTIATE_TEST_SUITE_P(Modelos, ExtratoDesenhado,
                         ::testing::Values(CasoExtrato{"EscBematech", M::ppEscBematech, P::pcUTF8},
                                           CasoExtrato{"EscPosEpson", M::ppEscPosEpson, P::pc850},
                                           CasoExtrato{"EscDiebold", M::ppEscDiebold, P::pc850},
                                           CasoExtrato{"EscElgin", M::ppEscVox, P::pcUTF8},
                                           CasoExtrato{"EscDaruma", M::ppEscDaruma, P::pc1252}),
                         [](const auto& info) { return std::string(info.param.nome); });

struct CasoBarras {
    M modelo;
    const char* tag;
    const char* conteudo;
    zbar_symbol_type_t tipo;
    const char* lido;
};

// Cada sistema de barras sai com a simbologia certa, do GS k e do ESC b da Daruma
TEST(CodBarrasDesenhado, SistemaDoComandoViraASimbologia) {
    // Some readings differ from the input. The 12 EAN digits come back with a 13th check digit,
    // and the odd-length "12345" comes back with a leading zero for both Interleaved 2 of 5 and
    // Code 128 C. The other cases read back unchanged.
    const CasoBarras casos[] = {{M::ppEscPosEpson, "ean13", "789012345678", ZBAR_EAN13, "7890123456784"},
                                {M::ppEscPosEpson, "code39", "ABC-123", ZBAR_CODE39, "ABC-123"},
                                {M::ppEscPosEpson, "inter", "12345", ZBAR_I25, "012345"},
                                {M::ppEscPosEpson, "code128c", "12345", ZBAR_CODE128, "012345"},
                                {M::ppEscBematech, "code128", "AbC 12", ZBAR_CODE128, "AbC 12"},
                                {M::ppEscDaruma, "ean13", "789012345678", ZBAR_EAN13, "7890123456784"},
                                {M::ppEscDaruma, "code39", "ABC-123", ZBAR_CODE39, "ABC-123"},
                                {M::ppEscDaruma, "code128", "AbC 12", ZBAR_CODE128, "AbC 12"}};
    for (const CasoBarras& c : casos) {
        teste::TImpressoraArquivo saida(c.modelo);
        saida.impressora.ConfigBarras.MostrarCodigo = true;
        std::string tag = c.tag;
        std::string bytes = saida.Imprimir("<" + tag + ">" + c.conteudo + "</" + tag + ">\n");
        std::vector<TSimbolo> lidos = LerCodigos(VisualizarExtrato(bytes, ConfigDaImpressora(saida.impressora)).imagem);
        // Exactly one symbol must be found per image, even with MostrarCodigo printing the
        // human-readable text.
        ASSERT_EQ(lidos.size(), 1u) << NomeModelo(c.modelo) << " " << tag;
        EXPECT_EQ(lidos[0].tipo, c.tipo) << NomeModelo(c.modelo) << " " << tag;
        EXPECT_EQ(lidos[0].dados, c.lido) << NomeModelo(c.modelo) << " " << tag;
    }
}

// ---- Interpretação, sem desenho ----

TBobinaInterpretada Interpretar(M modelo, const std::string& texto) {
    // The tags become bytes through a printer of the given model, and those bytes are then
    // interpreted with a config that sets only the model.
    TQuirPosPrinter impressora;
    impressora.SetModelo(modelo);
    return InterpretarBobina(impressora.DecodificarTagsFormatacao(texto), {.modelo = modelo});
}

std::string TextoDoBloco(const TBlocoBobina& b) {
    std::string r;
    // Narrows each code to one char, so it gives readable text only for single-byte characters;
    // the tests that use it keep to ASCII.
    for (const TCaractereBobina& c : b.caracteres) r += static_cast<char>(c.codigo);
    return r;
}

struct CasoFonte {
    const char* tag;
    F atributo;
};

const CasoFonte kFontes[] = {{"n", F::Negrito},     {"s", F::Sublinhado}, {"c", F::Condensado}, {"e", F::Expandido},
                             {"a", F::AlturaDupla}, {"i", F::Italico},    {"in", F::Invertido}};

class FonteDoModelo : public ::testing::TestWithParam<M> {};

// Cada atributo vale entre a tag e o seu fechamento, quando o modelo tem o comando
TEST_P(FonteDoModelo, AtributoLigaEDesliga) {
    for (const CasoFonte& c : kFontes) {
        TQuirPosPrinter impressora;
        impressora.SetModelo(GetParam());
        // A model with no command for the attribute emits no bytes, so the interpreted X must not
        // carry the attribute either.
        bool temComando = !impressora.ModeloClasse().GerarFonte(c.atributo, true).empty();
        std::string tag = c.tag;
        TBobinaInterpretada b = Interpretar(GetParam(), "<" + tag + ">X</" + tag + ">Y");
        ASSERT_EQ(b.blocos.size(), 1u) << tag;
        ASSERT_EQ(TextoDoBloco(b.blocos[0]), "XY") << tag;
        EXPECT_EQ(b.blocos[0].caracteres[0].fonte.Tem(c.atributo), temComando) << tag;
        EXPECT_FALSE(b.blocos[0].caracteres[1].fonte.Tem(c.atributo)) << tag;
    }
}

TEST_P(FonteDoModelo, AlinhamentoPorLinha) {
    // The expected alignment codes are 0 for left, 1 for center and 2 for right.
    TBobinaInterpretada b = Interpretar(GetParam(), "</ce>c\n</ad>d\n</ae>e\n");
    ASSERT_EQ(b.blocos.size(), 3u);
    EXPECT_EQ(b.blocos[0].alinhamento, 1);
    EXPECT_EQ(b.blocos[1].alinhamento, 2);
    EXPECT_EQ(b.blocos[2].alinhamento, 0);
}

INSTANTIATE_TEST_SUITE_P(Modelos, FonteDoModelo,
                         ::testing::Values(M::ppEscPosEpson, M::ppEscDiebold, M::ppEscBematech, M::ppEscVox,
                                           M::ppEscDaruma));

// Texto e EscEpsonP2: só o texto, sem estilo e sem restos dos comandos
TEST(InterpretacaoTextoSimples, ComandosSomemEEstiloNaoVale) {
    for (M modelo : {M::ppTexto, M::ppEscEpsonP2}) {
        // Every command byte must vanish, leaving two plain lines with an empty font on the first
        // character.
        TBobinaInterpretada b = Interpretar(modelo, "</zera><e><n>ABC</n></e>\n</fn><c>DEF</c>\n");
        ASSERT_EQ(b.blocos.size(), 2u);
        EXPECT_EQ(TextoDoBloco(b.blocos[0]), "ABC");
        EXPECT_EQ(TextoDoBloco(b.blocos[1]), "DEF");
        EXPECT_TRUE(b.blocos[0].caracteres[0].fonte.Vazio());
    }
}

TEST(Interpretacao, LinhaLongaContinuaNaSeguinteConformeAFonte) {
    // At 48 columns, 50 normal characters wrap into 48 + 2, 64 condensed characters fit on one
    // line, and expanded text wraps at 24, half of 48.
    TBobinaInterpretada normal = Interpretar(M::ppEscBematech, std::string(50, 'x') + "\n");
    ASSERT_EQ(normal.blocos.size(), 2u);
    EXPECT_EQ(normal.blocos[0].caracteres.size(), 48u);
    EXPECT_EQ(normal.blocos[1].caracteres.size(), 2u);
    TBobinaInterpretada condensada = Interpretar(M::ppEscBematech, "<c>" + std::string(64, 'x') + "</c>\n");
    EXPECT_EQ(condensada.blocos.size(), 1u);
    TBobinaInterpretada expandida = Interpretar(M::ppEscPosEpson, "<e>" + std::string(25, 'x') + "</e>\n");
    ASSERT_EQ(expandida.blocos.size(), 2u);
    EXPECT_EQ(expandida.blocos[0].caracteres.size(), 24u);
}

TEST(Interpretacao, BytesDesconhecidosEComandoIncompletoSaoPulados) {
    TConfigBobina cfg{.modelo = M::ppEscPosEpson};
    // Bytes 01 02 1C are dropped before "AB", and 0A ends the first block. The expected second
    // text "kI012" is bytes 6B 49 30 read as characters, followed by "12".
    TBobinaInterpretada b = InterpretarBobina(Hex("01 02 1C") + "AB" + Hex("0A 1D 6B 49 30") + "12", cfg);
    ASSERT_EQ(b.blocos.size(), 2u);
    EXPECT_EQ(TextoDoBloco(b.blocos[0]), "AB");
    // GS k com tamanho maior que o resto: os bytes do comando são pulados, o resto é texto
    EXPECT_EQ(TextoDoBloco(b.blocos[1]), "kI012");
}

TEST(Interpretacao, EspacoEntreLinhasECodigoDePagina) {
    TQuirPosPrinter impressora;
    impressora.SetModelo(M::ppEscPosEpson);
    impressora.SetEspacoEntreLinhas(40);
    impressora.SetPaginaDeCodigo(P::pc850);
    // The model's initialization bytes carry the 40-dot spacing and page 850; the text is
    // converted from 1252 to 850 to match.
    std::string bytes = impressora.ModeloClasse().GerarInicializacao() +
                        ConverterPagina("ação\n"_cp, TPagina::cp1252, TPagina::cp850);
    // The config names UTF-8 while the bytes are CP850, so the expected U"ação" needs the page
    // taken from the initialization bytes.
    TBobinaInterpretada b = InterpretarBobina(bytes, {.modelo = M::ppEscPosEpson, .paginaDeCodigo = P::pcUTF8});
    ASSERT_EQ(b.blocos.size(), 1u);
    EXPECT_EQ(b.blocos[0].espacoLinha, 40);
    std::u32string texto;
    // Collects full code points into a u32string, unlike TextoDoBloco, so the accented characters
    // compare whole.
    for (const TCaractereBobina& c : b.blocos[0].caracteres) texto += c.codigo;
    EXPECT_EQ(texto, U"ação");
}

TEST(Interpretacao, ParametrosDoQRCodeVemDoComando) {
    struct Caso {
        M modelo;
        int largura, nivel;
        int moduloEsperado;
        TNivelQRCode nivelEsperado;
    };
    // Levels map as 1 to M, 2 to Q and 3 to H. The module width passes through, except on Bematech
    // (3 becomes 6) and Daruma (9 becomes 7).
    const Caso casos[] = {{M::ppEscPosEpson, 6, 2, 6, TNivelQRCode::Q},
                          {M::ppEscBematech, 3, 3, 6, TNivelQRCode::H},  // o Bematech leva o dobro da largura
                          {M::ppEscVox, 5, 1, 5, TNivelQRCode::M},
                          {M::ppEscDaruma, 9, 1, 7, TNivelQRCode::M}};  // Daruma limita a 7
    for (const Caso& c : casos) {
        TQuirPosPrinter impressora;
        impressora.SetModelo(c.modelo);
        impressora.ConfigQRCode.SetLarguraModulo(c.largura);
        impressora.ConfigQRCode.SetErrorLevel(c.nivel);
        TBobinaInterpretada b = InterpretarBobina(impressora.DecodificarTagsFormatacao("<qrcode>abc</qrcode>"),
                                                  {.modelo = c.modelo});
        ASSERT_EQ(b.blocos.size(), 1u) << NomeModelo(c.modelo);
        EXPECT_EQ(b.blocos[0].tipo, TTipoBloco::QRCode);
        EXPECT_EQ(b.blocos[0].dados, "abc");
        EXPECT_EQ(b.blocos[0].larguraModulo, c.moduloEsperado) << NomeModelo(c.modelo);
        EXPECT_EQ(b.blocos[0].nivel, c.nivelEsperado) << NomeModelo(c.modelo);
    }
}

TEST(Interpretacao, DadosDoCode128) {
    const std::pair<std::string, std::string> casos[] = {
        {"{BABC", "ABC"}, {Hex("7B 43 01 17 2D"), "012345"}, {"{Aab{{c", "ab{c"}, {"12345", "12345"}, {"{", "{"}};
    for (const auto& [dados, esperado] : casos) EXPECT_EQ(DecodificarDadosCode128(dados), esperado) << dados;
}

TEST(Visualizacao, SalvaPng) {
    teste::TPastaTemporaria pasta;
    // An empty config is enough to draw plain text.
    TExtratoVisualizado e = VisualizarExtrato("TESTE\n", {});
    ASSERT_TRUE(SalvarPng(e.imagem, pasta / "extrato.png"));
    QImage lida(QString::fromStdString((pasta / "extrato.png").string()));
    EXPECT_EQ(lida.size(), e.imagem.size());
    // Saving into a folder that does not exist returns false instead of creating the folder.
    EXPECT_FALSE(SalvarPng(e.imagem, pasta / "nao-existe" / "extrato.png"));
}

}  // namespace
