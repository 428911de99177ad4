/*
 * Implements the TMoeda operations that are not constexpr: building a value from a double or from
 * text, rounding to fewer places, and multiplication and division. Products and scaled numerators
 * are computed in __int128, so v_ * o.v_ or v_ * kEscala cannot overflow on the way, and
 * DividirArredondando brings them back to four places, rounding halves away from zero.
 */
#include "comum/moeda.h"

#include <cmath>
#include <limits>
#include <string>

#include "comum/erros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"

namespace quir {
namespace {

// Divide arredondando a metade para longe do zero
int64_t DividirArredondando(__int128 numerador, __int128 divisor) {
    // Division truncates toward zero and the remainder takes the numerator's sign. Example: -25 /
    // 10 gives q = -2, r = -5; 2 * 5 >= 10 and the signs differ, so q becomes -3.
    __int128 q = numerador / divisor, r = numerador % divisor;
    if (r < 0) r = -r;
    if (2 * r >= (divisor < 0 ? -divisor : divisor)) q += ((numerador < 0) != (divisor < 0)) ? -1 : 1;
    return static_cast<int64_t>(q);
}

}  // namespace

// llround rounds halves away from zero; the product with kEscala is taken in double, so rounding
// applies to whatever that product holds.
TMoeda TMoeda::DeReal(double valor) { return Bruto(static_cast<int64_t>(std::llround(valor * kEscala))); }

std::optional<TMoeda> TMoeda::DeTexto(std::string_view texto, char separadorDecimal) {
    std::string t = Aparar(texto);
    std::size_t i = 0;
    bool negativo = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negativo = t[i++] == '-';
    __int128 inteiro = 0;
    // Counts digits read after the separator; digits past the fourth are not added to inteiro.
    int casas = -1;  // -1: antes do separador
    bool algarismo = false, sobe = false;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (c == separadorDecimal && casas < 0) {
            casas = 0;
        } else if (c >= '0' && c <= '9') {
            algarismo = true;
            if (casas >= 4) {
                // Only the fifth decimal decides rounding: "1,23456" gives 12346, while
                // "0,00004999" stays 0.
                if (casas == 4) sobe = c >= '5';
                ++casas;
                continue;
            }
            inteiro = inteiro * 10 + (c - '0');
            if (casas >= 0) ++casas;
            // Checked on every digit, so a long run of digits fails early rather than overflowing
            // __int128.
            if (inteiro > static_cast<__int128>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (!algarismo) return std::nullopt;
    // Scales up to four places: "12" becomes 120000 and "1,5" (casas 1) becomes 15000.
    for (int c = casas < 0 ? 0 : std::min(casas, 4); c < 4; ++c) inteiro *= 10;
    if (sobe) ++inteiro;
    // Checked again because the scaling and the round-up can push a value that passed the loop
    // past the limit.
    if (inteiro > static_cast<__int128>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return Bruto(static_cast<int64_t>(negativo ? -inteiro : inteiro));
}

// Casas below 0 act as 0. Example: v_ 12350 at two places uses fator 100; 12350 / 100 leaves 50, 2
// * 50 >= 100, so 124 * 100 = 12400, that is 1.24.
TMoeda TMoeda::Arredondar(int casas) const {
    if (casas >= 4) return *this;
    int64_t fator = 1;
    for (int i = casas < 0 ? 0 : casas; i < 4; ++i) fator *= 10;
    return Bruto(DividirArredondando(v_, fator) * fator);
}

TMoeda TMoeda::operator*(TMoeda o) const {
    // The raw product is in units of 10^-8, so dividing by kEscala returns it to four places.
    return Bruto(DividirArredondando(static_cast<__int128>(v_) * o.v_, kEscala));
}

TMoeda TMoeda::operator/(TMoeda o) const {
    if (o.v_ == 0) throw EErroConversao("Divisão por zero"_cp);
    // The numerator is scaled first so the quotient keeps four places: 1 / 3 is 100000000 / 30000,
    // giving 3333.
    return Bruto(DividirArredondando(static_cast<__int128>(v_) * kEscala, o.v_));
}

}  // namespace quir
