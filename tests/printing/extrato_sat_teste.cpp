// Venda pelo componente SAT ligado ao SAT emulado, extrato impresso na impressora emulada por
// TCP: os bytes que ela guarda são os mesmos que uma porta de arquivo recebe.
#include <gtest/gtest.h>

#include <cstdlib>

#include "comum/caminhos.h"
#include "printing/extrato.h"
#include "printing/posprinter.h"
#include "sat/quirsat.h"
#include "tests/apoio/pasta_temporaria.h"
#include "tests/cfe/venda_teste.h"
#include "tests/printing/emulador_impressora.h"

using namespace quir;

namespace {

const char* kAssinatura = "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT";

TEST(ExtratoComSATEmulado, VendaImpressaPorTCPIgualAoArquivo) {
    teste::TPastaTemporaria pasta;
    setenv("QUIR_SAT_EMULADOR", (pasta / "equipamento").c_str(), 1);
    DefinirPastaPrograma(pasta.Caminho());
    sat::TQuirSAT sat;
    sat.Modelo(sat::satDinamico_cdecl);
    sat.NomeDLL(QUIR_BIBLIOTECA_SAT);
    sat.OnGetcodigoDeAtivacao = [](std::string& c) { c = "12345678"; };
    sat.OnGetsignAC = [](std::string& c) { c = kAssinatura; };
    sat.Config.ide_CNPJ = "16716114000172";
    sat.Config.ide_numeroCaixa = 1;
    sat.Config.emit_CNPJ = "08723218000186";
    sat.Config.emit_IE = "149626224113";
    sat.Config.emit_indRatISSQN = irNao;
    sat.Inicializar();
    sat.AtivarSAT(1, "08.723.218/0001-86", 35);
    ASSERT_EQ(sat.Resposta.codigoDeRetorno, 4000);
    sat.AssociarAssinatura("16716114000172" "08723218000186", kAssinatura);
    ASSERT_EQ(sat.Resposta.codigoDeRetorno, 13000);

    teste::TEmulador emulador("epson");
    ASSERT_FALSE(emulador.Porta().empty());
    TQuirPosPrinter impressora;
    impressora.SetModelo(TQuirPosPrinterModelo::ppEscPosEpson);
    impressora.SetPorta(emulador.Porta());
    TQuirSATExtratoESCPOS extrato;
    extrato.PosPrinter = &impressora;
    extrato.SetQuirSAT(&sat);

    sat.PrepararCFe();
    teste::PreencherVendaTeste(sat.CFe);
    sat.EnviarDadosVenda(sat.CFe.MontarXML(true));
    ASSERT_EQ(sat.Resposta.codigoDeRetorno, 6000) << sat.Resposta.mensagemRetorno;
    ASSERT_EQ(sat.CFe.Det.Count(), 1u);
    sat.ImprimirExtratoVenda();
    impressora.Desativar();

    impressora.SetPorta("FILE:" + (pasta / "arquivo.bin").string());
    extrato.ImprimirExtratoVenda(sat.CFe);
    impressora.Desativar();
    const std::string esperado = pasta.Ler("arquivo.bin");
    ASSERT_GT(esperado.size(), 500u);
    EXPECT_NE(esperado.find(sat.CFe.infCFe.ID), std::string::npos);
    EXPECT_EQ(emulador.Recebido(esperado.size()), esperado);
    sat.DesInicializar();
}

}  // namespace
