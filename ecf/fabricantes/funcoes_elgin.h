#pragma once
// Funções da biblioteca da Elgin que o sistema chama
#include "ecf/fabricantes/funcoes_ecf.h"

// clang-format off
QUIR_FUNCAO_ECF(Elgin_MarcaModeloTipoImpressoraMFD, (char* marca, char* modelo, char* tipo))
QUIR_FUNCAO_ECF(Elgin_NumeroSerie,                  (char* numeroSerie))
QUIR_FUNCAO_ECF(Elgin_VersaoFirmware,               (char* firmware))
QUIR_FUNCAO_ECF(Elgin_NumeroCaixa,                  (char* numeroCaixa))
QUIR_FUNCAO_ECF(Elgin_VendaBruta,                   (char* vendaBruta))
QUIR_FUNCAO_ECF(Elgin_GrandeTotal,                  (char* grandeTotal))
QUIR_FUNCAO_ECF(Elgin_NumeroIntervencoes,           (char* cro))
QUIR_FUNCAO_ECF(Elgin_NumeroReducoes,               (char* crz))
QUIR_FUNCAO_ECF(Elgin_CNPJ_IE,                      (char* cnpj, char* inscricaoEstadual))
QUIR_FUNCAO_ECF(Elgin_RetornoImpressora,            (int32_t* numeroErro, char* textoErro))
QUIR_FUNCAO_ECF(Elgin_RetornoAliquotas,             (char* aliquotas))
QUIR_FUNCAO_ECF(Elgin_ProgramaAliquota,             (const char* valor, int32_t iss))
QUIR_FUNCAO_ECF(Elgin_ProgramaFormaPagamentoMFD,    (const char* descricao, const char* opcao))
QUIR_FUNCAO_ECF(Elgin_ProgramaHorarioVerao,         ())
QUIR_FUNCAO_ECF(Elgin_LeituraX,                     ())
QUIR_FUNCAO_ECF(Elgin_FechamentoDoDia,              ())
QUIR_FUNCAO_ECF(Elgin_LeIndicadores,                (int32_t* indicadores))
// clang-format on
