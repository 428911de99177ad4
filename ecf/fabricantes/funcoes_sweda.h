#pragma once
// Funções da biblioteca da Sweda (CONVECF) que o sistema chama
#include "ecf/fabricantes/funcoes_ecf.h"

// clang-format off
QUIR_FUNCAO_ECF(ECF_MarcaModeloTipoImpressoraMFD, (char* marca, char* modelo, char* tipo))
QUIR_FUNCAO_ECF(ECF_NumeroSerieMFD,               (char* numeroSerie))
QUIR_FUNCAO_ECF(ECF_VersaoFirmware,               (char* firmware))
QUIR_FUNCAO_ECF(ECF_NumeroCaixa,                  (char* numeroCaixa))
QUIR_FUNCAO_ECF(ECF_VendaBruta,                   (char* vendaBruta))
QUIR_FUNCAO_ECF(ECF_GrandeTotal,                  (char* grandeTotal))
QUIR_FUNCAO_ECF(ECF_NumeroIntervencoes,           (char* cro))
QUIR_FUNCAO_ECF(ECF_NumeroReducoes,               (char* crz))
QUIR_FUNCAO_ECF(ECF_CNPJMFD,                      (char* cnpj))
QUIR_FUNCAO_ECF(ECF_InscricaoEstadualMFD,         (char* inscricaoEstadual))
QUIR_FUNCAO_ECF(ECF_RetornoImpressoraMFD,         (int32_t* ack, int32_t* st1, int32_t* st2, int32_t* st3))
QUIR_FUNCAO_ECF(ECF_RetornoAliquotas,             (char* aliquotas))
QUIR_FUNCAO_ECF(ECF_ProgramaAliquota,             (const char* valor, int32_t iss))
QUIR_FUNCAO_ECF(ECF_ProgramaFormaPagamentoMFD,    (const char* descricao, const char* opcao))
QUIR_FUNCAO_ECF(ECF_ProgramaHorarioVerao,         ())
QUIR_FUNCAO_ECF(ECF_LeituraX,                     ())
QUIR_FUNCAO_ECF(ECF_FechamentoDoDia,              ())
QUIR_FUNCAO_ECF(ECF_VerificaZPendente,            (char* pendente))
// clang-format on
