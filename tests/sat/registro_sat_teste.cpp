// Preenchimento dos dados do emitente: origem da identidade e regimes do estabelecimento
#include <gtest/gtest.h>

#include "comum/instalacao.h"
#include "sat/registro_sat.h"
#include "tests/apoio/operador_roteiro.h"

using namespace quir;
using namespace quir::sat;

namespace {

constexpr const char* kAssinaturaTeste = "ASSINATURA DE TESTE";

// Fixture shared by the tests below. SetUp installs a global TInstalacao with one activation code
// per manufacturer, a test signature and a software-house CNPJ, then fills the page with a
// recognizable identity so each test can see which fields PreencherDadosEmitente overwrites and
// which it leaves alone.
class DadosEmitente : public ::testing::Test {
protected:
    void SetUp() override {
        TInstalacao inst = InstalacaoPadrao();
        inst.codigoAtivacaoBematech = "bema1234";
        inst.codigoAtivacaoDaruma = "daruma123";
        inst.assinaturaTeste = kAssinaturaTeste;
        inst.shCNPJ = "11222333000181";
        // SetInstalacao changes global state and must run before any Preencher call, because the
        // expected "bema1234", "daruma123" and "11222333000181" values all come from this
        // installation.
        SetInstalacao(inst);
        // Records every control name the screen asks to focus, in order, so a test can check where
        // the cursor was sent after a failure.
        tela.FocaControle = [this](const std::string& nome) { focos.push_back(nome); };
        // Tela com uma identidade qualquer, para ver o que muda
        v.emitCNPJ = "99999999000191";
        v.emitIE = "IE";
        v.emitIM = "IM";
        v.swhCNPJ = "SWH";
        // Starting the page with the installation's own test signature lets a case show whether
        // filling keeps it or clears it ("Producao" expects it cleared to "").
        v.swhAssinatura = kAssinaturaTeste;
        v.codigoAtivacao = "atual";
        v.nomeDLL = "outra.dll";
    }
    // Builds an establishment with a fixed identity and UF "31", taking the regime, ISSQN regime
    // and apportionment indicator as raw strings so their parsing can be exercised.
    static TEstabelecimento Estabelecimento(std::string regime, std::string issqn, std::string rateio) {
        TEstabelecimento e;
        e.cnpj = "12345678000195";
        e.inscricaoEstadual = "0620012340081";
        e.inscricaoMunicipal = "01234560019";
        e.cuf = "31";
        e.cregtrib = std::move(regime);
        e.cregtribissqn = std::move(issqn);
        e.indratissqn = std::move(rateio);
        return e;
    }
    // Every test calls the function under test with the fixture's page, operator and screen; the
    // bool is whether filling succeeded.
    bool Preencher(const TOrigemEmitente& origem) { return PreencherDadosEmitente(v, origem, operador, tela); }

