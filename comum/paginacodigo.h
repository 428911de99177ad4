#pragma once
// Conversão entre páginas de código (iconv). Os textos do sistema são CP1252.
#include <string>
#include <string_view>

namespace quir {

enum class TPagina { cp437, cp850, cp852, cp860, cp1252, utf8 };

// Converte o texto de uma página para outra. Caracteres que a página de destino não tem
// são substituídos por "?"; sequências inválidas na origem também viram "?".
std::string ConverterPagina(std::string_view texto, TPagina de, TPagina para);

inline std::string Cp1252ParaUtf8(std::string_view t) { return ConverterPagina(t, TPagina::cp1252, TPagina::utf8); }
inline std::string Utf8ParaCp1252(std::string_view t) { return ConverterPagina(t, TPagina::utf8, TPagina::cp1252); }

// Texto UTF-8 válido com algum caractere fora do ASCII (um texto CP1252 com acentos quase nunca é)
bool Utf8ComAcentos(std::string_view texto);

// Página de código do Windows pelo número (437, 850, 852, 860, 1252, 65001); falso se não houver
bool PaginaPorNumero(int numero, TPagina& pagina);

// Literal de texto do sistema: o fonte é UTF-8, o texto resultante é CP1252
inline std::string operator""_cp(const char* s, std::size_t n) { return Utf8ParaCp1252({s, n}); }

}  // namespace quir
