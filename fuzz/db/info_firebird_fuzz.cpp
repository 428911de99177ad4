// Buffers de informação do Firebird malformados: a leitura confere os limites e recusa com
// EErroBanco, nunca lê fora do buffer (o buffer é exatamente a entrada)
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "db/firebird.h"
#include "db/info_firebird.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    // cópia do tamanho exato: o ASan acusa qualquer byte lido além dela
    std::unique_ptr<char[]> copia(new char[tamanho]);
    std::copy(dados, dados + tamanho, copia.get());
    std::string_view buffer(copia.get(), tamanho);
    try {
        for (const quir::TItemInfo& item : quir::ItensInfo(buffer))
            if (item.conteudo.data() < buffer.data() ||
                item.conteudo.data() + item.conteudo.size() > buffer.data() + tamanho)
                std::abort();
    } catch (const quir::EErroBanco&) {
    }
    try {
        if (quir::LinhasAlteradasInfo(buffer) < 0) std::abort();
    } catch (const quir::EErroBanco&) {
    }
    try {
        quir::TipoComandoInfo(buffer);
    } catch (const quir::EErroBanco&) {
    }
    return 0;
}
