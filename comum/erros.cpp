/*
 * Turns exceptions into operator messages. Errors that already carry a Portuguese explanation keep
 * it with their detail; for other errors, a known English phrase found anywhere in the text
 * selects a Portuguese explanation from a substring table, and the original text becomes the
 * detail. Matching lowercases both sides and converts table entries from UTF-8 to CP1252 first, so
 * the comparison happens in the same encoding as what().
 */
#include "comum/erros.h"

#include "comum/paginacodigo.h"
#include "comum/texto.h"

namespace quir {
namespace {

// Textos em inglês do sistema e das bibliotecas
constexpr TExplicacao kExplicacoes[] = {
    {"connection refused",
     "A conexão foi recusada: nada aceita conexões no endereço e na porta informados. Confira o endereço, a "
     "porta e se o equipamento (ou o servidor) está ligado."},
    {"connection timed out",
     "O endereço informado não respondeu a tempo. Confira o endereço, o cabo de rede e se o equipamento está "
     "ligado."},
    {"host not found",
     "O nome do computador informado não foi encontrado na rede. Confira o nome ou use o endereço IP."},
    {"network is unreachable", "A rede do endereço informado não é alcançável daqui. Confira o cabo e a rede."},
    {"no route to host", "O endereço informado não é alcançável daqui. Confira o endereço, o cabo e a rede."},
    {"permission denied",
     "O sistema negou o acesso. Confira as permissões do arquivo ou da porta (o usuário no grupo dialout ou lp, "
     "por exemplo)."},
    {"no such file or directory", "O arquivo ou a porta informada não existe. Confira o nome e o caminho."},
    {"device or resource busy", "A porta está em uso por outro programa. Feche o outro programa e repita."},
    {"no space left on device", "O disco está cheio. Libere espaço e repita."},
    {"read-only file system", "O disco está só para leitura. Confira a pasta de gravação."},
};

// O que o sistema diz antes do texto de fora ("Erro ao abrir a porta COM1: Permission denied"):
// o começo até o primeiro ": "; vazio quando o texto é todo de fora
std::string_view OQueFalhou(std::string_view texto) {
    // Only the first ": " counts; a text that starts with ": " also gives an empty prefix.
    const std::size_t fim = texto.find(": ");
    return fim == std::string_view::npos ? std::string_view() : texto.substr(0, fim);
}

}  // namespace

std::string TextoComDetalhe(const std::exception& erro) {
    const auto* comDetalhe = dynamic_cast<const EErroComDetalhe*>(&erro);
    // Plain exceptions, or an empty detail, give just what(); otherwise the detail follows on a
    // new line after CRLF.
    if (!comDetalhe || comDetalhe->Detalhe().empty()) return erro.what();
    return std::string(erro.what()) + "\r\n" + comDetalhe->Detalhe();
}

std::optional<std::string> ExplicacaoDoTrecho(std::span<const TExplicacao> tabela, std::string_view texto) {
    const std::string minusculas = Minusculas(texto);
    // The scan stops at the first matching entry, so an earlier entry wins over a later one that
    // also occurs in the text.
    for (const TExplicacao& e : tabela)
        if (minusculas.find(Minusculas(Utf8ParaCp1252(e.trecho))) != std::string::npos)
            return Utf8ParaCp1252(e.explicacao);
    return std::nullopt;
}

std::optional<std::string> ExplicacaoTextoSistema(std::string_view texto) {
    return ExplicacaoDoTrecho(kExplicacoes, texto);
}

TMensagemErro MensagemDoErro(const std::exception& erro) {
    // Already explained errors pass through unchanged, even when their detail is empty.
    if (const auto* explicado = dynamic_cast<const EErroComDetalhe*>(&erro))
        return {explicado->what(), explicado->Detalhe()};
    if (auto explicacao = ExplicacaoTextoSistema(erro.what())) {
        const std::string_view oQueFalhou = OQueFalhou(erro.what());
        // The prefix gets a period and CRLF before the explanation; with no prefix the explanation
        // stands alone.
        if (!oQueFalhou.empty()) explicacao = std::string(oQueFalhou) + ".\r\n" + *explicacao;
        // The whole original text, English part included, becomes the detail.
        return {*explicacao, erro.what()};
    }
    // Unrecognised texts are shown as they are, with no detail.
    return {erro.what(), {}};
}

}  // namespace quir
