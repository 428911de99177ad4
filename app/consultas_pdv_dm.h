#pragma once
// O que as operações da impressora fiscal leem do banco do PDV, respondido pelo módulo de dados
#include "db/dm.h"
#include "ecf/consultas_pdv.h"

namespace quir {

class TConsultasPDVDM : public TConsultasPDV {
public:
    explicit TConsultasPDVDM(TDM& dm) : dm_(dm) {}

    std::vector<TAliquotaPDV> AliquotasPDV() override;
    void PercorreAdministradorasCartao(const std::function<void(const std::optional<std::string>&)>& linha) override;

private:
    TDM& dm_;
};

}  // namespace quir
