#pragma once
// Funções de texto e de campo usadas em todo o sistema, e a codificação reversível das
// colunas do cadastro (compartilhada com o PDV). Textos CP1252.
#include <cstdint>
#include <string>
#include <string_view>

#include "comum/operador.h"

namespace quir {

// Valor alinhado à direita em `largura` posições; os brancos dessas posições viram "0"
std::string ZerosEsquerda(int64_t valor, int largura);
// Zeros à esquerda até `tamanho`; texto mais longo fica com os primeiros caracteres
std::string ZerosAte(std::string_view texto, std::size_t tamanho);
// Só os algarismos
std::string SomenteNumeros(std::string_view texto);
// Como SomenteNumeros, mas "EMULADOR" (aparado) volta como está
std::string SomenteNumerosCNPJ(std::string_view texto);
// Limpa pontuação e símbolos, mantendo letras, algarismos, brancos internos, "." e "|"
std::string LimpaTexto(std::string_view texto);

// Modo "S" codifica, "N" decodifica; outro modo ou entrada vazia dão vazio.
// Texto codificado malformado lança EErroConversao.
std::string CodificaTexto(std::string_view modo, std::string_view entrada);
// Como a de cima; a cada caractere codificado o operador processa as mensagens da janela
std::string CodificaTexto(std::string_view modo, std::string_view entrada, TOperador& operador);

}  // namespace quir
