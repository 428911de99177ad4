#include "emuladores/sat/canonico.h"

#include <algorithm>
#include <tuple>
#include <map>
#include <string_view>
#include <vector>

namespace quir::emulador {
namespace {

constexpr std::string_view kNamespaceXml = "http://www.w3.org/XML/1998/namespace";

// Prefixo ("" para o padrão) e URI dos namespaces em escopo
using TNamespaces = std::map<std::string, std::string, std::less<>>;

bool EhDeclaracao(std::string_view nome) { return nome == "xmlns" || nome.starts_with("xmlns:"); }

std::string_view PrefixoDeclarado(std::string_view nome) { return nome == "xmlns" ? "" : nome.substr(6); }

// Os do elemento: os herdados mais os que ele declara
TNamespaces EmEscopo(pugi::xml_node elemento, TNamespaces herdados) {
    for (pugi::xml_attribute a : elemento.attributes())
        if (EhDeclaracao(a.name())) herdados[std::string(PrefixoDeclarado(a.name()))] = a.value();
    return herdados;
}

TNamespaces DosAncestrais(pugi::xml_node elemento) {
    std::vector<pugi::xml_node> cadeia;
    for (pugi::xml_node n = elemento.parent(); n.type() == pugi::node_element; n = n.parent()) cadeia.push_back(n);
    TNamespaces ns;
    for (auto n = cadeia.rbegin(); n != cadeia.rend(); ++n) ns = EmEscopo(*n, std::move(ns));
    return ns;
}

void Escapar(std::string& saida, std::string_view texto, bool atributo) {
    for (char c : texto) {
        switch (c) {
            case '&': saida += "&amp;"; break;
            case '<': saida += "&lt;"; break;
            case '>': saida += atributo ? ">" : "&gt;"; break;
            case '"': saida += atributo ? "&quot;" : "\""; break;
            case '\t': saida += atributo ? "&#x9;" : "\t"; break;
            case '\n': saida += atributo ? "&#xA;" : "\n"; break;
            case '\r': saida += "&#xD;"; break;
            default: saida += c;
        }
    }
}

void EscreverAtributo(std::string& saida, std::string_view nome, std::string_view valor) {
    saida += ' ';
    saida += nome;
    saida += "=\"";
    Escapar(saida, valor, true);
    saida += '"';
}

// Declarações que mudam em relação ao ancestral escrito mais próximo, o padrão primeiro e os
// prefixos em ordem
void EscreverNamespaces(std::string& saida, const TNamespaces& escopo, const TNamespaces& escritos) {
    for (const auto& [prefixo, uri] : escopo) {
        auto anterior = escritos.find(prefixo);
        if (prefixo == "xml" || uri == (anterior == escritos.end() ? "" : anterior->second)) continue;
        EscreverAtributo(saida, prefixo.empty() ? "xmlns" : "xmlns:" + prefixo, uri);
    }
}

// Atributos ordenados pelo URI do namespace e depois pelo nome local
void EscreverAtributos(std::string& saida, pugi::xml_node elemento, const TNamespaces& escopo) {
    struct TAtributo {
        std::string uri, local;
        pugi::xml_attribute atributo;
    };
    std::vector<TAtributo> atributos;
    for (pugi::xml_attribute a : elemento.attributes()) {
        std::string_view nome = a.name();
        if (EhDeclaracao(nome)) continue;
        std::size_t dois = nome.find(':');
        if (dois == std::string_view::npos) {
            atributos.push_back({"", std::string(nome), a});
            continue;
        }
        std::string_view prefixo = nome.substr(0, dois);
        auto uri = escopo.find(prefixo);
        atributos.push_back({prefixo == "xml" ? std::string(kNamespaceXml) : uri == escopo.end() ? "" : uri->second,
                             std::string(nome.substr(dois + 1)), a});
    }
    std::sort(atributos.begin(), atributos.end(),
              [](const TAtributo& a, const TAtributo& b) { return std::tie(a.uri, a.local) < std::tie(b.uri, b.local); });
    for (const TAtributo& a : atributos) EscreverAtributo(saida, a.atributo.name(), a.atributo.value());
}

void EscreverNo(std::string& saida, pugi::xml_node no, const TNamespaces& escopoDoPai, const TNamespaces& escritos) {
    if (no.type() == pugi::node_pcdata || no.type() == pugi::node_cdata) {
        Escapar(saida, no.value(), false);
        return;
    }
    if (no.type() != pugi::node_element) return;
    const TNamespaces escopo = EmEscopo(no, escopoDoPai);
    saida += '<';
    saida += no.name();
    EscreverNamespaces(saida, escopo, escritos);
    EscreverAtributos(saida, no, escopo);
    saida += '>';
    for (pugi::xml_node filho : no.children()) EscreverNo(saida, filho, escopo, escopo);
    saida += "</";
    saida += no.name();
    saida += '>';
}

}  // namespace

std::string Canonico(pugi::xml_node elemento) {
    std::string saida;
    EscreverNo(saida, elemento, DosAncestrais(elemento), {});
    return saida;
}

}  // namespace quir::emulador
