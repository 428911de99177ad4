// Respostas de status e de identidade das impressoras de cupom, com qualquer conteúdo e em
// qualquer tamanho, em todos os modelos: a leitura nunca derruba o programa
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "printing/posprinter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    if (tamanho < 1) return 0;
    using namespace quir;
    TQuirPosPrinter impressora;
    impressora.SetModelo(static_cast<TQuirPosPrinterModelo>(dados[0] % kQuantidadeModelos));
    impressora.SetPorta("DLL");
    impressora.Device().SetTimeOut(0);
    std::size_t posicao = 1;
    // Cada leitura da porta leva o pedido ou, sem tamanho pedido, um pedaço cujo tamanho vem
    // do byte seguinte; acabada a entrada, a porta falha (como uma impressora que não responde,
    // mas sem esperar o prazo da consulta)
    impressora.Device().HookLeString = [&](int numBytes, int, std::string& resposta) {
        if (posicao >= tamanho) throw EQuirDeviceErro("sem resposta");
        std::size_t pedaco = numBytes > 0 ? static_cast<std::size_t>(numBytes) : dados[posicao++];
        pedaco = std::min(pedaco, tamanho - posicao);
        resposta.assign(reinterpret_cast<const char*>(dados) + posicao, pedaco);
        posicao += pedaco;
    };
    impressora.Device().HookEnviaString = [](const std::string&) {};
    // a espera pela resposta da impressora não passa de verdade: milhares de entradas por segundo
    impressora.Device().HookPausa = [](int) {};
    // status ou identidade
    if (dados[0] & 0x80) {
        impressora.LerStatusImpressora(2);
        return 0;
    }
    try {
        impressora.LerInfoImpressora();
    } catch (const EQuirDeviceErro&) {
        // resposta que não chega é erro da porta, com mensagem
    }
    return 0;
}
