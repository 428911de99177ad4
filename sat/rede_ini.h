#pragma once
// Seção "Rede" do "PDV.INI" e a configuração de rede do componente, nos dois sentidos.
#include "cfe/rede.h"
#include "sat/pdv_ini_sat.h"

namespace quir::sat {

TValoresRedeIni RedeParaIni(const TRede& rede);
// Posições fora das listas (segurança, proxy, tipo de interface e de rede) voltam ao padrão
TRede RedeDoIni(const TValoresRedeIni& valores);

}  // namespace quir::sat
