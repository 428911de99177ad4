/*
 * An application-wide event filter hands every key press and release aimed at a widget of one
 * window to callbacks before that widget gets it. A callback that returns true consumes the key.
 * Two ready callbacks are provided: one clicks the focused push button on Enter, the other moves
 * focus with Enter, Shift+Enter and Esc.
 */
#include "app/teclas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace quir {

TPreVisualizaTeclas::TPreVisualizaTeclas(QWidget& janela, TTratador aoPressionar, TTratador aoSoltar)
    : QObject(&janela), janela_(janela), aoPressionar_(std::move(aoPressionar)), aoSoltar_(std::move(aoSoltar)) {
    // The filter sits on the application, so it sees keys for every object, and the destructor
    // removes it; the window is the parent, so it lives as long as the window.
    qApp->installEventFilter(this);
}

TPreVisualizaTeclas::~TPreVisualizaTeclas() { qApp->removeEventFilter(this); }

bool TPreVisualizaTeclas::eventFilter(QObject* alvo, QEvent* evento) {
    const auto tipo = evento->type();
    if (tipo != QEvent::KeyPress && tipo != QEvent::KeyRelease) return false;
    auto* controle = qobject_cast<QWidget*>(alvo);
    if (controle == nullptr || controle->window() != &janela_) return false;
    auto& tecla = static_cast<QKeyEvent&>(*evento);
    const TTratador& tratador = tipo == QEvent::KeyPress ? aoPressionar_ : aoSoltar_;
    // An unset handler lets the key through unchanged.
    return tratador && tratador(tecla);
}

bool AcionaBotaoPorEnter(QWidget& janela, const QKeyEvent& tecla) {
    const bool enter = tecla.key() == Qt::Key_Return || tecla.key() == Qt::Key_Enter;
    auto* botao = qobject_cast<QPushButton*>(janela.focusWidget());
    if (!enter || (tecla.modifiers() & Qt::ShiftModifier) || botao == nullptr || !botao->isEnabled()) return false;
    botao->click();
    return true;
}

bool MoveFocoPorTecla(QWidget& janela, const QKeyEvent& tecla) {
    bool adiante;
    switch (tecla.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: adiante = !(tecla.modifiers() & Qt::ShiftModifier); break;
        case Qt::Key_Escape: adiante = false; break;
        default: return false;
    }
    // With no focused widget the search starts from the window itself.
    QWidget* atual = janela.focusWidget() ? janela.focusWidget() : &janela;
    QWidget* proximo = atual;
    // Procura na cadeia de foco o próximo controle que aceita foco por tabulação
    do {
        proximo = adiante ? proximo->nextInFocusChain() : proximo->previousInFocusChain();
    } while (proximo != atual &&
             !(proximo->window() == &janela && proximo->isVisibleTo(&janela) && proximo->isEnabled() &&
               (proximo->focusPolicy() & Qt::TabFocus) && proximo->focusProxy() == nullptr));
    // When no other control qualifies, the loop returns to the start and focus is set on it again;
    // the key is still consumed.
    proximo->setFocus(adiante ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

}  // namespace quir
