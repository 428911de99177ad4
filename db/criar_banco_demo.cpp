// Cria o banco de demonstração embutido (sem servidor) no caminho dado.
#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <string>

#include "comum/paginacodigo.h"
#include "db/demonstracao.h"
#include "db/firebird.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Exit codes are 2 for wrong usage, 1 when the file exists or creation fails, and 0 on
    // success.
    if (argc != 2) {
        std::fprintf(stderr, "Uso: %s <caminho do banco .FDB>\n", argv[0]);
        return 2;
    }
    std::filesystem::path caminho = std::filesystem::absolute(argv[1]);
    // An existing file is never overwritten or opened; this check runs before any directory is
    // created.
    if (std::filesystem::exists(caminho)) {
        std::fprintf(stderr, "O arquivo %s já existe; nada foi alterado.\n", caminho.c_str());
        return 1;
    }
    std::filesystem::create_directories(caminho.parent_path());
    try {
        quir::CriarBancoDemonstracao(caminho.string());
    } catch (const quir::EErroBanco& e) {
        // Database messages are CP1252 and are converted to UTF-8 for the terminal.
        std::fprintf(stderr, "Erro ao criar o banco de demonstração:\n%s\n",
                     quir::Cp1252ParaUtf8(quir::TextoComDetalhe(e)).c_str());
        return 1;
    }
    std::printf("Banco de demonstração criado em %s\n", caminho.c_str());
    return 0;
}
