#pragma once
// Textos devolvidos pelas bibliotecas das impressoras fiscais: os registros de posições fixas
// da Epson e os valores em centavos dos contadores. Qualquer conteúdo é aceito: trechos fora
// do texto ficam vazios e o que não é número nem data dá nullopt.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "comum/datahora.h"
#include "comum/moeda.h"

namespace quir {

// Trecho de um registro de posições fixas (posição a partir de 1); fora do texto dá vazio
std::string Trecho(std::string_view texto, std::size_t posicao, std::size_t tamanho);

// Texto de algarismos em centavos, com o separador decimal do sistema; vazio vale 0
std::optional<TMoeda> ValorCentavos(std::string_view texto);

// EPSON_Obter_Dados_Impressora (108 posições): série 1-20, marca 41-60, modelo 61-80,
// tipo 81-100, firmware 101-108; série só com os algarismos, tudo aparado
struct TDadosImpressoraEpson {
    std::string NumeroSerie;
    std::string Marca;
    std::string Modelo;
    std::string Tipo;
    std::string Firmware;
};
TDadosImpressoraEpson LerDadosImpressoraEpson(std::string_view registro);

// EPSON_Obter_Contadores (85 posições): CRZ 7-12, CRO 13-18, como vieram
struct TContadoresEpson {
    std::string CRZ;
    std::string CRO;
};
TContadoresEpson LerContadoresEpson(std::string_view registro);

// EPSON_Obter_Dados_Usuario (49 posições): CNPJ 1-18, inscrição estadual 19-33, como vieram
struct TProprietarioEpson {
    std::string CNPJ;
    std::string InscricaoEstadual;
};
TProprietarioEpson LerProprietarioEpson(std::string_view registro);

// EPSON_Obter_Dados_Jornada (67 posições): Z pendente é a posição 66 valendo 1
std::string IndicadorZPendenteEpson(std::string_view jornada);
// EPSON_Obter_Dados_Ultima_RZ (1167 posições): data da última redução em 1160-1167 (ddmmaaaa)
std::optional<TDataHora> DataUltimaReducaoEpson(std::string_view registro);

}  // namespace quir
