/*
 * Reads a CF-e XML document into a TCFe through a TLeitor, one group at a time. LerDocumento calls
 * the group readers in a fixed order; each one first tests its group with Presente, and the reads
 * that follow (LerTexto, LerMoeda and the rest) take their values from that group. Items are cut
 * out of the raw text between "<det nItem=" and "</det>", and each is read with the leitor
 * narrowed to that slice. The whole document is restored after each item. Repeated groups (MP,
 * obsFisco, obsFiscoDet) are read by index k from 1 until ExtrairGrupo returns empty.
 */
#include "cfe/cfe_leitura.h"

#include <cstdint>
#include <utility>

#include "cfe/busca.h"
#include "cfe/cfe_escrita.h"
#include "cfe/xml_util.h"
#include "comum/numeros.h"
#include "comum/texto.h"

namespace quir::cfe {

namespace {

// Código do texto do elemento (desconhecido dá o primeiro valor da tabela)
template <typename E>
E LerCodigo(TLeitor& l, TNomeTag tag) {
    return CodigoValor<E>(l.LerTexto(tag));
}

// Not a pure test: it extracts the group, and callers rely on that extraction to set where the
// next reads look.
bool Presente(TLeitor& l, int nivel, TNomeTag tag) { return !l.ExtrairGrupo(nivel, tag).empty(); }

// O documento tem versao=' (aspas simples)? Procura pelas aspas simples, raras no CF-e
bool ContemVersaoComAspasSimples(std::string_view doc) {
    // Each single quote is checked for "versao=" right before it. For example, in <infCFe
    // versao='0.07'> the quote is preceded by exactly "versao=", so the result is true. The p >=
    // size check keeps substr from starting before the text when a quote falls in the first seven
    // characters.
    constexpr std::string_view kVersao = "versao=";
    for (auto p = doc.find('\''); p != std::string_view::npos; p = doc.find('\'', p + 1))
        if (p >= kVersao.size() && doc.substr(p - kVersao.size(), kVersao.size()) == kVersao) return true;
    return false;
}

}  // namespace

// Upper-cases the id first, then removes every "CFE", so "CFe3519" becomes "3519". Any later "CFE"
// in the text is removed too.
std::string ChaveSemPrefixo(const std::string& id) { return TrocarTodos(Maiusculas(id), "CFE", ""); }

// Returns false without touching ide when there is no ide group. LerIde uses this result to decide
// whether to also read tpAmb.
bool LerGrupoIde(TLeitor& leitor, TideComum& ide) {
    if (!Presente(leitor, 1, "ide")) return false;
    ide.cUF = leitor.LerInteiro("cUF");
    ide.cNF = leitor.LerInteiro("cNF");
    ide.modelo = leitor.LerInteiro("mod");
    ide.nserieSAT = leitor.LerInteiro("nserieSAT");
    ide.nCFe = leitor.LerInteiro("nCFe");
    ide.dEmi(leitor.LerDataHora(ckDataCompacta, "dEmi"));
    ide.hEmi(leitor.LerDataHora(ckHoraCompacta, "hEmi"));
    ide.cDV = leitor.LerInteiro("cDV");
    ide.CNPJ = leitor.LerDigitos("CNPJ");
    ide.signAC = leitor.LerTexto("signAC");
    ide.assinaturaQRCODE = leitor.LerTexto("assinaturaQRCODE");
    ide.numeroCaixa = leitor.LerInteiro("numeroCaixa");
    return true;
}

// enderEmit is looked up at level 2 only after emit is found, so an enderEmit outside emit is
// never read.
void LerGrupoEnderEmit(TLeitor& leitor, TenderEmit& ender) {
    if (!Presente(leitor, 1, "emit") || !Presente(leitor, 2, "enderEmit")) return;
    ender.xLgr = leitor.LerTexto("xLgr");
    ender.nro = leitor.LerTexto("nro");
    ender.xCpl = leitor.LerTexto("xCpl");
    ender.xBairro = leitor.LerTexto("xBairro");
    ender.xMun = leitor.LerTexto("xMun");
    ender.CEP = leitor.LerInteiro("CEP");
}

bool TCFeR::LerDocumento() {
    // The CFe is cleared only when the text contains <nserieSAT>. Otherwise values are read over
    // the current data, which is why LerEmit keeps old values when a field is empty.
    if (Leitor.AcharNoDocumento("<nserieSAT>") != std::string_view::npos) CFe.Limpar();
    LerInfCFe();
    LerIde();
    LerEmit();
    LerDest();
    LerEntrega();
    LerItens();
    LerTotal();
    LerPgto();
    LerInfAdic();
    CFe.signature.Ler(Leitor);
    return true;
}

// Unparsable versao or versaoDadosEnt keep their current values, because the old value is passed
// as the fallback. versaoSB is assigned only when it parses and fits in an int.
void TCFeR::LerInfCFe() {
    if (!Presente(Leitor, 1, "infCFe")) return;
    TInfCFe& i = CFe.infCFe;
    i.ID = ChaveSemPrefixo(Leitor.LerAtributo("Id"));
    i.versao = TextoParaDecimal(Leitor.LerAtributo("versao"), i.versao);
    auto sb = quir::LerInteiro(Leitor.LerAtributo("versaoSB"));
    if (sb && *sb >= INT32_MIN && *sb <= INT32_MAX) i.versaoSB = static_cast<int>(*sb);
    i.versaoDadosEnt = TextoParaDecimal(Leitor.LerAtributo("versaoDadosEnt"), i.versaoDadosEnt);
}

void TCFeR::LerIde() {
    if (LerGrupoIde(Leitor, CFe.ide)) CFe.ide.tpAmb = LerCodigo<TTipoAmbiente>(Leitor, "tpAmb");
}

void TCFeR::LerEmit() {
    if (Presente(Leitor, 1, "emit")) {
        TEmit& e = CFe.Emit;
        // SeVazioEntao keeps the current field when the element is empty or missing. The three
        // codes below are set only for non-empty text, which avoids the first-table-value default
        // of LerCodigo.
        e.CNPJ = SeVazioEntao(Leitor.LerCNPJCPF(), e.CNPJ);
        e.xNome = SeVazioEntao(Leitor.LerTexto("xNome"), e.xNome);
        e.xFant = SeVazioEntao(Leitor.LerTexto("xFant"), e.xFant);
        e.IE = SeVazioEntao(Leitor.LerTexto("IE"), e.IE);
        e.IM = SeVazioEntao(Leitor.LerTexto("IM"), e.IM);
        if (auto t = Leitor.LerTexto("cRegTrib"); !t.empty()) e.cRegTrib = CodigoValor<TRegTrib>(t);
        if (auto t = Leitor.LerTexto("cRegTribISSQN"); !t.empty()) e.cRegTribISSQN = CodigoValor<TRegTribISSQN>(t);
        if (auto t = Leitor.LerTexto("indRatISSQN"); !t.empty()) e.indRatISSQN = CodigoValor<TindRatISSQN>(t);
    }
    // Runs even when emit is absent; LerGrupoEnderEmit checks emit again itself.
    LerGrupoEnderEmit(Leitor, CFe.Emit.EnderEmit);
}

void TCFeR::LerDest() {
    // Unlike emit, CNPJCPF and xNome are overwritten even with empty text.
    if (!Presente(Leitor, 1, "dest")) return;
    CFe.Dest.CNPJCPF = Leitor.LerCNPJCPF();
    CFe.Dest.xNome = Leitor.LerTexto("xNome");
}

void TCFeR::LerEntrega() {
    if (!Presente(Leitor, 1, "entrega")) return;
    TEntrega& e = CFe.Entrega;
    e.xLgr = Leitor.LerTexto("xLgr");
    e.nro = Leitor.LerTexto("nro");
    e.xCpl = Leitor.LerTexto("xCpl");
    e.xBairro = Leitor.LerTexto("xBairro");
    e.xMun = Leitor.LerTexto("xMun");
    e.UF = Leitor.LerTexto("UF");
}

void TCFeR::LerItens() {
    // Os itens são recortados do documento por busca simples; cada um é lido como um
    // documento próprio: o trecho do det, sem cópia
    const TLeitor::TFaixa documento = Leitor.Documento();
    const std::string_view doc = documento.Vista();
    // The quote style is chosen once for the whole document and then used to find each item's
    // nItem value.
    const char aspas = ContemVersaoComAspasSimples(doc) ? '\'' : '"';
    constexpr std::string_view kInicio = "<det nItem=", kFim = "</det>";
    const auto inicio = Leitor.AcharNoDocumento(kInicio);
    if (inicio != std::string_view::npos) {
        // Items are searched only up to the first "<total" after the first det. If there is none,
        // they are searched up to the end of the document.
        const auto total = Leitor.AcharNoDocumento("<total", inicio);
        const std::size_t fimDets = total == std::string_view::npos ? doc.size() : total;
        for (auto p = inicio; p != std::string_view::npos && p < fimDets;) {
            auto f = Leitor.AcharNoDocumento(kFim, p);
            // If the closing tag is missing or runs past fimDets, the slice ends at fimDets.
            // Example: det at 100 and </det> at 400 give fim = 406.
            const std::size_t fim = f == std::string_view::npos || f + kFim.size() > fimDets ? fimDets
                                                                                             : f + kFim.size();
            // Resets any narrowing left over from the previous item before the new slice is set as
            // the working range.
            Leitor.SetDocumento(documento);
            Leitor.SetTrechoDoDocumento(documento.ini + p, documento.ini + fim);
            LerItem(doc.substr(p, fim - p), aspas);
            // Puts the whole document back so the search for the next det is not limited to the
            // slice just read.
            Leitor.SetDocumento(documento);
            p = Leitor.AcharNoDocumento(kInicio, fim);
            // A det whose opening text would cross fimDets ends the loop.
            if (p != std::string_view::npos && p + kInicio.size() > fimDets) p = std::string_view::npos;
        }
    }
    Leitor.SetDocumento(documento);
}

// Takes the text between the quotes after nItem=. For example, nItem="3" gives "3", then 3. A
// missing or non-numeric value gives 0. With no closing quote, the rest of the slice is taken.
void TCFeR::LerItem(std::string_view det, char aspas) {
    const std::string marca = std::string("nItem=") + aspas;
    std::string numero;
    if (auto p = Buscar(det, marca); p != std::string_view::npos) {
        auto ini = p + marca.size();
        auto fim = det.find(aspas, ini);
        numero = std::string(det.substr(ini, fim == std::string_view::npos ? fim : fim - ini));
    }
    const int nItem = static_cast<int>(quir::LerInteiro(numero).value_or(0));
    // Uses the full opening tag, number included, with "det" as the closing name, to place the
    // leitor on this item inside the slice.
    Leitor.ExtrairGrupo(1, "det nItem=" + std::string(1, aspas) + numero + std::string(1, aspas), "det");
    // The item is appended before any field is read, so a det with no prod or imposto still adds
    // an entry.
    TDetCollectionItem& item = CFe.Det.Add();
    item.nItem = nItem;
    item.infAdProd = Leitor.LerTexto("infAdProd");
    LerProd(item);
    if (Presente(Leitor, 2, "imposto")) LerImposto(item.Imposto);
}

void TCFeR::LerProd(TDetCollectionItem& item) {
    TProd& p = item.Prod;
    if (Presente(Leitor, 2, "prod")) {
        p.cProd = Leitor.LerTexto("cProd");
        p.cEAN = Leitor.LerTexto("cEAN");
        p.xProd = Leitor.LerTexto("xProd");
        p.NCM = Leitor.LerTexto("NCM");
        // CEST is read only when the layout version is 0.08 or higher.
        if (VersaoAoMenos(CFe.infCFe.versao, 0.08)) p.CEST = Leitor.LerTexto("CEST");
        p.CFOP = Leitor.LerDigitos("CFOP");
        p.uCom = Leitor.LerTexto("uCom");
        p.qCom = Leitor.LerMoeda("qCom", ckDecimal4);
        p.vUnCom = Leitor.LerDecimal("vUnCom");
        p.vProd = Leitor.LerMoeda("vProd");
        p.indRegra = LerCodigo<TindRegra>(Leitor, "indRegra");
        p.vDesc = Leitor.LerMoeda("vDesc");
        p.vOutro = Leitor.LerMoeda("vOutro");
        p.vItem = Leitor.LerMoeda("vItem");
        p.vRatDesc = Leitor.LerMoeda("vRatDesc");
        p.vRatAcr = Leitor.LerMoeda("vRatAcr");
        // Derived rather than read: an item counts as fuel exactly when indRegra is truncation.
        p.EhCombustivel = p.indRegra == irTruncamento;
    }
    // obsFiscoDet entries are read at level 3 even when the prod group is absent.
    for (int k = 1; !Leitor.ExtrairGrupo(3, "obsFiscoDet", {}, k).empty(); ++k) {
        auto& obs = p.obsFiscoDet.Add();
        obs.xCampoDet = Leitor.LerAtributo("xCampoDet");
        obs.xTextoDet = Leitor.LerTexto("xTextoDet");
    }
}

void TCFeR::LerImposto(TImposto& i) {
    // Read before any tax group is checked, from the item's current position.
    i.vItem12741 = Leitor.LerMoeda("vItem12741");
    if (Presente(Leitor, 3, "ICMS")) {
        i.ICMS.orig = LerCodigo<TOrigemMercadoria>(Leitor, "Orig");
        i.ICMS.CST = LerCodigo<TCSTIcms>(Leitor, "CST");
        // CSOSN goes through LerInteiro and back to text, so the lookup sees the integer's decimal
        // form and not the raw element text.
        i.ICMS.CSOSN = CodigoValor<TCSOSNIcms>(std::to_string(Leitor.LerInteiro("CSOSN")));
        i.ICMS.pICMS = Leitor.LerMoeda("pICMS");
        i.ICMS.vICMS = Leitor.LerMoeda("vICMS");
    }
    if (Presente(Leitor, 3, "PIS")) {
        i.PIS.CST = LerCodigo<TCstPis>(Leitor, "CST");
        i.PIS.vBC = Leitor.LerMoeda("vBC");
        i.PIS.pPIS = Leitor.LerMoeda("pPIS", ckDecimal4);
        i.PIS.vPIS = Leitor.LerMoeda("vPIS");
        i.PIS.qBCProd = Leitor.LerMoeda("qBCProd", ckDecimal4);
        i.PIS.vAliqProd = Leitor.LerMoeda("vAliqProd", ckDecimal4);
    }
    // PISST uses its own field names (vBc, pPis) but reads the same element names as PIS.
    if (Presente(Leitor, 3, "PISST")) {
        i.PISST.vBc = Leitor.LerMoeda("vBC");
        i.PISST.pPis = Leitor.LerMoeda("pPIS", ckDecimal4);
        i.PISST.qBCProd = Leitor.LerMoeda("qBCProd", ckDecimal4);
        i.PISST.vAliqProd = Leitor.LerMoeda("vAliqProd", ckDecimal4);
        i.PISST.vPIS = Leitor.LerMoeda("vPIS");
    }
    if (Presente(Leitor, 3, "COFINS")) {
        i.COFINS.CST = LerCodigo<TCstCofins>(Leitor, "CST");
        i.COFINS.vBC = Leitor.LerMoeda("vBC");
        i.COFINS.pCOFINS = Leitor.LerMoeda("pCOFINS", ckDecimal4);
        i.COFINS.qBCProd = Leitor.LerMoeda("qBCProd", ckDecimal4);
        i.COFINS.vAliqProd = Leitor.LerMoeda("vAliqProd", ckDecimal4);
        i.COFINS.vCOFINS = Leitor.LerMoeda("vCOFINS");
    }
    if (Presente(Leitor, 3, "COFINSST")) {
        i.COFINSST.vBC = Leitor.LerMoeda("vBC");
        i.COFINSST.pCOFINS = Leitor.LerMoeda("pCOFINS", ckDecimal4);
        i.COFINSST.qBCProd = Leitor.LerMoeda("qBCProd", ckDecimal4);
        i.COFINSST.vAliqProd = Leitor.LerMoeda("vAliqProd", ckDecimal4);
        i.COFINSST.vCOFINS = Leitor.LerMoeda("vCOFINS");
    }
    if (Presente(Leitor, 3, "ISSQN")) {
        i.ISSQN.vDeducISSQN = Leitor.LerMoeda("vDeducISSQN");
        i.ISSQN.vBC = Leitor.LerMoeda("vBC");
        i.ISSQN.vAliq = Leitor.LerMoeda("vAliq");
        i.ISSQN.vISSQN = Leitor.LerMoeda("vISSQN");
        i.ISSQN.cMunFG = Leitor.LerInteiro("cMunFG");
        i.ISSQN.cListServ = Leitor.LerTexto("cListServ");
        i.ISSQN.cServTribMun = Leitor.LerTexto("cServTribMun");
        i.ISSQN.cNatOp = Leitor.LerInteiro("cNatOp");
        // indIncFisc goes through the same integer-to-text conversion as CSOSN.
        i.ISSQN.indIncFisc = CodigoValor<TindIncentivo>(std::to_string(Leitor.LerInteiro("indIncFisc")));
    }
}

void TCFeR::LerTotal() {
    // vCFe and vCFeLei12741 are read before the level-2 subgroups are checked.
    if (!Presente(Leitor, 1, "total")) return;
    TTotal& t = CFe.Total;
    t.vCFe = Leitor.LerMoeda("vCFe");
    t.vCFeLei12741 = Leitor.LerMoeda("vCFeLei12741");
    if (Presente(Leitor, 2, "ICMSTot")) {
        TICMSTot& i = t.ICMSTot;
        i.vICMS = Leitor.LerMoeda("vICMS");
        i.vProd = Leitor.LerMoeda("vProd");
        i.vDesc = Leitor.LerMoeda("vDesc");
        i.vPIS = Leitor.LerMoeda("vPIS");
        i.vCOFINS = Leitor.LerMoeda("vCOFINS");
        i.vPISST = Leitor.LerMoeda("vPISST");
        i.vCOFINSST = Leitor.LerMoeda("vCOFINSST");
        i.vOutro = Leitor.LerMoeda("vOutro");
    }
    if (Presente(Leitor, 2, "ISSQNtot")) {
        TISSQNtot& s = t.ISSQNtot;
        s.vBC = Leitor.LerMoeda("vBC");
        s.vISS = Leitor.LerMoeda("vISS");
        s.vPIS = Leitor.LerMoeda("vPIS");
        s.vCOFINS = Leitor.LerMoeda("vCOFINS");
        s.vPISST = Leitor.LerMoeda("vPISST");
        s.vCOFINSST = Leitor.LerMoeda("vCOFINSST");
    }
    if (Presente(Leitor, 2, "DescAcrEntr")) {
        t.DescAcrEntr.vDescSubtot = Leitor.LerMoeda("vDescSubtot");
        t.DescAcrEntr.vAcresSubtot = Leitor.LerMoeda("vAcresSubtot");
    }
}

void TCFeR::LerPgto() {
    if (!Presente(Leitor, 1, "pgto")) return;
    CFe.Pagto.vTroco = Leitor.LerMoeda("vTroco");
    // Each MP found by index adds one payment. vTroco is read from pgto before the first MP is
    // extracted.
    for (int k = 1; !Leitor.ExtrairGrupo(1, "MP", {}, k).empty(); ++k) {
        TMPCollectionItem& mp = CFe.Pagto.Add();
        mp.cMP = LerCodigo<TCodigoMP>(Leitor, "cMP");
        mp.vMP = Leitor.LerMoeda("vMP");
        mp.cAdmC = Leitor.LerInteiro("cAdmC");
    }
}

void TCFeR::LerInfAdic() {
    if (!Presente(Leitor, 1, "infAdic")) return;
    CFe.InfAdic.infCpl = Leitor.LerTexto("infCpl");
    // obsFisco entries are looked up at level 2 and appended to any already in the collection.
    for (int k = 1; !Leitor.ExtrairGrupo(2, "obsFisco", {}, k).empty(); ++k) {
        auto& obs = CFe.InfAdic.obsFisco.Add();
        obs.xCampo = Leitor.LerAtributo("xCampo");
        obs.xTexto = Leitor.LerTexto("xTexto");
    }
}

}  // namespace quir::cfe
