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

QWidget* JanelaAtiva() { return QApplication::activeWindow(); }

std::optional<std::string> Caminho(const QString& escolhido) {
    if (escolhido.isEmpty()) return std::nullopt;
    return DeQString(escolhido);
}

}  // namespace

void TOperadorQt::Mensagem(std::string_view texto) {
    QMessageBox caixa(QMessageBox::NoIcon, QApplication::applicationName(), TextoTela(texto), QMessageBox::Ok,
                      JanelaAtiva());
    caixa.exec();
}

bool TOperadorQt::Pergunta(std::string_view texto, std::string_view titulo) {
    QMessageBox caixa(QMessageBox::Question, TextoTela(titulo), TextoTela(texto), QMessageBox::NoButton, JanelaAtiva());
    QPushButton* sim = caixa.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton* nao = caixa.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    caixa.setDefaultButton(sim);
    caixa.setEscapeButton(nao);
    caixa.exec();
    return caixa.clickedButton() == sim;
}

std::optional<std::string> TOperadorQt::Entrada(std::string_view titulo, std::string_view rotulo,
                                                std::string_view padrao) {
    QInputDialog dialogo(JanelaAtiva());
    dialogo.setWindowTitle(TextoTela(titulo));
    dialogo.setLabelText(TextoTela(rotulo));
    dialogo.setTextValue(ParaQString(padrao));
    dialogo.setOkButtonText(QStringLiteral("OK"));
    dialogo.setCancelButtonText(QStringLiteral("Cancelar"));
    // Largo o bastante para o gerenciador de janelas mostrar o título inteiro
    if (auto* campo = dialogo.findChild<QLineEdit*>())
        campo->setMinimumWidth(dialogo.fontMetrics().horizontalAdvance(dialogo.windowTitle()) + kFolgaTitulo);
    if (dialogo.exec() != QDialog::Accepted) return std::nullopt;
    return DeQString(dialogo.textValue());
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

void TOperadorQt::CursorEspera(bool ligado) {
    if (ligado)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TOperadorQt::ProcessarMensagens() { QCoreApplication::processEvents(); }

void TOperadorSemTela::Mensagem(std::string_view texto) {
    std::fprintf(stderr, "%s\n", TrocarTodos(Cp1252ParaUtf8(texto), "\r\n", "\n").c_str());
    std::fflush(stderr);
}

bool TOperadorSemTela::Pergunta(std::string_view texto, std::string_view titulo) {
    Mensagem(std::string(titulo) + ": " + std::string(texto));
    return false;
}

bool ExecutaMostrandoErro(TOperador& operador, const std::function<void()>& acao) {
    try {
        acao();
        return true;
    } catch (const std::exception& erro) {
        operador.Mensagem(TextoComDetalhe(erro));
        return false;
    }
}

}  // namespace quir
