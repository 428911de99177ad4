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

// Erro cuja explicação em português (what()) vem com o texto original de quem falhou (uma
// biblioteca, o banco) como detalhe, para quem quiser mostrá-lo à parte
class EErroComDetalhe : public std::runtime_error {
public:
    EErroComDetalhe(const std::string& explicacao, std::string detalhe)
        : std::runtime_error(explicacao), detalhe_(std::move(detalhe)) {}
    const std::string& Detalhe() const { return detalhe_; }

private:
    std::string detalhe_;
};

// Texto inteiro de um erro: a explicação e, na linha seguinte, o detalhe (quando há)
std::string TextoComDetalhe(const std::exception& erro);

// Arquivo recusado ou que não pôde ser lido ou gravado
class EErroArquivo : public std::runtime_error {
public:
    explicit EErroArquivo(const std::string& mensagem) : std::runtime_error(mensagem) {}
};

}  // namespace quir
