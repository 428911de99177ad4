// Tabelas de comandos de cada família de impressora, como dados.
#include <array>

#include "printing/modelos_esc.h"
#include "printing/tags.h"

namespace quir {
namespace {

using TCampo = std::string TQuirPosComandos::*;
using C = TQuirPosComandos;

// Ordem das colunas da tabela abaixo
// clang-format off
const std::array<TCampo, 30> kCampos = {
    &C::Beep,            &C::AlinhadoCentro,   &C::AlinhadoDireita,   &C::AlinhadoEsquerda,
    &C::CorteParcial,    &C::DesligaAlturaDupla, &C::DesligaInvertido, &C::DesligaModoPagina,
    &C::EspacoEntreLinhasPadrao, &C::ImprimePagina, &C::LigaAlturaDupla, &C::LigaInvertido,
    &C::FonteNormal,     &C::LigaCondensado,   &C::CorteTotal,        &C::EspacoEntreLinhasPrefixo,
    &C::LigaExpandido,   &C::DesligaCondensado, &C::DesligaExpandido, &C::DesligaItalico,
    &C::DesligaNegrito,  &C::DesligaSublinhado, &C::FonteA,           &C::FonteB,
    &C::LigaItalico,     &C::LigaModoPagina,   &C::LigaNegrito,       &C::LigaSublinhado,
    &C::PuloDeLinha,     &C::Zera};

// Uma linha por família, na ordem de kCampos, em hexadecimal ("" = sem comando)
const char* const kTabela[6][30] = {
    // Texto
    {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
     "0D 0A", ""},
    // EscEpsonP2
    {"", "", "", "", "", "", "", "", "1B 32", "", "", "", "0F", "0F", "", "1B 30", "1B 57 31", "12", "1B 57 30",
     "1B 35", "1B 48", "1B 2D 00", "12", "0F", "1B 34", "", "1B 47", "1B 2D 01", "0A", "1B 40 0F"},
    // EscPosEpson
    {"1B 28 41 05 00 61 64 01 32 32", "1B 61 01", "1B 61 02", "1B 61 00", "1D 56 01", "1D 21 00", "1D 42 00", "1B 53",
     "1B 32", "1B 0C", "1D 21 01", "1D 42 01", "1B 21 00", "0F", "1D 56 00", "1B 33", "1D 21 10", "12", "1D 21 00",
     "1B 35", "1B 45 00", "1B 2D 00", "1B 4D 00", "1B 4D 01", "1B 34", "1B 4C", "1B 45 01", "1B 2D 01", "0A", "1B 40"},
    // EscDiebold
    {"1B 28 41 05 00 61 64 01 32 32", "1B 61 01", "1B 61 02", "1B 61 00", "1D 56 01", "1D 21 00", "1D 42 00", "1B 53",
     "1B 32", "1B 0C", "1D 21 01", "1D 42 01", "1B 21 00", "0F", "1D 56 00", "1B 33", "1D 21 10", "12", "1B 21 00",
     "1B 35", "1B 45 00", "1B 2D 00", "1B 4D 00", "1B 4D 01", "1B 34", "1B 4C", "1B 45 01", "1B 2D 01", "0A", "1B 40"},
    // EscBematech e EscElgin
    {"1B 28 41 04 00 01 02 01 00", "1B 61 01", "1B 61 02", "1B 61 00", "1B 6D", "1B 64 00", "", "", "1B 32", "",
     "1B 64 01", "", "1B 21 00 1B 48 1B 35", "1B 0F", "1B 77", "1B 33", "1B 57 01", "1B 48", "1B 57 00", "1B 35",
     "1B 46", "1B 2D 00", "1B 48", "1B 0F", "1B 34", "", "1B 45", "1B 2D 01", "0A", "1B 40"},
    // EscDaruma
    {"07", "1B 6A 01", "1B 6A 02", "1B 6A 00", "1B 6D", "1B 77 00", "", "", "1B 32", "", "1B 77 01", "",
     "1B 21 00 12", "1B 0F", "1B 6D", "1B 33", "1B 57 01", "12", "1B 57 00", "1B 34 00", "1B 46", "1B 2D 00", "14",
     "1B 0F", "1B 34 01", "", "1B 45", "1B 2D 01", "0A", "1B 40"},
};
// clang-format on

}  // namespace

// Turns the table's hex text into raw bytes: only the characters 0-9 and A-F count, and everything
// else, spaces and lowercase letters included, is skipped. Digits pair up in order, so "1F 2"
// gives the single byte 0x1F and the unpaired trailing digit is dropped; "" gives an empty string,
// which means the family has no such command.
std::string Hex(std::string_view texto) {
    std::string r;
    int alto = -1;
    for (char c : texto) {
        // v is -1 for any character that is not a digit or an uppercase hex letter, so separators
        // never break a pair that has already started.
        int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (v < 0) continue;
        // alto keeps the first digit of a pair until the second one arrives; -1 means no pair is
        // open.
        if (alto < 0) {
            alto = v;
        } else {
            r += static_cast<char>(alto * 16 + v);
            alto = -1;
        }
    }
    return r;
}

// Fills every command field of one family by walking kCampos and the family's row together, so
// column i of kTabela always lands in the member kCampos[i] points to.
TQuirPosComandos ComandosDaFamilia(TFamiliaComandos familia) {
    TQuirPosComandos cmd;
    // The enum value indexes the row directly, so the TFamiliaComandos ordinals must follow the
    // row order of kTabela (Texto first, EscDaruma last); EscElgin shares the EscBematech row, and
    // a value of 6 or more would read outside the table.
    const auto& linha = kTabela[static_cast<int>(familia)];
    for (std::size_t i = 0; i < kCampos.size(); ++i) cmd.*kCampos[i] = Hex(linha[i]);
    return cmd;
}

// Lists the tags each family cannot print. EscEpsonP2 starts from every barcode tag and adds
// alignment, inversion, cut, logo, drawer, beep and page-mode tags; the other ESC families refuse
// only a few barcode or page-mode tags.
std::vector<std::string> TagsNaoSuportadasDaFamilia(TFamiliaComandos familia) {
    switch (familia) {
        case TFamiliaComandos::EscEpsonP2: {
            std::vector<std::string> r = TagsCodBarras();
            for (const char* t : {"<ad>", "<ae>", "<ce>", "<in>", "</in>", "</corte_parcial>", "</corte_total>",
                                  "<logo_imprimir>", "</abre_gaveta>", "<abre_gaveta>", "</beep>", "<mp>"})
                r.push_back(t);
            return r;
        }
        case TFamiliaComandos::EscPosEpson: return {"<msi>"};
        case TFamiliaComandos::EscDiebold: return {"<msi>", "<code128c>"};
        case TFamiliaComandos::EscBematech: return {"<msi>", "<code128c>", "<mp>"};
        case TFamiliaComandos::EscDaruma: return {"<code128c>", "<mp>"};
        // The plain text family refuses nothing and falls through to the empty list, as does any
        // enum value not handled in the switch.
        case TFamiliaComandos::Texto: break;
    }
    return {};
}

}  // namespace quir
