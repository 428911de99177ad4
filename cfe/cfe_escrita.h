#pragma once
// Gerador do XML do CF-e: forma de dados de venda (o que a aplicação informa ao SAT) e forma
// completa (o CF-e como o SAT devolve).
#include "cfe/cfe.h"
#include "cfe/gerador.h"

namespace quir::cfe {

// Opções próprias dos geradores de documentos (CF-e e cancelamento)
struct TGeradorOpcoes {
    bool AjustarTagNro = true;
    TTagAssinatura GerarTagAssinatura = taSomenteSeAssinada;
};

// Tags fora do caminho de tags dos alertas
extern const char* const kIgnorarNoNivelCFe;

class TCFeW {
public:
    explicit TCFeW(TCFe& cfe);

    TCFe& CFe;
    TGerador Gerador;
    TGeradorOpcoes Opcoes;
    bool ApenasDadosDeVenda = false;

    // Escreve em Gerador.ArquivoFormatoXML (sem declaração XML); verdadeiro sem alertas
    bool MontarDocumento(bool apenasDadosDeVenda);

private:
    void GerarIde();
    void GerarEmit();
    void GerarEnderEmit();
    void GerarDest();
    void GerarEntrega();
    void GerarDet();
    void GerarProd(TDetCollectionItem& item);
    void GerarImposto(const TDetCollectionItem& item);
    void GerarICMS(const TICMS& icms);
    void GerarISSQN(const TISSQN& issqn);
    void GerarTotal();
    void GerarPgto();
    void GerarInfAdic();
    bool Completo() const { return !ApenasDadosDeVenda; }
};

// Observações do fisco (obsFisco) com os ids da versão do leiaute
void GerarObsFisco(TGerador& g, const TColecao<TobsFiscoCollectionItem>& obs, bool versao008);
// Acrescenta o grupo de assinatura conforme a opção; URI recebe os dígitos do Id
void GerarGrupoAssinatura(TGerador& g, TSignature& assinatura, TTagAssinatura opcao, const std::string& id);
// Versão do leiaute igual ou acima da mínima, em décimos de milésimo
bool VersaoAoMenos(double versao, double minima);
// Versão com duas casas e ponto ("0.07")
std::string TextoVersao(double versao);

}  // namespace quir::cfe
