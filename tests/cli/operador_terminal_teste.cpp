// O operador no terminal: respostas dadas, técnico respondendo, sem resposta a rotina para;
// textos do sistema em UTF-8 na tela e num documento JSON.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <sstream>

#include "app/cli/falha.h"
#include "app/cli/operador_terminal.h"
#include "app/cli/terminal.h"
#include "comum/paginacodigo.h"

namespace quir::cli {
namespace {

struct TTerminal {
    std::istringstream digitado;
    std::ostringstream saida, erros, tela;
    TSaidaComando comando;
    TOperadorTerminal operador;

    TTerminal(const std::string& entrada, bool interativo, bool json = false)
        : digitado(entrada), comando(saida, erros, json), operador(comando, digitado, tela, interativo, false) {}
};

TEST(OperadorTerminal, RespostasDadasNaOrdemDepoisParaTodas) {
    TTerminal t("", false);
    t.operador.Respostas.perguntas = {false, true};
    t.operador.Respostas.todas = false;
    EXPECT_FALSE(t.operador.Pergunta("Apaga?", "Confirmação"_cp));
    EXPECT_TRUE(t.operador.Pergunta("Confirma?", "Confirmação"_cp));
    EXPECT_FALSE(t.operador.Pergunta("Outra?", "Confirmação"_cp));
    EXPECT_EQ(t.operador.RespostasDadas(), (std::vector<bool>{false, true, false}));
    // Sem técnico no terminal, o que foi respondido aparece na saída
    EXPECT_EQ(t.saida.str(), "Apaga? -> Não\nConfirma? -> Sim\nOutra? -> Não\n");
    EXPECT_TRUE(t.tela.str().empty());
}

TEST(OperadorTerminal, SemRespostaNemTecnicoARotinaPara) {
    struct {
        const char* nome;
        void (*pedir)(TOperadorTerminal&);
    } casos[] = {
        {"pergunta", [](TOperadorTerminal& o) { o.Pergunta("Confirma?", "Confirmação"_cp); }},
        {"entrada", [](TOperadorTerminal& o) { o.Entrada("Título"_cp, "Número:"_cp, "1"); }},
        {"arquivo", [](TOperadorTerminal& o) { o.AbrirArquivo("Abrir", "XML (*.xml)", ""); }},
    };
    for (const auto& caso : casos) {
        TTerminal t("", false);
        EXPECT_THROW(caso.pedir(t.operador), ERespostaNecessaria) << caso.nome;
        EXPECT_TRUE(t.operador.FaltouResposta()) << caso.nome;
        EXPECT_TRUE(t.operador.RespostasDadas().empty()) << caso.nome;
    }
}

TEST(OperadorTerminal, TecnicoRespondeNoTerminal) {
    TTerminal t("talvez\nSIM\n\nC:\\notas\\venda.xml\n7\n", true);
    EXPECT_TRUE(t.operador.Pergunta("Confirma?", "Confirmação"_cp));     // "talvez" pergunta de novo
    EXPECT_EQ(t.operador.Entrada("Sessão"_cp, "Número:"_cp, "1"), "1");  // linha vazia aceita o padrão
    EXPECT_EQ(t.operador.AbrirArquivo("Abrir", "XML (*.xml)", ""), "C:\\notas\\venda.xml");
    t.operador.Respostas.entradas = {"42"};  // a resposta dada vem antes do terminal
    EXPECT_EQ(t.operador.Entrada("Sessão"_cp, "Número:"_cp, ""), "42");
    EXPECT_EQ(t.operador.Entrada("Sessão"_cp, "Número:"_cp, ""), "7");
    EXPECT_EQ(t.operador.Entrada("Sessão"_cp, "Número:"_cp, ""), std::nullopt);  // fim da entrada cancela
    EXPECT_FALSE(t.operador.FaltouResposta());
    const std::string tela = t.tela.str();
    EXPECT_EQ(tela.find("Confirmação: Confirma? (s/n) "), 0u) << tela;
    EXPECT_NE(tela.find("Sessão - Número: [1]: "), std::string::npos) << tela;
}

TEST(OperadorTerminal, TextosDoSistemaEmUTF8NaTelaENoJSON) {
    const std::string mensagem = "Alíquota não Programada\r\nVerifique!"_cp;
    TTerminal texto("", false);
    texto.operador.Mensagem(mensagem);
    EXPECT_EQ(texto.saida.str(), "Alíquota não Programada\nVerifique!\n");

    TTerminal json("", false, true);
    json.operador.Respostas.todas = true;
    json.operador.Mensagem(mensagem);
    json.operador.Pergunta("Confirma a Exclusão?"_cp, "Confirmação"_cp);
    json.comando.Log("NumeroSessao: 1 - Resposta:1|06004|Vinculação do AC não confere||"_cp);
    EXPECT_TRUE(json.saida.str().empty()) << "nada sai antes do fim";
    json.comando.Concluir(TCodigoSaida::Recusado, "O SAT recusou"_cp);
    const QJsonObject documento = QJsonDocument::fromJson(QByteArray::fromStdString(json.saida.str())).object();
    EXPECT_EQ(documento.value("codigoSaida").toInt(), 6);
    EXPECT_FALSE(documento.value("sucesso").toBool());
    EXPECT_EQ(documento.value("mensagens").toArray().at(0).toString(), "Alíquota não Programada\nVerifique!");
    EXPECT_EQ(documento.value("perguntas").toArray().at(0).toObject().value("pergunta").toString(),
              "Confirma a Exclusão?");
    EXPECT_TRUE(documento.value("log").toArray().at(0).toString().contains("Vinculação do AC"));
    EXPECT_EQ(documento.value("erro").toString(), "O SAT recusou");
}

TEST(OperadorTerminal, EsperaLongaMostraOProgressoUmaVez) {
    TTerminal t("", false);
    t.operador.RotuloEspera = "Redução Z em andamento"_cp;
    t.operador.CursorEspera(true);
    t.operador.CursorEspera(true);  // uma espera dentro de outra
    t.operador.CursorEspera(false);
    EXPECT_EQ(t.tela.str(), "Redução Z em andamento...");
    t.operador.CursorEspera(false);
    EXPECT_EQ(t.tela.str().rfind("Redução Z em andamento... terminou em ", 0), 0u) << t.tela.str();
    EXPECT_EQ(t.tela.str().back(), '\n');
}

// A espera que acaba num erro nunca diz "concluído"
TEST(OperadorTerminal, EsperaQueFalhaNaoDizConcluido) {
    TTerminal t("", false);
    t.operador.RotuloEspera = "Lendo a impressora fiscal";
    try {
        const TCursorEspera espera(t.operador);
        throw std::runtime_error("sem resposta");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(t.tela.str().find("concluído"), std::string::npos) << t.tela.str();
    EXPECT_EQ(t.tela.str().rfind("Lendo a impressora fiscal... falhou após ", 0), 0u) << t.tela.str();
}

// Respostas como um terminal real as manda: CR LF de um ssh do Windows, maiúsculas, brancos em
// volta, "não" em UTF-8 e em ISO-8859-1; o que não é sim nem não repete a pergunta com "(s/n)"
TEST(OperadorTerminal, RespostasNaFormaDoTerminal) {
    const struct {
        const char* digitado;
        bool resposta;
        int perguntas;  // vezes que a pergunta apareceu
    } casos[] = {
        {"s\r\n", true, 1},
        {"S\n", true, 1},
        {"Sim\r\n", true, 1},
        {"  SIM \t\r\n", true, 1},
        {"n\r\n", false, 1},
        {"N\n", false, 1},
        {"N\xC3\x83O\r\n", false, 1},  // "NÃO" em UTF-8
        {"n\xC3\xA3o\n", false, 1},    // "não" em UTF-8
        {" n\xE3o \r\n", false, 1},    // "não" em ISO-8859-1
        {"N\xC3O\r\n", false, 1},      // "NÃO" em ISO-8859-1
        {"nao\r\n", false, 1},
        {"talvez\r\n\r\nsi\nS\r\n", true, 4},  // três respostas que não valem
        {"x\n\xE3\r\nn\xE3o\r\n", false, 3},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(::testing::PrintToString(std::string(caso.digitado)));
        TTerminal t(caso.digitado, true);
        EXPECT_EQ(t.operador.Pergunta("Confirma?", "Confirmação"_cp), caso.resposta);
        const std::string tela = t.tela.str();
        int vezes = 0;
        for (auto p = tela.find("Confirmação: Confirma? (s/n) "); p != std::string::npos;
             p = tela.find("Confirmação: Confirma? (s/n) ", p + 1))
            ++vezes;
        EXPECT_EQ(vezes, caso.perguntas) << tela;
    }
}

// Terminal sem UTF-8: o texto no charset dele, com o que ele não tem transliterado
TEST(OperadorTerminal, TextoNoCharsetDoTerminal) {
    const std::string texto = "✓ Ação não concluída: “São João” – 1º…";
    EXPECT_EQ(Utf8ParaTerminal(texto, TCharsetTerminal::Utf8), texto);
    EXPECT_EQ(Utf8ParaTerminal(texto, TCharsetTerminal::Latin1),
              "OK A\xE7\xE3o n\xE3o conclu\xED"
              "da: \"S\xE3o Jo\xE3o\" - 1\xBA...");
    EXPECT_EQ(Utf8ParaTerminal(texto, TCharsetTerminal::Ascii), "OK Acao nao concluida: \"Sao Joao\" - 1o...");
    EXPECT_EQ(Utf8ParaTerminal("✗ \xFF", TCharsetTerminal::Ascii), "FALHA ?");  // byte inválido
    const std::pair<const char*, TCharsetTerminal> nomes[] = {
        {"UTF-8", TCharsetTerminal::Utf8},           {"utf8", TCharsetTerminal::Utf8},
        {"ISO-8859-1", TCharsetTerminal::Latin1},    {"ISO-8859-15", TCharsetTerminal::Latin1},
        {"ANSI_X3.4-1968", TCharsetTerminal::Ascii}, {"", TCharsetTerminal::Ascii},
        {"KOI8-R", TCharsetTerminal::Ascii},
    };
    for (const auto& [nome, charset] : nomes) EXPECT_EQ(CharsetPeloNome(nome), charset) << nome;
    // o que é digitado num terminal ISO-8859-1 já é CP1252
    EXPECT_EQ(DoTerminal("n\xE3o", TCharsetTerminal::Latin1), "não"_cp);
    EXPECT_EQ(DoTerminal("n\xC3\xA3o", TCharsetTerminal::Ascii), "não"_cp);
}

}  // namespace
}  // namespace quir::cli
