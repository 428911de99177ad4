/*
 * Builds signed fiscal documents for the emulated SAT from XML sent by the caller. EmitirVenda
 * validates a sale, recomputes each item's values, taxes and totals, and writes a new CFe.
 * EmitirCancelamento builds a CFeCanc for the last document kept in the state. Validation errors
 * go through TLeitura, which throws TRecusa with the function's error code and the path of the
 * offending element. Money is TMoeda; sums and products are checked in __int128 against the layout
 * limit before narrowing. Once the output tree is complete, Assinar appends an enveloped XML-DSig
 * signature and Documento serializes the tree.
 */
#include "emuladores/sat/emissao.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <vector>

#include "comum/moeda.h"
#include "comum/numeros.h"
#include "emuladores/sat/canonico.h"

namespace quir::emulador {
namespace {

// This is the fixed start of every validation refusal message; Recusar appends the detail after
// it.
const char* kMensagemValidacao =
    "Erro de valida\xC3\xA7\xC3\xA3o do conte\xC3\xBA"
    "do";
// Valores do leiaute: até 13 algarismos inteiros
constexpr __int128 kLimiteValor = static_cast<__int128>(10'000'000'000'000LL) * TMoeda::kEscala;

[[noreturn]] void Recusar(const std::string& codigo, const std::string& detalhe) {
    // The third field carries the bare detail, without the fixed message.
    throw TRecusa{codigo, std::string(kMensagemValidacao) + (detalhe.empty() ? "" : ": " + detalhe), detalhe};
}

// Leitura dos dados recebidos, com recusa (pelo código de erro de validação da função) que
// nomeia o elemento
class TLeitura {
public:
    explicit TLeitura(std::string codigo) : codigo_(std::move(codigo)) {}

