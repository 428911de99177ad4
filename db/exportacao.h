#pragma once
// Arquivos de exportação do cadastro de equipamentos fiscais: pacote XML de dados
// (METADATA/FIELDS e ROWDATA/ROW), o formato que o conjunto de dados em memória do PDV lê.
#include <span>
#include <string>
#include <vector>

#include "db/impfiscal.h"

namespace quir {

// O pacote XML das linhas com as colunas dadas, na ordem delas
std::string PacoteXML(std::span<const TColunaImpFiscal> colunas, const std::vector<TRegistroImpFiscal>& linhas);

}  // namespace quir
