#pragma once
// Enumerações dos documentos e do SAT e as tabelas que as convertem de e para os códigos
// em texto (tpAmb "1", CST "00", cMP "01"...). Cada tabela é uma lista de pares
// (texto, valor); algumas têm uma tabela de escrita e outra de leitura.
#include <span>
#include <string>
#include <string_view>

#include "comum/texto.h"

namespace quir {

enum TTipoAmbiente : int { taProducao, taHomologacao };

// clang-format off
enum TOrigemMercadoria : int {
    oeNacional, oeEstrangeiraImportacaoDireta, oeEstrangeiraAdquiridaBrasil,
    oeNacionalConteudoImportacaoSuperior40, oeNacionalProcessosBasicos,
    oeNacionalConteudoImportacaoInferiorIgual40, oeEstrangeiraImportacaoDiretaSemSimilar,
    oeEstrangeiraAdquiridaBrasilSemSimilar, oeNacionalConteudoImportacaoSuperior70
};

enum TCSTIcms : int {
    cst00, cst10, cst20, cst30, cst40, cst41, cst45, cst50, cst51, cst60, cst70, cst80, cst81, cst90,
    cstPart10, cstPart90, cstRep41, cstVazio, cstICMSOutraUF, cstICMSSN, cstRep60
};

enum TCSOSNIcms : int {
    csosnVazio, csosn101, csosn102, csosn103, csosn201, csosn202, csosn203, csosn300, csosn400,
    csosn500, csosn900
};

enum TCstPis : int {
    pis01, pis02, pis03, pis04, pis05, pis06, pis07, pis08, pis09, pis49, pis50, pis51, pis52, pis53,
    pis54, pis55, pis56, pis60, pis61, pis62, pis63, pis64, pis65, pis66, pis67, pis70, pis71, pis72,
    pis73, pis74, pis75, pis98, pis99
};

enum TCstCofins : int {
    cof01, cof02, cof03, cof04, cof05, cof06, cof07, cof08, cof09, cof49, cof50, cof51, cof52, cof53,
    cof54, cof55, cof56, cof60, cof61, cof62, cof63, cof64, cof65, cof66, cof67, cof70, cof71, cof72,
    cof73, cof74, cof75, cof98, cof99
};

enum TRegTrib : int { RTSimplesNacional, RTRegimeNormal };

enum TRegTribISSQN : int {
    RTISSMicroempresaMunicipal, RTISSEstimativa, RTISSSociedadeProfissionais, RTISSCooperativa,
    RTISSMEI, RTISSMEEPP, RTISSNenhum
};

enum TindRatISSQN : int { irSim, irNao };
enum TindRegra : int { irArredondamento, irTruncamento };

enum TCodigoMP : int {
    mpDinheiro, mpCheque, mpCartaodeCredito, mpCartaodeDebito, mpCreditoLoja, mpValeAlimentacao,
    mpValeRefeicao, mpValePresente, mpValeCombustivel, mpOutros
};

enum TindIncentivo : int { iiSim, iiNao };

// Quando o grupo de assinatura é gerado
enum TTagAssinatura : int { taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada };

// Configuração de rede do SAT
enum TTipoInterface : int { infETHE, infWIFI };
enum TSegSemFio : int { segNONE, segWEP, segWPA, segWPA2, segWPA_PERSONAL, segWPA_ENTERPRISE };
enum TTipoLan : int { lanDHCP, lanPPPoE, lanIPFIX };

// Status operacional do SAT
enum TStatusLan : int { slCONECTADO, slNAO_CONECTADO };
enum TNivelBateria : int { nbALTO, nbMEDIO, nbBAIXO };
enum TEstadoOperacao : int {
    eoDESBLOQUEADO, eoBLOQUEIO_SEFAZ, eoBLOQUEIO_CONTRIBUINTE, eoBLOQUEIO_AUTONOMO, eoBLOQUEIO_DESATIVACAO
};
// clang-format on

// Um par da tabela de conversão
template <typename E>
struct TCodigo {
    std::string_view texto;
    E valor;
};

// Texto do valor; vale a última entrada que casar; nenhuma dá texto vazio
template <typename E>
std::string ValorParaTexto(E valor, std::span<const TCodigo<E>> tabela) {
    std::string_view r;
    for (const auto& c : tabela)
        if (c.valor == valor) r = c.texto;
    return std::string(r);
}

// Valor do texto, sem diferença de caixa; vale a última entrada que casar; nenhuma dá o
// valor da primeira entrada e ok falso
// Algarismos só são iguais, sem diferença de caixa, a si mesmos: um algarismo diferente já decide
// (a e b do mesmo tamanho)
inline bool DiferemNumAlgarismo(std::string_view a, std::string_view b) {
    const auto algarismo = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && (algarismo(a[i]) || algarismo(b[i]))) return true;
    return false;
}

template <typename E>
E TextoParaValor(bool& ok, std::string_view texto, std::span<const TCodigo<E>> tabela) {
    ok = false;
    E r = tabela.front().valor;
    for (const auto& c : tabela)
        if (c.texto.size() == texto.size() && !DiferemNumAlgarismo(c.texto, texto) &&
            (c.texto == texto || IguaisSemCaixa(c.texto, texto))) {
            r = c.valor;
            ok = true;
        }
    return r;
}

// Tabelas de cada enumeração: TabelaCodigos<E>::escrita e ::leitura
template <typename E>
struct TabelaCodigos;

#define QUIR_TABELA(Tipo)                                    \
    template <>                                              \
    struct TabelaCodigos<Tipo> {                             \
        static const std::span<const TCodigo<Tipo>> escrita; \
        static const std::span<const TCodigo<Tipo>> leitura; \
    };
QUIR_TABELA(TTipoAmbiente)
QUIR_TABELA(TOrigemMercadoria)
QUIR_TABELA(TCSTIcms)
QUIR_TABELA(TCSOSNIcms)
QUIR_TABELA(TCstPis)
QUIR_TABELA(TCstCofins)
QUIR_TABELA(TRegTrib)
QUIR_TABELA(TRegTribISSQN)
QUIR_TABELA(TindRatISSQN)
QUIR_TABELA(TindRegra)
QUIR_TABELA(TCodigoMP)
QUIR_TABELA(TindIncentivo)
QUIR_TABELA(TTipoInterface)
QUIR_TABELA(TSegSemFio)
QUIR_TABELA(TTipoLan)
QUIR_TABELA(TStatusLan)
QUIR_TABELA(TNivelBateria)
QUIR_TABELA(TEstadoOperacao)
#undef QUIR_TABELA

// Código em texto de um valor
template <typename E>
std::string CodigoTexto(E valor) {
    return ValorParaTexto(valor, TabelaCodigos<E>::escrita);
}

// Valor de um código em texto (desconhecido dá o primeiro valor da tabela)
template <typename E>
E CodigoValor(std::string_view texto, bool* ok = nullptr) {
    bool achou = false;
    E r = TextoParaValor(achou, texto, TabelaCodigos<E>::leitura);
    if (ok) *ok = achou;
    return r;
}

// Nome do meio de pagamento para o extrato ("Dinheiro", "Cartão de Crédito"...; CP1252)
std::string DescricaoMP(TCodigoMP valor);

}  // namespace quir