    TValoresPaginaSAT v;
    teste::TOperadorRoteiro operador;
    TTelaSAT tela;
    std::vector<std::string> focos;
};

// Cada origem da identidade, com a página preenchida do começo
struct TCasoOrigem {
    const char* nome;
    TOrigemEmitente origem;
    std::string emitCNPJ, emitIE, emitIM, swhCNPJ, assinatura, codigo, dll;
};

class OrigemDaIdentidade : public DadosEmitente, public ::testing::WithParamInterface<TCasoOrigem> {
public:
    // Expected page values after filling from the SetUp state. Production with an establishment
    // takes its CNPJ, IE and IM plus the installation's CNPJ and clears the signature.
    // Homologation with no manufacturer, and no environment at all, leave the SetUp identity
    // untouched. A blank serial with Daruma, or serial 900011223 with Bematech, gets a fixed test
    // identity instead. Only the Bematech test identities change the DLL. The activation code
    // "atual" survives every case.
    static std::vector<TCasoOrigem> Casos() {
        // clang-format off
        return {
            {"SerieEmBrancoDaruma", {"  ", taProducao, TFabricanteSAT::Daruma, std::nullopt},
             "45170289000125", "688023460111", "", "16716114000172", kAssinaturaTeste, "atual", "outra.dll"},
            {"HomologacaoBematech", {"900011223", taProducao, TFabricanteSAT::Bematech, Estabelecimento("3", "1", "N")},
             "82373077000171", "111111111111", "", "16716114000172", kAssinaturaTeste, "atual",
             "C:\\Quir\\Pdv\\bemasat.dll"},
            {"HomologacaoSemFabricante", {"900009237", taHomologacao, TFabricanteSAT::Nenhum, std::nullopt},
             "99999999000191", "IE", "IM", "SWH", kAssinaturaTeste, "atual", "outra.dll"},
            {"AmbienteDeHomologacao", {"123", taHomologacao, TFabricanteSAT::Bematech, std::nullopt},
             "82373077000171", "111111111111", "", "16716114000172", kAssinaturaTeste, "atual",
             "C:\\Quir\\Pdv\\bemasat.dll"},
            {"Producao", {"123", taProducao, TFabricanteSAT::Bematech, Estabelecimento("3", "1", "N")},
             "12345678000195", "0620012340081", "01234560019", "11222333000181", "", "atual", "outra.dll"},
            {"SemAmbiente", {"123", std::nullopt, TFabricanteSAT::Bematech, std::nullopt},
             "99999999000191", "IE", "IM", "SWH", kAssinaturaTeste, "atual", "outra.dll"},
        };
        // clang-format on
    }
};

// Every origin must succeed without messaging the operator. All seven page fields are compared, so
// an unexpected overwrite is caught.
TEST_P(OrigemDaIdentidade, PreencheOEmitente) {
    const TCasoOrigem& c = GetParam();
    EXPECT_TRUE(Preencher(c.origem));
    EXPECT_EQ(v.emitCNPJ, c.emitCNPJ);
    EXPECT_EQ(v.emitIE, c.emitIE);
    EXPECT_EQ(v.emitIM, c.emitIM);
    EXPECT_EQ(v.swhCNPJ, c.swhCNPJ);
    EXPECT_EQ(v.swhAssinatura, c.assinatura);
    EXPECT_EQ(v.codigoAtivacao, c.codigo);
    EXPECT_EQ(v.nomeDLL, c.dll);
    EXPECT_TRUE(operador.mensagens.empty());
}

// The name generator reuses each case's nome, so failures are reported by case name rather than by
// index.
INSTANTIATE_TEST_SUITE_P(DadosEmitente, OrigemDaIdentidade, ::testing::ValuesIn(OrigemDaIdentidade::Casos()),
                         [](const auto& info) { return std::string(info.param.nome); });

// Os padrões do fabricante só trocam um código de ativação vazio ou de homologação; um código
// real (o "atual" dos casos acima) nunca é trocado em silêncio
TEST_F(DadosEmitente, CodigoDeAtivacaoSoTrocadoQuandoDeTeste) {
    // Trace: "bema1234" with Daruma becomes "daruma123" because it is the other manufacturer's
    // test code. " daruma123 " is still recognized despite its spaces. "bema12345" differs by one
    // character and is kept.
    struct {
        const char* antes;
        TFabricanteSAT fabricante;
        const char* depois;
    } casos[] = {
        {"", TFabricanteSAT::Bematech, "bema1234"},         {"  ", TFabricanteSAT::Daruma, "daruma123"},
        {"bema1234", TFabricanteSAT::Daruma, "daruma123"},  {" daruma123 ", TFabricanteSAT::Bematech, "bema1234"},
        {"bema12345", TFabricanteSAT::Daruma, "bema12345"}, {"Ativ@Real", TFabricanteSAT::Bematech, "Ativ@Real"},
    };
    // Only codigoAtivacao is reset each round. The origin is homologation with no establishment,
    // like "HomologacaoSemFabricante", so apart from the activation code the page identity is not
    // the subject here.
    for (const auto& c : casos) {
        v.codigoAtivacao = c.antes;
        EXPECT_TRUE(Preencher({"900009237", taHomologacao, c.fabricante, std::nullopt}));
        // The starting value is printed in brackets so that leading or trailing spaces are visible
        // in a failure message.
        EXPECT_EQ(v.codigoAtivacao, c.depois) << "[" << c.antes << "]";
    }
}

// Produção sem estabelecimento: a software house já é a própria, a assinatura verdadeira
// fica, a lista é focada e o operador avisado
TEST_F(DadosEmitente, ProducaoSemEstabelecimentoAvisa) {
    // A non-test signature, used to show that a failed production fill does not clear it.
    v.swhAssinatura = "VERDADEIRA";
    EXPECT_FALSE(Preencher({"123", taProducao, TFabricanteSAT::Bematech, std::nullopt}));
    EXPECT_EQ(operador.mensagens, std::vector<std::string>{"O Estabelecimento deve ser informado."});
    EXPECT_EQ(focos, std::vector<std::string>{"dbl_Estabelecimento"});
    // The software-house CNPJ is already set from the installation when the call fails. The
    // emitter CNPJ and the UF are still untouched, so the failure comes after the software-house
    // step and before any establishment field.
    EXPECT_EQ(v.swhCNPJ, "11222333000181");
    EXPECT_EQ(v.swhAssinatura, "VERDADEIRA");
    EXPECT_EQ(v.emitCNPJ, "99999999000191");
    EXPECT_EQ(v.codigoUF, "");
}

// Valores ilegíveis desmarcam; valores fora da tabela não mudam ISSQN e rateio
TEST_F(DadosEmitente, RegimesDoEstabelecimento) {
    // An expected std::nullopt means the field ends up unmarked. Expected values equal to the
    // reset values below mean the field was left as it was.
    struct {
        const char* regime;
        const char* issqn;
        const char* rateio;
        std::optional<TRegTrib> esperadoRegime;
        std::optional<TRegTribISSQN> esperadoISSQN;
        std::optional<TindRatISSQN> esperadoRateio;
    } casos[] = {
        {"1", "5", " S ", RTSimplesNacional, RTISSMEI, irSim},
        {"3", "1", "N", RTRegimeNormal, RTISSMicroempresaMunicipal, irNao},
        {"2", "7", "X", std::nullopt, RTISSCooperativa, irSim},
        {"x", "", "", std::nullopt, std::nullopt, irSim},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.regime);
        // Before each case, all three fields are reset to set values. This lets "7" with
        // RTISSCooperativa and "X" with irSim show that the field was left unchanged, rather than
        // being set or unmarked. " S " is trimmed before it is read, and regimes "2" and "x" both
        // end up unmarked.
        v.regTrib = RTRegimeNormal;
        v.regTribISSQN = RTISSCooperativa;
        v.indRatISSQN = irSim;
        // The return value is ignored; only the filled fields are checked, and codigoUF must come
        // from the establishment's cuf in every case.
        Preencher({"900009237", taHomologacao, TFabricanteSAT::Nenhum, Estabelecimento(c.regime, c.issqn, c.rateio)});
        EXPECT_EQ(v.codigoUF, "31");
        EXPECT_EQ(v.regTrib, c.esperadoRegime);
        EXPECT_EQ(v.regTribISSQN, c.esperadoISSQN);
        EXPECT_EQ(v.indRatISSQN, c.esperadoRateio);
    }
}

}  // namespace
