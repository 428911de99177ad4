/*
 * Answers the fiscal-printer queries from the PDV data module. It turns each ICMS rate row into a
 * code and a real percentage, and hands each card administrator's SIF name, which may be absent,
 * to the callback in the module's order.
 */
#include "ecf/consultas_banco.h"

namespace quir {

std::vector<TAliquotaPDV> TConsultasPDVBanco::AliquotasPDV() {
    std::vector<TAliquotaPDV> lista;
    for (const TAliquotaICMS& a : dm_.AliquotasPDV()) lista.push_back({a.codigoICMS, a.aliquota.ParaReal()});
    return lista;
}

void TConsultasPDVBanco::PercorreAdministradorasCartao(
    const std::function<void(const std::optional<std::string>&)>& linha) {
    for (const TAdmCartao& adm : dm_.AdministradorasCartao()) linha(adm.nomeSIF);
}

}  // namespace quir
