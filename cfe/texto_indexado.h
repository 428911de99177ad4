#pragma once
// Índice das tags de um texto, interno do leitor de XML: as posições dos "<", o resumo do nome
// de cada tag, os baldes por resumo e as tabelas de primeiros nomes dos trechos.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cfe/leitor.h"
#include "cfe/nome_tag.h"

namespace quir {

class TTextoIndexado;

// Primeiro "<" de cada nome num trecho: buscas que partem do início do trecho viram consultas
class TTabelaNomes {
public:
    bool Montada() const { return montada_; }
    void Invalidar() { montada_ = false; }
    void Montar(const TTextoIndexado& texto, TIndicesTags indices);
    // Índice do primeiro "<" do trecho com o resumo; o fim do trecho quando não há
    std::size_t Primeiro(uint32_t resumo) const;
    TIndicesTags Indices() const { return indices_; }

private:
    std::size_t Posicao(uint32_t resumo) const { return ((resumo * 2654435761u) >> 16) & (primeiros_.size() - 1); }
    bool montada_ = false;
    TIndicesTags indices_;
    const std::vector<uint32_t>* nomes_ = nullptr;
    std::vector<uint32_t> primeiros_;  // endereçamento aberto; kVago nas posições livres
};

// Texto com as posições dos seus "<" e um resumo do nome de cada tag (os caracteres depois do
// "<" até o primeiro ">", branco, quebra de linha, tabulação, ":" ou "<", sem diferença de caixa);
// os grupos recortados são faixas dele
class TTextoIndexado {
public:
    using TIndices = TIndicesTags;
    using TTabela = TTabelaNomes;

    // Tag procurada: o prefixo ("<" ou "</"), o nome e o resumo do que vem depois do "<", que só
    // serve quando isso é um nome inteiro
    struct TAlvo {
        std::string_view prefixo, nome;
        bool resumivel;
        uint32_t resumo;
        std::size_t Tamanho() const { return prefixo.size() + nome.size(); }
    };
    static TAlvo Alvo(std::string_view prefixo, const TNomeTag& nome) {
        // O resumo é do que vem depois do "<"; o do prefixo se junta ao já calculado do nome
        bool cortado = prefixo.empty() || prefixo[0] != '<' || !nome.Inteiro();
        uint32_t resumo = 0;
        for (std::size_t k = 1; k < prefixo.size(); ++k) {
            cortado |= nome_tag::FimDeNome(prefixo[k]);
            resumo = nome_tag::Acumular(resumo, prefixo[k]);
        }
        return {prefixo, nome.Nome(), !cortado, resumo * nome.Potencia() + nome.Resumo()};
    }

    explicit TTextoIndexado(std::string texto);
    const std::string& Texto() const { return texto_; }
    // Índices dos "<" dentro de [ini, fim), procurados só entre os de dentro
    TIndices Indices(std::size_t ini, std::size_t fim, TIndices dentro) const;
    TIndices Todos() const { return {0, menores_.size()}; }
    // Primeira ocorrência de alvo (que começa por "<") inteira dentro de [desde, ate), cujos
    // "<" estão entre os índices dados
    std::size_t Achar(std::string_view alvo, std::size_t desde, std::size_t ate, TIndices indices) const;
    // Tag que começa pelo prefixo e o nome do alvo (semCaixa: o nome sem diferença de caixa A-Z) e
    // termina num dos fechos; vale a primeira ocorrência do primeiro fecho da lista que existir no
    // trecho (os seguintes só na falta dos anteriores).
    // qualFecho recebe o índice do fecho achado. A tabela, quando dada, é a do trecho dos índices
    std::size_t AcharTag(const TAlvo& alvo, std::string_view fechos, std::size_t desde, std::size_t ate,
                         TIndices indices, bool semCaixa, std::size_t& qualFecho,
                         const TTabela* tabela = nullptr) const;

private:
    friend class TTabelaNomes;
    // Tag procurada e o melhor achado até aqui
    struct TBusca;
    // Trechos com mais "<" que isto procuram nos baldes (separados pelo resumo do nome)
    static constexpr std::size_t kMinimoBaldes = 64;
    std::size_t Balde(uint32_t resumo) const { return (resumo * 2654435761u) >> (32 - bitsBaldes_); }
    void MontarBaldes();
    // Confere a tag no "<" de índice i; verdadeiro quando não há como achar uma melhor depois
    bool Conferir(TBusca& b, std::size_t i) const;
    // Índice do primeiro "<" em desde ou depois, entre os índices dados
    std::size_t PrimeiroIndice(std::size_t desde, TIndices indices) const;
    // Confere os "<" de mesmo resumo a partir do índice i
    std::size_t PercorrerResumo(TBusca& b, std::size_t i, std::size_t fim) const;
    // Busca em todos os "<" do trecho (tags cujo nome não dá para resumir)
    std::size_t AcharSemResumo(TBusca& b, std::size_t desde, TIndices indices) const;
    std::size_t AcharPorResumo(TBusca& b, std::size_t desde, TIndices indices, const TTabela* tabela) const;
    std::string texto_;
    std::vector<uint32_t> menores_;      // posições dos "<"
    std::vector<uint32_t> nomes_;        // resumo do nome de cada "<"
    std::vector<uint32_t> porBalde_;     // índices dos "<", por balde e na ordem do texto
    std::vector<uint32_t> inicioBalde_;  // vazio em textos pequenos
    unsigned bitsBaldes_ = 5;
};

}  // namespace quir
