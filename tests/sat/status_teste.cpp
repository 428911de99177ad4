// Status operacional do SAT e a rede lida com ele
#include <gtest/gtest.h>

#include <sstream>

#include "comum/paginacodigo.h"
#include "sat/status.h"
#include "tests/apoio/dados_reais.h"

namespace quir {
namespace {

std::vector<std::string> StatusReais() {
    // Blank lines are dropped; the tests use the first two recorded replies by position.
    std::istringstream f(teste::LerDadoReal("consultarstatusoperacional/respostas-de-sucesso.txt"));
    std::vector<std::string> r;
    for (std::string l; std::getline(f, l);)
        if (!l.empty()) r.push_back(l);
    return r;
}

// Formats a date and time as 14 digits so it can be compared as text.
std::string DH(TDataHora d) { return FormatarDataHora("yyyymmddhhnnss", d); }

TEST(StatusSAT, PrimeiraRespostaReal) {
    TQuirSATResposta r;
    r.Analisar(StatusReais().at(0));
    // 28 fields is the full status layout; the other tests rely on field positions counted from
    // it.
    ASSERT_EQ(r.RetornoLst.size(), 28u);
    TQuirSATStatus s;
    TRede rede;
    // Preset to 1 to show that Analisar fills the network fields of the TRede passed in but never
    // touches proxy.
    rede.proxy = 1;
    s.Analisar(r, rede);
    EXPECT_EQ(rede.tipoLan, lanDHCP);
    EXPECT_EQ(rede.lanIP, "010.000.000.108");
    EXPECT_EQ(rede.lanMask, "255.255.255.000");
    EXPECT_EQ(rede.lanGW, "010.000.000.001");
    EXPECT_EQ(rede.lanDNS1, "010.000.000.001");
    EXPECT_EQ(rede.lanDNS2, "010.000.000.001");
    EXPECT_EQ(rede.proxy, 1);
    EXPECT_EQ(s.NSERIE, "900004019");
    EXPECT_EQ(s.LAN_MAC, "30:40:03:19:19:40");
    EXPECT_EQ(s.STATUS_LAN, slCONECTADO);
    EXPECT_EQ(s.NIVEL_BATERIA, nbALTO);
    EXPECT_EQ(s.MT_TOTAL, "4 GB");
    EXPECT_EQ(s.MT_USADA, "260 MB");
    EXPECT_EQ(DH(s.DH_ATUAL), "20150912113321");
    EXPECT_EQ(s.VER_SB, "01.00.00");
    EXPECT_EQ(s.VER_LAYOUT, "00.06");
    EXPECT_EQ(s.ULTIMO_CFe, "35150908723218000186599000040190000723645630");
    EXPECT_EQ(s.LISTA_INICIAL, std::string(44, '0'));
    EXPECT_EQ(s.LISTA_FINAL, std::string(44, '0'));
    EXPECT_EQ(DH(s.DH_CFe), "20150912104828");
    EXPECT_EQ(DH(s.DH_ULTIMA), "20150912113039");
    EXPECT_EQ(DH(s.CERT_EMISSAO), "20150708000000");
    EXPECT_EQ(DH(s.CERT_VENCIMENTO), "20200708000000");
    EXPECT_EQ(s.ESTADO_OPERACAO, eoDESBLOQUEADO);
}

TEST(StatusSAT, SegundaRespostaRealComListasVazias) {
    TQuirSATResposta r;
    r.Analisar(StatusReais().at(1));
    ASSERT_EQ(r.RetornoLst.size(), 28u);
    TQuirSATStatus s;
    // A stale value, to show that an empty list field clears it.
    s.LISTA_FINAL = "velho";
    TRede rede;
    // Preset to IPFIX so the DHCP result proves the field was overwritten.
    rede.tipoLan = lanIPFIX;
    s.Analisar(r, rede);
    EXPECT_EQ(rede.tipoLan, lanDHCP);  // "static\n" não é um código conhecido
    EXPECT_EQ(rede.lanIP, "192.168.000.100");
    EXPECT_EQ(rede.lanMask, "255.255.255.000");
    EXPECT_EQ(rede.lanGW, "192.168.000.001");
    EXPECT_EQ(rede.lanDNS1, "192.168.000.001");
    EXPECT_EQ(rede.lanDNS2, "000.000.000.000");
    EXPECT_EQ(s.NSERIE, "900003522");
    EXPECT_EQ(s.LAN_MAC, "00:07:25:15:14:cd");
    EXPECT_EQ(s.STATUS_LAN, slCONECTADO);
    EXPECT_EQ(s.NIVEL_BATERIA, nbALTO);
    EXPECT_EQ(s.MT_TOTAL, "1870127104");
    EXPECT_EQ(s.MT_USADA, "1174929408");
    EXPECT_EQ(DH(s.DH_ATUAL), "20150922165839");
    EXPECT_EQ(s.VER_SB, "01.00.00");
    EXPECT_EQ(s.VER_LAYOUT, "0.06");
    EXPECT_EQ(s.ULTIMO_CFe, "");
    EXPECT_EQ(s.LISTA_INICIAL, "");
    EXPECT_EQ(s.LISTA_FINAL, "");
    // An empty date field gives a default TDataHora, not an error.
    EXPECT_EQ(s.DH_CFe, TDataHora{});
    EXPECT_EQ(DH(s.DH_ULTIMA), "20150919233139");
    EXPECT_EQ(DH(s.CERT_EMISSAO), "20150905000000");
    EXPECT_EQ(DH(s.CERT_VENCIMENTO), "20200905000000");
    EXPECT_EQ(s.ESTADO_OPERACAO, eoDESBLOQUEADO);
}

TEST(StatusSAT, VinteESeteCamposSemListaFinal) {
    TQuirSATResposta r;
    // With 27 fields, the final list is treated as absent: the value right after LISTA_INICIAL is
    // read as DH_CFe, and every later field moves back one position.
    r.Analisar("1|10000|m|||S|DHCP|ip|mac|mk|gw|d1|d2|C|A|t|u|d|sb|lay|u|li|20150102030405|x|x|x|BLOQUEIO_AUTONOMO");
    ASSERT_EQ(r.RetornoLst.size(), 27u);
    TQuirSATStatus s;
    TRede rede;
    s.Analisar(r, rede);
    EXPECT_EQ(s.LISTA_INICIAL, "li");
    EXPECT_EQ(s.LISTA_FINAL, "");
    EXPECT_EQ(DH(s.DH_CFe), "20150102030405");
    EXPECT_EQ(s.ESTADO_OPERACAO, eoBLOQUEIO_AUTONOMO);
}

TEST(StatusSAT, CodigosSemDiferencaDeCaixaENumeros) {
    TQuirSATResposta r;
    // Codes are matched without regard to case ("ipfix", "nao_conectado", "Baixo"). In this
    // 28-field reply, the state slot holds "3", which is read as a number and gives
    // BLOQUEIO_AUTONOMO; "BLOQUEIO_SEFAZ" sits in a date slot.
    r.Analisar(
        "1|10000|m|||S|ipfix|ip|mac|mk|gw|d1|d2|nao_conectado|Baixo|t|u|2015|sb|lay|u|li|lf|x|20151301|20150101123|"
        "BLOQUEIO_SEFAZ|3");
    TQuirSATStatus s;
    TRede rede;
    s.Analisar(r, rede);
    EXPECT_EQ(rede.tipoLan, lanIPFIX);
    EXPECT_EQ(s.STATUS_LAN, slNAO_CONECTADO);
    EXPECT_EQ(s.NIVEL_BATERIA, nbBAIXO);
    EXPECT_EQ(s.DH_ATUAL, TDataHora{});               // só o ano: mês 0 não é data
    EXPECT_EQ(s.DH_CFe, TDataHora{});                 // "x"
    EXPECT_EQ(s.DH_ULTIMA, TDataHora{});              // mês 13
    EXPECT_EQ(DH(s.CERT_EMISSAO), "20150101120300");  // minuto "3" incompleto conta 3
    EXPECT_EQ(s.ESTADO_OPERACAO, eoBLOQUEIO_AUTONOMO);
    // A 27-field reply ending in lower-case "bloqueio_sefaz". "C" is accepted as connected, and
    // CodigoTexto gives the state back in upper case.
    r.Analisar("1|10000|m|||S|DHCP|ip|mac|mk|gw|d1|d2|C|A|t|u|d|sb|lay|u|li|x|x|x|x|bloqueio_sefaz");
    s.Analisar(r, rede);
    EXPECT_EQ(s.ESTADO_OPERACAO, eoBLOQUEIO_SEFAZ);
    EXPECT_EQ(s.STATUS_LAN, slCONECTADO);
    EXPECT_EQ(CodigoTexto(s.ESTADO_OPERACAO), "BLOQUEIO_SEFAZ");
}

TEST(StatusSAT, RespostaCurtaLancaErroEGuardaOQueLeu) {
    TQuirSATResposta r;
    // This reply stops right after MT_USADA, so Analisar throws while reading the fields that
    // follow.
    r.Analisar("1|10000|m|||S123|PPPoE|ip|mac|mk|gw|d1|d2|CONECTADO|MEDIO|t|u");
    TQuirSATStatus s;
    // A stale value, to show that status fields not reached are reset rather than kept.
    s.VER_SB = "antigo";
    TRede rede;
    EXPECT_THROW(s.Analisar(r, rede), EErroRespostaSAT);
    EXPECT_EQ(rede.tipoLan, lanPPPoE);
    EXPECT_EQ(s.NSERIE, "S123");
    EXPECT_EQ(s.NIVEL_BATERIA, nbMEDIO);
    EXPECT_EQ(s.MT_USADA, "u");
    EXPECT_EQ(s.VER_SB, "");

    r.Analisar("1|10000|m|||S|DHCP");
    s.NSERIE = "fica";
    EXPECT_THROW(s.Analisar(r, rede), EErroRespostaSAT);
    EXPECT_EQ(s.NSERIE, "fica");  // falhou na parte da rede, antes de limpar o status
}

TEST(StatusSAT, OutroCodigoNaoMexe) {
    TQuirSATResposta r;
    // 10001 is not the success code 10000, so Analisar returns without changing the status.
    r.Analisar("1|10001|Código de ativação inválido||"_cp);
    TQuirSATStatus s;
    s.NSERIE = "x";
    TRede rede;
    s.Analisar(r, rede);
    EXPECT_EQ(s.NSERIE, "x");
}

TEST(StatusSAT, DataDeOitoAlgarismosEMeiaNoite) {
    // Eight digits are read as a date at midnight. An empty text or an impossible date such as
    // February 30 gives a default TDataHora.
    EXPECT_EQ(DH(DataHoraDoStatus("20200708")), "20200708000000");
    EXPECT_EQ(DataHoraDoStatus(""), TDataHora{});
    EXPECT_EQ(DataHoraDoStatus("20150230101010"), TDataHora{});
}

}  // namespace
}  // namespace quir
