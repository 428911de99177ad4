// Escrita dos dados de venda e leitura do CF-e autorizado com 1, 50 e 500 itens, ao lado da
// leitura DOM do pugixml sobre os mesmos bytes
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include "cfe/cfe.h"

namespace {

using namespace quir;

// CF-e completo com n itens, como o SAT devolveria
cfe::TCFe Venda(int n) {
    // Fills one complete document with n identical items, so only the item count changes the size
    // of the XML read or written.
    cfe::TCFe c;
    c.infCFe = {0.07, 0.07, 10000, "35150708723218000186599000040190000215133408"};
    c.ide.cUF = 35;
    c.ide.nserieSAT = 900004019;
    c.ide.nCFe = 21;
    c.ide.DataHoraEmissao = Codificar({2015, 7, 18, 15, 44, 23});
    c.ide.CNPJ = "16716114000172";
    c.ide.signAC = "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT";
    // Fixed-length strings give the QR code signature and the signature fields lengths of 344 and
    // 2000 characters.
    c.ide.assinaturaQRCODE = std::string(344, 'Q');
    c.ide.numeroCaixa = 2;
    c.Emit.CNPJ = "08723218000186";
    c.Emit.xNome = "TANCA INFORMATICA EIRELI";
    c.Emit.IE = "149626224113";
    c.Emit.cRegTrib = RTRegimeNormal;
    for (int i = 1; i <= n; ++i) {
        auto& d = c.Det.Add();
        d.nItem = i;
        d.Prod.cProd = "7894321722016";
        d.Prod.xProd = "TODDYNHO 200 ML";
        d.Prod.CFOP = "5102";
        d.Prod.uCom = "UN";
        d.Prod.qCom = TMoeda::DeInteiro(1);
        d.Prod.vUnCom = 2;
        // Each item has quantity 1 and unit value 2, so vProd and vItem are both 2.
        d.Prod.vProd = d.Prod.vItem = TMoeda::DeInteiro(2);
        d.Imposto.ICMS.pICMS = TMoeda::DeInteiro(18);
        d.Imposto.ICMS.vICMS = TMoeda::Bruto(3600);
        d.Imposto.PIS.vBC = d.Imposto.COFINS.vBC = TMoeda::DeInteiro(2);
        d.Imposto.PIS.pPIS = TMoeda::Bruto(650);
        d.Imposto.COFINS.pCOFINS = TMoeda::Bruto(3000);
    }
    // The total is 2 per item, so n = 50 gives vCFe 100, and the single payment carries that same
    // value.
    c.Total.vCFe = TMoeda::DeInteiro(2 * n);
    c.Pagto.Add().vMP = c.Total.vCFe;
    c.signature.DigestValue = "ZqVDFXd/eo4uGGpBbIHJQQ8ZcNN7k5eaZSE0xibgB1Y=";
    c.signature.SignatureValue = std::string(344, 'S');
    c.signature.X509Certificate = std::string(2000, 'X');
    return c;
}

void EscritaDadosDeVenda(benchmark::State& estado) {
    cfe::TCFe c = Venda(static_cast<int>(estado.range(0)));
    // With the signature values empty, the signature group is written only if the writer's option
    // allows unsigned output.
    c.signature.Limpar();  // a venda ainda não tem assinatura
    // Each iteration rebuilds the sale-only XML and also overwrites c.XMLAtual.
    for (auto _ : estado) benchmark::DoNotOptimize(c.MontarXML(true));
}

void LeituraCFe(benchmark::State& estado) {
    // The full XML is built once, outside the timed loop. Each iteration then parses it into a
    // fresh TCFe.
    const std::string xml = Venda(static_cast<int>(estado.range(0))).MontarXML(false);
    for (auto _ : estado) {
        cfe::TCFe c;
        c.InterpretarXML(xml);
        // Using the item count keeps the parse from being optimised away.
        benchmark::DoNotOptimize(c.Det.Count());
    }
    // Bytes processed are iterations times the XML size, so throughput compares directly with
    // LeituraPugixml over the same bytes.
    estado.SetBytesProcessed(static_cast<int64_t>(estado.iterations() * xml.size()));
}

void LeituraPugixml(benchmark::State& estado) {
    const std::string xml = Venda(static_cast<int>(estado.range(0))).MontarXML(false);
    for (auto _ : estado) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(xml.data(), xml.size()));
    }
    estado.SetBytesProcessed(static_cast<int64_t>(estado.iterations() * xml.size()));
}

}  // namespace

// Each case runs with 1, 50 and 500 items; 500 is the largest count the writer accepts without a
// "Máximo 500" alert.
BENCHMARK(EscritaDadosDeVenda)->Arg(1)->Arg(50)->Arg(500);
BENCHMARK(LeituraCFe)->Arg(1)->Arg(50)->Arg(500);
BENCHMARK(LeituraPugixml)->Arg(1)->Arg(50)->Arg(500);
