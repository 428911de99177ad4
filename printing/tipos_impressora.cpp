/*
 * Turns the printer enums into display names and Windows code page numbers, and maps list
 * positions stored in PDV.INI back to enum values. Every lookup indexes a table kept in enum order
 * through NaFaixa, so a value outside the table yields the fallback instead of reading past the
 * array.
 */
#include "printing/tipos_impressora.h"

#include <iterator>

namespace quir {
namespace {

// Indexes a fixed array with a bounds check. With a seven-entry table, index 7 or -1 returns
// padrao.
template <class T, std::size_t N>
T NaFaixa(const T (&tabela)[N], int indice, T padrao) {
    return indice >= 0 && indice < static_cast<int>(N) ? tabela[indice] : padrao;
}

const char* const kNomesModelo[] = {"ppTexto",  "ppEscPosEpson", "ppEscBematech", "ppEscDaruma",
                                    "ppEscVox", "ppEscDiebold",  "ppEscEpsonP2"};
const char* const kNomesPagina[] = {"pcNone", "pc437", "pc850", "pc852", "pc860", "pcUTF8", "pc1252"};
// Parallel to kNomesPagina, so the same position gives both the name and the number. For example,
// pcUTF8 at position 5 maps to 65001.
const int kNumerosPagina[] = {0, 437, 850, 852, 860, 65001, 1252};
const char* const kNomesStatus[] = {"stErro",       "stNaoSerial", "stPoucoPapel",  "stSemPapel",   "stGavetaAberta",
                                    "stImprimindo", "stOffLine",   "stTampaAberta", "stErroLeitura"};

// These asserts tie the name tables to the counts that ModeloPorIndice and PaginaCodigoPorIndice
// check against.
static_assert(std::size(kNomesModelo) == kQuantidadeModelos);
static_assert(std::size(kNomesPagina) == kQuantidadePaginasCodigo);

}  // namespace

const char* NomeModelo(TQuirPosPrinterModelo m) { return NaFaixa(kNomesModelo, static_cast<int>(m), ""); }

const char* NomePaginaCodigo(TQuirPosPaginaCodigo p) { return NaFaixa(kNomesPagina, static_cast<int>(p), ""); }

int NumeroPaginaCodigo(TQuirPosPaginaCodigo p) { return NaFaixa(kNumerosPagina, static_cast<int>(p), 0); }

const char* NomeStatus(TQuirPosTipoStatus s) { return NaFaixa(kNomesStatus, static_cast<int>(s), ""); }

std::optional<TQuirPosPrinterModelo> ModeloPorIndice(int64_t indice) {
    if (indice < 0 || indice >= kQuantidadeModelos) return std::nullopt;
    return static_cast<TQuirPosPrinterModelo>(indice);
}

std::optional<TQuirPosPaginaCodigo> PaginaCodigoPorIndice(int64_t indice) {
    if (indice < 0 || indice >= kQuantidadePaginasCodigo) return std::nullopt;
    return static_cast<TQuirPosPaginaCodigo>(indice);
}

}  // namespace quir
