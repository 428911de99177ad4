#pragma once
// Convenção das bibliotecas de impressora fiscal: toda função é stdcall, devolve um inteiro de 32
// bits e recebe textos terminados em NUL, buffers preenchidos com brancos e inteiros por endereço.
// Cada fabricante declara as suas em funcoes_<fabricante>.h com QUIR_FUNCAO_ECF.
#include <cstdint>

#include "comum/funcao_biblioteca.h"

#ifdef _WIN32
#define QUIR_STDCALL __stdcall
#else
#define QUIR_STDCALL
#endif

// QUIR_FUNCAO_ECF(Nome, (parâmetros)): int32_t QUIR_STDCALL Nome(parâmetros), chamada pela
// ligação como quir::funcoes_ecf::Nome
#define QUIR_FUNCAO_ECF(nome, parametros) \
    QUIR_DECLARA_FUNCAO(quir::funcoes_ecf, QUIR_STDCALL, int32_t, nome, parametros)

namespace quir::funcoes_ecf {

// Formas das funções que os passos comuns a mais de um fabricante chamam
using TLeitura = TFuncaoBiblioteca<int32_t(char* buffer)>;
using TDuasLeituras = TFuncaoBiblioteca<int32_t(char* primeiro, char* segundo)>;
using TTresLeituras = TFuncaoBiblioteca<int32_t(char* primeiro, char* segundo, char* terceiro)>;
using TComando = TFuncaoBiblioteca<int32_t()>;
using TProgramacaoAliquota = TFuncaoBiblioteca<int32_t(const char* valor, int32_t iss)>;

}  // namespace quir::funcoes_ecf
