// Conversões entre códigos em texto e enumerações
#include <gtest/gtest.h>

#include "cfe/codigos.h"
#include "comum/paginacodigo.h"

namespace quir {
namespace {

// The ICMS mapping differs by direction: cstICMSOutraUF is written as "90", but "90" reads back as
// cst90 and cstICMSOutraUF is read only from "91". cst45 has no text at all, and a few values are
// read only from suffixed texts such as "10part", "60REP" and "sn".
TEST(Codigos, IcmsTemTabelasDiferentesNosDoisSentidos) {
    EXPECT_EQ(CodigoTexto(cstICMSOutraUF), "90");
    EXPECT_EQ(CodigoValor<TCSTIcms>("90"), cst90);
    EXPECT_EQ(CodigoValor<TCSTIcms>("91"), cstICMSOutraUF);
    EXPECT_EQ(CodigoTexto(cst45), "");
    EXPECT_EQ(CodigoTexto(cstPart10), "10");
    EXPECT_EQ(CodigoValor<TCSTIcms>("10part"), cstPart10);
    EXPECT_EQ(CodigoValor<TCSTIcms>("60REP"), cstRep60);
    EXPECT_EQ(CodigoValor<TCSTIcms>("sn"), cstICMSSN);
    // ok starts as true, which proves that CodigoValor itself clears it on empty input while still
    // returning cst00 as the fallback.
    bool ok = true;
    EXPECT_EQ(CodigoValor<TCSTIcms>("", &ok), cst00);
    EXPECT_FALSE(ok);
}

// csosnVazio is written as "0", and both "0" and the empty text read back to it.
TEST(Codigos, Csosn) {
    EXPECT_EQ(CodigoTexto(csosnVazio), "0");
    EXPECT_EQ(CodigoValor<TCSOSNIcms>("0"), csosnVazio);
    EXPECT_EQ(CodigoValor<TCSOSNIcms>(""), csosnVazio);
    EXPECT_EQ(CodigoValor<TCSOSNIcms>("900"), csosn900);
    EXPECT_EQ(CodigoTexto(csosn102), "102");
}

TEST(Codigos, RegimeTributario) {
    EXPECT_EQ(CodigoTexto(RTRegimeNormal), "3");
    EXPECT_EQ(CodigoTexto(RTSimplesNacional), "1");
    // The same ok variable is reused across calls. After "2" clears it, the "0" call sets it back
    // to true. This shows that ok is written on success too, and that only ok tells an accepted
    // "0" apart from the fallback for "2", since both give RTRegimeNormal.
    bool ok = true;
    EXPECT_EQ(CodigoValor<TRegTrib>("2", &ok), RTRegimeNormal);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CodigoValor<TRegTrib>("0", &ok), RTRegimeNormal);
    EXPECT_TRUE(ok);
    EXPECT_EQ(CodigoValor<TRegTrib>("1"), RTSimplesNacional);
}

TEST(Codigos, PisECofinsCom33Codigos) {
    EXPECT_EQ(CodigoTexto(pis01), "01");
    EXPECT_EQ(CodigoTexto(pis49), "49");
    EXPECT_EQ(CodigoTexto(pis56), "56");
    EXPECT_EQ(CodigoTexto(pis60), "60");
    EXPECT_EQ(CodigoTexto(pis75), "75");
    EXPECT_EQ(CodigoTexto(pis99), "99");
    EXPECT_EQ(CodigoTexto(cof98), "98");
    EXPECT_EQ(CodigoValor<TCstCofins>("67"), cof67);
    // A code outside the list, such as "48", reads as pis01, and no ok is passed to flag it.
    EXPECT_EQ(CodigoValor<TCstPis>("48"), pis01);
}

// Unknown or empty text falls back to a default chosen per enumeration instead of failing. For
// example, "" gives taProducao, "9" gives oeNacional, "x" gives RTISSNenhum and "06" gives
// mpDinheiro.
TEST(Codigos, PadroesDeTextoDesconhecido) {
    EXPECT_EQ(CodigoValor<TTipoAmbiente>(""), taProducao);
    EXPECT_EQ(CodigoValor<TTipoAmbiente>("2"), taHomologacao);
    EXPECT_EQ(CodigoValor<TOrigemMercadoria>("8"), oeNacionalConteudoImportacaoSuperior70);
    EXPECT_EQ(CodigoValor<TOrigemMercadoria>("9"), oeNacional);
    EXPECT_EQ(CodigoValor<TRegTribISSQN>("x"), RTISSNenhum);
    EXPECT_EQ(CodigoValor<TindRatISSQN>("n"), irNao);
    EXPECT_EQ(CodigoValor<TindRegra>("T"), irTruncamento);
    EXPECT_EQ(CodigoValor<TCodigoMP>("13"), mpValeCombustivel);
    EXPECT_EQ(CodigoValor<TCodigoMP>("06"), mpDinheiro);
    // For TindIncentivo, reading and writing use different texts: "0" reads as iiSim, while iiNao
    // is written as "2".
    EXPECT_EQ(CodigoValor<TindIncentivo>("0"), iiSim);
    EXPECT_EQ(CodigoTexto(iiNao), "2");
    EXPECT_EQ(CodigoTexto(mpOutros), "99");
}

TEST(Codigos, RedeEStatus) {
    // Lower-case input such as "wifi", "pppoe" and "nao_conectado" is matched. segNONE is written
    // as the empty text, so writing it and reading it back do not round-trip.
    EXPECT_EQ(CodigoValor<TTipoInterface>("wifi"), infWIFI);
    EXPECT_EQ(CodigoValor<TSegSemFio>("xyz"), segNONE);
    EXPECT_EQ(CodigoTexto(segWPA_PERSONAL), "WPAPERSONAL");
    EXPECT_EQ(CodigoTexto(segNONE), "");
    EXPECT_EQ(CodigoValor<TTipoLan>("pppoe"), lanPPPoE);
    EXPECT_EQ(CodigoValor<TStatusLan>("nao_conectado"), slNAO_CONECTADO);
    EXPECT_EQ(CodigoValor<TNivelBateria>("BAIXO"), nbBAIXO);
    EXPECT_EQ(CodigoTexto(eoBLOQUEIO_AUTONOMO), "BLOQUEIO_AUTONOMO");
    // A value outside the enumeration, here 9 cast to TEstadoOperacao, is written as the empty
    // text rather than throwing.
    EXPECT_EQ(CodigoTexto(static_cast<TEstadoOperacao>(9)), "");
}

TEST(Codigos, DescricaoDoMeioDePagamento) {
    // The expected description has accented letters, so it is compared in its "_cp" code-page
    // form. "Dinheiro" is plain ASCII and is compared as written.
    EXPECT_EQ(DescricaoMP(mpCartaodeCredito), "Cartão de Crédito"_cp);
    EXPECT_EQ(DescricaoMP(mpDinheiro), "Dinheiro");
}

}  // namespace
}  // namespace quir
