#pragma once
class QWidget;

namespace quir {

// Põe o foco no controle quando ele pode recebê-lo. Com `trazerPagina`, antes ativa a
// primeira página de abas que o contém (se a aba dela estiver visível). Verdadeiro se o
// foco foi posto.
bool FocaControle(QWidget* controle, bool trazerPagina);

}  // namespace quir
