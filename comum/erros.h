#pragma once
// Erros comuns do sistema. O texto de what() está em CP1252, como todo texto do sistema.
#include <exception>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quir {

// Erro de conversão (número, data ou texto codificado malformado)
class EErroConversao : public std::runtime_error {
public:
    explicit EErroConversao(const std::string& mensagem) : std::runtime_error(mensagem) {}
};

// Erro cuja explicação em português (what(): o que houve e o que fazer) vem com o texto original
// de quem falhou (uma biblioteca, o banco, o sistema) como detalhe, para quem quiser mostrá-lo à parte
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

// Texto de um erro para o operador: a explicação em português e o texto original como detalhe
// (vazio quando o próprio texto já é a mensagem). Num texto do sistema em inglês, a explicação
// começa pelo que o nosso texto diz que falhou, antes do ": " ("Erro ao abrir a porta COM1.").
struct TMensagemErro {
    std::string texto;
    std::string detalhe;
};
TMensagemErro MensagemDoErro(const std::exception& erro);

// Trecho de um texto e o que ele quer dizer para o técnico (os dois em UTF-8 no fonte)
struct TExplicacao {
    const char* trecho;
    const char* explicacao;
};
// A explicação (CP1252) do primeiro trecho da tabela que o texto contém, sem diferença de
// maiúsculas; nullopt quando nenhum
std::optional<std::string> ExplicacaoDoTrecho(std::span<const TExplicacao> tabela, std::string_view texto);

// Explicação em português de um texto em inglês do sistema ou de uma biblioteca ("Connection
// refused"); nullopt quando o texto não tem uma
std::optional<std::string> ExplicacaoTextoSistema(std::string_view texto);

}  // namespace quir
