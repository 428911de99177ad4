// Formas de pagamento, horário de verão, leituras X e Z e Z pendente pelas bibliotecas emuladas
#include <filesystem>
#include <functional>

#include "comum/datahora.h"
#include "comum/paginacodigo.h"
#include "ecf/operacoes_ecf.h"
#include "tests/ecf/emulador_ecf.h"
#include "tests/ecf/pdv_falso.h"

namespace quir::teste {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The five manufacturer codes that most tests below loop over.
const char* const kFabricantes[] = {"BE", "DA", "EL", "SW", "EP"};

class Operacoes : public TesteECF {
protected:
    // Maps drive 'C' of the installation to a folder inside the temporary directory and creates
    // it. PastasTEF makes subfolders there, so tests control which TEF folders exist.
    void SetUp() override {
        TesteECF::SetUp();
        TInstalacao instalacao = Instalacao();
        instalacao.unidades['C'] = (pasta / "C").string();
        SetInstalacao(instalacao);
        std::filesystem::create_directories(pasta / "C");
    }
    void PastasTEF(std::initializer_list<const char*> nomes) {
        for (const char* nome : nomes) std::filesystem::create_directories(pasta / "C" / nome);
    }
    TPDVFalso pdv;
};

// Fixed forms expected after the existing Dinheiro, in this order and separated by ';'.
const std::string kFormasFixas = "Dinheiro;Cheque;Cheque Pr\xE9;Ticket;Promiss\xF3ria;Boleto;Conta Corrente;Cart\xE3o";

// Question order: the fixed list, then Vale Frete, then one question per card administrator.
TEST_F(Operacoes, FormasDePagamentoComValeFreteEAdministradoras) {
    for (const char* fabricante : kFabricantes) {
        SCOPED_TRACE(fabricante);
        Fabricante(fabricante);
        Impressora({{"FormasPagamento", "Dinheiro"}, {"LeiturasX", "0"}});
        // The operator is reset on each pass so that questions and messages are counted per
        // manufacturer.
        operador = {};
        // Trace with answers true, true, true, true, false: VISA ELECTRON CREDITO is accepted and
        // stored cut to sixteen characters. The nullopt entry is asked with an empty name and
        // accepted, but adds nothing. The fifth question is declined. A Leitura X follows, taking
        // LeiturasX from 0 to 1.
        pdv.administradoras = {"VISA ELECTRON CREDITO", std::nullopt, "AMEX"};
        operador.respostasPergunta = {true, true, true, true, false};
        CadastraFormasPagamento(ecf, pdv);
        EXPECT_EQ(NaImpressora("FormasPagamento"), kFormasFixas + ";Vale Frete;VISA ELECTRON CR");
        EXPECT_EQ(NaImpressora("LeiturasX"), "1");
        EXPECT_THAT(operador.mensagens, ElementsAre("Processamento realizado com sucesso."));
        ASSERT_EQ(operador.perguntas.size(), 5u);
        EXPECT_EQ(operador.perguntas[0],
                  "Confirma o Registro das Formas de Pagto na IF: \r\nCheque\r\nCheque Pr\xE9\r\nTicket\r\n"
                  "Promiss\xF3ria\r\nBoleto\r\nConta Corrente\r\nCart\xE3o\r\n");
        EXPECT_EQ(operador.perguntas[1],
                  Utf8ParaCp1252("Atenção !!! Confirma o Registro da Forma de Pagto: \r\nVale Frete "
                                 ".Forma especifica para POSTO DE COMBUSTÍVEL"));
        EXPECT_EQ(operador.perguntas[2], "Programar a Forma da Pagto : VISA ELECTRON CREDITO ?");
        EXPECT_EQ(operador.perguntas[3], "Programar a Forma da Pagto :  ?");
        for (const std::string& titulo : operador.titulosPergunta) EXPECT_EQ(titulo, Utf8ParaCp1252("Confirmação"));
    }
}

// A impressora recusa "Ticket": o que veio antes fica, nada depois é tentado e não há leitura X
TEST_F(Operacoes, RecusaDoTicketParaTudo) {
    for (const char* fabricante : kFabricantes) {
        SCOPED_TRACE(fabricante);
        Fabricante(fabricante);
        // A limit of 3 leaves room for only two forms after Dinheiro, so the fourth one, Ticket,
        // is refused. Only the first confirmation is ever asked.
        Impressora({{"FormasPagamento", "Dinheiro"}, {"LimiteFormasPagamento", "3"}, {"LeiturasX", "0"}});
        operador = {};
        operador.respostasPergunta = {true};
        CadastraFormasPagamento(ecf, pdv);
        EXPECT_EQ(NaImpressora("FormasPagamento"), "Dinheiro;Cheque;Cheque Pr\xE9");
        EXPECT_EQ(NaImpressora("LeiturasX"), "0");
        EXPECT_EQ(operador.perguntas.size(), 1u);
        EXPECT_THAT(operador.mensagens, ::testing::Not(::testing::Contains("Processamento realizado com sucesso.")));
    }
}

TEST_F(Operacoes, RecusaDaSwedaAvisaDuasVezesPeloEstado) {
    Fabricante("SW");
    Impressora({{"FormasPagamento", "Dinheiro"}, {"LimiteFormasPagamento", "1"}});
    // The name is passed with surrounding spaces. The refusal returns false and the same message
    // is shown twice.
    EXPECT_FALSE(ProgramaFormaPagamento(ecf, " Cheque "));
    EXPECT_THAT(operador.mensagens, ElementsAre("SEM ESPA\xC7O PARA NOVAS FORMAS DE PAGAMENTO",
                                                "SEM ESPA\xC7O PARA NOVAS FORMAS DE PAGAMENTO"));
    // Forma já programada não ocupa lugar novo
    EXPECT_TRUE(ProgramaFormaPagamento(ecf, "Dinheiro"));
}

// Declining the first question programs nothing and shows no message.
TEST_F(Operacoes, SemConfirmacaoNadaEProgramado) {
    operador.respostasPergunta = {false};
    CadastraFormasPagamento(ecf, pdv);
    EXPECT_EQ(NaImpressora("FormasPagamento"), "");
    EXPECT_THAT(operador.mensagens, IsEmpty());
}

// With tef_disc, TEF_DIAL and HiperTEF all present, only two questions are asked. Without HiperTEF
// there are three. The true pass runs first, so the false pass must remove the folder that the
// true pass created.
TEST_F(Operacoes, PastasDeTEFDispensamAsAdministradoras) {
    pdv.administradoras = {"VISA"};
    for (bool todas : {true, false}) {
        SCOPED_TRACE(todas);
        PastasTEF({"tef_disc", "TEF_DIAL"});
        if (todas)
            PastasTEF({"HiperTEF"});
        else
            std::filesystem::remove_all(pasta / "C" / "HiperTEF");
        operador = {};
        operador.respostasPergunta = {true, false, false};
        CadastraFormasPagamento(ecf, pdv);
        EXPECT_EQ(operador.perguntas.size(), todas ? 2u : 3u);
    }
}

// falharNaAdministradora 1 makes the second entry fail. VISA, accepted by the third answer, is the
// last form programmed, MASTER and ELO are never asked, and the Leitura X and success message
// still happen.
TEST_F(Operacoes, ErroAoPercorrerAsAdministradorasEncerraALista) {
    pdv.administradoras = {"VISA", "MASTER", "ELO"};
    pdv.falharNaAdministradora = 1;
    operador.respostasPergunta = {true, false, true};
    CadastraFormasPagamento(ecf, pdv);
    EXPECT_THAT(NaImpressora("FormasPagamento"), ::testing::EndsWith(";VISA"));
    EXPECT_EQ(NaImpressora("LeiturasX"), "1");
    EXPECT_THAT(operador.mensagens, ElementsAre("Processamento realizado com sucesso."));
}

// For these four manufacturers one confirmation programs daylight saving time directly, and each
// run must leave the wait cursor at zero.
TEST_F(Operacoes, HorarioDeVerao) {
    for (const char* fabricante : {"BE", "EL", "SW", "EP"}) {
        Fabricante(fabricante);
        Impressora({{"HorarioVerao", "0"}});
        operador.respostasPergunta = {true};
        ProgramaHorarioVerao(ecf);
        EXPECT_EQ(NaImpressora("HorarioVerao"), "1") << fabricante;
        EXPECT_EQ(operador.cursorEspera, 0);
    }
    // Daruma asks a second question, and its answer sets the flag to 1 or 0. Declining the first
    // question leaves the flag as it was, here "0".
    Fabricante("DA");
    for (bool programar : {true, false}) {
        operador.respostasPergunta = {true, programar};
        ProgramaHorarioVerao(ecf);
        EXPECT_EQ(NaImpressora("HorarioVerao"), programar ? "1" : "0");
        EXPECT_EQ(operador.perguntas.back(), Utf8ParaCp1252("Programar horário de verão ? "));
    }
    operador.respostasPergunta = {false};
    ProgramaHorarioVerao(ecf);
    EXPECT_EQ(NaImpressora("HorarioVerao"), "0");
}

// No Fabricante call is made here. The message starts with the cause and the advice, the
// manufacturer text with its code goes only to the details, and the result is Recusada.
TEST_F(Operacoes, FalhaNoHorarioDeVeraoAvisaERestauraOCursor) {
    Falhar("Bematech_FI_ProgramaHorarioVerao", -5);
    operador.respostasPergunta = {true};
    ProgramaHorarioVerao(ecf);
    // o que houve e o que fazer; o texto do fabricante vem como detalhe
    ASSERT_THAT(operador.mensagens, ElementsAre(::testing::StartsWith(Utf8ParaCp1252(
                                        "Horário de verão não programado.\r\nConfira se a impressora está ligada"))));
    EXPECT_THAT(operador.detalhes,
                ElementsAre(Utf8ParaCp1252("Erro ao Abrir a Porta de Comunicação com Impressora Fiscal!\r\n"
                                           "(Bematech, código -5)")));
    EXPECT_EQ(ecf.UltimoResultado(), TImpressoraFiscal::TResultado::Recusada);
    EXPECT_EQ(operador.cursorEspera, 0);
}

// "Todas" faz a impressora recusar qualquer função; a falha própria de uma função vale antes
TEST_F(Operacoes, FalhaDeTodasAsFuncoesRespeitaAFalhaPropria) {
    // "Todas" with -5 makes the daylight-saving call fail. The own -6 of Leitura X takes
    // precedence, so the two details differ and neither value is written to the printer.
    Falhar("Todas", -5);
    Falhar("Bematech_FI_LeituraX", -6);
    operador.respostasPergunta = {true};
    ProgramaHorarioVerao(ecf);
    EmiteLeituraX(ecf);
    EXPECT_EQ(NaImpressora("HorarioVerao"), "");
    EXPECT_EQ(NaImpressora("LeiturasX"), "");
    ASSERT_EQ(operador.detalhes.size(), 2u);
    EXPECT_THAT(operador.detalhes[0],
                ::testing::StartsWith(Utf8ParaCp1252("Erro ao Abrir a Porta de Comunicação com Impressora Fiscal!")));
    EXPECT_NE(operador.detalhes[1], operador.detalhes[0]);
}

// Each manufacturer takes LeiturasX from 4 to 5 without any message.
TEST_F(Operacoes, LeituraXEmCadaFabricante) {
    for (const char* fabricante : kFabricantes) {
        Fabricante(fabricante);
        Impressora({{"LeiturasX", "4"}});
        EmiteLeituraX(ecf);
        EXPECT_EQ(NaImpressora("LeiturasX"), "5") << fabricante;
    }
    EXPECT_THAT(operador.mensagens, IsEmpty());
}

TEST_F(Operacoes, ReducaoZMudaOsContadores) {
    for (const char* fabricante : kFabricantes) {
        SCOPED_TRACE(fabricante);
        Fabricante(fabricante);
        // a impressora bloqueia até o dia seguinte depois de uma redução: cada uma fechou ontem
        Impressora(
            {{"CRZ", "7"}, {"GrandeTotal", "100000"}, {"VendaBruta", "2550"}, {"ZPendente", "1"}, {"DataUltimaZ", ""}});
        operador = {};
        operador.respostasPergunta = {true};
        EmiteReducaoZ(ecf);
        EXPECT_EQ(NaImpressora("CRZ"), "8");
        EXPECT_EQ(NaImpressora("GrandeTotal"), "102550");
        EXPECT_EQ(NaImpressora("VendaBruta"), "0");
        EXPECT_EQ(NaImpressora("ZPendente"), "0");
        EXPECT_EQ(NaImpressora("DataUltimaZ"), FormatarDataHora("ddmmyyyy", Hoje()));
        EXPECT_THAT(operador.mensagens, IsEmpty());
        EXPECT_EQ(operador.cursorEspera, 0);
    }
}

// An open coupon is cancelled before the Z: StatusCupom and Retorno become 1, and the Z still
// advances CRZ.
TEST_F(Operacoes, ReducaoZDaDarumaCancelaOCupomAberto) {
    Fabricante("DA");
    Impressora({{"CRZ", "7"}, {"CupomAberto", "1"}});
    operador.respostasPergunta = {true};
    EmiteReducaoZ(ecf);
    EXPECT_EQ(dados.StatusCupom, 1);
    EXPECT_EQ(NaImpressora("CupomAberto"), "0");
    EXPECT_EQ(NaImpressora("CRZ"), "8");
    EXPECT_EQ(dados.Retorno, 1);
}

// Declining the confirmation leaves CRZ as it was and processes no message.
TEST_F(Operacoes, ReducaoZNaoConfirmadaNaoFazNada) {
    Impressora({{"CRZ", "7"}});
    operador.respostasPergunta = {false};
    EmiteReducaoZ(ecf);
    EXPECT_EQ(NaImpressora("CRZ"), "7");
    EXPECT_EQ(operador.mensagensProcessadas, 0);
}

// A segunda redução do dia é recusada e se explica em português em todo fabricante: a causa na
// frente, nunca o nome de uma função da biblioteca como a mensagem (ele vai no detalhe)
TEST_F(Operacoes, SegundaReducaoZSeExplicaEmPortugues) {
    // The last Z dated today forces the refusal. There is exactly one message and one detail, and
    // the detail carries the code.
    const std::string hoje = FormatarDataHora("ddmmyyyy", Hoje());
    for (const char* fabricante : kFabricantes) {
        SCOPED_TRACE(fabricante);
        Fabricante(fabricante);
        Impressora({{"CRZ", "7"}, {"DataUltimaZ", hoje}});
        operador = {};
        operador.respostasPergunta = {true};
        EmiteReducaoZ(ecf);
        EXPECT_EQ(NaImpressora("CRZ"), "7");
        EXPECT_EQ(ecf.UltimoResultado(), TImpressoraFiscal::TResultado::Recusada);
        ASSERT_EQ(operador.mensagens.size(), 1u);
        const std::string& mensagem = operador.mensagens[0];
        EXPECT_THAT(mensagem, ::testing::StartsWith(Utf8ParaCp1252("Redução \"Z\" não emitida.\r\n")));
        EXPECT_THAT(mensagem, ::testing::HasSubstr(Utf8ParaCp1252("Redução Z de hoje já foi emitida")));
        EXPECT_THAT(mensagem, ::testing::Not(::testing::HasSubstr("EPSON_")));
        EXPECT_THAT(mensagem, ::testing::Not(::testing::HasSubstr("pendente")));
        ASSERT_EQ(operador.detalhes.size(), 1u);
        EXPECT_THAT(operador.detalhes[0], ::testing::HasSubstr(Utf8ParaCp1252(", código ")));
    }
}

// Leitura X e horário de verão aceitos dizem que foram feitos (pelo resultado, que a janela
// mostra); depois de uma redução recusada o estado velho da Sweda não aparece como resposta
TEST_F(Operacoes, HorarioDeVeraoDaSwedaDepoisDaZRecusada) {
    // The Z is refused by date. Daylight-saving programming must then report Concluida with no
    // message, not the stale refused state.
    Fabricante("SW");
    Impressora({{"DataUltimaZ", FormatarDataHora("ddmmyyyy", Hoje())}, {"HorarioVerao", "0"}});
    operador.respostasPergunta = {true, true};
    EmiteReducaoZ(ecf);
    ASSERT_EQ(ecf.UltimoResultado(), TImpressoraFiscal::TResultado::Recusada);
    operador.mensagens.clear();
    ProgramaHorarioVerao(ecf);
    EXPECT_EQ(NaImpressora("HorarioVerao"), "1");
    EXPECT_EQ(ecf.UltimoResultado(), TImpressoraFiscal::TResultado::Concluida);
    EXPECT_THAT(operador.mensagens, IsEmpty());
}

// X, Z, formas de pagamento e horário de verão deixam velhos os dados lidos
TEST_F(Operacoes, OperacoesDeixamOsDadosVelhos) {
    const std::function<void()> operacoes[] = {
        [this] { EmiteLeituraX(ecf); },
        [this] { EmiteReducaoZ(ecf); },
        [this] { ProgramaHorarioVerao(ecf); },
        [this] { CadastraFormasPagamento(ecf, pdv); },
    };
    for (const auto& operacao : operacoes) {
        dados.DadosVelhos = false;
        operador = {};
        // Only the first confirmation is accepted and all later questions are declined, which is
        // still enough for every operation to mark the data as old.
        operador.respostasPergunta = {true, false, false, false, false, false};
        operacao();
        EXPECT_TRUE(dados.DadosVelhos);
    }
}

// Exact texts VerificaZPendente must show for the pending and the not-pending result.
const std::string kPendente = "Redu\xE7\xE3o \"Z\" Pendente.";
const std::string kNaoPendente = "Redu\xE7\xE3o \"Z\" N\xC3O esta Pendente.";

// For every manufacturer, the return value follows the ZPendente field and exactly one matching
// message is shown.
TEST_F(Operacoes, ZPendentePorFabricante) {
    for (const char* fabricante : kFabricantes) {
        for (bool pendente : {true, false}) {
            SCOPED_TRACE(std::string(fabricante) + (pendente ? " pendente" : ""));
            Fabricante(fabricante);
            Impressora({{"ZPendente", pendente ? "1" : "0"}});
            operador = {};
            EXPECT_EQ(VerificaZPendente(ecf), pendente);
            EXPECT_THAT(operador.mensagens, ElementsAre(pendente ? kPendente : kNaoPendente));
        }
    }
}

// Elgin reads the Indicadores field: 129 counts as pending and 127 does not.
TEST_F(Operacoes, ZPendenteDaElginPeloBitDosIndicadores) {
    Fabricante("EL");
    Impressora({{"Indicadores", "129"}});
    EXPECT_TRUE(VerificaZPendente(ecf));
    Impressora({{"Indicadores", "127"}});
    EXPECT_FALSE(VerificaZPendente(ecf));
}

// The first check runs without a Fabricante call. Daruma and Sweda instead return false and show
// only the integer-conversion error.
TEST_F(Operacoes, RespostaQueNaoEInteiro) {
    Impressora({{"ZPendente", "X"}});
    EXPECT_FALSE(VerificaZPendente(ecf));  // Bematech: erro é "não pendente"
    EXPECT_THAT(operador.mensagens, ElementsAre(kNaoPendente));
    for (const char* fabricante : {"DA", "SW"}) {
        Fabricante(fabricante);
        operador = {};
        EXPECT_FALSE(VerificaZPendente(ecf));
        EXPECT_THAT(operador.mensagens, ElementsAre("'X' n\xE3o \xE9 um valor inteiro v\xE1lido")) << fabricante;
    }
}

TEST_F(Operacoes, EpsonComReducaoJaFeitaHoje) {
    Fabricante("EP");
    TDataHora hoje = Hoje();
    // ZPendente is 1 but the last Z is today, so the result is false. The message names today and
    // the next day, followed by the not-pending text.
    Impressora({{"ZPendente", "1"}, {"DataUltimaZ", FormatarDataHora("ddmmyyyy", hoje)}});
    EXPECT_FALSE(VerificaZPendente(ecf));
    EXPECT_THAT(operador.mensagens,
                ElementsAre(Utf8ParaCp1252("Para o Dia: " + Cp1252ParaUtf8(DataCurta(hoje)) +
                                           " já foi emitido a Redução \"Z\". \rO Cupom Fiscal só poderá ser emitido "
                                           "no próximo dia: " +
                                           Cp1252ParaUtf8(DataCurta(TDataHora{hoje.dias + 1}))),
                            kNaoPendente));
    // Última redução ontem, ou data ilegível: vale a jornada
    for (std::string data : {FormatarDataHora("ddmmyyyy", TDataHora{hoje.dias - 1}), std::string("32132026")}) {
        operador = {};
        Impressora({{"DataUltimaZ", data}});
        EXPECT_TRUE(VerificaZPendente(ecf)) << data;
        EXPECT_THAT(operador.mensagens, ElementsAre(kPendente));
    }
    // A failure of the journey-data function returns false.
    Falhar("EPSON_Obter_Dados_Jornada", 3);
    EXPECT_FALSE(VerificaZPendente(ecf));
}

}  // namespace
}  // namespace quir::teste
