/*
 * Parses the item buffers that the Firebird client fills for statement and database information.
 * ItensInfo splits a buffer into code and content views that point into the caller's buffer, and
 * InteiroInfo decodes those contents. LinhasAlteradasInfo and TipoComandoInfo use both to pull out
 * counts and the statement type. Any inconsistency goes through Malformada.
 */
#include "db/info_firebird.h"

#include <ibase.h>

#include <limits>

#include "comum/paginacodigo.h"
#include "db/firebird.h"

namespace quir {
namespace {

// [[noreturn]] lets callers use it as the last step of a failing branch without returning a value.
[[noreturn]] void Malformada(const char* motivo) {
    throw EErroBanco("Resposta de informação do Firebird malformada: "_cp + motivo + ".");
}

// Conteúdo do primeiro item com o código dado (nenhum: vazio)
std::string_view Item(std::string_view buffer, unsigned char codigo) {
    // Only the first match counts. The result is a view into buffer, so it lives only as long as
    // that buffer.
    for (const TItemInfo& item : ItensInfo(buffer))
        if (item.codigo == codigo) return item.conteudo;
    return {};
}

}  // namespace

std::vector<TItemInfo> ItensInfo(std::string_view buffer) {
    std::vector<TItemInfo> itens;
    std::size_t p = 0;
    while (p < buffer.size()) {
        auto codigo = static_cast<unsigned char>(buffer[p++]);
        // isc_info_end stops the parse, so the zero padding that follows it is never read.
        if (codigo == isc_info_end) break;
        if (codigo == isc_info_truncated) Malformada("resposta truncada");
        if (codigo == isc_info_error) Malformada("item não reconhecido");
        // p never passes buffer.size() here, so the subtraction cannot wrap around.
        if (buffer.size() - p < 2) Malformada("comprimento incompleto");
        // The mask undoes InteiroInfo's sign extension. For example, bytes FF FF would decode as
        // -1 but give a length of 65535.
        std::size_t tamanho = static_cast<std::size_t>(InteiroInfo(buffer.substr(p, 2)) & 0xFFFF);
        p += 2;
        if (buffer.size() - p < tamanho) Malformada("item passa do fim do buffer");
        itens.push_back({codigo, buffer.substr(p, tamanho)});
        p += tamanho;
    }
    return itens;
}

// Bytes are combined from last to first, so the first byte is the least significant. For example,
// 01 02 gives 0x0201 = 513, and an empty view gives 0.
int64_t InteiroInfo(std::string_view conteudo) {
    if (conteudo.size() > 8) Malformada("inteiro com mais de 8 bytes");
    uint64_t valor = 0;
    for (std::size_t i = conteudo.size(); i-- > 0;) valor = (valor << 8) | static_cast<unsigned char>(conteudo[i]);
    // estende o sinal do último byte
    if (!conteudo.empty() && conteudo.size() < 8 && (static_cast<unsigned char>(conteudo.back()) & 0x80))
        valor |= ~uint64_t{0} << (8 * conteudo.size());
    // A single byte FF becomes -1 through the extension above. Eight bytes need no extension
    // because the top bit is already in place.
    return static_cast<int64_t>(valor);
}

int64_t LinhasAlteradasInfo(std::string_view resposta) {
    int64_t total = 0;
    // The content of the records item is itself an item list, so it is parsed again. If that item
    // is absent, Item gives an empty view and the total stays 0.
    for (const TItemInfo& item : ItensInfo(Item(resposta, isc_info_sql_records)))
        if (item.codigo == isc_info_req_insert_count || item.codigo == isc_info_req_update_count ||
            item.codigo == isc_info_req_delete_count) {
            int64_t parcial = InteiroInfo(item.conteudo);
            // Negative counts, or a sum that would overflow int64_t, are treated as malformed.
            if (parcial < 0 || parcial > std::numeric_limits<int64_t>::max() - total) Malformada("contagem inválida");
            total += parcial;
        }
    return total;
}

int TipoComandoInfo(std::string_view resposta) {
    std::string_view tipo = Item(resposta, isc_info_sql_stmt_type);
    // A missing item and an item with zero length both end up here.
    if (tipo.empty()) Malformada("sem o tipo do comando");
    return static_cast<int>(InteiroInfo(tipo));
}

}  // namespace quir
