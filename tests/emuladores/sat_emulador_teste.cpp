/*
 * Tests the SAT emulator library through the EmuladorSAT fixture: the exported names, a
 * technician's full session, and state that persists in the folder across reloads. Some tests edit
 * estado.ini with TArquivoIni between calls, and the next call already follows the edit. Other
 * tests cover rejection codes for malformed sales, for sessions out of range and for null
 * pointers, compared with real equipment's messages read by MensagemReal. The last tests call the
 * emulator's own routines (DigitoChave, CNPJValido, EmitirVenda) directly, without the library.
 * Within a test, each call uses its own session number, because ConsultarNumeroSessao looks
 * responses up by session.
 */
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <QByteArray>
#include <QLibrary>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "comum/ini.h"
#include "comum/texto.h"
#include "emuladores/sat/emissao.h"
#include "tests/apoio/arquivo.h"
#include "tests/apoio/dados_reais.h"
#include "tests/apoio/pasta_temporaria.h"
#include "tests/emuladores/emulador_sat.h"

using namespace quir;
using namespace quir::teste;

namespace {

// Each of the fifteen SAT functions must resolve by its plain name.
TEST_F(EmuladorSAT, ExportaAsQuinzeFuncoes) {
    for (const char* nome : {"AtivarSAT", "AssociarAssinatura", "AtualizarSoftwareSAT", "BloquearSAT",
                             "CancelarUltimaVenda", "ComunicarCertificadoICPBRASIL", "ConfigurarInterfaceDeRede",
                             "ConsultarNumeroSessao", "ConsultarSAT", "ConsultarStatusOperacional", "DesbloquearSAT",
                             "EnviarDadosVenda", "ExtrairLogs", "TesteFimAFim", "TrocarCodigoDeAtivacao"})
        EXPECT_NE(biblioteca.resolve(nome), nullptr) << nome;
    // A name that isn't one of the SAT functions must not be exported.
    EXPECT_EQ(biblioteca.resolve("_ZN4quir6ApararB5cxx11ESt17basic_string_viewIcSt11char_traitsIcEE"), nullptr);
}

// The order matters. Before activation, ConsultarSAT already answers and a sale gives 06002.
// Activating with a CNPJ whose check digit is wrong gives 04002 (CNPJValido rejects the same
// number below).
TEST_F(EmuladorSAT, CicloCompletoDoTecnico) {
    EXPECT_EQ(std::string(Funcao(funcoes::ConsultarSAT)(10)), "10|08000|SAT em opera\xC3\xA7\xC3\xA3o||");
    EXPECT_EQ(Vender(11)[1], "06002");
    EXPECT_EQ(Codigo(Funcao(funcoes::AtivarSAT)(12, 1, "12345678", "08723218000185", 35)), "04002");

    // The first valid activation returns a Base64 certificate request in field 5. A second
    // activation gives 04003, and a sale before the association gives 06003.
    auto ativacao = Campos(Funcao(funcoes::AtivarSAT)(13, 1, "12345678", kCNPJContribuinte, 35));
    ASSERT_EQ(ativacao.at(1), "04000");
    EXPECT_TRUE(ComecaCom(DeBase64(ativacao.at(5)), "-----BEGIN CERTIFICATE REQUEST-----"));
    EXPECT_EQ(Codigo(Funcao(funcoes::AtivarSAT)(14, 1, "12345678", kCNPJContribuinte, 35)), "04003");
    EXPECT_EQ(Vender(15)[1], "06003");

    auto associar = Funcao(funcoes::AssociarAssinatura);
    // A wrong activation code gives 13001, and a CNPJ pair whose second half isn't the activated
    // contribuinte gives 13007. Only the third attempt associates.
    EXPECT_EQ(Codigo(associar(16, "errado", (std::string(kCNPJSwHouse) + kCNPJContribuinte).c_str(), kAssinatura)),
              "13001");
    EXPECT_EQ(Codigo(associar(17, "12345678", (std::string(kCNPJSwHouse) + "11222333000181").c_str(), kAssinatura)),
              "13007");
    EXPECT_EQ(Codigo(associar(18, "12345678", (std::string(kCNPJSwHouse) + kCNPJContribuinte).c_str(), kAssinatura)),
              "13000");

    // The status has 28 fields. Field 5 is the serial, field 6 the LAN type, field 17 a
    // 14-character value, and field 27 is "0" while unblocked (BloqueioDesbloqueio sees "2" when
    // blocked).
    auto status = Campos(Funcao(funcoes::ConsultarStatusOperacional)(19, "12345678"));
    ASSERT_EQ(status.size(), 28u);
    EXPECT_EQ(status[1], "10000");
    EXPECT_EQ(status[5], "900009237");
    EXPECT_EQ(status[6], "DHCP");
    EXPECT_EQ(status[17].size(), 14u);
    EXPECT_EQ(status[27], "0");

    auto venda = Vender(20);
    ASSERT_EQ(venda.at(1), "06000") << venda.at(3);
    // Field 8 is the key, 47 characters: "CFe" plus 44 digits. substr(3,2) is the state code 35
    // given at activation. substr(9,14) skips "CFe" (3), the state (2) and four more digits,
    // landing on the contribuinte CNPJ. The last digit is DigitoChave of the 43 digits before it.
    ASSERT_EQ(venda.size(), 12u);
    EXPECT_EQ(venda[2], "0000");
    EXPECT_EQ(venda[9], "10.00");
    EXPECT_EQ(venda[10], "11222333000181");
    std::string chave = venda[8];
    ASSERT_EQ(chave.size(), 47u);
    EXPECT_EQ(chave.substr(3, 2), "35");
    EXPECT_EQ(chave.substr(9, 14), kCNPJContribuinte);
    EXPECT_EQ(emulador::DigitoChave(chave.substr(3, 43)), chave.back() - '0');

    pugi::xml_document cfe;
    std::string xml = DeBase64(venda[6]);
    ASSERT_TRUE(cfe.load_string(xml.c_str()));
    pugi::xml_node inf = cfe.child("CFe").child("infCFe");
    // The Id attribute carries the same 47 characters as field 8, prefix included.
    EXPECT_EQ(std::string(inf.attribute("Id").value()), chave);
    EXPECT_STREQ(inf.child("ide").child_value("nCFe"), "000001");
    EXPECT_STREQ(inf.child("ide").child_value("tpAmb"), "2");
    EXPECT_STREQ(inf.child("total").child_value("vCFe"), "10.00");
    EXPECT_STREQ(inf.child("pgto").child_value("vTroco"), "90.00");
    EXPECT_STREQ(inf.child("det").child("prod").child_value("vItem"), "10.00");
    EXPECT_STREQ(inf.child("det").child("imposto").child("PIS").child("PISOutr").child_value("vPIS"), "0.00");
    EXPECT_STREQ(inf.child("det").child_value("infAdProd"), "Informacoes adicionais");
    EXPECT_FALSE(std::string(cfe.child("CFe").child("Signature").child_value("SignatureValue")).empty());
    EXPECT_EQ(venda[11], inf.child("ide").child_value("assinaturaQRCODE"));

    // consulta da sessão da venda devolve a mesma resposta
    auto consultar = Funcao(funcoes::ConsultarNumeroSessao);
    // The session of the sale, 20, returns exactly the same fields; a session never used, 999,
    // gives 11003.
    EXPECT_EQ(Campos(consultar(21, "12345678", 20)), venda);
    EXPECT_EQ(Campos(consultar(22, "12345678", 999))[1], "11003");

    auto cancelar = Funcao(funcoes::CancelarUltimaVenda);
    // A key that isn't the last sale gives 07002. The real key then cancels with 07000, and
    // cancelling it again gives 07002.
    EXPECT_EQ(Codigo(cancelar(23, "12345678", "CFe00000000000000000000000000000000000000000000",
                              Cancelamento("CFe00000000000000000000000000000000000000000000").c_str())),
              "07002");
    auto canc = Campos(cancelar(24, "12345678", chave.c_str(), Cancelamento(chave).c_str()));
    ASSERT_EQ(canc.at(1), "07000") << canc.at(3);
    pugi::xml_document docCanc;
    std::string xmlCanc = DeBase64(canc.at(6));
    ASSERT_TRUE(docCanc.load_string(xmlCanc.c_str()));
    EXPECT_EQ(std::string(docCanc.child("CFeCanc").child("infCFe").attribute("chCanc").value()), chave);
    EXPECT_STREQ(docCanc.child("CFeCanc").child("infCFe").child("total").child_value("vCFe"), "10.00");
    EXPECT_EQ(canc.at(9), "10.00");
    EXPECT_EQ(Codigo(cancelar(25, "12345678", chave.c_str(), Cancelamento(chave).c_str())), "07002");

    // The log arrives in Base64 in field 5. It names EnviarDadosVenda, but never contains the
    // activation code.
    auto logs = Campos(Funcao(funcoes::ExtrairLogs)(26, "12345678"));
    ASSERT_EQ(logs.at(1), "15000");
    std::string log = DeBase64(logs.at(5));
    EXPECT_NE(log.find("EnviarDadosVenda"), std::string::npos);
    EXPECT_EQ(log.find("12345678"), std::string::npos);

    // Mismatched confirmation gives 18099. The matching change makes novo1234 the code, so
    // BloquearSAT with the old code gives 16001. Option 2 with "errado" gives 18002, while
    // "emergencia" is accepted. AtualizarSoftwareSAT with outro123 succeeding proves the last
    // change took effect.
    auto trocar = Funcao(funcoes::TrocarCodigoDeAtivacao);
    EXPECT_EQ(Codigo(trocar(27, "12345678", 1, "novo1234", "outro123")), "18099");
    EXPECT_EQ(Codigo(trocar(28, "12345678", 1, "novo1234", "novo1234")), "18000");
    EXPECT_EQ(Codigo(Funcao(funcoes::BloquearSAT)(29, "12345678")), "16001");
    EXPECT_EQ(Codigo(trocar(30, "errado", 2, "outro123", "outro123")), "18002");
    EXPECT_EQ(Codigo(trocar(31, "emergencia", 2, "outro123", "outro123")), "18000");
    EXPECT_EQ(Codigo(Funcao(funcoes::AtualizarSoftwareSAT)(32, "outro123")), "14000");
}

// Status depois de uma venda e de um cancelamento como o de um equipamento real: LISTA_INICIAL e
// LISTA_FINAL formam um par (os dois zeros, ou as chaves do primeiro e do último documento a
// transmitir) e ULTIMO_CF_E_SAT é o último documento emitido, o cancelamento inclusive
TEST_F(EmuladorSAT, StatusComOUltimoDocumentoEAListaConsistentes) {
    Ativar();
    auto status = [this](int sessao) {
        return Campos(Funcao(funcoes::ConsultarStatusOperacional)(sessao, "12345678"));
    };
    // Fields 21 and 22 must both be 44 zeros, or both be 44-character keys that aren't all zeros;
    // one of each fails.
    auto listaConsistente = [](const std::vector<std::string>& s) {
        const std::string zeros(44, '0');
        const bool chaves = s.at(21).size() == 44 && s.at(21) != zeros && s.at(22).size() == 44 && s.at(22) != zeros;
        return (s.at(21) == zeros && s.at(22) == zeros) || chaves;
    };
    const auto venda = Vender(60);
    ASSERT_EQ(venda.at(1), "06000");
    auto depoisDaVenda = status(61);
    // Field 20 is the last document's key without the "CFe" prefix.
    EXPECT_EQ(depoisDaVenda.at(20), venda[8].substr(3));
    EXPECT_TRUE(listaConsistente(depoisDaVenda)) << depoisDaVenda.at(21) << " / " << depoisDaVenda.at(22);

    auto canc = Campos(
        Funcao(funcoes::CancelarUltimaVenda)(62, "12345678", venda[8].c_str(), Cancelamento(venda[8]).c_str()));
    ASSERT_EQ(canc.at(1), "07000") << canc.at(3);
    auto depoisDoCancelamento = status(63);
    // After the cancellation, field 20 moves to the cancellation's own key, which differs from the
    // sale's.
    EXPECT_EQ(depoisDoCancelamento.at(20), canc.at(8).substr(3));
    EXPECT_NE(depoisDoCancelamento.at(20), venda[8].substr(3));
    EXPECT_TRUE(listaConsistente(depoisDoCancelamento));
}

// State is kept in the folder, not in the loaded library. After unload and load, the document
// number goes on to 000002 instead of restarting.
TEST_F(EmuladorSAT, EstadoSobreviveARecarga) {
    Ativar();
    ASSERT_EQ(Vender(40)[1], "06000");
    biblioteca.unload();
    ASSERT_TRUE(biblioteca.load());
    auto venda = Vender(41);
    ASSERT_EQ(venda.at(1), "06000");
    pugi::xml_document cfe;
    std::string xml = DeBase64(venda[6]);
    ASSERT_TRUE(cfe.load_string(xml.c_str()));
    EXPECT_STREQ(cfe.child("CFe").child("infCFe").child("ide").child_value("nCFe"), "000002");
}

TEST_F(EmuladorSAT, CancelamentoSoDentroDoPrazo) {
    Ativar();
    auto venda = Vender(45);
    ASSERT_EQ(venda.at(1), "06000");
    TArquivoIni estado(pasta / "estado.ini");
    // A window of -1 minutes puts even the sale just made outside the cancellation period, so it
    // gives 07002.
    estado.GravarInteiro("SAT", "minutosCancelamento", -1);
    estado.Salvar();
    auto cancelar = Funcao(funcoes::CancelarUltimaVenda);
    EXPECT_EQ(Codigo(cancelar(46, "12345678", venda[8].c_str(), Cancelamento(venda[8]).c_str())), "07002");
}

TEST_F(EmuladorSAT, BloqueioDesbloqueio) {
    Ativar();
    auto bloquear = Funcao(funcoes::BloquearSAT);
    auto desbloquear = Funcao(funcoes::DesbloquearSAT);
    // Unblocking a SAT that isn't blocked gives 17005, and blocking twice gives 16002. While
    // blocked, sales give 06006 and status field 27 is "2". After unblocking, sales give 06000
    // again.
    EXPECT_EQ(Codigo(desbloquear(50, "12345678")), "17005");
    EXPECT_EQ(Codigo(bloquear(51, "12345678")), "16000");
    EXPECT_EQ(Codigo(bloquear(52, "12345678")), "16002");
    EXPECT_EQ(Vender(53)[1], "06006");
    EXPECT_EQ(Campos(Funcao(funcoes::ConsultarStatusOperacional)(54, "12345678")).at(27), "2");
    EXPECT_EQ(Codigo(desbloquear(55, "12345678")), "17000");
    EXPECT_EQ(Vender(56)[1], "06000");
}

// Venda com n itens iguais ao da venda de teste, com a quantidade e o preço dados
std::string VendaComItens(int n, const std::string& quantidadeEPreco) {
    // Cuts the single default det group out of Venda() and repeats it n times. The quantity and
    // unit price text is swapped in each copy; both markers must be present in the sale.
    const std::string venda = Venda();
    const std::size_t ini = venda.find("<det "), fim = venda.find("<total/>");
    std::string item = TrocarTodos(venda.substr(ini, fim - ini), "<qCom>1.0000</qCom><vUnCom>10.00</vUnCom>",
                                   quantidadeEPreco);
    std::string itens;
    for (int i = 0; i < n; ++i) itens += item;
    return venda.substr(0, ini) + itens + venda.substr(fim);
}

// Each case must give the code, and the message in field 2 must contain the element path. An empty
// trecho always matches, because find("") returns 0.
TEST_F(EmuladorSAT, DadosDeVendaRuinsSaoRecusadosComOElemento) {
    Ativar();
    struct {
        std::string venda;
        std::string codigo;
        std::string trecho;
    } casos[] = {
        {"<CFe><infCFe>", "06010", "XML mal formado"},
        {"", "06010", "XML mal formado"},
        {"<CFe/>", "06010", "CFe/infCFe"},
        {Venda("99999999000191"), "06004", ""},
        {TrocarTodos(Venda(), "<CFOP>5120</CFOP>", ""), "06010", "det/prod/CFOP"},
        {TrocarTodos(Venda(), "<vUnCom>10.00</vUnCom>", "<vUnCom>dez</vUnCom>"), "06010", "det/prod/vUnCom"},
        {TrocarTodos(Venda(), "<vMP>100.00</vMP>", "<vMP>5.00</vMP>"), "06010", "valor pago"},
        {TrocarTodos(Venda(), "<ICMS><ICMSSN102><Orig>0</Orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>", ""), "06010",
         "ICMS"},
        {TrocarTodos(Venda(), kCNPJContribuinte, "11222333000181"), "06010", "emit/CNPJ"},
        {std::string("\xFF\xFE\x00<", 4), "06010", "XML mal formado"},
        // valores além do leiaute (13 inteiros) não estouram as contas do equipamento
        {TrocarTodos(TrocarTodos(Venda(), "<qCom>1.0000</qCom>", "<qCom>99999999999.9999</qCom>"),
                     "<vUnCom>10.00</vUnCom>", "<vUnCom>99999999999.99</vUnCom>"),
         "06010", "det/prod/vProd"},
        {TrocarTodos(Venda(), "<vMP>100.00</vMP>", "<vMP>99999999999999.00</vMP>"), "06010", "pgto/MP/vMP"},
        {TrocarTodos(Venda(), "<qCom>1.0000</qCom>", "<qCom>1.0000</qCom><vDesc>10.01</vDesc>"), "06010",
         "det/prod/vDesc"},
        {VendaComItens(100, "<qCom>100.0000</qCom><vUnCom>99999999999.99</vUnCom>"), "06010", "total"},
    };
    // Sessions 61 onward, one per case.
    int sessao = 60;
    for (const auto& c : casos) {
        // The qCom/vUnCom case gives about 10^22, beyond the layout. In the last case each item is
        // 100 × 99999999999.99 = 9999999999999.00 (13 integer digits, still allowed), but 100 of
        // them exceed it in the total. vDesc 10.01 is more than the item's 10.00.
        auto r = Vender(++sessao, c.venda);
        EXPECT_EQ(r.at(1), c.codigo) << c.venda;
        EXPECT_NE(r.at(2).find(c.trecho), std::string::npos) << r.at(2);
    }
}

// Entrada que um SAT real recusa: versão do leiaute que ele não suporta e número de caixa
// fora de três algarismos, na venda e no teste fim a fim, com o código e a mensagem reais
TEST_F(EmuladorSAT, VersaoENumeroDoCaixaForaDoPadraoSaoRecusados) {
    // Each replacement is tried in both EnviarDadosVenda (06010) and TesteFimAFim (09099), using
    // two sessions per iteration.
    Ativar();
    const std::string versao = "versaoDadosEnt=\"0.07\"", caixa = "<numeroCaixa>001</numeroCaixa>";
    const std::pair<std::string, std::string> trocas[] = {
        {versao, "versaoDadosEnt=\"0.05\""},       {versao, "versaoDadosEnt=\"0.08\""},
        {versao, "versaoDadosEnt=\"sete\""},       {" " + versao, ""},
        {caixa, "<numeroCaixa>1</numeroCaixa>"},   {caixa, "<numeroCaixa>0001</numeroCaixa>"},
        {caixa, "<numeroCaixa>01a</numeroCaixa>"}, {caixa, "<numeroCaixa> 01</numeroCaixa>"},
    };
    auto teste = Funcao(funcoes::TesteFimAFim);
    int sessao = 100;
    for (const auto& [de, para] : trocas) {
        const std::string venda = TrocarTodos(Venda(), de, para);
        // Stops a case whose search text doesn't occur from passing without changing the sale.
        ASSERT_NE(venda, Venda()) << de;
        auto r = Vender(++sessao, venda);
        EXPECT_EQ(r.at(1), "06010") << para;
        EXPECT_TRUE(ComecaCom(r.at(2), MensagemReal("enviardadosvenda", "06010"))) << r.at(2);
        auto t = Campos(teste(++sessao, "12345678", venda.c_str()));
        EXPECT_EQ(t.at(1), "09099") << para;
        EXPECT_TRUE(ComecaCom(t.at(2), MensagemReal("testefimafim", "09099"))) << t.at(2);
    }
    // as versões que o equipamento suporta passam
    for (const char* aceita : {"0.06", "0.07"}) {
        // Versions 0.06 and 0.07 are accepted by default.
        auto r = Vender(++sessao, TrocarTodos(Venda(), versao, std::string("versaoDadosEnt=\"") + aceita + "\""));
        EXPECT_EQ(r.at(1), "06000") << aceita << " " << r.at(3);
    }
    auto venda = Vender(++sessao);
    ASSERT_EQ(venda.at(1), "06000");
    auto cancelar = Funcao(funcoes::CancelarUltimaVenda);
    // A two-digit cash register number in the cancellation gives 07007.
    auto canc = Campos(cancelar(++sessao, "12345678", venda[8].c_str(),
                                TrocarTodos(Cancelamento(venda[8]), caixa, "<numeroCaixa>01</numeroCaixa>").c_str()));
    EXPECT_EQ(canc.at(1), "07007");
    EXPECT_TRUE(ComecaCom(canc.at(2), MensagemReal("cancelarultimavenda", "07007"))) << canc.at(2);
}

// As versões aceitas vêm do estado do equipamento, e a maior é a versão do leiaute no status
TEST_F(EmuladorSAT, VersoesAceitasVemDoEstadoEAMaiorVaiNoStatus) {
    // Default status field 19 is "00.07".
    Ativar();
    auto status = Funcao(funcoes::ConsultarStatusOperacional);
    EXPECT_EQ(Campos(status(140, "12345678")).at(19), "00.07");
    TArquivoIni estado(pasta / "estado.ini");
    estado.GravarTexto("SAT", "versoesDadosEnt", "0.07;0.08");
    estado.Salvar();
    // After writing "0.07;0.08" to estado.ini, the status reports the largest, "00.08". The same
    // list accepts 0.08 and now rejects 0.06, which is no longer in it.
    EXPECT_EQ(Campos(status(141, "12345678")).at(19), "00.08");
    const std::string versao = "versaoDadosEnt=\"0.07\"";
    EXPECT_EQ(Vender(142, TrocarTodos(Venda(), versao, "versaoDadosEnt=\"0.08\"")).at(1), "06000");
    EXPECT_EQ(Vender(143, TrocarTodos(Venda(), versao, "versaoDadosEnt=\"0.06\"")).at(1), "06010");
}

// Ativação com subcomando fora de 1 a 3: o erro desconhecido da ativação, e o SAT continua
// por ativar
TEST_F(EmuladorSAT, AtivacaoRecusaSubcomandoForaDaFaixa) {
    auto ativar = Funcao(funcoes::AtivarSAT);
    // Subcommands 0, 4 and -1 give 04099 with the real message.
    for (int subComando : {0, 4, -1}) {
        auto r = Campos(ativar(1, subComando, "12345678", kCNPJContribuinte, 35));
        EXPECT_EQ(r.at(1), "04099") << subComando;
        EXPECT_EQ(r.at(2), MensagemReal("ativarsat", "04099"));
    }
    // Subcommand 3 still activates (04000 rather than 04003), so the rejected attempts left the
    // SAT unactivated.
    EXPECT_EQ(Codigo(ativar(2, 3, "12345678", kCNPJContribuinte, 35)), "04000");
}

// Sessão fora de 0 a 999999: "Número de sessão inválido" só nas funções cuja tabela real tem
// o código 097; nas outras, o erro desconhecido da função (04098 é "SAT em processamento")
TEST_F(EmuladorSAT, SessaoForaDaFaixaComOCodigoDoReal) {
    Ativar();
    const std::string venda = Venda();
    const struct {
        const char* pasta;
        const char* codigo;
        std::function<const char*(int)> chamar;
    } casos[] = {
        {"ativarsat", "04099",
         [&](int s) { return Funcao(funcoes::AtivarSAT)(s, 1, "12345678", kCNPJContribuinte, 35); }},
        {"comunicarcertificadoicpbrasil", "05099",
         [&](int s) { return Funcao(funcoes::ComunicarCertificadoICPBRASIL)(s, "12345678", "x"); }},
        {"enviardadosvenda", "06099",
         [&](int s) { return Funcao(funcoes::EnviarDadosVenda)(s, "12345678", venda.c_str()); }},
        {"cancelarultimavenda", "07099",
         [&](int s) { return Funcao(funcoes::CancelarUltimaVenda)(s, "12345678", "CFe", "x"); }},
        {"testefimafim", "09099", [&](int s) { return Funcao(funcoes::TesteFimAFim)(s, "12345678", venda.c_str()); }},
        {"consultarstatusoperacional", "10099",
         [&](int s) { return Funcao(funcoes::ConsultarStatusOperacional)(s, "12345678"); }},
        {"consultarnumerosessao", "11099",
         [&](int s) { return Funcao(funcoes::ConsultarNumeroSessao)(s, "12345678", 1); }},
        {"configurarinterfacederede", "12097",
         [&](int s) { return Funcao(funcoes::ConfigurarInterfaceDeRede)(s, "12345678", "<config/>"); }},
        {"associarassinatura", "13097",
         [&](int s) { return Funcao(funcoes::AssociarAssinatura)(s, "12345678", "x", "x"); }},
        {"atualizarsoftwaresat", "14097", [&](int s) { return Funcao(funcoes::AtualizarSoftwareSAT)(s, "12345678"); }},
        {"extrairlogs", "15097", [&](int s) { return Funcao(funcoes::ExtrairLogs)(s, "12345678"); }},
        {"bloquearsat", "16097", [&](int s) { return Funcao(funcoes::BloquearSAT)(s, "12345678"); }},
        {"desbloquearsat", "17097", [&](int s) { return Funcao(funcoes::DesbloquearSAT)(s, "12345678"); }},
        {"trocarcodigodeativacao", "18097",
         [&](int s) { return Funcao(funcoes::TrocarCodigoDeAtivacao)(s, "12345678", 1, "novo1234", "novo1234"); }},
    };
    for (const auto& c : casos) {
        // -1 and 1000000 lie just outside 0..999999. Both the code and the full message must match
        // the real table for that function.
        for (int sessao : {-1, 1000000}) {
            auto r = Campos(c.chamar(sessao));
            EXPECT_EQ(r.at(1), c.codigo) << c.pasta << " " << sessao;
            EXPECT_EQ(r.at(2), MensagemReal(c.pasta, c.codigo)) << c.pasta;
        }
    }
    // nada mudou: o código de ativação é o mesmo e o SAT vende
    EXPECT_EQ(Vender(130).at(1), "06000");
}

// A venda de teste responde com os nove campos da resposta real, com o número do documento
// (o nCFe do CF-e de teste) antes da chave
TEST_F(EmuladorSAT, TesteFimAFimRespondeComOsCamposDoReal) {
    Ativar();
    // The real response is trimmed before splitting, so a trailing line break doesn't become part
    // of the last field.
    const std::vector<std::string> real = Dividir(Aparar(LerDadoReal("testefimafim/respostas-de-sucesso.txt")), '|');
    auto r = Campos(Funcao(funcoes::TesteFimAFim)(120, "12345678", Venda().c_str()));
    ASSERT_EQ(r.at(1), "09000") << r.at(2);
    // Same field count as the real response. Field 2 must match the real text, and field 6 must be
    // 14 characters. Field 7 is the nCFe, which must equal both the real one and the one in the
    // CF-e. Field 8 is the Id.
    ASSERT_EQ(r.size(), real.size());
    EXPECT_EQ(r[2], real[2]);
    EXPECT_EQ(r[6].size(), 14u);
    pugi::xml_document cfe;
    std::string xml = DeBase64(r[5]);
    ASSERT_TRUE(cfe.load_string(xml.c_str()));
    pugi::xml_node inf = cfe.child("CFe").child("infCFe");
    EXPECT_EQ(r[7], inf.child("ide").child_value("nCFe"));
    EXPECT_EQ(r[7], real[7]);
    EXPECT_EQ(r[8], inf.attribute("Id").value());
}

TEST_F(EmuladorSAT, ImpostosERateioCalculados) {
    Ativar();
    const std::string itens =
        "<det nItem=\"1\"><prod><cProd>1</cProd><xProd>A</xProd><CFOP>5102</CFOP><uCom>UN</uCom><qCom>3.0000</qCom>"
        "<vUnCom>3.333</vUnCom><indRegra>A</indRegra><vDesc>1.00</vDesc></prod><imposto><ICMS><ICMS00><Orig>0</Orig>"
        "<CST>00</CST><pICMS>18.00</pICMS></ICMS00></ICMS><PIS><PISAliq><CST>01</CST><vBC>9.00</vBC><pPIS>0.0165</pPIS>"
        "</PISAliq></PIS><COFINS><COFINSQtde><CST>03</CST><qBCProd>3.0000</qBCProd><vAliqProd>0.1000</vAliqProd>"
        "</COFINSQtde></COFINS></imposto></det>"
        "<det nItem=\"2\"><prod><cProd>2</cProd><xProd>B</xProd><CFOP>5102</CFOP><uCom>KG</uCom><qCom>0.5000</qCom>"
        "<vUnCom>7.99</vUnCom><indRegra>T</indRegra></prod><imposto><ICMS><ICMS40><Orig>0</Orig><CST>40</CST></ICMS40>"
        "</ICMS><PIS><PISNT><CST>04</CST></PISNT></PIS><COFINS><COFINSNT><CST>04</CST></COFINSNT></COFINS></imposto></det>";
    // A subtotal discount of 1.30 is added to the two-item sale.
    std::string venda = TrocarTodos(Venda(kCNPJSwHouse, itens), "<total/>",
                                    "<total><DescAcrEntr><vDescSubtot>1.30</vDescSubtot></DescAcrEntr></total>");
    auto r = Vender(80, venda);
    ASSERT_EQ(r.at(1), "06000") << r.at(3);
    pugi::xml_document cfe;
    std::string xml = DeBase64(r[6]);
    ASSERT_TRUE(cfe.load_string(xml.c_str()));
    pugi::xml_node inf = cfe.child("CFe").child("infCFe");
    pugi::xml_node det1 = inf.find_child_by_attribute("det", "nItem", "1");
    pugi::xml_node det2 = inf.find_child_by_attribute("det", "nItem", "2");
    EXPECT_STREQ(det1.child("prod").child_value("vProd"), "10.00");  // 3 x 3,333 = 9,999 arredondado
    EXPECT_STREQ(det2.child("prod").child_value("vProd"), "3.99");   // 0,5 x 7,99 = 3,995 truncado
    // rateio de 1,30 proporcional a 9,00 e 3,99: 0,90 e o resto 0,40
    EXPECT_STREQ(det1.child("prod").child_value("vRatDesc"), "0.90");
    EXPECT_STREQ(det2.child("prod").child_value("vRatDesc"), "0.40");
    // 10.00 − 1.00 item discount − 0.90 share of the subtotal discount = 8.10.
    EXPECT_STREQ(det1.child("prod").child_value("vItem"), "8.10");
    // 18% of 8.10 = 1.458, rounded to 1.46.
    EXPECT_STREQ(det1.child("imposto").child("ICMS").child("ICMS00").child_value("vICMS"), "1.46");
    // PIS at 0.0165 on the given vBC 9.00 = 0.1485, rounded to 0.15. COFINS by quantity is 3 ×
    // 0.1000 = 0.30.
    EXPECT_STREQ(det1.child("imposto").child("PIS").child("PISAliq").child_value("vPIS"), "0.15");
    EXPECT_STREQ(det1.child("imposto").child("COFINS").child("COFINSQtde").child_value("vCOFINS"), "0.30");
    pugi::xml_node tot = inf.child("total");
    EXPECT_STREQ(tot.child("ICMSTot").child_value("vProd"), "13.99");
    EXPECT_STREQ(tot.child("ICMSTot").child_value("vDesc"), "1.00");
    EXPECT_STREQ(tot.child("ICMSTot").child_value("vICMS"), "1.46");
    // 13.99 − 1.00 − 1.30 = 11.69; the same value comes back in response field 9.
    EXPECT_STREQ(tot.child_value("vCFe"), "11.69");
    EXPECT_STREQ(tot.child("DescAcrEntr").child_value("vDescSubtot"), "1.30");
    EXPECT_EQ(r[9], "11.69");
}

TEST_F(EmuladorSAT, PonteirosNulosENumerosEstranhosNaoDerrubam) {
    // Runs before Ativar: null code and CNPJ give 04002.
    EXPECT_EQ(Codigo(Funcao(funcoes::AtivarSAT)(1, 1, nullptr, nullptr, 35)), "04002");
    Ativar();
    // A null sale is treated as malformed (06010), and a null activation code gives 06001.
    EXPECT_EQ(Codigo(Funcao(funcoes::EnviarDadosVenda)(2, "12345678", nullptr)), "06010");
    EXPECT_EQ(Codigo(Funcao(funcoes::EnviarDadosVenda)(3, nullptr, nullptr)), "06001");
    EXPECT_EQ(Codigo(Funcao(funcoes::CancelarUltimaVenda)(4, "12345678", nullptr, nullptr)), "07002");
    // A negative session gives the function's unknown-error code 10099, and a negative session
    // lookup gives 11003.
    EXPECT_EQ(Codigo(Funcao(funcoes::ConsultarStatusOperacional)(-5, "12345678")), "10099");
    EXPECT_EQ(Codigo(Funcao(funcoes::ConsultarNumeroSessao)(6, "12345678", -1)), "11003");
    // Option 99 gives 18099, unclosed config XML gives 12002, and a null certificate gives 05003.
    EXPECT_EQ(Codigo(Funcao(funcoes::TrocarCodigoDeAtivacao)(7, "12345678", 99, nullptr, nullptr)), "18099");
    EXPECT_EQ(Codigo(Funcao(funcoes::ConfigurarInterfaceDeRede)(8, "12345678", "<config>")), "12002");
    EXPECT_EQ(Codigo(Funcao(funcoes::ComunicarCertificadoICPBRASIL)(9, "12345678", nullptr)), "05003");
}

TEST_F(EmuladorSAT, RedeConfiguradaApareceNoStatus) {
    Ativar();
    const char* rede =
        "<?xml version=\"1.0\"?><config><tipoInter>ETHE</tipoInter><tipoLan>IPFIX</tipoLan>"
        "<lanIP>010.000.000.050</lanIP><lanMask>255.255.255.000</lanMask><lanGW>010.000.000.001</lanGW>"
        "<lanDNS1>010.000.000.002</lanDNS1><lanDNS2>010.000.000.003</lanDNS2></config>";
    EXPECT_EQ(Codigo(Funcao(funcoes::ConfigurarInterfaceDeRede)(90, "12345678", rede)), "12000");
    auto status = Campos(Funcao(funcoes::ConsultarStatusOperacional)(91, "12345678"));
    // Status field 6 reflects tipoLan, field 7 lanIP and field 12 lanDNS2, each kept as the
    // zero-padded text that was sent.
    EXPECT_EQ(status.at(6), "IPFIX");
    EXPECT_EQ(status.at(7), "010.000.000.050");
    EXPECT_EQ(status.at(12), "010.000.000.003");
}

TEST(ChaveCFe, DigitoVerificadorECNPJ) {
    // chave real de um CF-e autorizado
    EXPECT_EQ(emulador::DigitoChave("3515070872321800018659900004019000021513340"), 8);
    EXPECT_TRUE(emulador::CNPJValido("08723218000186"));
    EXPECT_TRUE(emulador::CNPJValido("16716114000172"));
    // Rejected in order: wrong check digit, all zeros, 13 digits, a letter, and an empty string.
    for (const char* ruim : {"08723218000185", "00000000000000", "1671611400017", "1671611400017a", ""})
        EXPECT_FALSE(emulador::CNPJValido(ruim)) << ruim;
}

}  // namespace

