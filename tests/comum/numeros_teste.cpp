/*
 * Tests number formatting, number parsing and the TMoeda fixed-point currency type. FormatarNumero
 * takes a pattern, a value and the decimal and grouping characters. One parameterized test runs
 * pattern, value and expected-text triples, all with a comma decimal and dot grouping. The parsing
 * tests check that LerInteiro, LerReal and TMoeda::DeTexto return an empty optional for rejected
 * text. The currency tests trace raw values, which hold four implied decimals, through arithmetic
 * and rounding.
 */
#include <gtest/gtest.h>

#include <limits>

#include "comum/erros.h"
#include "comum/moeda.h"
#include "comum/numeros.h"

using namespace quir;

// One formatting case: the pattern, the input value and the text expected with ',' as decimal and
// '.' as grouping.
struct CasoPadrao {
    const char* padrao;
    double valor;
    const char* esperado;
};

class PadraoNumero : public ::testing::TestWithParam<CasoPadrao> {};

TEST_P(PadraoNumero, FormataComVirgulaDecimalEPontoDeMilhar) {
    const CasoPadrao& c = GetParam();
    // The streamed pattern and value label a failing instance, since every instance shares one
    // test name.
    EXPECT_EQ(FormatarNumero(c.padrao, c.valor, ',', '.'), c.esperado) << c.padrao << " " << c.valor;
}

INSTANTIATE_TEST_SUITE_P(
    Padroes, PadraoNumero,
    ::testing::Values(CasoPadrao{"0.##", 18, "18"}, CasoPadrao{"0.##", 2.5, "2,5"}, CasoPadrao{"0.##", 2.567, "2,57"},
                      CasoPadrao{"0.##", 0.004, "0"}, CasoPadrao{"0.##", -0.004, "0"}, CasoPadrao{"00.00", 7, "07,00"},
                      CasoPadrao{"00.00", 18, "18,00"}, CasoPadrao{"00.00", 123.456, "123,46"},
                      CasoPadrao{"0.0000", 1.5, "1,5000"}, CasoPadrao{"0.000", 2.0005, "2,001"},
                      CasoPadrao{",0.00", 1234.5, "1.234,50"}, CasoPadrao{",0.00", 1234567.891, "1.234.567,89"},
                      CasoPadrao{",0.00", 999.995, "1.000,00"}, CasoPadrao{",0.00", -1234.5, "-1.234,50"},
                      CasoPadrao{",0.000", 4.1235, "4,124"}, CasoPadrao{",0.0000", 0.5, "0,5000"},
                      CasoPadrao{"-,0.00", 1.5, "-1,50"}, CasoPadrao{"+,0.00", 1.5, "+1,50"},
                      CasoPadrao{"0.00", 2.675, "2,68"}, CasoPadrao{"0.00", -2.675, "-2,68"},
                      CasoPadrao{"0.00", 0.125, "0,13"}, CasoPadrao{"0", 12.5, "13"},
                      CasoPadrao{"0.00", 1e-9, "0,00"}));

TEST(PadraoNumero, MoedaFormataSemPerderCasas) {
    EXPECT_EQ(FormatarNumero(",0.00", TMoeda::Bruto(12345678901234), ',', '.'), "1.234.567.890,12");
    EXPECT_EQ(FormatarNumero("0.##", TMoeda::Bruto(-25000), ',', '.'), "-2,5");
    // The separators are swapped here: '.' is the decimal and ',' the grouping character, which a
    // pattern without ',' never uses.
    EXPECT_EQ(FormatarNumero("0.00", TMoeda::Bruto(std::numeric_limits<int64_t>::min()), '.', ','),
              "-922337203685477.58");
    EXPECT_EQ(FormatarNumero("0.00", 10.0, '.', ','), "10.00");
}

