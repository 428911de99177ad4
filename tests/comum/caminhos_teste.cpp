/*
 * Checks how Windows-style paths map onto the folder set as drive C: drive letter and existing
 * components match regardless of case, missing components stay as written, and paths without a
 * drive pass through unchanged. Database names with a server part are kept verbatim, and a DLL
 * name is looked up as a shared library beside it.
 */
#include <gtest/gtest.h>

#include "comum/caminhos.h"
#include "comum/instalacao.h"
#include "tests/apoio/pasta_temporaria.h"

using namespace quir;

class Caminhos : public ::testing::Test {
protected:
    void SetUp() override {
        TInstalacao inst = InstalacaoPadrao();
        inst.unidades['C'] = pasta.Caminho().string();
        SetInstalacao(inst);
        // Real folders and files give the case-insensitive lookup something to match, so "Quir"
        // resolves to "quir".
        std::filesystem::create_directories(pasta / "quir/PDV/Bd");
        pasta.Gravar("quir/PDV/libbemasat.so", "");
        pasta.Gravar("quir/PDV/Elgin.so", "");
    }
    // The installation is global, so it is restored for later tests.
    void TearDown() override { SetInstalacao(InstalacaoPadrao()); }
    teste::TPastaTemporaria pasta;
};

TEST_F(Caminhos, UnidadeEComponentesSemDiferencaDeCaixa) {
    EXPECT_EQ(MapearCaminho("C:\\Quir\\Pdv\\Bd\\PDV.FDB"), pasta / "quir/PDV/Bd/PDV.FDB");
    EXPECT_EQ(MapearCaminho("c:\\QUIR\\PDV\\BD"), pasta / "quir/PDV/Bd");
    // "Novo" does not exist, so it keeps its written case.
    EXPECT_EQ(MapearCaminho("C:\\Quir\\Novo\\x.txt"), pasta / "quir/Novo/x.txt");
    EXPECT_EQ(MapearCaminho("C:"), pasta.Caminho());
    EXPECT_EQ(MapearCaminho("/dev/ttyS0"), "/dev/ttyS0");
    EXPECT_EQ(MapearCaminho("QuirSAT.log"), "QuirSAT.log");
}

TEST_F(Caminhos, NomeDeBancoComServidorFicaComoEsta) {
    EXPECT_EQ(MapearNomeBanco("servidor:C:\\Quir\\Pdv\\Bd\\PDV.FDB"), "servidor:C:\\Quir\\Pdv\\Bd\\PDV.FDB");
    EXPECT_EQ(MapearNomeBanco("localhost/3051:/dados/pdv.fdb"), "localhost/3051:/dados/pdv.fdb");
    EXPECT_EQ(MapearNomeBanco("C:\\QUIR\\PDV\\BD\\PDV.FDB"), (pasta / "quir/PDV/Bd/PDV.FDB").string());
}

TEST_F(Caminhos, BibliotecaDllProcuraSoAoLado) {
    // bemasat.dll is found as libbemasat.so, ELGIN.DLL as Elgin.so; a missing library keeps its
    // .dll name.
    EXPECT_EQ(LocalizarBiblioteca("C:\\Quir\\Pdv\\bemasat.dll"), pasta / "quir/PDV/libbemasat.so");
    EXPECT_EQ(LocalizarBiblioteca("C:\\Quir\\Pdv\\ELGIN.DLL"), pasta / "quir/PDV/Elgin.so");
    EXPECT_EQ(LocalizarBiblioteca("C:\\Quir\\Pdv\\falta.dll"), pasta / "quir/PDV/falta.dll");
}
