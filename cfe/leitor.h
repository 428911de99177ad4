#pragma once
// Leitor de XML do sistema: trabalha sobre o texto com buscas de trechos. Recorta um grupo
// pelas tags de abertura e fechamento e lê desse grupo valores de elementos e atributos.
// Os textos recortados guardam as posições dos seus "<", e as buscas de tags andam só por elas.
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "cfe/gerador.h"
#include "cfe/nome_tag.h"
#include "comum/datahora.h"
#include "comum/moeda.h"

namespace quir {

// Valor lido: texto, inteiro, número ou data e hora, conforme o tipo do campo
using TValorLido = std::variant<std::string, int, double, TDataHora>;

// Faixa de índices dos "<" de um trecho no índice de tags do texto
struct TIndicesTags {
    std::size_t ini = 0, fim = 0;
};

// Texto com o índice das suas tags e tabela de nomes de um trecho (internos do leitor)
class TTextoIndexado;
class TTabelaNomes;

class TLeitor {
public:
    // Trecho [ini, fim) de um texto; o texto fica vivo enquanto um nível o usar
    struct TFaixa {
        std::shared_ptr<const TTextoIndexado> base;
        std::size_t ini = 0, fim = 0;
        TIndicesTags indices;
        std::string_view Vista() const;
    };

    TLeitor();
    ~TLeitor();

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
    // Texto como está entre as tags, só com as entidades desfeitas: os brancos do começo e do fim
    // contam (senhas e chaves)
    std::string LerTextoExato(TNomeTag tag);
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
    static constexpr std::size_t kNiveis = 11;
    struct TTabelas;
    // Tabela de nomes do nível (montada no primeiro uso); nula em trechos grandes ou sem nível
    const TTabelaNomes* Tabela(int nivel);
    TAchado AcharFechamento(int nivel, const TNomeTag& nome, std::size_t desde, std::size_t ate);
    std::size_t AcharAbertura(int nivel, const TNomeTag& nome, std::size_t desde, std::size_t ate);
    std::string_view ConteudoDe(const TNomeTag& tag, const TNomeTag& tagParada, bool aparar = true);

    TFaixa documento_;
    std::array<TFaixa, kNiveis> niveis_;
    TFaixa grupo_;
    int nivelGrupo_ = -1;                // nível de que o grupo corrente é o texto; -1 quando não é de nível
    std::unique_ptr<TTabelas> tabelas_;  // uma por nível
};

}  // namespace quir
