#pragma once
// Modelo do documento de cancelamento (CFeCanc) em memória: o pedido enviado ao SAT com a chave
// do CF-e a cancelar e o cancelamento completo, assinado, que o SAT devolve.
#include <string>

#include "cfe/assinatura.h"
#include "cfe/cfe.h"
#include "cfe/colecao.h"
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

using Tide = cfe::TideComum;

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

}  // namespace quir::cfecanc
