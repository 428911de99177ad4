// Argumentos da linha de comando: opções em qualquer posição, valores conferidos, e o que não se
// entende recusado com mensagem em português.
#include <gtest/gtest.h>

#include "app/cli/argumentos.h"
#include "app/cli/falha.h"
#include "comum/paginacodigo.h"

namespace quir::cli {
namespace {

TEST(Argumentos, OpcoesEmQualquerPosicao) {
    const TArgumentos a = LerArgumentos({"sat", "--json", "cancelar", "--respostas=n,S", "venda.xml", "--prazo", "60",
                                         "--empresa", "2", "--estabelecimento", "São Pedro", "--sim", "--caixa", "3"});
    EXPECT_EQ(a.palavras, (std::vector<std::string>{"sat", "cancelar", "venda.xml"}));
    EXPECT_TRUE(a.json);
    EXPECT_EQ(a.respostas, (std::deque<bool>{false, true}));
    EXPECT_EQ(a.respostaTodas, true);
    EXPECT_EQ(a.prazoSegundos, 60);
    EXPECT_EQ(a.empresa, 2);
    EXPECT_EQ(a.estabelecimento, "São Pedro"_cp);  // o que se digita em UTF-8 vira texto do sistema
    EXPECT_EQ(a.caixa, 3);
    // Um número negativo é parâmetro, não opção (explicar --fabricante BE -6)
    EXPECT_EQ(LerArgumentos({"explicar", "-6"}).palavras, (std::vector<std::string>{"explicar", "-6"}));
}

TEST(Argumentos, OQueNaoSeEntendeERecusado) {
    const std::pair<std::vector<std::string>, const char*> casos[] = {
        {{"--voar"}, "opção desconhecida: --voar"},
        {{"sat", "status", "--pasta"}, "falta o valor de --pasta"},
        {{"--prazo", "0"}, "valor inválido para --prazo: 0"},
        {{"--prazo", "dez"}, "valor inválido para --prazo: dez"},
        {{"--empresa", "1a"}, "valor inválido para --empresa: 1a"},
        {{"--respostas", "s,talvez"}, "valor inválido para --respostas: s,talvez"},
        {{"--json=sim"}, "valor inválido para --json: sim"},
    };
    for (const auto& [argumentos, mensagem] : casos) {
        try {
            LerArgumentos(argumentos);
            ADD_FAILURE() << mensagem;
        } catch (const EFalhaComando& e) {
            EXPECT_EQ(e.Codigo(), TCodigoSaida::Argumentos);
            EXPECT_EQ(e.what(), Utf8ParaCp1252(mensagem));
        }
    }
}

}  // namespace
}  // namespace quir::cli
