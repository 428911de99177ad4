// Início e fim da sessão do módulo de dados, com as respostas do operador roteirizadas
#include <gtest/gtest.h>

#include "comum/ini.h"
#include "comum/paginacodigo.h"
#include "tests/apoio/operador_roteiro.h"
#include "tests/db/apoio_banco.h"

namespace quir::teste {

// Starting the session leaves no operator message and returns two companies, with 1 selected
// first, and three establishments, with "01" selected first; the session codes stay blank until a
// list is left.
TEST_F(TBancoDemonstracao, InicioCarregaAsListasNaPrimeiraPosicao) {
    TOperadorRoteiro operador;
    auto inicio = dm.IniciarSessao(operador);
    ASSERT_TRUE(inicio);
    EXPECT_TRUE(operador.mensagens.empty());
    EXPECT_EQ(inicio->empresas.size(), 2u);
    EXPECT_EQ(inicio->empresaInicial, std::optional<int64_t>(1));
    EXPECT_EQ(inicio->estabelecimentos.size(), 3u);
    EXPECT_EQ(inicio->estabelecimentoInicial, std::optional<std::string>("01"));
    EXPECT_TRUE(dm.CodigoEmpresa.empty()) << "o código só vem ao sair da lista";
}

TEST_F(TBancoDemonstracao, InicioSemBancoMostraOErroENaoSegue) {
    // Rewriting PDV.INI so the database path points under another folder makes the connection
    // fail.
    pasta.Gravar("PDV.INI", "[CAMINHOS]\r\nCaminho Banco de Dados - IBX=C:\\Outra\r\n");
    TOperadorRoteiro operador;
    EXPECT_FALSE(dm.IniciarSessao(operador));
    ASSERT_EQ(operador.mensagens.size(), 1u);
    // The _cp suffix puts the expected prefix in the same code page as the operator messages, so
    // the comparison is byte for byte; the error text must follow the prefix.
    const std::string prefixo = "Conexão com o Banco de Dados não disponível.\r\n"_cp;
    EXPECT_EQ(operador.mensagens[0].substr(0, prefixo.size()), prefixo);
    EXPECT_GT(operador.mensagens[0].size(), prefixo.size()) << "o texto do erro vem depois";
    EXPECT_FALSE(dm.Conectado());
}

TEST_F(TBancoDemonstracao, SaidaDasListasDefineOsCodigosDaSessao) {
    TOperadorRoteiro operador;
    ASSERT_TRUE(dm.IniciarSessao(operador));
    // Leaving the company list with 2 returns one item and sets CodigoEmpresa to its text; leaving
    // with no choice returns nothing and sets "0", while an empty establishment choice sets an
    // empty code.
    EXPECT_EQ(dm.SairEmpresa(2).size(), 1u);
    EXPECT_EQ(dm.CodigoEmpresa, "2");
    EXPECT_TRUE(dm.SairEmpresa(std::nullopt).empty());
    EXPECT_EQ(dm.CodigoEmpresa, "0");
    dm.SairEstabelecimento("01");
    EXPECT_EQ(dm.CodigoEstabelecimento, "01");
    dm.SairEstabelecimento(std::nullopt);
    EXPECT_EQ(dm.CodigoEstabelecimento, "");
}

TEST_F(TBancoDemonstracao, FimSemModoEscolhidoNaoGravaNada) {
    TOperadorRoteiro operador;
    ASSERT_TRUE(dm.IniciarSessao(operador));
    // With no OpcaoModo chosen, ending succeeds but writes neither PDV.INI nor any export file,
    // and the database stays connected.
    EXPECT_TRUE(dm.EncerrarSessao(operador));
    EXPECT_FALSE(std::filesystem::exists(pasta / "PDV.INI"));
    for (const auto& arquivo : TDM::ArquivosExportacao()) EXPECT_FALSE(std::filesystem::exists(arquivo));
    EXPECT_TRUE(dm.Conectado());
}

TEST_F(TBancoDemonstracao, FimComModoGravaArquivosEChaves) {
    TOperadorRoteiro operador;
    ASSERT_TRUE(dm.IniciarSessao(operador));
    // Mode "2" with a company and an establishment chosen makes ending write every export file and
    // set "Verifica Z Pendente" to "S", then disconnect.
    dm.OpcaoModo = "2";
    dm.SairEmpresa(1);
    dm.SairEstabelecimento("01");
    EXPECT_TRUE(dm.EncerrarSessao(operador));
    EXPECT_TRUE(operador.mensagens.empty());
    for (const auto& arquivo : TDM::ArquivosExportacao()) EXPECT_TRUE(std::filesystem::exists(arquivo)) << arquivo;
    TArquivoIni ini(pasta / "PDV.INI");
    EXPECT_EQ(ini.LerTexto("CONFIGURAÇÕES"_cp, "Verifica Z Pendente", ""), "S");
    EXPECT_FALSE(dm.Conectado());
}

TEST_F(TBancoDemonstracao, ErroNoFimEMostradoEAJanelaContinua) {
    TOperadorRoteiro operador;
    ASSERT_TRUE(dm.IniciarSessao(operador));
    dm.OpcaoModo = "1";
    dm.SairEmpresa(1);
    dm.SairEstabelecimento("01");
    // A non-empty folder in place of ImpFisc.XML makes writing that export fail; removing it first
    // lets the folder be created whether or not the file already existed.
    std::filesystem::remove_all(pasta / "Quir/Pdv/Bd/ImpFisc.XML");
    std::filesystem::create_directories(pasta / "Quir/Pdv/Bd/ImpFisc.XML/ocupado");
    // The failed end reports false with one message naming the file; the database stays connected,
    // and PDV.INI, already written, is kept.
    EXPECT_FALSE(dm.EncerrarSessao(operador));
    ASSERT_EQ(operador.mensagens.size(), 1u);
    EXPECT_NE(operador.mensagens[0].find("ImpFisc.XML"), std::string::npos) << operador.mensagens[0];
    EXPECT_TRUE(dm.Conectado()) << "com erro a janela continua aberta e conectada";
    EXPECT_TRUE(std::filesystem::exists(pasta / "PDV.INI")) << "o que pôde ser gravado foi gravado";

    // A tentativa final larga o banco mesmo com o erro, e o diz
    EXPECT_FALSE(dm.EncerrarSessao(operador, {}, true));
    // Messages accumulate across calls, so the second failure is at index 1.
    ASSERT_EQ(operador.mensagens.size(), 2u);
    EXPECT_NE(operador.mensagens[1].find("ImpFisc.XML"), std::string::npos) << operador.mensagens[1];
    // Unlike the first attempt, the final one disconnects even though it failed.
    EXPECT_FALSE(dm.Conectado());
}

}  // namespace quir::teste
