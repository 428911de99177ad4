#pragma once
// Gerador de XML do sistema: escreve elemento a elemento num texto, formata cada valor pelo
// tipo do campo, confere tamanho e presença e junta alertas em vez de falhar.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "comum/datahora.h"
#include "comum/moeda.h"

namespace quir {

// Tipos de campo, na numeração que os geradores e leitores usam
// clang-format off
enum TTipoCampoXML : int {
    ckTexto, ckInteiro, ckData, ckDataHora, ckDigitos, ckDecimal2, ckDecimal3, ckDecimal4,
    ckDecimal10, ckHora, ckDecimal6, ckDataCompacta, ckHoraCompacta, ckDataBR, ckDataHoraCompacta,
    ckLogico, ckTextoBruto, ckTextoNumerico
};
// clang-format on

// Valor entregue ao gerador
using TValorXML = std::variant<std::string, int64_t, double, TMoeda, TDataHora, bool>;

struct TGeradorOpcoes {
    char DecimalChar = '.';
    bool SomenteValidar = false;
    bool IdentarXML = false;
    bool RetirarEspacos = true;
    bool RetirarAcentos = true;
    int NivelIdentacao = 0;
    int TamanhoIdentacao = 3;
    bool SuprimirDecimais = false;
    bool TagVaziaNoFormatoResumido = true;
    std::string FormatoAlerta = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";
};

// Mensagens de alerta (CP1252)
namespace alerta {
extern const std::string NenhumValor;
extern const std::string TamanhoMenor;
extern const std::string TamanhoMaior;
extern const std::string ConteudoInvalido;
}  // namespace alerta

class TGerador {
public:
    std::string ArquivoFormatoXML;
    std::vector<std::string> ListaDeAlertas;
    TGeradorOpcoes Opcoes;
    std::string NivelDeTags;
    std::string IgnorarNoNivel;
    std::string IgnorarNaIdentacao;

    // Abre ("ide", "infCFe versao=\"0.07\""), fecha ("/ide") ou escreve um elemento
    // autofechado ("Transform Algorithm=\"...\"/")
    void EscreverGrupo(std::string_view tag, std::string_view id = {}, bool indentar = true);
    // ocorrencias 0: omitido quando vazio; 1: escrito mesmo vazio
    void EscreverCampo(TTipoCampoXML tipo, std::string_view id, std::string_view tag, int min, int max, int ocorrencias,
                       const TValorXML& valor, std::string_view descricao = {}, bool filtrarTexto = true);
    void EscreverCNPJCPF(std::string_view id1, std::string_view id2, std::string_view valor, int ocorrencias,
                         bool preencherZeros);
    void RegistrarAlerta(std::string_view id, std::string_view tag, std::string_view descricao,
                         std::string_view mensagem);

private:
    void EscreverLinha(std::string_view conteudo);
};

}  // namespace quir
