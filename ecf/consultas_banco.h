#pragma once
// Consultas das operações da impressora fiscal respondidas pelo banco do PDV, pelo módulo de dados
#include "db/dm.h"
#include "ecf/consultas_pdv.h"

namespace quir {

class TConsultasPDVBanco : public TConsultasPDV {
public:
    explicit TConsultasPDVBanco(TDM& dm) : dm_(dm) {}

    std::vector<TAliquotaPDV> AliquotasPDV() override;
    void PercorreAdministradorasCartao(const std::function<void(const std::optional<std::string>&)>& linha) override;

private:
    TDM& dm_;
};

}  // namespace quir
