#pragma once
// Erros comuns do sistema. O texto de what() está em CP1252, como todo texto do sistema.
#include <stdexcept>
#include <string>

namespace quir {

// Erro de conversão (número, data ou texto codificado malformado)
class EErroConversao : public std::runtime_error {
public:
    explicit EErroConversao(const std::string& mensagem) : std::runtime_error(mensagem) {}
};

}  // namespace quir
