// Registros de posições fixas e valores dos contadores devolvidos pelas bibliotecas das ECF:
// qualquer conteúdo, de qualquer tamanho, dá trechos dentro do texto, série só com algarismos
// e data válida ou nenhuma
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "comum/datahora.h"
#include "ecf/registros_ecf.h"

namespace {

void ConfereTrecho(const std::string& texto, std::size_t posicao, std::size_t tamanho) {
    std::string trecho = quir::Trecho(texto, posicao, tamanho);
    if (trecho.size() > tamanho) std::abort();
    if (!trecho.empty() && texto.compare(posicao - 1, trecho.size(), trecho) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    std::string registro(reinterpret_cast<const char*>(dados), tamanho);
    for (std::size_t posicao : {std::size_t{0}, std::size_t{1}, tamanho / 2, tamanho, tamanho + 1})
        ConfereTrecho(registro, posicao, 20);

    quir::TDadosImpressoraEpson impressora = quir::LerDadosImpressoraEpson(registro);
    if (impressora.NumeroSerie.find_first_not_of("0123456789") != std::string::npos) std::abort();
    if (impressora.Firmware.size() > 8 || impressora.Modelo.size() > 20) std::abort();
    quir::TContadoresEpson contadores = quir::LerContadoresEpson(registro);
    if (contadores.CRZ.size() > 6 || contadores.CRO.size() > 6) std::abort();
    quir::TProprietarioEpson proprietario = quir::LerProprietarioEpson(registro);
    if (proprietario.CNPJ.size() > 18 || proprietario.InscricaoEstadual.size() > 15) std::abort();
    if (quir::IndicadorZPendenteEpson(registro).size() > 1) std::abort();

    if (auto data = quir::DataUltimaReducaoEpson(registro)) {
        quir::TPartesDataHora partes = quir::Decodificar(*data);
        if (partes.dia < 1 || partes.dia > 31 || partes.mes < 1 || partes.mes > 12) std::abort();
    }
    // valor em centavos: só algarismos sempre é número
    quir::ValorCentavos(registro);
    if (tamanho > 0 && tamanho <= 14 && registro.find_first_not_of("0123456789") == std::string::npos &&
        !quir::ValorCentavos(registro))
        std::abort();
    return 0;
}
