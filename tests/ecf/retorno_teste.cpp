// Mensagens dos códigos de retorno e do estado das impressoras
#include "comum/paginacodigo.h"
#include "ecf/mensagens_ecf.h"
#include "tests/ecf/emulador_ecf.h"

namespace quir::teste {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Código em Retorno e a mensagem esperada ("" = nada); um código fora da tabela do fabricante
// aparece com o número
struct TCasoRetorno {
    // Manufacturer code handed to Fabricante(), which picks the return-code table TrataRetornoECF
    // reads from.
    const char* fabricante;
    // Value written into dados.Retorno just before TrataRetornoECF runs.
    int32_t retorno;
    // Expected text in UTF-8. The test converts it with Utf8ParaCp1252 before comparing, because
    // the operator's messages are compared in Cp1252.
    const char* mensagem;
};

// Fixture for the parameterised code table. The non-parameterised TEST_F cases below reuse it only
// for the TesteECF members: dados, ecf, operador, Fabricante, Impressora and Falhar.
class RetornoPorCodigo : public TesteECF, public ::testing::WithParamInterface<TCasoRetorno> {};

TEST_P(RetornoPorCodigo, MostraAMensagemDoFabricante) {
    const TCasoRetorno& c = GetParam();
    // The manufacturer must be chosen before the call, because the same number means different
    // things per table. For example, 0 is a communication error for BE, but an unknown code for
    // DA.
    Fabricante(c.fabricante);
    dados.Retorno = c.retorno;
    ecf.TrataRetornoECF();
    // An empty string means no message at all. Otherwise exactly one message must be shown;
    // ElementsAre rejects extra messages.
    if (*c.mensagem)
        EXPECT_THAT(operador.mensagens, ElementsAre(Utf8ParaCp1252(c.mensagem)));
    else
        EXPECT_THAT(operador.mensagens, IsEmpty());
}

// Code 1 shows nothing for every listed manufacturer. Numbers missing from a table fall back to
// the generic text with the number, as with BE -3, DA 0 and EL -9. The unknown code XX shows
// nothing even for 0.
INSTANTIATE_TEST_SUITE_P(
    Codigos, RetornoPorCodigo,
    ::testing::Values(
        TCasoRetorno{"BE", 1, ""}, TCasoRetorno{"BE", -3, "Erro não identificado da impressora fiscal: código -3"},
        TCasoRetorno{"BE", 0, "Erro de Comunicação com a Impressora Fiscal!"},
        TCasoRetorno{"BE", -1, "Erro de Execução na Função. Verifique!"}, TCasoRetorno{"BE", -2, "Parâmetro Inválido!"},
        TCasoRetorno{"BE", -4,
                     "O Arquivo \"BemaFI32.INI\" não foi encontrado nos diretórios:\r\"C:\\Windows\\System\",\r"
                     "\"C:\\Windows\\System32\".\rFavor verificar !"},
        TCasoRetorno{"BE", -5, "Erro ao Abrir a Porta de Comunicação com Impressora Fiscal!"},
        TCasoRetorno{"BE", -6, "Impressora Fiscal Desligada ou Desconectada!"}, TCasoRetorno{"DA", 1, ""},
        TCasoRetorno{"DA", 0, "Erro não identificado da impressora fiscal: código 0"},
        TCasoRetorno{"DA", -7, "Erro não identificado da impressora fiscal: código -7"},
        TCasoRetorno{"DA", -1, "-1: Erro de Comunicação com a Impressora Fiscal."},
        TCasoRetorno{"DA", -8, "-8: Erro ao criar ou gravar no arquivo STATUS.TXT ou RETORNO.TXT."},
        TCasoRetorno{"DA", -11, "-11: Método não pode ser executado, impressora conectada não é uma MFD."},
        TCasoRetorno{"DA", -28,
                     "-28: Time-Out, o Tempo esgotou e o Arquivo não foiu encontrado no Path passado como Parâmetro."},
        TCasoRetorno{"DA", -31, " -31: Forma de pagamento não finalizada."}, TCasoRetorno{"EL", 1, ""},
        TCasoRetorno{"EL", -9, "Erro não identificado da impressora fiscal: código -9"},
        TCasoRetorno{"EL", -2, "Erro Nº -2 - Parâmetro inválido"},
        TCasoRetorno{"EL", -4, "Erro Nº -4 - Arquivo ini não encontrado ou parâmetro inválido para o nome da porta"},
        TCasoRetorno{"EL", -5, "Erro Nº -5 - Erro ao abrir a porta de comunicação"},
        TCasoRetorno{"EL", -27, "Erro Nº -27 - Status da impressora diferente de 6,0,0,0 (Ack, St1, St2 e St3)"},
        TCasoRetorno{"XX", 0, ""}));

// For EL, code 0 is not looked up in the table. The message is built from the emulated printer's
// ErroNumero and ErroTexto, "12" and "Tampa aberta" here, and Retorno stays 0.
TEST_F(RetornoPorCodigo, ElginComCodigoZeroMostraOTextoDaBiblioteca) {
    Fabricante("EL");
    Impressora({{"ErroNumero", "12"}, {"ErroTexto", "Tampa aberta"}});
    dados.Retorno = 0;
    ecf.TrataRetornoECF();
    EXPECT_THAT(operador.mensagens, ElementsAre(Utf8ParaCp1252("Erro nº: 12 - Tampa aberta")));
    EXPECT_EQ(dados.Retorno, 0);
}

// When the call that fetches the library's error text fails with -1, a fixed communication message
// is shown instead. That -1 also overwrites Retorno, and the same text lands in MensagemErro.
TEST_F(RetornoPorCodigo, ElginSemTextoDaBibliotecaEErroDeComunicacao) {
    Fabricante("EL");
    Falhar("Elgin_RetornoImpressora", -1);
    dados.Retorno = 0;
    ecf.TrataRetornoECF();
    EXPECT_THAT(operador.mensagens, ElementsAre(Utf8ParaCp1252("Erro na comunicação.")));
    EXPECT_EQ(dados.Retorno, -1);
    EXPECT_EQ(dados.MensagemErro, Utf8ParaCp1252("Erro na comunicação."));
}

// ST2 e ST3 da impressora simulada e a mensagem esperada
TEST_F(RetornoPorCodigo, SwedaConsultaOEstadoDaImpressora) {
    // For SW the message depends on the ST2/ST3 pair the emulated printer reports, not on the
    // incoming Retorno. ST3 7 has no text in the ST3 table (see TabelaST3), so the pair 1/7 shows
    // nothing.
    Fabricante("SW");
    // clang-format off
    const std::tuple<const char*, const char*, const char*> casos[] = {
        {"0", "9", ""}, {"1", "7", ""}, {"1", "9", "ECF OCUPADO"}, {"4", "208", "DATA DE EMBARQUE ANTERIOR A DATA DE EMISSÃO"},
        {"1", "209", ""}};
    // clang-format on
    for (const auto& [st2, st3, mensagem] : casos) {
        // Messages accumulate across calls, so they are cleared for each pair.
        operador.mensagens.clear();
        Impressora({{"ST2", st2}, {"ST3", st3}});
        // Starting from -1 makes the overwrite with 1 by the status query visible.
        dados.Retorno = -1;
        ecf.TrataRetornoECF();
        if (*mensagem)
            EXPECT_THAT(operador.mensagens, ElementsAre(Utf8ParaCp1252(mensagem))) << st2 << "/" << st3;
        else
            EXPECT_THAT(operador.mensagens, IsEmpty()) << st2 << "/" << st3;
        // O código da consulta do estado substitui o da chamada anterior
        EXPECT_EQ(dados.Retorno, 1);
    }
}

// A failing status query shows the generic command-failure text, even though the incoming Retorno
// was 1.
TEST_F(RetornoPorCodigo, SwedaComConsultaDoEstadoFalhando) {
    Fabricante("SW");
    Falhar("ECF_RetornoImpressoraMFD", 0);
    dados.Retorno = 1;
    ecf.TrataRetornoECF();
    EXPECT_THAT(operador.mensagens, ElementsAre(Utf8ParaCp1252("Falha na Execução do comando")));
}

// Counts the codes in -5..300 that have text: there must be exactly 206. 7 and 8 are among the
// gaps. The texts are kept verbatim, including the leading space of 155 and the quotes of 165.
TEST(TabelaST3, TemDuzentosESeisTextos) {
    int comTexto = 0;
    // has_value() converts to 0 or 1, so the sum is the number of codes with a text.
    for (int codigo = -5; codigo <= 300; ++codigo) comTexto += MensagemST3Sweda(codigo).has_value();
    EXPECT_EQ(comTexto, 206);
    EXPECT_FALSE(MensagemST3Sweda(7));
    EXPECT_FALSE(MensagemST3Sweda(8));
    EXPECT_EQ(*MensagemST3Sweda(165),
              Utf8ParaCp1252("DESCRIÇÃO DO PRIMEIRO ÍTEM DO BILHETE DE PASSAGEM DIFERENTE DE \"TARIFA\""));
    EXPECT_EQ(*MensagemST3Sweda(155), Utf8ParaCp1252(" DESCRIÇÃO FORMA DE PAGAMENTO IGUAL JÁ PROGRAMADA"));
}

// EP stays silent while the code is 0. For a nonzero code the message is "ERRO ", then the
// function name passed in, the printer-state phrases, a space, the fiscal-state phrases, a space,
// EstadoMensagem, and 86 trailing spaces.
TEST_F(RetornoPorCodigo, EpsonSoAvisaQuandoOCodigoNaoEZero) {
    Fabricante("EP");
    Impressora({{"EstadoImpressora", "1100000000000000"},
                {"EstadoFiscal", "1101010010000001"},
                {"EstadoMensagem", "Papel acabando"}});
    dados.Retorno = 0;
    ecf.TrataRetornoECF("EPSON_Obter_GT");
    EXPECT_THAT(operador.mensagens, IsEmpty());

    // Same printer state as before; only the code changes, so the difference in output comes from
    // Retorno alone.
    dados.Retorno = 2;
    ecf.TrataRetornoECF("EPSON_Obter_GT");
    ASSERT_EQ(operador.mensagens.size(), 1u);
    EXPECT_EQ(
        operador.mensagens[0],
        Utf8ParaCp1252("ERRO EPSON_Obter_GT Impressora Offline - Erro de impressão - Gaveta = 0 - Estação recibo - "
                       " Modo Fiscalizado - Modo de Intervenção Técnica - Memória Fiscal em esgotamento - "
                       "Período de vendas aberto - Cupom Fiscal aberto - ") +
            " " + std::string("Papel acabando") + std::string(86, ' '));
}

// Unlike EL, a failed state query for EP shows nothing and leaves Retorno at its incoming value of
// 2.
TEST_F(RetornoPorCodigo, EpsonComConsultaDoEstadoFalhandoNaoMostraNada) {
    Fabricante("EP");
    Falhar("EPSON_Obter_Estado_ImpressoraEX", 3);
    dados.Retorno = 2;
    ecf.TrataRetornoECF("EPSON_Obter_GT");
    EXPECT_THAT(operador.mensagens, IsEmpty());
    EXPECT_EQ(dados.Retorno, 2);
}

// Each position of the 16-character state adds its phrase in position order, and every phrase ends
// with " - ".
TEST(FrasesEpson, TodasAsPosicoesNaOrdem) {
    EXPECT_EQ(EstadoImpressoraEpson("0011011111110011"),
              Utf8ParaCp1252("Impressora Online - Tampa superior aberta - Gaveta = 1 - Leitura do MICR - "
                             "Aguardando retirada do papel - Aguardando inserção do papel - "
                             "Sensor inferior da estação de cheque Acionado - "
                             "Sensor superior da estação do cheque Acionado - Sensor de autenticação Acionado - "
                             "Sem papel - Pouco papel - "));
    // The expected value here is written as raw Cp1252 bytes instead of going through
    // Utf8ParaCp1252.
    EXPECT_EQ(EstadoImpressoraEpson("0000001000000000"), "Impressora Online - Gaveta = 0 - Esta\xE7\xE3o cheque - ");
    // "01" nos dois primeiros e combinações fora da tabela não têm frase
    EXPECT_EQ(EstadoFiscalEpson("0100110000001111"),
              Utf8ParaCp1252("Modo de operação normal - Erro de leitura/escrita da Memória Fiscal - "
                             "Período de vendas fechado - "));
    EXPECT_EQ(EstadoFiscalEpson("0000100000001001"),
              Utf8ParaCp1252("Modo bloqueado - Modo de operação normal - Memória Fiscal cheia - "
                             "Período de vendas fechado - Cheque ou autenticação - "));
    // Estado curto não lê fora do buffer
    EXPECT_EQ(EstadoFiscalEpson("1"), Utf8ParaCp1252("Modo de operação normal - Período de vendas fechado - "));
}

// Falha escolhida no emulador chega ao operador com o texto do fabricante
struct TCasoFalha {
    // Manufacturer code for Fabricante().
    const char* fabricante;
    // Library function the emulator is told to fail.
    const char* funcao;
    // Return value that failing function gives.
    int codigo;
    // Expected start of the message.
    const char* mensagem;
};

// Fixture that forces a library failure while the cash register number is being read.
class FalhaNaLeitura : public TesteECF, public ::testing::WithParamInterface<TCasoFalha> {};

// Only the start of the single message is compared, because some manufacturers append more. For
// EP, the printer-state phrases follow the function name.
TEST_P(FalhaNaLeitura, LeituraDoCaixaAvisa) {
    const TCasoFalha& c = GetParam();
    Fabricante(c.fabricante);
    Falhar(c.funcao, c.codigo);
    ecf.LeNumeroCaixaECF();
    ASSERT_EQ(operador.mensagens.size(), 1u);
    // Prefix comparison: takes as many characters of the message as the converted expected text
    // has.
    EXPECT_EQ(operador.mensagens[0].substr(0, std::string(Utf8ParaCp1252(c.mensagem)).size()),
              Utf8ParaCp1252(c.mensagem));
}

// Each case fails the function LeNumeroCaixaECF reaches for that manufacturer, with a code from
// that manufacturer's table. For example, DA -5 must come out prefixed "-5: ", while SW uses the
// status query failing with 0.
INSTANTIATE_TEST_SUITE_P(
    Fabricantes, FalhaNaLeitura,
    ::testing::Values(TCasoFalha{"BE", "Bematech_FI_NumeroCaixa", -6, "Impressora Fiscal Desligada ou Desconectada!"},
                      TCasoFalha{"DA", "rRetornarInformacao_ECF_Daruma", -5,
                                 "-5: Erro ao Abrir a Porta de Comunicação com Impressora Fiscal."},
                      TCasoFalha{"EL", "Elgin_NumeroCaixa", -5, "Erro Nº -5 - Erro ao abrir a porta de comunicação"},
                      TCasoFalha{"SW", "ECF_RetornoImpressoraMFD", 0, "Falha na Execução do comando"},
                      TCasoFalha{"EP", "EPSON_Obter_Numero_ECF_Loja", 4,
                                 "ERRO EPSON_Obter_Numero_ECF_Loja Impressora Online - "}));

}  // namespace
}  // namespace quir::teste
