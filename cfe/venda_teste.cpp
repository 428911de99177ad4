/*
 * Fills a prepared CF-e with one test item, its approximate tax total and a cash payment; the
 * item's ICMS depends on the emitter's tax regime.
 */
#include "cfe/venda_teste.h"

#include <cstdio>

namespace quir::cfe {
namespace {

// Lei 12.741: 12 % do valor do item, em 4 casas
TMoeda TributosAproximados(const TProd& p) { return TMoeda::DeReal(p.qCom.ParaReal() * p.vUnCom * 0.12).Arredondar(4); }

void PreencherItem(TDetCollectionItem& item, TRegTrib regime) {
    char numero[16];
    // "%3.3d" pads to at least three digits, so item 1 gives "001" and the product code "QUIR001".
    std::snprintf(numero, sizeof numero, "%3.3d", item.nItem);
    TProd& p = item.Prod;
    p.cProd = std::string("QUIR") + numero;
    p.cEAN = "6291041500213";
    p.xProd = std::string("DESCRICAO DO PRODUTO TESTE ") + numero;
    p.NCM = "99";
    p.CFOP = "5120";
    p.uCom = "UN";
    p.qCom = TMoeda::DeInteiro(1);
    p.vUnCom = 10;
    p.vDesc = p.vOutro = TMoeda();
    TImposto& imp = item.Imposto;
    imp.ICMS.orig = oeNacional;
    // The normal regime gets CST 00 at 18%; every other regime gets CSOSN 102 and no rate.
    if (regime == RTRegimeNormal) {
        imp.ICMS.CST = cst00;
        imp.ICMS.pICMS = TMoeda::DeInteiro(18);
    } else {
        imp.ICMS.CSOSN = csosn102;
    }
    imp.PIS.CST = pis49;
    imp.PIS.vBC = imp.PIS.pPIS = TMoeda();
    imp.COFINS.CST = cof49;
    imp.COFINS.vBC = imp.COFINS.pCOFINS = TMoeda();
    item.infAdProd = "Informacoes adicionais";
    // 1 unit at 10 times 0.12 gives 1.2000 of approximate taxes.
    imp.vItem12741 = TributosAproximados(p);
}

}  // namespace

void PreencherVendaTeste(TCFe& c, int numeroCaixa) {
    c.ide.numeroCaixa = numeroCaixa;
    c.Dest.CNPJCPF = kCNPJClienteTeste;
    c.Dest.xNome = "CLIENTE TESTE";
    c.Entrega = {"logradouro", "112233", "complemento", "bairro", "municipio", "MG"};
    TDetCollectionItem& item = c.Det.Add();
    item.nItem = 1;
    PreencherItem(item, c.Emit.cRegTrib);
    c.Total.DescAcrEntr.vDescSubtot = TMoeda();
    c.Total.vCFeLei12741 = TMoeda();
    // The total is reset, then summed over all items, here the single 1.2000.
    for (std::size_t i = 0; i < c.Det.Count(); ++i)
        c.Total.vCFeLei12741 = c.Total.vCFeLei12741 + c.Det[i].Imposto.vItem12741;
    TMPCollectionItem& mp = c.Pagto.Add();
    mp.cMP = mpDinheiro;
    mp.vMP = TMoeda::DeInteiro(100);
    c.InfAdic.infCpl = "Quiribel Softwares";
}

}  // namespace quir::cfe
