#pragma once
// Impressora de cupom e extrato ESC/POS das páginas do SAT: os padrões com que a página começa e
// a configuração da página "Impressão " aplicada antes de cada extrato. A janela e a linha de
// comando imprimem por aqui.
#include "printing/extrato.h"
#include "printing/posprinter.h"
#include "sat/pdv_ini_sat.h"

namespace quir {

// ppEscBematech, pcUTF8, 10 linhas entre cupons; o extrato imprime nessa impressora com as
// máscaras de quantidade e de valor unitário da página
void PadroesExtratoSAT(TQuirPosPrinter& impressora, TQuirSATExtratoESCPOS& extrato);

// A impressora é desativada e recebe modelo, página de código, porta, parâmetros seriais
// ([PosPrinter] ParamsString), colunas, linhas entre cupons e espaço entre linhas; o extrato, QR
// Code, item em uma linha, as vias e o site do fabricante do SAT no rodapé. Modelo ou página de
// código fora das listas lança EPosPrinterException.
void ConfigurarExtratoSAT(TQuirPosPrinter& impressora, TQuirSATExtratoESCPOS& extrato, const sat::TValoresPaginaSAT& v,
                          sat::TFabricanteSAT fabricante);

}  // namespace quir
