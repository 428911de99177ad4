// Buffers de informação do Firebird lidos com os limites conferidos
#include <gtest/gtest.h>

#include <ibase.h>

#include <optional>
#include <string>

#include "db/firebird.h"
#include "db/info_firebird.h"

namespace quir::teste {
namespace {

// Resposta num buffer de 64 bytes completado com zeros, como o Firebird a devolve
std::string Buffer64(std::string resposta) {
    // resize also truncates, so a response longer than 64 bytes would be cut. Every response used
    // here is shorter.
    resposta.resize(64, '\0');
    return resposta;
}

// Item byte, a two-byte little-endian length of 4, then the value least significant byte first.
// For example, item with 7 gives item,4,0,7,0,0,0.
std::string Contagem(char item, int32_t valor) {
    std::string r = {item, 4, 0};
    for (int i = 0; i < 4; ++i) r += static_cast<char>((valor >> (8 * i)) & 0xFF);
    return r;
}

// Resposta a isc_info_sql_records com as contagens dadas
std::string Registros(int32_t selecionadas, int32_t incluidas, int32_t alteradas, int32_t excluidas) {
    // The four counts appear out of select/insert order and are followed by the inner end marker.
    // That makes 4 × 7 + 1 = 29 bytes.
    std::string itens = Contagem(isc_info_req_update_count, alteradas) +
                        Contagem(isc_info_req_delete_count, excluidas) +
                        Contagem(isc_info_req_select_count, selecionadas) +
                        Contagem(isc_info_req_insert_count, incluidas) + static_cast<char>(isc_info_end);
    // The outer length is written as one low byte with a zero high byte, which is correct only
    // while the inner block stays under 256 bytes.
    return std::string{isc_info_sql_records, static_cast<char>(itens.size()), 0} + itens +
           static_cast<char>(isc_info_end);
}

struct TCasoLinhas {
    const char* nome;
    std::string buffer;
    std::optional<int64_t> linhas;  // nullopt: resposta malformada
};

// The DML case expects 3 inserted + 2 updated + 1 deleted = 6, without the 7 selected rows. A
// length running past the buffer, a cut header, an inner item overrunning its block, truncation
// and a negative count must all throw EErroBanco. An empty buffer counts 0.
TEST(InfoFirebird, LinhasAlteradasComOsLimitesConferidos) {
    const TCasoLinhas casos[] = {
        // comando de definição de dados: o Firebird 3 responde só o fim
        {"DDL", Buffer64("\x01\x00\x00"), 0},
        {"DML", Buffer64(Registros(7, 3, 2, 1)), 6},
        {"SemContagem", Buffer64(std::string{isc_info_sql_records, 1, 0, isc_info_end, isc_info_end}), 0},
        {"RespostaExata", Registros(0, 0, 5, 0), 5},
        {"ComprimentoAlemDoFim", Buffer64(std::string{isc_info_sql_records, '\xff', '\x7f'}), std::nullopt},
        {"ComprimentoCortado", std::string{isc_info_sql_records, 1}, std::nullopt},
        {"ItemInternoAlemDoFim", Buffer64(std::string{isc_info_sql_records, 3, 0, isc_info_req_update_count, 9, 0}),
         std::nullopt},
        {"Truncada", Buffer64(std::string{isc_info_truncated}), std::nullopt},
        {"ContagemNegativa", Buffer64(Registros(0, -1, 0, 0)), std::nullopt},
        {"Vazia", "", 0},
    };
    for (const TCasoLinhas& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.linhas)
            EXPECT_EQ(LinhasAlteradasInfo(c.buffer), *c.linhas);
        else
            EXPECT_THROW(LinhasAlteradasInfo(c.buffer), EErroBanco);
    }
}

// The value width follows the length field: four bytes for type 1 (select) and one byte for type 8
// (exec procedure).
TEST(InfoFirebird, TipoDoComando) {
    EXPECT_EQ(TipoComandoInfo(Buffer64(std::string{isc_info_sql_stmt_type, 4, 0, 1, 0, 0, 0, isc_info_end})),
              isc_info_sql_stmt_select);
    EXPECT_EQ(TipoComandoInfo(std::string{isc_info_sql_stmt_type, 1, 0, 8}), isc_info_sql_stmt_exec_procedure);
    // A response holding only the end marker has no type and throws. So does a length of 4
    // followed by only one byte.
    EXPECT_THROW(TipoComandoInfo(Buffer64("\x01")), EErroBanco);
    EXPECT_THROW(TipoComandoInfo(std::string{isc_info_sql_stmt_type, 4, 0, 1}), EErroBanco);
}

// Reads up to eight bytes little-endian and sign-extends from the last byte. \x02\x01 gives
// 0x0102, a single 0xff gives -1, and 0x80 in the eighth byte gives INT64_MIN. Nine bytes throw
// and empty input gives 0.
TEST(InfoFirebird, InteiroLittleEndianComSinal) {
    EXPECT_EQ(InteiroInfo(""), 0);
    EXPECT_EQ(InteiroInfo(std::string("\x02\x01", 2)), 0x0102);
    EXPECT_EQ(InteiroInfo("\xff"), -1);
    EXPECT_EQ(InteiroInfo(std::string(8, '\xff')), -1);
    EXPECT_EQ(InteiroInfo(std::string("\x00\x00\x00\x00\x00\x00\x00\x80", 8)), INT64_MIN);
    EXPECT_THROW(InteiroInfo(std::string(9, '\x01')), EErroBanco);
}

}  // namespace
}  // namespace quir::teste
