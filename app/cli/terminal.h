#pragma once
// O terminal do técnico: textos do sistema (CP1252, CR LF) para a tela em UTF-8 e o que ele
// digita de volta, e o pouco que depende da plataforma (há alguém no terminal? ler sem eco).
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace quir::cli {

// CP1252 com CR LF ou CR sozinho para UTF-8 com LF
std::string ParaTerminal(std::string_view texto);
// UTF-8 digitado para CP1252
std::string DoTerminal(std::string_view texto);

// A entrada e a saída de erros são um terminal (um técnico pode responder)
bool EntradaInterativa();
bool ErrosNoTerminal();

// Uma linha da entrada padrão sem eco na tela; nullopt no fim da entrada
std::optional<std::string> LerLinhaSemEco(std::istream& entrada);
// Devolve o eco ao terminal se um pedido sem eco estiver em andamento (pedido de fim)
void RestaurarTerminal();

}  // namespace quir::cli
