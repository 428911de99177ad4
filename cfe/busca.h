#pragma once
// Busca de trecho: salta com memchr até cada ocorrência do primeiro caractere e compara o
// resto no próprio laço (as tags procuradas começam por "<", que aparece a cada poucos bytes,
// e quase sempre diferem já no segundo caractere).
#include <cstring>
#include <string_view>

namespace quir {

inline std::size_t Buscar(std::string_view texto, std::string_view alvo, std::size_t desde = 0) {
    const std::size_t n = texto.size(), m = alvo.size();
    if (desde > n || m > n - desde) return std::string_view::npos;
    if (m == 0) return desde;
    const char* base = texto.data();
    const char* fim = base + (n - m) + 1;  // última posição possível + 1
    for (const char* p = base + desde; p < fim; ++p) {
        p = static_cast<const char*>(std::memchr(p, alvo[0], static_cast<std::size_t>(fim - p)));
        if (!p) break;
        std::size_t k = 1;
        while (k < m && p[k] == alvo[k]) ++k;
        if (k == m) return static_cast<std::size_t>(p - base);
    }
    return std::string_view::npos;
}

}  // namespace quir
