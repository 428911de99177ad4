// Documento de configuração de rede do SAT
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cfe/rede.h"
#include "comum/paginacodigo.h"
#include "tests/apoio/dados_reais.h"
#include "tests/apoio/pasta_temporaria.h"
#include "tests/cfe/apoio_xml.h"

namespace quir {
namespace {

// Loads a file captured from the equipment, from the configurarinterfacederede data folder through
// teste::LerDadoReal, for the ArquivosReais checks.
std::string Fixture(const std::string& nome) { return teste::LerDadoReal("configurarinterfacederede/" + nome); }

// A freshly built TRede is Ethernet with DHCP and no proxy, and ObterXML writes exactly five
// lines, each inner element indented by three spaces and every line ended by CR LF.
TEST(Rede, DHCPComCincoLinhas) {
    TRede r;
    EXPECT_EQ(r.ObterXML(),
              "<config>\r\n   <tipoInter>ETHE</tipoInter>\r\n   <tipoLan>DHCP</tipoLan>\r\n"
              "   <proxy>0</proxy>\r\n</config>\r\n");
}

// One parameterized case: nome becomes the test name suffix, ajuste changes the base TRede built
// in ElementosEscritos, and esperado lists the elements that must appear, in that order.
struct CasoRede {
    const char* nome;
    void (*ajuste)(TRede&);
    std::string esperado;  // elementos entre as linhas do config, sem brancos nem CR LF
};

class RedeVariantes : public ::testing::TestWithParam<CasoRede> {};

// Every optional text field is filled before each case, so esperado also proves which fields are
// left out: with DHCP no lanIP or usuario is written, with Ethernet no SSID or codigo, and with
// proxy 0 no proxy_ip.
TEST_P(RedeVariantes, ElementosEscritos) {
    TRede r;
    r.SSID = "rede";
    r.codigo = "c";
    r.lanIP = "10.0.0.2";
    r.usuario = "u";
    r.senha = "s";
    r.proxy_ip = "10.0.0.9";
    // The case runs after the base values so it can override any of them, as
    // EntidadesNaSenhaENoCodigo does with codigo and senha.
    GetParam().ajuste(r);
    const std::string xml = r.ObterXML();
    EXPECT_TRUE(teste::BemFormado(xml));
    std::string junto;
    std::istringstream linhas(xml);
    for (std::string l; std::getline(linhas, l);) {
        // getline splits at LF only, so each line still ends in CR; an empty line would make
        // back() and the substring below invalid, hence ASSERT stops the test there.
        ASSERT_FALSE(l.empty());
        EXPECT_EQ(l.back(), '\r');
        // Drops the leading indent and the trailing CR: for "   <proxy>0</proxy>\r", size 20 and
        // first non-blank at 3, the length is 20 - 1 - 3 = 16, leaving "<proxy>0</proxy>".
        junto += l.substr(l.find_first_not_of(' '), l.size() - 1 - l.find_first_not_of(' '));
    }
    // Comparing the joined text checks element order as well as content; the Proxy case shows that
    // &, <, >, double and single quotes in proxy_senha are written as entities.
    EXPECT_EQ(junto, "<config>" + GetParam().esperado + "</config>");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Casos, RedeVariantes,
    ::testing::Values(
        CasoRede{"WifiSemSeguranca", [](TRede& r) { r.tipoInter = infWIFI; },
                 "<tipoInter>WIFI</tipoInter><SSID>rede</SSID><codigo>c</codigo><tipoLan>DHCP</tipoLan><proxy>0</proxy>"},
        CasoRede{"WifiWPA2", [](TRede& r) { r.tipoInter = infWIFI; r.seg = segWPA2; },
                 "<tipoInter>WIFI</tipoInter><SSID>rede</SSID><seg>WPA2</seg><codigo>c</codigo><tipoLan>DHCP</tipoLan><proxy>0</proxy>"},
        CasoRede{"PPPoE", [](TRede& r) { r.tipoLan = lanPPPoE; },
                 "<tipoInter>ETHE</tipoInter><tipoLan>PPPoE</tipoLan><usuario>u</usuario><senha>s</senha><proxy>0</proxy>"},
        CasoRede{"IPFixo",
                 [](TRede& r) { r.tipoLan = lanIPFIX; r.lanMask = "255.0.0.0"; r.lanGW = "10.0.0.1"; r.lanDNS1 = "8.8.8.8"; r.lanDNS2 = "1.1.1.1"; },
                 "<tipoInter>ETHE</tipoInter><tipoLan>IPFIX</tipoLan><lanIP>10.0.0.2</lanIP><lanMask>255.0.0.0</lanMask>"
                 "<lanGW>10.0.0.1</lanGW><lanDNS1>8.8.8.8</lanDNS1><lanDNS2>1.1.1.1</lanDNS2><proxy>0</proxy>"},
        CasoRede{"Proxy", [](TRede& r) { r.proxy = 1; r.proxy_porta = 8080; r.proxy_user = "p"; r.proxy_senha = "a&b<c>\"'"; },
                 "<tipoInter>ETHE</tipoInter><tipoLan>DHCP</tipoLan><proxy>1</proxy><proxy_ip>10.0.0.9</proxy_ip>"
                 "<proxy_porta>8080</proxy_porta><proxy_user>p</proxy_user>"
                 "<proxy_senha>a&amp;b&lt;c&gt;&quot;&#39;</proxy_senha>"},
        CasoRede{"EntidadesNaSenhaENoCodigo",
                 [](TRede& r) { r.tipoInter = infWIFI; r.codigo = "x&y"; r.tipoLan = lanPPPoE; r.senha = "<s>"; },
                 "<tipoInter>WIFI</tipoInter><SSID>rede</SSID><codigo>x&amp;y</codigo><tipoLan>PPPoE</tipoLan>"
                 "<usuario>u</usuario><senha>&lt;s&gt;</senha><proxy>0</proxy>"}),
    [](const auto& info) { return std::string(info.param.nome); });
// clang-format on

TEST(Rede, IdaEVoltaDeTodosOsCampos) {
    // Sets every field at once, so reading ObterXML's output into a new TRede and writing it again
    // shows any field that is parsed differently from how it is written.
    TRede r;
    r.tipoInter = infWIFI;
    r.SSID = "Principal";
    r.seg = segWPA_ENTERPRISE;
    r.codigo = "s3&cr";
    r.tipoLan = lanIPFIX;
    r.lanIP = "192.168.5.101";
    r.lanMask = "255.255.255.0";
    r.lanGW = "192.168.5.1";
    r.lanDNS1 = "192.168.5.201";
    r.lanDNS2 = "192.168.5.202";
    r.proxy = 2;
    r.proxy_ip = "192.168.5.9";
    r.proxy_porta = 3128;
    r.proxy_user = "anderson";
    r.proxy_senha = "7h0m45";
    TRede lida;
    lida.InterpretarXML(r.ObterXML());
    EXPECT_EQ(lida.ObterXML(), r.ObterXML());
    // The parsed values are checked too, so the escaped ampersand in codigo must come back as a
    // plain '&' and the port as the number 3128.
    EXPECT_EQ(lida.seg, segWPA_ENTERPRISE);
    EXPECT_EQ(lida.codigo, "s3&cr");
    EXPECT_EQ(lida.proxy_porta, 3128);
}

TEST(Rede, ArquivosReais) {
    TRede r;
    // The minimal file parses to the defaults, and writing it back gives the same five lines as a
    // new TRede.
    r.InterpretarXML(Fixture("conf-rede-min.xml"));
    EXPECT_EQ(r.tipoInter, infETHE);
    EXPECT_EQ(r.tipoLan, lanDHCP);
    EXPECT_EQ(r.proxy, 0);
    EXPECT_EQ(r.ObterXML(),
              "<config>\r\n   <tipoInter>ETHE</tipoInter>\r\n   <tipoLan>DHCP</tipoLan>\r\n"
              "   <proxy>0</proxy>\r\n</config>\r\n");

    r.InterpretarXML(Fixture("conf-rede.xml"));
    EXPECT_EQ(r.tipoInter, infWIFI);
    EXPECT_EQ(r.SSID, "Principal");
    EXPECT_EQ(r.seg, segWPA_ENTERPRISE);  // o equipamento escreve com hífen
    EXPECT_EQ(r.codigo, "s3cr370");
    // tipoLan is DHCP, yet lanIP, lanDNS2, usuario and senha are still read into their fields.
    EXPECT_EQ(r.tipoLan, lanDHCP);
    EXPECT_EQ(r.lanIP, "192.168.5.101");
    EXPECT_EQ(r.lanDNS2, "192.168.5.202");
    EXPECT_EQ(r.usuario, "john");
    EXPECT_EQ(r.senha, "c0nn0r");
    EXPECT_EQ(r.proxy, 1);
    EXPECT_EQ(r.proxy_ip, "192.168.5.101");
    EXPECT_EQ(r.proxy_porta, 8080);
    EXPECT_EQ(r.proxy_user, "anderson");
    EXPECT_EQ(r.proxy_senha, "7h0m45");
    // Writing back keeps only what a DHCP Wi-Fi setup uses: the lan and PPPoE fields read above
    // are dropped, and seg goes out with the hyphen the file had.
    EXPECT_EQ(
        r.ObterXML(),
        "<config>\r\n   <tipoInter>WIFI</tipoInter>\r\n   <SSID>Principal</SSID>\r\n   <seg>WPA-ENTERPRISE</seg>\r\n"
        "   <codigo>s3cr370</codigo>\r\n"
        "   <tipoLan>DHCP</tipoLan>\r\n   <proxy>1</proxy>\r\n   <proxy_ip>192.168.5.101</proxy_ip>\r\n"
        "   <proxy_porta>8080</proxy_porta>\r\n   <proxy_user>anderson</proxy_user>\r\n"
        "   <proxy_senha>7h0m45</proxy_senha>\r\n</config>\r\n");
}

// Segurança lida de um equipamento: entendida com ou sem separadores e gravada de volta como
// o equipamento a escreveu, inclusive um valor que a tabela não conhece
TEST(Rede, SegurancaDoEquipamentoGravadaComoEle) {
    // clang-format off
    const std::pair<const char*, TSegSemFio> casos[] = {
        {"WPA-ENTERPRISE", segWPA_ENTERPRISE}, {"WPA-PERSONAL", segWPA_PERSONAL}, {"wpa2", segWPA2},
        {"WPA_ENTERPRISE", segWPA_ENTERPRISE}, {"WPA3-SAE", segNONE}, {"WEP", segWEP}};
    // clang-format on
    for (const auto& [texto, valor] : casos) {
        TRede r;
        r.InterpretarXML(std::string("<config><tipoInter>WIFI</tipoInter><seg>") + texto + "</seg></config>");
        // WPA3-SAE is not in the table, so it parses as segNONE, yet the next check still finds it
        // written back verbatim.
        EXPECT_EQ(r.seg, valor) << texto;
        EXPECT_NE(r.ObterXML().find(std::string("<seg>") + texto + "</seg>"), std::string::npos) << texto;
        TRede copia;
        // Reading the written output again must give the same text, so the original spelling
        // survives more than one round trip.
        copia.InterpretarXML(r.ObterXML());
        EXPECT_EQ(copia.ObterXML(), r.ObterXML()) << texto;
    }
    // Escolhida outra segurança, vale o código da tabela
    TRede r;
    r.InterpretarXML("<config><tipoInter>WIFI</tipoInter><seg>WPA-ENTERPRISE</seg></config>");
    // Once seg is assigned in code, the table's text replaces the one read; with segNONE no seg
    // element is written at all.
    r.seg = segWEP;
    EXPECT_NE(r.ObterXML().find("<seg>WEP</seg>"), std::string::npos);
    r.seg = segNONE;
    EXPECT_EQ(r.ObterXML().find("<seg>"), std::string::npos);
}

// Senhas e chaves vão como digitadas: acentos e brancos ficam, só as entidades do XML mudam
TEST(Rede, SenhasEChavesComoDigitadas) {
    TRede r;
    r.tipoInter = infWIFI;
    // The _cp literals are in the system code page, the same conversion used for the expected
    // strings below.
    r.SSID = "Café  Central"_cp;  // nome da rede segue as regras do texto comum
    r.codigo = "pão  de açúcar"_cp;
    r.tipoLan = lanPPPoE;
    r.usuario = "u";
    r.senha = "a  b&c<d";
    r.proxy = 1;
    r.proxy_senha = "Céu  azul "_cp;
    const std::string xml = r.ObterXML();
    // Only SSID is normalized like ordinary text: the accent is dropped and the double blank
    // becomes one, while codigo, senha and proxy_senha keep accents, repeated blanks and a
    // trailing blank, with only XML entities changed.
    EXPECT_NE(xml.find("<SSID>Cafe Central</SSID>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<codigo>pão  de açúcar</codigo>"_cp), std::string::npos) << xml;
    EXPECT_NE(xml.find("<senha>a  b&amp;c&lt;d</senha>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<proxy_senha>Céu  azul </proxy_senha>"_cp), std::string::npos) << xml;
    TRede lida;
    lida.InterpretarXML(xml);
    EXPECT_EQ(lida.codigo, r.codigo);
    EXPECT_EQ(lida.senha, r.senha);
}

// Chave do Wi-Fi e senhas com brancos no começo ou no fim voltam iguais do Rede.xml: é o que
// vai ao SAT depois
TEST(Rede, SegredosComBrancosVoltamDoArquivo) {
    teste::TPastaTemporaria pasta;
    const std::string nome = (pasta / "Rede.xml").string();
    TRede r;
    r.tipoInter = infWIFI;
    r.SSID = "rede";
    r.codigo = "  chave do wifi  ";
    r.tipoLan = lanPPPoE;
    r.usuario = "u";
    r.senha = " senha";
    r.proxy = 1;
    r.proxy_senha = "proxy ";
    // Leading and trailing blanks in codigo, senha and proxy_senha must survive GravarArquivo and
    // CarregarArquivo unchanged.
    r.GravarArquivo(nome);
    TRede lida;
    lida.CarregarArquivo(nome);
    EXPECT_EQ(lida.codigo, r.codigo);
    EXPECT_EQ(lida.senha, r.senha);
    EXPECT_EQ(lida.proxy_senha, r.proxy_senha);
    EXPECT_EQ(lida.SSID, "rede");
}

TEST(Rede, LeituraTolerante) {
    TRede r;
    // SSID is set before reading so the check below shows InterpretarXML clears a field that the
    // XML leaves out.
    r.SSID = "x";
    // tipoInter in lower case is still recognized, an unknown seg falls back to segNONE and a
    // non-numeric proxy to 0.
    r.InterpretarXML("<config><tipoInter>wifi</tipoInter><seg>nada</seg><proxy>x</proxy></config>");
    EXPECT_EQ(r.tipoInter, infWIFI);
    EXPECT_EQ(r.seg, segNONE);
    EXPECT_EQ(r.SSID, "");
    EXPECT_EQ(r.proxy, 0);
    // Text with no config element resets the object, here back to Ethernet.
    r.InterpretarXML("sem config");
    EXPECT_EQ(r.tipoInter, infETHE);
}

TEST(Rede, GravarECarregar) {
    teste::TPastaTemporaria pasta;
    const std::string nome = (pasta / "Rede.xml").string();
    TRede r;
    r.tipoLan = lanPPPoE;
    r.usuario = "u";
    // GravarArquivo and CarregarArquivo report success as true; only the fields PPPoE uses are
    // checked after the trip.
    EXPECT_TRUE(r.GravarArquivo(nome));
    TRede lida;
    EXPECT_TRUE(lida.CarregarArquivo(nome));
    EXPECT_EQ(lida.tipoLan, lanPPPoE);
    EXPECT_EQ(lida.usuario, "u");
}

// O arquivo leva a chave do Wi-Fi e as senhas: criado só para o dono, e regravado sem alargar
// as permissões que o técnico deu
TEST(Rede, ArquivoComSenhasSoParaODono) {
    namespace fs = std::filesystem;
    teste::TPastaTemporaria pasta;
    const fs::path nome = pasta / "Rede.xml";
    TRede r;
    r.tipoInter = infWIFI;
    r.codigo = "chave do wifi";
    r.GravarArquivo(nome.string());
    // A new file gets only owner read and write; the mask with perms::all drops bits outside the
    // permission set.
    EXPECT_EQ(fs::status(nome).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // After group read is added by hand, rewriting the file must keep that mode, neither narrowing
    // nor widening it.
    fs::permissions(nome, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    r.GravarArquivo(nome.string());
    EXPECT_EQ(fs::status(nome).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
}  // namespace quir
