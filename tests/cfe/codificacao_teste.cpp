// Codificação dos documentos de fora: sem declaração de codificação o XML é UTF-8; só uma
// codificação latina declarada é lida como CP1252. Vale para venda, cancelamento e rede.
#include <gtest/gtest.h>

#include "cfe/cfe.h"
#include "cfe/cfecanc.h"
#include "cfe/rede.h"
#include "cfe/xml_util.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "tests/apoio/dados_reais.h"

namespace quir::cfe {
namespace {

constexpr const char* kAmostra = "enviardadosvenda/cfe-autorizado-acentuado.xml";

// Declarações como os outros as escrevem; `utf8` diz se o corpo vai em UTF-8 ou em CP1252
struct TDeclaracao {
    const char* nome;
    const char* texto;
    bool utf8;
};

// clang-format off
const TDeclaracao kDeclaracoes[] = {
    {"a das amostras reais",         "<?xml version=\"1.0\"?>\n",                             true},
    {"nenhuma",                      "",                                                      true},
    {"aspas simples",                "<?xml version='1.0' encoding='UTF-8'?>\n",              true},
    {"minusculas",                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>",            true},
    {"brancos em volta do igual",    "<?xml version=\"1.0\" encoding = \"Utf-8\" ?>\r\n",     true},
    {"standalone antes",             "<?xml version=\"1.0\" standalone=\"yes\"?>\n",          true},
    {"marca de UTF-8",               "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n",                 true},
    {"windows-1252",                 "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n",   false},
    {"ISO-8859-1 com aspas simples", "<?xml version='1.0' encoding='ISO-8859-1'?>\n",         false},
};
// clang-format on

std::string Corpo(const std::string& utf8, const TDeclaracao& d) { return d.utf8 ? utf8 : Utf8ParaCp1252(utf8); }

// A amostra real acentuada está na forma exata das amostras reais: a declaração sem codificação
TEST(CodificacaoXML, AmostraRealAcentuadaNaFormaDasReais) {
    const std::string amostra = teste::LerDadoReal(kAmostra);
    EXPECT_EQ(amostra.substr(0, 30), "<?xml version=\"1.0\"?>\n<CFe>\n  ");
    EXPECT_EQ(teste::LerDadoReal("enviardadosvenda/cfe-autorizado.xml").substr(0, 30), amostra.substr(0, 30));
    EXPECT_TRUE(Utf8ComAcentos(amostra));
}

TEST(CodificacaoXML, VendaAcentuadaEmCadaDeclaracao) {
    const std::string amostra = teste::LerDadoReal(kAmostra);
    const std::string corpo = amostra.substr(amostra.find("<CFe>"));
    for (const TDeclaracao& d : kDeclaracoes) {
        TCFe c;
        c.InterpretarXML(d.texto + Corpo(corpo, d));
        EXPECT_EQ(c.Emit.xNome, "PADARIA SÃO JOÃO LTDA"_cp) << d.nome;
        EXPECT_EQ(c.Emit.EnderEmit.xBairro, "CONCEIÇÃO"_cp) << d.nome;
        ASSERT_EQ(c.Det.Count(), 1u) << d.nome;
        EXPECT_EQ(c.Det[0].Prod.xProd, "PÃO FRANCÊS"_cp) << d.nome;
        EXPECT_EQ(c.infCFe.ID, "35150708723218000186599000040190000215133408") << d.nome;
    }
}

TEST(CodificacaoXML, CancelamentoERedeAcentuadosEmCadaDeclaracao) {
    const std::string canc = TrocarTodos(teste::LerDadoReal("cancelarultimavenda/cfecanc-autorizado.xml"),
                                         "TANCA INFORMATICA EIRELI", "PADARIA SÃO JOÃO LTDA");
    const std::string corpoCanc = canc.substr(canc.find("<CFeCanc>"));
    const std::string rede =
        "<config><tipoInter>WIFI</tipoInter><SSID>Padaria São João</SSID><seg>WPA</seg>"
        "<codigo>pão de açúcar</codigo><tipoLan>DHCP</tipoLan><proxy>0</proxy></config>";
    for (const TDeclaracao& d : kDeclaracoes) {
        cfecanc::TCFeCanc c;
        c.InterpretarXML(d.texto + Corpo(corpoCanc, d));
        EXPECT_EQ(c.Emit.xNome, "PADARIA SÃO JOÃO LTDA"_cp) << d.nome;
        TRede r;
        r.InterpretarXML(d.texto + Corpo(rede, d));
        EXPECT_EQ(r.SSID, "Padaria São João"_cp) << d.nome;
        EXPECT_EQ(r.codigo, "pão de açúcar"_cp) << d.nome;
    }
}

// Documento sem declaração escrito na página do sistema (não é UTF-8 válido) continua legível
TEST(CodificacaoXML, TextoDoSistemaSemDeclaracaoContinuaLegivel) {
    TCFe c;
    c.InterpretarXML("<CFe><infCFe><emit><xNome>"_cp + "PADARIA SÃO JOÃO"_cp + "</xNome></emit></infCFe></CFe>");
    EXPECT_EQ(c.Emit.xNome, "PADARIA SÃO JOÃO"_cp);
}

// O texto enviado ao SAT leva uma declaração só, a de UTF-8, qualquer que seja a que ele tinha
TEST(CodificacaoXML, EnvioComUmaDeclaracaoSo) {
    const std::string corpo = "<CFe><a>São</a></CFe>"_cp;
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe><a>São</a></CFe>";
    EXPECT_EQ(XMLParaUTF8(corpo), utf8);
    EXPECT_EQ(XMLParaUTF8("<?xml version=\"1.0\"?>" + corpo), utf8);
    EXPECT_EQ(XMLParaUTF8("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n" + corpo),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CFe><a>São</a></CFe>");
    for (const char* declarada :
         {"<?xml version='1.0' encoding='UTF-8'?>", "<?xml version=\"1.0\" encoding=\"utf-8\"?>"}) {
        const std::string texto = declarada + std::string("<CFe><a>São</a></CFe>");
        EXPECT_EQ(XMLParaUTF8(texto), texto) << declarada;
        EXPECT_TRUE(DeclaraUTF8(texto)) << declarada;
    }
    EXPECT_FALSE(DeclaraUTF8("<?xml version=\"1.0\"?><CFe/>"));
}

}  // namespace
}  // namespace quir::cfe