// LerInteiro allows leading blanks, a sign, and a '$' or '0x' hexadecimal prefix. It rejects
// trailing blanks, fractions, exponents, bare prefixes or signs, and anything past the int64
// range.
TEST(LerInteiro, AceitaDecimalHexaBrancosAEsquerda) {
    EXPECT_EQ(LerInteiro(" 2"), 2);
    EXPECT_EQ(LerInteiro("02"), 2);
    EXPECT_EQ(LerInteiro("-15"), -15);
    EXPECT_EQ(LerInteiro("$1F"), 31);
    EXPECT_EQ(LerInteiro("0x10"), 16);
    EXPECT_EQ(LerInteiro("9223372036854775807"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(LerInteiro("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    for (const char* ruim : {"", " ", "2 ", "a", "1.0", "9223372036854775808", "$", "-", "0x", "1e3"})
        EXPECT_FALSE(LerInteiro(ruim).has_value()) << '"' << ruim << '"';
}

// The decimal separator is a parameter, so "0.07" is rejected when ',' is given. Blanks are
// allowed on both sides and an 'E' exponent is accepted.
TEST(LerReal, SeparadorDoSistemaEExpoente) {
    EXPECT_DOUBLE_EQ(*LerReal(" 0,07 ", ','), 0.07);
    EXPECT_DOUBLE_EQ(*LerReal("-1,5E2", ','), -150);
    EXPECT_DOUBLE_EQ(*LerReal("18", ','), 18);
    for (const char* ruim : {"", "0.07", "1,2,3", "abc", "1e", "--1", ",", "1,5-"})
        EXPECT_FALSE(LerReal(ruim, ',').has_value()) << '"' << ruim << '"';
}

// Only the digits needed to give back the same double are printed: 0.1 + 0.2 prints "0.3". Very
// small values switch to the "1E-5" exponent form.
TEST(RealParaTexto, SoAsCasasNecessarias) {
    EXPECT_EQ(RealParaTexto(0.07, ','), "0,07");
    EXPECT_EQ(RealParaTexto(0.07, '.'), "0.07");
    EXPECT_EQ(RealParaTexto(18, ','), "18");
    EXPECT_EQ(RealParaTexto(0.1 + 0.2, '.'), "0.3");
    EXPECT_EQ(RealParaTexto(1e-5, '.'), "1E-5");
}

// Text is scaled to four decimals, and the fifth decimal rounds half away from zero: 0,00005 gives
// raw 1 and 0,00004 gives raw 0. 922337203685478 is rejected because ×10000 it exceeds the int64
// maximum.
TEST(Moeda, TextoComSeparadorDado) {
    EXPECT_EQ(TMoeda::DeTexto("18", ',')->Bruto(), 180000);
    EXPECT_EQ(TMoeda::DeTexto(" -1,5 ", ',')->Bruto(), -15000);
    EXPECT_EQ(TMoeda::DeTexto("0,00005", ',')->Bruto(), 1);
    EXPECT_EQ(TMoeda::DeTexto("0,00004", ',')->Bruto(), 0);
    EXPECT_EQ(TMoeda::DeTexto("922337203685477,5807", ',')->Bruto(), std::numeric_limits<int64_t>::max());
    for (const char* ruim : {"", "    ", "1.5", "1,2,3", "x", "-", "922337203685478", "1 2"})
        EXPECT_FALSE(TMoeda::DeTexto(ruim, ',').has_value()) << '"' << ruim << '"';
}

// Raw values carry four decimals: DeInteiro(10) is 100000, so 10 + 0,3333 gives 103333. A product
// is rescaled by 10000: 15000 × 15000 = 225000000, which gives 22500, that is 1,5 × 1,5 = 2,25.
TEST(Moeda, AritmeticaEArredondamentoParaLongeDoZero) {
    TMoeda a = TMoeda::DeInteiro(10), b = TMoeda::Bruto(3333);
    EXPECT_EQ((a + b).Bruto(), 103333);
    EXPECT_EQ((a - b).Bruto(), 96667);
    EXPECT_EQ((TMoeda::Bruto(15000) * TMoeda::Bruto(15000)).Bruto(), 22500);
    EXPECT_EQ((TMoeda::Bruto(1) * TMoeda::Bruto(5000)).Bruto(), 1);  // 0,00005 -> 0,0001
    EXPECT_EQ((a / TMoeda::DeInteiro(3)).Bruto(), 33333);
    // Dividing by a default-constructed (zero) TMoeda throws EErroConversao instead of producing a
    // value.
    EXPECT_THROW(a / TMoeda(), EErroConversao);
    // Arredondar(2) keeps two of the four decimals, half away from zero: 1,2350 becomes 1,24 and
    // -1,2349 becomes -1,23.
    EXPECT_EQ(TMoeda::Bruto(12345).Arredondar(2).Bruto(), 12300);
    EXPECT_EQ(TMoeda::Bruto(12350).Arredondar(2).Bruto(), 12400);
    EXPECT_EQ(TMoeda::Bruto(-12350).Arredondar(2).Bruto(), -12400);
    EXPECT_EQ(TMoeda::Bruto(-12349).Arredondar(2).Bruto(), -12300);
    EXPECT_EQ(TMoeda::DeReal(2.00005).Bruto(), 20001);
    EXPECT_EQ(TMoeda::DeCentavos(1050).Bruto(), 105000);
    EXPECT_LT(TMoeda::Bruto(-1), TMoeda());
}
