#pragma once
// Estação de teste (software house, emitente, caixa) e a venda de teste sobre ela
#include <string>

#include "cfe/cfe.h"
#include "cfe/venda_teste.h"

namespace quir::teste {

inline void PrepararEstacao(cfe::TCFe& c, TRegTrib regime) {
    c.infCFe.versaoDadosEnt = 0.07;
    c.ide.CNPJ = "16716114000172";
    c.ide.signAC = "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT";
    c.ide.numeroCaixa = 1;
    c.Emit.CNPJ = "08723218000186";
    c.Emit.IE = "149.626.224.113";
    c.Emit.cRegTrib = regime;
    c.Emit.indRatISSQN = irNao;
}

// Nova venda de teste na mesma estação, com o conteúdo que a página do SAT gera
inline void PreencherVendaTeste(cfe::TCFe& c) {
    c.LimparParaNovaVenda();
    cfe::PreencherVendaTeste(c, c.ide.numeroCaixa);
}

}  // namespace quir::teste
