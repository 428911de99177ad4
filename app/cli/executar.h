#pragma once
// A linha de comando inteira: argumentos, pasta do PDV, credencial de suporte, prazo, o comando
// e o código de saída.
#include <iosfwd>
#include <string>
#include <vector>

namespace quir::cli {

// `argumentos` sem o nome do programa; devolve o código de saída (TCodigoSaida)
int Executar(const std::vector<std::string>& argumentos, std::istream& entrada, std::ostream& saida,
             std::ostream& erros);

}  // namespace quir::cli
