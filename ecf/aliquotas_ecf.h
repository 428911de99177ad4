#pragma once
// Alíquotas: cadastro de uma alíquota na impressora e a consulta que põe lado a lado a
// tabela da impressora e a do PDV, avisando das diferenças.
#include <string>
#include <string_view>
#include <vector>

#include "ecf/consultas_pdv.h"
#include "ecf/impressora_fiscal.h"

namespace quir {

// Grade de alíquotas (stg_AliquotasECF, stg_AliquotasSIF): a linha 0 é o cabeçalho
// "Indice" / "Alíquota"; coluna 0 o índice com dois algarismos, coluna 1 a alíquota em "0.##"
struct TLinhaAliquota {
    std::string Indice;
    std::string Aliquota;
    bool operator==(const TLinhaAliquota&) const = default;
};

struct TGradeAliquotas {
    std::vector<TLinhaAliquota> Linhas;

    // Duas colunas, cabeçalho e uma linha de dados vazia
    void Reiniciar();
    int QuantidadeLinhas() const { return static_cast<int>(Linhas.size()); }
    // Linha de dados (a partir de 1); cresce se preciso
    TLinhaAliquota& Linha(int linha);
};

struct TGradesAliquotas {
    TGradeAliquotas ECF;  // stg_AliquotasECF, grupo " Impressora Fiscal "
    TGradeAliquotas SIF;  // stg_AliquotasSIF, grupo " PDV/Corvex "
};

// Tira os brancos das pontas, formata antes com 2 ou 3 casas se pedido (casas 0 = não),
// tira "." e ",", lê como inteiro e completa com zeros à esquerda na largura.
// Texto que não é número lança EErroConversao.
std::string FormataNumero(std::string_view numero, int largura, int casas = 0);

// Consulta das alíquotas (nada para a Epson). Erros do banco ou da biblioteca sobem para
// quem chamou, que os mostra; o cursor de espera volta em qualquer caso.
void CarregaAliquotasPDV(TOperador& operador, TConsultasPDV& pdv, TGradeAliquotas& grade);
void CarregaAliquotasECF(TImpressoraFiscal& ecf, TGradeAliquotas& grade);
void ComparaAliquotas(TOperador& operador, const TGradesAliquotas& grades);
void ConsultaAliquotas(TImpressoraFiscal& ecf, TConsultasPDV& pdv, TGradesAliquotas& grades);

// Preenche a grade a partir do texto da tabela da impressora (já limpo)
void InterpretaAliquotasECF(std::string_view texto, TGradeAliquotas& grade);

// Botão "Cadastrar Alíquota" (btn_CadastrarAliquota)
void CadastraAliquota(TImpressoraFiscal& ecf);

}  // namespace quir
