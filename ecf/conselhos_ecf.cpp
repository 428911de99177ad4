#include "ecf/conselhos_ecf.h"

#include "comum/paginacodigo.h"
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

struct TConselho {
    const char* fabricante;
    int32_t codigo;
    const char* conferir;
};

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

std::optional<std::string> Significado(std::string_view fabricante, int32_t codigo) {
    if (fabricante == "SW") return MensagemST3Sweda(codigo);
    return MensagemRetorno(fabricante, codigo);
}

}  // namespace

std::optional<TConselhoECF> ConselhoECF(std::string_view fabricante, int32_t codigo) {
    const auto significado = Significado(fabricante, codigo);
    if (!significado) return std::nullopt;
    TConselhoECF r{*significado, {}};
    for (const TConselho& c : kConselhos)
        if (c.fabricante == fabricante && c.codigo == codigo) r.conferir = Utf8ParaCp1252(c.conferir);
    return r;
}

}  // namespace quir
