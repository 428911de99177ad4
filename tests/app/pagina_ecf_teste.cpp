// Página da impressora fiscal na janela: leitura no início e no botão, fabricante e operações,
// pelas bibliotecas emuladas e pelo banco de demonstração
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include "comum/paginacodigo.h"
#include "tests/app/janela_apoio.h"

namespace quir::teste {
namespace {

// Test fixture for the fiscal printer page; each helper looks up a widget by its object name
// through Controle, so renaming a widget in the window breaks these lookups.
class PaginaECF : public TesteJanela {
protected:
    // Reads the current text of the named line edit, so assertions compare what the page shows,
    // not the data behind it.
    QString Campo(const char* nome) { return Controle<QLineEdit>(nome)->text(); }
    // QAbstractButton::click emits clicked at once, so with same-thread connections the page's
    // handler has finished before the next assertion runs.
    void Clicar(const char* botao) { Controle<QPushButton>(botao)->click(); }
    // Linhas da grade como "índice=alíquota"
    std::vector<std::string> Grade(const char* nome) {
        // Each row becomes "column0=column1", and a cell with no item counts as empty; a row
        // holding "01" and "7" gives "01=7", and a row with no rate cell gives "01=".
        auto* tabela = Controle<QTableWidget>(nome);
        std::vector<std::string> linhas;
        for (int i = 0; i < tabela->rowCount(); ++i) {
            auto texto = [&](int coluna) { return tabela->item(i, coluna) ? tabela->item(i, coluna)->text() : ""; };
            linhas.push_back((texto(0) + "=" + texto(1)).toStdString());
        }
        return linhas;
    }
    // True only when all three read-related buttons are enabled; tests use it to show that the
    // page turned them back on after a read, including a failed one.
    bool BotoesLeituraHabilitados() {
        return Controle("btn_Atualizar_Dados_ECF")->isEnabled() && Controle("btn_Registrar_ECF")->isEnabled() &&
               Controle("btn_Fechar")->isEnabled();
    }
};

// The rows expected from the printer list "T0700,T1200,T2500,T1800". Indices count from 01 in list
// order, and each rate keeps the whole percent, so T1800 in fourth place becomes "04=18". The
// database grid is expected to hold the same four rows.
const std::vector<std::string> kAliquotasDemonstracao = {"01=7", "02=12", "03=25", "04=18"};

// One start-up case: the manufacturer code written to PDV.INI, the radio button that must end up
// checked, and the grand total and serial the page must show.
struct TCasoInicio {
    const char* fabricante;
    const char* radio;
    const char* gt;  // a Bematech soma a venda bruta ao GT
    // Bematech shows the serial as read, while Elgin and Sweda show it without its first two
    // characters.
    const char* serie;
};

class InicioEmModoECF : public PaginaECF, public ::testing::WithParamInterface<TCasoInicio> {};

// Test names come from the manufacturer code, giving the suffixes BE, EL and SW.
INSTANTIATE_TEST_SUITE_P(PaginaECF, InicioEmModoECF,
                         ::testing::Values(TCasoInicio{"BE", "rb_Bematech", "1242,45", "BE091010100011223344"},
                                           TCasoInicio{"EL", "rb_Elgin", "1234,56", "091010100011223344"},
                                           TCasoInicio{"SW", "rb_Sweda", "1234,56", "091010100011223344"}),
                         [](const auto& info) { return std::string(info.param.fabricante); });

TEST_P(InicioEmModoECF, LeAImpressoraEMostraAPagina) {
    const TCasoInicio& c = GetParam();
    // clang-format off
    pasta.Gravar("PDV.INI", std::string("[CONFIGURA\xC7\xD5" "ES]\r\nFabricante ECF=") + c.fabricante + "\r\n");
    // GrandeTotal and VendaBruta are in cents: 123456 is shown as "1234,56" and 789 as "7,89". For
    // Bematech the total adds the two, 123456 + 789 = 124245, shown as "1242,45".
    Impressora({{"Modelo", "MP4000FI"}, {"NumeroSerie", "BE091010100011223344"}, {"NumeroCaixa", "7"},
                {"GrandeTotal", "123456"}, {"VendaBruta", "789"}, {"CRO", "3"}, {"CRZ", "42"},
                {"Aliquotas", "T0700,T1200,T2500,T1800"}});
    // clang-format on
    Iniciar({"1"});
    // The streamed message is built only when the expectation fails, which is when the vector is
    // non-empty, so front() is never called on an empty vector.
    EXPECT_TRUE(operador.mensagens.empty()) << operador.mensagens.front();
    EXPECT_TRUE(Controle<QRadioButton>(c.radio)->isChecked());
    EXPECT_EQ(dm->DadosECF.Fabricante, c.fabricante);
    EXPECT_EQ(Campo("edt_Numero_Serie"), QString::fromLatin1(c.serie));
    EXPECT_EQ(Campo("edt_Numero_Caixa"), QStringLiteral("7"));
    EXPECT_EQ(Campo("edt_VlrGT_IF"), QString::fromLatin1(c.gt));
    EXPECT_EQ(Campo("edt_VlrGT_PAF"), QString::fromLatin1(c.gt));
    EXPECT_EQ(Campo("edt_Vlr_Venda_Bruta_Paf"), QStringLiteral("7,89"));
    EXPECT_EQ(std::tuple(Campo("edt_CRO_PAF"), Campo("edt_CRZ_IF")), std::tuple(QString("3"), QString("42")));
    EXPECT_EQ(Campo("edt_MFD"), QStringLiteral("SIM"));
    EXPECT_EQ(Grade("stg_AliquotasSIF"), kAliquotasDemonstracao);
    EXPECT_EQ(Grade("stg_AliquotasECF"), kAliquotasDemonstracao);
    EXPECT_TRUE(BotoesLeituraHabilitados());
    // A zero count means each wait cursor the page set was taken back down.
    EXPECT_EQ(operador.cursorEspera, 0);
}

TEST_F(PaginaECF, BotaoAtualizarLeDeNovoELeituraRecusadaNaoMostraNada) {
    int chaves = 0;
    // Replaces the page hook with a counter, so each completed read shows up as one increment.
    janela->PaginaECFJanela().MostrarChaves = [&] { ++chaves; };
    // With no serial set, the emulated printer reports "EMULADOR".
    Impressora({{"CRO", "3"}});
    Iniciar({"1"});
    EXPECT_EQ(Campo("edt_Numero_Serie"), QStringLiteral("EMULADOR"));
    EXPECT_EQ(chaves, 1);

    // "BE0910101" has only seven digits after the prefix. The expected result is that the cleared
    // fields stay empty, and CRO keeps "3" from the first read instead of the new 5.
    Impressora({{"NumeroSerie", "BE0910101"}, {"CRO", "5"}, {"Modelo", "MP20FI"}});
    Clicar("btn_Atualizar_Dados_ECF");
    EXPECT_EQ(chaves, 2);
    // Série com menos de 8 algarismos: os campos limpos ficam vazios, os outros continuam
    for (const char* campo : {"edt_Numero_Serie", "edt_Numero_Caixa", "edt_Modelo", "edt_VlrGT_IF"})
        EXPECT_TRUE(Campo(campo).isEmpty()) << campo;
    EXPECT_EQ(Campo("edt_CRO_IF"), QStringLiteral("3"));
    EXPECT_TRUE(BotoesLeituraHabilitados());
}

// A 13-digit serial is treated as too short for the MFD. The only message names bemafi32.ini, the
// window shuts down exactly once, and no PDV.INI is left behind.
TEST_F(PaginaECF, SerieCurtaDaMFDEncerraSemGravarNada) {
    Impressora({{"NumeroSerie", "BE0910101000112"}});
    Iniciar({"1"});
    ASSERT_EQ(operador.mensagens.size(), 1u);
    EXPECT_NE(operador.mensagens[0].find("bemafi32.ini"), std::string::npos);
    EXPECT_TRUE(janela->Encerrado());
    EXPECT_EQ(encerramentos, 1);
    // Closing the window before the file check also covers anything written while the window
    // closes.
    janela->close();
    EXPECT_FALSE(std::filesystem::exists(pasta / "PDV.INI"));
}

// A biblioteca que falta: o texto do sistema em inglês ("No such file or directory") vem explicado
// em português depois do que falhou, e o texto original fica como detalhe, na leitura do início e
// numa operação
TEST_F(PaginaECF, BibliotecaAusenteAvisaEOsBotoesVoltam) {
    // Points the Bematech library at a file that does not exist, so the load fails with the
    // system's own error text.
    TInstalacao inst = Instalacao();
    inst.bibliotecaBematech = (pasta / "NAOEXISTE.DLL").string();
    SetInstalacao(inst);
    Iniciar({"1"});
    // The expected text puts the Portuguese sentence and the library path first, then a CR LF and
    // the explanation.
    const std::string explicada = "Não foi possível carregar a biblioteca \"BEMAFI32.DLL\" ("_cp +
                                  (pasta / "NAOEXISTE.DLL").string() +
                                  ").\r\nO arquivo ou a porta informada não existe. Confira o nome e o caminho."_cp;
    ASSERT_EQ(operador.mensagens.size(), 1u);
    EXPECT_EQ(operador.mensagens[0], explicada);
    ASSERT_EQ(operador.detalhes.size(), 1u);
    EXPECT_THAT(operador.detalhes[0],
                ::testing::StartsWith("Não foi possível carregar a biblioteca \"BEMAFI32.DLL\""_cp));
    EXPECT_THAT(operador.detalhes[0], ::testing::HasSubstr("No such file or directory"));
    EXPECT_TRUE(BotoesLeituraHabilitados());
    EXPECT_FALSE(janela->Encerrado());
    // The operation hits the same load failure, so it adds a second message identical to the
    // first, plus a second detail.
    Clicar("btn_LeituraX");
    EXPECT_EQ(operador.mensagens, (std::vector<std::string>{explicada, explicada}));
    EXPECT_EQ(operador.detalhes.size(), 2u);
    EXPECT_EQ(operador.cursorEspera, 0);
}

// Choosing Epson stores "EP" and disables the rate query; choosing Daruma stores "DA" and enables
// it again.
TEST_F(PaginaECF, RadioDoFabricanteEConsultaSoForaDaEpson) {
    Iniciar({"1"});
    Controle<QRadioButton>("rb_Epson")->click();
    EXPECT_EQ(dm->DadosECF.Fabricante, "EP");
    EXPECT_FALSE(Controle("btn_ConsultarAliquota")->isEnabled());
    Controle<QRadioButton>("rb_Daruma")->click();
    EXPECT_EQ(dm->DadosECF.Fabricante, "DA");
    EXPECT_TRUE(Controle("btn_ConsultarAliquota")->isEnabled());
}

TEST_F(PaginaECF, ConsultaDeAliquotasComparaComOBancoDoPDV) {
    Iniciar({"1"});
    // The printer is changed only after start-up, so only the query sees the new list. Index 01
    // holds 18 against 7 and index 03 holds 7 against 25, so both are flagged. Index 02 holds 12
    // on both sides and raises no warning.
    Impressora({{"Aliquotas", "T1800,T1200,T0700"}});
    // Clears start-up messages so that only the query's warnings are counted.
    operador.mensagens.clear();
    Clicar("btn_ConsultarAliquota");
    EXPECT_EQ(Grade("stg_AliquotasECF"), (std::vector<std::string>{"01=18", "02=12", "03=7"}));
    EXPECT_EQ(Grade("stg_AliquotasSIF"), kAliquotasDemonstracao);
    ASSERT_EQ(operador.mensagens.size(), 2u);
    EXPECT_NE(operador.mensagens[0].find("URGENTE : O \xEDndice  01 "), std::string::npos);
    EXPECT_NE(operador.mensagens[1].find("URGENTE : O \xEDndice  03 "), std::string::npos);
    EXPECT_EQ(operador.cursorEspera, 0);
}

TEST_F(PaginaECF, ErroDoBancoNaConsultaMostraOTexto) {
    Iniciar({"1"});
    // With the database disconnected the query fails, and the test requires only that some
    // non-empty message is shown.
    dm->Desconectar();
    operador.mensagens.clear();
    Clicar("btn_ConsultarAliquota");
    ASSERT_EQ(operador.mensagens.size(), 1u);
    EXPECT_FALSE(operador.mensagens[0].empty());
    EXPECT_EQ(operador.cursorEspera, 0);
}

TEST_F(PaginaECF, FormasDePagamentoComAsAdministradorasDoBanco) {
    Iniciar({"1"});
    // Confirma, recusa o Vale Frete e aceita as três administradoras (a terceira não tem nome)
    operador.respostasPergunta = {true, false, true, true, true};
    Clicar("btn_CadastraFormaPagto");
    EXPECT_EQ(NaImpressora("FormasPagamento"),
              "Dinheiro;Cheque;Cheque Pr\xE9;Ticket;Promiss\xF3ria;Boleto;Conta Corrente;Cart\xE3o;Visa Cr\xE9"
              "dito;"
              "Master D\xE9"
              "bito");
    // The registration ends by issuing one X reading on the printer.
    EXPECT_EQ(NaImpressora("LeiturasX"), "1");
    EXPECT_EQ(operador.mensagens.back(), "Processamento realizado com sucesso."_cp);
    EXPECT_EQ(operador.cursorEspera, 0);
}

// One operation case: the queued yes/no answers, optional typed text, the printer field to read
// with its expected value, and the expected last message, where empty means no message at all.
struct TCasoBotao {
    const char* botao;
    std::deque<bool> perguntas;
    std::optional<std::string> entrada;
    const char* campo;
    const char* valor;
    std::string ultimaMensagem;
};

class BotoesDasOperacoes : public PaginaECF, public ::testing::WithParamInterface<TCasoBotao> {
public:
    static std::vector<TCasoBotao> Casos() {
        const std::string kHorarioVeraoAlterado =
            "Horário de verão alterado na impressora (o mesmo comando programa e desprograma: confira na Leitura X)."_cp;
        return {
            {"btn_CadastrarAliquota", {true, true}, "18", "Aliquotas", "T1800", "Alíquota Cadastrada com Sucesso"_cp},
            // cada operação termina dizendo o que foi feito
            {"btn_HrVerao", {true}, std::nullopt, "HorarioVerao", "1", kHorarioVeraoAlterado},
            // a segunda vez desprograma, e a confirmação não diz "programado"
            {"btn_HrVerao", {true}, std::nullopt, "HorarioVerao", "0", kHorarioVeraoAlterado},
            {"btn_LeituraX", {}, std::nullopt, "LeiturasX", "1", "Leitura \"X\" emitida."},
            {"btn_LeituraZ", {true}, std::nullopt, "CRZ", "1", "Redução \"Z\" emitida."_cp},
            {"btn_ZPendente", {}, std::nullopt, "ZPendente", "1", "Redução \"Z\" Pendente."_cp},
        };
    }
};

// No name generator is given, so the cases are numbered in Casos order.
INSTANTIATE_TEST_SUITE_P(PaginaECF, BotoesDasOperacoes, ::testing::ValuesIn(BotoesDasOperacoes::Casos()));

TEST_P(BotoesDasOperacoes, NaImpressora) {
    const TCasoBotao& c = GetParam();
    SCOPED_TRACE(c.botao);
    // Sets printer state before start-up for the cases that need it: a pending Z, or daylight
    // saving already on.
    if (std::string(c.campo) == "ZPendente") Impressora({{"ZPendente", "1"}});
    if (std::string(c.campo) == "HorarioVerao" && std::string(c.valor) == "0") Impressora({{"HorarioVerao", "1"}});
    Iniciar({"1"});
    operador.respostasPergunta = c.perguntas;
    if (c.entrada) operador.respostasEntrada = {c.entrada};
    Clicar(c.botao);
    EXPECT_EQ(NaImpressora(c.campo), c.valor);
    if (!c.ultimaMensagem.empty()) {
        ASSERT_FALSE(operador.mensagens.empty());
        EXPECT_EQ(operador.mensagens.back(), c.ultimaMensagem);
    } else {
        EXPECT_TRUE(operador.mensagens.empty()) << operador.mensagens.front();
    }
    // An empty queue shows that the button asked exactly as many questions as the case answered;
    // for example, the rate registration asks two.
    EXPECT_TRUE(operador.respostasPergunta.empty());
    EXPECT_EQ(operador.cursorEspera, 0);
}

// "Verificar Estação" numa estação de impressora fiscal: a lista da linha de comando, com a
// impressora conectada e sem as conferências do SAT
TEST_F(PaginaECF, VerificarEstacaoMostraAListaDaImpressoraFiscal) {
    pasta.Gravar("PDV.INI",
                 "[CONFIGURA\xC7\xD5"
                 "ES]\r\nFabricante ECF=EL\r\n");
    Iniciar({"1"});
    // Selecting another tab first shows that it is the click that switches to the verification
    // tab.
    Controle<QTabWidget>("pc_PAF")->setCurrentIndex(0);
    Clicar("btn_VerificarEstacaoECF");
    EXPECT_EQ(Controle<QTabWidget>("pc_PAF")->currentWidget(), Controle("ts_Verificacao"));
    auto* lista = Controle<QListWidget>("lst_VerificacaoECF");
    QStringList linhas;
    for (int i = 0; i < lista->count(); ++i) linhas << lista->item(i)->text();
    const std::string todas = linhas.join('\n').toStdString();
    // Exactly five lines are expected, and none may mention SAT.
    ASSERT_EQ(linhas.size(), 5) << todas;
    EXPECT_TRUE(linhas.filter("SAT").isEmpty()) << todas;
    // Returns the first line that contains the name followed by a colon, or an empty string when
    // there is none, so a missing line fails the prefix check.
    const auto linha = [&](const char* nome) {
        const QStringList achadas = linhas.filter(QString::fromUtf8(nome) + ":");
        return achadas.isEmpty() ? QString() : achadas.first();
    };
    EXPECT_TRUE(linha("Impressora fiscal responde").startsWith(QString::fromUtf8("\u2713 ")) &&
                linha("Impressora fiscal responde").contains("Elgin"))
        << todas;
    // A cross marks this cashier as not registered, and the line tells the user to register its
    // fiscal printer.
    EXPECT_TRUE(linha("Registro deste caixa").startsWith(QString::fromUtf8("\u2717 ")) &&
                linha("Registro deste caixa").contains("registre a impressora fiscal deste caixa"))
        << todas;
}

}  // namespace
}  // namespace quir::teste
