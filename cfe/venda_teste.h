#pragma once
// Venda de teste do SAT: um item de 10,00 pago com 100,00 em dinheiro
#include "cfe/cfe.h"

namespace quir::cfe {

// CNPJ do cliente da venda de teste
inline constexpr const char* kCNPJClienteTeste = "11222333000181";

// Preenche o CF-e já preparado com a estação (emitente, caixa, assinatura); o regime do
// emitente decide o ICMS do item
void PreencherVendaTeste(TCFe& c, int numeroCaixa);

}  // namespace quir::cfe
