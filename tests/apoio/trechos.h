#pragma once
// Trechos de texto nas saídas e mensagens conferidas pelos testes
#include <cstddef>
#include <string>

namespace quir::teste {

inline bool Contem(const std::string& texto, const std::string& trecho) {
    return texto.find(trecho) != std::string::npos;
}

// Quantas vezes o trecho aparece (as sobrepostas contam)
inline std::size_t Ocorrencias(const std::string& texto, const std::string& trecho) {
    std::size_t n = 0;
    for (std::size_t p = texto.find(trecho); p != std::string::npos; p = texto.find(trecho, p + 1)) ++n;
    return n;
}

}  // namespace quir::teste
