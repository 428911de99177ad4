#pragma once
// Fila de impressão do sistema (CUPS): lista de impressoras e trabalhos em modo bruto.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quir {

struct TImpressoraInstalada {
    std::string nome;
    bool padrao = false;
};

// Impressoras instaladas (vazia quando o serviço de impressão não responde)
std::vector<TImpressoraInstalada> ImpressorasInstaladas();

// Um trabalho com os bytes como estão (formato bruto); erro: nullopt, senão a mensagem do serviço
std::optional<std::string> ImprimirBruto(const std::string& impressora, const std::string& documento,
                                         std::string_view dados);

}  // namespace quir
