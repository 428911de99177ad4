/*
 * Tests the padding, digit filtering and text cleaning helpers, and CodificaTexto, the reversible
 * hex encoding. Mode "S" encodes and "N" decodes: the output starts with a two-character seed byte
 * followed by two hex characters per input byte. The tests check round trips over every byte
 * value, variation of the seed, lenient decoding, the error type for bad input, and message
 * pumping through an operator object. One test swaps the global installation to use a key of the
 * wrong length and then restores the default, because later tests read the same global.
 */
#include <gtest/gtest.h>

#include <set>

#include "comum/erros.h"
#include "comum/instalacao.h"
#include "comum/utilitarios.h"
#include "tests/apoio/operador_roteiro.h"

using namespace quir;

// The sign counts as part of the text being padded, so -5 at width 4 gives "00-5". A width shorter
// than the text leaves it whole.
TEST(ZerosEsquerda, LarguraENegativos) {
    // clang-format off
    struct { int64_t valor; int largura; const char* esperado; } casos[] = {
        {7, 2, "07"}, {123, 2, "123"}, {-5, 4, "00-5"}, {1, 2, "01"}, {0, 4, "0000"}, {42, 0, "42"}, {-12, 2, "-12"}};
    // clang-format on
    for (auto& c : casos) EXPECT_EQ(ZerosEsquerda(c.valor, c.largura), c.esperado) << c.valor << "/" << c.largura;
}

// ZerosAte pads on the left up to the size, or keeps only the first characters when the text is
// longer.
TEST(ZerosAte, CompletaOuFicaComOsPrimeiros) {
    // clang-format off
    struct { const char* texto; std::size_t tamanho; const char* esperado; } casos[] = {
        {"7", 3, "007"}, {"", 2, "00"}, {"12", 2, "12"}, {"12345", 3, "123"}, {"0012", 0, ""}};
    // clang-format on
    for (auto& c : casos) EXPECT_EQ(ZerosAte(c.texto, c.tamanho), c.esperado) << c.texto << "/" << c.tamanho;
}

TEST(SomenteNumeros, FiltrosDeAlgarismos) {
    EXPECT_EQ(SomenteNumeros("  12.345-6 "), "123456");
    EXPECT_EQ(SomenteNumeros("\t1a2\x80"
                             "3\n"),
              "123");
    // SomenteNumerosCNPJ keeps upper-case letters as well as digits, so lowercase "emulador" gives
    // an empty result.
    EXPECT_EQ(SomenteNumerosCNPJ("  EMULADOR "), "EMULADOR");
    EXPECT_EQ(SomenteNumerosCNPJ("12.345.678/0001-95"), "12345678000195");
    EXPECT_EQ(SomenteNumerosCNPJ("emulador"), "");
}

// Builds the 32 punctuation bytes that LimpaTexto removes. The size assertion stops the loop if
// the list is built wrong.
TEST(LimpaTexto, DescartaOsTrintaEDoisCodigos) {
    std::string descartados;
    for (int c = 0x21; c <= 0x2D; ++c) descartados += static_cast<char>(c);
    descartados += "\x2F";
    for (int c = 0x3A; c <= 0x40; ++c) descartados += static_cast<char>(c);
    for (int c = 0x5B; c <= 0x60; ++c) descartados += static_cast<char>(c);
    descartados += "\x7B\x7D\x7E\xA8\xB4";
    ASSERT_EQ(descartados.size(), 32u);
    for (char c : descartados) EXPECT_EQ(LimpaTexto(std::string("a") + c + "b"), "ab") << static_cast<int>(c);
    // Besides those 32, the outer blanks and byte 0xB0 are dropped as well.
    EXPECT_EQ(LimpaTexto("  ab;c\xB0"
                         "1 "),
              "abc1");
    // '.', '|' and inner spaces are outside the removed set and are kept.
    EXPECT_EQ(LimpaTexto("a.b|c d"), "a.b|c d");
    EXPECT_EQ(LimpaTexto("\x80"
                         "AFE\xA6"),
              "CAFE");
    // The accented bytes 0xE7 and 0xE3 pass unchanged.
    EXPECT_EQ(LimpaTexto("\xE7\xE3"), "\xE7\xE3");
}

