/*
 * Cuts the fixed-position records from the fiscal printer libraries into fields and turns cent
 * counters into money. Every Epson reader goes through Trecho, so a short or empty record gives
 * empty fields instead of failing. Only the last-reduction date can give nullopt: when the record
 * is short or a number fails to parse.
 */
#include "ecf/registros_ecf.h"

#include "comum/localidade.h"
#include "comum/numeros.h"
#include "comum/texto.h"
#include "comum/utilitarios.h"

namespace quir {

// Positions are 1-based and substr clamps the length: Trecho("ABCDE", 4, 5) gives "DE", while
// position 0 or 6 gives empty.
std::string Trecho(std::string_view texto, std::size_t posicao, std::size_t tamanho) {
    if (posicao == 0 || posicao > texto.size()) return {};
    return std::string(texto.substr(posicao - 1, tamanho));
}

// Parses with the system decimal separator and divides by 100, so "12345" becomes 123.45; blank
// text counts as "0" and unparsable text gives nullopt.
std::optional<TMoeda> ValorCentavos(std::string_view texto) {
    const std::string t = Aparar(texto);
    auto valor = TMoeda::DeTexto(t.empty() ? std::string_view("0") : std::string_view(t),
                                 LocalidadeSistema().separadorDecimal);
    if (!valor) return std::nullopt;
    return *valor / TMoeda::DeInteiro(100);
}

TDadosImpressoraEpson LerDadosImpressoraEpson(std::string_view registro) {
    // Positions 21-40 are skipped, and only the serial is reduced to its digits.
    return {SomenteNumeros(Aparar(Trecho(registro, 1, 20))), Aparar(Trecho(registro, 41, 20)),
            Aparar(Trecho(registro, 61, 20)), Aparar(Trecho(registro, 81, 20)), Aparar(Trecho(registro, 101, 8))};
}

TContadoresEpson LerContadoresEpson(std::string_view registro) {
    return {Trecho(registro, 7, 6), Trecho(registro, 13, 6)};
}

TProprietarioEpson LerProprietarioEpson(std::string_view registro) {
    return {Trecho(registro, 1, 18), Trecho(registro, 19, 15)};
}

std::string IndicadorZPendenteEpson(std::string_view jornada) { return Trecho(jornada, 66, 1); }

std::optional<TDataHora> DataUltimaReducaoEpson(std::string_view registro) {
    // The whole record must be present before the day (1160-1161), month (1162-1163) and year
    // (1164-1167) are read.
    if (registro.size() < 1167) return std::nullopt;
    auto dia = LerInteiro(Trecho(registro, 1160, 2));
    auto mes = LerInteiro(Trecho(registro, 1162, 2));
    auto ano = LerInteiro(Trecho(registro, 1164, 4));
    if (!dia || !mes || !ano) return std::nullopt;
    return TentarCodificar(
        TPartesDataHora{.ano = static_cast<int>(*ano), .mes = static_cast<int>(*mes), .dia = static_cast<int>(*dia)});
}

}  // namespace quir
