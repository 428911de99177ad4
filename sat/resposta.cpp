/*
 * Parses a SAT answer, a "|"-separated line, into the session, the return code, an optional
 * four-digit alert and the return and SEFAZ messages. Fields can also be read one at a time with a
 * bounds check. The Base64 payload field is chosen by the return code.
 */
#include "sat/resposta.h"

#include <QByteArray>

#include <array>
#include <limits>

#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"

namespace quir {

namespace {

// Campo que traz os dados em Base64 por código de retorno
struct TCampoDeDados {
    int codigo;
    std::size_t campo;
    std::size_t minimoDeCampos;  // o campo só é lido com mais campos do que isto
};

// Example: code 6000 with 7 fields gives field 6, while code 6000 with 6 fields gives no data.
constexpr std::array<TCampoDeDados, 4> kCamposDeDados{{
    {retornoSAT::VendaEmitida, 6, 0},
    {retornoSAT::CancelamentoEmitido, 6, 0},
    {retornoSAT::TesteFimAFim, 5, 0},
    {retornoSAT::LogsExtraidos, 5, 5},
}};

// Only exactly four digits after trimming pass, e.g. "1234". "123" or "12a4" fail, and field 2 is
// then read as the return message.
bool AlertaValido(const std::string& campo) {
    const std::string t = Aparar(campo);
    return t.size() == 4 && t.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

int InteiroDaResposta(const std::string& campo) {
    auto n = LerInteiro(campo);
    // Values outside the int range give 0, the same as unreadable text.
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) return 0;
    return static_cast<int>(*n);
}

std::optional<std::string> DecodificarBase64(const std::string& texto) {
    // Any invalid character rejects the whole text instead of decoding part of it.
    auto r = QByteArray::fromBase64Encoding(QByteArray::fromStdString(texto), QByteArray::AbortOnBase64DecodingErrors);
    if (!r) return std::nullopt;
    return r.decoded.toStdString();
}

void TQuirSATResposta::Analisar(const std::string& resposta) {
    Limpar();
    RetornoStr = resposta;
    // An empty answer keeps the field list empty.
    if (!resposta.empty()) RetornoLst = Dividir(resposta, '|');
    const std::size_t n = RetornoLst.size();
    if (n > 1) {
        numeroSessao = InteiroDaResposta(RetornoLst[0]);
        codigoDeRetorno = InteiroDaResposta(RetornoLst[1]);
    }
    // An alert moves the messages one field to the right.
    std::size_t i = 2;
    if (n >= 3 && AlertaValido(RetornoLst[2])) {
        codigoDeAlerta = InteiroDaResposta(Aparar(RetornoLst[2]));
        i = 3;
    }
    // Three fields are needed from `i`. "1|6000|0000|m|0|s" has n=6 and i=3, and 5<6 reads m, 0
    // and s. "1|6001|Erro" has i=2 and 4<3 fails, so the whole answer becomes the message.
    if (i + 2 < n) {
        mensagemRetorno = Aparar(RetornoLst[i]);
        codigoSEFAZ = InteiroDaResposta(RetornoLst[i + 1]);
        mensagemSEFAZ = Aparar(RetornoLst[i + 2]);
    } else {
        mensagemRetorno = resposta;
    }
}

const std::string& TQuirSATResposta::Campo(std::size_t i) const {
    if (i >= RetornoLst.size())
        throw EErroRespostaSAT("Resposta do SAT incompleta: falta o campo "_cp + std::to_string(i) +
                               " (a resposta tem " + std::to_string(RetornoLst.size()) + " campos)");
    return RetornoLst[i];
}

std::string TQuirSATResposta::DadosBase64() const {
    // The first entry matching the code and the field count is used.
    for (const auto& c : kCamposDeDados)
        if (c.codigo == codigoDeRetorno && RetornoLst.size() > c.minimoDeCampos && c.campo < RetornoLst.size())
            return RetornoLst[c.campo];
    return {};
}

std::optional<std::string> TQuirSATResposta::DadosDecodificados() const {
    const std::string dados = DadosBase64();
    if (dados.empty()) return std::nullopt;
    return DecodificarBase64(dados);
}

}  // namespace quir
