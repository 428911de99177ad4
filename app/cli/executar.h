#pragma once
// A linha de comando inteira: argumentos, pasta do PDV, credencial de suporte, prazo, o comando
// e o código de saída.
#include <iosfwd>
#include <string>
#include <vector>

#include "app/cli/vigia.h"

namespace quir::cli {

// `argumentos` sem o nome do programa; devolve o código de saída (TCodigoSaida). O vigia recebe o
// prazo do comando e a conclusão da saída para um pedido de fim.
int Executar(const std::vector<std::string>& argumentos, std::istream& entrada, std::ostream& saida,
             std::ostream& erros, TVigiaComando& vigia);

}  // namespace quir::cli
