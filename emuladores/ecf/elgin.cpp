// Emulador da biblioteca da Elgin: sucesso é 1
#include "ecf/fabricantes/funcoes_elgin.h"
#include "emuladores/ecf/impressora_simulada.h"

using namespace quir::emulador;

namespace {
constexpr TMarca kMarca = TMarca::Elgin;
}  // namespace

// Expands the shared Elgin/Sweda include with each exported name prefixed Elgin_.
#define QUIR_FUNCAO(nome) Elgin_##nome
#include "emuladores/ecf/elgin_sweda.inc"

QUIR_EXPORTA int32_t QUIR_STDCALL Elgin_NumeroSerie(char* b) { return Campo(__func__, b, "NumeroSerie", 20); }
// CNPJ and state registration use widths 18 and 15, as in Bematech_FI_CGC_IE.
QUIR_EXPORTA int32_t QUIR_STDCALL Elgin_CNPJ_IE(char* cnpj, char* ie) {
    return Executar(kMarca, __func__, [&](TImpressoraSimulada& ecf) {
        Escrever(cnpj, ecf.Texto("CNPJ"), 18);
        Escrever(ie, ecf.Texto("InscricaoEstadual"), 15);
    });
}
QUIR_EXPORTA int32_t QUIR_STDCALL Elgin_RetornoImpressora(int32_t* erro, char* texto) {
    return Executar(kMarca, __func__, [&](TImpressoraSimulada& ecf) {
        // A null erro pointer is skipped; the error text is written with a 1024-character limit.
        if (erro) *erro = static_cast<int32_t>(ecf.Inteiro("ErroNumero"));
        Escrever(texto, ecf.Texto("ErroTexto"), 1024);
    });
}
// Bit 0x80 dos indicadores: redução Z pendente
QUIR_EXPORTA int32_t QUIR_STDCALL Elgin_LeIndicadores(int32_t* indicadores) {
    return Executar(kMarca, __func__, [&](TImpressoraSimulada& ecf) {
        // A nonzero ZPendente forces bit 0x80 on top of the stored Indicadores bits, so 0x01 with
        // a pending Z gives 0x81; a zero ZPendente leaves the stored bits as they are, including
        // any 0x80 already set.
        int64_t valor = ecf.Inteiro("Indicadores") | (ecf.Inteiro("ZPendente") != 0 ? 0x80 : 0);
        if (indicadores) *indicadores = static_cast<int32_t>(valor);
    });
}
