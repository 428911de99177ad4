#pragma once
// Gerador do XML do cancelamento: forma do pedido (a chave do CF-e a cancelar e os dados da
// aplicação) e forma completa (o cancelamento como o SAT devolve).
#include "cfe/cfe_escrita.h"
#include "cfe/cfecanc.h"
#include "cfe/gerador.h"

namespace quir::cfecanc {

class TCFeCancW {
public:
    explicit TCFeCancW(TCFeCanc& canc);

    TCFeCanc& CFeCanc;
    TGerador Gerador;
    cfe::TGeradorOpcoes Opcoes;
    bool ApenasDadosDoPedido = false;

    bool MontarDocumento(bool apenasDadosDoPedido);

private:
    void GerarIde();
    void GerarEmit();
    void GerarDest();
    bool Completo() const { return !ApenasDadosDoPedido; }
};

}  // namespace quir::cfecanc
