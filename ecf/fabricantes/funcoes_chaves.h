#pragma once
// Funções da biblioteca de geração do par de chaves de assinatura (sign_bema)
#include "ecf/fabricantes/funcoes_ecf.h"

// clang-format off
QUIR_FUNCAO_ECF(setLibType, (int32_t tipo))
QUIR_FUNCAO_ECF(genkkey,    (char* chavePublica, char* chavePrivada))
// clang-format on
