// Conselhos dos códigos de retorno: todo código das respostas reais de SAT tem o texto do
// equipamento, as falhas dizem o que conferir e os sucessos não.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "sat/conselhos_sat.h"
#include "tests/apoio/dados_reais.h"

namespace quir::sat {
namespace {

// Código e texto de cada resposta de um arquivo real ("sessão|código|texto|...")
std::vector<std::pair<int, std::string>> Respostas(const std::string& arquivo) {
    std::vector<std::pair<int, std::string>> respostas;
    std::istringstream linhas(teste::LerDadoReal(arquivo));
    for (std::string linha; std::getline(linhas, linha);) {
        const std::vector<std::string> campos = Dividir(linha, '|');
        if (campos.size() < 3) continue;
        // Cancelamento e venda trazem o código de alerta antes do texto
        const std::string& texto = campos[2].size() == 4 && campos.size() > 3 ? campos[3] : campos[2];
        respostas.emplace_back(static_cast<int>(LerInteiro(campos[1]).value_or(0)), Utf8ParaCp1252(texto));
    }
    return respostas;
}

std::vector<std::string> Funcoes() {
    std::vector<std::string> funcoes;
    for (const auto& e : std::filesystem::directory_iterator(teste::CaminhoDadoReal("")))
        if (e.is_directory()) funcoes.push_back(e.path().filename().string());
    return funcoes;
}

// O texto do equipamento, sem o ponto final que uns têm e outros não
std::string SemPontoFinal(std::string texto) {
    texto = Aparar(texto);
    if (!texto.empty() && texto.back() == '.') texto.pop_back();
    return texto;
}

TEST(ConselhosSAT, CadaFalhaRealDizOQueConferir) {
    int conferidos = 0;
    for (const std::string& funcao : Funcoes()) {
        for (const auto& [codigo, texto] : Respostas(funcao + "/respostas-de-falha.txt")) {
            const auto conselho = ConselhoSAT(codigo);
            ASSERT_TRUE(conselho) << funcao << " " << codigo;
            EXPECT_EQ(SemPontoFinal(conselho->significado), SemPontoFinal(texto)) << codigo;
            EXPECT_FALSE(conselho->conferir.empty()) << codigo;
            const auto linha = LinhaConselhoSAT(codigo);
            ASSERT_TRUE(linha) << codigo;
            EXPECT_EQ(*linha, "   Conferir (" + CodigoSATComZeros(codigo) + "): " + conselho->conferir);
            ++conferidos;
        }
    }
    EXPECT_GT(conferidos, 80);
}

TEST(ConselhosSAT, SucessoRealNaoTemConselho) {
    for (const std::string& funcao : Funcoes()) {
        if (funcao == "consultarnumerosessao" || funcao == "consultarultimasessaofiscal")
            continue;  // respostas de outras
        for (const auto& [codigo, texto] : Respostas(funcao + "/respostas-de-sucesso.txt")) {
            const auto conselho = ConselhoSAT(codigo);
            ASSERT_TRUE(conselho) << funcao << " " << codigo;
            EXPECT_EQ(SemPontoFinal(MaiusculasAnsi(conselho->significado)), SemPontoFinal(MaiusculasAnsi(texto)));
            EXPECT_TRUE(conselho->conferir.empty()) << codigo;
            EXPECT_FALSE(LinhaConselhoSAT(codigo)) << codigo;
        }
    }
}

TEST(ConselhosSAT, CodigosForaDoPadraoNaoTemConselho) {
    for (int codigo : {0, -1, 1, 3000, 20000, 99999, 6500}) EXPECT_FALSE(ConselhoSAT(codigo)) << codigo;
    const auto vinculacao = ConselhoSAT(6004);
    ASSERT_TRUE(vinculacao);
    EXPECT_EQ(vinculacao->comando, "EnviarDadosVenda");
    EXPECT_NE(vinculacao->conferir.find("[SwH] CNPJ"), std::string::npos);
    EXPECT_NE(vinculacao->conferir.find("[SwH] Assinatura"), std::string::npos);
}

}  // namespace
}  // namespace quir::sat
