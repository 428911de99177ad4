// Qualquer texto com tags, em qualquer modelo: a tradução nunca derruba o programa, e texto
// marcado como literal (texto de documento) sai exatamente como entrou.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "printing/posprinter.h"
#include "printing/tags.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    if (tamanho < 2) return 0;
    using namespace quir;
    TQuirPosPrinter impressora;
    impressora.SetModelo(static_cast<TQuirPosPrinterModelo>(dados[0] % kQuantidadeModelos));
    impressora.SetPaginaDeCodigo(static_cast<TQuirPosPaginaCodigo>(dados[1] % kQuantidadePaginasCodigo));
    impressora.SetTraduzirTags((dados[1] & 0x40) == 0);
    impressora.SetIgnorarTags((dados[1] & 0x80) != 0);
    impressora.SetColunasFonteNormal(dados[0] >> 3);
    std::string texto(reinterpret_cast<const char*>(dados) + 2, tamanho - 2);
    impressora.DecodificarTagsFormatacao(impressora.CodificarPaginaDeCodigo(texto));
    if (impressora.TraduzirTags() && impressora.DecodificarTagsFormatacao(TextoLiteral(texto)) != texto) std::abort();
    return 0;
}
