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

// CFe-Canc real com a chCanc trocada pela chave da venda real (cfe-autorizado.xml): o par real
// dos dados de teste não casa (ele cancela outra venda)
inline std::string CancelamentoDaVendaReal() {
    std::string canc = LerDadoReal("cancelarultimavenda/cfecanc-autorizado.xml");
    const std::string de = "chCanc=\"CFe35150908723218000186599000040190000360539948\"";
    const auto p = canc.find(de);
    if (p == std::string::npos) throw std::runtime_error("cfecanc-autorizado.xml sem a chCanc conhecida");
    return canc.replace(p, de.size(), "chCanc=\"CFe35150708723218000186599000040190000215133408\"");
}

}  // namespace quir::teste
