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
#include "comum/datahora.h"
#include "comum/moeda.h"

namespace quir {

// Valor lido: texto, inteiro, número ou data e hora, conforme o tipo do campo
using TValorLido = std::variant<std::string, int, double, TDataHora>;

// Texto com as posições dos seus "<"; os grupos recortados são faixas dele
class TTextoIndexado {
public:
    // Faixa de índices dos "<" de um trecho
    struct TIndices {
        std::size_t ini = 0, fim = 0;
    };

    explicit TTextoIndexado(std::string texto);
    const std::string& Texto() const { return texto_; }
    // Índices dos "<" dentro de [ini, fim), procurados só entre os de dentro
    TIndices Indices(std::size_t ini, std::size_t fim, TIndices dentro) const;
    TIndices Todos() const { return {0, menores_.size()}; }
    // Primeira ocorrência de alvo (que começa por "<") inteira dentro de [desde, ate), cujos
    // "<" estão entre os índices dados; semCaixa compara A-Z sem diferença de caixa (alvo
    // já em maiúsculas)
    std::size_t Achar(std::string_view alvo, std::size_t desde, std::size_t ate, TIndices indices,
                      bool semCaixa = false) const;
    // Tag que começa por corpo ("<..." ) e termina num dos fechos; vale a primeira ocorrência
    // do primeiro fecho da lista que existir no trecho (os seguintes só na falta dos anteriores).
    // qualFecho recebe o índice do fecho achado
    std::size_t AcharTag(std::string_view corpo, std::string_view fechos, std::size_t desde, std::size_t ate,
                         TIndices indices, bool semCaixa, std::size_t& qualFecho) const;

private:
    // Posições de todos os "<" e as mesmas separadas em baldes pelos três caracteres
    // seguintes (sem diferença de caixa), na ordem do texto dentro de cada balde
    static constexpr std::size_t kBaldes = 256;
    static constexpr std::size_t kMinimoBaldes = 128;  // trechos menores: busca direta
    static std::size_t Balde(const char* tresCaracteres);
    // Candidatos a partir de desde: os "<" do trecho ou, em trechos grandes, os do balde
    const uint32_t* Candidatos(std::string_view corpo, char fecho, std::size_t desde, TIndices indices,
                               const uint32_t*& fim) const;
    std::string texto_;
    std::vector<uint32_t> menores_;
    std::vector<uint32_t> porBalde_;
    std::array<uint32_t, kBaldes + 1> inicioBalde_{};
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
    void DefinirArquivo(std::string texto);
    // O documento pode ser também um trecho de outro já indexado (sem cópia nem novo índice)
    TFaixa Documento() const { return documento_; }
    void DefinirDocumento(TFaixa documento) { documento_ = std::move(documento); }
    // Posição (no documento atual) da primeira tag alvo ("<...") a partir de desde
    std::size_t AcharNoDocumento(std::string_view alvo, std::size_t desde = 0) const;
    // O trecho [ini, fim) do documento atual passa a ser o documento
    void DefinirTrechoDoDocumento(std::size_t ini, std::size_t fim) { documento_ = Trecho(documento_, ini, fim); }

    // Texto do grupo e torna-o o grupo corrente; vazio quando o grupo não existe
    std::string_view ExtrairGrupo(int nivel, std::string_view tagInicio, std::string_view tagFim = {}, int ocorrencia = 1);
    // Lança EErroConversao para ckLogico, ckTextoBruto, ckTextoNumerico e datas malformadas
    TValorLido LerCampo(TTipoCampoXML tipo, std::string_view tag, std::string_view tagParada = {});
    std::string LerAtributo(std::string_view nome, std::string_view grupo = {}) const;
    std::string LerCNPJCPF();

    // Leituras tipadas de LerCampo
    std::string LerTexto(std::string_view tag) { return std::get<std::string>(LerCampo(ckTexto, tag)); }
    std::string LerDigitos(std::string_view tag) { return std::get<std::string>(LerCampo(ckDigitos, tag)); }
    int LerInteiro(std::string_view tag) { return std::get<int>(LerCampo(ckInteiro, tag)); }
    double LerDecimal(std::string_view tag, TTipoCampoXML tipo = ckDecimal10) { return std::get<double>(LerCampo(tipo, tag)); }
    // Decimal arredondado ao décimo de milésimo
    TMoeda LerMoeda(std::string_view tag, TTipoCampoXML tipo = ckDecimal2) { return TMoeda::DeReal(LerDecimal(tag, tipo)); }
    TDataHora LerDataHora(TTipoCampoXML tipo, std::string_view tag) { return std::get<TDataHora>(LerCampo(tipo, tag)); }

    std::string_view Grupo() const { return grupo_.Vista(); }
    void DefinirGrupo(std::string_view grupo);
    // O documento inteiro passa a ser o grupo corrente
    void GrupoDocumento() { grupo_ = Origem(0); }
    // Texto extraído no nível (0 é o documento inteiro)
    std::string_view Nivel(int nivel) const;

private:
    struct TAchado {
        std::size_t pos, tamanho;
    };
    const TFaixa& Origem(int nivel) const;
    static TFaixa Trecho(const TFaixa& dentro, std::size_t ini, std::size_t fim);
    TAchado AcharFechamento(const TFaixa& f, std::string_view nome, std::size_t desde, std::size_t ate);
    std::size_t AcharAbertura(const TFaixa& f, std::string_view nome, std::size_t desde, std::size_t ate);
    std::string_view ConteudoDe(std::string_view tag, std::string_view tagParada);
    // prefixo ("<" ou "</") e a tag aparada, em maiúsculas A-Z quando maiusculas, no buffer
    static std::string_view Agulha(std::string& buffer, std::string_view prefixo, std::string_view tag, bool maiusculas);

    TFaixa documento_;
    std::array<TFaixa, 11> niveis_;
    TFaixa grupo_;
    std::string agulha_, fechamento_;  // reaproveitados nas buscas
};

}  // namespace quir
