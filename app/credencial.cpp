/*
 * Dialog that asks for the day's support credential. Each time it is shown, the password field is
 * cleared and the result reset. The Validate button checks the typed text against the
 * installation's credential prefix and the date from the injected clock, then closes. Every way
 * out passes through done(), which warns the operator when the result is false. Callers read
 * Validado() after the dialog has closed.
 */
#include "app/credencial.h"

#include <QKeyEvent>
#include <string>

#include "app/teclas.h"
#include "app/texto_qt.h"
#include "comum/instalacao.h"
#include "comum/paginacodigo.h"
#include "ui_valida_senha_suporte.h"

namespace quir {

Tfrm_Valida_Senha_Suporte::Tfrm_Valida_Senha_Suporte(TOperador& operador, std::function<TDataHora()> hoje, QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui_(std::make_unique<Ui::Tfrm_Valida_Senha_Suporte>()),
      operador_(operador),
      hoje_(std::move(hoje)) {
    ui_->setupUi(this);
    setFixedSize(size());
    connect(ui_->btn_Validar, &QPushButton::clicked, this, &Tfrm_Valida_Senha_Suporte::btn_ValidarClick);
    // Enter aciona o botão com o foco; nos outros controles passa ao próximo
    new TPreVisualizaTeclas(*this, [this](QKeyEvent& tecla) {
        if (AcionaBotaoPorEnter(*this, tecla)) return true;
        if (tecla.key() != Qt::Key_Return && tecla.key() != Qt::Key_Enter) return false;
        focusNextChild();
        return true;
    });
}

Tfrm_Valida_Senha_Suporte::~Tfrm_Valida_Senha_Suporte() = default;

void Tfrm_Valida_Senha_Suporte::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Reset on every show, so a dialog reused a second time never reports the previous acceptance.
    validado_ = false;
    ui_->edt_Senha->clear();
    ui_->edt_Senha->setFocus(Qt::ActiveWindowFocusReason);
}

void Tfrm_Valida_Senha_Suporte::btn_ValidarClick() {
    // hoje_ is called at click time, so the check uses the date at that moment, not the date when
    // the dialog was built.
    validado_ = CredencialValida(DeQString(ui_->edt_Senha->text()), Instalacao().prefixoCredencial, hoje_());
    close();
}

// Toda saída da janela (botão, Esc, fechar) passa aqui; nunca recusa o fechamento
void Tfrm_Valida_Senha_Suporte::done(int resultado) {
    if (!validado_) operador_.Mensagem("Credencial Inválida!"_cp);
    QDialog::done(resultado);
}

}  // namespace quir
