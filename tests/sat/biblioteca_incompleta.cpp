// Biblioteca de SAT de teste a que falta TrocarCodigoDeAtivacao: as outras quatorze existem.
// Com QUIR_SAT_MUDO as quinze existem e nenhuma responde: cada uma fica parada dez minutos, como
// um equipamento travado no meio do comando. As assinaturas são as de sat/funcoes_sat.h.
#include <chrono>
#include <thread>

#include "sat/funcoes_sat.h"

#define EXPORTA extern "C" __attribute__((visibility("default")))

namespace {
const char* Resposta() {
#ifdef QUIR_SAT_MUDO
    std::this_thread::sleep_for(std::chrono::minutes(10));
#endif
    return "0|08000|SAT em opera\xC3\xA7\xC3\xA3o||";
}
}  // namespace

EXPORTA const char* AssociarAssinatura(int, const char*, const char*, const char*) { return Resposta(); }
EXPORTA const char* AtivarSAT(int, int, const char*, const char*, int) { return Resposta(); }
EXPORTA const char* AtualizarSoftwareSAT(int, const char*) { return Resposta(); }
EXPORTA const char* BloquearSAT(int, const char*) { return Resposta(); }
EXPORTA const char* CancelarUltimaVenda(int, const char*, const char*, const char*) { return Resposta(); }
EXPORTA const char* ComunicarCertificadoICPBRASIL(int, const char*, const char*) { return Resposta(); }
EXPORTA const char* ConfigurarInterfaceDeRede(int, const char*, const char*) { return Resposta(); }
EXPORTA const char* ConsultarNumeroSessao(int, const char*, int) { return Resposta(); }
EXPORTA const char* ConsultarSAT(int) { return Resposta(); }
EXPORTA const char* ConsultarStatusOperacional(int, const char*) { return Resposta(); }
EXPORTA const char* DesbloquearSAT(int, const char*) { return Resposta(); }
EXPORTA const char* EnviarDadosVenda(int, const char*, const char*) { return Resposta(); }
EXPORTA const char* ExtrairLogs(int, const char*) { return Resposta(); }
EXPORTA const char* TesteFimAFim(int, const char*, const char*) { return Resposta(); }
#ifdef QUIR_SAT_MUDO
EXPORTA const char* TrocarCodigoDeAtivacao(int, const char*, int, const char*, const char*) { return Resposta(); }
#endif
