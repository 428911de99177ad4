#pragma once
// Uma QApplication para todos os testes de janela (plataforma offscreen). Fica viva até o fim
// do processo: destruí-la entre os destrutores estáticos derruba o Qt na saída.
#include <QApplication>

#include "app/traducao_qt.h"

namespace quir::teste {

inline QApplication& AplicacaoQt() {
    static int argc = 1;
    static char nome[] = "testes_janela";
    static char* argv[] = {nome, nullptr};
    static QApplication* aplicacao = [] {
        auto* a = new QApplication(argc, argv);
        PrepararAplicacao(*a);  // como o programa: os diálogos do Qt em português
        return a;
    }();
    return *aplicacao;
}

}  // namespace quir::teste
