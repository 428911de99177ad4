#pragma once
// Uma QApplication para todos os testes de janela (plataforma offscreen)
#include <QApplication>

namespace quir::teste {

inline QApplication& AplicacaoQt() {
    static int argc = 1;
    static char nome[] = "testes_janela";
    static char* argv[] = {nome, nullptr};
    static QApplication aplicacao(argc, argv);
    return aplicacao;
}

}  // namespace quir::teste
