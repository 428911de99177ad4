// Leitura de cancelamento e de configuração de rede com entrada qualquer; o que foi lido
// tem de poder ser escrito de novo
#include <cstddef>
#include <cstdint>
#include <string>

#include "cfe/cfecanc.h"
#include "cfe/rede.h"
#include "comum/erros.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const std::string texto(reinterpret_cast<const char*>(dados), tamanho);
    quir::cfecanc::TCFeCanc canc;
    try {
        canc.InterpretarXML(texto);
    } catch (const quir::EErroConversao&) {
    }
    canc.MontarXML(false);
    canc.MontarXML(true);
    quir::TRede rede;
    rede.InterpretarXML(texto);
    rede.ObterXML();
    return 0;
}
