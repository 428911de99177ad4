/*
 * Parses integers and reals and formats doubles and TMoeda values through a pattern. Both kinds of
 * value become a TDecimal, a digit string with a count of integer digits and a separate sign, so
 * rounding works on decimal digits rather than on binary fractions. Formatar reads the pattern
 * with LerPadrao, rounds with Arredondar, then pads, trims, groups and adds the sign. The
 * overloads without separators take them from LocalidadeSistema().
 */
#include "comum/numeros.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "comum/localidade.h"
#include "comum/moeda.h"
#include "comum/texto.h"

namespace quir {
namespace {

// Número decimal exato: algarismos com a vírgula depois de `inteiros` deles
struct TDecimal {
    bool negativo = false;
    std::string digitos;
    // May be zero or negative for values below 1, or larger than digitos.size(); positions outside
    // digitos read as '0'. Example: 0.05 has inteiros -1.
    int inteiros = 0;
};

TDecimal DeReal(double v) {
    TDecimal d;
    // signbit keeps -0.0 negative; Formatar drops the minus whenever the result shows only zeros.
    d.negativo = std::signbit(v);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));  // 15 algarismos significativos
    std::string s(buf);
    std::size_t e = s.find('e');
    d.digitos = s.substr(0, 1) + s.substr(2, e - 2);
    // Example: 123.5 prints as "1.23500000000000e+02", giving digitos "123500000000000" and
    // inteiros 2 + 1 = 3.
    d.inteiros = std::atoi(s.c_str() + e + 1) + 1;
    return d;
}

TDecimal DeMoeda(const TMoeda& m) {
    TDecimal d;
    d.negativo = m.Bruto() < 0;
    // Negating in unsigned arithmetic also covers the most negative int64 value.
    uint64_t u = d.negativo ? 0 - static_cast<uint64_t>(m.Bruto()) : static_cast<uint64_t>(m.Bruto());
    d.digitos = std::to_string(u);
    // Padding to five digits leaves at least one integer digit: raw 5 becomes "00005" with
    // inteiros 1, that is 0.0005.
    if (d.digitos.size() < 5) d.digitos.insert(0, 5 - d.digitos.size(), '0');
    d.inteiros = static_cast<int>(d.digitos.size()) - 4;
    return d;
}

// Arredonda a `casas` decimais, metade para longe do zero
void Arredondar(TDecimal& d, int casas) {
    int manter = d.inteiros + casas;
    // The first digit lies at least two places past the last kept one, so the value rounds to
    // zero.
    if (manter < 0) {
        d.digitos = "0";
        d.inteiros = 1;
        return;
    }
    if (manter >= static_cast<int>(d.digitos.size())) return;
    bool sobe = d.digitos[manter] >= '5';
    d.digitos.resize(manter);
    if (!sobe) return;
    int i = manter - 1;
    // Carries through nines: "996" with inteiros 1 at one place keeps "99", rounds up to "00",
    // then gains a leading '1', giving "100" with inteiros 2, that is 10.0.
    for (; i >= 0 && d.digitos[i] == '9'; --i) d.digitos[i] = '0';
    if (i >= 0) {
        ++d.digitos[i];
    } else {
        d.digitos.insert(d.digitos.begin(), '1');
        ++d.inteiros;
    }
}

struct TPadrao {
    std::string prefixo, sufixo;
    int minInteiros = 0, minDecimais = 0, maxDecimais = 0;
    bool milhar = false;
};

// The first run of these characters is the numeric part; whatever comes before is the prefix and
// whatever follows is the suffix.
bool CaractereNumerico(char c) { return c == '0' || c == '#' || c == ',' || c == '.'; }

TPadrao LerPadrao(std::string_view p) {
    TPadrao r;
    std::size_t ini = 0;
    while (ini < p.size() && !CaractereNumerico(p[ini])) ++ini;
    std::size_t fim = ini;
    while (fim < p.size() && CaractereNumerico(p[fim])) ++fim;
    r.prefixo = p.substr(0, ini);
    r.sufixo = p.substr(fim);
    bool depoisDoPonto = false;
    // A ',' before the '.' turns on grouping, and one after it is ignored. A '0' after the '.'
    // raises minDecimais to its position, so "0.0#" gives minimum 1 and maximum 2 decimals;
    // "-,0.00" gives prefix "-", grouping, one integer digit and two decimals.
    for (char c : p.substr(ini, fim - ini)) {
        if (c == '.')
            depoisDoPonto = true;
        else if (c == ',')
            r.milhar = r.milhar || !depoisDoPonto;
        else if (depoisDoPonto) {
            ++r.maxDecimais;
            if (c == '0') r.minDecimais = r.maxDecimais;
        } else if (c == '0')
            ++r.minInteiros;
    }
    return r;
}

