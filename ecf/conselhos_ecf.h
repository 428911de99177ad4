#pragma once
// O que um código de retorno da impressora fiscal quer dizer, por fabricante, e o que conferir em
// seguida. Textos CP1252.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quir {

struct TConselhoECF {
    std::string significado;  // a mensagem do fabricante
    std::string conferir;     // vazio quando não há conselho para o código
};

// Pelo código do fabricante ("BE", "DA", "EL", "SW", "EP"). Na Sweda o código é o ST3 do estado
// da impressora. nullopt quando o fabricante não tem texto para o código.
std::optional<TConselhoECF> ConselhoECF(std::string_view fabricante, int32_t codigo);

}  // namespace quir
