// Tradução das tags de um extrato com N itens (o custo deve crescer em linha com o tamanho).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/printing/extrato_bench.h"
#include "printing/posprinter.h"

namespace {

void BM_TraduzirTagsExtrato(benchmark::State& estado) {
    quir::TQuirPosPrinter impressora;
    impressora.SetModelo(quir::TQuirPosPrinterModelo::ppEscBematech);
    std::string texto = quir::bench::Extrato(static_cast<int>(estado.range(0)));
    for (auto _ : estado) benchmark::DoNotOptimize(impressora.DecodificarTagsFormatacao(texto));
    estado.SetBytesProcessed(static_cast<int64_t>(estado.iterations()) * static_cast<int64_t>(texto.size()));
    estado.SetComplexityN(static_cast<int64_t>(texto.size()));
}
BENCHMARK(BM_TraduzirTagsExtrato)->Arg(125)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Complexity(benchmark::oN);

}  // namespace
