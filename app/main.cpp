// Registro das Impressoras Fiscais
#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>

#include "app/configuracao_fiscal.h"
#include "app/credencial.h"
#include "app/inicio.h"
#include "app/operador_qt.h"
#include "app/traducao_qt.h"
#include "comum/caminhos.h"
#include "comum/instalacao.h"
#include "comum/paginacodigo.h"
#include "comum/sinais.h"
#include "db/dm.h"

using quir::operator""_cp;

namespace {

namespace fs = std::filesystem;

// Prazo para o programa terminar depois de um sinal do sistema ou da perda da tela
constexpr unsigned kPrazoFimSegundos = 10;

fs::path PastaTemporaria() { return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString(); }

// A cópia relançada continua com a pasta de instalação do programa original; a variável não
// passa adiante para os programas que esta instância iniciar
void UsarPastaDaInstalacao() {
    const QByteArray passada = qgetenv(quir::kVariavelPastaInstalacao);
    qunsetenv(quir::kVariavelPastaInstalacao);
    const fs::path programa = QCoreApplication::applicationFilePath().toStdString();
    const auto pasta = quir::PastaInstalacaoDaCopia(programa, PastaTemporaria(),
                                                    passada.isNull() ? nullptr : passada.constData());
    if (pasta) quir::SetPastaPrograma(*pasta);
    quir::AnunciarPastaEstacao();
}

quir::TRelancamento Relancamento() {
    const std::string marcador = quir::Instalacao().marcadorRelancamento;
    quir::TParametrosRelancamento p;
    p.programa = QCoreApplication::applicationFilePath().toStdString();
    p.pastaTemporaria = PastaTemporaria();
    p.marcador = marcador.empty() ? fs::path() : quir::MapearCaminho(marcador);
    p.iniciar = [instalacao = quir::PastaPrograma()](const fs::path& copia) {
        QProcess processo;
        processo.setProgram(QString::fromStdString(copia.string()));
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(quir::kVariavelPastaInstalacao, QString::fromStdString(instalacao.string()));
        processo.setProcessEnvironment(ambiente);
        return processo.startDetached();
    };
    return quir::VerificarRelancamento(p);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication aplicacao(argc, argv);
    quir::PrepararAplicacao(aplicacao);
    UsarPastaDaInstalacao();
    quir::TOperadorQt operador;

    switch (Relancamento()) {
        case quir::TRelancamento::Continuar: break;
        case quir::TRelancamento::Relancado: return 1;
        case quir::TRelancamento::Falhou: operador.Mensagem("Erro na atualização do arquivo!"_cp); return 1;
    }

    QApplication::setApplicationName(QStringLiteral("Registro das Impressoras Fiscais"));

    quir::TDM dm;
    quir::Tfrm_ConfiguracaoImpressoraFiscal janela(operador, dm);
    quir::Tfrm_Valida_Senha_Suporte credencial(operador, quir::Hoje, &janela);
    janela.PedirCredencial = [&credencial] {
        credencial.exec();
        return credencial.Validado();
    };
    QObject::connect(&janela, &quir::Tfrm_ConfiguracaoImpressoraFiscal::ProgramaEncerrado, &aplicacao,
                     [] { QCoreApplication::exit(0); });
    // Sinal do sistema ou tela perdida: fecha sem ninguém na tela e termina já
    quir::TPedidoDeFim pedidoDeFim(
        [&janela] {
            quir::TOperadorSemTela registro;
            const bool gravado = janela.EncerrarPorFora(registro);
            std::fflush(nullptr);
            std::_Exit(gravado ? 0 : 1);
        },
        kPrazoFimSegundos);
    // A biblioteca do Firebird põe os tratadores de sinal dela ao conectar
    janela.BancoConectado = [&pedidoDeFim] { pedidoDeFim.InstalarTratadores(); };
    janela.show();
    return aplicacao.exec();
}
