#include "app/foco.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPushButton>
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

TFocoNosBotoes::TFocoNosBotoes(QWidget& janela) : QObject(&janela), janela_(janela) {
    for (QPushButton* botao : janela.findChildren<QPushButton*>()) {
        connect(botao, &QPushButton::pressed, this, [this, botao] { Acionado(botao); });
        connect(botao, &QPushButton::clicked, this, [this, botao] { Concluido(botao); });
    }
    qApp->installEventFilter(this);
}

TFocoNosBotoes::~TFocoNosBotoes() { qApp->removeEventFilter(this); }

void TFocoNosBotoes::Acionado(QPushButton* botao) {
    acionado_ = botao->hasFocus() ? botao : nullptr;
    focoPosto_ = false;
}

void TFocoNosBotoes::Concluido(QPushButton* botao) {
    if (botao == acionado_ && !focoPosto_ && botao->isVisible() && botao->isEnabled())
        botao->setFocus(Qt::OtherFocusReason);
    acionado_ = nullptr;
}

// Foco posto de propósito: nem a passagem para o próximo controle nem a volta de um diálogo
bool TFocoNosBotoes::eventFilter(QObject* alvo, QEvent* evento) {
    if (evento->type() != QEvent::FocusIn) return false;
    auto* controle = qobject_cast<QWidget*>(alvo);
    // o estilo só marca o controle com o foco depois de uma troca pelo teclado: aqui ele fica
    // sempre marcado, também depois de um clique, para o técnico ver onde um Enter vai cair
    if (controle != nullptr && controle->window() == &janela_) janela_.setAttribute(Qt::WA_KeyboardFocusChange);
    if (acionado_ != nullptr) {
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
        if (controle != nullptr && controle != acionado_ && controle->window() == &janela_ &&
            (motivo == Qt::OtherFocusReason || motivo == Qt::MouseFocusReason || motivo == Qt::ShortcutFocusReason))
            focoPosto_ = true;
    }
    return false;
}

}  // namespace quir
