#pragma once
// Emissão do SAT emulado: valida os dados de venda e de cancelamento recebidos e monta o
// CF-e e o CFe-Canc completos e assinados.
#include <string>
#include <string_view>

#include "emuladores/sat/assinatura.h"
#include "emuladores/sat/estado.h"

namespace quir::emulador {

// Recusa dos dados recebidos: código de retorno e mensagem da resposta
struct TRecusa {
    std::string codigo;
    std::string mensagem;
    std::string detalhe;  // o que está errado nos dados, quando é erro de validação
};

struct TDocumentoEmitido {
    std::string xml;           // documento completo em UTF-8
    std::string chave;         // 44 dígitos
    std::string nCFe;          // número do documento, 6 dígitos
    std::string vCFe;          // "10.00"
    std::string destinatario;  // CNPJ ou CPF do consumidor, ou vazio
    std::string assinaturaQRCODE;
    std::string dataHora;  // AAAAMMDDHHNNSS da emissão
};

struct TContextoEmissao {
    const TEstadoSAT& estado;
    const TChaveEmulador& chave;
    std::string agora;  // AAAAMMDDHHNNSS
    int nCFe;
    int cNF;  // 0 a 999999
};

// Dígito verificador da chave (módulo 11, pesos 2 a 9 da direita para a esquerda)
int DigitoChave(std::string_view chave43);
bool CNPJValido(std::string_view cnpj);

// Venda (ou teste fim a fim); lança TRecusa com o prefixo de código dado ("06" ou "09")
TDocumentoEmitido EmitirVenda(std::string_view dadosVenda, const TContextoEmissao& ctx, const std::string& prefixo);
// Cancelamento da venda cuja chave (44 dígitos) e total são dados; lança TRecusa ("07...")
TDocumentoEmitido EmitirCancelamento(std::string_view dadosCancelamento, const TContextoEmissao& ctx);

}  // namespace quir::emulador
