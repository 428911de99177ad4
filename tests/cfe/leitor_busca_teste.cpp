// O leitor indexado dá as mesmas posições, grupos e conteúdos que a busca de trechos feita à
// mão, direto no texto, em documentos sorteados (pequenos e grandes, com nomes repetidos, caixas
// trocadas, atributos, quebras de linha, prefixos com ":" e fechamentos faltando)
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <string_view>

#include "cfe/leitor.h"

namespace quir {
namespace {

constexpr std::size_t npos = std::string::npos;

// Only ASCII a to z are changed, so accented bytes and the string's length stay the same. Because
// the length is kept, a position found in the uppercased copy is also valid in the original.
std::string MaiusculasAZ(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Every byte up to 32 counts as blank: space and control characters such as tab, CR and LF.
std::string SemBrancosNasPontas(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
    return std::string(s);
}

// Busca direta: "</nome>" ou, sem ele, "</nome:" até o próximo ">"; devolve início e tamanho
std::pair<std::size_t, std::size_t> Fechamento(const std::string& t, const std::string& nome, std::size_t desde) {
    if (auto p = t.find("</" + nome + ">", desde); p != npos) return {p, nome.size() + 3};
    auto p = t.find("</" + nome + ":", desde);
    if (p == npos) return {npos, 0};
    auto f = t.find('>', p);
    return {p, (f == npos ? t.size() : f + 1) - p};
}

// niveis[0] holds the whole document. ExtrairGrupo at level n reads niveis[n-1] and stores its
// result in niveis[n], so the 11 slots allow levels 1 to 10.
struct TLeitorDireto {
    std::array<std::string, 11> niveis;
    std::string grupo;

    // First, ocorrencia-1 closing tags are skipped. The text is then cut just after the next
    // close, and the first "<inicio" found in what is left starts the group, which runs to the
    // first close after it. For example, occurrence 2 of MP in "<MP>1</MP><MP>2</MP>" skips
    // through the first </MP> and gives "<MP>2</MP>". On failure grupo is emptied, but
    // niveis[nivel] keeps its old value.
    std::string ExtrairGrupo(int nivel, const std::string& inicio, std::string fim, int ocorrencia) {
        if (fim.empty()) fim = inicio;
        grupo.clear();
        std::string texto = niveis[nivel - 1];
        for (int k = 1; k < ocorrencia; ++k) {
            auto [p, n] = Fechamento(texto, fim, 0);
            texto = p == npos ? std::string() : texto.substr(p + n);
        }
        auto [p, n] = Fechamento(texto, fim, 0);
        if (p == npos) return {};
        texto = texto.substr(0, p + n);
        std::size_t a = npos;
        // The name must be followed by '>', whitespace or ':', so "<a" never matches "<ab". The
        // delimiters are tried in this order and the first one found anywhere wins, not the
        // earliest position in the text.
        for (char fecho : std::string_view("> \n\r\t:"))
            if ((a = texto.find("<" + inicio + fecho)) != npos) break;
        if (a == npos) return {};
        texto = texto.substr(a);
        auto [q, m] = Fechamento(texto, fim, 0);
        // The trimmed group becomes both the current group and the text searched by the next
        // level.
        grupo = niveis[nivel] = SemBrancosNasPontas(texto.substr(0, q + m));
        return grupo;
    }

    // The tag is found without regard to ASCII case, but the content is cut from the original-case
    // grupo. Entities are not decoded. If parada's opening tag comes before the tag, the field
    // counts as absent, and a missing close also gives "".
    std::string Conteudo(const std::string& tag, const std::string& parada) const {
        const std::string g = MaiusculasAZ(grupo), t = MaiusculasAZ(tag);
        const auto b = g.find("<" + t + ">");
        if (b == npos) return {};
        if (!parada.empty()) {
            const auto c = g.find("<" + MaiusculasAZ(parada) + ">");
            if (c != npos && c < b) return {};
        }
        const auto ini = b + t.size() + 2;
        const auto fim = g.find("</" + t + ">", ini);
        return fim == npos ? std::string() : SemBrancosNasPontas(std::string_view(grupo).substr(ini, fim - ini));
    }
};

// The names include case pairs (a/A, MP/mp) and prefixes of one another (a/ab), so case handling
// and name boundaries are both exercised.
constexpr std::string_view kNomes[] = {"a", "A", "ab", "MP", "mp", "det", "prod", "vPIS", "x"};

// Each piece takes one of nine shapes. Closing tags get two of the nine choices, and the rest are
// plain, attributed, newline-ended and ':'-prefixed tags, text and an entity.
std::string Sortear(std::mt19937& sorte, std::size_t pedacos) {
    const auto nome = [&] { return std::string(kNomes[sorte() % std::size(kNomes)]); };
    std::string doc;
    for (std::size_t i = 0; i < pedacos; ++i) {
        switch (sorte() % 9) {
            case 0: doc += "<" + nome() + ">"; break;
            case 1:
            case 2: doc += "</" + nome() + ">"; break;
            case 3: doc += "<" + nome() + " k=\"v\">"; break;
            case 4: doc += "<" + nome() + "\n>"; break;
            case 5: doc += "<" + nome() + ":y>"; break;
            case 6: doc += "</" + nome() + ":y>"; break;
            case 7: doc += " 12 "; break;
            default: doc += "&amp;"; break;
        }
    }
    return doc;
}

TEST(LeitorBusca, IgualABuscaDiretaNoTexto) {
    // A fixed seed makes every run produce the same documents, and each failure prints the
    // document and the query.
    std::mt19937 sorte(20151);
    for (std::size_t pedacos : {12u, 60u, 400u, 1500u}) {
        for (int documento = 0; documento < 25; ++documento) {
            const std::string doc = Sortear(sorte, pedacos);
            TLeitor leitor;
            leitor.SetArquivo(doc);
            TLeitorDireto direto;
            direto.niveis[0] = doc;
            // Tags inteiras (pelo índice) e trechos quaisquer começados por "<"
            for (std::string_view alvo : {"<MP>", "</det>", "<vPIS:", "<ab k", "<pro", "</x", "<", "<a\n>"}) {
                // desde ranges from 0 to doc.size() inclusive, so a search starting at the very
                // end is covered too.
                const std::size_t desde = sorte() % (doc.size() + 1);
                ASSERT_EQ(leitor.AcharNoDocumento(alvo, desde), doc.find(alvo, desde)) << doc << "\n" << alvo;
            }
            for (int passo = 0; passo < 40; ++passo) {
                const int nivel = 1 + static_cast<int>(sorte() % 3);
                const std::string inicio(kNomes[sorte() % std::size(kNomes)]);
                const std::string fim = sorte() % 4 == 0 ? std::string(kNomes[sorte() % std::size(kNomes)]) : "";
                const int ocorrencia = 1 + static_cast<int>(sorte() % 3);
                ASSERT_EQ(leitor.ExtrairGrupo(nivel, inicio, fim, ocorrencia),
                          direto.ExtrairGrupo(nivel, inicio, fim, ocorrencia))
                    << doc << "\nnível " << nivel << " " << inicio << "/" << fim << " #" << ocorrencia;
                for (int campo = 0; campo < 4; ++campo) {
                    const std::string tag(kNomes[sorte() % std::size(kNomes)]);
                    const std::string parada = campo == 3 ? std::string(kNomes[sorte() % std::size(kNomes)]) : "";
                    // ckDigitos returns the raw text as a string, which makes it comparable with
                    // Conteudo, which neither decodes nor converts anything.
                    ASSERT_EQ(std::get<std::string>(leitor.LerCampo(ckDigitos, tag, parada)),
                              direto.Conteudo(tag, parada))
                        << direto.grupo << "\ntag " << tag << " parada " << parada;
                }
            }
        }
    }
}

}  // namespace
}  // namespace quir
