// Venda de teste escrita pelo nosso gerador, emitida pelo SAT emulado e lida de volta pelo
// nosso leitor: o caminho de uma venda real de ponta a ponta, sem o componente SAT.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QLibrary>

#include <cstdlib>

#include "cfe/cfe.h"
#include "comum/texto.h"
#include "sat/funcoes_sat.h"
#include "tests/apoio/pasta_temporaria.h"
#include "tests/cfe/venda_teste.h"

using namespace quir;

namespace {

// Ponteiro para a função exportada, com a assinatura declarada
template <typename... P>
auto Resolver(QLibrary& biblioteca, const TFuncaoBiblioteca<const char*(P...)>& funcao) {
    // Gives null when the name isn't exported; callers here call the pointer without checking.
    return reinterpret_cast<const char* (*)(P...)>(biblioteca.resolve(funcao.nome));
}

// Parameterised by tax regime; each regime gets its own activated emulator in a fresh folder.
class VendaNoEmulador : public ::testing::TestWithParam<TRegTrib> {
protected:
    void SetUp() override {
        // Points the emulator's state at this test's folder before loading.
        setenv("QUIR_SAT_EMULADOR", pasta.Caminho().c_str(), 1);
        biblioteca.setFileName(QUIR_BIBLIOTECA_SAT);
        ASSERT_TRUE(biblioteca.load());
        auto ativar = Resolver(biblioteca, sat::funcoes::AtivarSAT);
        auto associar = Resolver(biblioteca, sat::funcoes::AssociarAssinatura);
        // Same activation and association as EmuladorSAT::Ativar. The association's second
        // argument is the software-house CNPJ followed by the contribuinte CNPJ.
        ASSERT_EQ(Dividir(ativar(1, 1, "12345678", "08723218000186", 35), '|').at(1), "04000");
        ASSERT_EQ(Dividir(associar(2, "12345678", "1671611400017208723218000186",
                                   "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT"),
                          '|')
                      .at(1),
                  "13000");
    }
    void TearDown() override { biblioteca.unload(); }

    teste::TPastaTemporaria pasta;
    QLibrary biblioteca;
};

TEST_P(VendaNoEmulador, TotaisDoCFeAutorizadoLidosPeloNossoLeitor) {
    cfe::TCFe venda;
    // The tax regime is set on the sale before it is filled and turned into XML.
    teste::PrepararEstacao(venda, GetParam());
    teste::PreencherVendaTeste(venda);
    std::string dados = venda.MontarXML(true);

    auto enviar = Resolver(biblioteca, sat::funcoes::EnviarDadosVenda);
    // Field 1 of the response is the code, and 06000 means authorised. On failure, field 3 is
    // printed with the XML that was sent.
    auto resposta = Dividir(enviar(3, "12345678", dados.c_str()), '|');
    ASSERT_EQ(resposta.at(1), "06000") << resposta.at(3) << "\n" << dados;

    cfe::TCFe autorizado;
    // Field 6 holds the authorised CF-e in Base64, which is decoded and read back by the system's
    // own parser.
    autorizado.InterpretarXML(QByteArray::fromBase64(QByteArray::fromStdString(resposta.at(6))).toStdString());
    // infCFe.ID is parsed without the "CFe" prefix that field 8 of the response carries.
    EXPECT_EQ("CFe" + autorizado.infCFe.ID, resposta.at(8));
    EXPECT_EQ(autorizado.ide.nserieSAT, 900009237);
    EXPECT_EQ(autorizado.ide.nCFe, 1);
    EXPECT_EQ(autorizado.ide.tpAmb, taHomologacao);
    EXPECT_EQ(autorizado.Emit.CNPJ, "08723218000186");
    EXPECT_EQ(autorizado.Emit.cRegTrib, GetParam());
    ASSERT_EQ(autorizado.Det.Count(), 1u);
    const auto& item = autorizado.Det[0];
    EXPECT_EQ(item.Prod.vProd, TMoeda::DeInteiro(10));
    EXPECT_EQ(item.Prod.vItem, TMoeda::DeInteiro(10));
    // Only the normal regime yields ICMS on the item, 1.80 on 10.00; under Simples Nacional the
    // value is zero.
    EXPECT_EQ(item.Imposto.ICMS.vICMS, GetParam() == RTRegimeNormal ? TMoeda::DeCentavos(180) : TMoeda());
    EXPECT_EQ(item.Imposto.vItem12741, TMoeda::DeCentavos(120));
    EXPECT_EQ(autorizado.Total.ICMSTot.vProd, TMoeda::DeInteiro(10));
    // The total ICMS must equal that of the single item.
    EXPECT_EQ(autorizado.Total.ICMSTot.vICMS, item.Imposto.ICMS.vICMS);
    EXPECT_EQ(autorizado.Total.vCFe, TMoeda::DeInteiro(10));
    // A change of 90 against a total of 10 means 100 was paid.
    EXPECT_EQ(autorizado.Pagto.vTroco, TMoeda::DeInteiro(90));
    EXPECT_EQ(autorizado.Dest.xNome, "CLIENTE TESTE");
    EXPECT_EQ(autorizado.ide.assinaturaQRCODE, resposta.at(11));
    EXPECT_FALSE(autorizado.signature.SignatureValue.empty());
}

// One run per regime.
INSTANTIATE_TEST_SUITE_P(Regimes, VendaNoEmulador, ::testing::Values(RTSimplesNacional, RTRegimeNormal));

}  // namespace
