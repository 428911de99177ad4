// O que o técnico lê: datas brasileiras com o en_US que o ssh traz, o ambiente do SAT no status e,
// nos cinco fabricantes, a segunda redução Z do dia explicada como bloqueio até o dia seguinte
#include <QRegularExpression>
#include <vector>

#include "comum/paginacodigo.h"
#include "tests/cli/estacao_cli.h"

namespace quir::teste {
namespace {

class Legivel : public TesteCLI {};

// As datas das linhas do status (DH_ATUAL, CERT_EMISSAO...), sem a hora
std::vector<std::string> DatasDoStatus(const std::string& saida) {
    std::vector<std::string> datas;
    const QRegularExpression data(R"(^(DH|CERT)_\w+\.*: (\d\d/\d\d/\d{4}))", QRegularExpression::MultilineOption);
    for (auto it = data.globalMatch(QString::fromStdString(saida)); it.hasNext();)
        datas.push_back(it.next().captured(2).toStdString());
    return datas;
}

TEST_F(Legivel, DatasDdMmAaaaComQualquerLocaleEAmbienteNoStatus) {
    TOpcoesCLI brasil, ssh;
    brasil.ambiente = {{"LANG", "pt_BR.UTF-8"}, {"LC_ALL", QString()}, {"LC_TIME", QString()}};
    ssh.ambiente = {{"LANG", "en_US.UTF-8"}, {"LC_ALL", QString()}, {"LC_TIME", "en_US.UTF-8"}};
    const TExecucao pt = Rodar({"sat", "status"}, brasil);
    const TExecucao en = Rodar({"sat", "status"}, ssh);
    ASSERT_EQ(pt.codigo, 0) << pt.saida << pt.erros;
    ASSERT_EQ(en.codigo, 0) << en.saida << en.erros;
    const std::vector<std::string> datas = DatasDoStatus(pt.saida);
    ASSERT_FALSE(datas.empty()) << pt.saida;
    EXPECT_EQ(datas.front(), FormatarDataHora("dd/mm/yyyy", Hoje())) << pt.saida;  // DH_ATUAL
    EXPECT_EQ(DatasDoStatus(en.saida), datas) << en.saida;
    EXPECT_NE(en.saida.find("Ambiente: "), std::string::npos) << en.saida;
}

// Leitura X e redução Z dizem ao fim que foram emitidas, como a janela
TEST_F(Legivel, OperacoesDaImpressoraDizemOResultado) {
    Ini(pasta / "EmuladorECF.ini", "Impressora", "CNPJ", kCNPJDemonstracao);
    const std::pair<const char*, const char*> casos[] = {{"leitura-x", "Leitura \"X\" emitida."},
                                                         {"reducao-z", "Redução \"Z\" emitida."}};
    for (const auto& [comando, texto] : casos) {
        const TExecucao r = Rodar({Credencial(), "--sim", "ecf", comando});
        ASSERT_EQ(r.codigo, 0) << comando << r.saida << r.erros;
        EXPECT_NE(r.saida.find(texto), std::string::npos) << r.saida;
    }
}

TEST_F(Legivel, SegundaReducaoZDoDiaNosCincoFabricantes) {
    Ini(pasta / "EmuladorECF.ini", "Impressora", "CNPJ", kCNPJDemonstracao);
    for (const char* fabricante : {"bematech", "daruma", "elgin", "sweda", "epson"}) {
        SCOPED_TRACE(fabricante);
        const QStringList z = {"--json", Credencial(), "--sim", "--fabricante", fabricante, "ecf", "reducao-z"};
        std::filesystem::remove(pasta / "EmuladorECF.ini");
        Ini(pasta / "EmuladorECF.ini", "Impressora", "CNPJ", kCNPJDemonstracao);
        const TExecucao primeira = Rodar(z);
        ASSERT_EQ(primeira.codigo, 0) << primeira.saida << primeira.erros;
        const TExecucao segunda = Rodar(z);
        EXPECT_EQ(segunda.codigo, 6) << segunda.saida << segunda.erros;
        const std::string conferir = segunda.Resultado().value("conferir").toString().toStdString();
        EXPECT_TRUE(conferir.find("próximo dia") != std::string::npos || conferir.find("amanhã") != std::string::npos)
            << segunda.saida;
        EXPECT_EQ(conferir.find("repita"), std::string::npos) << conferir;
    }
}

// A linha da impressora fiscal do script do manual, como escrita, nos cinco fabricantes (a Sweda não
// informa o código nacional: o manual manda dar o da etiqueta)
TEST_F(Legivel, LinhaECFDoManualNosCincoFabricantes) {
    Ini(pasta / "EmuladorECF.ini", "Impressora", "CNPJ", kCNPJDemonstracao);
    for (const char* fabricante : {"bematech", "daruma", "elgin", "sweda", "epson"}) {
        QStringList linha = {Credencial(), "--respostas", "n,s", "--fabricante", fabricante, "ecf", "registrar"};
        if (std::string(fabricante) == "sweda") linha += {"--codigo-nacional", "041101"};
        const TExecucao r = Rodar(linha);
        EXPECT_EQ(r.codigo, 0) << fabricante << r.saida << r.erros;
    }
}

// Terminal sem UTF-8 (o locale do ssh): a saída para pessoas no charset dele, com os acentos que ele
// não tem transliterados e as marcas ✓ e ✗ em letras; o documento JSON continua em UTF-8
TEST_F(Legivel, SaidaNoCharsetDoTerminal) {
    const std::string pdvIni = (Pdv() / "PDV.INI").string();
    const std::pair<const char*, std::string> casos[] = {
        {"pt_BR.ISO-8859-1", "OK PDV.INI leg\xEDvel: " + pdvIni + "\n"},
        {"C", "OK PDV.INI legivel: " + pdvIni + "\n"},
        {"POSIX", "OK PDV.INI legivel: " + pdvIni + "\n"},
    };
    for (const auto& [locale, primeira] : casos) {
        SCOPED_TRACE(locale);
        TOpcoesCLI terminal;
        terminal.ambiente = {{"LC_ALL", locale}};
        const TExecucao r = Rodar({"verificar"}, terminal);
        EXPECT_EQ(r.codigo, 7) << r.saida << r.erros;  // sem SAT registrado neste caixa
        EXPECT_EQ(r.saida.substr(0, primeira.size()), primeira);
        EXPECT_NE(r.saida.find("\nFALHA Registro deste caixa: "), std::string::npos) << r.saida;
        if (std::string(locale) != "pt_BR.ISO-8859-1") {
            for (const unsigned char c : r.saida) ASSERT_LT(c, 0x80) << r.saida;
        }
        const TExecucao json = Rodar({"--json", "verificar"}, terminal);
        EXPECT_NE(json.saida.find("\"PDV.INI leg\xC3\xADvel\""), std::string::npos) << json.saida;
    }
}

}  // namespace
}  // namespace quir::teste
