#pragma once
// Erro do componente SAT; what() é o texto do sistema em CP1252
#include <stdexcept>
#include <string>

namespace quir::sat {

class EQuirSATErro : public std::runtime_error {
public:
    explicit EQuirSATErro(const std::string& mensagem) : std::runtime_error(mensagem) {}
};

}  // namespace quir::sat
