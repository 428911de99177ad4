#pragma once
// Credencial de suporte do dia: prefixo de três letras + (dia + mês + ano) de hoje.
#include <QDialog>
#include <functional>
#include <memory>
#include <string_view>

#include "comum/datahora.h"
#include "comum/operador.h"

namespace Ui {
class Tfrm_Valida_Senha_Suporte;
}

namespace quir {

// O texto digitado (sem aparar, maiúsculas e minúsculas iguais) é a credencial do dia `hoje`?
// Um prefixo configurado que não tenha três caracteres nunca valida.
bool CredencialValida(std::string_view digitado, std::string_view prefixo, TDataHora hoje);

class Tfrm_Valida_Senha_Suporte : public QDialog {
    Q_OBJECT

public:
    explicit Tfrm_Valida_Senha_Suporte(TOperador& operador, std::function<TDataHora()> hoje = Hoje,
                                       QWidget* pai = nullptr);
    ~Tfrm_Valida_Senha_Suporte() override;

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
