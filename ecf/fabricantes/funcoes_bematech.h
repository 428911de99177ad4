#pragma once
// Funções da biblioteca da Bematech (BEMAFI32) que o sistema chama
#include "ecf/fabricantes/funcoes_ecf.h"

// clang-format off
QUIR_FUNCAO_ECF(Bematech_FI_HabilitaDesabilitaRetornoEstendidoMFD, (const char* flag))
QUIR_FUNCAO_ECF(Bematech_FI_ModeloImpressora,      (char* modelo))
QUIR_FUNCAO_ECF(Bematech_FI_NumeroSerieMFD,        (char* numeroSerie))
QUIR_FUNCAO_ECF(Bematech_FI_NumeroSerie,           (char* numeroSerie))
QUIR_FUNCAO_ECF(Bematech_FI_VersaoFirmwareMFD,     (char* firmware))
QUIR_FUNCAO_ECF(Bematech_FI_VersaoFirmware,        (char* firmware))
QUIR_FUNCAO_ECF(Bematech_FI_NumeroCaixa,           (char* numeroCaixa))
QUIR_FUNCAO_ECF(Bematech_FI_GrandeTotal,           (char* grandeTotal))
QUIR_FUNCAO_ECF(Bematech_FI_InicioFimGTsMFD,       (char* grandeTotalInicial, char* grandeTotalFinal))
QUIR_FUNCAO_ECF(Bematech_FI_VendaBruta,            (char* vendaBruta))
QUIR_FUNCAO_ECF(Bematech_FI_NumeroIntervencoes,    (char* cro))
QUIR_FUNCAO_ECF(Bematech_FI_NumeroReducoes,        (char* crz))
QUIR_FUNCAO_ECF(Bematech_FI_CNPJMFD,               (char* cnpj))
QUIR_FUNCAO_ECF(Bematech_FI_InscricaoEstadualMFD,  (char* inscricaoEstadual))
QUIR_FUNCAO_ECF(Bematech_FI_UFProprietarioMFD,     (char* uf))
QUIR_FUNCAO_ECF(Bematech_FI_CGC_IE,                (char* cnpj, char* inscricaoEstadual))
QUIR_FUNCAO_ECF(Bematech_FI_RetornoAliquotas,      (char* aliquotas))
QUIR_FUNCAO_ECF(Bematech_FI_ProgramaAliquota,      (const char* valor, int32_t iss))
QUIR_FUNCAO_ECF(Bematech_FI_ProgramaFormaPagamentoMFD, (const char* descricao, const char* opcao))
QUIR_FUNCAO_ECF(Bematech_FI_ProgramaHorarioVerao,  ())
QUIR_FUNCAO_ECF(Bematech_FI_LeituraX,              ())
QUIR_FUNCAO_ECF(Bematech_FI_FechamentoDoDia,       ())
QUIR_FUNCAO_ECF(Bematech_FI_VerificaZPendente,     (char* pendente))
// clang-format on
