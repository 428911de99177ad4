#pragma once
// As linhas de PDV_IMPFISCAL como o comando registros as mostra e filtra
#include <string>
#include <string_view>

#include "app/cli/argumentos.h"
#include "db/dm.h"

namespace quir::cli {

// Linha de um equipamento SAT (IMP_SAT = "S")
bool EhSAT(const TRegistroImpFiscal& r);
// Valor como a janela mostra: decodificado onde o registro codificou, segredos escondidos
std::string ValorMostrado(const TRegistroImpFiscal& r, std::string_view coluna);
// A linha é da empresa, do estabelecimento e do caixa pedidos (--empresa, --estabelecimento, --caixa)
bool DoFiltro(const TRegistroImpFiscal& r, const TArgumentos& a);

}  // namespace quir::cli
