#pragma once
// Operações da página da ECF além da leitura e do cadastro: formas de pagamento, horário
// de verão, leitura X, redução Z e a verificação de redução Z pendente.
#include <string_view>

#include "ecf/consultas_pdv.h"
#include "ecf/impressora_fiscal.h"

namespace quir {

// Programa uma forma de pagamento (com TEF); verdadeiro no sucesso
bool ProgramaFormaPagamento(TImpressoraFiscal& ecf, std::string_view descricao);

// Botão "Forma Pagamento": as sete formas fixas, "Vale Frete" se confirmado, as
// administradoras de cartão (se não houver as três pastas de TEF) e a leitura X
void CadastraFormasPagamento(TImpressoraFiscal& ecf, TConsultasPDV& pdv);

// Botão "Horário de Verão"
void ProgramaHorarioVerao(TImpressoraFiscal& ecf);

// Leitura X (botão "Leitura \"X\"" e fim das formas de pagamento)
void EmiteLeituraX(TImpressoraFiscal& ecf);

// Botão "Redução \"Z\""
void EmiteReducaoZ(TImpressoraFiscal& ecf);

// Botão "\"Z\" Pendente": avisa se há redução Z pendente e devolve a resposta
bool VerificaZPendente(TImpressoraFiscal& ecf);

// O que a janela e a linha de comando dizem quando a impressora conclui a operação (UTF-8). O
// mesmo comando programa e desprograma o horário de verão: o texto não diz um sentido que a
// impressora não deu.
inline constexpr char kLeituraXEmitida[] = "Leitura \"X\" emitida.";
inline constexpr char kReducaoZEmitida[] = "Redução \"Z\" emitida.";
inline constexpr char kHorarioVeraoAlterado[] =
    "Horário de verão alterado na impressora (o mesmo comando programa e desprograma: confira na Leitura X).";

}  // namespace quir
