#pragma once
// Data e hora: dias (double) desde 30/12/1899, a hora como fração. Dia 0 = sem data.
#include <optional>
#include <string>
#include <string_view>

namespace quir {

struct TDataHora {
    double dias = 0;
    constexpr auto operator<=>(const TDataHora&) const = default;
};

struct TPartesDataHora {
    int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0, milissegundo = 0;
};

// Codifica com verificação de validade; fora da faixa dá nullopt
std::optional<TDataHora> TentarCodificar(const TPartesDataHora& p);
// Idem, lançando EErroConversao com mensagem em português
TDataHora Codificar(const TPartesDataHora& p);
TDataHora CodificarData(int ano, int mes, int dia);
TPartesDataHora Decodificar(TDataHora dh);

// Parte de data (dias inteiros) e de hora (fração)
TDataHora SoData(TDataHora dh);
TDataHora SoHora(TDataHora dh);

TDataHora Agora();
TDataHora Hoje();
// Segundos desde 1970-01-01 (UTC) em dias desde 1899-12-30
TDataHora DeSegundosUnix(double segundos);

// Formata com os marcadores d, dd, m, mm, yy, yyyy, h, hh, n, nn, s, ss, z, zzz (sem
// diferença de caixa); "/" e ":" viram os separadores da localidade; texto entre aspas
// simples ou duplas sai como está; demais caracteres saem como estão.
std::string FormatarDataHora(std::string_view padrao, TDataHora dh);
// Data no formato de data curta da localidade do sistema
std::string DataCurta(TDataHora dh);

// "AAAAMMDD" ou "AAAAMMDDHHNNSS" em data; algarismos a mais ou a menos, ou data inválida, dão nullopt
std::optional<TDataHora> LerDataHoraCompacta(std::string_view digitos);

}  // namespace quir
