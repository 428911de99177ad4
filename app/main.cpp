// Registro das Impressoras Fiscais
#include <QApplication>
#include <QProcess>
#include <QStandardPaths>

#include "app/configuracao_fiscal.h"
#include "app/credencial.h"
#include "app/inicio.h"
#include "app/operador_qt.h"
#include "app/texto/utilitarios.h"
#include "comum/caminhos.h"
#include "comum/instalacao.h"
#include "comum/paginacodigo.h"
#include "db/dm.h"

using quir::operator""_cp;

namespace {

quir::TRelancamento Relancamento() {
    const std::string marcador = quir::Instalacao().marcadorRelancamento;
    quir::TParametrosRelancamento p;
    p.programa = QCoreApplication::applicationFilePath().toStdString();
    p.pastaTemporaria = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString();
    p.marcador = marcador.empty() ? std::filesystem::path() : quir::MapearCaminho(marcador);
    p.iniciar = [](const std::filesystem::path& copia) {
        return QProcess::startDetached(QString::fromStdString(copia.string()), {});
    };
    return quir::VerificarRelancamento(p);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication aplicacao(argc, argv);
    quir::TOperadorQt operador;

    switch (Relancamento()) {
        case quir::TRelancamento::Continuar: break;
        case quir::TRelancamento::Relancado: return 1;
        case quir::TRelancamento::Falhou:
            operador.Mensagem("Erro na atualização do arquivo!"_cp);
            return 1;
    }

    QApplication::setApplicationName(QStringLiteral("Registro das Impressoras Fiscais"));
    quir::DefinirProcessarMensagens([] { QCoreApplication::processEvents(); });

    quir::TDM dm;
    quir::Tfrm_ConfiguracaoImpressoraFiscal janela(operador, dm);
    quir::Tfrm_Valida_Senha_Suporte credencial(operador, quir::Hoje, &janela);
    janela.PedirCredencial = [&credencial] {
        credencial.exec();
        return credencial.Validado();
    };
    QObject::connect(&janela, &quir::Tfrm_ConfiguracaoImpressoraFiscal::ProgramaEncerrado, &aplicacao,
                     [] { QCoreApplication::exit(0); });
    janela.show();
    return aplicacao.exec();
}
