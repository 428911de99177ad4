/*
 * Shows a QImage in a dialog, inside a horizontally centred scroll area, with two buttons. "Salvar
 * PNG..." asks the operator for a file name and writes the image as PNG. "Fechar" accepts the
 * dialog. The image is copied into imagem_ at construction, and both the display and the save use
 * that copy.
 */
#include "app/visualizar_extrato.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "comum/paginacodigo.h"
#include "printing/visualizacao.h"

namespace quir {

TDialogoVisualizarExtrato::TDialogoVisualizarExtrato(const QImage& imagem, TOperador& operador, QWidget* pai)
    : QDialog(pai), imagem_(imagem), operador_(operador) {
    setObjectName("frm_VisualizarExtrato");
    setWindowTitle("Visualizar Extrato");
    auto* figura = new QLabel;
    figura->setObjectName("img_Extrato");
    figura->setPixmap(QPixmap::fromImage(imagem_));
    auto* rolagem = new QScrollArea;
    rolagem->setWidget(figura);
    rolagem->setAlignment(Qt::AlignHCenter);
    // Keeps the scroll area 40 pixels wider than the image, so a 384-pixel-wide image gets a
    // 424-pixel minimum.
    rolagem->setMinimumWidth(imagem_.width() + 40);
    auto* salvar = new QPushButton("&Salvar PNG...");
    salvar->setObjectName("btn_SalvarPNG");
    auto* fechar = new QPushButton("&Fechar");
    fechar->setObjectName("btn_Fechar");
    connect(salvar, &QPushButton::clicked, this, &TDialogoVisualizarExtrato::btn_SalvarPNGClick);
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(salvar);
    botoes->addWidget(fechar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rolagem, 1);
    layout->addLayout(botoes);
    // The width comes from the layout's minimum hint and the height is fixed at 700, so a taller
    // image scrolls vertically.
    resize(minimumSizeHint().width(), 700);
}

void TDialogoVisualizarExtrato::btn_SalvarPNGClick() {
    const auto arquivo = operador_.SalvarArquivo("Salvar Extrato", "Imagem PNG (*.png)", "extrato.png");
    // No file name from SalvarArquivo means the save is dropped without a message.
    if (!arquivo) return;
    if (!SalvarPng(imagem_, *arquivo)) operador_.Mensagem("Não foi possível gravar o arquivo "_cp + *arquivo);
}

}  // namespace quir
