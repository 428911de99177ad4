#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDate>
#include <QFileDialog>
#include <QLocale>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/operador_qt.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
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

// O que a caixa de mensagem mostrou; ela é fechada com OK
struct TCaixaMostrada {
    QString texto, detalhe;
    QRect moldura, tela;
};

TCaixaMostrada CaixaDe(const std::function<void(TOperadorQt&)>& mostrar) {
    teste::AplicacaoQt();
    TOperadorQt operador;
    TCaixaMostrada vista;
    AoAparecer<QMessageBox>([&](QMessageBox& caixa) {
        vista = {caixa.text(), caixa.detailedText(), caixa.frameGeometry(), caixa.screen()->availableGeometry()};
        caixa.accept();
    });
    mostrar(operador);
    return vista;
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
    const TCaixaMostrada caixa = CaixaDe([](TOperadorQt& o) { o.Mensagem("Credencial Inválida!"_cp); });
    EXPECT_EQ(caixa.texto, QStringLiteral("Credencial Inválida!"));
}

// Um Enter (ou Esc) numa pergunta responde "Não": nada que apaga ou sobrescreve é confirmado por
// uma tecla perdida
TEST(OperadorQt, NaoEARespostaPadrao) {
    teste::AplicacaoQt();
    TOperadorQt operador;
    QString padrao;
    AoAparecer<QMessageBox>([&](QMessageBox& caixa) {
        padrao = caixa.defaultButton() ? caixa.defaultButton()->text() : QString();
        QTest::keyClick(&caixa, Qt::Key_Return);
    });
    EXPECT_FALSE(operador.Pergunta("Confirma a Exclusão de TODAS AS IMPRESSORAS CADASTRADAS ? "_cp, "Confirmação"_cp));
    EXPECT_EQ(padrao, QStringLiteral("&Não"));
    AoAparecer<QMessageBox>([](QMessageBox& caixa) { QTest::keyClick(&caixa, Qt::Key_Escape); });
    EXPECT_FALSE(operador.Pergunta("x", "y"));
}

// XML ou Base64 longos: a caixa mostra o começo e o texto inteiro na área de detalhe (que rola);
// ela cabe na tela com o OK visível
TEST(OperadorQt, MensagemLongaCabeNaTela) {
    std::string xml = "<CFe><infCFe>";
    for (int i = 0; i < 400; ++i) xml += "<det nItem=\"" + std::to_string(i) + "\"><prod>ITEM</prod></det>\r\n";
    xml += std::string(3000, 'A') + "</infCFe></CFe>";
    const TCaixaMostrada caixa = CaixaDe([&](TOperadorQt& o) { o.Mensagem(xml); });
    EXPECT_LE(caixa.texto.count(QLatin1Char('\n')), 20);
    EXPECT_TRUE(caixa.texto.startsWith(QStringLiteral("<CFe><infCFe><det nItem=\"0\">")));  // texto simples, não HTML
    EXPECT_EQ(caixa.detalhe, QString::fromStdString(QuebrasLF(xml)));
    EXPECT_LE(caixa.moldura.width(), caixa.tela.width());
    EXPECT_LE(caixa.moldura.height(), caixa.tela.height());
}

// A mensagem detalhada: o que houve e o que fazer no texto, o original como detalhe
TEST(OperadorQt, MensagemDetalhadaGuardaOOriginalNoDetalhe) {
    const TCaixaMostrada caixa = CaixaDe(
        [](TOperadorQt& o) { o.MensagemDetalhada("A conexão foi recusada."_cp, "Connection refused"); });
    EXPECT_EQ(caixa.texto, QStringLiteral("A conexão foi recusada."));
    EXPECT_EQ(caixa.detalhe, QStringLiteral("Connection refused"));
}

// O código de ativação não aparece na caixa
TEST(OperadorQt, EntradaSecretaNaoMostraOTexto) {
    teste::AplicacaoQt();
    TOperadorQt operador;
    QLineEdit::EchoMode eco = QLineEdit::Normal;
    AoAparecer<QInputDialog>([&](QInputDialog& d) {
        eco = d.textEchoMode();
        d.accept();
    });
    EXPECT_EQ(operador.EntradaSecreta("Trocar Código de Ativação"_cp, "Código:"_cp, "bema1234"), "bema1234");
    EXPECT_EQ(eco, QLineEdit::Password);
}

// Quebras de linha de CR sozinho (Bematech -4, a mensagem da Z da Epson) viram linhas
TEST(OperadorQt, CRSozinhoQuebraALinha) {
    const TCaixaMostrada caixa = CaixaDe([](TOperadorQt& o) {
        o.Mensagem(
            "O Arquivo \"BemaFI32.INI\" não foi encontrado nos diretórios:\r\"C:\\Windows\\System\",\r\n"
            "Favor verificar !"_cp);
    });
    EXPECT_EQ(caixa.texto, QStringLiteral("O Arquivo \"BemaFI32.INI\" não foi encontrado nos diretórios:\n"
                                          "\"C:\\Windows\\System\",\nFavor verificar !"));
}

// Os diálogos do próprio Qt falam português
TEST(OperadorQt, DialogosDoQtEmPortugues) {
    teste::AplicacaoQt();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Open"), QStringLiteral("Abrir"));
    QFileDialog dialogo;
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    QStringList rotulos;
    for (QLabel* rotulo : dialogo.findChildren<QLabel*>()) rotulos << rotulo->text();
    EXPECT_TRUE(rotulos.join(QLatin1Char('|')).contains(QStringLiteral("Nome do arquivo")))
        << rotulos.join('|').toStdString();
    // as datas da lista de arquivos, qualquer que seja o LANG
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 13), QLocale::ShortFormat), QStringLiteral("13/12/2026"));
}
