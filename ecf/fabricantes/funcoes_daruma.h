#pragma once
// Funções da biblioteca da Daruma (DarumaFramework) que o sistema chama
#include "ecf/fabricantes/funcoes_ecf.h"

// clang-format off
QUIR_FUNCAO_ECF(eBuscarPortaVelocidade_ECF_Daruma,      ())
QUIR_FUNCAO_ECF(regAlterarValor_Daruma,                 (const char* chave, const char* valor))
QUIR_FUNCAO_ECF(rRetornarInformacao_ECF_Daruma,         (const char* indice, char* informacao))
QUIR_FUNCAO_ECF(rRetornarVendaBruta_ECF_Daruma,         (char* vendaBruta))
QUIR_FUNCAO_ECF(rCFVerificarStatusInt_ECF_Daruma,       (int32_t* statusCupom))
QUIR_FUNCAO_ECF(iCFCancelar_ECF_Daruma,                 ())
QUIR_FUNCAO_ECF(iReducaoZ_ECF_Daruma,                   (const char* data, const char* hora))
QUIR_FUNCAO_ECF(iLeituraX_ECF_Daruma,                   ())
QUIR_FUNCAO_ECF(rVerificarReducaoZ_ECF_Daruma,          (char* pendente))
QUIR_FUNCAO_ECF(rLerAliquotas_ECF_Daruma,               (char* aliquotas))
QUIR_FUNCAO_ECF(confCadastrar_ECF_Daruma,               (const char* cadastro, const char* valor, const char* separador))
QUIR_FUNCAO_ECF(confHabilitarHorarioVerao_ECF_Daruma,   ())
QUIR_FUNCAO_ECF(confDesabilitarHorarioVerao_ECF_Daruma, ())
// clang-format on
