// Cadastro e consulta de alíquotas
#include "comum/erros.h"
#include "comum/paginacodigo.h"
#include "ecf/aliquotas_ecf.h"
#include "ecf/atualizar_dados.h"
#include "tests/ecf/emulador_ecf.h"
#include "tests/ecf/pdv_falso.h"

namespace quir::teste {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Linhas de dados da grade (sem o cabeçalho)
std::vector<TLinhaAliquota> Dados(const TGradeAliquotas& grade) {
    // Every test that reads the data rows also checks that row 0 is the header, with "Alíquota"
    // converted to CP1252.
    EXPECT_EQ(grade.Linhas.at(0), (TLinhaAliquota{"Indice", Utf8ParaCp1252("Alíquota")}));
    return {grade.Linhas.begin() + 1, grade.Linhas.end()};
}

TEST(FormataNumero, ZerosAEsquerdaComOuSemCasas) {
    // Blanks are trimmed and zeros pad up to the width, but a longer value is not cut: " 123 " at
    // width 2 stays "123".
    EXPECT_EQ(FormataNumero("7", 2), "07");
    EXPECT_EQ(FormataNumero(" 123 ", 2), "123");
    // Dots are thousands separators and are dropped; with a decimal count the value is scaled
    // first: "1,5" with 2 places is 150, padded to "0150", and "2,5" with 3 places is 2500, padded
    // to "02500".
    EXPECT_EQ(FormataNumero("1.234", 6), "001234");
    EXPECT_EQ(FormataNumero("1,5", 4, 2), "0150");
    EXPECT_EQ(FormataNumero("2,5", 5, 3), "02500");
    // Text that is not a number, or empty text, throws EErroConversao instead of giving zero.
    EXPECT_THROW(FormataNumero("abc", 2), EErroConversao);
    EXPECT_THROW(FormataNumero("", 2), EErroConversao);
}

TEST(InterpretaAliquotasECF, TabelaDaBematech) {
    TGradeAliquotas grade;
    // Each four-digit token holds hundredths: "1800" gives "18" and "0700" gives "7"; indices
    // count from 01 in token order.
    InterpretaAliquotasECF("1800,1200,0700", grade);
    EXPECT_THAT(Dados(grade),
                ElementsAre(TLinhaAliquota{"01", "18"}, TLinhaAliquota{"02", "12"}, TLinhaAliquota{"03", "7"}));
    // A semicolon also separates tokens, and reusing the grid replaces the earlier rows; "1250"
    // shows as "12,5" and "0000" as "0".
    InterpretaAliquotasECF("1250;0000", grade);
    EXPECT_THAT(Dados(grade), ElementsAre(TLinhaAliquota{"01", "12,5"}, TLinhaAliquota{"02", "0"}));
    // Tokens longos ficam com os quatro primeiros caracteres
    InterpretaAliquotasECF("180000,1200", grade);
    EXPECT_THAT(Dados(grade), ElementsAre(TLinhaAliquota{"01", "18"}, TLinhaAliquota{"02", "12"}));
}

TEST(InterpretaAliquotasECF, TextoCurtoDeixaAGradeVazia) {
    TGradeAliquotas grade;
    // After a full table, a three-character text leaves only the header and one empty row.
    InterpretaAliquotasECF("1800,1200", grade);
    InterpretaAliquotasECF("180", grade);
    EXPECT_THAT(Dados(grade), ElementsAre(TLinhaAliquota{}));
}

// O token que não é número não é esvaziado: ele e todos os seguintes ficam só com o índice
TEST(InterpretaAliquotasECF, TokenQueNaoENumero) {
    // From the first token that is not a number, "12X0", every later row has an empty value, even
    // the valid "0700".
    TGradeAliquotas grade;
    InterpretaAliquotasECF("1800,12X0,0700,0500", grade);
    EXPECT_THAT(Dados(grade), ElementsAre(TLinhaAliquota{"01", "18"}, TLinhaAliquota{"02", ""},
                                          TLinhaAliquota{"03", ""}, TLinhaAliquota{"04", ""}));
}

// Fixture adding a fake PDV and the pair of grids, SIF for the PDV and ECF for the printer.
class Aliquotas : public TesteECF {
protected:
    TPDVFalso pdv;
    TGradesAliquotas grades;
};

TEST_F(Aliquotas, CarregaDoPDVPulandoCodigosQueNaoSaoInteiros) {
    // Code "x" is skipped, " 2" is trimmed and padded to "02", and 12.5 is shown with a decimal
    // comma; a wait cursor count of 0 means each wait cursor was undone.
    pdv.aliquotas = {{"1", 17}, {"x", 25}, {" 2", 12.5}, {"10", 4}};
    CarregaAliquotasPDV(operador, pdv, grades.SIF);
    EXPECT_THAT(Dados(grades.SIF),
                ElementsAre(TLinhaAliquota{"01", "17"}, TLinhaAliquota{"02", "12,5"}, TLinhaAliquota{"10", "4"}));
    EXPECT_EQ(operador.cursorEspera, 0);
}

TEST_F(Aliquotas, ErroDoBancoSobeComOCursorRestaurado) {
    // A failing PDV query throws runtime_error out of ConsultaAliquotas, yet the wait cursor count
    // still returns to 0.
    pdv.falharAliquotas = true;
    EXPECT_THROW(ConsultaAliquotas(ecf, pdv, grades), std::runtime_error);
    EXPECT_EQ(operador.cursorEspera, 0);
}

TEST_F(Aliquotas, ComparaAvisaDeAliquotaDiferenteEDeAliquotasSobrando) {
    // Index 01 differs, 17 against 18, and gives the URGENTE message; 02 matches; II, different on
    // each side, adds no message; the printer's extra rows give the second message.
    grades.SIF.Linhas = {{"Indice", "Al"}, {"01", "17"}, {"02", "12"}, {"II", "5"}};
    grades.ECF.Linhas = {{"Indice", "Al"}, {"01", "18"}, {"02", "12"}, {"03", "7"}, {"II", "9"}, {"05", "2"}};
    ComparaAliquotas(operador, grades);
    ASSERT_EQ(operador.mensagens.size(), 2u);
    EXPECT_EQ(operador.mensagens[0],
              Utf8ParaCp1252("URGENTE : O índice  01 já foi cadastrado na impressora com uma alíquota diferente do "
                             "Corvex. Será necessário corrigir a definição da alíquota no Corvex ou verificar se é "
                             "possível corrigir o cadastro na impressora através de intervenção."));
    // Only the first 62 bytes of the warning are compared.
    EXPECT_EQ(operador.mensagens[1].substr(0, 62), "CUIDADO ! A impressora fiscal tem al\xEDquotas cadastradas,  que ");
}

TEST_F(Aliquotas, IndiceSoNoPDVNaoAvisa) {
    // The two sides share no index, and the printer's 01 and 02, absent from the PDV, still give
    // no warning here.
    grades.SIF.Linhas = {{"Indice", "Al"}, {"04", "17"}, {"05", "12"}};
    grades.ECF.Linhas = {{"Indice", "Al"}, {"01", "18"}, {"02", "12"}};
    ComparaAliquotas(operador, grades);
    EXPECT_THAT(operador.mensagens, IsEmpty());
}

class ConsultaPorFabricante : public Aliquotas, public ::testing::WithParamInterface<const char*> {};

TEST_P(ConsultaPorFabricante, LeATabelaDaImpressoraEComparaComODoPDV) {
    Fabricante(GetParam());
    // The T or S prefix is dropped in the grid, so "T1800,T1200,S0500" reads as 18, 12 and 5; PDV
    // index 02 at 17 against the printer's 12 gives URGENTE, and the printer's 03, absent from the
    // PDV, gives CUIDADO.
    Impressora({{"Aliquotas", "T1800,T1200,S0500"}});
    pdv.aliquotas = {{"01", 18}, {"02", 17}};
    ConsultaAliquotas(ecf, pdv, grades);
    EXPECT_THAT(Dados(grades.ECF),
                ElementsAre(TLinhaAliquota{"01", "18"}, TLinhaAliquota{"02", "12"}, TLinhaAliquota{"03", "5"}));
    ASSERT_EQ(operador.mensagens.size(), 2u);
    EXPECT_THAT(operador.mensagens[0], ::testing::StartsWith("URGENTE : O \xEDndice  02 "));
    EXPECT_THAT(operador.mensagens[1], ::testing::StartsWith("CUIDADO !"));
    EXPECT_EQ(operador.cursorEspera, 0);
}

INSTANTIATE_TEST_SUITE_P(Fabricantes, ConsultaPorFabricante, ::testing::Values("BE", "DA", "EL", "SW"));

TEST_F(Aliquotas, EpsonNaoConsulta) {
    // The "EP" manufacturer skips the query: even a failing PDV throws nothing, and both grids
    // stay empty.
    Fabricante("EP");
    pdv.falharAliquotas = true;
    ConsultaAliquotas(ecf, pdv, grades);
    EXPECT_TRUE(grades.ECF.Linhas.empty());
    EXPECT_TRUE(grades.SIF.Linhas.empty());
}

// Respostas do operador ao cadastro de uma alíquota e o que fica na impressora
struct TCasoCadastro {
    const char* fabricante;
    std::optional<std::string> resposta;
    // Answers are consumed in this order, ICMS first and then the final confirmation; an empty
    // list means neither question is reached.
    std::vector<bool> respostasPergunta;  // ICMS?, confirma?
    std::vector<std::string> mensagens;
    // The printer's table after the attempt; empty when nothing was programmed.
    const char* aliquotasNaImpressora;
};

class CadastroDeAliquota : public TesteECF, public ::testing::WithParamInterface<TCasoCadastro> {};

TEST_P(CadastroDeAliquota, PerguntaValidaEProgramaA) {
    const TCasoCadastro& c = GetParam();
    Fabricante(c.fabricante);
    operador.respostasEntrada = {c.resposta};
    operador.respostasPergunta = {c.respostasPergunta.begin(), c.respostasPergunta.end()};
    CadastraAliquota(ecf);
    std::vector<std::string> esperadas;
    for (const std::string& m : c.mensagens) esperadas.push_back(Utf8ParaCp1252(m));
    EXPECT_EQ(operador.mensagens, esperadas);
    EXPECT_EQ(NaImpressora("Aliquotas"), c.aliquotasNaImpressora);
    // Every scripted answer must have been used, so each case reaches exactly as many questions as
    // it lists.
    EXPECT_TRUE(operador.respostasPergunta.empty());
    // The question text is checked only for the cases that answer "18" and reach the questions.
    if (!c.respostasPergunta.empty() && c.resposta == "18") {
        EXPECT_EQ(operador.perguntas.at(0),
                  Utf8ParaCp1252("Alíquota 18,00 é de ICMS ?\r\nAtenção!\r\nSim-ICMS ou Não-ISS"));
    }
}

const std::string kSucesso = "Alíquota Cadastrada com Sucesso";

// ICMS gives the T prefix and ISS the S prefix; padded " 18,00 " is accepted; negative,
// non-numeric, cancelled or blank input is rejected without any question, and empty input gets its
// own message.
INSTANTIATE_TEST_SUITE_P(
    Respostas, CadastroDeAliquota,
    ::testing::Values(
        TCasoCadastro{"BE", "18", {true, true}, {kSucesso}, "T1800"},
        TCasoCadastro{"BE", " 18,00 ", {false, true}, {kSucesso}, "S1800"},
        TCasoCadastro{"BE", "18", {true, false}, {"Inclusão Cancelada"}, ""},
        TCasoCadastro{"BE", "-1", {}, {"Alíquota Incorreta."}, ""},
        TCasoCadastro{"BE", "1a", {}, {"Alíquota Incorreta."}, ""},
        TCasoCadastro{"BE", std::nullopt, {}, {"Alíquota Incorreta."}, ""},
        TCasoCadastro{"BE", "    ", {}, {"Alíquota Incorreta."}, ""},
        TCasoCadastro{"BE", "", {}, {"A alíquota indicada não pode ser cadastrada."}, ""},
        TCasoCadastro{"EL", "18", {true, true}, {kSucesso}, "T1800"},
        TCasoCadastro{"SW", "18", {false, true}, {kSucesso}, "S1800"},
        TCasoCadastro{"EP", "18", {true, true}, {kSucesso}, "T1800"},
        // a Daruma diz o resultado como os outros fabricantes: 150 % recusado, 3 % programado
        TCasoCadastro{"DA", "18", {true, true}, {kSucesso}, "T1800"},
        TCasoCadastro{"DA", "150", {true, true}, {"Alíquota não Programada"}, ""},
        TCasoCadastro{"DA", "3", {true, true}, {kSucesso}, "T0300"},
        TCasoCadastro{
            "DA",
            "18",
            {false, true},
            {"Lembrando que para ISS é preciso que a impressora já tenha a Inscrição Municipal cadastrada.", kSucesso},
            "S1800"}));

TEST_F(CadastroDeAliquota, ValorComUmAlgarismoGanhaZeroAEsquerda) {
    // "7" is asked about as "07,00", both questions use the title "Confirmação", and the printer
    // stores "T0700".
    operador.respostasEntrada = {"7"};
    operador.respostasPergunta = {true, true};
    CadastraAliquota(ecf);
    EXPECT_EQ(operador.perguntas.at(0),
              Utf8ParaCp1252("Alíquota 07,00 é de ICMS ?\r\nAtenção!\r\nSim-ICMS ou Não-ISS"));
    EXPECT_EQ(operador.titulosPergunta,
              (std::vector<std::string>{Utf8ParaCp1252("Confirmação"), Utf8ParaCp1252("Confirmação")}));
    EXPECT_EQ(NaImpressora("Aliquotas"), "T0700");
}

// A recusa da Sweda (150 %) vem pela consulta de estado; a leitura seguinte, um comando aceito,
// não a repete
TEST_F(CadastroDeAliquota, LeituraDepoisDaRecusaDaSwedaNaoRepeteOErro) {
    Fabricante("SW");
    operador.respostasEntrada = {"150"};
    operador.respostasPergunta = {true, true};
    // The "SW" printer's refusal of 150 is read through its status query and shown to the
    // operator.
    CadastraAliquota(ecf);
    const std::string recusa = Utf8ParaCp1252("TIPO DE PARÂMETRO INVÁLIDO");
    ASSERT_THAT(operador.Mostrado(), ::testing::HasSubstr(recusa));
    // Messages and details are cleared so the check below sees only what the next read shows.
    operador.mensagens.clear();
    operador.detalhes.clear();
    ASSERT_TRUE(LeDadosECF(ecf));
    EXPECT_THAT(operador.Mostrado(), ::testing::Not(::testing::HasSubstr(recusa)));
}

// A recusa diz o resultado e, logo em seguida, a causa que o fabricante informa
TEST_F(CadastroDeAliquota, RecusaDaImpressora) {
    // For each manufacturer, the emulated programming call is made to return 2; the first message
    // gives the result and the second starts with the cause the manufacturer reports.
    for (const auto& [fabricante, funcao, causa] :
         {std::tuple{"BE", "Bematech_FI_ProgramaAliquota", "Erro não identificado da impressora fiscal: código 2"},
          std::tuple{"EP", "EPSON_Config_Aliquota", "ERRO EPSON_Config_Aliquota "}}) {
        // Messages are cleared on each pass so the count and indices refer only to this
        // manufacturer.
        operador.mensagens.clear();
        Fabricante(fabricante);
        Falhar(funcao, 2);
        operador.respostasEntrada = {"18"};
        operador.respostasPergunta = {true, true};
        CadastraAliquota(ecf);
        ASSERT_EQ(operador.mensagens.size(), 2u) << fabricante;
        EXPECT_EQ(operador.mensagens[0], Utf8ParaCp1252("Alíquota não Programada"));
        EXPECT_THAT(operador.mensagens[1], ::testing::StartsWith(Utf8ParaCp1252(causa)));
    }
}

}  // namespace
}  // namespace quir::teste
