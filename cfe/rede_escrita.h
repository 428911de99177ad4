#pragma once
// Gerador do XML da configuração de rede do SAT (documento config).
#include "cfe/gerador.h"
#include "cfe/rede.h"

namespace quir {

class TRedeW {
public:
    explicit TRedeW(const TRede& rede) : Rede(rede) {}

    const TRede& Rede;
    TGerador Gerador;

    bool MontarDocumento();
};

}  // namespace quir
