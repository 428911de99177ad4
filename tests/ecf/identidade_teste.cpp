// Leitura da identidade e dos contadores pelas bibliotecas emuladas
#include "comum/paginacodigo.h"
#include "comum/utilitarios.h"
#include "ecf/atualizar_dados.h"
#include "ecf/fabricantes/funcoes_chaves.h"
#include "tests/ecf/emulador_ecf.h"

namespace quir::teste {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Fixture for identity reads. Atualizar runs AtualizarDadosECF with two callbacks that only count
// their calls, so tests can check how many times the keys were shown and how many times the lookup
// ran.
class Identidade : public TesteECF {
protected:
    TResultadoAtualizacao Atualizar() {
        return AtualizarDadosECF(ecf, {[this] { ++chavesMostradas; }, [this] { ++chamadasConsulta; }});
    }
    int chavesMostradas = 0;
    int chamadasConsulta = 0;
};

// Cada fabricante lido do começo ao fim, com os registros de posição fixa da Epson
struct TCasoFabricante {
    const char* fabricante;
    const char* modelo;
    const char* serie;
    // Serial expected after reading. Per the rows, the "DR-", "EL ", "SW-" and "EP" prefixes are
    // dropped, while the Bematech serial is kept whole.
    const char* serieLida;
    const char* caixa;
    // Register number expected after reading: the Epson row pads "5" to "005", and the other rows
    // keep it as set.
    const char* caixaLido;
};

class LeituraPorFabricante : public Identidade, public ::testing::WithParamInterface<TCasoFabricante> {};

TEST_P(LeituraPorFabricante, LeTudoEMostraNaPagina) {
    const TCasoFabricante& c = GetParam();
    Fabricante(c.fabricante);
    // Every manufacturer gets the same counter values, so the expectations differ only in format.
    Impressora({{"Modelo", c.modelo},
                {"NumeroSerie", c.serie},
                {"NumeroCaixa", c.caixa},
                {"GrandeTotal", "123456"},
                {"VendaBruta", "789"},
                {"CRO", "3"},
                {"CRZ", "42"}});
    TResultadoAtualizacao r = Atualizar();

    EXPECT_THAT(operador.mensagens, IsEmpty());
    EXPECT_EQ(dados.NumeroSerie, c.serieLida);
    // CodigoECF is kept encoded. Decoding it with key "N" must give back the read serial.
    EXPECT_EQ(CodificaTexto("N", dados.CodigoECF), c.serieLida);
    EXPECT_EQ(dados.Modelo, c.modelo);
    ASSERT_TRUE(r.Campos);
    EXPECT_EQ(r.Fabricante, c.fabricante);
    EXPECT_EQ(r.Campos->NumeroSerie, c.serieLida);
    EXPECT_EQ(r.Campos->NumeroCaixa, c.caixaLido);
    // Epson counters come back zero-padded to six digits ("3" becomes "000003"). The others come
    // back as read.
    EXPECT_EQ(r.Campos->CRO, FabricantePorCodigo(c.fabricante) == TFabricante::Epson ? "000003" : "3");
    EXPECT_EQ(r.Campos->CRZ, FabricantePorCodigo(c.fabricante) == TFabricante::Epson ? "000042" : "42");
    // "789" is read as cents and shown as "7,89".
    EXPECT_EQ(r.Campos->VendaBruta, "7,89");
    // A Bematech soma a venda bruta ao GT
    EXPECT_EQ(r.Campos->GrandeTotal,
              FabricantePorCodigo(c.fabricante) == TFabricante::Bematech ? "1242,45" : "1234,56");
    EXPECT_EQ(r.Campos->MFD, "SIM");
    // Each step runs exactly once, and the wait cursor is balanced back to zero.
    EXPECT_EQ(chavesMostradas, 1);
    EXPECT_EQ(chamadasConsulta, 1);
    EXPECT_EQ(operador.cursorEspera, 0);
    EXPECT_FALSE(r.EncerrarPrograma);
}

INSTANTIATE_TEST_SUITE_P(
    Fabricantes, LeituraPorFabricante,
    ::testing::Values(TCasoFabricante{"BE", "MP4000FI", "BE091010100011223344", "BE091010100011223344", "7", "7"},
                      TCasoFabricante{"DA", "FS700 H", "DR-0112345678", "0112345678", "12", "12"},
                      TCasoFabricante{"EL", "ELGIN FIT", "EL 87654321", "87654321", "0003", "0003"},
                      TCasoFabricante{"SW", "ST200", "SW-00011122", "00011122", "4", "4"},
                      TCasoFabricante{"EP", "TM-T81 FBIII", "EP12345678", "12345678", "5", "005"}));

// No Fabricante call is made here. Only the digits of "AB 1234567" are stored, no fields are
// produced, and the lookup callback still runs once.
TEST_F(Identidade, MP20FIComLetrasNaSerieGuardaSoOsAlgarismosENaoMostraNada) {
    Impressora({{"Modelo", "MP20FI"}, {"NumeroSerie", "AB 1234567"}, {"Firmware", "0310"}});
    TResultadoAtualizacao r = Atualizar();
    EXPECT_EQ(dados.NumeroSerie, "1234567");
    EXPECT_FALSE(r.Campos);
    EXPECT_EQ(chamadasConsulta, 1);
}

// A 15-character serial on MP4000FI gives a single message naming bemafi32.ini and ends the
// program. The counters are not read: CRO stays "anterior" although the printer holds 9.
TEST_F(Identidade, SerieMFDDeQuinzeCaracteresEncerraOProgramaSemLerContadores) {
    dados.CRO = "anterior";
    Impressora({{"Modelo", "MP4000FI"}, {"NumeroSerie", "BE0910101000112"}, {"CRO", "9"}});
    TResultadoAtualizacao r = Atualizar();
    ASSERT_EQ(operador.mensagens.size(), 1u);
    EXPECT_THAT(operador.mensagens[0], HasSubstr("(bemafi32.ini)"));
    EXPECT_TRUE(r.EncerrarPrograma);
    EXPECT_EQ(dados.CRO, "anterior");
    // A ação termina normalmente: caixa e consulta ainda rodam
    EXPECT_EQ(dados.NumeroCaixa, "001");
    EXPECT_EQ(chamadasConsulta, 1);
}

// With no printer setup, the emulated printer shows the serial "EMULADOR" and the model MP2100FI.
TEST_F(Identidade, EmuladorDaBematechEMostradoSemAlgarismos) {
    TResultadoAtualizacao r = Atualizar();
    ASSERT_TRUE(r.Campos);
    EXPECT_EQ(r.Campos->NumeroSerie, "EMULADOR");
    EXPECT_EQ(r.Campos->Modelo, "MP2100FI");
}

// O código nacional é procurado com o modelo recém-lido e o firmware guardado, que só é lido
// depois (junto com a série): a primeira leitura da execução não acha o código
TEST_F(Identidade, CodigoNacionalUsaOFirmwareDestaLeitura) {
    // The first and the second Atualizar are both expected to give "030902", and firmware "010100"
    // is stored after the first one.
    EXPECT_EQ(Atualizar().Campos.value().CodigoNacional, "030902");
    EXPECT_EQ(dados.Firmware, "010100");
    EXPECT_EQ(Atualizar().Campos.value().CodigoNacional, "030902");
}

TEST_F(Identidade, GrandeTotalDaBematechSomaAVendaBrutaEODaElginNao) {
    // Trace: "000000000000010000" is 100,00. Bematech adds the gross sale of 550 cents and gets
    // 105,5, while Elgin keeps 100. The gross sale itself is stored as 550 cents in both cases.
    for (const auto& [fabricante, esperado] : {std::pair{"BE", "105,5"}, std::pair{"EL", "100"}}) {
        Fabricante(fabricante);
        Impressora({{"Modelo", "MP2100FI"}, {"GrandeTotal", "000000000000010000"}, {"VendaBruta", "550"}});
        EXPECT_TRUE(ecf.LeContadoresECF());
        EXPECT_EQ(TextoMoeda(dados.GrandeTotal), esperado) << fabricante;
        EXPECT_EQ(dados.VendaBruta, TMoeda::DeCentavos(550));
    }
}

// Empty grand total and gross sale replace the earlier 5 and are shown as "0", not left blank.
TEST_F(Identidade, GrandeTotalVazioEZero) {
    dados.GrandeTotal = TMoeda::DeInteiro(5);
    Impressora({{"GrandeTotal", ""}, {"VendaBruta", ""}});
    TResultadoAtualizacao r = Atualizar();
    ASSERT_TRUE(r.Campos);
    EXPECT_EQ(r.Campos->GrandeTotal, "0");
    EXPECT_EQ(r.Campos->VendaBruta, "0");
}

// One malformed counter ("12A4") fails the whole read. CRZ stays "7" even though the printer's "8"
// was valid.
TEST_F(Identidade, ContadorMalformadoFalhaSemMudarOsValores) {
    dados.GrandeTotal = TMoeda::DeInteiro(5);
    dados.CRZ = "7";
    Impressora({{"GrandeTotal", "12A4"}, {"CRZ", "8"}});
    EXPECT_FALSE(ecf.LeContadoresECF());
    EXPECT_EQ(dados.GrandeTotal, TMoeda::DeInteiro(5));
    EXPECT_EQ(dados.CRZ, "7");
}

// Uma leitura de contador que falhou não vira valor: o operador é avisado com o fabricante e a
// função, os campos dos contadores ficam vazios e o que havia em DadosECF não muda
struct TCasoContadorFalho {
    const char* fabricante;
    const char* modelo;
    // Name of the library function made to fail. It also names the generated test through the
    // lambda at the end of the instantiation.
    const char* funcao;
    // Value the failing function returns. The rows use 0 and positive Epson values as well as
    // negative ones.
    int codigo;
    // Manufacturer name the warning must contain.
    const char* nomeFabricante;
};

class ContadorFalho : public Identidade, public ::testing::WithParamInterface<TCasoContadorFalho> {};

TEST_P(ContadorFalho, AvisaENaoGuardaComoLeituraBoa) {
    const TCasoContadorFalho& c = GetParam();
    Fabricante(c.fabricante);
    Impressora({{"Modelo", c.modelo},
                {"NumeroSerie", "BE091010100011223344"},
                {"GrandeTotal", "123456"},
                {"VendaBruta", "789"},
                {"CRO", "3"},
                {"CRZ", "42"}});
    // Only the named function fails, and the other counter functions return the values set above.
    Falhar(c.funcao, c.codigo);
    // Earlier values are set after the printer setup so the test can show that the failed read
    // leaves them untouched.
    dados.GrandeTotal = TMoeda::DeInteiro(5);
    dados.VendaBruta = TMoeda::DeInteiro(6);
    dados.CRO = "7";
    dados.CRZ = "8";
    TResultadoAtualizacao r = Atualizar();

    ASSERT_EQ(operador.mensagens.size(), 1u) << ::testing::PrintToString(operador.mensagens);
    EXPECT_THAT(operador.mensagens[0], HasSubstr(c.nomeFabricante));
    // The warning must read "<function> devolveu <code>", including when the code is 0 or
    // positive.
    EXPECT_THAT(operador.mensagens[0], HasSubstr(std::string(c.funcao) + " devolveu " + std::to_string(c.codigo)));
    EXPECT_FALSE(dados.ContadoresLidos);
    EXPECT_EQ(dados.GrandeTotal, TMoeda::DeInteiro(5));
    EXPECT_EQ(dados.VendaBruta, TMoeda::DeInteiro(6));
    EXPECT_EQ(dados.CRO, "7");
    EXPECT_EQ(dados.CRZ, "8");
    // Fields are still produced, but all four counters are empty instead of holding old or partial
    // values.
    ASSERT_TRUE(r.Campos);
    EXPECT_EQ(r.Campos->GrandeTotal, "");
    EXPECT_EQ(r.Campos->VendaBruta, "");
    EXPECT_EQ(r.Campos->CRO, "");
    EXPECT_EQ(r.Campos->CRZ, "");
}

// The MP50FI row fails Bematech_FI_GrandeTotal where the MP4000FI rows fail
// Bematech_FI_InicioFimGTsMFD, so the model decides which grand-total function is read. Test names
// come from funcao, and every row's function is different.
INSTANTIATE_TEST_SUITE_P(
    Funcoes, ContadorFalho,
    ::testing::Values(TCasoContadorFalho{"BE", "MP4000FI", "Bematech_FI_InicioFimGTsMFD", -1, "Bematech"},
                      TCasoContadorFalho{"BE", "MP50FI", "Bematech_FI_GrandeTotal", -1, "Bematech"},
                      TCasoContadorFalho{"BE", "MP4000FI", "Bematech_FI_VendaBruta", -1, "Bematech"},
                      TCasoContadorFalho{"BE", "MP4000FI", "Bematech_FI_NumeroIntervencoes", 0, "Bematech"},
                      TCasoContadorFalho{"BE", "MP4000FI", "Bematech_FI_NumeroReducoes", -27, "Bematech"},
                      TCasoContadorFalho{"DA", "FS700 H", "rRetornarVendaBruta_ECF_Daruma", -6, "Daruma"},
                      TCasoContadorFalho{"EL", "ELGIN FIT", "Elgin_GrandeTotal", 0, "Elgin"},
                      TCasoContadorFalho{"EL", "ELGIN FIT", "Elgin_NumeroReducoes", -5, "Elgin"},
                      TCasoContadorFalho{"SW", "ST200", "ECF_VendaBruta", -27, "Sweda"},
                      TCasoContadorFalho{"SW", "ST200", "ECF_NumeroIntervencoes", 0, "Sweda"},
                      TCasoContadorFalho{"EP", "TM-T81", "EPSON_Obter_GT", 5, "Epson"},
                      TCasoContadorFalho{"EP", "TM-T81", "EPSON_Obter_Total_Bruto", 1, "Epson"},
                      TCasoContadorFalho{"EP", "TM-T81", "EPSON_Obter_Contadores", 2, "Epson"}),
    [](const auto& info) { return std::string(info.param.funcao); });

// Texto de contador que não é número também é falha da leitura
TEST_F(Identidade, ContadorQueNaoENumeroEAvisado) {
    // The warning names both the function and the text it returned.
    Impressora({{"Modelo", "MP4000FI"}, {"NumeroSerie", "BE091010100011223344"}, {"VendaBruta", "12A4"}});
    TResultadoAtualizacao r = Atualizar();
    ASSERT_EQ(operador.mensagens.size(), 1u);
    EXPECT_THAT(operador.mensagens[0], HasSubstr("Bematech_FI_VendaBruta"));
    EXPECT_THAT(operador.mensagens[0], HasSubstr("12A4"));
    EXPECT_FALSE(dados.ContadoresLidos);
    ASSERT_TRUE(r.Campos);
    EXPECT_EQ(r.Campos->VendaBruta, "");
}

// The data function fails with 5. The serial becomes 20 spaces, CodigoECF is cleared from
// "anterior", no fields are produced, and one message with the error prefix is shown.
TEST_F(Identidade, EpsonComFalhaNosDadosGuardaSerieEmBrancoESemCodigo) {
    Fabricante("EP");
    dados.CodigoECF = "anterior";
    Falhar("EPSON_Obter_Dados_Impressora", 5);
    TResultadoAtualizacao r = Atualizar();
    EXPECT_EQ(dados.NumeroSerie, std::string(20, ' '));
    EXPECT_EQ(dados.CodigoECF, "");
    EXPECT_FALSE(r.Campos);
    ASSERT_EQ(operador.mensagens.size(), 1u);
    EXPECT_THAT(operador.mensagens[0], HasSubstr("ERRO EPSON_Obter_Dados_Impressora Impressora Online - "));
}

// For each manufacturer, the CNPJ loses its punctuation and keeps only digits, while the state
// registration is trimmed but keeps its dots.
TEST_F(Identidade, CNPJEInscricaoPorFabricante) {
    for (const char* fabricante : {"BE", "DA", "EL", "SW", "EP"}) {
        Fabricante(fabricante);
        Impressora({{"Modelo", "MP2100FI"}, {"CNPJ", "12.345.678/0001-95"}, {"InscricaoEstadual", " 123.456 "}});
        EXPECT_TRUE(ecf.LeCNPJIEECF()) << fabricante;
        EXPECT_EQ(dados.CNPJ, "12345678000195") << fabricante;
        EXPECT_EQ(dados.InscricaoEstadual, "123.456") << fabricante;
    }
    // The emulator's "EMULADOR" CNPJ is kept as is, not stripped to digits.
    Fabricante("BE");
    Impressora({{"CNPJ", "EMULADOR"}});
    EXPECT_TRUE(ecf.LeCNPJIEECF());
    EXPECT_EQ(dados.CNPJ, "EMULADOR");
}

// The Sweda library path points to a missing file. The printer under test gets its own
// TBibliotecasECF, created after the path change.
TEST_F(Identidade, BibliotecaAusenteDaMensagemClaraEReabreOCursor) {
    TInstalacao instalacao = Instalacao();
    instalacao.bibliotecaSweda = (pasta / "nao-existe" / "CONVECF.dll").string();
    SetInstalacao(instalacao);
    TBibliotecasECF outras;
    TImpressoraFiscal semBiblioteca(dados, operador, outras);
    Fabricante("SW");
    TResultadoAtualizacao r = AtualizarDadosECF(semBiblioteca, {});
    EXPECT_FALSE(r.Campos);
    ASSERT_EQ(operador.mensagens.size(), 1u);
    EXPECT_THAT(operador.mensagens[0],
                HasSubstr(Utf8ParaCp1252("Não foi possível carregar a biblioteca \"CONVECF.dll\"")));
    // Even on this failure the wait cursor is back at zero, and a later CNPJ read also fails.
    EXPECT_EQ(operador.cursorEspera, 0);
    EXPECT_FALSE(semBiblioteca.LeCNPJIEECF());
}

TEST_F(Identidade, FuncaoAusenteNomeiaAFuncaoEABiblioteca) {
    // Only EErroBibliotecaECF is caught. If nothing is thrown, FAIL stops the test. With no
    // Fabricante call, the expected message names BEMAFI32.DLL.
    try {
        constexpr funcoes_ecf::TLeitura kAusente{"Bematech_FI_NaoExiste"};
        ecf.LerTexto(kAusente, 4);
        FAIL() << "deveria lançar";
    } catch (const EErroBibliotecaECF& erro) {
        EXPECT_EQ(
            std::string(erro.what()),
            Utf8ParaCp1252("A função \"Bematech_FI_NaoExiste\" não foi encontrada na biblioteca \"BEMAFI32.DLL\"."));
    }
}

// O código nacional sai na primeira leitura: a tabela é consultada com o firmware lido agora, não
// com o da leitura anterior
TEST_F(Identidade, CodigoNacionalNaPrimeiraLeitura) {
    // Model, then serial: after the serial read, firmware "010300" is stored and the code is
    // "080803". This differs from the table row for FS600 with "010500", so the firmware read now
    // selects the row.
    Fabricante("DA");
    Impressora({{"Modelo", "FS600"}, {"Firmware", "010300"}});
    ecf.LeModeloECF();
    ecf.LeNumeroSerieECF();
    EXPECT_EQ(dados.Firmware, "010300");
    EXPECT_EQ(dados.CodigoNacional, "080803");
}

// A model longer than ten characters is cut to its first ten, "MODELO-COM".
TEST_F(Identidade, BufferNuncaPassaDoTamanhoPedido) {
    Impressora({{"Modelo", "MODELO-COM-MAIS-DE-DEZ"}});
    ecf.LeModeloECF();
    EXPECT_EQ(dados.Modelo, "MODELO-COM");
}

// A ligação só chama funções declaradas, com argumentos que a assinatura delas aceita
template <typename F, typename... A>
concept Chamavel = requires(TBibliotecaDinamica& biblioteca, const F& funcao, A... argumentos) {
    // Holds only when the Chamar call with these argument types compiles, so the asserts below
    // check at compile time which calls the binding rejects.
    biblioteca.Chamar(funcao, argumentos...);
};
using TGenkkey = decltype(funcoes_ecf::genkkey);
// genkkey accepts two writable char buffers, and each assert below drops or changes exactly one
// part of that.
static_assert(Chamavel<TGenkkey, char*, char*>);
static_assert(!Chamavel<TGenkkey, const char*, char*>, "buffer de saída constante");
static_assert(!Chamavel<TGenkkey, int32_t*, char*>, "ponteiro de outro tipo");
static_assert(!Chamavel<TGenkkey, char*>, "argumento faltando");
static_assert(!Chamavel<decltype(funcoes_ecf::setLibType), const char*>, "texto no lugar de inteiro");
static_assert(!Chamavel<const char*, char*, char*>, "função não declarada");

// After setLibType 0, genkkey returns 1 and fills both 256-character buffers with different
// uppercase hex text.
TEST_F(Identidade, BibliotecaDeChavesGeraDuasChavesHexadecimais) {
    TBibliotecaDinamica& chaves = bibliotecas.Chaves();
    chaves.Chamar(funcoes_ecf::setLibType, 0);
    TBuffer publica(256), privada(256);
    ASSERT_EQ(chaves.Chamar(funcoes_ecf::genkkey, publica.Dados(), privada.Dados()), 1);
    for (const std::string& chave : {publica.Texto(), privada.Texto()}) {
        EXPECT_EQ(chave.size(), 256u);
        EXPECT_EQ(chave.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    }
    EXPECT_NE(publica.Texto(), privada.Texto());
    // Failing genkkey with 0 returns 0 and leaves the buffer as 256 spaces. The same buffer is
    // passed as both outputs here.
    Falhar("genkkey", 0);
    TBuffer outra(256);
    EXPECT_EQ(chaves.Chamar(funcoes_ecf::genkkey, outra.Dados(), outra.Dados()), 0);
    EXPECT_EQ(outra.Texto(), std::string(256, ' '));
}

}  // namespace
}  // namespace quir::teste
