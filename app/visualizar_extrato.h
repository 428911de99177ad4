#pragma once
// Diálogo "Visualizar Extrato": a imagem do extrato como a impressora o imprimiu, com a
// opção de gravá-la em PNG
#include <QDialog>
#include <QImage>

#include "comum/operador.h"

namespace quir {

class TDialogoVisualizarExtrato : public QDialog {
    Q_OBJECT

public:
    TDialogoVisualizarExtrato(const QImage& imagem, TOperador& operador, QWidget* pai = nullptr);

    const QImage& Imagem() const { return imagem_; }
    void btn_SalvarPNGClick();

private:
    QImage imagem_;
    TOperador& operador_;
};

}  // namespace quir
