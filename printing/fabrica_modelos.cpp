#include "printing/posprinter.h"

namespace quir {

std::unique_ptr<TQuirPosPrinterClass> CriarModelo(TQuirPosPrinterModelo, TQuirPosPrinter& impressora) {
    return std::make_unique<TQuirPosPrinterClass>(impressora);
}

}  // namespace quir
