// Bancos do PDV como os programas antigos os deixam: alíquotas em colunas de qualquer tipo
// numérico (inclusive o NUMERIC do dialeto 1, guardado como DOUBLE) e textos CP1252 num banco
// sem conjunto de caracteres (NONE). Montados pelo isql-fb, lidos e gravados pelo programa.
#include "comum/paginacodigo.h"
#include "ecf/consultas_banco.h"
#include "tests/db/isql.h"
#include "tests/ecf/apoio_registro.h"

namespace quir::teste {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Linhas de dados da grade como "índice=alíquota"
std::vector<std::string> TextoGrade(const TGradeAliquotas& grade) {
    std::vector<std::string> linhas;
    for (std::size_t i = 1; i < grade.Linhas.size(); ++i)
        linhas.push_back(grade.Linhas[i].Indice + "=" + grade.Linhas[i].Aliquota);
    return linhas;
}

// ---- Alíquotas do PDV: qualquer tipo numérico lê o seu valor ----

struct TCasoColunaAliquota {
    int dialeto;
    const char* tipo;
    bool fracionaria;  // a coluna guarda 2,5
};

class AliquotasDoPDV : public TesteRegistro, public ::testing::WithParamInterface<TCasoColunaAliquota> {
protected:
    // Banco com PDV_ITENSRESUMIDO e a alíquota no tipo do caso: 7, 12, 18 (e 2,5)
    std::string BancoDeItens(const TCasoColunaAliquota& c) {
        std::string banco = (pasta / "itens.fdb").string();
        std::string roteiro = "SET SQL DIALECT " + std::to_string(c.dialeto) + ";\nCREATE DATABASE '" + banco +
                              "' USER 'SYSDBA' PASSWORD 'masterkey';\n"
                              "CREATE TABLE PDV_ITENSRESUMIDO (ITR_CODIGO VARCHAR(14) NOT NULL, ITR_CODIGO_ICMS "
                              "VARCHAR(2), ITR_ALIQUOTA_ICMS " +
                              c.tipo + ");\nCOMMIT;\n";
        std::vector<std::pair<const char*, const char*>> itens = {{"01", "7"}, {"02", "12"}, {"03", "18"}};
        if (c.fracionaria) itens.emplace_back("04", "2.5");
        int codigo = 0;
        for (const auto& [icms, aliquota] : itens)
            roteiro += "INSERT INTO PDV_ITENSRESUMIDO VALUES ('" + std::to_string(++codigo) + "', '" + icms + "', " +
                       aliquota + ");\n";
        TSaidaIsql r = ExecutarIsql({"-q", "-b"}, roteiro + "COMMIT;\n");
        EXPECT_TRUE(r.ok) << r.saida;
        return banco;
    }
};

// A consulta do botão "Consultar Alíquota" com a impressora programada igual ao PDV: nenhum aviso
TEST_P(AliquotasDoPDV, QualquerTipoNumericoLeOValorSemFalsoUrgente) {
    const TCasoColunaAliquota& c = GetParam();
    dm.Banco().Conectar(BancoDeItens(c), "SYSDBA", Instalacao().senhaSYSDBA);
    Impressora({{"Aliquotas", c.fracionaria ? "T0700,T1200,T1800,T0250" : "T0700,T1200,T1800"}});
    TConsultasPDVBanco consultas(dm);
    TGradesAliquotas grades;
    ConsultaAliquotas(ecf, consultas, grades);

    EXPECT_THAT(operador.mensagens, IsEmpty());
    std::vector<std::string> esperado = {"01=7", "02=12", "03=18"};
    if (c.fracionaria) esperado.push_back("04=2,5");
    EXPECT_EQ(TextoGrade(grades.SIF), esperado);
    EXPECT_EQ(TextoGrade(grades.ECF), esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Tipos, AliquotasDoPDV,
    ::testing::Values(TCasoColunaAliquota{1, "NUMERIC(15,2)", true}, TCasoColunaAliquota{1, "DOUBLE PRECISION", true},
                      TCasoColunaAliquota{3, "DOUBLE PRECISION", true}, TCasoColunaAliquota{3, "FLOAT", true},
                      TCasoColunaAliquota{3, "INTEGER", false}, TCasoColunaAliquota{3, "SMALLINT", false},
                      TCasoColunaAliquota{3, "BIGINT", false}, TCasoColunaAliquota{3, "NUMERIC(18,4)", true},
                      TCasoColunaAliquota{3, "DECIMAL(6,2)", true}),
    [](const auto& info) {
        std::string nome = "Dialeto" + std::to_string(info.param.dialeto) + "_";
        for (char ch : std::string(info.param.tipo))
            if (std::isalnum(static_cast<unsigned char>(ch))) nome += ch;
        return nome;
    });

// Coluna que não é numérica: erro claro com o valor, nunca uma alíquota 0
TEST_F(AliquotasDoPDV, ColunaDeTextoDaErroClaro) {
    dm.Banco().Conectar(BancoDeItens({3, "VARCHAR(10)", false}), "SYSDBA", Instalacao().senhaSYSDBA);
    TConsultasPDVBanco consultas(dm);
    TGradesAliquotas grades;
    try {
        ConsultaAliquotas(ecf, consultas, grades);
        FAIL() << "alíquota em texto lida como número";
    } catch (const EErroBanco& e) {
        EXPECT_THAT(e.what(), HasSubstr("Alíquota do PDV que não é um número: ITR_ALIQUOTA_ICMS = \"7\""_cp));
    }
}

// ---- Banco sem conjunto de caracteres (NONE) com texto CP1252 ----

class BancoSemConjunto : public TesteRegistro {
protected:
    // Troca o banco da demonstração por um NONE com a empresa e o estabelecimento gravados
    // pelo "PDV" (bytes CP1252)
    void SetUp() override {
        TesteRegistro::SetUp();
        dm.Desconectar();
        std::filesystem::remove(ArquivoBanco());
        CriarEsquemaPDV(ArquivoBanco().string(), "NONE");
        TSaidaIsql r = IsqlNoBanco(ArquivoBanco().string(),
                                   "INSERT INTO PDV_EMPRESA VALUES (1, 'Padaria S\xE3o Jo\xE3o');\n"
                                   "INSERT INTO PDV_ESTABELECIMENTORESUMIDO (ESR_CODIGO_EMPRESA, ESR_CODIGO, "
                                   "ESR_DESCRICAO, ESR_CNPJ) VALUES (1, '01', 'Loja do Ip\xEA', '" +
                                       std::string(kCNPJDemonstracao) + "');\nCOMMIT;\n");
        ASSERT_TRUE(r.ok) << r.saida;
        Conectar();
        dm.SairEmpresa(1);
    }
};

TEST_F(BancoSemConjunto, TextoLidoComoCP1252EGravadoComOsMesmosBytes) {
    ASSERT_EQ(dm.Empresas().size(), 1u);
    EXPECT_EQ(dm.Empresas()[0].descricao, "Padaria S\xE3o Jo\xE3o");
    auto estabelecimento = dm.Estabelecimento("1", "01");
    ASSERT_TRUE(estabelecimento);
    EXPECT_EQ(estabelecimento->descricao, "Loja do Ip\xEA");

    // o registro grava o modelo lido da impressora e o acha de novo pelo caixa
    ImpressoraReal();
    Impressora({{"Modelo", "Impress\xE3o"}});
    TResultadoRegistro r = Registrar(LerTela());
    ASSERT_TRUE(r.Registrado) << ::testing::PrintToString(operador.mensagens);
    auto linhas = dm.RegistrosImpFiscal("1", "01", "001");
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].Texto("IMP_MODELO"), "Impress\xE3o");

    // os bytes no banco, lidos sem o programa: CP1252, nunca UTF-8
    dm.Desconectar();
    TSaidaIsql gravado = IsqlNoBanco(ArquivoBanco().string(), "SELECT IMP_MODELO FROM PDV_IMPFISCAL;\n");
    ASSERT_TRUE(gravado.ok) << gravado.saida;
    EXPECT_THAT(gravado.saida, HasSubstr("Impress\xE3o"));
    EXPECT_THAT(gravado.saida, Not(HasSubstr("Impress\xC3\xA3o")));
}

}  // namespace
}  // namespace quir::teste
