/*
 * Tests CredencialValida, which accepts the configured prefix in any letter case followed by the
 * day plus month plus year of the given date. It also tests the window that asks for that
 * credential, driven by simulated keys and clicks against a fixed clock. The window tests read the
 * scripted operator's recorded messages to see what was shown.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/credencial.h"
#include "comum/instalacao.h"
#include "comum/paginacodigo.h"
#include "tests/apoio/operador_roteiro.h"
#include "tests/app/aplicacao_qt.h"

using namespace quir;

namespace {

// 13/12/2026: 13 + 12 + 2026 = 2051; ontem dá 2050
const TDataHora kHoje = CodificarData(2026, 12, 13);

}  // namespace

TEST(CredencialValida, PrefixoMaisSomaDaData) {
    // clang-format off
    struct { const char* digitado; bool valida; } casos[] = {
        {"QRB2051", true},   {"qrb2051", true},   {"QrB2051", true},
        {"QRB2050", false},  // número de ontem
        {" QRB2051", false}, {"QRB2051 ", false}, {"QRB 2051", false},  // nada é aparado
        {"QRB02051", false}, {"", false},        {"   ", false},
        {"QRX2051", false},  {"QRB", false},      {"2051", false},
    };
    // clang-format on
    for (auto& c : casos) EXPECT_EQ(CredencialValida(c.digitado, "QRB", kHoje), c.valida) << '"' << c.digitado << '"';
}

TEST(CredencialValida, MudaAMeiaNoite) {
    // 0.99999 of a day is just before midnight, so the sum is still 2051; one whole day later the
    // sum is 2052 and the old value is refused.
    const TDataHora antes{kHoje.dias + 0.99999};
    EXPECT_TRUE(CredencialValida("QRB2051", "QRB", antes));
    EXPECT_FALSE(CredencialValida("QRB2051", "QRB", TDataHora{kHoje.dias + 1}));
    EXPECT_TRUE(CredencialValida("QRB2052", "QRB", TDataHora{kHoje.dias + 1}));
    // Virada de mês: 1/1/2027 dá 2029
    EXPECT_TRUE(CredencialValida("QRB2029", "QRB", CodificarData(2027, 1, 1)));
}

// An empty or two-letter prefix refuses even input that matches it exactly, while a lowercase
// configured prefix still matches.
TEST(CredencialValida, PrefixoMalConfiguradoNuncaValida) {
    EXPECT_FALSE(CredencialValida("2051", "", kHoje));
    EXPECT_FALSE(CredencialValida("QR2051", "QR", kHoje));
    EXPECT_TRUE(CredencialValida("QRB2051", "qrb", kHoje));
}

class JanelaCredencial : public ::testing::Test {
protected:
    teste::TOperadorRoteiro operador;
    Tfrm_Valida_Senha_Suporte* janela = nullptr;
    QLineEdit* senha = nullptr;
    QPushButton* validar = nullptr;

    // The prefix is installed before the window is built, and the window gets a clock returning
    // kHoje, so results never depend on the real date. Waiting until the window is active lets the
    // simulated keys reach the focused field.
    void SetUp() override {
        teste::AplicacaoQt();
        TInstalacao instalacao = InstalacaoPadrao();
        instalacao.prefixoCredencial = "QRB";
        SetInstalacao(instalacao);
        janela = new Tfrm_Valida_Senha_Suporte(operador, [] { return kHoje; });
        senha = janela->findChild<QLineEdit*>("edt_Senha");
        validar = janela->findChild<QPushButton*>("btn_Validar");
        ASSERT_NE(senha, nullptr);
        ASSERT_NE(validar, nullptr);
        janela->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
    }
    // The window has no parent, so it is deleted here.
    void TearDown() override { delete janela; }
};

TEST_F(JanelaCredencial, Aparencia) {
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Credenciais"));
    EXPECT_FALSE(janela->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(validar->text(), QStringLiteral("  &Validar"));
    EXPECT_EQ(senha->maxLength(), 10);
    QTest::keyClicks(senha, "abc");
    // Each typed character is shown masked as one '@'.
    EXPECT_EQ(senha->displayText(), QStringLiteral("@@@"));
}

TEST_F(JanelaCredencial, AceitaEmMinusculasSemMensagem) {
    QTest::keyClicks(senha, "qrb2051");
    QTest::mouseClick(validar, Qt::LeftButton);
    EXPECT_TRUE(janela->Validado());
    EXPECT_FALSE(janela->isVisible());
    EXPECT_TRUE(operador.mensagens.empty());
}

TEST_F(JanelaCredencial, RecusadaOuFechadaSemValidarAvisa) {
    QTest::keyClicks(senha, "QRB2050");
    QTest::mouseClick(validar, Qt::LeftButton);
    EXPECT_FALSE(janela->Validado());
    EXPECT_FALSE(janela->isVisible());
    // A refused credential hides the window and shows exactly one message.
    ASSERT_EQ(operador.mensagens, std::vector<std::string>{"Credencial Inválida!"_cp});

    // Mostrada de novo: o campo volta vazio; Esc fecha sem validar
    janela->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
    EXPECT_TRUE(senha->text().isEmpty());
    QTest::keyClick(senha, Qt::Key_Escape);
    EXPECT_FALSE(janela->isVisible());
    // Closing with Esc without validating adds a second message, the same way a refusal does.
    EXPECT_EQ(operador.mensagens.size(), 2u);
}

TEST_F(JanelaCredencial, EnterNoCampoPassaAoBotaoENoBotaoValida) {
    EXPECT_EQ(janela->focusWidget(), senha);
    QTest::keyClicks(senha, "QRB2051");
    // Return in the field only moves focus to the button, with no validation and no message;
    // Return on the button then validates.
    QTest::keyClick(senha, Qt::Key_Return);
    EXPECT_EQ(janela->focusWidget(), validar);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(operador.mensagens.empty());

    QTest::keyClick(validar, Qt::Key_Return);
    EXPECT_TRUE(janela->Validado());
    EXPECT_FALSE(janela->isVisible());
    EXPECT_TRUE(operador.mensagens.empty());
}
