// Sonda carregada no programa (LD_PRELOAD) pelos testes de processo: responde a pergunta do
// modo e a credencial como o técnico e anota, uma por linha, o número do processo ("PID|n"),
// cada mensagem mostrada ("MENSAGEM|texto", e a fecha) e "PRONTO" quando a janela principal
// terminou o início com o banco conectado e as listas de empresa e estabelecimento deixadas (o
// que define os códigos). Com QUIR_SONDA_FECHAR=1 ela então fecha a janela pelo sistema de
// janelas, como o Alt+F4 ou o fim da sessão. Sem chegar a "PRONTO" dentro do prazo, termina o
// programa com o código 3.
// Ambiente: QUIR_SONDA_SAIDA (arquivo das linhas; a cópia relançada escreve no mesmo),
// QUIR_SONDA_MODO ("1" ou "2"), QUIR_SONDA_CREDENCIAL, QUIR_SONDA_FECHAR.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kIntervaloMs = 100;
constexpr int kPrazoMs = 60000;

QString Ambiente(const char* nome) { return QString::fromUtf8(qgetenv(nome)); }

void Escrever(QString linha) {
    linha.replace(QStringLiteral("\r"), QStringLiteral("\\r")).replace(QStringLiteral("\n"), QStringLiteral("\\n"));
    std::FILE* saida = std::fopen(qgetenv("QUIR_SONDA_SAIDA").constData(), "a");
    if (!saida) return;
    std::fprintf(saida, "%s\n", linha.toUtf8().constData());
    std::fclose(saida);
}

// Responde o diálogo visível que a sonda conhece; verdadeiro se respondeu algum
bool ResponderDialogo() {
    for (QWidget* janela : QApplication::topLevelWidgets()) {
        if (!janela->isVisible()) continue;
        if (auto* modo = qobject_cast<QInputDialog*>(janela)) {
            modo->setTextValue(Ambiente("QUIR_SONDA_MODO"));
            modo->accept();
            return true;
        }
        if (auto* caixa = qobject_cast<QMessageBox*>(janela)) {
            Escrever(QStringLiteral("MENSAGEM|") + caixa->text());
            caixa->accept();
            return true;
        }
        auto* senha = janela->findChild<QLineEdit*>(QStringLiteral("edt_Senha"));
        auto* validar = janela->findChild<QPushButton*>(QStringLiteral("btn_Validar"));
        if (senha && validar && senha->window() == janela) {
            senha->setText(Ambiente("QUIR_SONDA_CREDENCIAL"));
            validar->click();
            return true;
        }
    }
    return false;
}

// Janela principal depois do início: visível, listas preenchidas e nenhum diálogo à frente
QWidget* JanelaPronta() {
    for (QWidget* janela : QApplication::topLevelWidgets()) {
        auto* empresa = janela->findChild<QComboBox*>(QStringLiteral("dbl_Empresa"));
        if (janela->isVisible() && empresa && empresa->count() > 0 && !QApplication::activeModalWidget()) return janela;
    }
    return nullptr;
}

// O foco sai das duas listas, como quando o técnico passa adiante com Tab
void SairDasListas(QWidget* janela) {
    for (const char* nome : {"dbl_Empresa", "dbl_Estabelecimento"}) {
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(janela->findChild<QComboBox*>(QString::fromLatin1(nome)), &saida);
    }
}

void Acompanhar() {
    static QElapsedTimer relogio;
    static bool pronto = false;
    if (!relogio.isValid()) relogio.start();
    if (ResponderDialogo() || pronto) return;
    QWidget* janela = JanelaPronta();
    if (!janela) {
        if (relogio.elapsed() > kPrazoMs) {
            std::fprintf(stderr, "a janela não ficou pronta em %d ms\n", kPrazoMs);
            std::_Exit(3);
        }
        return;
    }
    pronto = true;
    SairDasListas(janela);
    Escrever(QStringLiteral("PRONTO"));
    if (Ambiente("QUIR_SONDA_FECHAR") == QLatin1String("1")) janela->windowHandle()->close();
}

void IniciarSonda() {
    Escrever(QStringLiteral("PID|") + QString::number(QCoreApplication::applicationPid()));
    auto* temporizador = new QTimer(QCoreApplication::instance());
    QObject::connect(temporizador, &QTimer::timeout, &Acompanhar);
    temporizador->start(kIntervaloMs);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(IniciarSonda)
