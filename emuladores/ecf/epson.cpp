// Emulador da biblioteca da Epson (InterfaceEpson): sucesso é 0; as leituras devolvem
// registros de posições fixas
#include <string>

#include "ecf/fabricantes/funcoes_epson.h"
#include "emuladores/ecf/impressora_simulada.h"

using namespace quir::emulador;

namespace {
// Brand passed to every shared helper call in this file.
constexpr TMarca kMarca = TMarca::Epson;

// Monta o buffer pela função dada e o escreve inteiro
int32_t Registro(const char* funcao, char* destino, std::size_t tamanho, std::string (*montar)(TImpressoraSimulada&)) {
    // The built record is fitted to tamanho with Ajustar and written with that same length, so
    // each Epson reader gets the fixed width it expects.
    return Executar(kMarca, funcao,
                    [&](TImpressoraSimulada& ecf) { Escrever(destino, Ajustar(montar(ecf), tamanho), tamanho); });
}

std::string DadosImpressora(TImpressoraSimulada& ecf) {
    // The layout is 20+20+20+20+20+8 = 108: serial 1-20, blank 21-40, brand 41-60, model 61-80,
    // type 81-100 and firmware 101-108, the slices LerDadosImpressoraEpson takes.
    return Ajustar(ecf.Texto("NumeroSerie"), 20) + Ajustar("", 20) + Ajustar(ecf.Texto("Marca"), 20) +
           Ajustar(ecf.Texto("Modelo"), 20) + Ajustar(ecf.Texto("Tipo"), 20) + Ajustar(ecf.Texto("Firmware"), 8);
}
std::string NumeroEcfLoja(TImpressoraSimulada& ecf) {
    // The box number is zero-padded to 3 and the store to 4, 7 characters in all.
    return ComZeros(ecf.Texto("NumeroCaixa"), 3) + ComZeros(ecf.Texto("Loja"), 4);
}
std::string Contadores(TImpressoraSimulada& ecf) {
    // COO fills 1-6, CRZ 7-12 and CRO 13-18, and 67 zeros bring it to 85; LerContadoresEpson skips
    // the COO.
    return ComZeros(ecf.Texto("COO"), 6) + ComZeros(ecf.Texto("CRZ"), 6) + ComZeros(ecf.Texto("CRO"), 6) +
           std::string(67, '0');
}
std::string DadosUsuario(TImpressoraSimulada& ecf) {
    // CNPJ, state registration and UF take 18 + 15 + 16 = 49 characters.
    return Ajustar(ecf.Texto("CNPJ"), 18) + Ajustar(ecf.Texto("InscricaoEstadual"), 15) + Ajustar(ecf.Texto("UF"), 16);
}
// Posição 66: redução Z pendente
std::string DadosJornada(TImpressoraSimulada& ecf) {
    // 65 zeros, the flag at position 66 and one more zero make 67 characters;
    // IndicadorZPendenteEpson reads that 66th character.
    return std::string(65, '0') + (ecf.Inteiro("ZPendente") != 0 ? "1" : "0") + "0";
}
// Posições 1160 a 1167: data da última redução (ddmmaaaa)
std::string DadosUltimaRZ(TImpressoraSimulada& ecf) {
    // 1159 spaces put the eight-character date at 1160-1167, the positions DataUltimaReducaoEpson
    // splits into day, month and year.
    return std::string(1159, ' ') + Ajustar(ecf.Texto("DataUltimaZ"), 8);
}
}  // namespace

