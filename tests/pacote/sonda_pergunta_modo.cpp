// Sonda carregada no programa instalado (LD_PRELOAD) pelo teste do pacote: espera a pergunta
// do modo aparecer, escreve o título e o texto dela na saída padrão e a cancela, o que fecha o
// programa. Sem a pergunta dentro do prazo, encerra o programa com o código 3.
#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kPrazoMs = 60000;
constexpr int kIntervaloMs = 100;

bool CancelarPergunta() {
    for (QWidget* janela : QApplication::topLevelWidgets()) {
        auto* dialogo = qobject_cast<QInputDialog*>(janela);
        if (!dialogo || !dialogo->isVisible()) continue;
        // CR e LF do texto saem como \r e \n, numa linha só
        QString texto = dialogo->labelText().replace(QStringLiteral("\r"), QStringLiteral("\\r"));
        texto.replace(QStringLiteral("\n"), QStringLiteral("\\n"));
        std::printf("PERGUNTA|%s|%s\n", dialogo->windowTitle().toUtf8().constData(), texto.toUtf8().constData());
        std::fflush(stdout);
        dialogo->reject();
        return true;
    }
    return false;
}

void IniciarSonda() {
    static QElapsedTimer relogio;
    relogio.start();
    auto* temporizador = new QTimer(QCoreApplication::instance());
    QObject::connect(temporizador, &QTimer::timeout, [temporizador] {
        if (CancelarPergunta())
            temporizador->stop();
        else if (relogio.elapsed() > kPrazoMs) {
            std::fprintf(stderr, "a pergunta do modo não apareceu em %d ms\n", kPrazoMs);
            std::_Exit(3);
        }
    });
    temporizador->start(kIntervaloMs);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(IniciarSonda)
