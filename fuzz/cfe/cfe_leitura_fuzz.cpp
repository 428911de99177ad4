// Leitura de CF-e com entrada qualquer: só data ou hora malformada pode lançar, e o modelo
// lido tem de poder ser escrito de novo; a conferência do documento inteiro só recusa com a razão
#include <cstddef>
#include <cstdint>
#include <string>

#include "cfe/cfe.h"
#include "cfe/conferencia.h"
#include "comum/erros.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const std::string texto(reinterpret_cast<const char*>(dados), tamanho);
    for (auto tipo : {quir::cfe::TTipoDocumento::CFe, quir::cfe::TTipoDocumento::CFeCanc}) {
        try {
            quir::cfe::ConferirDocumentoCompleto(texto, tipo);
        } catch (const quir::cfe::EDocumentoInvalido&) {
        }
    }
    quir::cfe::TCFe cfe;
    try {
        cfe.InterpretarXML(texto);
    } catch (const quir::EErroConversao&) {
    }
    cfe.MontarXML(false);
    cfe.MontarXML(true);
    return 0;
}
