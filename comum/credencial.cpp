/*
 * Checks a typed support credential: a three-character prefix, compared without regard to case,
 * followed by the decimal sum of today's day, month and year.
 */
#include "comum/credencial.h"

#include <string>

#include "comum/texto.h"

namespace quir {

bool CredencialValida(std::string_view digitado, std::string_view prefixo, TDataHora hoje) {
    if (prefixo.size() != 3) return false;
    const std::string texto = MaiusculasAnsi(digitado);
    const std::string esperadoPrefixo = MaiusculasAnsi(prefixo);
    if (texto.compare(0, 3, esperadoPrefixo) != 0) return false;
    const TPartesDataHora d = Decodificar(hoje);
    // Example: prefix "abc" on 15/03/2024 expects "ABC2042" (15+3+2024); the whole text must
    // match.
    return texto == esperadoPrefixo + std::to_string(d.dia + d.mes + d.ano);
}

}  // namespace quir
