#pragma once
// Interpretador do fluxo de bytes que os modelos de impressora geram: separa o que a
// impressora imprimiria em blocos (linhas de texto, códigos de barras, QR Codes, cortes).
#include <string>
#include <string_view>
#include <vector>

#include "printing/tipos_impressora.h"

namespace quir {

// Um caractere impresso: código Unicode e atributos de fonte em vigor
struct TCaractereBobina {
    char32_t codigo;
    TQuirPosEstadoFonte fonte;
};

enum class TTipoBloco { Linha, CodBarras, QRCode, Corte };
// Nível de correção do QR Code
enum class TNivelQRCode { L, M, Q, H };

struct TBlocoBobina {
    TTipoBloco tipo = TTipoBloco::Linha;
    int alinhamento = 0;  // 0 esquerda, 1 centro, 2 direita
    // Linha
    std::vector<TCaractereBobina> caracteres{};
    int espacoLinha = 0;  // avanço do papel, em pontos
    // Código de barras (tag canônica do sistema) e QR Code
    std::string tagBarras{};
    std::string dados{};
    int larguraModulo = 0;  // pontos por módulo
    int altura = 0;         // pontos (barras)
    bool mostrarTexto = false;
    TNivelQRCode nivel = TNivelQRCode::L;
};

struct TConfigBobina {
    TQuirPosPrinterModelo modelo = TQuirPosPrinterModelo::ppEscBematech;
    int colunas = 48;  // colunas da fonte normal
    // Página de código em vigor até a impressora receber o comando de outra
    TQuirPosPaginaCodigo paginaDeCodigo = TQuirPosPaginaCodigo::pcUTF8;
};

// Largura relativa de cada fonte (a condensada e a expandida do modelo)
struct TRazoesFonte {
    double condensada = 0.75;
    double expandida = 2.0;
};

struct TBobinaInterpretada {
    std::vector<TBlocoBobina> blocos;
    TRazoesFonte razoes;
};

// Interpreta os bytes; bytes desconhecidos são pulados
TBobinaInterpretada InterpretarBobina(std::string_view bytes, const TConfigBobina& cfg);

// Dados do Code 128 como a impressora os lê: "{A", "{B", "{C" trocam o subconjunto (no C cada
// byte vale dois algarismos), "{{" é a chave; sem "{" no começo, os dados vão como estão
std::string DecodificarDadosCode128(std::string_view dados);

}  // namespace quir
