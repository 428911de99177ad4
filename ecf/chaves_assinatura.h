#pragma once
// Par de chaves de assinatura dos registros de impressora: o já gravado no banco, o padrão da
// instalação, ou um novo gerado pela biblioteca de chaves (opção de desenvolvimento).
#include <optional>

#include "comum/operador.h"
#include "db/dm.h"
#include "ecf/biblioteca_ecf.h"

namespace quir {

// Rádios do grupo " Gerar Chaves ": "Sim" (rb_ChaveSim) nunca fica marcado no sistema
enum class TGeraChaves { gcNao, gcSim };

// Par padrão da instalação
TChavesAssinatura ChavesPadrao();
// " Chaves" com "Nao": o par do primeiro registro com chave pública, ou o padrão
TChavesAssinatura ChavesDoBanco(TDM& dm);
// Gera um par novo; o código de cada chamada vai para Retorno. Falha avisa o operador e
// devolve os textos atuais dos memos.
TChavesAssinatura GeraChaves(TBibliotecasECF& bibliotecas, TDadosECF& dados, TOperador& operador,
                             const TChavesAssinatura& memos);

// btn_ChaveClick: os novos textos dos memos (nullopt: ficam como estão). No modo SAT só avisa;
// com "Sim" gera um par e grava nos registros. Erros são mostrados com o seu texto.
std::optional<TChavesAssinatura> AcaoChaves(TDM& dm, TBibliotecasECF& bibliotecas, TOperador& operador, bool modoSAT,
                                            TGeraChaves gerar, const TChavesAssinatura& memos);

// rb_ChaveSimClick com o rádio marcado: recusa; a janela marca "Nao" de novo
void RecusaChaveSim(TOperador& operador);

}  // namespace quir
