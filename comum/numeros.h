#pragma once
// Leitura e formatação de números no padrão do sistema ("0.##", "00.00", ",0.00", "-,0.00"...).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quir {

class TMoeda;

// Inteiro em decimal (ou hexadecimal com "$" ou "0x"), brancos à esquerda aceitos;
// vazio, lixo ou estouro de 64 bits dão nullopt
std::optional<int64_t> LerInteiro(std::string_view s);

// Número real com o separador decimal dado (brancos nas pontas aceitos, expoente "E" aceito)
std::optional<double> LerReal(std::string_view s, char separadorDecimal);

// Formata segundo o padrão: prefixo literal, parte numérica com "0", "#", "," (milhar) e
// "." (decimal), sufixo literal. Arredonda metades para longe do zero. Sem separadores
// explícitos, usa os da localidade do sistema.
std::string FormatarNumero(std::string_view padrao, double valor);
std::string FormatarNumero(std::string_view padrao, double valor, char decimal, char milhar);
std::string FormatarNumero(std::string_view padrao, const TMoeda& valor);
std::string FormatarNumero(std::string_view padrao, const TMoeda& valor, char decimal, char milhar);

// Real em texto com até 15 algarismos significativos, só as casas necessárias
std::string RealParaTexto(double valor, char separadorDecimal);

}  // namespace quir
