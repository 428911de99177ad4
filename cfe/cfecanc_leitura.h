#pragma once
// Leitor do XML do cancelamento (pedido ou completo, devolvido pelo SAT) para o modelo.
#include "cfe/cfecanc.h"
#include "cfe/leitor.h"

namespace quir::cfecanc {

class TCFeCancR {
public:
    explicit TCFeCancR(TCFeCanc& canc) : CFeCanc(canc) {}

    TLeitor Leitor;
    TCFeCanc& CFeCanc;

    bool LerDocumento();

private:
    void LerInfCFe();
    void LerEmit();
};

}  // namespace quir::cfecanc
