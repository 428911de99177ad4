// Biblioteca de SAT de teste a que falta TrocarCodigoDeAtivacao: as outras quatorze existem.
#define EXPORTA extern "C" __attribute__((visibility("default")))

namespace {
const char* Resposta() { return "0|08000|SAT em opera\xC3\xA7\xC3\xA3o||"; }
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
