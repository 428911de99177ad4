// Modelo do CF-e: limpeza, data e hora de emissão, cache do XML e arquivos
#include <gtest/gtest.h>

#include "cfe/cfe.h"
#include "cfe/xml_util.h"
#include "comum/paginacodigo.h"
#include "tests/apoio/pasta_temporaria.h"
#include "tests/cfe/venda_teste.h"

namespace quir::cfe {
namespace {

// LimparParaNovaVenda clears what belongs to one sale but keeps the station setup (cUF, serial,
// signAC, cash register number, emitter, versaoDadosEnt); Limpar then clears the station fields
// too.
TEST(ModeloCFe, LimparParaNovaVendaMantemDadosDaEstacao) {
    TCFe c;
    teste::PrepararEstacao(c, RTSimplesNacional);
    c.ide.cUF = 35;
    c.ide.nserieSAT = 900004019;
    c.ide.nCFe = 21;
    c.ide.assinaturaQRCODE = "q";
    c.Emit.xNome = "EMITENTE";
    teste::PreencherVendaTeste(c);
    c.signature.DigestValue = "d";
    c.Pagto.vTroco = TMoeda::DeInteiro(1);
    c.InfAdic.obsFisco.Add().xCampo = "c";
    // Building the XML fills XMLAtual, so the check after the reset shows that the cache is
    // emptied.
    c.MontarXML(true);
    c.LimparParaNovaVenda();
    EXPECT_EQ(c.ide.cUF, 35);
    EXPECT_EQ(c.ide.nserieSAT, 900004019);
    EXPECT_EQ(c.ide.signAC, "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT");
    EXPECT_EQ(c.ide.numeroCaixa, 1);
    EXPECT_EQ(c.Emit.xNome, "EMITENTE");
    EXPECT_EQ(c.infCFe.versaoDadosEnt, 0.07);
    EXPECT_EQ(c.ide.nCFe, 0);
    EXPECT_EQ(c.ide.assinaturaQRCODE, "");
    EXPECT_EQ(c.Det.Count(), 0u);
    EXPECT_EQ(c.Pagto.Count(), 0u);
    EXPECT_EQ(c.Pagto.vTroco, TMoeda{});
    EXPECT_EQ(c.Dest.xNome, "");
    EXPECT_TRUE(c.Entrega.Vazia());
    EXPECT_EQ(c.Total.vCFeLei12741, TMoeda{});
    EXPECT_EQ(c.InfAdic.infCpl, "");
    EXPECT_EQ(c.InfAdic.obsFisco.Count(), 0u);
    EXPECT_EQ(c.signature.DigestValue, "");
    EXPECT_EQ(c.XMLAtual, "");

    // Limpar resets all of it: signAC and CNPJ empty, tpAmb back to taHomologacao, versaoDadosEnt
    // 0.
    c.Limpar();
    EXPECT_EQ(c.ide.signAC, "");
    EXPECT_EQ(c.ide.tpAmb, taHomologacao);
    EXPECT_EQ(c.Emit.CNPJ, "");
    EXPECT_EQ(c.Emit.cRegTribISSQN, RTISSNenhum);
    EXPECT_EQ(c.infCFe.versaoDadosEnt, 0);
}

// dEmi and hEmi read and write parts of the same DataHoraEmissao: dEmi replaces only the date and
// hEmi only the time, so the order of the calls does not matter.
TEST(ModeloCFe, DataEHoraSaoVistasDeUmaDataHora) {
    const TDataHora data = CodificarData(2015, 3, 10);
    // 1899-12-30 as the date gives a value that carries only the time 14:30:00.
    const TDataHora hora = Codificar({1899, 12, 30, 14, 30, 0});
    const TDataHora esperado = Codificar({2015, 3, 10, 14, 30, 0});
    Tide a, b;
    a.dEmi(data);
    a.hEmi(hora);
    b.hEmi(hora);
    b.dEmi(data);
    EXPECT_EQ(FormatarDataHora("yyyymmddhhnnss", a.DataHoraEmissao), "20150310143000");
    EXPECT_DOUBLE_EQ(a.DataHoraEmissao.dias, esperado.dias);
    EXPECT_DOUBLE_EQ(b.DataHoraEmissao.dias, esperado.dias);
    EXPECT_EQ(a.dEmi(), data);
    // The 08:00 in the value passed to dEmi is ignored; the time set earlier, 14:30, stays.
    b.dEmi(Codificar({2016, 1, 2, 8, 0, 0}));
    EXPECT_EQ(FormatarDataHora("yyyymmddhhnnss", b.DataHoraEmissao), "20160102143000");
}

// Defaults of a newly added item and payment.
TEST(ModeloCFe, ItemNovoTemPadroes) {
    TCFe c;
    const TDetCollectionItem& i = c.Det.Add();
    EXPECT_EQ(i.nItem, 0);
    EXPECT_EQ(i.Prod.cProd, "");
    EXPECT_EQ(i.Imposto.ICMS.CST, cst00);
    EXPECT_EQ(i.Imposto.ICMS.CSOSN, csosnVazio);
    EXPECT_EQ(i.Imposto.PIS.CST, pis01);
    EXPECT_EQ(i.Imposto.COFINS.CST, cof01);
    EXPECT_EQ(i.Imposto.ISSQN.indIncFisc, iiNao);
    EXPECT_EQ(c.Pagto.Add().cMP, mpDinheiro);
}

// The ISSQN PIS and PIS-ST totals are separate fields; setting one leaves the other zero.
TEST(ModeloCFe, TotaisDeISSQNSaoIndependentes) {
    TCFe c;
    c.Total.ISSQNtot.vPISST = TMoeda::DeInteiro(2);
    EXPECT_EQ(c.Total.ISSQNtot.vPIS, TMoeda{});
}

// ObterXML returns the text last read, unchanged, even after the model is edited; after
// LimparParaNovaVenda it builds new XML from the model, starting with a UTF-8 declaration.
TEST(ModeloCFe, ObterXMLDevolveOTextoInterpretado) {
    TCFe c;
    const std::string texto =
        "<CFe><infCFe versaoDadosEnt=\"0.07\"><ide><numeroCaixa>002</numeroCaixa></ide></infCFe></CFe>";
    c.InterpretarXML(texto);
    EXPECT_EQ(c.ide.numeroCaixa, 2);
    c.ide.numeroCaixa = 9;
    EXPECT_EQ(c.ObterXML(), texto);
    c.LimparParaNovaVenda();
    EXPECT_EQ(c.ObterXML().substr(0, 43), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe>");
}

// MontarXML(true) stores its result in XMLAtual, and ObterXML then returns it without rebuilding.
TEST(ModeloCFe, MontarXMLDadosDeVendaFicaEmCache) {
    TCFe c;
    teste::PrepararEstacao(c, RTSimplesNacional);
    teste::PreencherVendaTeste(c);
    const std::string venda = c.MontarXML(true);
    EXPECT_EQ(c.ObterXML(), venda);
    EXPECT_EQ(c.XMLAtual, venda);
}

// GravarArquivo and CarregarArquivo record the file name; the loaded text equals XMLAtual, the
// accented name comes back without accents, and a missing file throws EErroArquivoXML.
TEST(ModeloCFe, GravarECarregarArquivo) {
    teste::TPastaTemporaria pasta;
    TCFe c;
    teste::PrepararEstacao(c, RTSimplesNacional);
    teste::PreencherVendaTeste(c);
    c.Emit.xNome = "Açougue São João"_cp;
    const std::string nome = (pasta / "venda.xml").string();
    c.IdentarXML = true;
    c.MontarXML(false);
    EXPECT_TRUE(c.GravarArquivo(nome));
    EXPECT_EQ(c.NomeArquivoAtual, nome);

    TCFe lido;
    EXPECT_TRUE(lido.CarregarArquivo(nome));
    EXPECT_EQ(lido.NomeArquivoAtual, nome);
    EXPECT_EQ(lido.XMLAtual, c.XMLAtual);  // já terminava com CR LF
    EXPECT_EQ(lido.Emit.xNome, "Acougue Sao Joao");
    EXPECT_EQ(lido.Det.Count(), 1u);
    EXPECT_THROW(lido.CarregarArquivo((pasta / "falta.xml").string()), EErroArquivoXML);
}

}  // namespace
}  // namespace quir::cfe
