// registro-impressoras-fiscais-cli: as rotinas da janela na linha de comando, para o técnico que
// chega ao caixa por ssh e para scripts
#include <QCoreApplication>
#include <iostream>

#include "app/cli/executar.h"

int main(int argc, char** argv) {
    // antes de tudo, e até o processo acabar: prazo e pedidos de fim
    static auto* const vigia = new quir::cli::TVigiaComando;
    QCoreApplication aplicacao(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Registro das Impressoras Fiscais"));
    const std::vector<std::string> argumentos(argv + 1, argv + argc);
    vigia->Sair(quir::cli::Executar(argumentos, std::cin, std::cout, std::cerr, *vigia));
}
