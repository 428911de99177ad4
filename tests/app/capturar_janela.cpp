// Abre a janela num modo, com credencial aceita, sobre um banco de demonstração novo e a
// impressora fiscal emulada, e salva a imagem dela.
// Uso: capturar_janela <1|2|credencial> <arquivo.png> [página interna a mostrar]
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <iostream>

#include "app/configuracao_fiscal.h"
#include "app/credencial.h"
#include "comum/caminhos.h"
#include "comum/instalacao.h"
#include "db/demonstracao.h"
#include "tests/apoio/operador_roteiro.h"
#include "tests/apoio/pasta_temporaria.h"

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

// Instalação de demonstração numa pasta temporária: unidade C, banco e impressora emulada
void PreparaInstalacao(const teste::TPastaTemporaria& pasta) {
    TInstalacao inst = InstalacaoPadrao();
    inst.unidades['C'] = pasta.Caminho().string();
    const std::string emuladores = std::string(QUIR_BINARIOS) + "/emuladores/ecf/";
    inst.bibliotecaBematech = emuladores + "libBEMAFI32.so";
    inst.bibliotecaChaves = emuladores + "libsign_bema.so";
    // Par de exemplo: a chave privada de fábrica é secreta e não vai para as imagens
    inst.chavePublicaPadrao = QStringLiteral("0123456789ABCDEF").repeated(16).toStdString();
    inst.chavePrivadaPadrao = QStringLiteral("FEDCBA9876543210").repeated(16).toStdString();
    DefinirInstalacao(inst);
    DefinirPastaPrograma(pasta.Caminho());
    std::filesystem::create_directories(pasta / "Quir/Pdv/Bd");
    CriarBancoDemonstracao((pasta / "Quir/Pdv/Bd/PDV.FDB").string());
    pasta.Gravar("EmuladorECF.ini", "[Impressora]\r\nAliquotas=T0700,T1200,T2500,T1800\r\n");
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
