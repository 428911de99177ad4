/*
 * Tests the code-page layer. It checks CP1252 to UTF-8 round trips, the _cp literal that turns
 * source text into CP1252 bytes, and conversion from CP1252 into the DOS pages and UTF-8 with '?'
 * for characters a page lacks. It also checks that broken UTF-8 is replaced and that Windows
 * code-page numbers are looked up.
 */
#include <gtest/gtest.h>

#include "comum/paginacodigo.h"

using namespace quir;

TEST(PaginaCodigo, Cp1252IdaEVoltaDeTodosOsCodigosDefinidos) {
    std::string todos;
    // Zero and the five positions Windows-1252 leaves unassigned are skipped, because they cannot
    // round-trip.
    for (int c = 1; c < 256; ++c)
        if (c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D) todos += static_cast<char>(c);
    EXPECT_EQ(Utf8ParaCp1252(Cp1252ParaUtf8(todos)), todos);
}

TEST(PaginaCodigo, LiteralDoFonteViraCp1252) {
    // The _cp suffix converts the UTF-8 source literal into CP1252 bytes, so comparisons with
    // CP1252 escapes match.
    EXPECT_EQ("CONFIGURAÇÕES"_cp,
              "CONFIGURA\xC7\xD5"
              "ES");
    EXPECT_EQ("€ – “ã”"_cp, "\x80 \x96 \x93\xE3\x94");
}

struct CasoPagina {
    TPagina destino;
    const char* esperado;
};

class ConversaoDe1252 : public ::testing::TestWithParam<CasoPagina> {};

TEST_P(ConversaoDe1252, AcentosEFaltantes) {
    // "ção€" em CP1252: o euro não existe nas páginas DOS e vira "?"
    std::string origem = "\xE7\xE3o\x80";
    EXPECT_EQ(ConverterPagina(origem, TPagina::cp1252, GetParam().destino), GetParam().esperado);
}

// 'ç' exists in every DOS page listed, while 'ã' exists only in 850 and 860 and becomes '?'
// elsewhere. The cp1252 target leaves the bytes unchanged.
INSTANTIATE_TEST_SUITE_P(Paginas, ConversaoDe1252,
                         ::testing::Values(CasoPagina{TPagina::cp437, "\x87?o?"},
                                           CasoPagina{TPagina::cp850, "\x87\xC6o?"},
                                           CasoPagina{TPagina::cp852, "\x87?o?"},
                                           CasoPagina{TPagina::cp860, "\x87\x84o?"},
                                           CasoPagina{TPagina::cp1252, "\xE7\xE3o\x80"},
                                           CasoPagina{TPagina::utf8, "\xC3\xA7\xC3\xA3o\xE2\x82\xAC"}));

TEST(PaginaCodigo, Utf8InvalidoViraInterrogacao) {
    // Each invalid byte, or a truncated sequence at the end, becomes one '?'. The '(' after a lead
    // byte with no valid continuation is kept as its own character.
    EXPECT_EQ(Utf8ParaCp1252("a\xC3(b\xFF"), "a?(b?");
    EXPECT_EQ(Utf8ParaCp1252("fim\xE2\x82"), "fim?");
}

TEST(PaginaCodigo, PorNumero) {
    TPagina p;
    // 65001 is the Windows number for UTF-8. Numbers with no matching TPagina return false.
    EXPECT_TRUE(PaginaPorNumero(65001, p));
    EXPECT_EQ(p, TPagina::utf8);
    EXPECT_TRUE(PaginaPorNumero(850, p));
    EXPECT_EQ(p, TPagina::cp850);
    EXPECT_FALSE(PaginaPorNumero(0, p));
    EXPECT_FALSE(PaginaPorNumero(1251, p));
}
