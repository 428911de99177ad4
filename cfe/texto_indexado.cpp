/*
 * Indexes a text by the position of each "<" and a case-insensitive hash of the name after it,
 * then answers tag searches over ranges of those indexes. When the target is a whole tag name,
 * hashes are compared first, using the TTabelaNomes built for that exact range, the hash buckets
 * of texts with many tags, or a plain scan of the range. Other targets check each "<" directly.
 * Conferir does the final character check and keeps the best match so far, and that match decides
 * when a scan may stop.
 */
#include "cfe/texto_indexado.h"

#include <algorithm>
#include <cstring>

namespace quir {

namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr uint32_t kVago = UINT32_MAX;

using nome_tag::Acumular;
using nome_tag::FimDeNome;
using nome_tag::MaiusculaAZ;

}  // namespace

struct TTextoIndexado::TBusca {
    TAlvo alvo;
    std::string_view fechos;
    std::size_t ate;
    bool semCaixa;
    std::size_t melhor, qualFecho;
};

void TTabelaNomes::Montar(const TTextoIndexado& texto, TIndicesTags indices) {
    nomes_ = &texto.nomes_;
    indices_ = indices;
    std::size_t tamanho = 8;
    while (tamanho < 2 * (indices.fim - indices.ini)) tamanho *= 2;
    primeiros_.resize(tamanho);
    std::memset(primeiros_.data(), 0xFF, tamanho * sizeof(uint32_t));  // todas kVago
    for (std::size_t i = indices.ini; i < indices.fim; ++i) {
        const uint32_t r = texto.nomes_[i];
        std::size_t p = Posicao(r);
        while (primeiros_[p] != kVago && texto.nomes_[primeiros_[p]] != r) p = (p + 1) & (tamanho - 1);
        // Indexes rise, so the slot keeps the earliest "<" with each hash; later ones with the
        // same hash find their slot taken and are skipped.
        if (primeiros_[p] == kVago) primeiros_[p] = static_cast<uint32_t>(i);
    }
    montada_ = true;
}

std::size_t TTabelaNomes::Primeiro(uint32_t resumo) const {
    for (std::size_t p = Posicao(resumo);; p = (p + 1) & (primeiros_.size() - 1)) {
        // An empty slot means no "<" in the range has this hash, and returning fim leaves
        // PercorrerResumo nothing to scan.
        if (primeiros_[p] == kVago) return indices_.fim;
        if ((*nomes_)[primeiros_[p]] == resumo) return primeiros_[p];
    }
}

TTextoIndexado::TTextoIndexado(std::string texto) : texto_(std::move(texto)) {
    // Entre as tags há quase sempre poucos bytes: um laço por byte, e memchr só nos conteúdos
    // longos (chamar memchr a cada tag custa mais)
    constexpr std::size_t kPasso = 16;
    const char* t = texto_.data();
    const std::size_t n = texto_.size();
    menores_.reserve(n / 8);
    nomes_.reserve(n / 8);
    for (std::size_t p = 0; p < n;) {
        const std::size_t limite = std::min(p + kPasso, n);
        while (p < limite && t[p] != '<') ++p;
        // There was no "<" in the first 16 bytes, so memchr searches the rest of the text.
        if (p == limite && p < n) {
            const void* achado = std::memchr(t + p, '<', n - p);
            p = achado ? static_cast<std::size_t>(static_cast<const char*>(achado) - t) : n;
        }
        if (p == n) break;
        uint32_t resumo = 0;
        std::size_t q = p + 1;
        // The hash stops at the first terminator, so "</seg>" hashes "/seg", the same value Alvo
        // builds for prefix "</" and name "seg".
        for (; q < n && !FimDeNome(t[q]); ++q) resumo = Acumular(resumo, t[q]);
        menores_.push_back(static_cast<uint32_t>(p));
        nomes_.push_back(resumo);
        // Scanning resumes at the terminator, so the second "<" in "<a<b" is indexed as well.
        p = q;
    }
    if (menores_.size() > kMinimoBaldes) MontarBaldes();
}

