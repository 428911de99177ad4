// Abre a janela num modo, com credencial aceita, sobre um banco de demonstração novo e a
// impressora fiscal emulada, e salva a imagem dela como está na tela X (moldura do gerenciador de
// janelas incluída), não como o Qt a desenharia fora da tela.
// Uso: capturar_janela <1|2> <arquivo.png> [página interna a mostrar]
//      capturar_janela <modo|credencial> <arquivo.png>: a pergunta do modo ou a janela de
//      credencial sobre a janela principal, como aparecem ao abrir o programa
//      capturar_janela verificar <arquivo.png>: "Verificar Estação" no SAT emulado
//      capturar_janela extrato <extrato.png> <dialogo.png>: venda de teste no SAT emulado,
//      extrato impresso numa porta de arquivo e o diálogo "Visualizar Extrato"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <iostream>

#include "app/configuracao_fiscal.h"
#include "app/credencial.h"
#include "app/operador_qt.h"
#include "app/traducao_qt.h"
#include "comum/caminhos.h"
#include "comum/instalacao.h"
#include "db/demonstracao.h"
#include "tests/apoio/ecf_emulada.h"
#include "tests/apoio/operador_roteiro.h"
#include "tests/apoio/pasta_temporaria.h"
#include "ui_pagina_sat.h"

using namespace quir;

