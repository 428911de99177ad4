// Conselhos dos códigos de retorno das impressoras fiscais: o texto do fabricante e o que conferir
#include <gtest/gtest.h>

#include "ecf/conselhos_ecf.h"

namespace quir {
namespace {

TEST(ConselhosECF, TextoDoFabricanteEConselho) {
    const auto desligada = ConselhoECF("BE", -6);
    ASSERT_TRUE(desligada);
    EXPECT_EQ(desligada->significado, "Impressora Fiscal Desligada ou Desconectada!");
    EXPECT_NE(desligada->conferir.find("ligada"), std::string::npos);
    const auto bloqueio = ConselhoECF("SW", 63);  // na Sweda o código é o ST3
    ASSERT_TRUE(bloqueio);
    EXPECT_EQ(bloqueio->significado, "BLOQUEIO POR RZ");
    EXPECT_FALSE(bloqueio->conferir.empty());
    const auto semConselho = ConselhoECF("DA", -8);  // texto do fabricante, sem o que conferir
    ASSERT_TRUE(semConselho);
    EXPECT_TRUE(semConselho->conferir.empty());
    EXPECT_FALSE(ConselhoECF("BE", 1));
    EXPECT_FALSE(ConselhoECF("XX", -6));
}

}  // namespace
}  // namespace quir
