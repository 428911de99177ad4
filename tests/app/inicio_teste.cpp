/*
 * Tests the program's startup helpers. They cover the mode question answered by a scripted
 * operator, the build date taken from a timestamp, and the timestamp of an executable file. They
 * also cover the check that copies the installed program into a temporary folder and starts the
 * copy, and how that copy finds the original installation folder. The Relancamento fixture builds
 * a fresh tree for each test and swaps the real process start for a lambda that records each path
 * it is given.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/inicio.h"
#include "comum/localidade.h"
#include "comum/paginacodigo.h"
#include "tests/apoio/operador_roteiro.h"
#include "tests/apoio/pasta_temporaria.h"

using namespace quir;
namespace fs = std::filesystem;

// Each case is the list of answers given in order, the mode expected at the end, and how many
// answers get rejected. For example {"a", "", "2 ", "0", "2"} rejects four answers, including "2 "
// with its trailing blank while " 2" is accepted, and ends in SAT. A nullopt answer ends the
// question with no mode.
TEST(PerguntarModo, RespostasLidasComoInteiro) {
    struct {
        std::vector<std::optional<std::string>> respostas;
        std::optional<TModo> esperado;
        size_t invalidas;
    } casos[] = {
        {{"1"}, TModo::ECF, 0},
        {{"2"}, TModo::SAT, 0},
        {{" 2"}, TModo::SAT, 0},
        {{"02"}, TModo::SAT, 0},
        {{"3", "1"}, TModo::ECF, 1},
        {{"a", "", "2 ", "0", "2"}, TModo::SAT, 4},
        {{std::nullopt}, std::nullopt, 0},
        {{"9", std::nullopt}, std::nullopt, 1},
    };
    for (auto& c : casos) {
        teste::TOperadorRoteiro operador;
        operador.respostasEntrada.assign(c.respostas.begin(), c.respostas.end());
        EXPECT_EQ(PerguntarModo(operador), c.esperado) << c.respostas.size();
        // Every scripted answer must be used up, so the question stops reading right after the
        // first valid answer or cancel.
        EXPECT_TRUE(operador.respostasEntrada.empty());
        ASSERT_EQ(operador.mensagens.size(), c.invalidas);
        for (auto& m : operador.mensagens) EXPECT_EQ(m, "Opção inválida.."_cp);
        // Each prompt shows the same two-option menu text, whatever the earlier answers were.
        for (auto& r : operador.entradas) EXPECT_EQ(r, "1 \x96 Impressora Fiscal\r\n2 \x96 SAT\r\n");
    }
}

TEST(DataCompilacao, CarimboMenosDuasHorasEmDataCurta) {
    SetLocalidadeSistema(TLocalidade{});
    // 2024-01-02 00:00:00 UTC = 1704153600; 0,085 dia = 2h02m24s
    EXPECT_EQ(DataCompilacao(1704153600), " 01/01/2024");
    EXPECT_EQ(DataCompilacao(1704153600 + 7343), " 01/01/2024");
    EXPECT_EQ(DataCompilacao(1704153600 + 7345), " 02/01/2024");
}

TEST(DataCompilacao, CarimboDoArquivo) {
    teste::TPastaTemporaria pasta;
    pasta.Gravar("prog", "x");
    // The stamp is set 48 hours back so it differs clearly from the current time. The expected
    // value turns the file clock time into whole system seconds since the epoch, and a one-second
    // tolerance covers the rounding.
    const auto quando = fs::file_time_type::clock::now() - std::chrono::hours(48);
    fs::last_write_time(pasta / "prog", quando);
    const double esperado = std::chrono::duration_cast<std::chrono::seconds>(
                                std::chrono::file_clock::to_sys(quando).time_since_epoch())
                                .count();
    EXPECT_NEAR(CarimboExecutavel(pasta / "prog"), esperado, 1.0);
    // A file that does not exist gives 0.0 rather than an error.
    EXPECT_EQ(CarimboExecutavel(pasta / "nao-existe"), 0.0);
}

// Each test gets its own temporary tree with the installed program, an empty marker file and an
// empty temp folder. The launcher lambda appends every path it receives to iniciados and returns
// iniciarFunciona, so tests can see what was started and can force the start to fail.
class Relancamento : public ::testing::Test {
protected:
    teste::TPastaTemporaria pasta;
    std::vector<fs::path> iniciados;
    bool iniciarFunciona = true;

    void SetUp() override {
        pasta.Gravar("instalado/Registro", "conteudo do programa");
        pasta.Gravar("marcador", "");
        fs::create_directories(pasta / "temp");
    }
    TParametrosRelancamento Parametros() {
        return {pasta / "instalado/Registro", pasta / "temp", pasta / "marcador", [this](const fs::path& p) {
                    iniciados.push_back(p);
                    return iniciarFunciona;
                }};
    }
};

// A marker file that is missing and a marker path that is empty both lead to Continuar, with
// nothing copied or started.
TEST_F(Relancamento, SemMarcadorNadaAcontece) {
    auto p = Parametros();
    fs::remove(p.marcador);
    EXPECT_EQ(VerificarRelancamento(p), TRelancamento::Continuar);
    p.marcador.clear();
    EXPECT_EQ(VerificarRelancamento(p), TRelancamento::Continuar);
    EXPECT_TRUE(iniciados.empty());
    EXPECT_FALSE(fs::exists(pasta / "temp/Registro"));
}

TEST_F(Relancamento, CopiaEIniciaAPartirDaPastaTemporaria) {
    EXPECT_EQ(VerificarRelancamento(Parametros()), TRelancamento::Relancado);
    ASSERT_EQ(iniciados.size(), 1u);
    EXPECT_EQ(iniciados[0], pasta / "temp/Registro");
    EXPECT_EQ(pasta.Ler("temp/Registro"), "conteudo do programa");
}

// A newer file already in the temp folder must still be overwritten with the installed program
// before it is started, so a foreign file there is never run as it is.
TEST_F(Relancamento, ArquivoPlantadoNaPastaNuncaRoda) {
    pasta.Gravar("temp/Registro", "programa de outro");
    // Mais novo que o programa: pela data ele não seria trocado
    fs::last_write_time(pasta / "temp/Registro", fs::file_time_type::clock::now() + std::chrono::hours(1));
    EXPECT_EQ(VerificarRelancamento(Parametros()), TRelancamento::Relancado);
    ASSERT_EQ(iniciados.size(), 1u);
    EXPECT_EQ(pasta.Ler("temp/Registro"), "conteudo do programa");
}

TEST_F(Relancamento, JaRodandoDaPastaTemporaria) {
    auto p = Parametros();
    pasta.Gravar("temp/Registro", "conteudo do programa");
    // The ".." segment checks that paths are compared in normalized form: a program already in the
    // temp folder must not copy itself onto itself.
    p.programa = pasta / "temp/../temp/Registro";
    EXPECT_EQ(VerificarRelancamento(p), TRelancamento::Continuar);
    EXPECT_TRUE(iniciados.empty());
}

// Three separate failures all give Falhou. A directory blocks the copy, so the launcher is never
// called. The launcher returns false after being called once. The temp folder path is empty.
TEST_F(Relancamento, FalhaAoCopiarOuIniciar) {
    // Um diretório no lugar da cópia: não dá para substituir
    fs::create_directories(pasta / "temp/Registro/x");
    EXPECT_EQ(VerificarRelancamento(Parametros()), TRelancamento::Falhou);
    EXPECT_TRUE(iniciados.empty());

    fs::remove_all(pasta / "temp/Registro");
    iniciarFunciona = false;
    EXPECT_EQ(VerificarRelancamento(Parametros()), TRelancamento::Falhou);
    EXPECT_EQ(iniciados.size(), 1u);

    auto p = Parametros();
    p.pastaTemporaria.clear();
    EXPECT_EQ(VerificarRelancamento(p), TRelancamento::Falhou);
}

// A cópia relançada usa a pasta de instalação que o programa original lhe passou, mas só
// quando roda mesmo da pasta temporária
TEST(PastaDaCopia, CopiaUsaAPastaDeInstalacaoDoOriginal) {
    // Only a program sitting directly in the temp folder takes the folder it was given. A null or
    // empty folder, a program outside the temp folder, or one in a subfolder of it all give
    // nullopt.
    const fs::path temporaria = "/run/user/1000";
    struct {
        fs::path programa;
        const char* passada;
        std::optional<fs::path> esperada;
    } casos[] = {
        {temporaria / "Registro", "/Quir/Pdv", fs::path("/Quir/Pdv")},
        {temporaria / "Registro", nullptr, std::nullopt},
        {temporaria / "Registro", "", std::nullopt},
        {"/Quir/Pdv/Registro", "/outra/pasta", std::nullopt},
        {temporaria / "sub/Registro", "/Quir/Pdv", std::nullopt},
    };
    for (const auto& c : casos)
        EXPECT_EQ(PastaInstalacaoDaCopia(c.programa, temporaria, c.passada), c.esperada)
            << c.programa << " " << (c.passada ? c.passada : "(nada)");
}
