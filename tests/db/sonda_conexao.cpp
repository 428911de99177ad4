// Sonda dos testes da trava do Firebird: abre o banco do PDV como o programa ao iniciar
// ("PDV.INI" e "Instalacao.ini" da pasta do executável) e termina. O que o operador veria
// sai na saída de erros; código 0 quando conectou.
#include <QCoreApplication>

#include <cstdio>

#include "comum/paginacodigo.h"
#include "db/dm.h"
#include "tests/apoio/operador_roteiro.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    quir::teste::TOperadorRoteiro operador;
    quir::TDM dm;
    bool conectou = dm.IniciarSessao(operador).has_value();
    for (const std::string& mensagem : operador.mensagens)
        std::fprintf(stderr, "%s\n", quir::Cp1252ParaUtf8(mensagem).c_str());
    return conectou ? 0 : 1;
}
