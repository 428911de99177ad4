// Respostas do SAT: divisão em campos, campos comuns e dados em Base64, com as respostas reais
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "cfe/cfe.h"
#include "cfe/cfecanc.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "sat/resposta.h"
#include "tests/apoio/dados_reais.h"

namespace quir {
namespace {

namespace fs = std::filesystem;

// Linhas de um arquivo de respostas, já na página de código do sistema
std::vector<std::string> Linhas(const fs::path& arquivo) {
    // Binary mode delivers the '\r' of CRLF files, which is stripped by hand. A missing file fails
    // to open, so getline stops at once and the file contributes no lines.
    std::ifstream f(arquivo, std::ios::binary);
    std::vector<std::string> r;
    for (std::string l; std::getline(f, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        // Blank lines are dropped, and each line is converted from UTF-8 to CP1252 so it compares
        // with text in the system code page.
        if (!l.empty()) r.push_back(Utf8ParaCp1252(l));
    }
    return r;
}

// Família de códigos de cada função (o milhar do código de retorno)
// clang-format off
const std::map<std::string, int> kFamilia{
    {"ativarsat", 4}, {"comunicarcertificadoicpbrasil", 5}, {"enviardadosvenda", 6}, {"cancelarultimavenda", 7},
    {"testefimafim", 9}, {"consultarstatusoperacional", 10}, {"configurarinterfacederede", 12},
    {"associarassinatura", 13}, {"atualizarsoftwaresat", 14}, {"extrairlogs", 15}, {"bloquearsat", 16},
    {"desbloquearsat", 17}, {"trocarcodigodeativacao", 18}, {"consultarultimasessaofiscal", 19},
    {"consultarnumerosessao", 11}};
// clang-format on

// Confere o documento que a resposta traz
void ConferirDados(const TQuirSATResposta& r, const std::string& origem) {
    // Whether a decoded document must be present is decided by the return code alone.
    const auto dados = r.DadosDecodificados();
    switch (r.codigoDeRetorno) {
        // Sale and end-to-end test responses carry a CFe XML. It is checked for a 44-character ID,
        // the CNPJ of the recorded device's emitter, a single item, a positive total and a
        // non-empty signature.
        case retornoSAT::VendaEmitida:
        case retornoSAT::TesteFimAFim: {
            ASSERT_TRUE(dados) << origem;
            cfe::TCFe c;
            c.InterpretarXML(*dados);
            EXPECT_EQ(c.infCFe.ID.size(), 44u) << origem;
            EXPECT_EQ(c.Emit.CNPJ, "08723218000186") << origem;
            EXPECT_EQ(c.Det.Count(), 1u) << origem;
            EXPECT_GT(c.Total.vCFe, TMoeda{}) << origem;
            EXPECT_FALSE(c.signature.SignatureValue.empty()) << origem;
            break;
        }
        // Cancellation responses carry a cancellation XML whose chCanc starts with "CFe", from
        // serial 900004019, with a total of 2.
        case retornoSAT::CancelamentoEmitido: {
            ASSERT_TRUE(dados) << origem;
            cfecanc::TCFeCanc c;
            c.InterpretarXML(*dados);
            EXPECT_EQ(c.infCFe.ID.size(), 44u) << origem;
            EXPECT_EQ(c.infCFe.chCanc.substr(0, 3), "CFe") << origem;
            EXPECT_EQ(c.ide.nserieSAT, 900004019) << origem;
            EXPECT_EQ(c.Total.vCFe, TMoeda::DeInteiro(2)) << origem;
            break;
        }
        case retornoSAT::LogsExtraidos:
            ASSERT_TRUE(dados) << origem;
            EXPECT_NE(dados->find("SAT"), std::string::npos) << origem;
            break;
        // Any other return code must yield no decoded data.
        default: EXPECT_FALSE(dados) << origem;
    }
}

TEST(RespostasSAT, TodasAsRespostasReais) {
    int linhas = 0;
    // Walks every function folder under the real-data root and reads its success, failure and
    // invalid files, each of which may be absent.
    for (const auto& pasta : fs::directory_iterator(teste::CaminhoDadoReal(""))) {
        if (!pasta.is_directory()) continue;
        const std::string funcao = pasta.path().filename().string();
        for (const char* tipo : {"respostas-de-sucesso.txt", "respostas-de-falha.txt", "respostas-invalidas.txt"}) {
            for (const std::string& linha : Linhas(pasta.path() / tipo)) {
                const std::string origem = funcao + "/" + tipo + ": " + linha.substr(0, 60);
                ++linhas;
                TQuirSATResposta r;
                r.Analisar(linha);
                const auto campos = Dividir(linha, '|');
                // RetornoStr keeps the whole line, and RetornoLst must equal a plain split on '|'.
                EXPECT_EQ(r.RetornoStr, linha);
                EXPECT_EQ(r.RetornoLst, campos) << origem;
                // Invalid responses must leave the session and return code at zero; the remaining
                // checks apply only to real replies.
                if (std::string(tipo) == "respostas-invalidas.txt") {
                    EXPECT_EQ(r.numeroSessao, 0) << origem;
                    EXPECT_EQ(r.codigoDeRetorno, 0) << origem;
                    continue;
                }
                EXPECT_EQ(r.numeroSessao, std::stoi(campos[0])) << origem;
                if (funcao != "consultarnumerosessao" && funcao != "consultarultimasessaofiscal") {
                    // For every other function, the thousands of the return code identify it. For
                    // example, a sale reply 06000 gives 6000 / 1000 = 6, matching
                    // "enviardadosvenda".
                    EXPECT_EQ(r.codigoDeRetorno / 1000, kFamilia.at(funcao)) << origem;
                }
                // When field 2 is "0000", an alert field precedes the message, which is then field
                // 3; otherwise the message is field 2. The alert code is zero in every recorded
                // reply either way.
                const bool comAlerta = campos.size() > 2 && campos[2] == "0000";
                EXPECT_EQ(r.codigoDeAlerta, 0) << origem;
                EXPECT_EQ(r.mensagemRetorno, campos[comAlerta ? 3 : 2]) << origem;
                EXPECT_FALSE(r.mensagemRetorno.empty()) << origem;
                ConferirDados(r, origem);
            }
        }
    }
    // Missing files yield no lines, so this count keeps an empty data folder from passing
    // silently.
    EXPECT_GT(linhas, 100);
}

struct CasoResposta {
    const char* nome;
    std::string texto;
    int sessao, codigo, alerta;
    std::string mensagem;
    int codigoSEFAZ;
    std::string mensagemSEFAZ;
    std::size_t campos;
};

class RespostaCasos : public ::testing::TestWithParam<CasoResposta> {};

TEST_P(RespostaCasos, CamposComuns) {
    const auto& c = GetParam();
    TQuirSATResposta r;
    // Preset to 77 to show that Analisar overwrites codigoSEFAZ even when the response has no
    // SEFAZ code.
    r.codigoSEFAZ = 77;
    r.Analisar(c.texto);
    EXPECT_EQ(r.numeroSessao, c.sessao);
    EXPECT_EQ(r.codigoDeRetorno, c.codigo);
    EXPECT_EQ(r.codigoDeAlerta, c.alerta);
    EXPECT_EQ(r.mensagemRetorno, c.mensagem);
    EXPECT_EQ(r.codigoSEFAZ, c.codigoSEFAZ);
    EXPECT_EQ(r.mensagemSEFAZ, c.mensagemSEFAZ);
    EXPECT_EQ(r.RetornoLst.size(), c.campos);
}

// Traces: "5|07000" has no message field, so the whole text is used as the message. A five-digit
// "12345" is not read as an alert, so it becomes the message and the last field "c" becomes the
// SEFAZ message. " 0005 " is trimmed to alert 5, which shifts the message to "m". The trailing
// space of the SEFAZ message is dropped. "1|2|3|" splits into 4 fields, the last one empty.
// Unreadable numbers give 0.
INSTANTIATE_TEST_SUITE_P(
    Casos, RespostaCasos,
    ::testing::Values(CasoResposta{"VendaComAlerta", "123456|06000|1234|Emitido|0||QUJD", 123456, 6000, 1234, "Emitido",
                                   0, "", 7},
                      CasoResposta{"StatusSemAlerta", "061407|10000|Resposta com sucesso|||900004019", 61407, 10000, 0,
                                   "Resposta com sucesso", 0, "", 6},
                      CasoResposta{"SEFAZ", "123004|08000|SAT em Operação|999|Mensagem da SEFAZ "_cp, 123004, 8000, 0,
                                   "SAT em Operação"_cp, 999, "Mensagem da SEFAZ", 5},
                      CasoResposta{"DoisCampos", "5|07000", 5, 7000, 0, "5|07000", 0, "", 2},
                      CasoResposta{"AlertaDeCincoAlgarismos", "1|06000|12345|b|c", 1, 6000, 0, "12345", 0, "c", 5},
                      CasoResposta{"AlertaComBrancos", "1|06000| 0005 |m|1|s", 1, 6000, 5, "m", 1, "s", 6},
                      CasoResposta{"UmCampo", "sem separador", 0, 0, 0, "sem separador", 0, "", 1},
                      CasoResposta{"Vazia", "", 0, 0, 0, "", 0, "", 0},
                      CasoResposta{"NumerosIlegiveis", "abc|x1|||", 0, 0, 0, "", 0, "", 5},
                      CasoResposta{"BarraNoFim", "1|2|3|", 1, 2, 0, "1|2|3|", 0, "", 4}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(RespostasSAT, CampoForaDaRespostaLancaErroTipado) {
    TQuirSATResposta r;
    r.Analisar("1|2");
    // Campo indexes from 0, so Campo(1) of "1|2" is "2". An index past the end throws
    // EErroRespostaSAT, whose text names the index and the field count.
    EXPECT_EQ(r.Campo(1), "2");
    try {
        r.Campo(5);
        FAIL();
    } catch (const EErroRespostaSAT& e) {
        EXPECT_EQ(std::string(e.what()), "Resposta do SAT incompleta: falta o campo 5 (a resposta tem 2 campos)");
    }
}

TEST(RespostasSAT, DadosEmBase64PorCodigo) {
    TQuirSATResposta r;
    // Decoding uses standard Base64 with padding ("QUI=" gives "AB", "QQ==" gives "A"), and any
    // invalid character such as '*' gives no value. A missing data field reads as "". For 04000,
    // no data is read even though a Base64 field is present.
    r.Analisar("1|06000|0000|m|||QUJD");
    EXPECT_EQ(r.DadosBase64(), "QUJD");
    EXPECT_EQ(r.DadosDecodificados(), std::optional<std::string>("ABC"));
    r.Analisar("1|06000|0000|m|||QU*D");
    EXPECT_FALSE(r.DadosDecodificados());
    r.Analisar("1|06000|0000|m");
    EXPECT_EQ(r.DadosBase64(), "");
    r.Analisar("1|09000|m|||QUI=");
    EXPECT_EQ(r.DadosDecodificados(), std::optional<std::string>("AB"));
    r.Analisar("1|15000|m||");
    EXPECT_EQ(r.DadosBase64(), "");
    r.Analisar("1|15000|m|||QQ==");
    EXPECT_EQ(r.DadosDecodificados(), std::optional<std::string>("A"));
    r.Analisar("1|04000|m|||QQ==");
    EXPECT_EQ(r.DadosBase64(), "");
}

}  // namespace
}  // namespace quir