namespace {

// Pixels da tela X na área dada: o que uma pessoa vê ali
bool SalvarTela(const QRect& area, const QString& arquivo) {
    QTest::qWait(300);  // o gerenciador de janelas termina de posicionar e decorar
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .save(arquivo);
}

bool Salvar(QWidget& janela, const QString& arquivo) {
    janela.show();
    if (!QTest::qWaitForWindowExposed(&janela)) return false;
    return SalvarTela(janela.frameGeometry(), arquivo);
}

// Instalação de demonstração numa pasta temporária: unidade C, banco e impressora emulada
void PreparaInstalacao(const teste::TPastaTemporaria& pasta) {
    TInstalacao inst = InstalacaoPadrao();
    inst.unidades['C'] = pasta.Caminho().string();
    inst.bibliotecaBematech = teste::BibliotecaEmulada("BEMAFI32");
    inst.bibliotecaChaves = teste::BibliotecaEmulada("sign_bema");
    // Par de exemplo: a chave privada de fábrica é secreta e não vai para as imagens
    inst.chavePublicaPadrao = QStringLiteral("0123456789ABCDEF").repeated(16).toStdString();
    inst.chavePrivadaPadrao = QStringLiteral("FEDCBA9876543210").repeated(16).toStdString();
    SetInstalacao(inst);
    SetPastaPrograma(pasta.Caminho());
    std::filesystem::create_directories(pasta / "Quir/Pdv/Bd");
    CriarBancoDemonstracao((pasta / "Quir/Pdv/Bd/PDV.FDB").string());
    pasta.Gravar("EmuladorECF.ini", "[Impressora]\r\nAliquotas=T0700,T1200,T2500,T1800\r\n");
    // "C:\Quir\Pdv\bemasat.dll" do fabricante Bematech é o SAT emulado
    std::filesystem::create_symlink(QUIR_BIBLIOTECA_SAT, pasta / "Quir/Pdv/libbemasat.so");
}

// Abertura do programa: a pergunta do modo (diálogo de verdade) ou a credencial sobre a janela
// principal; a área da janela é salva enquanto o diálogo espera o operador, e então os diálogos
// seguintes são fechados até o programa encerrar
int CapturarAbertura(const std::string& qual, const QString& arquivo) {
    teste::TPastaTemporaria pasta;
    PreparaInstalacao(pasta);
    TOperadorQt operador;
    TDM dm;
    Tfrm_ConfiguracaoImpressoraFiscal janela(operador, dm);
    janela.DataVersao = " 13/12/2026";
    Tfrm_Valida_Senha_Suporte credencial(operador, Hoje, &janela);
    janela.PedirCredencial = [&] {
        credencial.exec();
        return credencial.Validado();
    };
    bool salvo = false;
    QTimer fechaDialogos;
    QObject::connect(&fechaDialogos, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    auto captura = [&] {
        if (auto* senha = credencial.isVisible() ? credencial.findChild<QLineEdit*>("edt_Senha") : nullptr)
            QTest::keyClicks(senha, "QRB");
        salvo = QApplication::activeModalWidget() != nullptr && SalvarTela(janela.frameGeometry(), arquivo);
        fechaDialogos.start(100);
    };
    // A pergunta do modo; para a imagem da credencial ela é respondida com "1"
    QTimer::singleShot(800, [&] {
        auto* modo = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (modo == nullptr || qual == "modo") return captura();
        modo->setTextValue(QStringLiteral("1"));
        modo->accept();
        QTimer::singleShot(800, captura);
    });
    QTimer::singleShot(10000, [] { QApplication::exit(1); });  // nunca espera para sempre
    QObject::connect(&janela, &Tfrm_ConfiguracaoImpressoraFiscal::ProgramaEncerrado, [] { QApplication::exit(0); });
    janela.show();
    QApplication::exec();
    return salvo ? 0 : 1;
}

int CapturarJanela(const std::string& modo, const QString& arquivo, const QString& pagina) {
    teste::TPastaTemporaria pasta;
    PreparaInstalacao(pasta);
    teste::TOperadorRoteiro operador;
    operador.respostasEntrada.push_back(modo);
    TDM dm;
    Tfrm_ConfiguracaoImpressoraFiscal janela(operador, dm);
    janela.DataVersao = " 13/12/2026";
    janela.PedirCredencial = [] { return true; };
    janela.FormShow();
    if (!pagina.isEmpty()) {
        QWidget* alvo = janela.findChild<QWidget*>(pagina);
        // A página e as que a contêm vão à frente; uma página escondida no modo (a rede) aparece
        for (QWidget* w = alvo; w; w = w->parentWidget())
            for (auto* abas : janela.findChildren<QTabWidget*>())
                if (abas->indexOf(w) >= 0) {
                    abas->setTabVisible(abas->indexOf(w), true);
                    abas->setCurrentWidget(w);
                }
    }
    return Salvar(janela, arquivo) ? 0 : 1;
}

// Página do SAT pronta para a venda de teste: SAT emulado, identidade de teste do fabricante e a
// impressora ESC/POS numa porta de arquivo
void PreparaPaginaSAT(Ui::TPaginaSAT& s, const teste::TPastaTemporaria& pasta) {
    s.edt_Log->setText(QString::fromStdString((pasta / "QuirSAT.log").string()));
    // Equipamento de homologação da Bematech: a página do emitente traz a identidade de teste
    s.pc_SAT->setCurrentWidget(s.tsDadosEmit);
    s.cbxModeloPosPrinter->setCurrentIndex(1);  // ppEscPosEpson
    s.cbxPagCodigo->setCurrentIndex(5);         // pcUTF8
    s.cbxPorta->setCurrentText(QString::fromStdString("FILE:" + (pasta / "extrato.prn").string()));
    s.seColunas->setValue(48);
    s.cb_Imprimir2Vias->setChecked(false);
}

// Venda de teste do começo ao extrato; falso (com o log) quando algum passo falha
bool VendaDeTeste(Tfrm_ConfiguracaoImpressoraFiscal& janela) {
    Ui::TPaginaSAT& s = janela.PaginaSAT();
    // clang-format off
    const std::pair<QPushButton*, int> passos[] = {{s.btn_Inicializar, 0},         {s.btn_Ativar, 4000},
                                                   {s.btn_AssociarAssinatura, 13000}, {s.btn_EnviarVenda, 6000},
                                                   {s.btn_ImprimirExtratoVenda, 0}};
    // clang-format on
    for (const auto& [botao, codigo] : passos) {
        botao->click();
        if (codigo && janela.PaginaSATJanela().SAT().Resposta.codigoDeRetorno != codigo) {
            std::cerr << s.mLog->toPlainText().toStdString() << "\n";
            return false;
        }
    }
    return s.btn_VisualizarExtrato->isEnabled();
}

int CapturarExtrato(const QString& extrato, const QString& dialogo) {
    teste::TPastaTemporaria pasta;
    PreparaInstalacao(pasta);
    setenv("QUIR_SAT_EMULADOR", (pasta / "equipamento").c_str(), 1);
    teste::TOperadorRoteiro operador;
    operador.respostasEntrada.push_back(std::string("2"));
    operador.respostasPergunta.push_back(true);  // confirmação do envio da venda
    TDM dm;
    Tfrm_ConfiguracaoImpressoraFiscal janela(operador, dm);
    janela.PedirCredencial = [] { return true; };
    janela.FormShow();
    PreparaPaginaSAT(janela.PaginaSAT(), pasta);
    if (!VendaDeTeste(janela)) return 1;
    bool salvos = false;
    janela.PaginaTestarVenda().ExibirDialogo = [&](QDialog& d) {
        std::filesystem::remove(extrato.toStdString());
        operador.respostasArquivo.push_back(extrato.toStdString());
        d.findChild<QPushButton*>("btn_SalvarPNG")->click();
        salvos = std::filesystem::exists(extrato.toStdString()) && Salvar(d, dialogo);
    };
    janela.PaginaSAT().btn_VisualizarExtrato->click();
    return salvos ? 0 : 1;
}

// "Verificar Estação" num SAT emulado ativado e vinculado, ainda sem registro e com a impressora
// numa porta de arquivo: a lista com as linhas aprovadas e as reprovadas, com o conselho
int CapturarVerificacao(const QString& arquivo) {
    teste::TPastaTemporaria pasta;
    PreparaInstalacao(pasta);
    setenv("QUIR_SAT_EMULADOR", (pasta / "equipamento").c_str(), 1);
    pasta.Gravar("PDV.INI",
                 "[SAT]\r\nNomeDLL=C:\\Quir\\Pdv\\bemasat.dll\r\nAmbiente=2\r\nNumeroCaixa=1\r\n"
                 "[PosPrinter]\r\nModelo=1\r\nPorta=FILE:" +
                     (pasta / "extrato.prn").string() + "\r\n");
    teste::TOperadorRoteiro operador;
    operador.respostasEntrada.push_back(std::string("2"));
    TDM dm;
    Tfrm_ConfiguracaoImpressoraFiscal janela(operador, dm);
    janela.DataVersao = " 13/12/2026";
    janela.PedirCredencial = [] { return true; };
    janela.FormShow();
    Ui::TPaginaSAT& s = janela.PaginaSAT();
    PreparaPaginaSAT(s, pasta);
    for (QPushButton* botao : {s.btn_Inicializar, s.btn_Ativar, s.btn_AssociarAssinatura, s.btn_VerificarEstacao})
        botao->click();
    return s.lst_Verificacao->count() > 0 && Salvar(janela, arquivo) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication aplicacao(argc, argv);
    PrepararAplicacao(aplicacao);
    if (argc < 3) {
        std::cerr << "uso: capturar_janela <1|2> <arquivo.png> [página]\n"
                     "     capturar_janela <modo|credencial> <arquivo.png>\n"
                     "     capturar_janela verificar <arquivo.png>\n"
                     "     capturar_janela extrato <extrato.png> <dialogo.png>\n";
        return 2;
    }
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        std::cerr << "capturar_janela: a captura lê a tela X; rode com QT_QPA_PLATFORM=xcb numa tela X\n";
        return 2;
    }
    const std::string modo = argv[1];
    const QString arquivo = QString::fromLocal8Bit(argv[2]);
    if (modo == "modo" || modo == "credencial") return CapturarAbertura(modo, arquivo);
    if (modo == "verificar") return CapturarVerificacao(arquivo);
    if (modo == "extrato") return argc > 3 ? CapturarExtrato(arquivo, QString::fromLocal8Bit(argv[3])) : 2;
    return CapturarJanela(modo, arquivo, argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
}