// clang-format off
QUIR_EXPORTA int32_t QUIR_STDCALL EPSON_Serial_Abrir_PortaEX() { return Executar(kMarca, __func__, [](TImpressoraSimulada&) {}); }
QUIR_EXPORTA int32_t QUIR_STDCALL EPSON_Obter_Dados_Impressora(char* b) { return Registro(__func__, b, 108, DadosImpressora); }
QUIR_EXPORTA int32_t QUIR_STDCALL EPSON_Obter_Numero_ECF_Loja(char* b) { return Registro(__func__, b, 7, NumeroEcfLoja); }
// The grand total uses width 18, but the gross total on the next line uses 17.
QUIR_EXPORTA int32_t QUIR_STDCALL EPSON_Obter_GT(char* b) { return LerCentavos(kMarca, __func__, b, "GrandeTotal", 18); }
QUIR_EXPORTA int32_t QUIR_STDCALL EPSON_Obter_Total_Bruto(char* b) { return LerCentavos(kMarca, __func__, b, "VendaBruta", 17); }
QUIR_EXPORTA int32_t QUIR_STDCALL EPSON_Obter_Contadores(char* b) { return Registro(__func__, b, 85, Contadores); }
QUIR_EXPORTA int32_t QUIR_STDCALL EPSON_Obter_Dados_Usuario(char* b) { return Registro(__func__, b, 49, DadosUsuario); }
// The code is padded to 6, and the description reuses the Modelo field padded to 32.
QUIR_EXPORTA int32_t QUIR_STDCALL EPSON_Obter_Codigo_Nacional_ECF(char* codigo, char* descricao) {
    return Executar(kMarca, __func__, [&](TImpressoraSimulada& ecf) {
        Escrever(codigo, Ajustar(ecf.Texto("CodigoNacional"), 6), 6);
        Escrever(descricao, Ajustar(ecf.Texto("Modelo"), 32), 32);
    });
}
// The four status fields are padded to widths 16, 16, 4 and 100.
QUIR_EXPORTA int32_t QUIR_STDCALL EPSON_Obter_Estado_ImpressoraEX(char* impressora, char* fiscal, char* retorno, char* mensagem) {
    return Executar(kMarca, __func__, [&](TImpressoraSimulada& ecf) {
        Escrever(impressora, Ajustar(ecf.Texto("EstadoImpressora"), 16), 16);
        Escrever(fiscal, Ajustar(ecf.Texto("EstadoFiscal"), 16), 16);
        Escrever(retorno, Ajustar(ecf.Texto("EstadoRetorno"), 4), 4);
        Escrever(mensagem, Ajustar(ecf.Texto("EstadoMensagem"), 100), 100);
    });
}
QUIR_EXPORTA int32_t QUIR_STDCALL EPSON_RelatorioFiscal_LeituraX() { return LeituraX(kMarca, __func__); }
// The integer argument is ignored.
QUIR_EXPORTA int32_t QUIR_STDCALL EPSON_RelatorioFiscal_RZEX(int32_t) { return ReducaoZ(kMarca, __func__); }
QUIR_EXPORTA int32_t QUIR_STDCALL EPSON_Obter_Dados_Jornada(char* b) { return Registro(__func__, b, 67, DadosJornada); }
QUIR_EXPORTA int32_t QUIR_STDCALL EPSON_Obter_Dados_Ultima_RZ(char* b) { return Registro(__func__, b, 1167, DadosUltimaRZ); }
// Same rate contract as Bematech: a null value becomes empty, and a nonzero iss marks the rate as
// ISS.
QUIR_EXPORTA int32_t QUIR_STDCALL EPSON_Config_Aliquota(const char* valor, int32_t iss) {
    return ProgramarAliquota(kMarca, __func__, valor ? valor : "", iss != 0);
}
// The index argument is ignored; only the description is programmed.
QUIR_EXPORTA int32_t QUIR_STDCALL EPSON_Config_Forma_PagamentoEX(int32_t, const char* descricao) {
    return ProgramarFormaPagamento(kMarca, __func__, descricao);
}
// Daylight saving uses the shared action, as in Bematech.
QUIR_EXPORTA int32_t QUIR_STDCALL EPSON_Config_Horario_Verao() { return Executar(kMarca, __func__, AlternarHorarioVerao); }
// clang-format on
