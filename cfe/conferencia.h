#pragma once
// Conferência dos documentos que vêm de fora: tamanho (nenhum equipamento produz um documento
// maior que o limite) e, para os arquivos escolhidos pelo técnico, se o documento é um CF-e ou
// CFe-Canc autorizado inteiro (elemento raiz, tags fechadas, chave com dígito verificador certo).
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quir::cfe {

// Documento recusado; what() em CP1252
class EDocumentoInvalido : public std::runtime_error {
public:
    explicit EDocumentoInvalido(const std::string& mensagem) : std::runtime_error(mensagem) {}
};

enum class TTipoDocumento { CFe, CFeCanc };

// Maior documento aceito (CF-e, CFe-Canc, configuração de rede)
inline constexpr std::size_t kTamanhoMaximoDocumento = std::size_t{2} << 20;

// Documento acima do limite: recusado antes de ser lido
void ConferirTamanhoDocumento(std::size_t bytes);
// Documento que não é o CF-e (ou CFe-Canc) autorizado inteiro: EDocumentoInvalido com a razão
void ConferirDocumentoCompleto(std::string_view texto, TTipoDocumento tipo);
// Texto do arquivo (linhas com CR LF), lido só quando cabe no limite e conferido
std::string LerDocumentoCompleto(const std::string& arquivo, TTipoDocumento tipo);

}  // namespace quir::cfe
