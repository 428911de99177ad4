#pragma once
// O que o componente SAT pede ao extrato; a impressão ESC/POS implementa.
namespace quir::cfe {
class TCFe;
}  // namespace quir::cfe
namespace quir::cfecanc {
class TCFeCanc;
}  // namespace quir::cfecanc

namespace quir::sat {

class TQuirSATExtrato {
public:
    virtual ~TQuirSATExtrato() = default;
    virtual void ImprimirExtratoVenda(cfe::TCFe& cfe) = 0;
    virtual void ImprimirExtratoVendaResumido(cfe::TCFe& cfe) = 0;
    virtual void ImprimirExtratoCancelamento(cfe::TCFe& cfe, cfecanc::TCFeCanc& cfeCanc) = 0;
    // Avisado quando o componente SAT ligado a este extrato é destruído
    virtual void SATDestruido() {}
};

}  // namespace quir::sat
