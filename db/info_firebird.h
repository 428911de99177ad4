#pragma once
// Buffers de informação do Firebird (respostas de isc_dsql_sql_info e isc_database_info): uma
// sequência de itens, cada um com o código, o comprimento em 2 bytes (little-endian) e o
// conteúdo, até o item de fim. Toda leitura confere os limites do buffer; resposta malformada
// lança EErroBanco.
#include <cstdint>
#include <string_view>
#include <vector>

namespace quir {

struct TItemInfo {
    unsigned char codigo;
    std::string_view conteudo;
};

// Itens até o de fim (ou até acabar o buffer, preenchido com zeros depois da resposta)
std::vector<TItemInfo> ItensInfo(std::string_view buffer);
// Inteiro little-endian com sinal de até 8 bytes (vazio vale 0)
int64_t InteiroInfo(std::string_view conteudo);

// Linhas incluídas, alteradas e excluídas na resposta a isc_info_sql_records (0 sem contagem,
// como nos comandos de definição de dados)
int64_t LinhasAlteradasInfo(std::string_view resposta);
// Tipo do comando na resposta a isc_info_sql_stmt_type
int TipoComandoInfo(std::string_view resposta);

}  // namespace quir
