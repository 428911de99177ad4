#pragma once
// Documento de cancelamento (CFeCanc): o pedido enviado ao SAT com a chave do CF-e a
// cancelar e o cancelamento completo, assinado, que o SAT devolve.
#include <string>

#include "cfe/assinatura.h"
#include "cfe/cfe.h"
#include "cfe/cfe_escrita.h"
#include "cfe/colecao.h"
#include "cfe/gerador.h"
#include "cfe/leitor.h"
#include "comum/moeda.h"

namespace quir::cfecanc {

using cfe::TDataHoraEmissao;
using cfe::TenderEmit;
using cfe::TobsFiscoCollectionItem;

struct TInfCFe : TDataHoraEmissao {  // dEmi e hEmi do próprio cancelamento
    double versao = 0;
    std::string ID;      // chave deste cancelamento
    std::string chCanc;  // chave do CF-e cancelado, com o prefixo "CFe"
};

struct Tide : TDataHoraEmissao {
    int cUF = 0;
    int cNF = 0;
    int modelo = 0;
    int nserieSAT = 0;
    int nCFe = 0;
    int cDV = 0;
    std::string CNPJ;
    std::string signAC;
    std::string assinaturaQRCODE;
    int numeroCaixa = 0;
};

struct TEmit {
    std::string CNPJ, xNome, xFant;
    TenderEmit EnderEmit;
    std::string IE, IM;
};

struct TDest {
    std::string CNPJCPF;
};

struct TTotal {
    TMoeda vCFe;
};

struct TInfAdic {
    TColecao<TobsFiscoCollectionItem> obsFisco;
};

class TCFeCanc {
public:
    TInfCFe infCFe;
    Tide ide;
    TEmit Emit;
    TDest Dest;
    TTotal Total;
    TInfAdic InfAdic;
    TSignature signature;

    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    bool IdentarXML = false;
    int TamanhoIdentacao = 3;
    std::string NomeArquivoAtual;
    std::string XMLAtual;

    TCFeCanc() { Limpar(); }

    void Limpar();
    void LimparSessao();
    // Texto como o gerador produz (sem declaração XML); guarda em XMLAtual
    std::string MontarXML(bool apenasDadosDoPedido);
    std::string ObterXML();
    void InterpretarXML(const std::string& texto);
    bool GravarArquivo(const std::string& nome);
};

class TCFeCancW {
public:
    explicit TCFeCancW(TCFeCanc& canc);

    TCFeCanc& CFeCanc;
    TGerador Gerador;
    cfe::TGeradorOpcoes Opcoes;
    bool ApenasDadosDoPedido = false;

    bool MontarDocumento(bool apenasDadosDoPedido);

private:
    void GerarIde();
    void GerarEmit();
    void GerarDest();
    bool Completo() const { return !ApenasDadosDoPedido; }
};

class TCFeCancR {
public:
    explicit TCFeCancR(TCFeCanc& canc) : CFeCanc(canc) {}

    TLeitor Leitor;
    TCFeCanc& CFeCanc;

    bool LerDocumento();

private:
    void LerInfCFe();
    void LerIde();
    void LerEmit();
};

}  // namespace quir::cfecanc
