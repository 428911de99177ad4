#pragma once
// Leitor do XML da configuração de rede do SAT (documento config) para o modelo.
#include "cfe/leitor.h"
#include "cfe/rede.h"

namespace quir {

class TRedeR {
public:
    explicit TRedeR(TRede& rede) : Rede(rede) {}

    TLeitor Leitor;
    TRede& Rede;

    bool LerDocumento();
};

}  // namespace quir
