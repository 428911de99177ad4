#pragma once
// Funções da biblioteca da Epson (InterfaceEpson) que o sistema chama; 0 é sucesso
#include "ecf/fabricantes/funcoes_ecf.h"

// clang-format off
QUIR_FUNCAO_ECF(EPSON_Serial_Abrir_PortaEX,       ())
QUIR_FUNCAO_ECF(EPSON_Obter_Codigo_Nacional_ECF,  (char* codigoNacional, char* descricao))
QUIR_FUNCAO_ECF(EPSON_Obter_Dados_Impressora,     (char* registro))
QUIR_FUNCAO_ECF(EPSON_Obter_Numero_ECF_Loja,      (char* registro))
QUIR_FUNCAO_ECF(EPSON_Obter_Total_Bruto,          (char* vendaBruta))
QUIR_FUNCAO_ECF(EPSON_Obter_GT,                   (char* grandeTotal))
QUIR_FUNCAO_ECF(EPSON_Obter_Contadores,           (char* registro))
QUIR_FUNCAO_ECF(EPSON_Obter_Dados_Usuario,        (char* registro))
QUIR_FUNCAO_ECF(EPSON_Obter_Estado_ImpressoraEX,  (char* estadoImpressora, char* estadoFiscal, char* retorno, char* mensagem))
QUIR_FUNCAO_ECF(EPSON_Config_Aliquota,            (const char* valor, int32_t iss))
QUIR_FUNCAO_ECF(EPSON_Config_Forma_PagamentoEX,   (int32_t opcao, const char* descricao))
QUIR_FUNCAO_ECF(EPSON_Config_Horario_Verao,       ())
QUIR_FUNCAO_ECF(EPSON_RelatorioFiscal_LeituraX,   ())
QUIR_FUNCAO_ECF(EPSON_RelatorioFiscal_RZEX,       (int32_t opcao))
QUIR_FUNCAO_ECF(EPSON_Obter_Dados_Jornada,        (char* registro))
QUIR_FUNCAO_ECF(EPSON_Obter_Dados_Ultima_RZ,      (char* registro))
// clang-format on
