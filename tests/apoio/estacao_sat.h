#pragma once
// Estação de teste do componente SAT: a software house, o emitente e o caixa com que o SAT
// emulado é ativado e associado nos testes
#include "cfe/codigos.h"
#include "sat/quirsat.h"

namespace quir::teste {

inline void ConfigurarEstacaoSAT(sat::TQuirSAT& sat) {
    sat.Config.ide_CNPJ = "16716114000172";
    sat.Config.ide_numeroCaixa = 1;
    sat.Config.emit_CNPJ = "08723218000186";
    sat.Config.emit_IE = "149626224113";
    sat.Config.emit_indRatISSQN = irNao;
}

}  // namespace quir::teste
