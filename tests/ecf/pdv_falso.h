#pragma once
// Banco do PDV de teste: alíquotas dos itens e administradoras de cartão em memória
#include <stdexcept>

#include "ecf/consultas_pdv.h"

namespace quir::teste {

class TPDVFalso : public TConsultasPDV {
public:
    std::vector<TAliquotaPDV> aliquotas;
    bool falharAliquotas = false;
    std::vector<std::optional<std::string>> administradoras;
    int falharNaAdministradora = -1;  // índice da linha em que o banco falha

    std::vector<TAliquotaPDV> AliquotasPDV() override {
        if (falharAliquotas) throw std::runtime_error("Tabela PDV_ITENSRESUMIDO inexistente");
        return aliquotas;
    }
    void PercorreAdministradorasCartao(const std::function<void(const std::optional<std::string>&)>& linha) override {
        for (int i = 0; i < static_cast<int>(administradoras.size()); ++i) {
            if (i == falharNaAdministradora) throw std::runtime_error("falha de leitura");
            linha(administradoras[i]);
        }
    }
};

}  // namespace quir::teste
