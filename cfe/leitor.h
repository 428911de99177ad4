#pragma once
// Leitor de XML do sistema: trabalha sobre o texto com buscas de trechos. Recorta um grupo
// pelas tags de abertura e fechamento e lê desse grupo valores de elementos e atributos.
// Os textos recortados guardam as posições dos seus "<", e as buscas de tags andam só por elas.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cfe/gerador.h"
#include "cfe/nome_tag.h"
#include "comum/datahora.h"
#include "comum/moeda.h"

namespace quir {

// Valor lido: texto, inteiro, número ou data e hora, conforme o tipo do campo
using TValorLido = std::variant<std::string, int, double, TDataHora>;

// Texto com as posições dos seus "<" e um resumo do nome de cada tag (os caracteres depois do
// "<" até o primeiro ">", branco, quebra de linha, tabulação, ":" ou "<", sem diferença de caixa);
// os grupos recortados são faixas dele
class TTextoIndexado {
public:
    // Faixa de índices dos "<" de um trecho
    struct TIndices {
        std::size_t ini = 0, fim = 0;
    };

    // Primeiro "<" de cada nome num trecho: buscas que partem do início do trecho viram consultas
    class TTabela {
    public:
        bool Montada() const { return montada_; }
        void Invalidar() { montada_ = false; }
        void Montar(const TTextoIndexado& texto, TIndices indices);
        // Índice do primeiro "<" do trecho com o resumo; o fim do trecho quando não há
        std::size_t Primeiro(uint32_t resumo) const;
        TIndices Indices() const { return indices_; }

    private:
        std::size_t Posicao(uint32_t resumo) const { return ((resumo * 2654435761u) >> 16) & (primeiros_.size() - 1); }
        bool montada_ = false;
        TIndices indices_;
        const std::vector<uint32_t>* nomes_ = nullptr;
        std::vector<uint32_t> primeiros_;  // endereçamento aberto; kVago nas posições livres
    };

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

class TLeitor {
public:
    // Trecho [ini, fim) de um texto; o texto fica vivo enquanto um nível o usar
    struct TFaixa {
        std::shared_ptr<const TTextoIndexado> base;
        std::size_t ini = 0, fim = 0;
        TTextoIndexado::TIndices indices;
        std::string_view Vista() const { return std::string_view(base->Texto()).substr(ini, fim - ini); }
    };

    TLeitor();

    // Documento inteiro (nível 0)
    std::string_view Arquivo() const { return documento_.Vista(); }
    void SetArquivo(std::string texto);
    // O documento pode ser também um trecho de outro já indexado (sem cópia nem novo índice)
    TFaixa Documento() const { return documento_; }
    void SetDocumento(TFaixa documento);
    // Posição (no documento atual) da primeira tag alvo ("<...") a partir de desde
    std::size_t AcharNoDocumento(std::string_view alvo, std::size_t desde = 0) const;
    // O trecho [ini, fim) do documento atual passa a ser o documento
    void SetTrechoDoDocumento(std::size_t ini, std::size_t fim) { SetDocumento(Trecho(documento_, ini, fim)); }

    // Texto do grupo e torna-o o grupo corrente; vazio quando o grupo não existe
    std::string_view ExtrairGrupo(int nivel, TNomeTag tagInicio, TNomeTag tagFim = {}, int ocorrencia = 1);
    // Lança EErroConversao para ckLogico, ckTextoBruto, ckTextoNumerico e datas malformadas
    TValorLido LerCampo(TTipoCampoXML tipo, TNomeTag tag, TNomeTag tagParada = {});
    std::string LerAtributo(std::string_view nome, std::string_view grupo = {}) const;
    std::string LerCNPJCPF();

    // Leituras tipadas de LerCampo
    std::string LerTexto(TNomeTag tag) { return std::get<std::string>(LerCampo(ckTexto, tag)); }
    std::string LerDigitos(TNomeTag tag) { return std::get<std::string>(LerCampo(ckDigitos, tag)); }
    int LerInteiro(TNomeTag tag) { return std::get<int>(LerCampo(ckInteiro, tag)); }
    double LerDecimal(TNomeTag tag, TTipoCampoXML tipo = ckDecimal10) { return std::get<double>(LerCampo(tipo, tag)); }
    // Decimal arredondado ao décimo de milésimo
    TMoeda LerMoeda(TNomeTag tag, TTipoCampoXML tipo = ckDecimal2) { return TMoeda::DeReal(LerDecimal(tag, tipo)); }
    TDataHora LerDataHora(TTipoCampoXML tipo, TNomeTag tag) { return std::get<TDataHora>(LerCampo(tipo, tag)); }

    std::string_view Grupo() const { return grupo_.Vista(); }
    void SetGrupo(std::string_view grupo);
    // O documento inteiro passa a ser o grupo corrente
    void GrupoDocumento() { grupo_ = Origem(0), nivelGrupo_ = 0; }
    // Texto extraído no nível (0 é o documento inteiro)
    std::string_view Nivel(int nivel) const;

private:
    struct TAchado {
        std::size_t pos, tamanho;
    };
    const TFaixa& Origem(int nivel) const;
    static TFaixa Trecho(const TFaixa& dentro, std::size_t ini, std::size_t fim);
    // Tabela de nomes do nível (montada no primeiro uso); nula em trechos grandes ou sem nível
    const TTextoIndexado::TTabela* Tabela(int nivel);
    TAchado AcharFechamento(int nivel, const TNomeTag& nome, std::size_t desde, std::size_t ate);
    std::size_t AcharAbertura(int nivel, const TNomeTag& nome, std::size_t desde, std::size_t ate);
    std::string_view ConteudoDe(const TNomeTag& tag, const TNomeTag& tagParada);

    TFaixa documento_;
    std::array<TFaixa, 11> niveis_;
    TFaixa grupo_;
    int nivelGrupo_ = -1;  // nível de que o grupo corrente é o texto; -1 quando não é de nível
    std::array<TTextoIndexado::TTabela, 11> tabelas_;  // uma por nível
};

}  // namespace quir