// Each byte from 1 to 254 is placed twice in a text, so the round trip covers it at two positions.
// The size check confirms the encoded length: two seed characters plus two per input byte.
TEST(CodificaTexto, IdaEVoltaDeTodosOsCodigosDe1a254) {
    for (int c = 1; c <= 254; ++c) {
        std::string texto = std::string("x") + static_cast<char>(c) + "y" + static_cast<char>(c);
        std::string codificado = CodificaTexto("S", texto);
        ASSERT_EQ(codificado.size(), 2 + 2 * texto.size());
        EXPECT_EQ(CodificaTexto("N", codificado), texto) << c;
    }
}

// Encoded output is uppercase hex only. The first two characters hold the seed, and over 400 calls
// more than 100 distinct seeds are expected.
TEST(CodificaTexto, FormatoHexadecimalMaiusculoESementesVariadas) {
    std::set<std::string> sementes;
    for (int i = 0; i < 400; ++i) {
        std::string c = CodificaTexto("S", "ABC");
        ASSERT_EQ(c.size(), 8u);
        EXPECT_EQ(c.find_first_not_of("0123456789ABCDEF"), std::string::npos) << c;
        sementes.insert(c.substr(0, 2));
    }
    EXPECT_GT(sementes.size(), 100u);  // o byte inicial varia entre as 256 sementes
}

// Decoding accepts lowercase hex, and a lone last character is read as a one-digit pair.
TEST(CodificaTexto, DecodificacaoAceitaMinusculasETextoImpar) {
    std::string c = CodificaTexto("S", "Serie 123");
    std::string minusculo;
    for (char ch : c) minusculo += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(CodificaTexto("N", minusculo), "Serie 123");
    // três caracteres: o terceiro é lido como um par de um algarismo
    EXPECT_EQ(CodificaTexto("N", "00F").size(), 1u);
    // algarismos só de 0-9 decodificam sem erro (série de SAT gravada sem codificar)
    EXPECT_NO_THROW(CodificaTexto("N", "900009237"));
}

TEST(CodificaTexto, ModosEErros) {
    // Empty input gives empty output in both modes, and any mode other than exactly "S" or "N"
    // (even "s") gives empty output.
    EXPECT_EQ(CodificaTexto("S", ""), "");
    EXPECT_EQ(CodificaTexto("N", ""), "");
    EXPECT_EQ(CodificaTexto("s", "abc"), "");
    EXPECT_EQ(CodificaTexto("X", "abc"), "");
    // Non-hex characters and too-short input throw EErroConversao, and the message is checked
    // below for "AB".
    for (const char* ruim : {"A", "AB", "ABZZ", "0G12", "SAT123"})
        EXPECT_THROW(CodificaTexto("N", ruim), EErroConversao) << ruim;
    try {
        CodificaTexto("N", "AB");
        FAIL();
    } catch (const EErroConversao& e) {
        EXPECT_STREQ(e.what(), "'$' n\xE3o \xE9 um valor inteiro v\xE1lido");
    }
}

// The overload that takes an operator processes pending messages once for each input character: 5
// for "12345".
TEST(CodificaTexto, ProcessaMensagensUmaVezPorCaractere) {
    teste::TOperadorRoteiro operador;
    CodificaTexto("S", "12345", operador);
    EXPECT_EQ(operador.mensagensProcessadas, 5);
}

// A wrong-length installation key raises EErroConversao rather than encoding. The default
// installation is restored afterwards because other tests use the same global.
TEST(CodificaTexto, ChaveDaInstalacaoComTamanhoErradoEhErroClaro) {
    TInstalacao inst = InstalacaoPadrao();
    inst.chaveCodificacao = "curta";
    SetInstalacao(inst);
    EXPECT_THROW(CodificaTexto("S", "abc"), EErroConversao);
    SetInstalacao(InstalacaoPadrao());
}
