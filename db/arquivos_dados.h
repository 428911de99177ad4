#pragma once
// Arquivos de dados locais do PDV (".cds" e ".bac" da pasta de dados), apagados antes de um
// registro para que o PDV os refaça a partir do banco.
#include "comum/operador.h"

namespace quir {

// Pergunta "Confirma a Exclusão dos CDS/XML..." e, com Sim, apaga os que existirem
// (arquivo ausente não é erro)
void PerguntarExcluirArquivosDados(TOperador& operador);

}  // namespace quir
