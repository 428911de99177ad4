/*
 * Checks dates stored as a count of days from 30 December 1899, round trips through date and time
 * parts, and rejection of invalid parts. TentarCodificar gives an empty optional where Codificar
 * throws EErroConversao. Also checks formatting under the system locale and the reading of compact
 * digit strings.
 */
#include <gtest/gtest.h>

#include "comum/datahora.h"
#include "comum/erros.h"
#include "comum/localidade.h"

using namespace quir;

TEST(DataHora, DiaZeroEhTrintaDeDezembroDe1899) {
    EXPECT_DOUBLE_EQ(CodificarData(1899, 12, 30).dias, 0);
    // 31 December 1899 is day 1, so 1 January 1900 is day 2; days before the origin are negative,
    // and the Unix epoch falls on day 25569.
    EXPECT_DOUBLE_EQ(CodificarData(1900, 1, 1).dias, 2);
    EXPECT_DOUBLE_EQ(CodificarData(2026, 12, 13).dias, 46369);
    EXPECT_DOUBLE_EQ(CodificarData(1899, 12, 29).dias, -1);
    EXPECT_DOUBLE_EQ(DeSegundosUnix(0).dias, 25569);
}

TEST(DataHora, IdaEVoltaComHoraEMilissegundos) {
    // Covers a leap day, the first and last supported years, and a date before the origin.
    for (TPartesDataHora p : {TPartesDataHora{2026, 2, 28, 23, 59, 59, 999}, TPartesDataHora{2024, 2, 29, 0, 0, 0, 1},
                              TPartesDataHora{1, 1, 1, 12, 30, 0, 0}, TPartesDataHora{9999, 12, 31, 6, 7, 8, 9},
                              TPartesDataHora{1850, 6, 15, 18, 0, 0, 0}}) {
        TPartesDataHora d = Decodificar(Codificar(p));
        EXPECT_EQ(std::tie(d.ano, d.mes, d.dia, d.hora, d.minuto, d.segundo, d.milissegundo),
                  std::tie(p.ano, p.mes, p.dia, p.hora, p.minuto, p.segundo, p.milissegundo));
    }
}

TEST(DataHora, DatasInvalidasSaoRecusadas) {
    // 2025 is not a leap year; year 0 and 10000, hour 24, minute 60 and day 0 are all out of
    // range.
    for (TPartesDataHora p : {TPartesDataHora{2025, 2, 29}, TPartesDataHora{2026, 13, 1}, TPartesDataHora{2026, 4, 31},
                              TPartesDataHora{0, 1, 1}, TPartesDataHora{10000, 1, 1}, TPartesDataHora{2026, 1, 1, 24},
                              TPartesDataHora{2026, 1, 1, 0, 60}, TPartesDataHora{2026, 1, 0}}) {
        EXPECT_FALSE(TentarCodificar(p).has_value());
        EXPECT_THROW(Codificar(p), EErroConversao);
    }
}

TEST(DataHora, FormatosDoSistema) {
    // Empty settings give the default locale; it is reset at the end so other tests see the same
    // formats.
    SetLocalidadeSistema({});
    TDataHora dh = Codificar({2026, 3, 7, 9, 5, 4, 32});
    EXPECT_EQ(FormatarDataHora("dd/mm/yyyy", dh), "07/03/2026");
    EXPECT_EQ(FormatarDataHora("dd/mm/yyyy hh:nn:ss", dh), "07/03/2026 09:05:04");
    // "yy" keeps two digits of the year and "zzz" pads milliseconds to three, so 32 becomes "032".
    EXPECT_EQ(FormatarDataHora("dd/mm/yy hh:nn:ss:zzz", dh), "07/03/26 09:05:04:032");
    EXPECT_EQ(FormatarDataHora("dd/mm hh:nn:ss:zzz", dh), "07/03 09:05:04:032");
    EXPECT_EQ(FormatarDataHora("YYYYMMDDHHNNSS", dh), "20260307090504");
    // Quoted text is copied literally, and "d" writes the day without a leading zero.
    EXPECT_EQ(FormatarDataHora("'dia' d", dh), "dia 7");
    EXPECT_EQ(DataCurta(dh), "07/03/2026");
    // The "/" in the short date pattern is written as the '-' separator given here, so 7 March
    // 2026 becomes "2026-03-07".
    SetLocalidadeSistema({'.', ',', '-', '.', "yyyy/mm/dd"});
    EXPECT_EQ(DataCurta(dh), "2026-03-07");
    SetLocalidadeSistema({});
}

TEST(DataHora, DataCompacta) {
    EXPECT_EQ(LerDataHoraCompacta("20261213103000"), Codificar({2026, 12, 13, 10, 30, 0, 0}));
    EXPECT_EQ(LerDataHoraCompacta("20261213"), CodificarData(2026, 12, 13));
    // Rejected: empty, seven digits, month 13, thirteen digits, a letter, and hour 24.
    for (const char* ruim : {"", "2026121", "20261313", "2026121310300", "2026121x103000", "20261213246000"})
        EXPECT_FALSE(LerDataHoraCompacta(ruim).has_value()) << ruim;
}
