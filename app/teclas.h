#pragma once
// Pré-visualização de teclas: a janela vê cada tecla antes do controle que tem o foco.
#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

namespace quir {

class TPreVisualizaTeclas : public QObject {
public:
    // Verdadeiro consome a tecla (o controle não a recebe)
    using TTratador = std::function<bool(QKeyEvent&)>;

    TPreVisualizaTeclas(QWidget& janela, TTratador aoPressionar, TTratador aoSoltar = {});
    ~TPreVisualizaTeclas() override;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    QWidget& janela_;
    TTratador aoPressionar_;
    TTratador aoSoltar_;
};

// Enter (Shift+Enter volta) e Esc movem o foco pela ordem de tabulação da janela;
// falso para as demais teclas
bool MoveFocoPorTecla(QWidget& janela, const QKeyEvent& tecla);

// Enter sem Shift num botão de comando com o foco o aciona; falso nos demais casos
bool AcionaBotaoPorEnter(QWidget& janela, const QKeyEvent& tecla);

}  // namespace quir