// Distribuição estável dos índices nos baldes
void TTextoIndexado::MontarBaldes() {
    // Uns dois "<" por balde
    while (bitsBaldes_ < 10 && (std::size_t{1} << bitsBaldes_) < menores_.size() / 2) ++bitsBaldes_;
    // Bucket bits start at 5 (32 buckets) and grow up to 10 until the count reaches half the tags,
    // so 200 tags give 128 buckets. A counting sort then places the indexes, and each bucket stays
    // in ascending order, as the lower_bound in AcharPorResumo requires.
    inicioBalde_.assign((std::size_t{1} << bitsBaldes_) + 1, 0);
    for (uint32_t r : nomes_) ++inicioBalde_[Balde(r) + 1];
    for (std::size_t b = 1; b < inicioBalde_.size(); ++b) inicioBalde_[b] += inicioBalde_[b - 1];
    std::vector<uint32_t> proximo(inicioBalde_.begin(), inicioBalde_.end() - 1);
    porBalde_.resize(nomes_.size());
    for (std::size_t i = 0; i < nomes_.size(); ++i) porBalde_[proximo[Balde(nomes_[i])]++] = static_cast<uint32_t>(i);
}

TTextoIndexado::TIndices TTextoIndexado::Indices(std::size_t ini, std::size_t fim, TIndices dentro) const {
    const auto a = menores_.begin() + static_cast<std::ptrdiff_t>(dentro.ini);
    const auto b = menores_.begin() + static_cast<std::ptrdiff_t>(dentro.fim);
    // Both searches run only inside dentro, so the result is always a subrange of it.
    const auto i = std::lower_bound(a, b, ini);
    const auto f = std::lower_bound(i, b, fim);
    return {static_cast<std::size_t>(i - menores_.begin()), static_cast<std::size_t>(f - menores_.begin())};
}

std::size_t TTextoIndexado::Achar(std::string_view alvo, std::size_t desde, std::size_t ate, TIndices indices) const {
    ate = std::min(ate, texto_.size());
    // A target such as "<seg>", whose last character is a terminator, becomes prefix "<", name
    // "seg" and fecho ">" for AcharTag. Names that trimming would shorten, or that contain
    // terminators, fall through to the plain scan.
    if (alvo.size() >= 2 && FimDeNome(alvo.back())) {
        // Nome com brancos nas pontas não é aparado aqui: vai pela conferência de cada "<"
        const std::string_view nome = alvo.substr(1, alvo.size() - 2);
        const TAlvo a = Alvo(alvo.substr(0, 1), TNomeTag(nome));
        std::size_t qual;
        if (a.resumivel && a.nome.size() == nome.size())
            return AcharTag(a, alvo.substr(alvo.size() - 1), desde, ate, indices, false, qual);
    }
    // Um trecho qualquer: confere cada "<", de início pelo caractere seguinte
    if (alvo.empty() || alvo[0] != '<') return npos;
    for (std::size_t i = PrimeiroIndice(desde, indices); i < indices.fim; ++i) {
        const std::size_t p = menores_[i];
        // Positions rise with the index, so once one candidate would end past ate, no later one
        // fits.
        if (p + alvo.size() > ate) break;
        if (alvo.size() > 1 && texto_[p + 1] != alvo[1]) continue;
        if (std::string_view(texto_).substr(p, alvo.size()) == alvo) return p;
    }
    return npos;
}

std::size_t TTextoIndexado::AcharTag(const TAlvo& alvo, std::string_view fechos, std::size_t desde, std::size_t ate,
                                     TIndices indices, bool semCaixa, std::size_t& qualFecho,
                                     const TTabela* tabela) const {
    ate = std::min(ate, texto_.size());
    qualFecho = fechos.size();
    // qualFecho is preset to fechos.size(), which means none was found. npos also comes back when
    // the target plus one fecho cannot fit before ate.
    if (fechos.empty() || alvo.prefixo.empty() || alvo.prefixo[0] != '<' || alvo.Tamanho() + 1 > ate) return npos;
    TBusca b{alvo, fechos, ate, semCaixa, npos, fechos.size()};
    // O resumo serve quando o alvo seguido de um dos fechos é um nome inteiro de tag
    if (alvo.resumivel && std::all_of(fechos.begin(), fechos.end(), FimDeNome))
        AcharPorResumo(b, desde, indices, tabela);
    else
        AcharSemResumo(b, desde, indices);
    qualFecho = b.qualFecho;
    return b.melhor;
}

