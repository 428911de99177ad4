#include "printing/tipos_impressora.h"

namespace quir {

const char* NomeModelo(TQuirPosPrinterModelo m) {
    static const char* const nomes[] = {"ppTexto",     "ppEscPosEpson", "ppEscBematech", "ppEscDaruma",
                                        "ppEscVox",    "ppEscDiebold",  "ppEscEpsonP2"};
    return nomes[static_cast<int>(m)];
}

const char* NomePaginaCodigo(TQuirPosPaginaCodigo p) {
    static const char* const nomes[] = {"pcNone", "pc437", "pc850", "pc852", "pc860", "pcUTF8", "pc1252"};
    return nomes[static_cast<int>(p)];
}

int NumeroPaginaCodigo(TQuirPosPaginaCodigo p) {
    static const int numeros[] = {0, 437, 850, 852, 860, 65001, 1252};
    return numeros[static_cast<int>(p)];
}

const char* NomeStatus(TQuirPosTipoStatus s) {
    static const char* const nomes[] = {"stErro",         "stNaoSerial",  "stPoucoPapel", "stSemPapel",
                                        "stGavetaAberta", "stImprimindo", "stOffLine",    "stTampaAberta",
                                        "stErroLeitura"};
    return nomes[static_cast<int>(s)];
}

}  // namespace quir
