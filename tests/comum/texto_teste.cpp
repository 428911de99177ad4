/*
 * Tests the CP1252 text helpers: trimming, upper-casing, case-insensitive comparison, splitting
 * and replace-all.
 */
#include <gtest/gtest.h>

#include "comum/texto.h"

using namespace quir;

TEST(Texto, ApararTiraControlesEBrancos) {
    EXPECT_EQ(Aparar("\t  ab c \r\n"), "ab c");
    EXPECT_EQ(Aparar("   "), "");
}

TEST(Texto, CaixaAnsiEComparacao) {
    EXPECT_EQ(Maiusculas("a\xE7z"), "A\xE7Z");
    // MaiusculasAnsi also upper-cases CP1252 accented letters, including 0xFF to 0x9F, and leaves
    // 0xF7 alone. Maiusculas above changes only ASCII letters.
    EXPECT_EQ(MaiusculasAnsi("a\xE7\xE3z\xFF\xF7"), "A\xC7\xC3Z\x9F\xF7");
    EXPECT_TRUE(
        IguaisSemCaixa("Configura\xE7\xF5"
                       "es",
                       "CONFIGURA\xC7\xD5"
                       "ES"));
    EXPECT_FALSE(IguaisSemCaixa("abc", "abd"));
}

TEST(Texto, DividirTrocar) {
    EXPECT_EQ(Dividir("a||b|", '|'), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(TrocarTodos("a;b;;c", ";", "-"), "a-b--c");
    // Matches are replaced left to right without overlap, so "aaa" with "aa" gives "ba".
    EXPECT_EQ(TrocarTodos("aaa", "aa", "b"), "ba");
}
