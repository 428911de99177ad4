#pragma once
// Textos dos códigos de retorno e do estado de cada fabricante de impressora fiscal (CP1252).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quir {

// Mensagem do código de retorno da Bematech, Daruma ou Elgin ("BE", "DA", "EL");
// nullopt quando o código não tem mensagem
std::optional<std::string> MensagemRetorno(std::string_view fabricante, int32_t codigo);
// Código de erro fora da tabela do fabricante: o número aparece
std::string MensagemCodigoDesconhecido(int32_t codigo);

// Texto do ST3 da Sweda; nullopt para 0, 7, 8 e acima de 208
std::optional<std::string> MensagemST3Sweda(int32_t st3);

// Frases do estado da impressora e do estado fiscal da Epson ("0" ou "1" por posição),
// cada frase terminada em " - ", na ordem das posições
std::string EstadoImpressoraEpson(std::string_view estado);
std::string EstadoFiscalEpson(std::string_view estado);

}  // namespace quir
