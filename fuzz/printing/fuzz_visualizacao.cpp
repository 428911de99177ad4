// Bytes quaisquer na visualização do extrato, em qualquer modelo: nunca derruba o programa.
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "printing/visualizacao.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // fica viva até o fim: destruí-la na saída deixa os caches de fontes soltos
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
    return 0;
}

// Toda entrada passa pelo interpretador; o desenho (o Qt com fontes, muito mais lento) só numa de
// cada oito, escolhida pelo segundo byte: o fuzzing chega a milhares de entradas por segundo
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    if (tamanho < 2) return 0;
    using namespace quir;
    TConfigBobina cfg{
        .modelo = static_cast<TQuirPosPrinterModelo>(dados[0] % kQuantidadeModelos),
        .colunas = 1 + dados[1] % 64,
        .paginaDeCodigo = static_cast<TQuirPosPaginaCodigo>(dados[0] / kQuantidadeModelos % kQuantidadePaginasCodigo)};
    const std::string_view bytes(reinterpret_cast<const char*>(dados) + 2, tamanho - 2);
    if (dados[1] % 64 == 0)
        VisualizarExtrato(bytes, cfg);
    else
        InterpretarBobina(bytes, cfg);
    return 0;
}
