#pragma once
// Dados reais de teste (tests/dados): respostas de SAT e documentos CF-e
#include <filesystem>
#include <stdexcept>
#include <string>

#include "tests/apoio/arquivo.h"

namespace quir::teste {

// Caminho de um arquivo dos dados reais, relativo a tests/dados/satcfe
inline std::filesystem::path CaminhoDadoReal(const std::string& nome) {
    return std::filesystem::path(QUIR_DADOS_TESTE) / "satcfe" / nome;
}

// Conteúdo inteiro do arquivo; arquivo ausente ou ilegível falha o teste nomeando o arquivo
inline std::string LerDadoReal(const std::string& nome) {
    const auto caminho = CaminhoDadoReal(nome);
    auto conteudo = LerSeExistir(caminho);
    if (!conteudo) throw std::runtime_error("Arquivo de dados de teste ausente ou ilegível: " + caminho.string());
    return *conteudo;
}

}  // namespace quir::teste
