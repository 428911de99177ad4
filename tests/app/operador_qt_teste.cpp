#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "app/operador_qt.h"
#include "comum/paginacodigo.h"
#include "tests/app/aplicacao_qt.h"

using namespace quir;

namespace {

// Quando o diálogo modal aparecer, `agir` responde por ele
template <typename TDialogo>
void AoAparecer(std::function<void(TDialogo&)> agir) {
    QTimer::singleShot(0, [agir] {
        auto* dialogo = qobject_cast<TDialogo*>(QApplication::activeModalWidget());
        ASSERT_NE(dialogo, nullptr);
        agir(*dialogo);
    });
}

void Clicar(QMessageBox& caixa, const QString& texto) {
    for (QAbstractButton* b : caixa.buttons())
        if (b->text() == texto) return b->click();
    ADD_FAILURE() << "sem o botão " << texto.toStdString();
}

}  // namespace

TEST(OperadorQt, PerguntaSimNaoEmPortugues) {
    teste::AplicacaoQt();
    TOperadorQt operador;
    QString texto, titulo;
    AoAparecer<QMessageBox>([&](QMessageBox& caixa) {
        texto = caixa.text();
        titulo = caixa.windowTitle();
        Clicar(caixa, QStringLiteral("&Sim"));
    });
    EXPECT_TRUE(operador.Pergunta("Confirma a Inclusão da Alíquota\r\nAtenção!"_cp, "Confirmação"_cp));
    EXPECT_EQ(texto, QStringLiteral("Confirma a Inclusão da Alíquota\nAtenção!"));
    EXPECT_EQ(titulo, QStringLiteral("Confirmação"));

    AoAparecer<QMessageBox>([](QMessageBox& caixa) { Clicar(caixa, QStringLiteral("&Não")); });
    EXPECT_FALSE(operador.Pergunta("x", "y"));
    AoAparecer<QMessageBox>([](QMessageBox& caixa) { caixa.reject(); });
    EXPECT_FALSE(operador.Pergunta("x", "y"));
}

TEST(OperadorQt, EntradaConverteOTextoECancelaSemResposta) {
    teste::AplicacaoQt();
    TOperadorQt operador;
    QString rotulo;
    AoAparecer<QInputDialog>([&](QInputDialog& d) {
        rotulo = d.labelText();
        EXPECT_EQ(d.textValue(), QStringLiteral("    "));
        d.setTextValue(QStringLiteral("Ação 18,5"));
        d.accept();
    });
    EXPECT_EQ(operador.Entrada("Solicitação"_cp, "1 – ECF\r\n2 – SAT\r\n"_cp, "    "), "Ação 18,5"_cp);
    EXPECT_EQ(rotulo, QStringLiteral("1 – ECF\n2 – SAT\n"));

    AoAparecer<QInputDialog>([](QInputDialog& d) { d.reject(); });
    EXPECT_EQ(operador.Entrada("t", "r", ""), std::nullopt);
}

// A barra de título do gerenciador de janelas mostra o título inteiro da pergunta do modo
TEST(OperadorQt, EntradaLargaParaOTitulo) {
    teste::AplicacaoQt();
    TOperadorQt operador;
    int largura = 0, titulo = 0;
    AoAparecer<QInputDialog>([&](QInputDialog& d) {
        largura = d.width();
        titulo = d.fontMetrics().horizontalAdvance(d.windowTitle());
        d.reject();
    });
    operador.Entrada("Cadastrar Impressora Fiscal/SAT", "1 – Impressora Fiscal\r\n2 – SAT\r\n"_cp, "");
    EXPECT_GT(largura, titulo + 100);
}

TEST(OperadorQt, MensagemMostraOTextoDoSistema) {
    teste::AplicacaoQt();
    TOperadorQt operador;
    QString texto;
    AoAparecer<QMessageBox>([&](QMessageBox& caixa) {
        texto = caixa.text();
        caixa.accept();
    });
    operador.Mensagem("Credencial Inválida!"_cp);
    EXPECT_EQ(texto, QStringLiteral("Credencial Inválida!"));
}
