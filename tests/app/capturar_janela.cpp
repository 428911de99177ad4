// Abre a janela num modo, com credencial aceita e sem banco, e salva a imagem dela.
// Uso: capturar_janela <1|2|credencial> <arquivo.png> [página interna a mostrar]
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <iostream>

#include "app/configuracao_fiscal.h"
#include "app/credencial.h"
#include "tests/apoio/operador_roteiro.h"

using namespace quir;

namespace {

bool Salvar(QWidget& janela, const QString& arquivo) {
    janela.show();
    if (!QTest::qWaitForWindowExposed(&janela)) return false;
    QTest::qWait(200);
    return janela.grab().save(arquivo);
}

int CapturarCredencial(const QString& arquivo) {
    teste::TOperadorRoteiro operador;
    Tfrm_Valida_Senha_Suporte credencial(operador);
    credencial.show();
    QTest::keyClicks(credencial.findChild<QLineEdit*>("edt_Senha"), "QRB");
    return Salvar(credencial, arquivo) ? 0 : 1;
}

int CapturarJanela(const std::string& modo, const QString& arquivo, const QString& pagina) {
    teste::TOperadorRoteiro operador;
    operador.respostasEntrada.push_back(modo);
    std::string opcaoModo;
    TDadosECF dadosECF;
    Tfrm_ConfiguracaoImpressoraFiscal janela(operador, opcaoModo, dadosECF);
    janela.DataVersao = " 13/12/2026";
    janela.PedirCredencial = [] { return true; };
    janela.FormShow();
    if (!pagina.isEmpty()) {
        QWidget* alvo = janela.findChild<QWidget*>(pagina);
        for (auto* abas : janela.findChildren<QTabWidget*>())
            if (alvo && abas->indexOf(alvo) >= 0) abas->setCurrentWidget(alvo);
    }
    return Salvar(janela, arquivo) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication aplicacao(argc, argv);
    if (argc < 3) {
        std::cerr << "uso: capturar_janela <1|2|credencial> <arquivo.png> [página]\n";
        return 2;
    }
    const std::string modo = argv[1];
    const QString arquivo = QString::fromLocal8Bit(argv[2]);
    if (modo == "credencial") return CapturarCredencial(arquivo);
    return CapturarJanela(modo, arquivo, argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
}
