// Conferência dos documentos escolhidos pelo técnico: só um CF-e (ou CFe-Canc) autorizado
// inteiro passa; o resto é recusado com a razão, antes de ser lido
#include <gtest/gtest.h>

#include <fstream>

#include "cfe/cfe.h"
#include "cfe/cfecanc.h"
#include "cfe/conferencia.h"
#include "cfe/rede.h"
#include "comum/paginacodigo.h"
#include "tests/apoio/dados_reais.h"
#include "tests/apoio/pasta_temporaria.h"

namespace quir::cfe {
namespace {

// The real documents are read once at static initialisation. kChave is the Id of kVenda and
// kChaveCanc the Id of kCancelamento, as the reader test at the end of this file checks.
const std::string kVenda = teste::LerDadoReal("enviardadosvenda/cfe-autorizado.xml");
const std::string kCancelamento = teste::LerDadoReal("cancelarultimavenda/cfecanc-autorizado.xml");
const std::string kChave = "35150708723218000186599000040190000215133408";
const std::string kChaveCanc = "35150908723218000186599000040190000378585470";

// Only the first occurrence of de is replaced. When de is absent, the text comes back unchanged,
// so a case whose target is missing would quietly test the untouched document.
std::string Trocar(std::string texto, const std::string& de, const std::string& para) {
    const auto p = texto.find(de);
    return p == std::string::npos ? texto : texto.replace(p, de.size(), para);
}

// Mensagem da recusa, ou "" quando o documento passa
std::string Recusa(const std::string& texto, TTipoDocumento tipo) {
    // Only EDocumentoInvalido counts as a refusal. Any other exception escapes and fails the test
    // outright.
    try {
        ConferirDocumentoCompleto(texto, tipo);
    } catch (const EDocumentoInvalido& e) {
        // what() is converted from CP1252 to UTF-8 so it can be compared with the UTF-8 literals
        // in the cases.
        return Cp1252ParaUtf8(e.what());
    }
    return "";
}

struct CasoDocumento {
    const char* nome;
    std::string texto;
    TTipoDocumento tipo;
    std::string recusa;  // UTF-8; vazio: aceito
};

class DocumentoCompleto : public ::testing::TestWithParam<CasoDocumento> {};

TEST_P(DocumentoCompleto, AceitoOuRecusadoComARazao) {
    EXPECT_EQ(Recusa(GetParam().texto, GetParam().tipo), GetParam().recusa);
}

// These one-letter aliases keep the table of cases short.
const auto C = TTipoDocumento::CFe;
const auto K = TTipoDocumento::CFeCanc;

// The lambda at the end turns each nome into the test name, so every nome must be unique and a
// valid identifier. The refusal text names the innermost tag left open: the sale cut at 900 bytes
// names </numeroCaixa>, not </CFe>. The request files have no Id, and the check-digit cases alter
// only the last of the 44 digits. A comment and CDATA containing closing tags inside <dest> are
// accepted, so markup inside them is not counted.
INSTANTIATE_TEST_SUITE_P(
    Casos, DocumentoCompleto,
    ::testing::Values(
        CasoDocumento{"VendaReal", kVenda, C, ""},
        CasoDocumento{"TesteFimAFimReal", teste::LerDadoReal("testefimafim/cfe-teste-assinado.xml"), C, ""},
        CasoDocumento{"CancelamentoReal", kCancelamento, K, ""},
        CasoDocumento{"VendaComoCancelamento", kVenda, K, "O documento não é um CFe-Canc: o elemento raiz é <CFe>"},
        CasoDocumento{"CancelamentoComoVenda", kCancelamento, C,
                      "O documento não é um CF-e: o elemento raiz é <CFeCanc>"},
        CasoDocumento{"TextoDeResposta", "123456|06000|0000|Emitido com sucesso|||", C,
                      "O documento não é um CF-e: não há um elemento <CFe>"},
        CasoDocumento{"Vazio", "", C, "O documento não é um CF-e: não há um elemento <CFe>"},
        CasoDocumento{"CortadoNos900Bytes", kVenda.substr(0, 900), C,
                      "O CF-e está incompleto: falta a tag de fechamento </numeroCaixa>"},
        CasoDocumento{"SemOFechamentoDaRaiz", kVenda.substr(0, kVenda.rfind("</CFe>")), C,
                      "O CF-e está incompleto: falta a tag de fechamento </CFe>"},
        CasoDocumento{"FechamentoTrocado", Trocar(kVenda, "</emit>", "</emitente>"), C,
                      "O CF-e está malformado: </emitente> onde se esperava </emit>"},
        CasoDocumento{"ConteudoDepoisDaRaiz", kVenda + "<CFe/>", C,
                      "O CF-e está malformado: há conteúdo depois de </CFe>"},
        CasoDocumento{"PedidoSemChave", teste::LerDadoReal("enviardadosvenda/cfe.xml"), C,
                      "O CF-e não tem a chave de acesso (atributo Id de infCFe)"},
        CasoDocumento{"PedidoDeCancelamento", teste::LerDadoReal("cancelarultimavenda/cfecanc.xml"), K,
                      "O CFe-Canc não tem a chave de acesso (atributo Id de infCFe)"},
        CasoDocumento{"DigitoVerificadorErrado", Trocar(kVenda, kChave, kChave.substr(0, 43) + "9"), C,
                      "A chave de acesso do CF-e tem o dígito verificador errado: " + kChave.substr(0, 43) + "9"},
        CasoDocumento{"ChaveCurta", Trocar(kVenda, kChave, kChave.substr(1)), C,
                      "A chave de acesso do CF-e não tem 44 dígitos: " + kChave.substr(1)},
        CasoDocumento{"ChaveComLetras", Trocar(kVenda, kChave, "X" + kChave.substr(1)), C,
                      "A chave de acesso do CF-e não tem 44 dígitos: X" + kChave.substr(1)},
        CasoDocumento{"CancelamentoComChCancErrado",
                      Trocar(kCancelamento, "CFe35150908723218000186599000040190000360539948",
                             "CFe35150908723218000186599000040190000360539940"),
                      K,
                      "A chave do CF-e cancelado (chCanc) do CFe-Canc tem o dígito verificador errado: "
                      "35150908723218000186599000040190000360539940"},
        CasoDocumento{"ComentarioECDATA", Trocar(kVenda, "<dest/>", "<!-- </dest> --><dest><![CDATA[</x>]]></dest>"), C,
                      ""},
        CasoDocumento{"SoMenores", std::string(4096, '<'), C, "O documento não é um CF-e: não há um elemento <CFe>"}),
    [](const auto& info) { return std::string(info.param.nome); });

// A document one byte over kTamanhoMaximoDocumento is refused with its exact byte count, without
// being parsed.
TEST(DocumentoCompleto, TamanhoAcimaDoQueUmEquipamentoProduz) {
    const std::string grande(kTamanhoMaximoDocumento + 1, '<');
    EXPECT_EQ(Recusa(grande, C), "Documento com " + std::to_string(grande.size()) + " bytes, acima dos " +
                                     std::to_string(kTamanhoMaximoDocumento) +
                                     " bytes que um documento do SAT pode ter; não foi lido");
    // A valid sale padded with spaces past the limit is also refused by size, so the size check
    // comes before any parsing. rfind(prefix, 0) == 0 serves as a starts-with test.
    EXPECT_EQ(Recusa(kVenda + std::string(kTamanhoMaximoDocumento, ' '), C).rfind("Documento com ", 0), 0u);
}

// O arquivo grande é recusado pelo tamanho, sem ser lido
TEST(DocumentoCompleto, ArquivoLidoSoQuandoCabeEConfere) {
    // A valid sale file is returned whole (it contains kChave). A cancellation read as a CF-e
    // throws EDocumentoInvalido, and a missing file throws some std::exception.
    teste::TPastaTemporaria pasta;
    pasta.Gravar("venda.xml", kVenda);
    pasta.Gravar("canc.xml", kCancelamento);
    EXPECT_NE(LerDocumentoCompleto((pasta / "venda.xml").string(), C).find(kChave), std::string::npos);
    EXPECT_THROW(LerDocumentoCompleto((pasta / "canc.xml").string(), C), EDocumentoInvalido);
    EXPECT_THROW(LerDocumentoCompleto((pasta / "nao-existe.xml").string(), C), std::exception);
    {
        std::ofstream f(pasta / "grande.xml", std::ios::binary);
        // Seeking to 50 << 20 = 52428800 and writing one byte gives a 52428801-byte file, the
        // count the expected message starts with.
        f.seekp(static_cast<std::streamoff>(50u << 20));  // 50 MB sem escrever 50 MB
        f.put('<');
    }
    // try with FAIL lets the test check the message text, which EXPECT_THROW cannot do.
    try {
        LerDocumentoCompleto((pasta / "grande.xml").string(), C);
        FAIL() << "esperava a recusa";
    } catch (const EDocumentoInvalido& e) {
        EXPECT_EQ(Cp1252ParaUtf8(e.what()).rfind("Documento com 52428801 bytes", 0), 0u) << e.what();
    }
}

}  // namespace
}  // namespace quir::cfe

namespace quir::cfe {
namespace {

// Os leitores dos três documentos recusam, antes de ler, o que passa do limite; o modelo fica
TEST(DocumentoCompleto, LeitoresRecusamDocumentoGrandeSemMudarOModelo) {
    // Each reader throws on the oversized text before touching its model. So the ID filled by the
    // earlier real parse, and the SSID set by hand, both survive the failed call.
    const std::string grande(kTamanhoMaximoDocumento + 1, '<');
    TCFe venda;
    venda.InterpretarXML(kVenda);
    EXPECT_THROW(venda.InterpretarXML(grande), EDocumentoInvalido);
    EXPECT_EQ(venda.infCFe.ID, kChave);
    cfecanc::TCFeCanc canc;
    canc.InterpretarXML(kCancelamento);
    EXPECT_THROW(canc.InterpretarXML(grande), EDocumentoInvalido);
    EXPECT_EQ(canc.infCFe.ID, kChaveCanc);
    TRede rede;
    rede.SSID = "loja";
    EXPECT_THROW(rede.InterpretarXML(grande), EDocumentoInvalido);
    EXPECT_EQ(rede.SSID, "loja");
}

}  // namespace
}  // namespace quir::cfe
