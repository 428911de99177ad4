#pragma once
// Leitor do XML do CF-e (completo, devolvido pelo SAT, ou de dados de venda) para o modelo.
#include "cfe/cfe.h"
#include "cfe/leitor.h"

namespace quir::cfe {

class TCFeR {
public:
    explicit TCFeR(TCFe& cfe) : CFe(cfe) {}

    TLeitor Leitor;  // Arquivo: o documento já em CP1252
    TCFe& CFe;

    // Sempre verdadeiro; data ou hora malformada lança EErroConversao
    bool LerDocumento();

private:
    void LerInfCFe();
    void LerIde();
    void LerEmit();
    void LerDest();
    void LerEntrega();
    void LerItens();
    void LerItem(std::string_view det, char aspas);
    void LerProd(TDetCollectionItem& item);
    void LerImposto(TImposto& imposto);
    void LerTotal();
    void LerPgto();
    void LerInfAdic();
};

// Id do documento sem os prefixos "CFe" (sem diferença de caixa)
std::string ChaveSemPrefixo(const std::string& id);

// Grupos comuns ao CF-e e ao cancelamento
// ide (o grupo corrente passa a ser ele); falso quando o documento não o tem
bool LerGrupoIde(TLeitor& leitor, TideComum& ide);
// enderEmit dentro de emit; nada muda quando falta um dos dois
void LerGrupoEnderEmit(TLeitor& leitor, TenderEmit& ender);

}  // namespace quir::cfe
