// Leitura de cancelamento e de configuração de rede com entrada qualquer; o que foi lido
// tem de poder ser escrito de novo
#include <cstddef>
#include <cstdint>
#include <string>

#include "cfe/cfecanc.h"
#include "cfe/rede.h"
#include "comum/erros.h"

// Escrito de novo só o que foi lido (com o grupo do documento), numa das formas, escolhida pelo
// tamanho: o modelo vazio escrito a cada entrada só gastaria tempo
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const std::string texto(reinterpret_cast<const char*>(dados), tamanho);
    quir::cfecanc::TCFeCanc canc;
    try {
        canc.InterpretarXML(texto);
    } catch (const quir::EErroConversao&) {
    }
    if (texto.find("<infCFe") != std::string::npos) canc.MontarXML(tamanho % 2);
    quir::TRede rede;
    rede.InterpretarXML(texto);
    if (texto.find("<config") != std::string::npos) rede.ObterXML();
    return 0;
}
