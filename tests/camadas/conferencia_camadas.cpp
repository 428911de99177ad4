/*
 * Reads the table of which layer may include which, and checks every quoted #include in the
 * sources under the table's prefixes. LerTabela turns each non-comment line into a TUnidade and
 * then checks that every allowed name exists. Conferir walks the first folder of each prefix and
 * places each .h, .cpp or .inc file by its longest matching prefix. ConferirArquivo then places
 * each included path the same way and records what the table forbids. The result is sorted by file
 * and line.
 */
#include "tests/camadas/conferencia_camadas.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <tuple>

namespace quir::camadas {
namespace fs = std::filesystem;
namespace {

std::vector<std::string> Palavras(const std::string& linha) {
    std::istringstream entrada(linha);
    std::vector<std::string> r;
    for (std::string p; entrada >> p;) r.push_back(p);
    return r;
}

TUnidade LerUnidade(const std::string& linha) {
    const auto p = Palavras(linha);
    // A line needs a name, a prefix list and at least one allowed entry, and "-" fills that third
    // place when nothing is allowed. Example: "topo topo/,outro/ meio base" gives prefixes topo/
    // and outro/ and allows meio and base.
    if (p.size() < 3) throw std::runtime_error("Linha da tabela de camadas incompleta: " + linha);
    TUnidade u{p[0], {}, {}};
    std::istringstream prefixos(p[1]);
    for (std::string prefixo; std::getline(prefixos, prefixo, ',');) u.prefixos.push_back(prefixo);
    for (std::size_t i = 2; i < p.size(); ++i)
        if (p[i] != "-") u.permitidas.insert(p[i]);
    return u;
}

void ConferirNomes(const std::vector<TUnidade>& tabela) {
    std::set<std::string> nomes;
    for (const auto& u : tabela) nomes.insert(u.nome);
    // Names are checked only after every line is read, so a unit may allow one defined further
    // down.
    for (const auto& u : tabela)
        for (const auto& p : u.permitidas)
            if (!nomes.count(p)) throw std::runtime_error("Unidade desconhecida na tabela de camadas: " + p);
}

// Unidade do caminho pelo prefixo mais longo; nullptr quando nenhum serve
const TUnidade* UnidadeDe(const std::string& caminho, const std::vector<TUnidade>& tabela) {
    const TUnidade* melhor = nullptr;
    std::size_t tamanho = 0;
    for (const auto& u : tabela)
        for (const auto& p : u.prefixos)
            if (caminho.compare(0, p.size(), p) == 0 && p.size() > tamanho) {
                melhor = &u;
                tamanho = p.size();
            }
    return melhor;
}

bool Fonte(const fs::path& p) {
    const auto ext = p.extension().string();
    return ext == ".h" || ext == ".cpp" || ext == ".inc";
}

std::set<fs::path> Pastas(const fs::path& raiz, const std::vector<TUnidade>& tabela) {
    std::set<fs::path> r;
    for (const auto& u : tabela)
        for (const auto& p : u.prefixos) r.insert(raiz / fs::path(p).begin()->string());
    return r;
}

std::string Motivo(const TUnidade& de, const TUnidade* para) {
    if (!para) return "inclui um caminho fora das camadas";
    return "a camada " + de.nome + " não pode incluir " + para->nome;
}

void ConferirArquivo(const fs::path& raiz, const std::string& rel, const std::vector<TUnidade>& tabela,
                     std::vector<TViolacao>& r) {
    // Only quoted includes count; angle-bracket ones never match.
    static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
    // Never null here, because Conferir calls this only for files that UnidadeDe places.
    const TUnidade* de = UnidadeDe(rel, tabela);
    std::ifstream f(raiz / rel);
    std::string linha;
    for (int n = 1; std::getline(f, linha); ++n) {
        std::smatch m;
        if (!std::regex_search(linha, m, kInclude)) continue;
        const std::string incluido = m[1];
        // sem pasta: arquivo da mesma pasta ou gerado na compilação (ui_*.h)
        if (incluido.find('/') == std::string::npos) continue;
        const TUnidade* para = UnidadeDe(incluido, tabela);
        // An include from the same unit always passes. A path of no unit gives a null para and is
        // always reported.
        if (para == de || (para && de->permitidas.count(para->nome))) continue;
        r.push_back({rel, n, incluido, rel + ":" + std::to_string(n) + ": \"" + incluido + "\": " + Motivo(*de, para)});
    }
}

}  // namespace

std::vector<TUnidade> LerTabela(const fs::path& arquivo) {
    std::ifstream f(arquivo);
    if (!f) throw std::runtime_error("Tabela de camadas não encontrada: " + arquivo.string());
    std::vector<TUnidade> r;
    for (std::string linha; std::getline(f, linha);)
        if (!Palavras(linha).empty() && linha.front() != '#') r.push_back(LerUnidade(linha));
    ConferirNomes(r);
    return r;
}

std::vector<TViolacao> Conferir(const fs::path& raiz, const std::vector<TUnidade>& tabela) {
    std::vector<TViolacao> r;
    for (const auto& pasta : Pastas(raiz, tabela)) {
        // A prefix folder missing on disk is not an error.
        if (!fs::exists(pasta)) continue;
        for (const auto& e : fs::recursive_directory_iterator(pasta)) {
            if (!e.is_regular_file() || !Fonte(e.path())) continue;
            const std::string rel = fs::relative(e.path(), raiz).generic_string();
            if (!UnidadeDe(rel, tabela)) {
                // linha 0 and an empty incluido mark a file that lies under a walked folder but
                // matches no prefix.
                r.push_back({rel, 0, {}, rel + ": arquivo de nenhuma camada da tabela"});
                continue;
            }
            ConferirArquivo(raiz, rel, tabela, r);
        }
    }
    // Orders the report by path, then by linha.
    std::sort(r.begin(), r.end(), [](const TViolacao& a, const TViolacao& b) {
        return std::tie(a.arquivo, a.linha) < std::tie(b.arquivo, b.linha);
    });
    return r;
}

}  // namespace quir::camadas
