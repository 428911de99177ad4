/*
 * Tests that SAT settings are read from and written to PDV.INI and then copied into a TQuirSAT.
 * The fixture sets the global installation and locality before each test and gives each test its
 * own temporary folder holding the PDV.INI path. Escrever puts raw text in that file. Ler reads it
 * back as a given manufacturer would, which decides whether the [Emit] and [SwH] sections count.
 * The cases cover defaults for a missing file, round trips, whitespace in secrets, the UTF-8 code
 * page, clamping of bad values, version parsing, log path resolution and how
 * AplicarConfiguracaoSAT copies each page.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "comum/caminhos.h"
#include "comum/ini.h"
#include "comum/instalacao.h"
#include "comum/localidade.h"
#include "sat/erro.h"
#include "sat/pdv_ini_sat.h"
#include "tests/apoio/pasta_temporaria.h"

using namespace quir;
using namespace quir::sat;

namespace {

class PdvIniSAT : public ::testing::Test {
protected:
    // Installation and locality are set before every test, so each test starts from the same
    // values. The Bematech activation code set here is what ArquivoAusenteDaOsPadroes expects as
    // the default.
    void SetUp() override {
        TInstalacao inst = InstalacaoPadrao();
        inst.codigoAtivacaoBematech = "bema1234";
        inst.codigoAtivacaoDaruma = "daruma123";
        inst.assinaturaTeste = "ASSINATURA DE TESTE";
        SetInstalacao(inst);
        SetLocalidadeSistema(TLocalidade{});
    }
    // Binary mode keeps the "\r\n" line ends as written. The temporary stream closes at the end of
    // the statement, so the file is complete before Ler opens it.
    void Escrever(const std::string& conteudo) { std::ofstream(arquivo, std::ios::binary) << conteudo; }
    // With the default Nenhum, the [Emit] and [SwH] values are not read.
    TValoresPaginaSAT Ler(TFabricanteSAT fabricante = TFabricanteSAT::Nenhum) {
        TValoresPaginaSAT v;
        LerPdvIniSAT(arquivo, v, fabricante);
        return v;
    }

    teste::TPastaTemporaria pasta;
    // Declared after pasta, so it is built from the temporary folder that already exists.
    std::filesystem::path arquivo = pasta.Caminho() / "PDV.INI";
};

// Sem arquivo, o modelo é o padrão satDinamico_stdcall (2), e é o que as páginas gravam
TEST_F(PdvIniSAT, ArquivoAusenteDaOsPadroes) {
    EXPECT_EQ(TValoresPaginaSAT{}.modelo, satDinamico_stdcall);
    const TValoresPaginaSAT v = Ler();
    EXPECT_EQ(v.modelo, satDinamico_stdcall);
    EXPECT_EQ(v.arqLog, "QuirSAT.log");
    EXPECT_EQ(v.nomeDLL, "C:\\Quir\\Pdv\\bemasat.dll");
    EXPECT_EQ(v.codigoAtivacao, "bema1234");
    EXPECT_EQ(v.codigoUF, "11");
    EXPECT_EQ(v.ambiente, taProducao);
    EXPECT_EQ(v.versaoDadosEnt, "0.07");
    EXPECT_TRUE(v.salvarCFe && v.separarPorMes && v.formatarXML && v.imprimir2Vias);
    EXPECT_EQ(v.impressoraModelo, 2);
    EXPECT_EQ(v.impressoraPagina, 5);
    EXPECT_EQ(v.linhasEntreCupons, 10);
}

// Ida e volta com os valores diferentes dos padrões, sob a localidade brasileira (vírgula)
TEST_F(PdvIniSAT, GravadoVoltaIgual) {
    // The file left after the loop holds the last pass, taHomologacao, which the checks after the
    // loop rely on.
    for (const TTipoAmbiente ambiente : {taProducao, taHomologacao}) {
        TValoresPaginaSAT v;
        v.modoSAT = true;
        v.modelo = satDinamico_cdecl;
        v.codigoAtivacao = "outro";
        v.codigoUF = "35";
        v.numeroCaixa = 999;
        v.ambiente = ambiente;
        v.paginaDeCodigo = 1252;
        // Written with a comma and stored that way in the INI, but read back with a point.
        v.versaoDadosEnt = "0,08";
        v.salvarCFeCanc = v.separarPorCNPJ = false;
        v.emitCNPJ = "11222333000181";
        v.swhCNPJ = "16716114000172";
        v.swhAssinatura = "X";
        v.impressoraModelo = 6;
        v.impressoraPorta = "/dev/ttyUSB0";
        v.impressoraParametros = "9600,8,N,1";
        // 9999 columns survive the round trip, while NumeroCaixa is capped, as
        // ValoresRuinsNaoDerrubam shows with 5000 becoming 999.
        v.colunas = 9999;
        v.imprimirItemUmaLinha = false;
        v.rede.inteiros[1] = 2;
        v.rede.textos[0] = "minha-rede";
        GravarPdvIniSAT(arquivo, v);

        // Reading as Bematech makes the [Emit] and [SwH] values come back.
        const TValoresPaginaSAT lido = Ler(TFabricanteSAT::Bematech);
        EXPECT_EQ(lido.ambiente, ambiente);
        EXPECT_EQ(lido.modelo, satDinamico_cdecl);
        EXPECT_EQ(lido.codigoAtivacao, "outro");
        EXPECT_EQ(lido.codigoUF, "35");
        EXPECT_EQ(lido.numeroCaixa, 999);
        EXPECT_EQ(lido.paginaDeCodigo, 1252);
        // utf8 stays false because the page is 1252, not 65001.
        EXPECT_FALSE(lido.utf8);
        EXPECT_EQ(lido.versaoDadosEnt, "0.08");
        EXPECT_FALSE(lido.salvarCFeCanc);
        EXPECT_FALSE(lido.separarPorCNPJ);
        EXPECT_TRUE(lido.salvarCFe);
        EXPECT_EQ(lido.emitCNPJ, "11222333000181");
        EXPECT_EQ(lido.swhAssinatura, "X");
        EXPECT_EQ(lido.impressoraModelo, 6);
        EXPECT_EQ(lido.impressoraPorta, "/dev/ttyUSB0");
        EXPECT_EQ(lido.impressoraParametros, "9600,8,N,1");
        EXPECT_EQ(lido.colunas, 9999);
        EXPECT_FALSE(lido.imprimirItemUmaLinha);
        EXPECT_EQ(lido.rede.inteiros[1], 2);
        EXPECT_EQ(lido.rede.textos[0], "minha-rede");
    }
    const TArquivoIni ini(arquivo);
    // taHomologacao is stored as "2", and modoSAT true as SAT=1.
    EXPECT_EQ(ini.LerTexto("SAT", "Ambiente", ""), "2");
    EXPECT_EQ(ini.LerTexto("SAT", "versaoDadosEnt", ""), "0,08");
    EXPECT_EQ(ini.LerTexto("SAT", "SAT", ""), "1");
    EXPECT_FALSE(ini.ExisteChave("Fortes", "Imprime 2 vias"));
}

// Senhas e chave da rede com brancos no começo ou no fim voltam iguais do PDV.INI
TEST_F(PdvIniSAT, SegredosDaRedeComBrancos) {
    TValoresPaginaSAT v;
    v.rede.textos[1] = "  chave do wifi ";  // codigo
    v.rede.textos[8] = " senha";            // senha
    v.rede.textos[11] = "proxy  ";          // proxy_senha
    GravarPdvIniSAT(arquivo, v);
    const TValoresPaginaSAT lido = Ler();
    EXPECT_EQ(lido.rede.textos[1], v.rede.textos[1]);
    EXPECT_EQ(lido.rede.textos[8], v.rede.textos[8]);
    EXPECT_EQ(lido.rede.textos[11], v.rede.textos[11]);
}

TEST_F(PdvIniSAT, UTF8E1252) {
    TValoresPaginaSAT v;
    v.paginaDeCodigo = 65001;
    GravarPdvIniSAT(arquivo, v);
    EXPECT_TRUE(Ler().utf8);
    // Setting the utf8 flag forces 65001, clearing it turns 65001 into 0, and any other page stays
    // as given.
    EXPECT_EQ(PaginaCodigoComUTF8(1252, true), 65001);
    EXPECT_EQ(PaginaCodigoComUTF8(65001, false), 0);
    EXPECT_EQ(PaginaCodigoComUTF8(1252, false), 1252);
}

TEST_F(PdvIniSAT, EmitenteSoLidoComFabricanteMasSempreGravado) {
    Escrever("[Emit]\r\nCNPJ=99\r\n[SwH]\r\nAssinatura=Z\r\n");
    const TValoresPaginaSAT semFabricante = Ler();
    EXPECT_EQ(semFabricante.emitCNPJ, "");
    EXPECT_EQ(semFabricante.swhAssinatura, "");
    const TValoresPaginaSAT daruma = Ler(TFabricanteSAT::Daruma);
    EXPECT_EQ(daruma.emitCNPJ, "99");
    // Keys missing from the file fall back to manufacturer defaults, and the IE default differs
    // between Daruma and Bematech.
    EXPECT_EQ(daruma.emitIE, "688023460111");
    EXPECT_EQ(daruma.swhCNPJ, "16716114000172");
    EXPECT_EQ(daruma.swhAssinatura, "Z");
    EXPECT_EQ(Ler(TFabricanteSAT::Bematech).emitIE, "111111111111");

    // Removing the file means the write starts from nothing, so every key found below came from
    // GravarPdvIniSAT.
    std::filesystem::remove(arquivo);
    TValoresPaginaSAT v;
    v.emitCNPJ = "123";
    v.regTrib = RTRegimeNormal;
    v.indRatISSQN = irNao;
    GravarPdvIniSAT(arquivo, v);
    const TArquivoIni ini(arquivo);
    EXPECT_EQ(ini.LerTexto("Emit", "CNPJ", ""), "123");
    // RTRegimeNormal is stored as 3 and irNao as 1. No RegTribISSQN key is written, yet SwH
    // Assinatura is written even when empty.
    EXPECT_EQ(ini.LerInteiro("Emit", "RegTributario", 0), 3);
    EXPECT_EQ(ini.LerInteiro("Emit", "IndRatISSQN", 0), 1);
    EXPECT_FALSE(ini.ExisteChave("Emit", "RegTribISSQN"));
    EXPECT_TRUE(ini.ExisteChave("SwH", "Assinatura"));
}

// Valores fora dos limites ou ilegíveis voltam aos padrões ou ao limite
TEST_F(PdvIniSAT, ValoresRuinsNaoDerrubam) {
    Escrever(
        "[SAT]\r\nModelo=7\r\nNumeroCaixa=5000\r\nPaginaDeCodigo=-3\r\nAmbiente=9\r\nversaoDadosEnt=abc\r\n"
        "SalvarCFe=x\r\n[PosPrinter]\r\nModelo=99\r\nColunas=abc\r\n");
    const TValoresPaginaSAT v = Ler();
    // Each bad value falls back. Modelo 7 and Ambiente 9 return to their defaults, NumeroCaixa
    // 5000 is clamped to 999 and page -3 becomes 0. The unreadable version becomes "0.07",
    // SalvarCFe "x" becomes true, printer Modelo 99 becomes 6 and Colunas "abc" becomes 48.
    EXPECT_EQ(v.modelo, satDinamico_stdcall);
    EXPECT_EQ(v.numeroCaixa, 999);
    EXPECT_EQ(v.paginaDeCodigo, 0);
    EXPECT_EQ(v.ambiente, taProducao);
    EXPECT_EQ(v.versaoDadosEnt, "0.07");
    EXPECT_TRUE(v.salvarCFe);
    EXPECT_EQ(v.impressoraModelo, 6);
    EXPECT_EQ(v.colunas, 48);
}

TEST_F(PdvIniSAT, VersaoComPontoOuVirgula) {
    const std::pair<const char*, double> casos[] = {
        {"0.08", 0.08}, {"0,09", 0.09}, {" 1.5 ", 1.5}, {"", 0.07}, {"x", 0.07}};
    // Spaces around the number are trimmed, and a comma or a point both work as the decimal mark.
    // Empty or unreadable text gives 0.07.
    for (const auto& [texto, esperado] : casos) EXPECT_DOUBLE_EQ(LerVersaoDadosEnt(texto), esperado) << texto;
}

// O log sem pasta vai para a pasta do programa, seja qual for a pasta de trabalho
TEST_F(PdvIniSAT, LogSemPastaFicaNaPastaDoPrograma) {
    SetPastaPrograma(pasta.Caminho());
    const std::string absoluto = (pasta / "logs" / "sat.log").string();
    // Relative names are joined to the program folder, with backslashes read as separators. An
    // absolute path stays as it is, and a drive path goes through MapearCaminho on both sides.
    const std::pair<std::string, std::filesystem::path> casos[] = {
        {"QuirSAT.log", pasta / "QuirSAT.log"},
        {"logs\\sat.log", pasta / "logs" / "sat.log"},
        {absoluto, absoluto},
        {"C:\\Quir\\sat.log", MapearCaminho("C:\\Quir\\sat.log")},
    };
    for (const auto& [nome, esperado] : casos) {
        TValoresPaginaSAT v;
        v.arqLog = nome;
        TQuirSAT sat;
        AplicarConfiguracaoSAT(v, sat);
        EXPECT_EQ(MapearCaminho(sat.ArqLOG), esperado) << nome;
    }
    TValoresPaginaSAT semLog;
    semLog.arqLog = "";
    TQuirSAT sat;
    AplicarConfiguracaoSAT(semLog, sat);
    // An empty name stays empty instead of becoming the program folder.
    EXPECT_EQ(sat.ArqLOG, "");
}

TEST_F(PdvIniSAT, AplicarCopiaAsPaginas) {
    TValoresPaginaSAT v;
    v.modelo = satNenhum;
    v.arqLog = "x.log";
    v.numeroCaixa = 7;
    v.ambiente = taProducao;
    v.swhCNPJ = "16716114000172";
    v.emitCNPJ = "1";
    v.regTribISSQN = RTISSMEI;
    v.paginaDeCodigo = 1252;
    v.utf8 = true;
    v.versaoDadosEnt = "0,08";
    v.separarPorMes = false;
    v.salvarEnvio = false;
    TQuirSAT sat;
    // Preset so that the check below shows the value is left alone when v does not choose one.
    sat.Config.emit_cRegTrib = RTRegimeNormal;
    SetPastaPrograma(pasta.Caminho());
    AplicarConfiguracaoSAT(v, sat);
    EXPECT_EQ(sat.ArqLOG, (pasta / "x.log").string());
    EXPECT_EQ(sat.Config.ide_numeroCaixa, 7);
    EXPECT_EQ(sat.Config.ide_tpAmb, taProducao);
    EXPECT_EQ(sat.Config.ide_CNPJ, "16716114000172");
    EXPECT_EQ(sat.Config.emit_CNPJ, "1");
    EXPECT_EQ(sat.Config.emit_cRegTrib, RTRegimeNormal);  // nenhum rádio: fica
    EXPECT_EQ(sat.Config.emit_cRegTribISSQN, RTISSMEI);
    // Because utf8 is true, page 1252 becomes 65001.
    EXPECT_EQ(sat.Config.PaginaDeCodigo(), 65001);
    EXPECT_DOUBLE_EQ(sat.Config.infCFe_versaoDadosEnt, 0.08);
    EXPECT_FALSE(sat.ConfigArquivos.SepararPorMes());
    EXPECT_FALSE(sat.ConfigArquivos.SalvarEnvio);
    EXPECT_TRUE(sat.ConfigArquivos.SalvarCFe);

    v.modelo = mfe_Integrador_XML;
    // The same sat object is reused, and the MFE Integrador model makes Aplicar throw
    // EQuirSATErro.
    EXPECT_THROW(AplicarConfiguracaoSAT(v, sat), EQuirSATErro);
}

}  // namespace