    // Only direct children of pai are searched; caminho is used only for the message.
    pugi::xml_node Exigir(pugi::xml_node pai, const char* nome, const std::string& caminho) const {
        pugi::xml_node n = pai.child(nome);
        if (!n) Recusar(codigo_, "elemento " + caminho + " ausente");
        return n;
    }
    std::string Texto(pugi::xml_node pai, const char* nome, const std::string& caminho) const {
        // An element that is present but has no text is refused as empty, not as missing.
        std::string t = Exigir(pai, nome, caminho).text().get();
        if (t.empty()) Recusar(codigo_, "elemento " + caminho + " vazio");
        return t;
    }
    TMoeda Valor(pugi::xml_node pai, const char* nome, const std::string& caminho) const {
        // The decimal separator is '.'. Any parsed value also goes through Limitar, so an
        // oversized amount in the input is refused like an oversized computed one.
        auto v = TMoeda::DeTexto(Texto(pai, nome, caminho), '.');
        if (!v) Recusar(codigo_, "valor inv\xC3\xA1lido em " + caminho);
        return Limitar(v->Bruto(), caminho);
    }
    // Valor lido ou calculado além do leiaute é recusado: as contas ficam dentro da faixa
    TMoeda Limitar(__int128 bruto, const std::string& caminho) const {
        // Both bounds are exclusive, so a raw value exactly equal to ±kLimiteValor is refused.
        if (bruto >= kLimiteValor || bruto <= -kLimiteValor)
            Recusar(codigo_, "valor acima do m\xC3\xA1ximo do leiaute em " + caminho);
        return TMoeda::Bruto(static_cast<int64_t>(bruto));
    }
    TMoeda Somar(TMoeda a, TMoeda b, const std::string& caminho) const {
        return Limitar(static_cast<__int128>(a.Bruto()) + b.Bruto(), caminho);
    }
    TMoeda Multiplicar(TMoeda a, TMoeda b, const std::string& caminho) const {
        // The wide product is computed only to check the range; the value returned comes from
        // TMoeda's own multiplication.
        Limitar(static_cast<__int128>(a.Bruto()) * b.Bruto() / TMoeda::kEscala, caminho);
        return a * b;
    }
    TMoeda ValorOpcional(pugi::xml_node pai, const char* nome, const std::string& caminho) const {
        // An absent element reads as zero, but an element that is present and empty is still
        // refused by Texto.
        return pai.child(nome) ? Valor(pai, nome, caminho) : TMoeda();
    }
    // Número do caixa: três algarismos
    void NumeroCaixa(pugi::xml_node ide) const {
        std::string caixa = Texto(ide, "numeroCaixa", "ide/numeroCaixa");
        // Exactly three ASCII digits are required: "007" passes, while "7" or "07a" is refused.
        if (caixa.size() != 3 || caixa.find_first_not_of("0123456789") != std::string::npos)
            Recusar(codigo_, "ide/numeroCaixa deve ter 3 algarismos");
    }
    const std::string& Codigo() const { return codigo_; }

private:
    std::string codigo_;
};

// Any value of casas other than 2 gets the four-place pattern.
std::string Dec(TMoeda v, int casas) {
    return FormatarNumero(casas == 2 ? "0.00" : "0.0000", v.Arredondar(casas), '.', ',');
}

void Anexar(pugi::xml_node pai, const char* nome, const std::string& texto) {
    pai.append_child(nome).text().set(texto.c_str());
}

// Pads with leading zeros up to the width and keeps longer numbers whole: 42 at width 6 gives
// "000042", and 1234567 stays as it is.
std::string Zeros(long valor, std::size_t largura) {
    std::string s = std::to_string(valor);
    return s.size() < largura ? std::string(largura - s.size(), '0') + s : s;
}

// Valores de um item calculados pelo equipamento
struct TItem {
    // det points into the input document. The amounts are filled in by LerItens and then by
    // Ratear.
    pugi::xml_node det;
    TMoeda vProd, vDesc, vOutro, vRatDesc, vRatAcr;
    // Base is the item value before subtotal apportionment. VItem then subtracts the item's share
    // of the subtotal discount and adds its share of the surcharge.
    TMoeda Base() const { return vProd - vDesc + vOutro; }
    TMoeda VItem() const { return Base() - vRatDesc + vRatAcr; }
};

struct TTotais {
    // These are running totals filled while the items are built, each sum checked through
    // TLeitura::Somar.
    TMoeda vICMS, vProd, vDesc, vPIS, vCOFINS, vPISST, vCOFINSST, vOutro, vISSQNBase, vISS;
};

// Quantidade x valor unitário em centavos (arredondado ou truncado), na escala da moeda
__int128 Produto(TMoeda q, TMoeda v, bool truncar) {
    // For example, 3 units at 0.3333 gives 0.9999. This rounds to 1.00 or truncates to 0.99, and
    // the cents are then multiplied by 100 to return to the money scale.
    __int128 bruto = static_cast<__int128>(q.Bruto()) * v.Bruto();  // escala 10^8
    __int128 centavo = static_cast<__int128>(TMoeda::kEscala) * 100;
    __int128 centavos = truncar ? bruto / centavo : (bruto + centavo / 2) / centavo;
    return centavos * 100;
}

// total x base / soma, arredondado, com a base entre 0 e a soma: fica na faixa do total
TMoeda Proporcao(TMoeda total, TMoeda base, TMoeda soma) {
    __int128 n = static_cast<__int128>(total.Bruto()) * base.Bruto();
    // The quotient stays in the total's raw units. A remainder of half the divisor or more moves
    // it one unit away from zero, so rounding is half away from zero for both signs.
    __int128 q = n / soma.Bruto(), r = n % soma.Bruto();
    if (2 * (r < 0 ? -r : r) >= soma.Bruto()) q += n < 0 ? -1 : 1;
    return TMoeda::Bruto(static_cast<int64_t>(q));
}

// Rateia um valor do subtotal entre os itens, proporcional à base; o último leva a sobra
void Ratear(std::vector<TItem>& itens, TMoeda total, TMoeda TItem::*campo, const TLeitura& l) {
    // A zero total, or no items, leaves every share at its default of zero.
    if (total == TMoeda() || itens.empty()) return;
    TMoeda soma, distribuido;
    for (const TItem& i : itens) soma = l.Somar(soma, i.Base(), "total/ICMSTot/vProd");
    // Every item but the last gets a rounded proportional share, and the last gets the total minus
    // those shares, so the parts always add up exactly. For example, 1.00 spread over three equal
    // bases gives 0.33, 0.33 and 0.34.
    for (std::size_t k = 0; k + 1 < itens.size(); ++k) {
        // When every base is zero the earlier items get nothing, the last item takes the whole
        // total, and Proporcao is never called with a zero divisor.
        TMoeda parte = soma == TMoeda() ? TMoeda() : Proporcao(total, itens[k].Base(), soma).Arredondar(2);
        itens[k].*campo = parte;
        distribuido += parte;
    }
    itens.back().*campo = total - distribuido;
}

void CopiarFilhos(pugi::xml_node destino, pugi::xml_node origem) {
    for (pugi::xml_node f : origem.children()) destino.append_copy(f);
}

// Produto: copia os elementos recebidos e acrescenta os calculados nas posições do leiaute
void MontarProduto(pugi::xml_node prod, const TItem& item) {
    // Computed elements sent by the caller are dropped and rewritten. vProd goes right after
    // vUnCom, and obsFiscoDet is moved after the computed values.
    pugi::xml_node entrada = item.det.child("prod");
    for (pugi::xml_node f : entrada.children()) {
        std::string nome = f.name();
        if (nome == "vProd" || nome == "vItem" || nome == "vRatDesc" || nome == "vRatAcr" || nome == "obsFiscoDet")
            continue;
        prod.append_copy(f);
        if (nome == "vUnCom") Anexar(prod, "vProd", Dec(item.vProd, 2));
    }
    Anexar(prod, "vItem", Dec(item.VItem(), 2));
    Anexar(prod, "vRatDesc", Dec(item.vRatDesc, 2));
    Anexar(prod, "vRatAcr", Dec(item.vRatAcr, 2));
    for (pugi::xml_node f : entrada.children("obsFiscoDet")) prod.append_copy(f);
}

// PIS/COFINS de um grupo: base x alíquota ou quantidade x valor por unidade
std::optional<TMoeda> ValorContribuicao(pugi::xml_node g, const std::string& sigla, const TLeitura& l) {
    const std::string aliquota = "p" + sigla;
    const std::string valor = sigla + "/v" + sigla;
    // The ad valorem form, vBC × rate, wins when both of its elements exist. The per-unit form,
    // qBCProd × vAliqProd, comes next. With neither, no value is computed and none is written.
    // Unlike ICMS and ISSQN, this product is not divided by 100.
    if (g.child("vBC") && g.child(aliquota.c_str()))
        return l
            .Multiplicar(l.Valor(g, "vBC", sigla + "/vBC"), l.Valor(g, aliquota.c_str(), sigla + "/" + aliquota), valor)
            .Arredondar(2);
    if (g.child("qBCProd") && g.child("vAliqProd"))
        return l
            .Multiplicar(l.Valor(g, "qBCProd", sigla + "/qBCProd"), l.Valor(g, "vAliqProd", sigla + "/vAliqProd"),
                         valor)
            .Arredondar(2);
    return std::nullopt;
}

// Copia o grupo recebido pondo no fim o valor calculado pelo equipamento
void CopiarComValor(pugi::xml_node destino, pugi::xml_node grupo, const std::string& nomeValor,
                    std::optional<TMoeda> v) {
    // Any value the caller sent under nomeValor is removed, so the computed one, when present,
    // ends up as the last child of the group.
    pugi::xml_node novo = destino.append_copy(grupo);
    novo.remove_child(nomeValor.c_str());
    if (v) Anexar(novo, nomeValor.c_str(), Dec(*v, 2));
}

pugi::xml_node GrupoUnico(pugi::xml_node pai, const char* nome, const TLeitura& l) {
    // The first child of the wrapper is taken as the tax group, and any further children are
    // ignored.
    pugi::xml_node g = l.Exigir(pai, nome, std::string("det/imposto/") + nome).first_child();
    if (!g) Recusar(l.Codigo(), std::string("grupo ") + nome + " vazio");
    return g;
}

void MontarICMS(pugi::xml_node imposto, pugi::xml_node entrada, const TItem& item, const TLeitura& l, TTotais& t) {
    pugi::xml_node grupo = GrupoUnico(entrada, "ICMS", l);
    std::optional<TMoeda> v;
    // vICMS is computed only when a rate is present, as VItem × pICMS / 100 rounded to cents:
    // 10.00 at 18.00 gives 1.80. A group without pICMS is copied with no vICMS.
    if (grupo.child("pICMS")) {
        v = (l.Multiplicar(item.VItem(), l.Valor(grupo, "pICMS", "ICMS/pICMS"), "ICMS/vICMS") / TMoeda::DeInteiro(100))
                .Arredondar(2);
        t.vICMS = l.Somar(t.vICMS, *v, "total/ICMSTot/vICMS");
    }
    CopiarComValor(imposto.append_child("ICMS"), grupo, "vICMS", v);
}

void MontarISSQN(pugi::xml_node imposto, pugi::xml_node issqn, const TItem& item, const TLeitura& l, TTotais& t) {
    pugi::xml_node novo = imposto.append_child("ISSQN");
    TMoeda deducao = l.ValorOpcional(issqn, "vDeducISSQN", "ISSQN/vDeducISSQN");
    // The base is the item value minus the optional deduction. For example, 100.00 with a
    // deduction of 20.00 at rate 5.00 gives a base of 80.00 and a tax of 4.00.
    TMoeda base = item.VItem() - deducao;
    TMoeda v = (l.Multiplicar(base, l.Valor(issqn, "vAliq", "ISSQN/vAliq"), "ISSQN/vISSQN") / TMoeda::DeInteiro(100))
                   .Arredondar(2);
    // Elements are written in layout order: the computed deduction and base, the received rate,
    // the computed tax, then the optional received fields in a fixed order.
    Anexar(novo, "vDeducISSQN", Dec(deducao, 2));
    Anexar(novo, "vBC", Dec(base, 2));
    novo.append_copy(issqn.child("vAliq"));
    Anexar(novo, "vISSQN", Dec(v, 2));
    for (const char* nome : {"cMunFG", "cListServ", "cServTribMun", "cNatOp", "indIncFisc"})
        if (issqn.child(nome)) novo.append_copy(issqn.child(nome));
    t.vISSQNBase = l.Somar(t.vISSQNBase, base, "total/ISSQNtot/vBC");
    t.vISS = l.Somar(t.vISS, v, "total/ISSQNtot/vISS");
}

struct TContribuicao {
    const char* grupo;
    const char* st;
    const char* sigla;
    TMoeda TTotais::*total;
    TMoeda TTotais::*totalST;
};

// This table drives the identical PIS and COFINS handling, naming each group, its ST variant, its
// sigla and the two totals it adds to.
const TContribuicao kContribuicoes[] = {
    {"PIS", "PISST", "PIS", &TTotais::vPIS, &TTotais::vPISST},
    {"COFINS", "COFINSST", "COFINS", &TTotais::vCOFINS, &TTotais::vCOFINSST},
};

void MontarImposto(pugi::xml_node imposto, const TItem& item, const TLeitura& l, TTotais& t) {
    pugi::xml_node entrada = l.Exigir(item.det, "imposto", "det/imposto");
    if (entrada.child("vItem12741")) imposto.append_copy(entrada.child("vItem12741"));
    // An item carries either ICMS or ISSQN. ICMS is used when both are present, and an item with
    // neither is refused.
    if (entrada.child("ICMS"))
        MontarICMS(imposto, entrada, item, l, t);
    else if (pugi::xml_node issqn = entrada.child("ISSQN"))
        MontarISSQN(imposto, issqn, item, l, t);
    else
        Recusar(l.Codigo(), "elemento det/imposto/ICMS ausente");
    for (const TContribuicao& c : kContribuicoes) {
        const std::string valor = std::string("v") + c.sigla;
        pugi::xml_node grupo = GrupoUnico(entrada, c.grupo, l);
        std::optional<TMoeda> v = ValorContribuicao(grupo, c.sigla, l);
        if (v) t.*c.total = l.Somar(t.*c.total, *v, "total/ICMSTot/" + valor);
        CopiarComValor(imposto.append_child(c.grupo), grupo, valor, v);
        // The ST group is optional, and its copy is placed directly under imposto rather than
        // inside the PIS or COFINS wrapper.
        if (pugi::xml_node st = entrada.child(c.st)) {
            std::optional<TMoeda> vst = ValorContribuicao(st, c.sigla, l);
            if (vst) t.*c.totalST = l.Somar(t.*c.totalST, *vst, "total/ICMSTot/" + valor + "ST");
            CopiarComValor(imposto, st, valor, vst);
        }
    }
}

std::vector<TItem> LerItens(pugi::xml_node inf, const TLeitura& l) {
    std::vector<TItem> itens;
    for (pugi::xml_node det : inf.children("det")) {
        pugi::xml_node prod = l.Exigir(det, "prod", "det/prod");
        // These product fields must exist and have text; their values are only checked here, not
        // kept.
        for (const char* nome : {"cProd", "xProd", "CFOP", "uCom", "indRegra"})
            l.Texto(prod, nome, std::string("det/prod/") + nome);
        TItem item;
        item.det = det;
        // indRegra "T" truncates vProd to cents, and any other value rounds it.
        bool truncar = std::string(prod.child_value("indRegra")) == "T";
        item.vProd = l.Limitar(
            Produto(l.Valor(prod, "qCom", "det/prod/qCom"), l.Valor(prod, "vUnCom", "det/prod/vUnCom"), truncar),
            "det/prod/vProd");
        item.vDesc = l.ValorOpcional(prod, "vDesc", "det/prod/vDesc");
        item.vOutro = l.ValorOpcional(prod, "vOutro", "det/prod/vOutro");
        // A discount larger than quantity × price plus other charges would make the base negative,
        // so it is refused.
        if (item.Base() < TMoeda()) Recusar(l.Codigo(), "det/prod/vDesc maior que o valor do item");
        itens.push_back(item);
    }
    // The count checks run after the loop, so all items are validated before a 501st item is
    // refused.
    if (itens.empty()) Recusar(l.Codigo(), "elemento det ausente");
    if (itens.size() > 500) Recusar(l.Codigo(), "mais de 500 itens");
    return itens;
}

void MontarTotal(pugi::xml_node total, pugi::xml_node entrada, const TTotais& t, TMoeda vCFe, bool issqn) {
    pugi::xml_node icms = total.append_child("ICMSTot");
    // clang-format off
    for (auto [nome, valor] : {std::pair{"vICMS", t.vICMS}, {"vProd", t.vProd}, {"vDesc", t.vDesc}, {"vPIS", t.vPIS},
                               {"vCOFINS", t.vCOFINS}, {"vPISST", t.vPISST}, {"vCOFINSST", t.vCOFINSST}, {"vOutro", t.vOutro}})
        Anexar(icms, nome, Dec(valor, 2));
    // clang-format on
    Anexar(total, "vCFe", Dec(vCFe, 2));
    if (issqn) {
        pugi::xml_node iss = total.append_child("ISSQNtot");
        Anexar(iss, "vBC", Dec(t.vISSQNBase, 2));
        Anexar(iss, "vISS", Dec(t.vISS, 2));
    }
    // The received DescAcrEntr and vCFeLei12741 are copied after the computed totals.
    for (const char* nome : {"DescAcrEntr", "vCFeLei12741"})
        if (entrada.child(nome)) total.append_copy(entrada.child(nome));
}

struct TIdentificacao {
    std::string chave, dEmi, hEmi, cNF, nCFe, tpAmb;
};

TIdentificacao Identificar(const TContextoEmissao& ctx, const std::string& cnpjEmitente) {
    TIdentificacao id;
    // ctx.agora is read as eight date characters followed by six time characters.
    id.dEmi = ctx.agora.substr(0, 8);
    id.hEmi = ctx.agora.substr(8, 6);
    id.cNF = Zeros(ctx.cNF, 6);
    id.nCFe = Zeros(ctx.nCFe, 6);
    // A serial number starting with "900" sets tpAmb to "2"; any other serial sets it to "1".
    id.tpAmb = ctx.estado.numeroSerie.rfind("900", 0) == 0 ? "2" : "1";
    // The key base joins these parts: the cUF padded to 2 digits, four characters of dEmi starting
    // at its third, the emitter CNPJ, "59", the serial padded to 9 digits, nCFe and cNF. With a
    // 14-digit CNPJ this is 43 characters, and DigitoChave appends the 44th.
    std::string base = Zeros(std::atoi(ctx.estado.cUF.c_str()), 2) + id.dEmi.substr(2, 4) + cnpjEmitente + "59" +
                       Zeros(std::atol(ctx.estado.numeroSerie.c_str()), 9) + id.nCFe + id.cNF;
    id.chave = base + std::to_string(DigitoChave(base));
    return id;
}

void MontarIde(pugi::xml_node ide, const TIdentificacao& id, const TContextoEmissao& ctx, pugi::xml_node entrada,
               const std::string& assinaturaQR) {
    Anexar(ide, "cUF", ctx.estado.cUF);
    Anexar(ide, "cNF", id.cNF);
    Anexar(ide, "mod", "59");
    Anexar(ide, "nserieSAT", Zeros(std::atol(ctx.estado.numeroSerie.c_str()), 9));
    Anexar(ide, "nCFe", id.nCFe);
    Anexar(ide, "dEmi", id.dEmi);
    Anexar(ide, "hEmi", id.hEmi);
    // substr(43) takes everything after the 43-character base, which is the check digit when the
    // CNPJ has 14 digits.
    Anexar(ide, "cDV", id.chave.substr(43));
    Anexar(ide, "tpAmb", id.tpAmb);
    Anexar(ide, "CNPJ", entrada.child_value("CNPJ"));
    Anexar(ide, "signAC", entrada.child_value("signAC"));
    Anexar(ide, "assinaturaQRCODE", assinaturaQR);
    Anexar(ide, "numeroCaixa", entrada.child_value("numeroCaixa"));
}

// Regime do contribuinte: o informado, ou Simples Nacional quando os itens usam CSOSN, ou o
// da parametrização do equipamento
std::string RegimeTributario(pugi::xml_node emit, const TEstadoSAT& e) {
    // child_value returns an empty string for a missing element, so this one test covers both an
    // absent and an empty cRegTrib.
    if (*emit.child_value("cRegTrib")) return emit.child_value("cRegTrib");
    pugi::xml_node inf = emit.parent();
    for (pugi::xml_node det : inf.children("det"))
        if (std::string(det.child("imposto").child("ICMS").first_child().name()).rfind("ICMSSN", 0) == 0) return "1";
    return e.cRegTrib;
}

void MontarEmitente(pugi::xml_node emit, pugi::xml_node entrada, const TEstadoSAT& e, bool completo) {
    Anexar(emit, "CNPJ", entrada.child_value("CNPJ"));
    Anexar(emit, "xNome", e.xNome);
    if (completo) Anexar(emit, "xFant", e.xFant);
    pugi::xml_node ender = emit.append_child("enderEmit");
    Anexar(ender, "xLgr", e.xLgr);
    if (completo) Anexar(ender, "nro", e.nro);
    Anexar(ender, "xBairro", e.xBairro);
    Anexar(ender, "xMun", e.xMun);
    Anexar(ender, "CEP", e.CEP);
    Anexar(emit, "IE", entrada.child_value("IE"));
    // The short form, used for cancellation, always writes IM even when it is empty. The full form
    // writes IM only when the input has it.
    if (*entrada.child_value("IM") || !completo) Anexar(emit, "IM", entrada.child_value("IM"));
    if (!completo) return;
    Anexar(emit, "cRegTrib", RegimeTributario(entrada, e));
    for (const char* nome : {"cRegTribISSQN", "indRatISSQN"})
        if (entrada.child(nome)) emit.append_copy(entrada.child(nome));
}

std::string Documento(const pugi::xml_document& doc) {
    std::ostringstream s;
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    // The declaration is written by hand and pugixml's own is suppressed. format_raw adds no
    // indentation, so no whitespace text enters the signed content.
    doc.save(s, "", pugi::format_raw | pugi::format_no_declaration);
    return s.str();
}

// Forma canônica do infCFe como um verificador a lê do documento escrito
std::string InfCFeComoLido(const pugi::xml_document& doc) {
    // Reparsing the serialized text makes the digest cover exactly what a verifier rebuilds from
    // the output bytes, not the tree held in memory.
    const std::string texto = Documento(doc);
    pugi::xml_document lido;
    lido.load_buffer(texto.data(), texto.size(), pugi::parse_default, pugi::encoding_utf8);
    return Canonico(lido.first_child().child("infCFe"));
}

// Assinatura do documento: resumo da forma canônica do infCFe e assinatura da do SignedInfo
void Assinar(pugi::xml_document& doc, const std::string& id, const TChaveEmulador& chave) {
    // The digest is taken before Signature is appended, matching the enveloped-signature transform
    // that removes it again during verification.
    const std::string resumo = Sha256Base64(InfCFeComoLido(doc));
    pugi::xml_node sig = doc.first_child().append_child("Signature");
    sig.append_attribute("xmlns") = "http://www.w3.org/2000/09/xmldsig#";
    pugi::xml_node si = sig.append_child("SignedInfo");
    si.append_child("CanonicalizationMethod")
        .append_attribute("Algorithm") = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
    si.append_child("SignatureMethod")
        .append_attribute("Algorithm") = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";
    pugi::xml_node ref = si.append_child("Reference");
    ref.append_attribute("URI") = ("#" + id).c_str();
    pugi::xml_node tr = ref.append_child("Transforms");
    tr.append_child("Transform")
        .append_attribute("Algorithm") = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";
    tr.append_child("Transform").append_attribute("Algorithm") = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
    ref.append_child("DigestMethod").append_attribute("Algorithm") = "http://www.w3.org/2001/04/xmlenc#sha256";
    Anexar(ref, "DigestValue", resumo);
    // SignedInfo is canonicalized after DigestValue is in place. It inherits the xmldsig default
    // namespace from Signature, which Canonico picks up from its ancestors.
    Anexar(sig, "SignatureValue", chave.Assinar(Canonico(si)));
    Anexar(sig.append_child("KeyInfo").append_child("X509Data"), "X509Certificate", chave.CertificadoBase64());
}

pugi::xml_node CarregarRaiz(pugi::xml_document& doc, std::string_view dados, const char* raiz, const TLeitura& l) {
    // Any parse failure is refused as malformed XML. The root must be named raiz and must have an
    // infCFe child.
    if (!doc.load_buffer(dados.data(), dados.size(), pugi::parse_default, pugi::encoding_utf8))
        Recusar(l.Codigo(), "XML mal formado");
    return l.Exigir(l.Exigir(doc, raiz, raiz), "infCFe", std::string(raiz) + "/infCFe");
}

bool VersaoAceita(const std::string& versao, const TEstadoSAT& e) {
    auto v = LerReal(versao, '.');
    if (!v) return false;
    const std::vector<int> aceitas = VersoesAceitas(e);
    // Versions are compared in hundredths: "0.07" becomes 7 and matches an accepted entry of 7,
    // with a small tolerance for floating-point error.
    return std::any_of(aceitas.begin(), aceitas.end(), [&](int a) { return std::abs(*v * 100 - a) < 1e-6; });
}

std::string Destinatario(pugi::xml_node dest) {
    // CNPJ takes precedence over CPF. With neither present, the recipient is an empty string.
    if (*dest.child_value("CNPJ")) return dest.child_value("CNPJ");
    return dest.child_value("CPF");
}

std::string AssinaturaQR(const TChaveEmulador& chave, const std::string& chaveCFe, const std::string& dataHora,
                         const std::string& vCFe, const std::string& destinatario) {
    // The QR signature covers the key, the date and time, the formatted total and the recipient,
    // joined with '|'.
    return chave.Assinar(chaveCFe + "|" + dataHora + "|" + vCFe + "|" + destinatario);
}

}  // namespace

// Modulo 11 with weights 2 to 9, cycling from the rightmost character. A result of 10 or 11
// becomes 0. Each character is used as c - '0', so the input is expected to be all digits.
int DigitoChave(std::string_view chave43) {
    int soma = 0, peso = 2;
    for (auto it = chave43.rbegin(); it != chave43.rend(); ++it) {
        soma += (*it - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    int dv = 11 - soma % 11;
    return dv >= 10 ? 0 : dv;
}

bool CNPJValido(std::string_view cnpj) {
    if (cnpj.size() != 14 || cnpj.find_first_not_of("0123456789") != std::string_view::npos) return false;
    // A CNPJ made of a single repeated digit is refused outright, before any check digit is
    // computed.
    if (cnpj.find_first_not_of(cnpj[0]) == std::string_view::npos) return false;
    auto digito = [&](std::size_t n) {
        int soma = 0;
        // Weights run from 2 to 9 starting at the rightmost of the n digits and then wrap. Over 12
        // digits the weights are 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2.
        for (std::size_t i = 0; i < n; ++i) soma += (cnpj[i] - '0') * static_cast<int>((n - 1 - i) % 8 + 2);
        int r = soma % 11;
        // A remainder of 0 or 1 gives the digit 0; any other remainder r gives 11 - r.
        return r < 2 ? 0 : 11 - r;
    };
    return digito(12) == cnpj[12] - '0' && digito(13) == cnpj[13] - '0';
}

TDocumentoEmitido EmitirVenda(std::string_view dadosVenda, const TContextoEmissao& ctx, const std::string& prefixo) {
    // Validation refusals use prefix + "010", while the two binding failures below carry their own
    // codes.
    TLeitura l(prefixo + "010");
    pugi::xml_document entrada;
    pugi::xml_node inf = CarregarRaiz(entrada, dadosVenda, "CFe", l);
    const TEstadoSAT& e = ctx.estado;
    const std::string versao = inf.attribute("versaoDadosEnt").value();
    if (!VersaoAceita(versao, e))
        Recusar(l.Codigo(),
                "versaoDadosEnt \"" + versao + "\" n\xC3\xA3o suportada (aceitas: " + e.versoesDadosEnt + ")");
    pugi::xml_node ideEntrada = l.Exigir(inf, "ide", "ide");
    for (const char* nome : {"CNPJ", "signAC"}) l.Texto(ideEntrada, nome, std::string("ide/") + nome);
    l.NumeroCaixa(ideEntrada);
    // An unbound device is refused first, with a code distinct from the one for a binding
    // mismatch.
    if (e.assinaturaAC.empty()) throw TRecusa{prefixo + "003", "SAT n\xC3\xA3o vinculado ao AC", ""};
    if (ideEntrada.child_value("CNPJ") != e.cnpjSoftwareHouse || ideEntrada.child_value("signAC") != e.assinaturaAC)
        throw TRecusa{prefixo + "004", "Vincula\xC3\xA7\xC3\xA3o do AC n\xC3\xA3o confere", ""};
    pugi::xml_node emitEntrada = l.Exigir(inf, "emit", "emit");
    for (const char* nome : {"CNPJ", "IE"}) l.Texto(emitEntrada, nome, std::string("emit/") + nome);
    if (emitEntrada.child_value("CNPJ") != e.cnpjContribuinte)
        Recusar(l.Codigo(), "emit/CNPJ difere do CNPJ do contribuinte");

    std::vector<TItem> itens = LerItens(inf, l);
    pugi::xml_node totalEntrada = l.Exigir(inf, "total", "total");
    pugi::xml_node descAcr = totalEntrada.child("DescAcrEntr");
    // The subtotal discount is apportioned before the surcharge. Both shares are proportional to
    // Base, which excludes them, so neither apportionment affects the other.
    Ratear(itens, l.ValorOpcional(descAcr, "vDescSubtot", "DescAcrEntr/vDescSubtot"), &TItem::vRatDesc, l);
    Ratear(itens, l.ValorOpcional(descAcr, "vAcresSubtot", "DescAcrEntr/vAcresSubtot"), &TItem::vRatAcr, l);

    pugi::xml_document saida;
    pugi::xml_node cfe = saida.append_child("CFe");
    pugi::xml_node novoInf = cfe.append_child("infCFe");
    // ide is created empty here so it stays the first child of infCFe. It is filled only after the
    // key and the QR signature are known.
    pugi::xml_node ide = novoInf.append_child("ide");
    MontarEmitente(novoInf.append_child("emit"), emitEntrada, e, true);
    pugi::xml_node dest = novoInf.append_child("dest");
    CopiarFilhos(dest, inf.child("dest"));
    if (inf.child("entrega")) novoInf.append_copy(inf.child("entrega"));

    TTotais t;
    bool issqn = false;
    int n = 0;
    for (const TItem& item : itens) {
        pugi::xml_node det = novoInf.append_child("det");
        // nItem numbers the items from 1, in input order.
        det.append_attribute("nItem") = ++n;
        MontarProduto(det.append_child("prod"), item);
        MontarImposto(det.append_child("imposto"), item, l, t);
        if (item.det.child("infAdProd")) det.append_copy(item.det.child("infAdProd"));
        // ISSQNtot is written if any input item has an ISSQN group.
        issqn = issqn || item.det.child("imposto").child("ISSQN");
        t.vProd = l.Somar(t.vProd, item.vProd, "total/ICMSTot/vProd");
        t.vDesc = l.Somar(t.vDesc, item.vDesc, "total/ICMSTot/vDesc");
        t.vOutro = l.Somar(t.vOutro, item.vOutro, "total/ICMSTot/vOutro");
    }
    TMoeda vCFe;
    // vCFe sums VItem, so it includes the apportioned discount and surcharge, which the vProd,
    // vDesc and vOutro totals do not.
    for (const TItem& item : itens) vCFe = l.Somar(vCFe, item.VItem(), "total/vCFe");
    MontarTotal(novoInf.append_child("total"), totalEntrada, t, vCFe, issqn);

    pugi::xml_node pgtoEntrada = l.Exigir(inf, "pgto", "pgto");
    pugi::xml_node pgto = novoInf.append_child("pgto");
    TMoeda pago;
    for (pugi::xml_node mp : pgtoEntrada.children("MP")) {
        l.Texto(mp, "cMP", "pgto/MP/cMP");
        pago = l.Somar(pago, l.Valor(mp, "vMP", "pgto/MP/vMP"), "pgto/MP/vMP");
        pgto.append_copy(mp);
    }
    // With no MP the loop above never runs, so this check after the loop is what refuses the
    // request.
    if (!pgtoEntrada.child("MP")) Recusar(l.Codigo(), "elemento pgto/MP ausente");
    if (pago < vCFe) Recusar(l.Codigo(), "valor pago menor que o total do CF-e");
    // Overpayment becomes vTroco: paying 50.00 on a 42.30 sale gives 7.70.
    Anexar(pgto, "vTroco", Dec(pago - vCFe, 2));
    pugi::xml_node adic = novoInf.append_child("infAdic");
    CopiarFilhos(adic, inf.child("infAdic"));

    TIdentificacao id = Identificar(ctx, emitEntrada.child_value("CNPJ"));
    TDocumentoEmitido doc;
    doc.chave = id.chave;
    doc.nCFe = id.nCFe;
    doc.vCFe = Dec(vCFe, 2);
    doc.destinatario = Destinatario(inf.child("dest"));
    doc.dataHora = ctx.agora;
    // The QR signature uses the formatted total string, the same text stored in doc.vCFe.
    doc.assinaturaQRCODE = AssinaturaQR(ctx.chave, id.chave, ctx.agora, doc.vCFe, doc.destinatario);
    // Id is "CFe" plus the key, the value that Assinar references with '#'.
    novoInf.append_attribute("Id") = ("CFe" + id.chave).c_str();
    novoInf.append_attribute("versao") = versao.c_str();
    novoInf.append_attribute("versaoDadosEnt") = versao.c_str();
    novoInf.append_attribute("versaoSB") = "010000";
    MontarIde(ide, id, ctx, ideEntrada, doc.assinaturaQRCODE);
    // Signing must come last, because any change to infCFe after this point would no longer match
    // DigestValue.
    Assinar(saida, "CFe" + id.chave, ctx.chave);
    doc.xml = Documento(saida);
    return doc;
}

TDocumentoEmitido EmitirCancelamento(std::string_view dadosCancelamento, const TContextoEmissao& ctx) {
    TLeitura l("07007");
    pugi::xml_document entrada;
    pugi::xml_node inf = CarregarRaiz(entrada, dadosCancelamento, "CFeCanc", l);
    const TEstadoSAT& e = ctx.estado;
    // Only the last emitted document can be cancelled, so chCanc must name its key.
    if (std::string(inf.attribute("chCanc").value()) != "CFe" + e.ultimaChave)
        Recusar(l.Codigo(), "chCanc difere da chave cancelada");
    pugi::xml_node ideEntrada = l.Exigir(inf, "ide", "ide");
    for (const char* nome : {"CNPJ", "signAC"}) l.Texto(ideEntrada, nome, std::string("ide/") + nome);
    l.NumeroCaixa(ideEntrada);
    if (ideEntrada.child_value("CNPJ") != e.cnpjSoftwareHouse || ideEntrada.child_value("signAC") != e.assinaturaAC)
        Recusar(l.Codigo(), "vincula\xC3\xA7\xC3\xA3o do AC n\xC3\xA3o confere");

    // The cancellation gets its own key from the current nCFe and cNF, with the taxpayer CNPJ
    // taken from the state.
    TIdentificacao id = Identificar(ctx, e.cnpjContribuinte);
    TDocumentoEmitido doc;
    doc.chave = id.chave;
    doc.nCFe = id.nCFe;
    doc.vCFe = e.ultimoVCFe;
    doc.destinatario = e.ultimoDestinatario;
    doc.dataHora = ctx.agora;
    doc.assinaturaQRCODE = AssinaturaQR(ctx.chave, id.chave, ctx.agora, doc.vCFe, doc.destinatario);

    pugi::xml_document saida;
    pugi::xml_node canc = saida.append_child("CFeCanc");
    pugi::xml_node novoInf = canc.append_child("infCFe");
    novoInf.append_attribute("Id") = ("CFe" + id.chave).c_str();
    novoInf.append_attribute("chCanc") = ("CFe" + e.ultimaChave).c_str();
    novoInf.append_attribute("versao") = "0.07";
    // dEmi and hEmi here are those of the cancelled sale, while ide carries the cancellation's own
    // date and time.
    Anexar(novoInf, "dEmi", e.ultimaEmissao.substr(0, 8));
    Anexar(novoInf, "hEmi", e.ultimaEmissao.substr(8, 6));
    pugi::xml_node ide = novoInf.append_child("ide");
    MontarIde(ide, id, ctx, ideEntrada, doc.assinaturaQRCODE);
    ide.remove_child("tpAmb");
    // A synthetic emit element is added to the input document, so MontarEmitente can read CNPJ, IE
    // and IM built from the stored state.
    pugi::xml_node emitEntrada = entrada.append_child("emit");
    Anexar(emitEntrada, "CNPJ", e.cnpjContribuinte);
    Anexar(emitEntrada, "IE", e.ultimoIE);
    Anexar(emitEntrada, "IM", e.ultimoIM);
    MontarEmitente(novoInf.append_child("emit"), emitEntrada, e, false);
    pugi::xml_node dest = novoInf.append_child("dest");
    if (!e.ultimoDestinatario.empty())
        Anexar(dest, e.ultimoDestinatario.size() == 14 ? "CNPJ" : "CPF", e.ultimoDestinatario);
    Anexar(novoInf.append_child("total"), "vCFe", e.ultimoVCFe);
    novoInf.append_child("infAdic");
    Assinar(saida, "CFe" + id.chave, ctx.chave);
    doc.xml = Documento(saida);
    return doc;
}

}  // namespace quir::emulador
