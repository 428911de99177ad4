/*
 * Picks the object that builds the command bytes for a printer model, binding it to the given
 * printer; each ESC model gets its own class.
 */
#include "printing/modelos_esc.h"
#include "printing/posprinter.h"

namespace quir {

std::unique_ptr<TQuirPosPrinterClass> CriarModelo(TQuirPosPrinterModelo modelo, TQuirPosPrinter& impressora) {
    using M = TQuirPosPrinterModelo;
    switch (modelo) {
        case M::ppEscPosEpson: return std::make_unique<TQuirEscPosEpson>(impressora);
        case M::ppEscBematech: return std::make_unique<TQuirEscBematech>(impressora);
        case M::ppEscDaruma: return std::make_unique<TQuirEscDaruma>(impressora);
        case M::ppEscVox: return std::make_unique<TQuirEscElgin>(impressora);
        case M::ppEscDiebold: return std::make_unique<TQuirEscDiebold>(impressora);
        case M::ppEscEpsonP2: return std::make_unique<TQuirEscEpsonP2>(impressora);
        case M::ppTexto: break;
    }
    // Reached by ppTexto and by any enum value not listed above, so such a model gets the plain
    // base class instead of an error.
    return std::make_unique<TQuirPosPrinterClass>(impressora);
}

}  // namespace quir
