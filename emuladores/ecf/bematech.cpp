// Emulador da biblioteca da Bematech (BEMAFI32): sucesso é 1
#include "ecf/fabricantes/funcoes_bematech.h"
#include "emuladores/ecf/impressora_simulada.h"

using namespace quir::emulador;

namespace {
// Brand passed to every shared helper call in this file.
constexpr TMarca kMarca = TMarca::Bematech;
// Thin wrappers that fix the brand: Campo reads a text field with the width given, and Valor
// always reads a cents field with width 18.
int32_t Campo(const char* funcao, char* destino, const char* campo, std::size_t tamanho) {
    return LerCampo(kMarca, funcao, destino, campo, tamanho);
}
int32_t Valor(const char* funcao, char* destino, const char* campo) {
    return LerCentavos(kMarca, funcao, destino, campo, 18);
}
}  // namespace

// A null flag is stored as empty text rather than dereferenced.
QUIR_EXPORTA int32_t QUIR_STDCALL Bematech_FI_HabilitaDesabilitaRetornoEstendidoMFD(const char* flag) {
    return Executar(kMarca, __func__,
                    [&](TImpressoraSimulada& ecf) { ecf.Gravar("RetornoEstendido", flag ? flag : ""); });
}
QUIR_EXPORTA int32_t QUIR_STDCALL Bematech_FI_ModeloImpressora(char* b) { return Campo(__func__, b, "Modelo", 10); }
// The MFD and plain variants read the same stored field with different widths: serial 20 against
// 15, firmware 20 against 4.
QUIR_EXPORTA int32_t QUIR_STDCALL Bematech_FI_NumeroSerieMFD(char* b) { return Campo(__func__, b, "NumeroSerie", 20); }
QUIR_EXPORTA int32_t QUIR_STDCALL Bematech_FI_NumeroSerie(char* b) { return Campo(__func__, b, "NumeroSerie", 15); }
QUIR_EXPORTA int32_t QUIR_STDCALL Bematech_FI_VersaoFirmwareMFD(char* b) { return Campo(__func__, b, "Firmware", 20); }
QUIR_EXPORTA int32_t QUIR_STDCALL Bematech_FI_VersaoFirmware(char* b) { return Campo(__func__, b, "Firmware", 4); }
QUIR_EXPORTA int32_t QUIR_STDCALL Bematech_FI_NumeroCaixa(char* b) { return Campo(__func__, b, "NumeroCaixa", 4); }
// Grand total and gross sales both go through the cents reader with width 18.
QUIR_EXPORTA int32_t QUIR_STDCALL Bematech_FI_GrandeTotal(char* b) { return Valor(__func__, b, "GrandeTotal"); }
// Both totals are zero-padded to 18 characters; the initial one comes from a separate
// GrandeTotalInicial field, and the final one comes from the same GrandeTotal that
// Bematech_FI_GrandeTotal reads.
QUIR_EXPORTA int32_t QUIR_STDCALL Bematech_FI_InicioFimGTsMFD(char* inicial, char* final) {
    return Executar(kMarca, __func__, [&](TImpressoraSimulada& ecf) {
        Escrever(inicial, ComZeros(ecf.Texto("GrandeTotalInicial"), 18), 18);
        Escrever(final, ComZeros(ecf.Texto("GrandeTotal"), 18), 18);
    });
}
QUIR_EXPORTA int32_t QUIR_STDCALL Bematech_FI_VendaBruta(char* b) { return Valor(__func__, b, "VendaBruta"); }
// Interventions and reductions map to the CRO and CRZ fields, each with width 4.
QUIR_EXPORTA int32_t QUIR_STDCALL Bematech_FI_NumeroIntervencoes(char* b) { return Campo(__func__, b, "CRO", 4); }
QUIR_EXPORTA int32_t QUIR_STDCALL Bematech_FI_NumeroReducoes(char* b) { return Campo(__func__, b, "CRZ", 4); }
QUIR_EXPORTA int32_t QUIR_STDCALL Bematech_FI_CNPJMFD(char* b) { return Campo(__func__, b, "CNPJ", 20); }
QUIR_EXPORTA int32_t QUIR_STDCALL Bematech_FI_InscricaoEstadualMFD(char* b) {
    return Campo(__func__, b, "InscricaoEstadual", 20);
}
QUIR_EXPORTA int32_t QUIR_STDCALL Bematech_FI_UFProprietarioMFD(char* b) { return Campo(__func__, b, "UF", 3); }
// CNPJ and state registration are written together with widths 18 and 15, the same widths
// Elgin_CNPJ_IE uses, unlike the separate MFD calls with width 20.
QUIR_EXPORTA int32_t QUIR_STDCALL Bematech_FI_CGC_IE(char* cnpj, char* ie) {
    return Executar(kMarca, __func__, [&](TImpressoraSimulada& ecf) {
        Escrever(cnpj, ecf.Texto("CNPJ"), 18);
        Escrever(ie, ecf.Texto("InscricaoEstadual"), 15);
    });
}
// Reading X and end of day go to the shared helpers; this reduction passes no extra argument,
// while the Daruma one passes true.
QUIR_EXPORTA int32_t QUIR_STDCALL Bematech_FI_LeituraX() { return LeituraX(kMarca, __func__); }
QUIR_EXPORTA int32_t QUIR_STDCALL Bematech_FI_FechamentoDoDia() { return ReducaoZ(kMarca, __func__); }
// ZPendente is read as text with width 2, against width 1 in the Daruma call.
QUIR_EXPORTA int32_t QUIR_STDCALL Bematech_FI_VerificaZPendente(char* b) { return Campo(__func__, b, "ZPendente", 2); }
// Rates are joined with commas into at most 79 characters; the Daruma call instead passes
// semicolons and true.
QUIR_EXPORTA int32_t QUIR_STDCALL Bematech_FI_RetornoAliquotas(char* b) {
    return Executar(kMarca, __func__,
                    [&](TImpressoraSimulada& ecf) { Escrever(b, AliquotasComoTexto(ecf, ",", false), 79); });
}
// A null value becomes empty text, and any nonzero iss marks the rate as ISS.
QUIR_EXPORTA int32_t QUIR_STDCALL Bematech_FI_ProgramaAliquota(const char* valor, int32_t iss) {
    return ProgramarAliquota(kMarca, __func__, valor ? valor : "", iss != 0);
}
// The second argument is ignored; only the description is programmed.
QUIR_EXPORTA int32_t QUIR_STDCALL Bematech_FI_ProgramaFormaPagamentoMFD(const char* descricao, const char*) {
    return ProgramarFormaPagamento(kMarca, __func__, descricao);
}
// The shared daylight-saving action is passed directly, whereas Daruma writes fixed values to
// HorarioVerao.
QUIR_EXPORTA int32_t QUIR_STDCALL Bematech_FI_ProgramaHorarioVerao() {
    return Executar(kMarca, __func__, AlternarHorarioVerao);
}
