#pragma once
// Venda de teste: um item de 10,00, dinheiro 100,00, com os dados fixos da estação
#include <string>

#include "cfe/cfe.h"

namespace quir::teste {

inline void PrepararEstacao(cfe::TCFe& c, TRegTrib regime) {
    c.infCFe.versaoDadosEnt = 0.07;
    c.ide.CNPJ = "16716114000172";
    c.ide.signAC = "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT";
    c.ide.numeroCaixa = 1;
    c.Emit.CNPJ = "08723218000186";
    c.Emit.IE = "149.626.224.113";
    c.Emit.cRegTrib = regime;
    c.Emit.indRatISSQN = irNao;
}

inline void PreencherVendaTeste(cfe::TCFe& c) {
    c.LimparParaNovaVenda();
    c.Dest.CNPJCPF = "11.222.333/0001-81";
    c.Dest.xNome = "CLIENTE TESTE";
    c.Entrega = {"logradouro", "112233", "complemento", "bairro", "municipio", "MG"};
    cfe::TDetCollectionItem& item = c.Det.Add();
    item.nItem = 1;
    item.Prod.cProd = "QUIR001";
    item.Prod.cEAN = "6291041500213";
    item.Prod.xProd = "DESCRICAO DO PRODUTO TESTE 001";
    item.Prod.NCM = "99";
    item.Prod.CFOP = "5120";
    item.Prod.uCom = "UN";
    item.Prod.qCom = TMoeda::DeInteiro(1);
    item.Prod.vUnCom = 10;
    item.Imposto.ICMS.orig = oeNacional;
    if (c.Emit.cRegTrib == RTRegimeNormal) {
        item.Imposto.ICMS.CST = cst00;
        item.Imposto.ICMS.pICMS = TMoeda::DeInteiro(18);
    } else {
        item.Imposto.ICMS.CSOSN = csosn102;
    }
    item.Imposto.PIS.CST = pis49;
    item.Imposto.COFINS.CST = cof49;
    item.infAdProd = "Informacoes adicionais";
    item.Imposto.vItem12741 = TMoeda::DeReal(1 * 10 * 0.12);
    c.Total.vCFeLei12741 = item.Imposto.vItem12741;
    cfe::TMPCollectionItem& mp = c.Pagto.Add();
    mp.cMP = mpDinheiro;
    mp.vMP = TMoeda::DeInteiro(100);
    c.InfAdic.infCpl = "Quiribel Softwares";
}

}  // namespace quir::teste
