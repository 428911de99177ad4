/*
 * Converts between calendar parts and a day count from 1899-12-30 held in a double, whose fraction
 * is the time of day, and formats and parses that value. Encoding validates every range and goes
 * through a civil day count relative to 1970-01-01. Decoding reverses the same arithmetic and
 * rebuilds hours down to milliseconds from the fraction. Formatting walks a pattern token by token
 * and takes date and time separators from the system locale.
 */
#include "comum/datahora.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "comum/erros.h"
#include "comum/localidade.h"
#include "comum/paginacodigo.h"

namespace quir {
namespace {

constexpr double kMsPorDia = 86400000.0;

bool Bissexto(int a) { return (a % 4 == 0 && a % 100 != 0) || a % 400 == 0; }

int DiasNoMes(int a, int m) {
    static const int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && Bissexto(a) ? 29 : dias[m - 1];
}

// Dias desde 0001-01-01 (dia 1) até a data; algoritmo civil
long DiasCivis(int a, int m, int d) {
    // Moves January and February to the end of the previous year so a leap day falls last;
    // 2024-02-10 is computed as the last month of 2023.
    a -= m <= 2;
    long era = a / 400;
    long anoDaEra = a - era * 400;
    // Day of the year counted from March 1: for March (153*0+2)/5 = 0, for April (153*1+2)/5 = 31.
    long diaDoAno = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long diaDaEra = anoDaEra * 365 + anoDaEra / 4 - anoDaEra / 100 + diaDoAno;
    return era * 146097 + diaDaEra - 719468;  // dias desde 1970-01-01
}

constexpr long kDias1899 = -25569;  // 1899-12-30 em dias desde 1970-01-01

void CivilDeDias(long z, int& a, int& m, int& d) {
    z += 719468;
    // Floors the division for negative counts so days before the first era land in the earlier era
    // rather than era 0.
    long era = (z >= 0 ? z : z - 146096) / 146097;
    long doe = z - era * 146097;
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long y = yoe + era * 400;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    a = static_cast<int>(y + (m <= 2));
}

std::string DoisDigitos(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

std::string Preencher(int v, int largura) {
    std::string s = std::to_string(v);
    return s.size() < static_cast<std::size_t>(largura) ? std::string(largura - s.size(), '0') + s : s;
}

// Quantas vezes o caractere c (sem caixa) se repete a partir de i
std::size_t Repeticoes(std::string_view p, std::size_t i) {
    // Comparison ignores case, so "Dd" is one run of length 2.
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(p[i])));
    std::size_t n = 0;
    while (i + n < p.size() && std::tolower(static_cast<unsigned char>(p[i + n])) == c) ++n;
    return n;
}

}  // namespace

std::optional<TDataHora> TentarCodificar(const TPartesDataHora& p) {
    // The day bound comes from DiasNoMes, so 29/02 passes only in leap years (2000 yes, 1900 no).
    if (p.ano < 1 || p.ano > 9999 || p.mes < 1 || p.mes > 12 || p.dia < 1 || p.dia > DiasNoMes(p.ano, p.mes))
        return std::nullopt;
    if (p.hora < 0 || p.hora > 23 || p.minuto < 0 || p.minuto > 59 || p.segundo < 0 || p.segundo > 59 ||
        p.milissegundo < 0 || p.milissegundo > 999)
        return std::nullopt;
    // Example: 1900-01-01 is -25567 days from 1970, minus -25569 gives dias = 2.
    double dias = static_cast<double>(DiasCivis(p.ano, p.mes, p.dia) - kDias1899);
    double fracao = (((p.hora * 60.0 + p.minuto) * 60.0 + p.segundo) * 1000.0 + p.milissegundo) / kMsPorDia;
    // Before the base date the fraction is subtracted, so 1899-12-29 06:00 becomes -1.25: the
    // integer part marks the date and the fraction's magnitude is the time.
    return TDataHora{dias >= 0 ? dias + fracao : dias - fracao};
}

TDataHora Codificar(const TPartesDataHora& p) {
    auto r = TentarCodificar(p);
    if (!r) throw EErroConversao("Data ou hora inválida"_cp);
    return *r;
}

TDataHora CodificarData(int ano, int mes, int dia) { return Codificar({ano, mes, dia}); }

TPartesDataHora Decodificar(TDataHora dh) {
    TPartesDataHora p;
    double inteiro = std::trunc(dh.dias);
    // fabs reads the time back as a positive magnitude for negative values, matching the
    // subtraction in TentarCodificar.
    long ms = std::lround(std::fabs(dh.dias - inteiro) * kMsPorDia);
    // Rounding can reach a whole day (0.9999999999 gives 86400000 ms); capping at 23:59:59.999
    // keeps the decoded date unchanged.
    if (ms >= static_cast<long>(kMsPorDia)) ms = static_cast<long>(kMsPorDia) - 1;
    CivilDeDias(static_cast<long>(inteiro) + kDias1899, p.ano, p.mes, p.dia);
    p.hora = static_cast<int>(ms / 3600000);
    p.minuto = static_cast<int>(ms / 60000 % 60);
    p.segundo = static_cast<int>(ms / 1000 % 60);
    p.milissegundo = static_cast<int>(ms % 1000);
    return p;
}

