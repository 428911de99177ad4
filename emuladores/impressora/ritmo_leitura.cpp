/*
 * Turns elapsed milliseconds into whole bytes the line may release, keeping the fractional
 * remainder as credit between Liberar and Consumir calls.
 */
#include "emuladores/impressora/ritmo_leitura.h"

#include <algorithm>

namespace quir::emulador {

namespace {
constexpr double kBitsPorByte = 10;
}

TRitmoLeitura::TRitmoLeitura(int baud) : bytesPorSegundo_(std::max(baud, 1) / kBitsPorByte) {}

std::size_t TRitmoLeitura::Liberar(double ms) {
    // At 9600 baud, 5 ms adds 4.8 bytes.
    credito_ += std::max(ms, 0.0) * bytesPorSegundo_ / 1000;
    return static_cast<std::size_t>(credito_);
}

void TRitmoLeitura::Consumir(std::size_t lidos, std::size_t liberados) {
    credito_ = lidos < liberados ? 0 : std::max(0.0, credito_ - static_cast<double>(lidos));
}

}  // namespace quir::emulador
