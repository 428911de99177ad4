#pragma once
// O que as operações da impressora fiscal leem do banco do PDV. O módulo de dados
// implementa; os testes injetam tabelas prontas. Erros do banco são lançados como
// exceções com o texto do próprio banco.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quir {

// Comando das alíquotas em uso nos itens do PDV (duas linhas de um comando)
inline constexpr const char* kSelectAliquotasPDV =
    "SELECT DISTINCT ITR_CODIGO_ICMS, ITR_ALIQUOTA_ICMS FROM PDV_ITENSRESUMIDO WHERE ITR_ALIQUOTA_ICMS <> 0 \r\n"
    "GROUP BY ITR_CODIGO_ICMS, ITR_ALIQUOTA_ICMS";

struct TAliquotaPDV {
    std::string Codigo;  // ITR_CODIGO_ICMS como texto
    double Aliquota;     // ITR_ALIQUOTA_ICMS em percentual
};

class TConsultasPDV {
public:
    virtual ~TConsultasPDV() = default;
    // Linhas de kSelectAliquotasPDV, na ordem do banco
    virtual std::vector<TAliquotaPDV> AliquotasPDV() = 0;
    // Abre PDV_ADMCARTAO e entrega ADC_NOME_SIF de cada linha, na ordem da tabela (nullopt
    // quando nulo); um erro no meio do caminho é lançado depois das linhas já entregues
    virtual void PercorreAdministradorasCartao(const std::function<void(const std::optional<std::string>&)>& linha) = 0;
};

}  // namespace quir
