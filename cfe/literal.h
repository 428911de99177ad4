#pragma once
// Literal acentuado convertido para CP1252 uma vez só: "Código"_cps devolve uma referência a
// um texto estático (útil nos geradores, que repetem as descrições a cada elemento).
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "comum/paginacodigo.h"

namespace quir {

template <std::size_t N>
struct TLiteralFixo {
    char texto[N];
    constexpr TLiteralFixo(const char (&t)[N]) { std::copy_n(t, N, texto); }
};

template <TLiteralFixo L>
const std::string& operator""_cps() {
    static const std::string convertido = Utf8ParaCp1252(std::string_view(L.texto, sizeof(L.texto) - 1));
    return convertido;
}

}  // namespace quir
