/*
 * Serializes a pugixml subtree as Canonical XML 1.0 text, so the signing code hashes the bytes a
 * verifier would compute. Namespace scopes are maps from prefix to URI. The starting scope is
 * rebuilt from the apex's ancestors, and each opened element pushes its own scope onto a stack
 * that closing pops. Declarations are written only where they differ from the nearest written
 * ancestor. Attributes are sorted by namespace URI and then by local name, and text gets the
 * canonical escapes. Only element, pcdata and cdata nodes produce output, so comments and
 * processing instructions are dropped.
 */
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

// substr(6) skips "xmlns:", so "xmlns:ds" maps to the prefix "ds".
std::string_view PrefixoDeclarado(std::string_view nome) { return nome == "xmlns" ? "" : nome.substr(6); }

// Os do elemento: os herdados mais os que ele declara
TNamespaces EmEscopo(pugi::xml_node elemento, TNamespaces herdados) {
    for (pugi::xml_attribute a : elemento.attributes())
        if (EhDeclaracao(a.name())) herdados[std::string(PrefixoDeclarado(a.name()))] = a.value();
    return herdados;
}

TNamespaces DosAncestrais(pugi::xml_node elemento) {
    std::vector<pugi::xml_node> cadeia;
    // Walks up until the parent is no longer an element, which stops at the document node. The
    // chain is then folded from the outermost element down, so inner declarations override outer
    // ones.
    for (pugi::xml_node n = elemento.parent(); n.type() == pugi::node_element; n = n.parent()) cadeia.push_back(n);
    TNamespaces ns;
    for (auto n = cadeia.rbegin(); n != cadeia.rend(); ++n) ns = EmEscopo(*n, std::move(ns));
    return ns;
}

// In attribute values, '>' stays literal while quotes, tabs and newlines become character
// references. In text, only &, <, > and carriage return are escaped.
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
        // The xml prefix is never declared. A default namespace with an empty URI that has nothing
        // written before it is also skipped, so no xmlns="" is written at the top.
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
        // Unprefixed attributes get an empty URI, so they sort before every namespaced attribute.
        std::size_t dois = nome.find(':');
        if (dois == std::string_view::npos) {
            atributos.push_back({"", std::string(nome), a});
            continue;
        }
        std::string_view prefixo = nome.substr(0, dois);
        auto uri = escopo.find(prefixo);
        // The xml prefix is bound implicitly to its fixed URI. A prefix with no declaration in
        // scope falls back to an empty URI.
        atributos.push_back({prefixo == "xml"      ? std::string(kNamespaceXml)
                             : uri == escopo.end() ? ""
                                                   : uri->second,
                             std::string(nome.substr(dois + 1)), a});
    }
    // Sorting by the tuple (URI, local name): with a prefix bound to "urn:b", b:x sorts after a
    // plain y, and y sorts before z.
    std::sort(atributos.begin(), atributos.end(), [](const TAtributo& a, const TAtributo& b) {
        return std::tie(a.uri, a.local) < std::tie(b.uri, b.local);
    });
    for (const TAtributo& a : atributos) EscreverAtributo(saida, a.atributo.name(), a.atributo.value());
}

void Abrir(std::string& saida, pugi::xml_node elemento, const TNamespaces& escopo, const TNamespaces& escritos) {
    saida += '<';
    saida += elemento.name();
    EscreverNamespaces(saida, escopo, escritos);
    EscreverAtributos(saida, elemento, escopo);
    saida += '>';
}

void Fechar(std::string& saida, pugi::xml_node elemento) {
    saida += "</";
    saida += elemento.name();
    saida += '>';
}

}  // namespace

// Percorre a subárvore sem recursão (a entrada pode vir muito aninhada); `escopos` guarda os
// namespaces em escopo de cada elemento aberto
std::string Canonico(pugi::xml_node apice) {
    std::string saida;
    // The bottom of the stack holds the inherited scope, so escopos.back() is always the scope of
    // the current node's parent.
    std::vector<TNamespaces> escopos{DosAncestrais(apice)};
    pugi::xml_node no = apice;
    for (;;) {
        if (no.type() == pugi::node_element) {
            TNamespaces escopo = EmEscopo(no, escopos.back());
            // The apex is compared against an empty map, so it writes every namespace in scope,
            // inherited ones included. Descendants write only the changes.
            Abrir(saida, no, escopo, no == apice ? TNamespaces{} : escopos.back());
            escopos.push_back(std::move(escopo));
            if (no.first_child()) {
                no = no.first_child();
                continue;
            }
        } else if (no.type() == pugi::node_pcdata || no.type() == pugi::node_cdata) {
            // CDATA content is written as escaped text, because canonical form has no CDATA
            // sections.
            Escapar(saida, no.value(), false);
        }
        // sem filhos: fecha o nó e os ancestrais que não têm mais irmãos
        for (;;) {
            if (no.type() == pugi::node_element) {
                Fechar(saida, no);
                escopos.pop_back();
            }
            // Returning at the apex, before its sibling is looked at, keeps the walk inside the
            // subtree even when the apex has siblings.
            if (no == apice) return saida;
            if (no.next_sibling()) {
                no = no.next_sibling();
                break;
            }
            // Climbing to the parent leads the next loop pass to close that parent element and
            // then try its sibling.
            no = no.parent();
        }
    }
}

}  // namespace quir::emulador
