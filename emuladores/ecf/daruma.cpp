// Emulador da biblioteca da Daruma (DarumaFramework): sucesso é 1
#include <cstring>
#include <string>

#include "comum/texto.h"
#include "ecf/fabricantes/funcoes_daruma.h"
#include "emuladores/ecf/impressora_simulada.h"

using namespace quir;
using namespace quir::emulador;

namespace {
constexpr TMarca kMarca = TMarca::Daruma;

// One row per supported information index: the stored field, the width written to the buffer, and
// whether the value goes through the cents reader.
struct TInformacao {
    const char* indice;
    const char* campo;
    std::size_t tamanho;
    bool centavos;
};

// Índices de rRetornarInformacao_ECF_Daruma atendidos pelo emulador
// clang-format off
constexpr TInformacao kInformacoes[] = {
    {"1", "GrandeTotal", 18, true},   {"23", "CRO", 3, false},          {"24", "CRZ", 4, false},
    {"78", "NumeroSerie", 21, false}, {"81", "Modelo", 20, false},      {"83", "Firmware", 6, false},
    {"90", "CNPJ", 20, false},        {"91", "InscricaoEstadual", 20, false}, {"107", "NumeroCaixa", 3, false},
};
// clang-format on

int32_t ParametroInvalido(const char* funcao) {
    // The action always returns ParametroInvalido, so unknown indexes and bad registrations fail
    // through ExecutarComando's refusal path.
    return ExecutarComando(kMarca, funcao,
                           [](TImpressoraSimulada&) { return std::optional(TMotivoRecusa::ParametroInvalido); });
}

// Trims, then strips one pair of surrounding single quotes, so " 'FPGTO' " becomes FPGTO; a lone
// quote stays, because the text must have at least two characters with quotes at both ends.
std::string SemAspas(const char* texto) {
    std::string t = Aparar(texto ? texto : "");
    if (t.size() >= 2 && t.front() == '\'' && t.back() == '\'') t = t.substr(1, t.size() - 2);
    return t;
}
}  // namespace

QUIR_EXPORTA int32_t QUIR_STDCALL eBuscarPortaVelocidade_ECF_Daruma() {
    // The port search does nothing on the simulated printer beyond going through Executar.
    return Executar(kMarca, __func__, [](TImpressoraSimulada&) {});
}
QUIR_EXPORTA int32_t QUIR_STDCALL regAlterarValor_Daruma(const char* chave, const char* valor) {
    return Executar(kMarca, __func__, [&](TImpressoraSimulada& ecf) {
        // Registry keys are stored under the prefix "Registro.", apart from printer fields such as
        // CRO; a null key or value becomes empty text.
        ecf.Gravar(std::string("Registro.") + (chave ? chave : ""), valor ? valor : "");
    });
}
QUIR_EXPORTA int32_t QUIR_STDCALL rRetornarInformacao_ECF_Daruma(const char* indice, char* b) {
    // Linear search by exact string match, and a null index skips every row. Index "1" reads
    // GrandeTotal as cents with width 18, while "23" reads CRO as text with width 3.
    for (const TInformacao& info : kInformacoes)
        if (indice && std::strcmp(indice, info.indice) == 0)
            return info.centavos ? LerCentavos(kMarca, __func__, b, info.campo, info.tamanho)
                                 : LerCampo(kMarca, __func__, b, info.campo, info.tamanho);
    // Any index not in the table, null included, ends here.
    return ParametroInvalido(__func__);
}
QUIR_EXPORTA int32_t QUIR_STDCALL rRetornarVendaBruta_ECF_Daruma(char* b) {
    return LerCentavos(kMarca, __func__, b, "VendaBruta", 18);
}
QUIR_EXPORTA int32_t QUIR_STDCALL rCFVerificarStatusInt_ECF_Daruma(int32_t* status) {
    return Executar(kMarca, __func__, [&](TImpressoraSimulada& ecf) {
        // With a null status pointer the action writes nothing.
        if (status) *status = static_cast<int32_t>(ecf.Inteiro("CupomAberto"));
    });
}
QUIR_EXPORTA int32_t QUIR_STDCALL iCFCancelar_ECF_Daruma() {
    // Cancelling sets CupomAberto to 0, the value rCFVerificarStatusInt_ECF_Daruma reports.
    return Executar(kMarca, __func__, [](TImpressoraSimulada& ecf) { ecf.Gravar("CupomAberto", "0"); });
}
// A Daruma recusa a redução com cupom aberto
QUIR_EXPORTA int32_t QUIR_STDCALL iReducaoZ_ECF_Daruma(const char*, const char*) {
    // Both text arguments are ignored; the true argument is what sets this reduction apart from
    // the other brands' calls.
    return ReducaoZ(kMarca, __func__, true);
}
QUIR_EXPORTA int32_t QUIR_STDCALL iLeituraX_ECF_Daruma() { return LeituraX(kMarca, __func__); }
QUIR_EXPORTA int32_t QUIR_STDCALL rVerificarReducaoZ_ECF_Daruma(char* b) {
    return LerCampo(kMarca, __func__, b, "ZPendente", 1);
}
QUIR_EXPORTA int32_t QUIR_STDCALL rLerAliquotas_ECF_Daruma(char* b) {
    // Rates are joined with semicolons into a 150-character buffer.
    return Executar(kMarca, __func__,
                    [&](TImpressoraSimulada& ecf) { Escrever(b, AliquotasComoTexto(ecf, ";", true), 150); });
}
// Cadastros: "ALIQUOTA" (valor "18,00" ou "S05,00", entre aspas simples) e "FPGTO"
QUIR_EXPORTA int32_t QUIR_STDCALL confCadastrar_ECF_Daruma(const char* chave, const char* valor, const char*) {
    // The key is compared in upper case after unquoting, so 'fpgto' and FPGTO both match; the
    // value keeps its case.
    std::string c = Maiusculas(SemAspas(chave));
    std::string v = SemAspas(valor);
    if (c == "FPGTO") return ProgramarFormaPagamento(kMarca, __func__, v.c_str());
    // Any other key, or ALIQUOTA with an empty value, is refused as an invalid parameter.
    if (c != "ALIQUOTA" || v.empty()) return ParametroInvalido(__func__);
    // A leading S or s marks an ISS rate and is dropped before programming: 'S05,00' programs
    // 05,00 as ISS, and '18,00' programs 18,00 without the ISS flag.
    bool iss = v[0] == 'S' || v[0] == 's';
    return ProgramarAliquota(kMarca, __func__, iss ? std::string_view(v).substr(1) : std::string_view(v), iss);
}
QUIR_EXPORTA int32_t QUIR_STDCALL confHabilitarHorarioVerao_ECF_Daruma() {
    // Daylight saving is set to the fixed values 1 or 0 here, not through the shared
    // AlternarHorarioVerao action.
    return Executar(kMarca, __func__, [](TImpressoraSimulada& ecf) { ecf.Gravar("HorarioVerao", "1"); });
}
QUIR_EXPORTA int32_t QUIR_STDCALL confDesabilitarHorarioVerao_ECF_Daruma() {
    return Executar(kMarca, __func__, [](TImpressoraSimulada& ecf) { ecf.Gravar("HorarioVerao", "0"); });
}
