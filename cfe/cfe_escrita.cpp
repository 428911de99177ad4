/*
 * TCFeW writes a TCFe into its TGerador as CF-e XML, one method per group in document order. It
 * has two forms. The sale-only form is what the application sends. The full form adds the fields
 * guarded by Completo(). Helper functions choose the ICMS, PIS and COFINS subgroups from the
 * item's codes and write the ST and ISSQN groups only when some value is positive. Limits and
 * invalid codes become entries in ListaDeAlertas rather than stopping the output. MontarDocumento
 * clears the generator, writes every group, closes infCFe, appends the signature group from the
 * signature's own generator, and reports success when no alert was raised.
 */
#include "cfe/cfe_escrita.h"

#include <cmath>

#include "cfe/literal.h"
#include "cfe/xml_util.h"
#include "comum/texto.h"
#include "comum/utilitarios.h"

namespace quir::cfe {

// This pipe-delimited list of tag prefixes is installed as the generator's IgnorarNoNivel by the
// TCFeW constructor.
const char* const kIgnorarNoNivelCFe = "|?xml version|CFe xmlns|infCFe versao|obsCont|obsFisco|";

namespace {

// Only 500 selects the first text. Any other value, such as 10, gets the "Máximo 10" text.
const std::string& MsgMaximo(int maximo) {
    if (maximo == 500) return "Número de ocorrências maior que o máximo permitido - Máximo 500"_cps;
    return "Número de ocorrências maior que o máximo permitido - Máximo 10"_cps;
}

// This is a fold over ||. It is true when any argument is greater than zero, so zero and negative
// amounts count as absent. Callers that pass a sum such as pAliq + vBC test the sum, not each
// part.
template <typename... M>
bool AlgumPositivo(M... valores) {
    return ((valores > TMoeda{}) || ...);
}

// Grupos de PIS e COFINS: os dois têm a mesma regra, com nomes e ids próprios
struct TDefPisCofins {
    const char* grupo;     // "PIS" / "COFINS"
    char letra;            // 'Q' / 'S'
    const char* tagAliq;   // pPIS / pCOFINS
    const char* tagValor;  // vPIS / vCOFINS
    // descAliq, descValor and msgConflito are references. The static definitions in GerarImposto
    // bind them to the results of _cps.
    const std::string& descAliq;
    const std::string& descValor;
    // minValorAliq is the minimum passed for the value field in the rate subgroup (1 for PIS, 3
    // for COFINS). minQtdeQtde is the minimum for qBCProd in the quantity subgroup (1 and 5).
    int minValorAliq;  // mínimo do valor no grupo de alíquota
    int minQtdeQtde;   // mínimo de qBCProd no grupo de quantidade
    const std::string& msgConflito;
};

struct TValoresPisCofins {
    std::string cst;
    int indice;  // posição do CST na tabela de 33 códigos
    TMoeda vBC, pAliq, valor, qBCProd, vAliqProd;
};

enum class TGrupoPisCofins { Aliq, Qtde, NT, SN, Outr };

// pis01, pis02 and pis05 map to the rate subgroup, pis03 to quantity and pis49 to SN. Every other
// code before pis49 maps to NT, and every code after it to Outr. COFINS codes pass through this
// same switch, so TCstCofins must number its codes as TCstPis does.
TGrupoPisCofins GrupoPisCofins(int indice) {
    switch (indice) {
        case pis01:
        case pis02:
        case pis05: return TGrupoPisCofins::Aliq;
        case pis03: return TGrupoPisCofins::Qtde;
        case pis49: return TGrupoPisCofins::SN;
        default: return indice < pis49 ? TGrupoPisCofins::NT : TGrupoPisCofins::Outr;
    }
}

// Letter plus a two-digit number: Id('Q', 7) gives "Q07" and Id('S', 12) gives "S12".
std::string Id(char letra, int numero) {
    return std::string(1, letra) + (numero < 10 ? "0" : "") + std::to_string(numero);
}

// Opens the group with id letter+01 and writes one subgroup chosen from the CST. For example, PIS
// with pis01 produces PISAliq holding CST, vBC, pPIS and, in the full form, vPIS. The lambdas fix
// each field's id, tag and limits in one place, and valor writes nothing in the sale-only form.
void GerarPisCofins(TGerador& g, bool completo, const TDefPisCofins& d, const TValoresPisCofins& v) {
    const char l = d.letra;
    const std::string g0 = d.grupo;
    auto cst = [&] { g.EscreverCampo(ckTexto, Id(l, 7), "CST", 2, 2, 1, v.cst, "Código da situação tributária"_cps); };
    auto vbc = [&] { g.EscreverCampo(ckDecimal2, Id(l, 8), "vBC", 3, 15, 1, v.vBC, "Valor da BC do ICMS"); };
    auto aliq = [&] { g.EscreverCampo(ckDecimal4, Id(l, 9), d.tagAliq, 5, 5, 1, v.pAliq, d.descAliq); };
    auto qtde = [&](int min) {
        g.EscreverCampo(ckDecimal4, Id(l, 11), "qBCProd", min, 16, 1, v.qBCProd, "BC da CIDE");
    };
    auto vaq = [&] {
        g.EscreverCampo(ckDecimal4, Id(l, 12), "vAliqProd", 5, 15, 1, v.vAliqProd, "Valor da alíquota (em reais)"_cps);
    };
    auto valor = [&](int min) {
        if (completo) g.EscreverCampo(ckDecimal2, Id(l, 10), d.tagValor, min, 15, 1, v.valor, d.descValor);
    };
    const TGrupoPisCofins tipo = GrupoPisCofins(v.indice);
    g.EscreverGrupo(g0, Id(l, 1));
    // In Outr, filling both the rate pair and the quantity pair raises the conflict alert, but
    // writing goes on and the quantity form below wins.
    if (tipo == TGrupoPisCofins::Outr && AlgumPositivo(v.pAliq + v.vBC) && AlgumPositivo(v.vAliqProd + v.qBCProd))
        g.RegistrarAlerta(Id(l, 6), g0 + "Outr", "Grupo PIS outras operações"_cps, d.msgConflito);
    switch (tipo) {
        case TGrupoPisCofins::Aliq:
            g.EscreverGrupo(g0 + "Aliq", Id(l, 2));
            // The comma operator calls the lambdas left to right, which gives the XML field order.
            cst(), vbc(), aliq(), valor(d.minValorAliq);
            g.EscreverGrupo("/" + g0 + "Aliq");
            break;
        case TGrupoPisCofins::Qtde:
            g.EscreverGrupo(g0 + "Qtde", Id(l, 3));
            cst(), qtde(d.minQtdeQtde), vaq(), valor(3);
            g.EscreverGrupo("/" + g0 + "Qtde");
            break;
        case TGrupoPisCofins::NT:
        case TGrupoPisCofins::SN: {
            // NT and SN carry only the CST; their ids are 04 and 05.
            const std::string sub = tipo == TGrupoPisCofins::NT ? "NT" : "SN";
            g.EscreverGrupo(g0 + sub, Id(l, tipo == TGrupoPisCofins::NT ? 4 : 5));
            cst();
            g.EscreverGrupo("/" + g0 + sub);
            break;
        }
        case TGrupoPisCofins::Outr:
            g.EscreverGrupo(g0 + "Outr", Id(l, 6));
            // Outr uses the quantity form when vAliqProd + qBCProd is positive; otherwise,
            // including when everything is zero, it writes the rate form.
            if (AlgumPositivo(v.vAliqProd + v.qBCProd))
                cst(), qtde(5), vaq(), valor(3);
            else
                cst(), vbc(), aliq(), valor(3);
            g.EscreverGrupo("/" + g0 + "Outr");
            break;
    }
    g.EscreverGrupo("/" + g0);
}

// Grupos PISST e COFINSST
struct TDefST {
    const char* grupo;  // "PISST" / "COFINSST"
    char letra;         // 'R' / 'T'
    const char* tagAliq;
    const char* tagValor;
    int minQtde, minVAliq;
    const std::string& descAliq;
    const std::string& descValor;
    int minValor, ocorrValor;
};

struct TValoresST {
    TMoeda vBC, pAliq, qBCProd, vAliqProd, valor;
};

// Writes nothing when all five values are zero or negative. The quantity pair, if positive,
// replaces vBC and the rate. The value is written only in the full form, with the minimum and
// occurrence from the definition: PISST uses 3 and 1, COFINSST 1 and 0.
void GerarST(TGerador& g, bool completo, const TDefST& d, const TValoresST& v) {
    if (!AlgumPositivo(v.vBC, v.pAliq, v.qBCProd, v.vAliqProd, v.valor)) return;
    const char l = d.letra;
    g.EscreverGrupo(d.grupo, Id(l, 1));
    if (AlgumPositivo(v.qBCProd + v.vAliqProd)) {
        g.EscreverCampo(ckDecimal4, Id(l, 4), "qBCProd", d.minQtde, 16, 0, v.qBCProd, "BC da CIDE");
        g.EscreverCampo(ckDecimal4, Id(l, 5), "vAliqProd", d.minVAliq, 15, 0, v.vAliqProd,
                        "Valor da alíquota (em reais)"_cps);
    } else {
        g.EscreverCampo(ckDecimal2, Id(l, 2), "vBC", 3, 15, 0, v.vBC, "Valor da BC do ICMS");
        g.EscreverCampo(ckDecimal4, Id(l, 3), d.tagAliq, 5, 5, 0, v.pAliq, d.descAliq);
    }
    if (completo) g.EscreverCampo(ckDecimal2, Id(l, 6), d.tagValor, d.minValor, 15, d.ocorrValor, v.valor, d.descValor);
    g.EscreverGrupo(std::string("/") + d.grupo);
}

// Grupo interno do ICMS pelo regime do emitente e pelo código do item
enum class TGrupoICMS { Nenhum, ICMS00, ICMS40, ICMSSN102, ICMSSN900 };

// Under RTRegimeNormal the CST decides, and every other regime goes by the CSOSN. For example, a
// Simples emitter with csosn900 gets ICMSSN900. Unlisted codes give Nenhum, which leaves an empty
// ICMS group.
TGrupoICMS GrupoICMS(TRegTrib regime, const TICMS& icms) {
    if (regime == RTRegimeNormal) {
        switch (icms.CST) {
            case cst00:
            case cst20:
            case cst90: return TGrupoICMS::ICMS00;
            case cst40:
            case cst41:
            case cst50:
            case cst60: return TGrupoICMS::ICMS40;
            default: return TGrupoICMS::Nenhum;
        }
    }
    switch (icms.CSOSN) {
        case csosn102:
        case csosn300:
        case csosn400:
        case csosn500: return TGrupoICMS::ICMSSN102;
        case csosn900: return TGrupoICMS::ICMSSN900;
        default: return TGrupoICMS::Nenhum;
    }
}

// The empty name for Nenhum is not used, because GerarICMS opens a subgroup only for the other
// four values.
const char* NomeGrupoICMS(TGrupoICMS grupo) {
    switch (grupo) {
        case TGrupoICMS::ICMS00: return "ICMS00";
        case TGrupoICMS::ICMS40: return "ICMS40";
        case TGrupoICMS::ICMSSN102: return "ICMSSN102";
        case TGrupoICMS::ICMSSN900: return "ICMSSN900";
        default: return "";
    }
}

// Liga e desliga uma opção do gerador, restaurando ao sair
class TOpcaoTemporaria {
public:
    // Sets the option on construction and restores the earlier value when the scope ends. Copying
    // is deleted so the restore happens exactly once, and the referenced flag must outlive the
    // object.
    TOpcaoTemporaria(bool& opcao, bool valor) : opcao_(opcao), anterior_(opcao) { opcao_ = valor; }
    ~TOpcaoTemporaria() { opcao_ = anterior_; }
    TOpcaoTemporaria(const TOpcaoTemporaria&) = delete;
    TOpcaoTemporaria& operator=(const TOpcaoTemporaria&) = delete;

private:
    bool& opcao_;
    bool anterior_;
};

}  // namespace

bool VersaoAoMenos(double versao, double minima) {
    // Scaling by 10000 and rounding absorbs binary error, so a stored 0.0799999 and 0.08 both
    // become 800 and compare equal.
    return std::llround(versao * 10000) >= std::llround(minima * 10000);
}

// Any comma produced by FormatarDecimal becomes a dot, so the attribute reads like 0.07 either
// way.
std::string TextoVersao(double versao) { return TrocarTodos(FormatarDecimal('.', "0.00", versao), ",", "."); }

TCFeW::TCFeW(TCFe& cfe) : CFe(cfe) { Gerador.IgnorarNoNivel = kIgnorarNoNivelCFe; }

bool TCFeW::MontarDocumento(bool apenasDadosDeVenda) {
    // The mode is stored before any group is written; the group methods branch on it through
    // Completo().
    ApenasDadosDeVenda = apenasDadosDeVenda;
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    Gerador.EscreverGrupo("CFe");
    std::string infCFe = "infCFe";
    // The full form writes versao, versaoDadosEnt, versaoSB passed through ZerosAte with 6 (10000
    // becomes "010000" if that pads with leading zeros) and the Id. The sale-only form writes
    // versaoDadosEnt alone.
    if (Completo())
        infCFe += " versao=\"" + TextoVersao(CFe.infCFe.versao) + "\" versaoDadosEnt=\"" +
                  TextoVersao(CFe.infCFe.versaoDadosEnt) + "\" versaoSB=\"" +
                  ZerosAte(std::to_string(CFe.infCFe.versaoSB), 6) + "\" Id=\"" + CFe.infCFe.ID + "\"";
    else
        infCFe += " versaoDadosEnt=\"" + TextoVersao(CFe.infCFe.versaoDadosEnt) + "\"";
    Gerador.EscreverGrupo(infCFe, "A01");
    GerarIde();
    GerarEmit();
    GerarDest();
    GerarEntrega();
    GerarDet();
    GerarTotal();
    GerarPgto();
    GerarInfAdic();
    Gerador.EscreverGrupo("/infCFe");
    // The signature comes after infCFe closes but inside CFe, and refers to infCFe.ID.
    GerarGrupoAssinatura(Gerador, CFe.signature, Opcoes.GerarTagAssinatura, CFe.infCFe.ID);
    Gerador.EscreverGrupo("/CFe");
    return Gerador.ListaDeAlertas.empty();
}

void TCFeW::GerarIde() {
    TGerador& g = Gerador;
    const Tide& ide = CFe.ide;
    g.EscreverGrupo("ide", "B01");
    if (Completo()) {
        g.EscreverCampo(ckInteiro, "B02", "cUF", 2, 2, 0, ide.cUF, "Código do UF (Unidade da Federação)"_cps);
        // An invalid cUF is still written; the alert records the problem.
        if (!CodigoUFValido(ide.cUF))
            g.RegistrarAlerta("B02", "cUF", "Código do UF (Unidade da Federação)"_cps, alerta::ConteudoInvalido);
        g.EscreverCampo(ckInteiro, "B03", "cNF", 6, 6, 0, ide.cNF, "Número da Nota Fiscal Eletrônica"_cps);
        g.EscreverCampo(ckInteiro, "B04", "mod", 2, 2, 0, ide.modelo, "Modelo");
        g.EscreverCampo(ckInteiro, "B05", "nserieSAT", 9, 9, 0, ide.nserieSAT, "Série do Documento Fiscal"_cps);
        // nCFe is passed as zero-padded text, so 21 would go out as "000021".
        g.EscreverCampo(ckInteiro, "B06", "nCFe", 6, 6, 0, ZerosAte(std::to_string(ide.nCFe), 6),
                        "Número do Cupom Fiscal Eletronico"_cps);
        // Date and time both come from the single DataHoraEmissao through the dEmi and hEmi views.
        g.EscreverCampo(ckDataCompacta, "B07", "dEmi", 8, 8, 0, ide.dEmi(), "Data de emissão"_cps);
        g.EscreverCampo(ckHoraCompacta, "B08", "hEmi", 6, 6, 0, ide.hEmi(), "Hora de emissão"_cps);
        g.EscreverCampo(ckInteiro, "B09", "cDV", 1, 1, 0, ide.cDV, "Digito Verificador");
        g.EscreverCampo(ckTexto, "B10", "tpAmb", 1, 1, 0, CodigoTexto(ide.tpAmb), "Identificação do Ambiente"_cps);
    }
    // CNPJ, signAC and numeroCaixa appear in both forms; the other ide fields appear only in the
    // full one.
    g.EscreverCNPJCPF("B11", "B11", ide.CNPJ, 1, true);
    g.EscreverCampo(ckTexto, "B12", "signAC", 1, 344, 1, ide.signAC, "Assinatura do Aplicativo Comercial");
    if (Completo())
        g.EscreverCampo(ckTexto, "B13", "assinaturaQRCODE", 344, 344, 0, ide.assinaturaQRCODE,
                        "Assinatura Digital para uso em QRCODE");
    g.EscreverCampo(ckInteiro, "B14", "numeroCaixa", 3, 3, 1, ide.numeroCaixa,
                    "Número do Caixa ao qual o SAT está conectado"_cps);
    g.EscreverGrupo("/ide");
}

void TCFeW::GerarEmit() {
    TGerador& g = Gerador;
    const TEmit& e = CFe.Emit;
    // IM is tested after trimming. A blank IM suppresses both the IM field and cRegTribISSQN.
    const bool temIM = !Aparar(e.IM).empty();
    g.EscreverGrupo("emit", "C01");
    g.EscreverCNPJCPF("C02", "C02", e.CNPJ, 1, true);
    if (Completo()) {
        g.EscreverCampo(ckTexto, "C03", "xNome", 1, 60, 0, e.xNome, "Razão Social ou Nome"_cps);
        g.EscreverCampo(ckTexto, "C04", "xFant", 1, 60, 0, e.xFant, "Razão Social ou Nome"_cps);
        GerarEnderEmit();
    }
    // IE is reduced to its digits, so a punctuated registration is written without dots.
    g.EscreverCampo(ckTextoBruto, "C12", "IE", 2, 14, 1, SomenteNumeros(e.IE), "Inscrição Estadual"_cps);
    if (temIM) g.EscreverCampo(ckTexto, "C13", "IM", 1, 15, 1, e.IM, "Inscrição Municipal"_cps);
    if (Completo())
        g.EscreverCampo(ckInteiro, "C14", "cRegTrib", 1, 1, 1, CodigoTexto(e.cRegTrib),
                        "Código de Regime Tributário"_cps);
    if (temIM && e.cRegTribISSQN != RTISSNenhum)
        g.EscreverCampo(ckInteiro, "C15", "cRegTribISSQN", 1, 1, 1, CodigoTexto(e.cRegTribISSQN),
                        "Regime Especial de Tributação do ISSQN"_cps);
    g.EscreverCampo(ckTexto, "C16", "indRatISSQN", 1, 1, 1, CodigoTexto(e.indRatISSQN),
                    "Indicador de rateio do Desconto sobre subtotal entre itens sujeitos à tributação pelo ISSQN."_cps);
    g.EscreverGrupo("/emit");
}

void TCFeW::GerarEnderEmit() {
    TGerador& g = Gerador;
    const TenderEmit& d = CFe.Emit.EnderEmit;
    g.EscreverGrupo("enderEmit", "C05");
    g.EscreverCampo(ckTexto, "C06", "xLgr", 2, 60, 0, d.xLgr, "Logradouro");
    // AjustarTagNro was copied into Opcoes from TCFe by MontarXML.
    g.EscreverCampo(ckTexto, "C07", "nro", 1, 60, 0, AjustarNumeroEndereco(Opcoes.AjustarTagNro, d.nro), "Número"_cps);
    g.EscreverCampo(ckTexto, "C08", "xCpl", 1, 60, 0, d.xCpl, "Complemento (Endereço)"_cps);
    g.EscreverCampo(ckTexto, "C09", "xBairro", 2, 60, 0, d.xBairro, "Bairro");
    g.EscreverCampo(ckTexto, "C10", "xMun", 2, 60, 0, d.xMun, "Nome do Município"_cps);
    g.EscreverCampo(ckInteiro, "C11", "CEP", 8, 8, 0, d.CEP, "CEP");
    g.EscreverGrupo("/enderEmit");
}

void TCFeW::GerarDest() {
    TGerador& g = Gerador;
    g.EscreverGrupo("dest", "E01");
    // dest is written in both forms even when CNPJCPF and xNome are empty. E02 and E03 are the two
    // ids handed to EscreverCNPJCPF.
    g.EscreverCNPJCPF("E02", "E03", CFe.Dest.CNPJCPF, 0, true);
    g.EscreverCampo(ckTexto, "E04", "xNome", 1, 60, 0, CFe.Dest.xNome, "Razão Social ou Nome"_cps);
    g.EscreverGrupo("/dest");
}

void TCFeW::GerarEntrega() {
    const TEntrega& e = CFe.Entrega;
    // The group is left out only when Vazia() finds every field empty; one filled field brings in
    // the whole group.
    if (e.Vazia()) return;
    TGerador& g = Gerador;
    g.EscreverGrupo("entrega", "G01");
    g.EscreverCampo(ckTexto, "G02", "xLgr", 2, 60, 1, e.xLgr, "Logradouro");
    g.EscreverCampo(ckTexto, "G03", "nro", 1, 60, 1, AjustarNumeroEndereco(Opcoes.AjustarTagNro, e.nro), "Número"_cps);
    g.EscreverCampo(ckTexto, "G04", "xCpl", 1, 60, 0, e.xCpl, "Complemento (Endereço)"_cps);
    g.EscreverCampo(ckTexto, "G05", "xBairro", 1, 60, 1, e.xBairro, "Bairro");
    g.EscreverCampo(ckTexto, "G06", "xMun", 2, 60, 1, e.xMun, "Nome do Município"_cps);
    g.EscreverCampo(ckTexto, "G07", "UF", 2, 2, 1, e.UF, "Sigla da UF");
    // An invalid UF is written anyway, with an alert.
    if (!SiglaUFValida(e.UF)) g.RegistrarAlerta("G07", "UF", "Sigla da UF", alerta::ConteudoInvalido);
    g.EscreverGrupo("/entrega");
}

void TCFeW::GerarDet() {
    TGerador& g = Gerador;
    for (TDetCollectionItem& item : CFe.Det) {
        // nItem goes out as stored, so duplicate or skipped numbers pass through unchanged.
        g.EscreverGrupo("det nItem=\"" + std::to_string(item.nItem) + "\"", "H01");
        GerarProd(item);
        GerarImposto(item);
        g.EscreverCampo(ckTexto, "V01", "infAdProd", 1, 500, 0, item.infAdProd,
                        "Informações adicionais do Produto"_cps);
        g.EscreverGrupo("/det");
    }
    // The check comes after the loop, so 501 items are all written, followed by one alert.
    if (CFe.Det.Count() > 500) g.RegistrarAlerta("H02", "nItem", "Numero do item", MsgMaximo(500));
}

void TCFeW::GerarProd(TDetCollectionItem& item) {
    TGerador& g = Gerador;
    TProd& p = item.Prod;
    // This mutates the item, which is why the parameter is not const: indRegra is recomputed from
    // EhCombustivel and any value set earlier is replaced. Fuel also switches vUnCom to three
    // decimals.
    p.indRegra = p.EhCombustivel ? irTruncamento : irArredondamento;
    g.EscreverGrupo("prod", "I01");
    g.EscreverCampo(ckTexto, "I02", "cProd", 1, 60, 1, p.cProd, "Código do produto ou serviço"_cps);
    g.EscreverCampo(ckTexto, "I03", "cEAN", 8, 14, 0, p.cEAN, "Código de Barra do Item"_cps);
    g.EscreverCampo(ckTexto, "I04", "xProd", 1, 120, 1, p.xProd, "Descrição do Produto ou Serviço"_cps);
    g.EscreverCampo(ckTexto, "I05", "NCM", 2, 8, 0, p.NCM, "Código NCM"_cps);
    // CEST is written only when versaoDadosEnt is at least 0.08, compared at four decimals.
    if (VersaoAoMenos(CFe.infCFe.versaoDadosEnt, 0.08))
        g.EscreverCampo(ckTexto, "I05w", "CEST", 2, 7, 0, p.CEST, "Código Identificador da Substitução Tributária"_cps);
    g.EscreverCampo(ckDigitos, "I06", "CFOP", 4, 4, 1, SomenteNumeros(p.CFOP), "CFOP");
    g.EscreverCampo(ckTexto, "I07", "uCom", 1, 6, 1, p.uCom, "Unidade Comercial");
    g.EscreverCampo(ckDecimal4, "I08", "qCom", 5, 15, 1, p.qCom, "Quantidade Comercial");
    g.EscreverCampo(p.EhCombustivel ? ckDecimal3 : ckDecimal2, "I09", "vUnCom", 3, 15, 1, p.vUnCom,
                    "Valor Unitário de Comercialização"_cps);
    if (Completo())
        g.EscreverCampo(ckDecimal2, "I10", "vProd", 3, 15, 1, p.vProd,
                        "Valor Total Bruto dos Produtos ou Serviços"_cps);
    g.EscreverCampo(ckTexto, "I11", "indRegra", 1, 1, 1, CodigoTexto(p.indRegra),
                    "Item do Pedido de Compra da DI – adição"_cps);
    g.EscreverCampo(ckDecimal2, "I12", "vDesc", 3, 15, 0, p.vDesc, "Valor do desconto");
    g.EscreverCampo(ckDecimal2, "I13", "vOutro", 3, 15, 0, p.vOutro, "Outras Despesas Acessórias"_cps);
    if (Completo()) {
        g.EscreverCampo(ckDecimal2, "I14", "vItem", 3, 15, 1, p.vItem, "Valor líquido do Item"_cps);
        g.EscreverCampo(ckDecimal2, "I15", "vRatDesc", 3, 15, 0, p.vRatDesc, "Rateio do desconto sobre subtotal");
        g.EscreverCampo(ckDecimal2, "I16", "vRatAcr", 3, 15, 0, p.vRatAcr, "Rateio do acréscimo sobre subtotal"_cps);
    }
    // xCampoDet becomes an attribute, so it is entity-encoded before being concatenated into the
    // group text.
    for (const auto& obs : p.obsFiscoDet) {
        g.EscreverGrupo("obsFiscoDet xCampoDet=\"" + CodificarEntidadesXML(obs.xCampoDet) + "\"", "I18");
        g.EscreverCampo(ckTexto, "I19", "xTextoDet", 1, 60, 1, obs.xTextoDet, "Conteúdo do Campo"_cps);
        g.EscreverGrupo("/obsFiscoDet");
    }
    g.EscreverGrupo("/prod");
}

void TCFeW::GerarImposto(const TDetCollectionItem& item) {
    TGerador& g = Gerador;
    const TImposto& i = item.Imposto;
    g.EscreverGrupo("imposto", "M01");
    g.EscreverCampo(ckDecimal2, "M02", "vItem12741", 3, 15, 0, i.vItem12741,
                    "Valor aproximado dos tributos do Produto ou serviço – Lei 12741/12"_cps);
    // A positive cNatOp selects ISSQN instead of ICMS. If all ISSQN amounts are zero, GerarISSQN
    // writes nothing, and the item then has neither group.
    if (i.ISSQN.cNatOp > 0)
        GerarISSQN(i.ISSQN);
    else
        GerarICMS(i.ICMS);

    // Built once, on first use. The letters Q, S, R and T give the field ids of PIS, COFINS, PISST
    // and COFINSST.
    static const TDefPisCofins kPIS{
        "PIS",
        'Q',
        "pPIS",
        "vPIS",
        "Alíquota do PIS (em percentual)"_cps,
        "Valor do PIS"_cps,
        1,
        1,
        "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"_cps};
    static const TDefPisCofins kCOFINS{
        "COFINS",
        'S',
        "pCOFINS",
        "vCOFINS",
        "Alíquota da COFINS (em percentual)"_cps,
        "Valor do COFINS"_cps,
        3,
        5,
        "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"_cps};
    static const TDefST kPISST{
        "PISST", 'R', "pPIS", "vPIS", 5, 5, "Alíquota do PIS (em percentual)"_cps, "Valor do PIS"_cps, 3, 1};
    static const TDefST kCOFINSST{
        "COFINSST", 'T', "pCOFINS", "vCOFINS", 4, 4, "Alíquota da COFINS (em percentual)"_cps, "Valor do COFINS"_cps,
        1,          0};
    const TPIS& pis = i.PIS;
    const TCOFINS& cof = i.COFINS;
    // The order PIS, PISST, COFINS, COFINSST is the order the groups appear inside imposto.
    GerarPisCofins(g, Completo(), kPIS,
                   {CodigoTexto(pis.CST), pis.CST, pis.vBC, pis.pPIS, pis.vPIS, pis.qBCProd, pis.vAliqProd});
    GerarST(g, Completo(), kPISST, {i.PISST.vBc, i.PISST.pPis, i.PISST.qBCProd, i.PISST.vAliqProd, i.PISST.vPIS});
    GerarPisCofins(g, Completo(), kCOFINS,
                   {CodigoTexto(cof.CST), cof.CST, cof.vBC, cof.pCOFINS, cof.vCOFINS, cof.qBCProd, cof.vAliqProd});
    GerarST(g, Completo(), kCOFINSST,
            {i.COFINSST.vBC, i.COFINSST.pCOFINS, i.COFINSST.qBCProd, i.COFINSST.vAliqProd, i.COFINSST.vCOFINS});
    g.EscreverGrupo("/imposto");
}

void TCFeW::GerarICMS(const TICMS& icms) {
    TGerador& g = Gerador;
    const TGrupoICMS grupo = GrupoICMS(CFe.Emit.cRegTrib, icms);
    g.EscreverGrupo("ICMS", "N01");
    if (grupo != TGrupoICMS::Nenhum) {
        // Only the Simples groups write CSOSN; the others write CST.
        const bool simples = grupo == TGrupoICMS::ICMSSN102 || grupo == TGrupoICMS::ICMSSN900;
        // pICMS is written for ICMS00 and ICMSSN900 only, and vICMS only in the full form.
        const bool aliquota = grupo == TGrupoICMS::ICMS00 || grupo == TGrupoICMS::ICMSSN900;
        g.EscreverGrupo(NomeGrupoICMS(grupo));
        g.EscreverCampo(ckTexto, "N06", "Orig", 1, 1, 1, CodigoTexto(icms.orig), "Origem da mercadoria");
        if (simples)
            g.EscreverCampo(ckTexto, "N10", "CSOSN", 3, 3, 1, CodigoTexto(icms.CSOSN),
                            "Código de Situação da Operação – Simples Nacional"_cps);
        else
            g.EscreverCampo(ckTexto, "N07", "CST", 2, 2, 1, CodigoTexto(icms.CST), "Código da situação tributária"_cps);
        if (aliquota) {
            g.EscreverCampo(ckDecimal2, "N08", "pICMS", 3, 5, 1, icms.pICMS, "Alíquota do imposto"_cps);
            if (Completo()) g.EscreverCampo(ckDecimal2, "N09", "vICMS", 3, 15, 1, icms.vICMS, "Valor do ICMS");
        }
        g.EscreverGrupo(std::string("/") + NomeGrupoICMS(grupo));
    }
    g.EscreverGrupo("/ICMS");
}

void TCFeW::GerarISSQN(const TISSQN& s) {
    // All four amounts zero or negative means no ISSQN group at all.
    if (!AlgumPositivo(s.vDeducISSQN, s.vBC, s.vAliq, s.vISSQN)) return;
    TGerador& g = Gerador;
    g.EscreverGrupo("ISSQN", "U01");
    g.EscreverCampo(ckDecimal2, "U02", "vDeducISSQN", 3, 15, 1, s.vDeducISSQN, "Valor das deduções para ISSQN"_cps);
    if (Completo()) g.EscreverCampo(ckDecimal2, "U03", "vBC", 3, 15, 1, s.vBC, "Valor da Base de Cálculo do ISSQN"_cps);
    g.EscreverCampo(ckDecimal2, "U04", "vAliq", 5, 5, 1, s.vAliq, "Alíquota"_cps);
    if (Completo())
        g.EscreverCampo(ckDecimal2, "U05", "vISSQN", 3, 15, 1, s.vISSQN,
                        "Valor do Imposto sobre Serviço de Qualquer Natureza"_cps);
    g.EscreverCampo(ckInteiro, "U06", "cMunFG", 7, 7, 0, s.cMunFG, "Código do Município FG"_cps);
    // An invalid municipality code is written and flagged, like cUF.
    if (!CodigoMunicipioValido(s.cMunFG))
        g.RegistrarAlerta("U06", "cMunFG", "Código do Município FG"_cps, alerta::ConteudoInvalido);
    g.EscreverCampo(ckTexto, "U07", "cListServ", 5, 5, 0, s.cListServ, "Lista Prestação de Serviços"_cps);
    g.EscreverCampo(ckTexto, "U08", "cServTribMun", 20, 20, 0, s.cServTribMun,
                    "Codigo de tributação pelo ISSQN do municipio"_cps);
    g.EscreverCampo(ckInteiro, "U09", "cNatOp", 2, 2, 1, s.cNatOp, "Natureza da Operação de ISSQN"_cps);
    g.EscreverCampo(ckTexto, "U10", "indIncFisc", 1, 1, 1, CodigoTexto(s.indIncFisc),
                    "Indicador de Incentivo Fiscal do ISSQN");
    g.EscreverGrupo("/ISSQN");
}

void TCFeW::GerarTotal() {
    TGerador& g = Gerador;
    const TTotal& t = CFe.Total;
    g.EscreverGrupo("total", "W01");
    const TICMSTot& i = t.ICMSTot;
    // ICMSTot needs the full form and at least one of its eight totals above zero.
    if (Completo() && AlgumPositivo(i.vICMS, i.vProd, i.vDesc, i.vPIS, i.vCOFINS, i.vPISST, i.vCOFINSST, i.vOutro)) {
        g.EscreverGrupo("ICMSTot", "W02");
        g.EscreverCampo(ckDecimal2, "W03", "vICMS", 3, 15, 1, i.vICMS, "Valor do ICMS");
        g.EscreverCampo(ckDecimal2, "W04", "vProd", 3, 15, 1, i.vProd,
                        "Valor Total Bruto dos Produtos ou Serviços"_cps);
        g.EscreverCampo(ckDecimal2, "W05", "vDesc", 3, 15, 1, i.vDesc, "Valor do desconto");
        g.EscreverCampo(ckDecimal2, "W06", "vPIS", 3, 15, 1, i.vPIS, "Valor do PIS");
        g.EscreverCampo(ckDecimal2, "W07", "vCOFINS", 3, 15, 1, i.vCOFINS, "Valor do COFINS");
        g.EscreverCampo(ckDecimal2, "W08", "vPISST", 3, 15, 1, i.vPISST, "Valor do PIS ST");
        g.EscreverCampo(ckDecimal2, "W09", "vCOFINSST", 3, 15, 1, i.vCOFINSST, "Valor do COFINS ST");
        g.EscreverCampo(ckDecimal2, "W10", "vOutro", 3, 15, 1, i.vOutro, "Outras Despesas Acessórias"_cps);
        g.EscreverGrupo("/ICMSTot");
    }
    // vCFe sits between ICMSTot and ISSQNtot and appears only in the full form.
    if (Completo()) g.EscreverCampo(ckDecimal2, "W11", "vCFe", 3, 15, 1, t.vCFe, "Valor Total do CF-e");
    const TISSQNtot& s = t.ISSQNtot;
    if (Completo() && AlgumPositivo(s.vBC, s.vISS, s.vPIS, s.vCOFINS, s.vPISST, s.vCOFINSST)) {
        g.EscreverGrupo("ISSQNtot", "W12");
        g.EscreverCampo(ckDecimal2, "W13", "vBC", 3, 15, 1, s.vBC, "Valor da BC do ICMS");
        g.EscreverCampo(ckDecimal2, "W14", "vISS", 3, 15, 1, s.vISS, "Valor do Imposto sobre Serviço"_cps);
        g.EscreverCampo(ckDecimal2, "W15", "vPIS", 3, 15, 1, s.vPIS, "Valor do PIS");
        g.EscreverCampo(ckDecimal2, "W16", "vCOFINS", 3, 15, 1, s.vCOFINS, "Valor do COFINS");
        g.EscreverCampo(ckDecimal2, "W17", "vPISST", 3, 15, 1, s.vPISST, "Valor do PIS ST");
        g.EscreverCampo(ckDecimal2, "W18", "vCOFINSST", 3, 15, 1, s.vCOFINSST, "Valor do COFINS ST");
        g.EscreverGrupo("/ISSQNtot");
    }
    const TDescAcrEntr& d = t.DescAcrEntr;
    // Unlike the other totals groups, DescAcrEntr is written in both forms whenever either value
    // is positive.
    if (AlgumPositivo(d.vDescSubtot, d.vAcresSubtot)) {
        g.EscreverGrupo("DescAcrEntr", "W19");
        g.EscreverCampo(ckDecimal2, "W20", "vDescSubtot", 3, 15, 0, d.vDescSubtot, "Valor de Desconto sobre Subtotal");
        g.EscreverCampo(ckDecimal2, "W21", "vAcresSubtot", 3, 15, 0, d.vAcresSubtot,
                        "Valor de Acréscimo sobre Subtotal"_cps);
        g.EscreverGrupo("/DescAcrEntr");
    }
    g.EscreverCampo(ckDecimal2, "W22", "vCFeLei12741", 3, 15, 1, t.vCFeLei12741,
                    "Valor aproximado dos tributos do CFe-SAT – Lei 12741/12."_cps);
    g.EscreverGrupo("/total");
}

void TCFeW::GerarPgto() {
    TGerador& g = Gerador;
    // The alert is raised before the loop, yet every payment is still written.
    if (CFe.Pagto.Count() > 10)
        g.RegistrarAlerta("WA02", "MP", "Grupo de informações sobre Pagamento do CFe"_cps, MsgMaximo(10));
    g.EscreverGrupo("pgto", "WA01");
    for (const TMPCollectionItem& mp : CFe.Pagto) {
        g.EscreverGrupo("MP", "WA02");
        g.EscreverCampo(ckTexto, "WA03", "cMP", 2, 2, 0, CodigoTexto(mp.cMP), "Código do Meio de Pagamento"_cps);
        g.EscreverCampo(ckDecimal2, "WA04", "vMP", 3, 15, 1, mp.vMP, "Valor do Meio de Pagamento");
        g.EscreverCampo(ckInteiro, "WA05", "cAdmC", 3, 3, 0, mp.cAdmC,
                        "Credenciadora de cartão de débito ou crédito"_cps);
        g.EscreverGrupo("/MP");
    }
    if (Completo()) g.EscreverCampo(ckDecimal2, "WA06", "vTroco", 3, 15, 1, CFe.Pagto.vTroco, "Valor do troco");
    g.EscreverGrupo("/pgto");
}

void TCFeW::GerarInfAdic() {
    const TInfAdic& a = CFe.InfAdic;
    // infAdic is left out when infCpl is blank after trimming and there is no obsFisco. A
    // non-blank infCpl is passed on untrimmed.
    if (Aparar(a.infCpl).empty() && a.obsFisco.Count() == 0) return;
    TGerador& g = Gerador;
    g.EscreverGrupo("infAdic", "Z01");
    {
        // Space removal is off only for infCpl. The caller's setting returns at the end of the
        // block, before obsFisco is written.
        TOpcaoTemporaria semRetirarEspacos(g.Opcoes.RetirarEspacos, false);
        g.EscreverCampo(ckTexto, "Z02", "infCpl", 1, 5000, 0, a.infCpl,
                        "Informações complementares de interesse do contribuinte"_cps);
    }
    // obsFisco appears only in the full form; its ids depend on versaoDadosEnt.
    if (Completo()) GerarObsFisco(g, a.obsFisco, VersaoAoMenos(CFe.infCFe.versaoDadosEnt, 0.08));
    g.EscreverGrupo("/infAdic");
}

// From version 0.08 on, the ids are ZA01 to ZA03; before it they are Z03 to Z05. Each xCampo is
// trimmed, encoded and written even when it is empty or longer than 20 characters; those cases add
// alerts only.
void GerarObsFisco(TGerador& g, const TColecao<TobsFiscoCollectionItem>& obs, bool versao008) {
    const char* idQtde = versao008 ? "ZA01" : "Z03";
    const char* idGrupo = versao008 ? "ZA02" : "Z04";
    const char* idTexto = versao008 ? "ZA03" : "Z05";
    if (obs.Count() > 10) g.RegistrarAlerta(idQtde, "obsFisco", "Observações de interesse do fisco"_cps, MsgMaximo(10));
    for (const TobsFiscoCollectionItem& o : obs) {
        const std::string campo = Aparar(o.xCampo);
        g.EscreverGrupo("obsFisco xCampo=\"" + CodificarEntidadesXML(campo) + "\"", idGrupo);
        if (campo.size() > 20) g.RegistrarAlerta(idGrupo, "xCampo", "Identificação do Campo"_cps, alerta::TamanhoMaior);
        if (campo.empty()) g.RegistrarAlerta(idGrupo, "xCampo", "Identificação do Campo"_cps, alerta::NenhumValor);
        g.EscreverCampo(ckTexto, idTexto, "xTexto", 1, 60, 1, o.xTexto, "Conteúdo do Campo"_cps);
        g.EscreverGrupo("/obsFisco");
    }
}

void GerarGrupoAssinatura(TGerador& g, TSignature& assinatura, TTagAssinatura opcao, const std::string& id) {
    // taNunca skips the group without consulting DeveGerar. The other options go by which
    // signature values are filled.
    if (opcao == taNunca || !assinatura.DeveGerar(opcao)) return;
    // Only the digits of the Id are kept, so "CFe3515..." gives "3515...".
    assinatura.URI = SomenteNumeros(id);
    // Indentation is the only option copied across; GerarAssinatura resets the signature
    // generator's other settings itself.
    assinatura.Gerador.Opcoes.IdentarXML = g.Opcoes.IdentarXML;
    assinatura.GerarAssinatura();
    // Only the text is appended. Alerts from the signature stay in its own generator and do not
    // change MontarDocumento's result.
    g.ArquivoFormatoXML += assinatura.Gerador.ArquivoFormatoXML;
}

}  // namespace quir::cfe
