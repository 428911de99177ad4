// Respostas do SAT quaisquer, em todas as operações: nada derruba a leitura; só a resposta
// de status mais curta que o leiaute pode lançar, e com o erro tipado
#include <cstddef>
#include <cstdint>
#include <string>

#include "cfe/cfe.h"
#include "cfe/cfecanc.h"
#include "comum/erros.h"
#include "sat/status.h"

namespace {
constexpr int kCodigos[] = {6000, 7000, 9000, 10000, 15000, 11003, 18000, 4000};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    if (tamanho < 1) return 0;
    std::string texto(reinterpret_cast<const char*>(dados + 1), tamanho - 1);
    // O primeiro byte pode forçar o código de retorno de uma operação
    if (dados[0] < sizeof kCodigos / sizeof kCodigos[0] * 16 && dados[0] % 16 == 0)
        texto = "1|" + std::to_string(kCodigos[dados[0] / 16]) + "|" + texto;
    quir::TQuirSATResposta r;
    r.Analisar(texto);
    quir::TQuirSATStatus s;
    quir::TRede rede;
    try {
        s.Analisar(r, rede);
    } catch (const quir::EErroRespostaSAT&) {
    }
    if (auto documento = r.DadosDecodificados()) {
        try {
            quir::cfe::TCFe cfe;
            cfe.InterpretarXML(*documento);
            quir::cfecanc::TCFeCanc canc;
            canc.InterpretarXML(*documento);
        } catch (const quir::EErroConversao&) {
        }
    }
    return 0;
}
