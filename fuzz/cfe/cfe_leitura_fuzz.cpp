// Leitura de CF-e com entrada qualquer: só data ou hora malformada pode lançar, e o modelo
// lido tem de poder ser escrito de novo; a conferência do documento inteiro só recusa com a razão
#include <cstddef>
#include <cstdint>
#include <string>

#include "cfe/cfe.h"
#include "cfe/conferencia.h"
#include "comum/erros.h"

// O tamanho da entrada escolhe a conferência (CF-e ou CFe-Canc) e a forma escrita (inteira ou só
// os dados de venda): uma de cada por execução. A escrita, o passo mais caro, vai numa de cada
// quatro entradas, e só quando há o grupo infCFe (sem ele nada foi lido): milhares de execuções
// por segundo.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const std::string texto(reinterpret_cast<const char*>(dados), tamanho);
    try {
        quir::cfe::ConferirDocumentoCompleto(
            texto, tamanho % 2 ? quir::cfe::TTipoDocumento::CFeCanc : quir::cfe::TTipoDocumento::CFe);
    } catch (const quir::cfe::EDocumentoInvalido&) {
    }
    quir::cfe::TCFe cfe;
    try {
        cfe.InterpretarXML(texto);
    } catch (const quir::EErroConversao&) {
    }
    if (tamanho % 4 == 0 && texto.find("<infCFe") != std::string::npos) cfe.MontarXML(tamanho % 8 == 4);
    return 0;
}