// Calls EmitirVenda directly, with a hand-filled activated state and a key created in the
// temporary folder for the state's serial, without loading the library.
TEST(EmissaoSAT, VendaComServicoSubstituicaoEAcrescimo) {
    teste::TPastaTemporaria pasta;
    emulador::TEstadoSAT estado;
    estado.ativado = true;
    estado.cnpjContribuinte = kCNPJContribuinte;
    estado.cnpjSoftwareHouse = kCNPJSwHouse;
    estado.assinaturaAC = kAssinatura;
    emulador::TChaveEmulador chave(pasta.Caminho(), estado.numeroSerie);
    std::string venda = teste::LerArquivo(std::string(QUIR_FONTES) + "/fuzz/emuladores/sementes/venda-completa.xml");
    // Characters 2–5 of the key come from the year and month of the emission timestamp. 7 and 42
    // each fill six digits starting at position 31.
    auto doc = emulador::EmitirVenda(venda, {estado, chave, "20261213103000", 7, 42}, "06");
    EXPECT_EQ(doc.vCFe, "14.80");
    EXPECT_EQ(doc.chave.substr(2, 4), "2612");
    EXPECT_EQ(doc.chave.substr(31, 12), "000007000042");
    pugi::xml_document cfe;
    ASSERT_TRUE(cfe.load_string(doc.xml.c_str()));
    pugi::xml_node inf = cfe.child("CFe").child("infCFe");
    pugi::xml_node det1 = inf.find_child_by_attribute("det", "nItem", "1");
    pugi::xml_node det2 = inf.find_child_by_attribute("det", "nItem", "2");
    EXPECT_STREQ(det1.child("prod").child_value("vRatAcr"), "0.20");
    EXPECT_STREQ(det2.child("prod").child_value("vRatAcr"), "0.10");
    EXPECT_STREQ(det1.child("imposto").child("ICMS").child("ICMS00").child_value("vICMS"), "1.75");
    EXPECT_STREQ(det1.child("imposto").child("PIS").child("PISAliq").child_value("vPIS"), "0.16");
    EXPECT_STREQ(det1.child("imposto").child("PISST").child_value("vPIS"), "0.01");
    EXPECT_STREQ(det2.child("imposto").child("ISSQN").child_value("vBC"), "4.10");
    EXPECT_STREQ(det2.child("imposto").child("ISSQN").child_value("vISSQN"), "0.21");
    EXPECT_STREQ(inf.child("total").child("ICMSTot").child_value("vPISST"), "0.01");
    EXPECT_STREQ(inf.child("total").child("ISSQNtot").child_value("vISS"), "0.21");
    EXPECT_STREQ(inf.child("total").child_value("vCFeLei12741"), "1.20");
    EXPECT_STREQ(inf.child("ide").child_value("dEmi"), "20261213");
    EXPECT_STREQ(inf.child("ide").child_value("hEmi"), "103000");
}
