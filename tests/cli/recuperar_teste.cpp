// Venda autorizada cuja resposta não chegou ao disco: a pasta de vendas é um arquivo comum (a
// gravação falha mesmo para root) e "sat recuperar" grava o CF-e pela sessão gravada antes do
// envio ou, sem ela, pela última sessão fiscal do equipamento
#include <QByteArray>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/cli/estacao_cli.h"
#include "tests/apoio/trechos.h"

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

class RecuperarVenda : public TesteCLI {
protected:
    struct TVendaPerdida {
        std::string chave, cfe;
    };

    std::filesystem::path Vendas() const { return Pdv() / "Vendas"; }
    std::filesystem::path SessaoVenda() const { return Pdv() / "SessaoVenda.txt"; }

    // Venda de teste autorizada com a pasta de vendas no lugar de um arquivo: a chave e o CF-e
    // que o equipamento devolveu, lidos da sessão guardada pelo SAT emulado
    TVendaPerdida VenderSemGravar() {
        std::filesystem::remove_all(Vendas());
        std::ofstream(Vendas()) << "no lugar da pasta";
        const TExecucao venda = Rodar({"--json", Credencial(), "sat", "venda-teste"});
        EXPECT_EQ(venda.codigo, 7) << venda.saida << venda.erros;
        // o técnico sabe que a venda foi autorizada e como gravá-la
        const std::string erro = venda.json.value("erro").toString().toStdString();
        EXPECT_TRUE(
            Contem(erro, "O SAT autorizou a venda (sessão " + Conteudo(SessaoVenda()) + "), mas ela não foi gravada: "))
            << erro;
        EXPECT_TRUE(Contem(erro, "sat recuperar")) << erro;
        // com a pasta ainda sem escrita a recuperação falha, diz que falhou e guarda a sessão
        const TExecucao semPasta = Rodar({"--json", "sat", "recuperar"});
        EXPECT_EQ(semPasta.codigo, 7) << semPasta.saida << semPasta.erros;
        EXPECT_TRUE(
            semPasta.json.value("erro").toString().startsWith(QString::fromUtf8("A venda não foi recuperada: ")))
            << semPasta.saida;
        std::filesystem::remove(Vendas());
        EXPECT_TRUE(std::filesystem::exists(SessaoVenda()));
        const std::string resposta = Conteudo(pasta / "sat/sessoes" / ("sessao-" + Conteudo(SessaoVenda()) + ".txt"));
        EXPECT_EQ(Campo(resposta, 1), "06000") << resposta;
        return {Campo(resposta, 8).substr(3),
                QByteArray::fromBase64(QByteArray::fromStdString(Campo(resposta, 6))).toStdString()};
    }

    // "sat recuperar" grava o CF-e perdido, com a chave e os bytes devolvidos, na pasta de vendas
    void Recuperar(const TVendaPerdida& perdida) {
        const TExecucao r = Rodar({"--json", "sat", "recuperar"});
        ASSERT_EQ(r.codigo, 0) << r.saida << r.erros;
        EXPECT_EQ(r.Resultado().value("chave").toString().toStdString(), perdida.chave) << r.saida;
        const std::filesystem::path arquivo = r.Resultado().value("arquivo").toString().toStdString();
        EXPECT_EQ(arquivo.lexically_relative(Vendas()).begin()->string(), "82373077000171") << arquivo;
        EXPECT_EQ(Conteudo(arquivo), perdida.cfe);
        EXPECT_FALSE(std::filesystem::exists(SessaoVenda()));
    }

    // Nada é dito como recuperado nem gravado antes do "Nenhuma venda a recuperar"
    void NadaARecuperar() {
        const TExecucao r = Rodar({"sat", "recuperar"});
        EXPECT_EQ(r.codigo, 7) << r.saida << r.erros;
        EXPECT_TRUE(Contem(r.erros, "Nenhuma venda a recuperar")) << r.erros;
        for (const char* trecho : {"recuperada com sucesso", "Gravando"})
            EXPECT_FALSE(Contem(r.saida + r.erros, trecho)) << r.saida << r.erros;
    }
};

TEST_F(RecuperarVenda, PelaSessaoGravadaEPelaUltimaSessaoFiscal) {
    for (const char* comando : {"ativar", "associar"}) {
        const TExecucao r = Rodar({"--json", Credencial(), "sat", comando});
        ASSERT_EQ(r.codigo, 0) << comando << r.saida << r.erros;
    }
    NadaARecuperar();  // o equipamento ainda não emitiu nada

    const TVendaPerdida primeira = VenderSemGravar();
    ASSERT_EQ(primeira.chave.size(), 44u);
    Recuperar(primeira);
    NadaARecuperar();  // a última venda já está gravada

    // Sem a sessão gravada (a venda enviada por outro programa): a última sessão fiscal
    const TVendaPerdida segunda = VenderSemGravar();
    ASSERT_NE(segunda.chave, primeira.chave);
    std::filesystem::remove(SessaoVenda());
    Recuperar(segunda);
    NadaARecuperar();
}

}  // namespace
}  // namespace quir::teste
