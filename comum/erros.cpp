#include "comum/erros.h"

namespace quir {

std::string TextoComDetalhe(const std::exception& erro) {
    const auto* comDetalhe = dynamic_cast<const EErroComDetalhe*>(&erro);
    if (!comDetalhe || comDetalhe->Detalhe().empty()) return erro.what();
    return std::string(erro.what()) + "\r\n" + comDetalhe->Detalhe();
}

}  // namespace quir
