/*
 * Implements the two operator front ends. TOperadorQt shows Qt message boxes, Yes/No questions,
 * one-line input dialogs and file dialogs over the active window. Texts go in through TextoTela or
 * ParaQString and come back through DeQString. TOperadorSemTela prints messages to stderr as UTF-8
 * and answers every question No. Before a text reaches a box, Resumo cuts it to kLinhasCaixa lines
 * of kColunasCaixa columns, and the full text moves into the scrolling detail area.
 * ExecutaMostrandoErro runs an action, passes any std::exception it throws to the operator's
 * MostrarErro, and returns whether the action ran to the end.
 */
#include "app/operador_qt.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

#include "comum/erros.h"
#include "app/texto_qt.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"

namespace quir {
namespace {

constexpr int kFolgaTitulo = 140;  // ícone e botões da barra de título
// Tamanho do texto de uma caixa: o que passa disso vai inteiro para a área de detalhe, que rola
constexpr int kLinhasCaixa = 16;
// Together with kLinhasCaixa this bounds the box text. A text of 20 lines is too big, and so is a
// text of 3 lines where one line has 130 characters.
constexpr int kColunasCaixa = 100;

// Every dialog is parented to the window that has focus. When no window is active this is null,
// and the dialog opens without a parent.
QWidget* JanelaAtiva() { return QApplication::activeWindow(); }

// A cancelled QFileDialog returns an empty string. It becomes nullopt, so a caller can never take
// it for a path.
std::optional<std::string> Caminho(const QString& escolhido) {
    if (escolhido.isEmpty()) return std::nullopt;
    return DeQString(escolhido);
}

// O começo do texto que cabe na caixa; vazio quando o texto inteiro cabe
QString Resumo(const QString& texto) {
    // Lines are split on '\n' alone.
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    // cortado starts true when there are more lines than kLinhasCaixa. The loop also sets it for
    // any kept line wider than kColunasCaixa. Example: 10 lines, one of 120 characters, gives
    // cortado true, and that line becomes its first 100 characters plus an ellipsis.
    bool cortado = linhas.size() > kLinhasCaixa;
    QStringList resumo;
    for (qsizetype i = 0; i < std::min<qsizetype>(linhas.size(), kLinhasCaixa); ++i) {
        const QString& linha = linhas[i];
        cortado = cortado || linha.size() > kColunasCaixa;
        resumo << (linha.size() > kColunasCaixa ? linha.left(kColunasCaixa) + QStringLiteral("…") : linha);
    }
    // An empty result tells MostrarCaixa to show the text unchanged. An empty input text also
    // gives an empty result.
    if (!cortado) return {};
    return resumo.join(QLatin1Char('\n')) + QStringLiteral("…\n\n(O texto completo está nos detalhes.)");
}

// Caixa de mensagem que cabe na tela: texto simples (um XML não vira HTML), e o que não cabe vai
// para a área de detalhe
void MostrarCaixa(const QString& texto, const QString& detalhe) {
    QMessageBox caixa(QMessageBox::NoIcon, QApplication::applicationName(), {}, QMessageBox::Ok, JanelaAtiva());
    // Plain text keeps Qt from guessing rich text, so tags in an XML show literally.
    caixa.setTextFormat(Qt::PlainText);
    const QString resumo = Resumo(texto);
    caixa.setText(resumo.isEmpty() ? texto : resumo);
    QStringList detalhes;
    // When the text was cut, the full text goes first into the detail area, then the caller's
    // detail, with a blank line between them. With neither, the box has no detail area.
    if (!resumo.isEmpty()) detalhes << texto;
    if (!detalhe.isEmpty()) detalhes << detalhe;
    if (!detalhes.isEmpty()) caixa.setDetailedText(detalhes.join(QStringLiteral("\n\n")));
    caixa.setDefaultButton(QMessageBox::Ok);
    caixa.exec();
}

std::optional<std::string> Dialogo(std::string_view titulo, std::string_view rotulo, std::string_view padrao,
                                   bool secreto) {
    // The dialog is built by hand so the echo mode, button labels and field width can be set.
    QInputDialog dialogo(JanelaAtiva());
    dialogo.setWindowTitle(TextoTela(titulo));
    dialogo.setLabelText(TextoTela(rotulo));
    dialogo.setTextEchoMode(secreto ? QLineEdit::Password : QLineEdit::Normal);
    dialogo.setTextValue(ParaQString(padrao));
    dialogo.setOkButtonText(QStringLiteral("OK"));
    dialogo.setCancelButtonText(QStringLiteral("Cancelar"));
    // Largo o bastante para o gerenciador de janelas mostrar o título inteiro
    if (auto* campo = dialogo.findChild<QLineEdit*>())
        campo->setMinimumWidth(dialogo.fontMetrics().horizontalAdvance(dialogo.windowTitle()) + kFolgaTitulo);
    // Any result other than Accepted, closing the window included, gives nullopt. An accepted
    // empty field gives an empty string, not nullopt.
    if (dialogo.exec() != QDialog::Accepted) return std::nullopt;
    return DeQString(dialogo.textValue());
}

}  // namespace

void TOperadorQt::Mensagem(std::string_view texto) { MostrarCaixa(TextoTela(texto), {}); }

void TOperadorQt::MensagemDetalhada(std::string_view texto, std::string_view detalhe) {
    MostrarCaixa(TextoTela(texto), TextoTela(detalhe));
}

// "Não" é o padrão: um Enter a mais nunca confirma o que apaga ou sobrescreve
bool TOperadorQt::Pergunta(std::string_view texto, std::string_view titulo) {
    // NoButton leaves only the two buttons added below.
    QMessageBox caixa(QMessageBox::Question, TextoTela(titulo), TextoTela(texto), QMessageBox::NoButton, JanelaAtiva());
    caixa.setTextFormat(Qt::PlainText);
    QPushButton* sim = caixa.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton* nao = caixa.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    caixa.setDefaultButton(nao);
    caixa.setEscapeButton(nao);
    caixa.exec();
    // Anything but a click on Sim returns false, including Esc and closing the box.
    return caixa.clickedButton() == sim;
}

std::optional<std::string> TOperadorQt::Entrada(std::string_view titulo, std::string_view rotulo,
                                                std::string_view padrao) {
    return Dialogo(titulo, rotulo, padrao, false);
}

std::optional<std::string> TOperadorQt::EntradaSecreta(std::string_view titulo, std::string_view rotulo,
                                                       std::string_view padrao) {
    return Dialogo(titulo, rotulo, padrao, true);
}

std::optional<std::string> TOperadorQt::AbrirArquivo(std::string_view titulo, std::string_view filtro,
                                                     std::string_view pastaInicial) {
    return Caminho(
        QFileDialog::getOpenFileName(JanelaAtiva(), TextoTela(titulo), ParaQString(pastaInicial), ParaQString(filtro)));
}

std::optional<std::string> TOperadorQt::SalvarArquivo(std::string_view titulo, std::string_view filtro,
                                                      std::string_view nomeSugerido) {
    return Caminho(
        QFileDialog::getSaveFileName(JanelaAtiva(), TextoTela(titulo), ParaQString(nomeSugerido), ParaQString(filtro)));
}

// Calls must pair up. Each true pushes a wait cursor onto Qt's override stack and each false pops
// one, so an extra true leaves the wait cursor showing.
void TOperadorQt::CursorEspera(bool ligado) {
    if (ligado)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Handles pending events so the window can repaint during a long operation run on the same thread.
void TOperadorQt::ProcessarMensagens() { QCoreApplication::processEvents(); }

void TOperadorSemTela::Mensagem(std::string_view texto) {
    // Line breaks go through QuebrasLF and the text is converted from CP1252 to UTF-8. It is
    // flushed at once because main ends the process with _Exit right after the shutdown work.
    std::fprintf(stderr, "%s\n", Cp1252ParaUtf8(QuebrasLF(texto)).c_str());
    std::fflush(stderr);
}

bool TOperadorSemTela::Pergunta(std::string_view texto, std::string_view titulo) {
    // The title is put before the text, and false returns without waiting. Any confirmation asked
    // with no one at the screen is declined.
    Mensagem(std::string(titulo) + ": " + std::string(texto));
    return false;
}

// Only errors derived from std::exception are caught and shown; anything else propagates to the
// caller.
bool ExecutaMostrandoErro(TOperador& operador, const std::function<void()>& acao) {
    try {
        acao();
        return true;
    } catch (const std::exception& erro) {
        operador.MostrarErro(erro);
        return false;
    }
}

}  // namespace quir
