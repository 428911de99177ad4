#include "app/foco.h"

#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace quir {
namespace {

// A página de abas que contém o controle e o seu QTabWidget (a pilha fica no meio)
QTabWidget* PaginaDe(QWidget* controle, QWidget*& pagina) {
    for (QWidget* w = controle; w != nullptr; w = w->parentWidget()) {
        auto* pilha = qobject_cast<QStackedWidget*>(w->parentWidget());
        if (pilha == nullptr) continue;
        if (auto* abas = qobject_cast<QTabWidget*>(pilha->parentWidget())) {
            pagina = w;
            return abas;
        }
    }
    return nullptr;
}

bool PodeReceberFoco(const QWidget* w) { return w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus; }

}  // namespace

bool FocaControle(QWidget* controle, bool trazerPagina) {
    if (controle == nullptr) return false;
    if (trazerPagina) {
        QWidget* pagina = nullptr;
        if (QTabWidget* abas = PaginaDe(controle, pagina)) {
            const int indice = abas->indexOf(pagina);
            if (abas->isTabVisible(indice)) abas->setCurrentIndex(indice);
        }
    }
    QWidget* pai = controle->parentWidget();
    if (!PodeReceberFoco(controle) || (pai != nullptr && !(pai->isVisible() && pai->isEnabled()))) return false;
    controle->setFocus(Qt::OtherFocusReason);
    return true;
}

}  // namespace quir
