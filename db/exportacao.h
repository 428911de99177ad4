#pragma once
// Arquivos de exportação do cadastro de equipamentos fiscais: pacote XML de dados
// (METADATA/FIELDS e ROWDATA/ROW), o formato que o conjunto de dados em memória do PDV lê.
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "db/impfiscal.h"

namespace quir {

// O pacote XML das linhas com as colunas dadas, na ordem delas
std::string PacoteXML(std::span<const TColunaImpFiscal> colunas, const std::vector<TRegistroImpFiscal>& linhas);

// Grava num arquivo temporário da mesma pasta e renomeia: uma falha nunca deixa arquivo pela
// metade. Falha lança std::runtime_error com texto em português (CP1252).
void GravarArquivoInteiro(const std::filesystem::path& arquivo, const std::string& conteudo);

}  // namespace quir
