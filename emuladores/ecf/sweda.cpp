// Emulador da biblioteca da Sweda (CONVECF): sucesso é 1
#include "ecf/fabricantes/funcoes_sweda.h"
#include "emuladores/ecf/impressora_simulada.h"

using namespace quir::emulador;

namespace {
// Brand passed to every shared call, selecting Sweda's return codes and the ST2/ST3 refusal
// detail.
constexpr TMarca kMarca = TMarca::Sweda;
}  // namespace

#define QUIR_FUNCAO(nome) ECF_##nome
#include "emuladores/ecf/elgin_sweda.inc"

QUIR_EXPORTA int32_t QUIR_STDCALL ECF_NumeroSerieMFD(char* b) { return Campo(__func__, b, "NumeroSerie", 20); }
QUIR_EXPORTA int32_t QUIR_STDCALL ECF_CNPJMFD(char* b) { return Campo(__func__, b, "CNPJ", 18); }
QUIR_EXPORTA int32_t QUIR_STDCALL ECF_InscricaoEstadualMFD(char* b) {
    return Campo(__func__, b, "InscricaoEstadual", 15);
}
// Bytes de estado da última operação: ACK, ST1, ST2 e ST3
QUIR_EXPORTA int32_t QUIR_STDCALL ECF_RetornoImpressoraMFD(int32_t* ack, int32_t* st1, int32_t* st2, int32_t* st3) {
    // Runs through Executar, not ExecutarComando, so reading the bytes doesn't clear the ST2 and
    // ST3 left by the previous command. __func__ makes the exported name the [Falhas] key.
    return Executar(kMarca, __func__, [&](TImpressoraSimulada& ecf) {
        const std::pair<int32_t*, const char*> bytes[] = {{ack, "ACK"}, {st1, "ST1"}, {st2, "ST2"}, {st3, "ST3"}};
        // Null pointers are skipped, so a caller can ask for only some of the bytes.
        for (const auto& [destino, campo] : bytes)
            if (destino) *destino = static_cast<int32_t>(ecf.Inteiro(campo));
    });
}
QUIR_EXPORTA int32_t QUIR_STDCALL ECF_VerificaZPendente(char* b) { return Campo(__func__, b, "ZPendente", 2); }