TDataHora SoData(TDataHora dh) { return {std::trunc(dh.dias)}; }
// Always non-negative, the same magnitude Decodificar reads as the time.
TDataHora SoHora(TDataHora dh) { return {std::fabs(dh.dias - std::trunc(dh.dias))}; }

TDataHora Agora() {
    auto agora = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(agora);
    std::tm local{};
    localtime_r(&t, &local);
    // std::tm has no sub-second field, so milliseconds come from the epoch count of the same
    // instant.
    int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(agora.time_since_epoch()).count() %
                              1000);
    return Codificar(
        {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ms});
}

TDataHora Hoje() { return SoData(Agora()); }

// Adding 25569 moves the origin from 1970-01-01 to 1899-12-30: 0 seconds gives 25569.0, and 43200
// seconds gives 25569.5.
TDataHora DeSegundosUnix(double segundos) { return {segundos / 86400.0 - kDias1899}; }

std::string FormatarDataHora(std::string_view padrao, TDataHora dh) {
    TPartesDataHora p = Decodificar(dh);
    const TLocalidade& l = LocalidadeSistema();
    std::string r;
    // Each pass emits one token and advances by the consumed length n, which can be shorter than
    // the run: "ddd" emits dd, then d.
    for (std::size_t i = 0; i < padrao.size();) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(padrao[i])));
        std::size_t n = Repeticoes(padrao, i);
        // clang-format off
        switch (c) {
        case 'd': r += n >= 2 ? DoisDigitos(p.dia) : std::to_string(p.dia); n = std::min<std::size_t>(n, 2); break;
        case 'm': r += n >= 2 ? DoisDigitos(p.mes) : std::to_string(p.mes); n = std::min<std::size_t>(n, 2); break;
        case 'h': r += n >= 2 ? DoisDigitos(p.hora) : std::to_string(p.hora); n = std::min<std::size_t>(n, 2); break;
        case 'n': r += n >= 2 ? DoisDigitos(p.minuto) : std::to_string(p.minuto); n = std::min<std::size_t>(n, 2); break;
        case 's': r += n >= 2 ? DoisDigitos(p.segundo) : std::to_string(p.segundo); n = std::min<std::size_t>(n, 2); break;
        // Milliseconds are zero-padded only with three or more z; "zz" prints like "z".
        case 'z': r += n >= 3 ? Preencher(p.milissegundo, 3) : std::to_string(p.milissegundo); n = std::min<std::size_t>(n, 3); break;
        case 'y':
            // Three or more y give the four-digit year; fewer give the last two digits, e.g. 2024
            // gives "24".
            if (n >= 3) { r += Preencher(p.ano, 4); n = std::min<std::size_t>(n, 4); }
            else { r += DoisDigitos(p.ano % 100); n = 2; }
            break;
        case '/': r += l.separadorData; n = 1; break;
        case ':': r += l.separadorHora; n = 1; break;
        case '\'': case '"': {
            // A quote without a closing partner copies the rest of the pattern; n then reaches
            // past the end, which ends the loop. An empty pair emits nothing.
            std::size_t fim = padrao.find(padrao[i], i + 1);
            if (fim == std::string_view::npos) fim = padrao.size();
            r += padrao.substr(i + 1, fim - i - 1);
            n = fim - i + 1;
            break;
        }
        default: r += padrao[i]; n = 1;
        }
        // clang-format on
        i += n;
    }
    return r;
}

std::string DataCurta(TDataHora dh) { return FormatarDataHora(LocalidadeSistema().formatoDataCurta, dh); }

std::optional<TDataHora> LerDataHoraCompacta(std::string_view s) {
    // Only 8 or 14 digits reach stoi, so each field is a plain 2- or 4-digit number.
    if (s.size() != 8 && s.size() != 14) return std::nullopt;
    for (char c : s)
        if (c < '0' || c > '9') return std::nullopt;
    auto num = [&](std::size_t pos, std::size_t n) { return std::stoi(std::string(s.substr(pos, n))); };
    TPartesDataHora p{num(0, 4), num(4, 2), num(6, 2)};
    if (s.size() == 14) {
        p.hora = num(8, 2);
        p.minuto = num(10, 2);
        p.segundo = num(12, 2);
    }
    // Range checks are left to TentarCodificar: "20240230" parses as 2024-02-30 and yields
    // nullopt.
    return TentarCodificar(p);
}

}  // namespace quir
