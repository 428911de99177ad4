/*
 * Turns a manufacturer's return code into a message and an advice line, and builds the explanation
 * shown when a fiscal-printer operation is refused. Significado picks the message source per
 * manufacturer. ConselhoECF adds advice from kConselhos or, for Sweda and Epson refusals, a
 * generic line, and routes a Z-reduction refusal to its own text. ExplicaRecusaECF joins the
 * not-done line and the advice with CRLF. ConferirDaExplicacao gets that advice back by matching
 * the same not-done prefixes. The literals here are UTF-8 and are converted to CP1252 when
 * returned.
 */
#include "ecf/conselhos_ecf.h"

#include <iterator>

#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "ecf/mensagens_ecf.h"

namespace quir {
namespace {

// Textos UTF-8 no fonte
constexpr const char* kComunicacao =
    "Confira se a impressora está ligada, o cabo e a porta, e o caminho da biblioteca do fabricante na seção "
    "[Bibliotecas] do Instalacao.ini.";
constexpr const char* kConfiguracao =
    "A biblioteca do fabricante não achou a sua configuração (porta, arquivo .ini): confira a instalação dela.";
constexpr const char* kParametro =
    "A impressora recusou o valor enviado: confira o que foi informado (alíquota até 99,99, nome da forma de "
    "pagamento).";
constexpr const char* kRecusa =
    "A impressora recusou o comando: confira papel, tampa, cupom aberto e redução Z pendente (ecf z-pendente), "
    "e repita.";

constexpr const char* kZJaEmitida = "A Redução Z de hoje já foi emitida: a impressora só aceita outra no próximo dia.";
constexpr const char* kZRecusada =
    "Se a Redução Z de hoje já foi emitida, a impressora fica bloqueada até o próximo dia (não insista hoje); se "
    "não foi, confira papel, tampa e cupom aberto antes de emitir de novo.";

// A biblioteca disse que a redução do dia já foi feita (estado da Sweda e da Epson)
bool DizZJaEmitida(std::string_view textoFabricante) {
    // The text goes through MaiusculasAnsi and each marker through Utf8ParaCp1252 before a
    // substring search. Both the accented and the plain spelling of "JA EMITIDA" are listed, so
    // either counts.
    const std::string texto = MaiusculasAnsi(textoFabricante);
    for (const char* marca : {"BLOQUEIO POR RZ", "JA EMITIDA", "JÁ EMITIDA"})
        if (texto.find(Utf8ParaCp1252(marca)) != std::string::npos) return true;
    return false;
}

// Operação, o que não foi feito e o que conferir quando nem a biblioteca nem o código dizem a causa
struct TRecusaOperacao {
    TOperacaoECF operacao;
    const char* naoFeito;
    const char* conferir;
};

// The last entry, Outra, is the fallback ExplicaRecusaECF uses for an operation not listed, so it
// must stay last.
constexpr TRecusaOperacao kRecusasOperacao[] = {
    {TOperacaoECF::LeituraX, "Leitura \"X\" não emitida.",
     "A impressora recusou: confira papel, tampa, cupom aberto e Redução Z pendente, e repita."},
    {TOperacaoECF::ReducaoZ, "Redução \"Z\" não emitida.", kZRecusada},
    {TOperacaoECF::HorarioVerao, "Horário de verão não programado.",
     "A impressora recusou: o horário de verão só é programado logo depois da Redução Z, sem movimento depois "
     "dela."},
    {TOperacaoECF::Outra, "A impressora fiscal não concluiu o comando.", kRecusa},
};

struct TConselho {
    const char* fabricante;
    int32_t codigo;
    const char* conferir;
};

// A manufacturer and code pair missing here gets no advice from this table. Example: ("DA", -3)
// advises programming the rate, while ("BE", -3) has no row.
constexpr TConselho kConselhos[] = {
    {"BE", 0, kComunicacao},
    {"BE", -1, kRecusa},
    {"BE", -2, kParametro},
    {"BE", -4, kConfiguracao},
    {"BE", -5, kComunicacao},
    {"BE", -6, kComunicacao},
    {"DA", -1, kComunicacao},
    {"DA", -2, kParametro},
    {"DA", -3, "Programe a alíquota na impressora antes (ecf aliquotas mostra as programadas)."},
    {"DA", -4, kConfiguracao},
    {"DA", -5, kComunicacao},
    {"DA", -6, kComunicacao},
    {"DA", -24, "Programe as formas de pagamento na impressora antes."},
    {"DA", -27, kRecusa},
    {"DA", -28, kComunicacao},
    {"EL", -2, kParametro},
    {"EL", -4, kConfiguracao},
    {"EL", -5, kComunicacao},
    {"EL", -27, kRecusa},
    {"SW", 5, "A tabela de alíquotas da impressora está cheia: só uma intervenção técnica libera posições."},
    {"SW", 11, "Coloque papel na impressora e repita."},
    {"SW", 12, "Abaixe a cabeça de impressão (feche a tampa) e repita."},
    {"SW", 13, "Ponha a impressora em linha (botão ou cabo) e repita."},
    {"SW", 19, "A tabela de formas de pagamento está cheia."},
    {"SW", 62, "Já houve movimento no dia: a operação só vale depois da redução Z."},
    {"SW", 63, "A redução Z de hoje já foi emitida: a impressora só volta a emitir amanhã."},
    {"SW", 66, "Emita a redução Z pendente (ecf reducao-z) antes."},
};

// Códigos fora das tabelas de mensagens: a Sweda e a Epson dizem a causa no estado da impressora
constexpr const char* kSwedaFalhou = "Falha na Execução do comando";
constexpr const char* kSwedaSinalizou =
    "A biblioteca da Sweda executou o comando, mas a impressora sinalizou erro: a causa é o ST3 do estado dela";
constexpr const char* kEpsonErro =
    "ERRO: a impressora Epson recusou o comando; a causa está no estado da impressora e no estado fiscal";
constexpr const char* kEpsonSucesso = "SUCESSO: o comando foi executado.";

// Na Sweda, os positivos são o ST3 do estado; 0 e os negativos são o código da chamada
std::optional<std::string> Significado(std::string_view fabricante, int32_t codigo) {
    if (fabricante == "SW") {
        // A positive Sweda code goes to MensagemST3Sweda; 0 gives the failure text and any
        // negative code the signalled-error text.
        if (codigo > 0) return MensagemST3Sweda(codigo);
        return Utf8ParaCp1252(codigo == 0 ? kSwedaFalhou : kSwedaSinalizou);
    }
    // Epson needs no table: 0 means success and any other code gives the refusal text, so an Epson
    // code always has a meaning.
    if (fabricante == "EP") return Utf8ParaCp1252(codigo == 0 ? kEpsonSucesso : kEpsonErro);
    // Other manufacturers depend on MensagemRetorno; when it gives nullopt, ConselhoECF returns
    // nullopt too.
    return MensagemRetorno(fabricante, codigo);
}

// Código que recusa sem um conselho na tabela: o da Sweda e o da Epson, cuja causa vem no estado
bool RecusaSemConselho(std::string_view fabricante, int32_t codigo) {
    return (fabricante == "SW" && codigo <= 0) || (fabricante == "EP" && codigo != 0);
}

}  // namespace

std::optional<TConselhoECF> ConselhoECF(std::string_view fabricante, int32_t codigo, TOperacaoECF operacao) {
    const auto significado = Significado(fabricante, codigo);
    if (!significado) return std::nullopt;
    TConselhoECF r{*significado, {}};
    // Sweda codes of 0 or below and nonzero Epson codes get the generic refusal advice, or the
    // Z-specific text when the operation is ReducaoZ.
    if (RecusaSemConselho(fabricante, codigo))
        r.conferir = Utf8ParaCp1252(operacao == TOperacaoECF::ReducaoZ ? kZRecusada : kRecusa);
    for (const TConselho& c : kConselhos) {
        // The loop has no break, so when rows repeat the last one wins, and a row here replaces
        // the generic advice above. Example: ("SW", 5) is positive, so it skips the generic line
        // and takes its text from the table.
        if (c.fabricante != fabricante || c.codigo != codigo) continue;
        // a recusa de uma redução Z tem uma causa própria, que o conselho geral não nomeia
        const bool recusaDaZ = operacao == TOperacaoECF::ReducaoZ && c.conferir == kRecusa;
        r.conferir = Utf8ParaCp1252(recusaDaZ ? kZRecusada : c.conferir);
    }
    return r;
}

std::string ExplicaRecusaECF(TOperacaoECF operacao, std::string_view fabricante, int32_t codigo,
                             std::string_view textoFabricante) {
    // The default is the last entry (Outra); the loop then keeps the last row whose operation
    // matches.
    const TRecusaOperacao* recusa = &kRecusasOperacao[std::size(kRecusasOperacao) - 1];
    for (const TRecusaOperacao& r : kRecusasOperacao)
        if (r.operacao == operacao) recusa = &r;
    std::string conferir = Utf8ParaCp1252(recusa->conferir);
    // When the manufacturer's own text says the Z was already issued, that outranks any advice
    // based on the code.
    if (operacao == TOperacaoECF::ReducaoZ && DizZJaEmitida(textoFabricante))
        conferir = Utf8ParaCp1252(kZJaEmitida);
    else if (const auto conselho = ConselhoECF(fabricante, codigo, operacao); conselho && !conselho->conferir.empty())
        conferir = conselho->conferir;
    // The layout is the not-done line, then CRLF, then the advice; ConferirDaExplicacao depends on
    // this exact layout.
    return Utf8ParaCp1252(recusa->naoFeito) + "\r\n" + conferir;
}

std::string ConferirDaExplicacao(std::string_view mensagem) {
    for (const TRecusaOperacao& r : kRecusasOperacao) {
        const std::string inicio = Utf8ParaCp1252(r.naoFeito) + "\r\n";
        // The prefix must match byte for byte, CRLF included, so any other message gives an empty
        // result.
        if (mensagem.substr(0, inicio.size()) != inicio) continue;
        const std::string_view resto = mensagem.substr(inicio.size());
        // Takes what follows the prefix up to the next CRLF, or up to the end when there is none.
        return std::string(resto.substr(0, resto.find("\r\n")));
    }
    return {};
}

}  // namespace quir
