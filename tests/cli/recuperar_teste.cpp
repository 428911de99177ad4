// Venda autorizada cuja resposta não chegou ao disco: a pasta de vendas é um arquivo comum (a
// gravação falha mesmo para root) e "sat recuperar" grava o CF-e pela sessão gravada antes do envio
#include <QByteArray>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/cli/estacao_cli.h"

namespace quir::teste {
namespace {

std::string Conteudo(const std::filesystem::path& arquivo) {
    std::ifstream entrada(arquivo, std::ios::binary);
    std::ostringstream texto;
    texto << entrada.rdbuf();
    return texto.str();
}

// Campo N (a partir de 0) de uma resposta "sessão|código|..." do SAT
std::string Campo(const std::string& resposta, int n) {
    std::size_t inicio = 0;
    for (int i = 0; i < n; ++i) inicio = resposta.find('|', inicio) + 1;
    return resposta.substr(inicio, resposta.find('|', inicio) - inicio);
}

TEST_F(TesteCLI, RecuperarGravaAVendaCujaRespostaSePerdeu) {
    for (const char* comando : {"ativar", "associar"}) {
        const TExecucao r = Rodar({"--json", Credencial(), "sat", comando});
        ASSERT_EQ(r.codigo, 0) << comando << r.saida << r.erros;
    }
    // Sem venda enviada não há o que recuperar
    const TExecucao nada = Rodar({"--json", "sat", "recuperar"});
    EXPECT_EQ(nada.codigo, 7) << nada.saida << nada.erros;

    const std::filesystem::path vendas = Pdv() / "Vendas";
    std::filesystem::remove_all(vendas);
    std::ofstream(vendas) << "no lugar da pasta";
    const TExecucao venda = Rodar({"--json", Credencial(), "sat", "venda-teste"});
    ASSERT_EQ(venda.codigo, 7) << venda.saida << venda.erros;
    const std::filesystem::path sessaoVenda = Pdv() / "SessaoVenda.txt";
    ASSERT_TRUE(std::filesystem::exists(sessaoVenda));
    const std::string sessao = Conteudo(sessaoVenda);
    const std::string resposta = Conteudo(pasta / "sat/sessoes" / ("sessao-" + sessao + ".txt"));
    ASSERT_EQ(Campo(resposta, 1), "06000") << resposta;
    const std::string chave = Campo(resposta, 8);
    ASSERT_EQ(chave.size(), 47u) << resposta;
    const QByteArray cfe = QByteArray::fromBase64(QByteArray::fromStdString(Campo(resposta, 6)));

    std::filesystem::remove(vendas);
    const TExecucao r = Rodar({"--json", "sat", "recuperar"});
    ASSERT_EQ(r.codigo, 0) << r.saida << r.erros;
    EXPECT_EQ(r.Resultado().value("chave").toString().toStdString(), chave.substr(3)) << r.saida;
    const std::filesystem::path arquivo = r.Resultado().value("arquivo").toString().toStdString();
    EXPECT_EQ(arquivo.lexically_relative(vendas).begin()->string(), "82373077000171") << arquivo;
    EXPECT_EQ(Conteudo(arquivo), cfe.toStdString());
    EXPECT_FALSE(std::filesystem::exists(sessaoVenda));

    // Recuperada, não há mais o que recuperar
    EXPECT_EQ(Rodar({"--json", "sat", "recuperar"}).codigo, 7);
}

}  // namespace
}  // namespace quir::teste
