#pragma once
// A ajuda da linha de comando: a geral, a de um comando (COMANDO --help) e a lista dos comandos
// de um grupo (sat, ecf sozinhos), sempre quebrada em palavras para caber num terminal de 80 colunas.
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/comandos.h"

namespace quir::cli {

inline constexpr std::size_t kColunasAjuda = 80;

// Quebra cada linha mais larga que `largura` nos espaços; a continuação alinha com o começo da
// descrição (o texto depois do primeiro espaço duplo) ou com o recuo da linha
std::string QuebrarLinhas(std::string_view texto, std::size_t largura = kColunasAjuda);

// A ajuda geral: uso, comandos, opções e códigos de saída
void AjudaGeral(std::ostream& saida, const std::vector<const TComando*>& comandos);
// A ajuda das palavras dadas: o comando que elas nomeiam ou os comandos que começam por elas;
// falso quando não há nenhum
bool AjudaDasPalavras(std::ostream& saida, const std::vector<std::string>& palavras,
                      const std::vector<const TComando*>& comandos);
// "registro-impressoras-fiscais-cli 5.0.9"
std::string Versao();

}  // namespace quir::cli
