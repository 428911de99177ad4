// Leitura de CF-e com entrada qualquer: só data ou hora malformada pode lançar, e o modelo
// lido tem de poder ser escrito de novo
#include <cstddef>
#include <cstdint>
#include <string>

#include "cfe/cfe.h"
#include "comum/erros.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const std::string texto(reinterpret_cast<const char*>(dados), tamanho);
    quir::cfe::TCFe cfe;
    try {
        cfe.InterpretarXML(texto);
    } catch (const quir::EErroConversao&) {
    }
    cfe.MontarXML(false);
    cfe.MontarXML(true);
    return 0;
}
