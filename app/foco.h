#pragma once
#include <QObject>

class QPushButton;
class QWidget;

namespace quir {

// Põe o foco no controle quando ele pode recebê-lo. Com `trazerPagina`, antes ativa a
// primeira página de abas que o contém (se a aba dela estiver visível). Verdadeiro se o
// foco foi posto.
bool FocaControle(QWidget* controle, bool trazerPagina);

// Depois da ação de um botão acionado com o foco (clique ou Enter), o foco fica nele: o Qt o passa
// adiante quando a ação desabilita o botão, e um Enter seguinte cairia no próximo botão (" Excluir
// Todas IF"). Um foco posto de propósito pela ação (o campo de uma verificação) fica onde está.
// O controle com o foco fica sempre marcado na tela. Liga os botões que a janela tem agora; criar
// depois das ações deles.
class TFocoNosBotoes : public QObject {
public:
    explicit TFocoNosBotoes(QWidget& janela);
    ~TFocoNosBotoes() override;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void Acionado(QPushButton* botao);
    void Concluido(QPushButton* botao);

    QWidget& janela_;
    QPushButton* acionado_ = nullptr;  // botão acionado com o foco, ação em curso
    bool focoPosto_ = false;           // a ação pôs o foco em algum controle
};

}  // namespace quir