std::string Formatar(std::string_view padrao, TDecimal d, char decimal, char milhar) {
    TPadrao p = LerPadrao(padrao);
    Arredondar(d, p.maxDecimais);
    auto digito = [&](int i) { return i >= 0 && i < static_cast<int>(d.digitos.size()) ? d.digitos[i] : '0'; };
    std::string inteira;
    for (int i = 0; i < d.inteiros; ++i) inteira += digito(i);
    // An all-zero integer part becomes empty here, so with "#.##" the value 0.5 prints as ",5"
    // when the decimal separator is ','.
    inteira.erase(0, inteira.find_first_not_of('0'));
    if (static_cast<int>(inteira.size()) < p.minInteiros) inteira.insert(0, p.minInteiros - inteira.size(), '0');
    std::string fracao;
    for (int i = 0; i < p.maxDecimais; ++i) fracao += digito(d.inteiros + i);
    while (static_cast<int>(fracao.size()) > p.minDecimais && fracao.back() == '0') fracao.pop_back();
    if (p.milhar)
        for (int pos = static_cast<int>(inteira.size()) - 3; pos > 0; pos -= 3) inteira.insert(pos, 1, milhar);
    // The minus is dropped when only zeros and separators remain, so -0.001 with "0.00" gives
    // "0,00".
    bool zero = (inteira + fracao).find_first_not_of("0" + std::string(1, milhar)) == std::string::npos;
    std::string r = d.negativo && !zero ? "-" : "";
    r += p.prefixo + inteira;
    if (!fracao.empty()) r += decimal + fracao;
    return r + p.sufixo;
}

}  // namespace

std::optional<int64_t> LerInteiro(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negativo = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negativo = s[i++] == '-';
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= s.size()) return std::nullopt;
    uint64_t v = 0;
    // One more for negatives so the most negative int64 can be read.
    const uint64_t limite = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (negativo ? 1 : 0);
    for (; i < s.size(); ++i) {
        int dig;
        char c = s[i];
        if (c >= '0' && c <= '9')
            dig = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            dig = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            dig = c - 'A' + 10;
        else
            return std::nullopt;
        // Equivalent to v * base + dig <= limite, tested before multiplying so v never overflows.
        if (v > (limite - dig) / base) return std::nullopt;
        v = v * base + dig;
    }
    return negativo ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
}

std::optional<double> LerReal(std::string_view s, char separadorDecimal) {
    std::string t = Aparar(s);
    if (t.empty()) return std::nullopt;
    // The given separator is translated to '.', the form strtod expects.
    std::string c;  // forma canônica para strtod
    bool algarismo = false, ponto = false, expoente = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        char ch = t[i];
        if (ch >= '0' && ch <= '9') {
            algarismo = true;
            c += ch;
        } else if (ch == separadorDecimal && !ponto && !expoente) {
            ponto = true;
            c += '.';
        } else if ((ch == '-' || ch == '+') && (i == 0 || t[i - 1] == 'e' || t[i - 1] == 'E')) {
            c += ch;
        } else if ((ch == 'e' || ch == 'E') && algarismo && !expoente && i + 1 < t.size()) {
            expoente = true;
            c += 'e';
        } else {
            return std::nullopt;
        }
    }
    // Rejects incomplete endings such as "1e", "-" or "1e+".
    if (!algarismo || c.back() == 'e' || c.back() == '-' || c.back() == '+') return std::nullopt;
    char* fim = nullptr;
    double v = std::strtod(c.c_str(), &fim);
    // Values that overflow to infinity, such as "1e999", are rejected.
    if (*fim != '\0' || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string FormatarNumero(std::string_view padrao, double valor, char decimal, char milhar) {
    // NaN and infinities are caught before DeReal, whose parsing needs a digit and an exponent in
    // the printed text.
    if (std::isnan(valor)) return "NAN";
    if (std::isinf(valor)) return valor > 0 ? "INF" : "-INF";
    return Formatar(padrao, DeReal(valor), decimal, milhar);
}

std::string FormatarNumero(std::string_view padrao, const TMoeda& valor, char decimal, char milhar) {
    return Formatar(padrao, DeMoeda(valor), decimal, milhar);
}

std::string FormatarNumero(std::string_view padrao, double valor) {
    const TLocalidade& l = LocalidadeSistema();
    return FormatarNumero(padrao, valor, l.separadorDecimal, l.separadorMilhar);
}

std::string FormatarNumero(std::string_view padrao, const TMoeda& valor) {
    const TLocalidade& l = LocalidadeSistema();
    return FormatarNumero(padrao, valor, l.separadorDecimal, l.separadorMilhar);
}

std::string RealParaTexto(double valor, char separadorDecimal) {
    if (!std::isfinite(valor)) return FormatarNumero("0", valor, separadorDecimal, ' ');
    char buf[40];
    // %.15G drops trailing zeros and switches to exponent form for exponents below -4 or from 15
    // on: 1e20 prints "1E+20", 0.00001 prints "1E-05".
    std::snprintf(buf, sizeof buf, "%.15G", valor);
    std::string s(buf);
    std::size_t e = s.find('E');
    std::string mantissa = s.substr(0, e), expoente = e == std::string::npos ? "" : s.substr(e);
    if (!expoente.empty()) {  // "E-05" -> "E-5", "E+20" -> "E+20"
        // Searching from position 2 skips the 'E' and the sign, so "E-05" keeps "E-" plus "5";
        // "E+00" becomes "E+0".
        std::size_t dig = expoente.find_first_not_of("0", 2);
        expoente = expoente.substr(0, 2) + (dig == std::string::npos ? "0" : expoente.substr(dig));
    }
    for (char& ch : mantissa)
        if (ch == '.') ch = separadorDecimal;
    return mantissa + expoente;
}

}  // namespace quir
