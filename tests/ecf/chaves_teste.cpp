// Par de chaves de assinatura e as consultas das operações respondidas pelo banco
#include "comum/paginacodigo.h"
#include "ecf/consultas_banco.h"
#include "tests/ecf/apoio_registro.h"

namespace quir::teste {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;

// Linha mínima de cadastro com o par dado
TRegistroImpFiscal LinhaComChave(const std::string& codigo, const std::string& publica, const std::string& privada) {
    // Minimal row for a given pair; the till is the first four characters of the code, so "0002B"
    // belongs to till "0002".
    TRegistroImpFiscal r;
    r.Definir("IMP_CODIGO", codigo);
    r.Definir("IMP_CODIGO_EMPRESA", int64_t{1});
    r.Definir("IMP_CODIGO_ESTAB", std::string("01"));
    r.Definir("IMP_CODIGO_CAIXA", codigo.substr(0, 4));
    r.Definir("IMP_DT_IMPLANTACAO", Hoje());
    // These six columns are filled with placeholder text so the row can be inserted.
    for (const char* coluna : {"IMP_CNPJ_QUIR", "IMP_INSC_ESTADUAL_QUIR", "IMP_INSC_MUNICIPAL_QUIR",
                               "IMP_DESCRICAO_QUIR", "IMP_NOME_PAF_ECF", "IMP_VERSAO_PAF_ECF"})
        r.Definir(coluna, std::string("31"));
    r.Definir("IMP_CHAVE_PUBLICA", publica);
    r.Definir("IMP_CHAVE_PRIVADA", privada);
    return r;
}

// Acao runs AcaoChaves with the fixture's memo pair, which is what it falls back to when
// generation fails.
class Chaves : public TesteRegistro {
protected:
    std::optional<TChavesAssinatura> Acao(TGeraChaves gerar, bool modoSAT = false) {
        return AcaoChaves(dm, bibliotecas, operador, modoSAT, gerar, memos);
    }
    TChavesAssinatura memos{"MEMO-PUB", "MEMO-PRIV"};
};

TEST_F(Chaves, TabelaVaziaDaOParPadrao) {
    // With no rows in the table, the pair comes from the installation defaults.
    auto chaves = Acao(TGeraChaves::gcNao);
    ASSERT_TRUE(chaves);
    EXPECT_EQ(chaves->publica, Instalacao().chavePublicaPadrao);
    EXPECT_EQ(chaves->privada, Instalacao().chavePrivadaPadrao);
    EXPECT_THAT(operador.mensagens, IsEmpty());
}

TEST_F(Chaves, PrimeiraLinhaComChavePublicaNaOrdemDaTabela) {
    // The row with an empty public key is skipped even though it has a private one; 0002B wins
    // because it comes before 0003C.
    dm.InserirImpFiscal(LinhaComChave("0001A", "", "SEM-PUB"));
    dm.InserirImpFiscal(LinhaComChave("0002B", "PUB-2", "PRIV-2"));
    dm.InserirImpFiscal(LinhaComChave("0003C", "PUB-3", "PRIV-3"));
    auto chaves = Acao(TGeraChaves::gcNao);
    ASSERT_TRUE(chaves);
    EXPECT_EQ(chaves->publica, "PUB-2");
    EXPECT_EQ(chaves->privada, "PRIV-2");
}

TEST_F(Chaves, ModoSATSoAvisa) {
    dm.InserirImpFiscal(LinhaComChave("0002B", "PUB-2", "PRIV-2"));
    // In SAT mode both options return nothing, each with the same message, and the stored pair
    // remains unchanged.
    EXPECT_FALSE(Acao(TGeraChaves::gcNao, true));
    EXPECT_FALSE(Acao(TGeraChaves::gcSim, true));
    EXPECT_THAT(operador.mensagens,
                ElementsAre("Opção não disponível para SAT..."_cp, "Opção não disponível para SAT..."_cp));
    EXPECT_EQ(dm.ChavesGravadas()->publica, "PUB-2");
}

TEST_F(Chaves, SimRecusado) {
    // Choosing "Sim" only shows the development-only message.
    RecusaChaveSim(operador);
    EXPECT_THAT(operador.mensagens, ElementsAre("Opção disponível apenas para desenvolvimento."_cp));
}

// Opção de desenvolvimento: o par vem da biblioteca de chaves e vai para todas as linhas
TEST_F(Chaves, GeracaoPelaBibliotecaGravaEmTodas) {
    // The row with empty keys receives the generated pair too.
    dm.InserirImpFiscal(LinhaComChave("0001A", "", ""));
    dm.InserirImpFiscal(LinhaComChave("0002B", "PUB-2", "PRIV-2"));
    auto chaves = Acao(TGeraChaves::gcSim);
    ASSERT_TRUE(chaves);
    // Each key is 256 uppercase hex characters, the two keys differ, and Retorno becomes 1.
    EXPECT_THAT(chaves->publica, MatchesRegex("[0-9A-F]{256}"));
    EXPECT_THAT(chaves->privada, MatchesRegex("[0-9A-F]{256}"));
    EXPECT_NE(chaves->publica, chaves->privada);
    EXPECT_EQ(dm.DadosECF.Retorno, 1);
    for (const char* caixa : {"0001", "0002"}) {
        const TRegistroImpFiscal linha = dm.RegistrosImpFiscal("1", "01", caixa).at(0);
        EXPECT_EQ(linha.Texto("IMP_CHAVE_PUBLICA"), chaves->publica);
        EXPECT_EQ(linha.Texto("IMP_CHAVE_PRIVADA"), chaves->privada);
    }
    EXPECT_THAT(operador.mensagens, IsEmpty());
}

TEST_F(Chaves, FalhaNaGeracaoAvisaEMantemOsMemos) {
    // With the generator made to return 0, the call still returns a value, but it holds the memos;
    // Retorno is 0 and one message is shown.
    Falhar("genkkey", 0);
    auto chaves = Acao(TGeraChaves::gcSim);
    ASSERT_TRUE(chaves);
    EXPECT_EQ(chaves->publica, memos.publica);
    EXPECT_EQ(chaves->privada, memos.privada);
    EXPECT_EQ(dm.DadosECF.Retorno, 0);
    EXPECT_THAT(operador.mensagens, ElementsAre("Erro ao Gerar as Chaves Públicas e Privadas."_cp));
}

TEST_F(Chaves, BibliotecaAusenteMostraOErro) {
    TInstalacao inst = Instalacao();
    inst.bibliotecaChaves = (pasta / "nao_existe.so").string();
    SetInstalacao(inst);
    // A fresh TBibliotecasECF is used so the library is looked for along the new, missing path;
    // the message names "sign_bema".
    TBibliotecasECF outras;
    EXPECT_FALSE(AcaoChaves(dm, outras, operador, false, TGeraChaves::gcSim, memos));
    ASSERT_EQ(operador.mensagens.size(), 1u);
    EXPECT_NE(operador.mensagens[0].find("sign_bema"), std::string::npos) << operador.mensagens[0];
}

// ---- Consultas das operações pelo banco de demonstração ----

TEST_F(TesteRegistro, AliquotasEAdministradorasPeloBanco) {
    TConsultasPDVBanco consultas(dm);
    std::vector<std::pair<std::string, double>> aliquotas;
    for (const TAliquotaPDV& a : consultas.AliquotasPDV()) aliquotas.emplace_back(a.Codigo, a.Aliquota);
    // Sorting by code keeps the check independent of the order the database returns rows in; "S1"
    // sorts after the numeric codes.
    std::sort(aliquotas.begin(), aliquotas.end());
    EXPECT_THAT(aliquotas,
                ElementsAre(std::pair<std::string, double>{"01", 7.0}, std::pair<std::string, double>{"02", 12.0},
                            std::pair<std::string, double>{"03", 25.0}, std::pair<std::string, double>{"04", 18.0},
                            std::pair<std::string, double>{"S1", 5.0}));

    std::vector<std::optional<std::string>> nomes;
    consultas.PercorreAdministradorasCartao([&](const std::optional<std::string>& nome) { nomes.push_back(nome); });
    // A null administrator name is passed on as an empty optional, not as empty text.
    EXPECT_THAT(nomes, ElementsAre(std::optional<std::string>("Visa Crédito"_cp),
                                   std::optional<std::string>("Master Débito"_cp), std::nullopt));

    // banco fora: o erro do banco sobe para quem chamou
    dm.Desconectar();
    // With the database disconnected, both queries throw to the caller.
    EXPECT_THROW(consultas.AliquotasPDV(), std::exception);
    EXPECT_THROW(consultas.PercorreAdministradorasCartao([](const auto&) {}), std::exception);
}

}  // namespace
}  // namespace quir::teste
