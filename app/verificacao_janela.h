#pragma once
// "Verificar Estação" das páginas do SAT e da impressora fiscal: a mesma lista da linha de comando
class QListWidget;

namespace quir {

class TOperador;

// Confere a estação (cursor de espera) e mostra uma linha por conferência, as reprovadas em vermelho
void MostrarVerificacaoEstacao(QListWidget& lista, TOperador& operador);

}  // namespace quir
