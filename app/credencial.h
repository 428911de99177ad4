/*
 * Declares the support-credential dialog; its clock defaults to Hoje and can be replaced by any
 * function returning a TDataHora, so the check can run against a chosen date.
 */
#pragma once
// Janela da credencial de suporte do dia (a conferência fica em comum/credencial.h).
#include <QDialog>
#include <functional>
#include <memory>

#include "comum/credencial.h"
#include "comum/datahora.h"
#include "comum/operador.h"

namespace Ui {
class Tfrm_Valida_Senha_Suporte;
}

namespace quir {

class Tfrm_Valida_Senha_Suporte : public QDialog {
    Q_OBJECT

public:
    explicit Tfrm_Valida_Senha_Suporte(TOperador& operador, std::function<TDataHora()> hoje = Hoje,
                                       QWidget* pai = nullptr);
    ~Tfrm_Valida_Senha_Suporte() override;

    // False until Validate is clicked with a valid credential, and set back to false each time the
    // dialog is shown.
    bool Validado() const { return validado_; }

protected:
    void showEvent(QShowEvent* evento) override;
    void done(int resultado) override;

private:
    void btn_ValidarClick();

    std::unique_ptr<Ui::Tfrm_Valida_Senha_Suporte> ui_;
    TOperador& operador_;
    std::function<TDataHora()> hoje_;
    bool validado_ = false;
};

}  // namespace quir