bool TTextoIndexado::Conferir(TBusca& b, std::size_t i) const {
    // Character 0 of the prefix is the "<" at this position, so the loop starts at 1. t[n] lies
    // before ate because every caller stops when menores_[i] + n + 1 > ate.
    const char* t = texto_.data() + menores_[i];
    const std::string_view prefixo = b.alvo.prefixo, nome = b.alvo.nome;
    for (std::size_t k = 1; k < prefixo.size(); ++k)
        if (t[k] != prefixo[k]) return false;
    t += prefixo.size();
    std::size_t k = 0;
    if (b.semCaixa)
        while (k < nome.size() && MaiusculaAZ(t[k]) == MaiusculaAZ(nome[k])) ++k;
    else
        while (k < nome.size() && t[k] == nome[k]) ++k;
    if (k < nome.size()) return false;
    const std::size_t n = nome.size();
    // Os fechos não são letras: a caixa não importa
    std::size_t j = 0;
    while (j < b.qualFecho && b.fechos[j] != t[n]) ++j;
    // Only fechos ranked before the best so far count. With fechos "> ", "<a " at 10 is kept and
    // the scan goes on; "<a>" at 50 then replaces it with qualFecho 0 and ends the scan.
    if (j >= b.qualFecho) return false;
    b.melhor = menores_[i], b.qualFecho = j;
    return j == 0;
}

std::size_t TTextoIndexado::PrimeiroIndice(std::size_t desde, TIndices indices) const {
    if (indices.ini == indices.fim || menores_[indices.ini] >= desde) return indices.ini;
    const auto fim = menores_.begin() + static_cast<std::ptrdiff_t>(indices.fim);
    return static_cast<std::size_t>(
        std::lower_bound(menores_.begin() + static_cast<std::ptrdiff_t>(indices.ini), fim, desde) - menores_.begin());
}

std::size_t TTextoIndexado::AcharSemResumo(TBusca& b, std::size_t desde, TIndices indices) const {
    const std::size_t n = b.alvo.Tamanho();
    for (std::size_t i = PrimeiroIndice(desde, indices); i < indices.fim; ++i)
        if (menores_[i] + n + 1 > b.ate || Conferir(b, i)) break;
    return b.melhor;
}

std::size_t TTextoIndexado::PercorrerResumo(TBusca& b, std::size_t i, std::size_t fim) const {
    const std::size_t n = b.alvo.Tamanho();
    for (; i < fim; ++i) {
        // Equal hashes can still belong to different names; Conferir compares the characters.
        if (nomes_[i] != b.alvo.resumo) continue;
        if (menores_[i] + n + 1 > b.ate || Conferir(b, i)) break;
    }
    return b.melhor;
}

std::size_t TTextoIndexado::AcharPorResumo(TBusca& b, std::size_t desde, TIndices indices,
                                           const TTabela* tabela) const {
    const std::size_t i = PrimeiroIndice(desde, indices);
    // Do início do trecho, a tabela dá o primeiro "<" com o resumo
    if (tabela && i == indices.ini && tabela->Indices().ini == indices.ini && tabela->Indices().fim == indices.fim)
        return PercorrerResumo(b, tabela->Primeiro(b.alvo.resumo), indices.fim);
    // Texts without buckets, and ranges of at most 64 tags, are scanned in order comparing hashes.
    if (inicioBalde_.empty() || indices.fim - indices.ini <= kMinimoBaldes) return PercorrerResumo(b, i, indices.fim);
    // Nos baldes só há as tags de mesmo resumo (ou quase), na ordem do texto
    const std::size_t balde = Balde(b.alvo.resumo);
    const auto ini = porBalde_.begin() + inicioBalde_[balde], fim = porBalde_.begin() + inicioBalde_[balde + 1];
    // A bucket mixes hashes, so nomes_ is still compared. Its indexes ascend, so lower_bound finds
    // the first one at or after i.
    auto it = std::lower_bound(ini, fim, i);
    for (; it != fim && *it < indices.fim; ++it) {
        if (menores_[*it] + b.alvo.Tamanho() + 1 > b.ate) break;
        if (nomes_[*it] == b.alvo.resumo && Conferir(b, *it)) break;
    }
    return b.melhor;
}

}  // namespace quir
