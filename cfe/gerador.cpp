/*
 * Formats each TValorXML as its TTipoCampoXML requires, appends elements to ArquivoFormatoXML, and
 * records presence, size and content problems in ListaDeAlertas instead of failing. EscreverGrupo
 * keeps state that later calls depend on. Opcoes.NivelIdentacao sets the indentation of each
 * following line. NivelDeTags, the chain of open tags, fills %TAGNIVEL% in alerts, so fields
 * belong between a matching opening and closing group. SomenteValidar keeps every check but writes
 * nothing.
 */
#include "cfe/gerador.h"

#include <cmath>

#include "cfe/xml_util.h"
#include "comum/localidade.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "comum/utilitarios.h"

namespace quir {

namespace alerta {
const std::string NenhumValor = "Nenhum valor informado";
const std::string TamanhoMenor = "Tamanho menor que o mínimo permitido"_cp;
const std::string TamanhoMaior = "Tamanho maior que o máximo permitido"_cp;
const std::string ConteudoInvalido = "Conteúdo inválido"_cp;
}  // namespace alerta

namespace {

// vazio marks the value as absent: the element is then written empty or omitted, and a required
// one raises the missing-value alert.
struct TTextoCampo {
    std::string texto;
    bool vazio = false;
};

template <class... F>
struct Visitante : F... {
    using F::operator()...;
};
template <class... F>
Visitante(F...) -> Visitante<F...>;

// Gives the text of any alternative and is also used for values shown in alerts; numbers always
// use '.', ignoring DecimalChar, and dates come out as yyyy-mm-dd hh:nn:ss.
std::string ValorComoTexto(const TValorXML& v) {
    return std::visit(Visitante{
                          [](const std::string& s) { return s; },
                          [](int64_t i) { return std::to_string(i); },
                          [](double d) { return RealParaTexto(d, '.'); },
                          [](TMoeda m) { return RealParaTexto(m.ParaReal(), '.'); },
                          [](TDataHora d) { return FormatarDataHora("yyyy-mm-dd hh:nn:ss", d); },
                          [](bool b) { return std::string(b ? "true" : "false"); },
                      },
                      v);
}

// Inteiro do valor; falso quando não é um inteiro
bool ValorComoInteiro(const TValorXML& v, int64_t& r) {
    r = 0;
    if (auto i = std::get_if<int64_t>(&v))
        r = *i;
    else if (auto s = std::get_if<std::string>(&v)) {
        auto l = LerInteiro(Aparar(*s));
        if (!l) return false;
        r = *l;
    } else if (auto d = std::get_if<double>(&v)) {
        // Only finite whole doubles within ±9e18 pass, which keeps the cast inside int64_t: 3.0
        // gives 3, while 2.5 or NaN return false with r left at 0.
        if (!std::isfinite(*d) || std::trunc(*d) != *d || std::fabs(*d) > 9e18) return false;
        r = static_cast<int64_t>(*d);
    } else if (auto m = std::get_if<TMoeda>(&v)) {
        if (m->Bruto() % TMoeda::kEscala != 0) return false;
        r = m->Bruto() / TMoeda::kEscala;
    } else if (auto b = std::get_if<bool>(&v))
        r = *b ? 1 : 0;
    else
        return false;
    return true;
}

// Valor decimal exato quando possível (moeda), senão real
struct TDecimal {
    bool ehMoeda = false;
    TMoeda moeda;
    double real = 0;
    bool Zero() const { return ehMoeda ? moeda.Bruto() == 0 : real == 0; }
    bool Inteiro() const { return ehMoeda ? moeda.Bruto() % TMoeda::kEscala == 0 : std::trunc(real) == real; }
};

// Strings are parsed with the system locale's decimal separator, not DecimalChar; dates and bools
// are refused, and so are infinite or NaN results.
bool ValorComoDecimal(const TValorXML& v, TDecimal& r) {
    if (auto m = std::get_if<TMoeda>(&v))
        r = {true, *m, 0};
    else if (auto d = std::get_if<double>(&v))
        r = {false, {}, *d};
    else if (auto i = std::get_if<int64_t>(&v))
        r = {false, {}, static_cast<double>(*i)};
    else if (auto s = std::get_if<std::string>(&v)) {
        std::string t = Aparar(*s);
        auto l = LerReal(t, LocalidadeSistema().separadorDecimal);
        if (!l) return false;
        r = {false, {}, *l};
    } else
        return false;
    return std::isfinite(r.real);
}

// Any alternative other than TDataHora or double, text included, gives a default TDataHora, which
// the date cases treat as empty.
TDataHora ValorComoData(const TValorXML& v) {
    if (auto d = std::get_if<TDataHora>(&v)) return *d;
    if (auto r = std::get_if<double>(&v)) return {*r};
    return {};
}

int CasasDecimais(TTipoCampoXML tipo) {
    switch (tipo) {
        case ckDecimal2: return 2;
        case ckDecimal3: return 3;
        case ckDecimal4: return 4;
        case ckDecimal6: return 6;
        case ckDecimal10: return 10;
        default: return -1;
    }
}

// With SuprimirDecimais a whole value uses the mask "0", so 5.00 becomes "5"; otherwise casas
// fixes the number of decimals. DecimalChar is the separator either way.
std::string FormatarDecimalCampo(const TGeradorOpcoes& o, int casas, const TDecimal& d) {
    if (o.SuprimirDecimais && d.Inteiro())
        return d.ehMoeda ? FormatarDecimal(o.DecimalChar, "0", d.moeda) : FormatarDecimal(o.DecimalChar, "0", d.real);
    std::string mascara = MascaraDecimal(casas);
    return d.ehMoeda ? FormatarDecimal(o.DecimalChar, mascara, d.moeda)
                     : FormatarDecimal(o.DecimalChar, mascara, d.real);
}

}  // namespace

// Indentation is TamanhoIdentacao × NivelIdentacao spaces, clamped at 0 because the level can fall
// below zero: size 3 at level 2 gives 6 spaces. Without IdentarXML nothing separates the lines.
void TGerador::EscreverLinha(std::string_view conteudo) {
    if (Opcoes.IdentarXML) {
        ArquivoFormatoXML.append(static_cast<std::size_t>(std::max(0, Opcoes.TamanhoIdentacao * Opcoes.NivelIdentacao)),
                                 ' ');
        ArquivoFormatoXML.append(conteudo);
        ArquivoFormatoXML.append("\r\n");
    } else {
        ArquivoFormatoXML.append(conteudo);
    }
}

// NivelDeTags receives the opening tag's full text, attributes included. A closing named "det..."
// cuts it from the first "<det" to the end, nested entries included. Any other closing removes
// only an exact "<nome>", so an entry opened with attributes stays. Tags matched by IgnorarNoNivel
// are not tracked.
void TGerador::EscreverGrupo(std::string_view tag, std::string_view /*id*/, bool indentar) {
    const bool fechamento = !tag.empty() && tag[0] == '/';
    if (!ComecaComItem(tag, IgnorarNoNivel)) {
        if (!fechamento) {
            NivelDeTags += "<" + std::string(tag) + ">";
        } else if (tag.substr(1, 3) == "det") {
            auto p = NivelDeTags.find("<det");
            if (p != std::string::npos) NivelDeTags.erase(p);
        } else {
            std::string nome = "<" + std::string(tag.substr(1)) + ">";
            auto p = NivelDeTags.find(nome);
            if (p != std::string::npos) NivelDeTags.erase(p, nome.size());
        }
    }
    // A closing lowers the level before it is written, so it lines up with its opening; an opening
    // raises it only afterwards.
    if (indentar && fechamento) --Opcoes.NivelIdentacao;
    if (ComecaComItem(tag, IgnorarNaIdentacao)) --Opcoes.NivelIdentacao;
    if (!Opcoes.SomenteValidar) EscreverLinha("<" + std::string(tag) + ">");
    if (indentar && !fechamento) ++Opcoes.NivelIdentacao;
}

void TGerador::EscreverCampo(TTipoCampoXML tipo, std::string_view idCampo, std::string_view tagCampo, int min, int max,
                             int ocorrencias, const TValorXML& valor, std::string_view descricao, bool filtrarTexto) {
    const std::string id = Aparar(idCampo), tag = Aparar(tagCampo);
    TTextoCampo c;
    const int casas = CasasDecimais(tipo);
    switch (tipo) {
        case ckTexto:
        case ckTextoNumerico:
        case ckDigitos:
            c.texto = Aparar(ValorComoTexto(valor));
            c.vazio = c.texto.empty();
            // Padded with ZerosAte to min, where a negative min counts as 0; an empty value stays
            // empty.
            if (tipo == ckTextoNumerico && !c.vazio)
                c.texto = ZerosAte(c.texto, static_cast<std::size_t>(std::max(min, 0)));
            if (tipo == ckDigitos && !EhNumerico(c.texto))
                RegistrarAlerta(id, tag, descricao, alerta::ConteudoInvalido);
            break;
        case ckTextoBruto:
            c.texto = ValorComoTexto(valor);
            c.vazio = Aparar(c.texto).empty();
            break;
        case ckInteiro: {
            int64_t i = 0;
            c.texto = ValorComoInteiro(valor, i) ? std::to_string(i) : "0";
            // Zero counts as empty only for an optional element, so a required 0 is written as "0"
            // and never raises the missing-value alert.
            c.vazio = i == 0 && ocorrencias == 0;
            if (static_cast<int>(c.texto.size()) < min) c.texto = ZerosAte(c.texto, static_cast<std::size_t>(min));
            break;
        }
        case ckData:
        case ckDataCompacta:
        case ckDataHora:
        case ckDataBR: {
            TDataHora d = ValorComoData(valor);
            // Empty when the whole-day part is 0, as with a default TDataHora or a time-only
            // value.
            c.vazio = std::trunc(d.dias) == 0;
            const char* padrao = tipo == ckDataCompacta ? "yyyymmdd"
                                 : tipo == ckDataHora   ? "yyyy-mm-dd'T'hh:nn:ss"
                                 : tipo == ckDataBR     ? "dd'/'mm'/'yyyy"
                                                        : "yyyy-mm-dd";
            c.texto = c.vazio ? "" : FormatarDataHora(padrao, d);
            break;
        }
        case ckHora:
        case ckHoraCompacta: {
            TPartesDataHora p = Decodificar(ValorComoData(valor));
            c.vazio = p.hora == 0 && p.minuto == 0 && p.segundo == 0;
            c.texto = c.vazio ? "" : FormatarDataHora(tipo == ckHora ? "hh':'nn':'ss" : "hhnnss", ValorComoData(valor));
            break;
        }
        // Only a bool true gives "true"; even the string "true" gives "false". vazio stays false,
        // so the element is always written.
        case ckLogico: c.texto = std::get_if<bool>(&valor) && std::get<bool>(valor) ? "true" : "false"; break;
        case ckDataHoraCompacta:
            c.texto = FormatarDataHora("yyyymmddhhnnss", ValorComoData(valor));
            c.vazio = std::trunc(ValorComoData(valor).dias) == 0;
            break;
        default: {
            TDecimal d;
            bool ok = ValorComoDecimal(valor, d);
            // A failed conversion writes "0.00" with '.', regardless of DecimalChar and casas.
            c.texto = ok ? FormatarDecimalCampo(Opcoes, casas, d) : "0.00";
            c.vazio = (!ok || d.Zero()) && ocorrencias == 0;
            // Without SuprimirDecimais both limits grow by one to leave room for the separator, so
            // max 15 then admits 16 characters.
            if (!Opcoes.SuprimirDecimais) {
                ++min;
                ++max;
            }
            if (static_cast<int>(c.texto.size()) < min) c.texto = ZerosAte(c.texto, static_cast<std::size_t>(min));
        }
    }

    std::string msg;
    const int tamanho = static_cast<int>(c.texto.size());
    // Order matters. The missing-value alert applies only to a required, empty field with min > 0.
    // The too-short alert applies only when nothing is flagged yet and the text has more than one
    // character, so min 3 flags "12" but not "7". Too long overrides both.
    if (ocorrencias == 1 && c.vazio && min > 0) msg = alerta::NenhumValor;
    if (msg.empty() && tamanho < min && tamanho > 1) msg = alerta::TamanhoMenor;
    if (tamanho > max) msg = alerta::TamanhoMaior;
    // Other alerts show a non-empty value in brackets, as ValorComoTexto renders it rather than as
    // formatted.
    if (!msg.empty() && msg.find(alerta::NenhumValor) == std::string::npos && !c.vazio)
        msg += " [" + ValorComoTexto(valor) + "]";
    RegistrarAlerta(id, tag, descricao, msg);

    if (Opcoes.SomenteValidar) return;
    // Empty and required: written as <tag/> or <tag></tag> according to TagVaziaNoFormatoResumido.
    // Empty otherwise: omitted. PrepararTextoXML filters the text only when filtrarTexto is set.
    if (c.vazio && ocorrencias == 1) {
        EscreverLinha(Opcoes.TagVaziaNoFormatoResumido ? "<" + tag + "/>" : "<" + tag + "></" + tag + ">");
    } else if (!c.vazio) {
        std::string texto = filtrarTexto ? PrepararTextoXML(Opcoes.RetirarEspacos, c.texto, Opcoes.RetirarAcentos)
                                         : c.texto;
        EscreverLinha("<" + tag + ">" + texto + "</" + tag + ">");
    }
}

// 1 to 11 digits go to CPF; none, or 12 and more, go to CNPJ. preencherZeros pads a CPF to 11
// digits and a CNPJ to 14 unless it is empty and optional, so "123.456.789-0" (10 digits) becomes
// an 11-digit CPF. A leftover count other than 0, 11 or 14, such as 12 unpadded digits, adds a
// CNPJ-CPF alert with id "id1-id2".
void TGerador::EscreverCNPJCPF(std::string_view id1, std::string_view id2, std::string_view valor, int ocorrencias,
                               bool preencherZeros) {
    std::string v = SomenteNumeros(valor);
    std::size_t n = v.size();
    if (n >= 1 && n <= 11) {
        if (preencherZeros && n != 11) {
            v = ZerosAte(v, 11);
            n = 11;
        }
        EscreverCampo(ckTexto, id2, "CPF", 0, 11, ocorrencias, v);
        if (!CPFValido(v)) RegistrarAlerta(id2, "CPF", "CPF", alerta::ConteudoInvalido);
    } else {
        if (preencherZeros && (ocorrencias == 1 || n > 0) && n != 14) {
            v = ZerosAte(v, 14);
            n = 14;
        }
        EscreverCampo(ckTexto, id1, "CNPJ", 0, 14, ocorrencias, v);
        if (n > 0 && !CNPJValido(v)) RegistrarAlerta(id1, "CNPJ", "CNPJ", alerta::ConteudoInvalido);
    }
    if (n != 0 && n != 11 && n != 14)
        RegistrarAlerta(std::string(id1) + "-" + std::string(id2), "CNPJ-CPF", "CNPJ/CPF", alerta::ConteudoInvalido);
}

// Blank messages are dropped, so callers pass msg unchecked. Placeholders are replaced one after
// another, with %TAGNIVEL% taking the current NivelDeTags; ListaDeAlertas only grows here.
void TGerador::RegistrarAlerta(std::string_view id, std::string_view tag, std::string_view descricao,
                               std::string_view mensagem) {
    if (Aparar(mensagem).empty()) return;
    std::string linha = TrocarTodos(Opcoes.FormatoAlerta, "%TAGNIVEL%", NivelDeTags);
    linha = TrocarTodos(linha, "%TAG%", tag);
    linha = TrocarTodos(linha, "%ID%", id);
    linha = TrocarTodos(linha, "%MSG%", mensagem);
    linha = TrocarTodos(linha, "%DESCRICAO%", Aparar(descricao));
    ListaDeAlertas.push_back(std::move(linha));
}

}  // namespace quir
