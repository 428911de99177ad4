#pragma once
// Impressora de teste escrevendo num arquivo temporário
#include <string>

#include "printing/posprinter.h"
#include "tests/apoio/pasta_temporaria.h"

namespace quir::teste {

struct TImpressoraArquivo {
    TPastaTemporaria pasta;
    TQuirPosPrinter impressora;
    std::string arquivo = (pasta / "saida.bin").string();

    explicit TImpressoraArquivo(TQuirPosPrinterModelo modelo = TQuirPosPrinterModelo::ppTexto) {
        impressora.SetModelo(modelo);
        impressora.SetPorta("FILE:" + arquivo);
        impressora.Ativar();
    }
    std::string Saida() const { return pasta.Ler("saida.bin"); }
    // Imprime o texto com tags e devolve os bytes gravados
    std::string Imprimir(const std::string& texto) {
        impressora.Imprimir(texto, false, true, true, 1);
        return Saida();
    }
};

}  // namespace quir::teste
