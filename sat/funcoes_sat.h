#pragma once
// Funções do padrão das bibliotecas de SAT, com a assinatura C: a ligação (biblioteca_sat) só chama
// estas, e o emulador as exporta com estas declarações. Todas recebem primeiro o número da sessão
// e devolvem a resposta, um texto válido até a próxima chamada.
#include "comum/funcao_biblioteca.h"

// Convenção do emulador; a ligação escolhe a da biblioteca configurada (stdcall ou cdecl)
#if defined(_WIN32) && !defined(_WIN64)
#define QUIR_SAT_CHAMADA __stdcall
#else
#define QUIR_SAT_CHAMADA
#endif

// QUIR_FUNCAO_SAT(Nome, (parâmetros)): const char* Nome(parâmetros), chamada pela ligação como
// quir::sat::funcoes::Nome
#define QUIR_FUNCAO_SAT(nome, parametros) \
    QUIR_DECLARA_FUNCAO(quir::sat::funcoes, QUIR_SAT_CHAMADA, const char*, nome, parametros)

// clang-format off
QUIR_FUNCAO_SAT(AssociarAssinatura,            (int numeroSessao, const char* codigoDeAtivacao, const char* CNPJvalue, const char* assinaturaCNPJs))
QUIR_FUNCAO_SAT(AtivarSAT,                     (int numeroSessao, int subComando, const char* codigoDeAtivacao, const char* CNPJ, int cUF))
QUIR_FUNCAO_SAT(AtualizarSoftwareSAT,          (int numeroSessao, const char* codigoDeAtivacao))
QUIR_FUNCAO_SAT(BloquearSAT,                   (int numeroSessao, const char* codigoDeAtivacao))
QUIR_FUNCAO_SAT(CancelarUltimaVenda,           (int numeroSessao, const char* codigoDeAtivacao, const char* chave, const char* dadosCancelamento))
QUIR_FUNCAO_SAT(ComunicarCertificadoICPBRASIL, (int numeroSessao, const char* codigoDeAtivacao, const char* certificado))
QUIR_FUNCAO_SAT(ConfigurarInterfaceDeRede,     (int numeroSessao, const char* codigoDeAtivacao, const char* dadosConfiguracao))
QUIR_FUNCAO_SAT(ConsultarNumeroSessao,         (int numeroSessao, const char* codigoDeAtivacao, int cNumeroDeSessao))
QUIR_FUNCAO_SAT(ConsultarSAT,                  (int numeroSessao))
QUIR_FUNCAO_SAT(ConsultarStatusOperacional,    (int numeroSessao, const char* codigoDeAtivacao))
QUIR_FUNCAO_SAT(DesbloquearSAT,                (int numeroSessao, const char* codigoDeAtivacao))
QUIR_FUNCAO_SAT(EnviarDadosVenda,              (int numeroSessao, const char* codigoDeAtivacao, const char* dadosVenda))
QUIR_FUNCAO_SAT(ExtrairLogs,                   (int numeroSessao, const char* codigoDeAtivacao))
QUIR_FUNCAO_SAT(TesteFimAFim,                  (int numeroSessao, const char* codigoDeAtivacao, const char* dadosVenda))
QUIR_FUNCAO_SAT(TrocarCodigoDeAtivacao,        (int numeroSessao, const char* codigoDeAtivacao, int opcao, const char* novoCodigo, const char* confNovoCodigo))
// Só nos firmwares novos: a ligação a procura à parte
QUIR_FUNCAO_SAT(ConsultarUltimaSessaoFiscal,   (int numeroSessao, const char* codigoDeAtivacao))
// clang-format on
