// Conselhos dos códigos de retorno das impressoras fiscais: o texto do fabricante e o que conferir
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "comum/paginacodigo.h"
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

// Todo código das tabelas dos cinco fabricantes tem significado: a Sweda também pelo código da
// chamada (0 e negativos), a Epson pelo veredito; a recusa da Epson e da Sweda tem conselho
TEST(ConselhosECF, TodosOsCodigosDasTabelas) {
    const std::pair<const char*, std::vector<int32_t>> tabelas[] = {
        {"BE", {0, -1, -2, -4, -5, -6}},
        {"DA", {-1, -2, -3, -4, -5, -6, -8, -11, -24, -25, -27, -28, -31}},
        {"EL", {-2, -4, -5, -27}},
        {"SW", {0, -27}},
        {"EP", {0, 1, 2}},
    };
    for (const auto& [fabricante, codigos] : tabelas)
        for (int32_t codigo : codigos) EXPECT_TRUE(ConselhoECF(fabricante, codigo)) << fabricante << " " << codigo;
    for (int32_t st3 = 1; st3 <= 208; ++st3) EXPECT_EQ(ConselhoECF("SW", st3).has_value(), st3 != 7 && st3 != 8) << st3;
    for (const auto& [fabricante, codigo] : {std::pair{"SW", -27}, std::pair{"EP", 1}})
        EXPECT_FALSE(ConselhoECF(fabricante, codigo)->conferir.empty()) << fabricante;
    EXPECT_TRUE(ConselhoECF("EP", 0)->conferir.empty());  // sucesso
    // a recusa de uma redução Z nomeia o bloqueio até o dia seguinte, não "repita"
    const auto z = ConselhoECF("EP", 1, TOperacaoECF::ReducaoZ);
    EXPECT_NE(z->conferir.find("próximo dia"_cp), std::string::npos) << z->conferir;
}

}  // namespace
}  // namespace quir
