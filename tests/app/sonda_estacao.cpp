// Sonda carregada no programa (LD_PRELOAD) pelos testes de processo: responde a pergunta do
// modo e a credencial como o técnico e anota, uma por linha, o número do processo ("PID|n"),
// cada mensagem mostrada ("MENSAGEM|texto", e a fecha) e "PRONTO" quando a janela principal
// terminou o início com o banco conectado e as listas de empresa e estabelecimento deixadas (o
// que define os códigos). Com QUIR_SONDA_FECHAR=1 ela então fecha a janela pelo sistema de
// janelas, como o Alt+F4 ou o fim da sessão. Sem chegar a "PRONTO" dentro do prazo, termina o
// programa com o código 3.
// Ambiente: QUIR_SONDA_SAIDA (arquivo das linhas; a cópia relançada escreve no mesmo),
// QUIR_SONDA_MODO ("1" ou "2"), QUIR_SONDA_CREDENCIAL, QUIR_SONDA_FECHAR.
// Com QUIR_SONDA_TELA (um arquivo) a sonda só olha: não responde nada (quem age é o teste, pelo
// sistema de janelas) e reescreve o arquivo a cada volta com o que está na tela: "QUADRO|n" (a
// volta), "FOCO|controle" (o da janela ativa), "CAIXA|texto" de cada caixa de mensagem e
// "CONTROLE|nome|x|y|largura|altura|habilitado|padrão|texto" de cada botão, campo e lista
// visíveis, na posição da tela (o nome é o do controle, ou o texto de um botão sem nome).
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kIntervaloMs = 100;
constexpr int kPrazoMs = 60000;

QString Ambiente(const char* nome) { return QString::fromUtf8(qgetenv(nome)); }

// Uma linha do arquivo: as quebras do texto ficam escritas como \r e \n
QString UmaLinha(QString texto) {
    return texto.replace(QStringLiteral("\r"), QStringLiteral("\\r"))
        .replace(QStringLiteral("\n"), QStringLiteral("\\n"));
}

void Escrever(QString linha) {
    linha = UmaLinha(linha);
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

// ---- Modo de observação ----

QString NomeDoControle(const QWidget& controle) {
    if (!controle.objectName().isEmpty()) return controle.objectName();
    if (const auto* botao = qobject_cast<const QAbstractButton*>(&controle)) return botao->text();
    return {};
}

QString TextoDoControle(const QWidget& controle) {
    if (const auto* botao = qobject_cast<const QAbstractButton*>(&controle)) return botao->text();
    if (const auto* campo = qobject_cast<const QLineEdit*>(&controle)) return campo->text();
    if (const auto* lista = qobject_cast<const QComboBox*>(&controle)) return lista->currentText();
    return {};
}

QString LinhaDoControle(const QWidget& controle) {
    const QPoint canto = controle.mapToGlobal(QPoint(0, 0));
    const auto* botao = qobject_cast<const QPushButton*>(&controle);
    return QStringList{QStringLiteral("CONTROLE"),
                       NomeDoControle(controle),
                       QString::number(canto.x()),
                       QString::number(canto.y()),
                       QString::number(controle.width()),
                       QString::number(controle.height()),
                       controle.isEnabled() ? QStringLiteral("1") : QStringLiteral("0"),
                       botao && botao->isDefault() ? QStringLiteral("1") : QStringLiteral("0"),
                       UmaLinha(TextoDoControle(controle))}
        .join(QLatin1Char('|'));
}

void DescreverTela() {
    static qint64 quadro = 0;
    QStringList linhas{QStringLiteral("QUADRO|") + QString::number(++quadro)};
    // o controle com o foco na janela ativa (sem nome, a classe dele)
    if (const QWidget* foco = QApplication::focusWidget()) {
        const QString nome = NomeDoControle(*foco);
        linhas << QStringLiteral("FOCO|") +
                      (nome.isEmpty() ? QString::fromLatin1(foco->metaObject()->className()) : nome);
    }
    for (const QWidget* janela : QApplication::topLevelWidgets()) {
        if (!janela->isVisible()) continue;
        if (const auto* caixa = qobject_cast<const QMessageBox*>(janela))
            linhas << QStringLiteral("CAIXA|") + UmaLinha(caixa->text());
        for (const QWidget* controle : janela->findChildren<QWidget*>()) {
            const bool conhecido = qobject_cast<const QAbstractButton*>(controle) ||
                                   qobject_cast<const QLineEdit*>(controle) || qobject_cast<const QComboBox*>(controle);
            if (conhecido && controle->isVisible() && !NomeDoControle(*controle).isEmpty())
                linhas << LinhaDoControle(*controle);
        }
    }
    QSaveFile arquivo(Ambiente("QUIR_SONDA_TELA"));
    if (!arquivo.open(QIODevice::WriteOnly)) return;
    arquivo.write((linhas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    arquivo.commit();
}

void IniciarSonda() {
    Escrever(QStringLiteral("PID|") + QString::number(QCoreApplication::applicationPid()));
    auto* temporizador = new QTimer(QCoreApplication::instance());
    if (Ambiente("QUIR_SONDA_TELA").isEmpty())
        QObject::connect(temporizador, &QTimer::timeout, &Acompanhar);
    else
        QObject::connect(temporizador, &QTimer::timeout, &DescreverTela);
    temporizador->start(kIntervaloMs);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(IniciarSonda)
