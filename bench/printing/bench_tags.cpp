// Tradução das tags de um extrato com N itens (o custo deve crescer em linha com o tamanho).
#include <benchmark/benchmark.h>

#include <string>

#include "printing/posprinter.h"

namespace {

std::string Extrato(int itens) {
    std::string t = "</zera></ce></logo>\n<n>LOJA DE TESTE</n>\n<c>Rua das Flores 100 Centro-Cidade-12345-678\n"
                    "</ce><c>CNPJ:11.111.111/1111-11 IE:111111111111\n</linha_simples>\n"
                    "</fn></ce><n>Extrato No. 000123\nCUPOM FISCAL ELETRONICO - SAT</n>\n</ae><c></linha_simples>\n";
    for (int i = 1; i <= itens; ++i)
        t += "</ae><c>" + std::to_string(i) + " 7891234567890 PRODUTO DE TESTE NUMERO " + std::to_string(i) +
             "   1 UN X 10,000 (1,23) 10,00\n";
    t += "</ae></fn><e>TOTAL R$        5.000,00</e>\n<c>Dinheiro                5.000,00\n"
         "</fn></linha_simples>\n</ce>SAT No. <n>900004019</n>\n"
         "<code128c>35150811111111111111590000000000011234567890</code128c>\n"
         "<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode>3515|20150801102030|12.50||S</qrcode>\n"
         "</zera></corte_total>\n";
    return t;
}

void BM_TraduzirTagsExtrato(benchmark::State& estado) {
    quir::TQuirPosPrinter impressora;
    impressora.SetModelo(quir::TQuirPosPrinterModelo::ppEscBematech);
    std::string texto = Extrato(static_cast<int>(estado.range(0)));
    for (auto _ : estado) benchmark::DoNotOptimize(impressora.DecodificarTagsFormatacao(texto));
    estado.SetBytesProcessed(static_cast<int64_t>(estado.iterations()) * static_cast<int64_t>(texto.size()));
    estado.SetComplexityN(static_cast<int64_t>(texto.size()));
}
BENCHMARK(BM_TraduzirTagsExtrato)->Arg(125)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Complexity(benchmark::oN);

}  // namespace
