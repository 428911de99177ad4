#pragma once
// Modelo do CF-e-SAT em memória: a aplicação preenche a parte dela e manda escrever os dados
// de venda; o CF-e completo devolvido pelo SAT é lido de volta no mesmo objeto.
#include <string>

#include "cfe/assinatura.h"
#include "cfe/codigos.h"
#include "cfe/colecao.h"
#include "comum/datahora.h"
#include "comum/moeda.h"

namespace quir::cfe {

struct TInfCFe {
    double versao = 0;
    double versaoDadosEnt = 0;
    int versaoSB = 0;
    std::string ID;  // chave de 44 dígitos (sem o prefixo "CFe" depois de lida)
};

// Data e hora de emissão guardadas numa só data-hora, com as vistas dEmi e hEmi
class TDataHoraEmissao {
public:
    TDataHora DataHoraEmissao;
    TDataHora dEmi() const { return SoData(DataHoraEmissao); }
    TDataHora hEmi() const { return SoHora(DataHoraEmissao); }
    void dEmi(TDataHora data) { DataHoraEmissao = {SoData(data).dias + SoHora(DataHoraEmissao).dias}; }
    void hEmi(TDataHora hora) { DataHoraEmissao = {SoData(DataHoraEmissao).dias + SoHora(hora).dias}; }
};

// Identificação comum ao CF-e e ao cancelamento
struct TideComum : TDataHoraEmissao {
    int cUF = 0;
    int cNF = 0;
    int modelo = 0;
    int nserieSAT = 0;
    int nCFe = 0;
    int cDV = 0;
    std::string CNPJ;  // da software house
    std::string signAC;
    std::string assinaturaQRCODE;
    int numeroCaixa = 0;
};

struct Tide : TideComum {
    TTipoAmbiente tpAmb = taHomologacao;
};

struct TenderEmit {
    std::string xLgr, nro, xCpl, xBairro, xMun;
    int CEP = 0;
};

struct TEmit {
    std::string CNPJ, xNome, xFant;
    TenderEmit EnderEmit;
    std::string IE, IM;
    TRegTrib cRegTrib = RTSimplesNacional;
    TRegTribISSQN cRegTribISSQN = RTISSNenhum;
    TindRatISSQN indRatISSQN = irSim;
};

struct TDest {
    std::string CNPJCPF;  // CNPJ ou CPF, só dígitos ou pontuado
    std::string xNome;
};

struct TEntrega {
    std::string xLgr, nro, xCpl, xBairro, xMun, UF;
    bool Vazia() const;
};

struct TobsFiscoDetCollectionItem {
    std::string xCampoDet;
    std::string xTextoDet;
};

struct TProd {
    std::string cProd, cEAN, xProd, NCM, CEST, CFOP, uCom;
    bool EhCombustivel = false;
    TMoeda qCom;
    double vUnCom = 0;
    TMoeda vProd;
    TindRegra indRegra = irArredondamento;
    TMoeda vDesc, vOutro, vItem, vRatDesc, vRatAcr;
    TColecao<TobsFiscoDetCollectionItem> obsFiscoDet;
};

struct TICMS {
    TOrigemMercadoria orig = oeNacional;
    TCSTIcms CST = cst00;
    TCSOSNIcms CSOSN = csosnVazio;
    TMoeda pICMS, vICMS;  // pICMS em percentual (18 = 18 %)
};

struct TPIS {
    TCstPis CST = pis01;
    TMoeda vBC, pPIS, vPIS, qBCProd, vAliqProd;
};

struct TPISST {
    TMoeda vBc, pPis, qBCProd, vAliqProd, vPIS;
};

struct TCOFINS {
    TCstCofins CST = cof01;
    TMoeda vBC, pCOFINS, vCOFINS, vAliqProd, qBCProd;
};

struct TCOFINSST {
    TMoeda vBC, pCOFINS, qBCProd, vAliqProd, vCOFINS;
};

struct TISSQN {
    TMoeda vDeducISSQN, vBC, vAliq, vISSQN;
    int cMunFG = 0;
    std::string cListServ, cServTribMun;
    int cNatOp = 0;  // 0: o item não é de ISSQN
    TindIncentivo indIncFisc = iiNao;
};

struct TImposto {
    TMoeda vItem12741;  // tributos aproximados do item
    TICMS ICMS;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TISSQN ISSQN;
};

struct TDetCollectionItem {
    int nItem = 0;  // escrito como está; o gerador não renumera
    TProd Prod;
    TImposto Imposto;
    std::string infAdProd;
};

struct TICMSTot {
    TMoeda vICMS, vProd, vDesc, vPIS, vCOFINS, vPISST, vCOFINSST, vOutro;
};

struct TISSQNtot {
    TMoeda vBC, vISS, vPIS, vCOFINS, vPISST, vCOFINSST;
};

struct TDescAcrEntr {
    TMoeda vDescSubtot, vAcresSubtot;
};

struct TTotal {
    TICMSTot ICMSTot;
    TMoeda vCFe;
    TISSQNtot ISSQNtot;
    TDescAcrEntr DescAcrEntr;
    TMoeda vCFeLei12741;
};

struct TMPCollectionItem {
    TCodigoMP cMP = mpDinheiro;
    TMoeda vMP;
    int cAdmC = 0;  // credenciadora; 0 quando não há
};

class TMPCollection : public TColecao<TMPCollectionItem> {
public:
    TMoeda vTroco;
};

struct TobsFiscoCollectionItem {
    std::string xCampo;
    std::string xTexto;
};

struct TInfAdic {
    std::string infCpl;
    TColecao<TobsFiscoCollectionItem> obsFisco;
};

using TDetCollection = TColecao<TDetCollectionItem>;

class TCFe {
public:
    TInfCFe infCFe;
    Tide ide;
    TEmit Emit;
    TDest Dest;
    TEntrega Entrega;
    TDetCollection Det;
    TTotal Total;
    TMPCollection Pagto;
    TInfAdic InfAdic;
    TSignature signature;

    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    bool IdentarXML = false;
    int TamanhoIdentacao = 3;
    bool AjustarTagNro = true;
    std::string NomeArquivoAtual;
    std::string XMLAtual;

    TCFe() { Limpar(); }

    void Limpar();
    // Limpa a venda e mantém os dados fixos da estação (emitente, caixa, assinatura do AC)
    void LimparParaNovaVenda();
    // Texto UTF-8 com a declaração XML; guarda em XMLAtual
    std::string MontarXML(bool apenasDadosDeVenda);
    std::string ObterXML();
    void InterpretarXML(const std::string& texto);
    bool CarregarArquivo(const std::string& nome);
    bool GravarArquivo(const std::string& nome);
};

}  // namespace quir::cfe
