// Prontidão de campo: cada botão dos dois modos, clicado uma vez com o banco derrubado depois
// de conectar e com os equipamentos falhando, deixa o programa de pé e mostra ao operador só
// mensagens em português.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cctype>

#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "db/firebird.h"
#include "tests/app/janela_apoio.h"
#include "ui_pagina_sat.h"

namespace quir::teste {
namespace {

// Primeira linha da mensagem em português: não vazia e sem os textos típicos de erro em inglês
// (o texto original do Qt, do Firebird ou do sistema só pode vir depois, como detalhe)
bool EmPortugues(const std::string& mensagem) {
    std::string primeira = Minusculas(Cp1252ParaUtf8(mensagem.substr(0, mensagem.find_first_of("\r\n"))));
    if (Aparar(primeira).empty()) return false;
    static const char* const kIngles[] = {"std::",     "error",   "failed",     "failure",   "exception", "what()",
                                          "unknown",   "cannot",  "connection", "shutdown",  "refused",   "no such",
                                          "timed out", "invalid", "not found",  "permission"};
    return std::none_of(std::begin(kIngles), std::end(kIngles),
                        [&](const char* termo) { return primeira.find(termo) != std::string::npos; });
}

TEST(MensagemEmPortugues, PrimeiraLinhaDecide) {
    const std::pair<std::string, bool> casos[] = {
        {"Conexão com o Banco de Dados não disponível.\r\nconnection shutdown"_cp, true},
        {"Erro de comunicação com a impressora fiscal."_cp, true},
        {"connection shutdown", false},
        {"Error writing data to the connection.", false},
        {"std::bad_alloc", false},
        {"Socket operation timed out", false},
        {"", false},
        {"  \r\nDetalhe", false},
    };
    for (const auto& [mensagem, esperado] : casos) EXPECT_EQ(EmPortugues(mensagem), esperado) << mensagem;
}

enum class TFalha { Banco, Equipamentos };

struct TCenario {
    const char* modo;
    TFalha falha;
    std::vector<std::string> avisam;  // botões que falam com o que falhou: mostram uma mensagem
};

const TCenario kCenarios[] = {
    {"1",
     TFalha::Banco,
     {"btn_Atualizar_Dados_ECF", "btn_Registrar_ECF", "btn_ExcluirIF", "btn_ZeraBD", "btn_CadastraFormaPagto",
      "btn_ConsultarAliquota", "btn_Fechar"}},
    {"1",
     TFalha::Equipamentos,
     {"btn_Atualizar_Dados_ECF", "btn_Registrar_ECF", "btn_CadastraFormaPagto", "btn_CadastrarAliquota",
      "btn_ConsultarAliquota", "btn_HrVerao", "btn_LeituraX", "btn_LeituraZ", "btn_ZPendente"}},
    {"2", TFalha::Banco, {"btn_ZerarVersao", "btn_RegistrarSAT", "btn_ExcluirSAT", "btn_FecharSAT"}},
    {"2",
     TFalha::Equipamentos,
     {"btn_Inicializar", "btn_Ativar", "btn_AssociarAssinatura", "btn_Bloquear", "btn_Desbloquear",
      "btn_ConsutlarStatus", "btn_ConsultarSAT", "btn_AtualizarSoftwareSAT", "btn_TrocarCodigoAtivacao",
      "btn_ExcluirLogs", "btn_ConsultarNumeroSessao", "BitBtn5", "btn_EnviarVenda", "btn_EnviarCancelamento",
      "btn_ImprimirExtratoVenda", "btn_ImprimirExtratoVendaResumido", "btn_ImprimirExtratoCancelamento"}},
};

void PrintTo(const TCenario& c, std::ostream* saida) {
    *saida << "modo " << c.modo << (c.falha == TFalha::Banco ? ", banco parado" : ", equipamentos falhando");
}

std::string NomeCenario(const ::testing::TestParamInfo<TCenario>& info) {
    return std::string(info.param.modo[0] == '1' ? "ECF" : "SAT") +
           (info.param.falha == TFalha::Banco ? "BancoParado" : "EquipamentosFalhando");
}

class Prontidao : public TesteJanela, public ::testing::WithParamInterface<TCenario> {
protected:
    void SetUp() override {
        TesteJanela::SetUp();
        setenv("QUIR_SAT_EMULADOR", (pasta / "equipamento").c_str(), 1);
        janela->PaginaSATJanela().AbrirComAplicativo = [](const std::filesystem::path&) {};
        // O banco de verdade e o SAT emulado no início; a falha vem depois
        janela->PreencherSAT = [this] {
            janela->PaginaSATJanela().PreencherListas();
            Ui::TPaginaSAT& s = janela->PaginaSAT();
            s.edt_NomeDLL->setText(QUIR_BIBLIOTECA_SAT);
            s.edt_Log->setText(QString::fromStdString((pasta / "QuirSAT.log").string()));
            s.edt_CodigoAtivacao->setText("12345678");
        };
        Iniciar({GetParam().modo});
        ASSERT_FALSE(janela->Encerrado());
        janela->show();
    }
    void TearDown() override {
        TesteJanela::TearDown();
        unsetenv("QUIR_SAT_EMULADOR");
    }

    // Impressora fiscal que recusa tudo, SAT cuja biblioteca sumiu e impressora de cupom sem ninguém escutando
    void FalharEquipamentos() {
        Falhar("Todas", 0);
        Ui::TPaginaSAT& s = janela->PaginaSAT();
        s.edt_NomeDLL->setText(QString::fromStdString((pasta / "sumiu" / "bemasat.dll").string()));
        for (QLineEdit* porta : janela->findChildren<QLineEdit*>())
            if (porta->objectName().contains("Porta", Qt::CaseInsensitive)) porta->setText("TCP:127.0.0.1:1");
    }

    // Botões que o operador alcança: habilitados e em páginas visíveis do modo escolhido
    bool Alcancavel(QWidget* controle) {
        if (!controle->isEnabled()) return false;
        for (QWidget* w = controle; w && w != janela.get(); w = w->parentWidget()) {
            auto* abas = w->parentWidget() ? qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()) : nullptr;
            if (abas && abas->indexOf(w) >= 0 && !abas->isTabVisible(abas->indexOf(w))) return false;
        }
        return true;
    }
    // Os botões " Fechar" por último: fechar é o que eles fazem
    static bool Fecha(const QPushButton* botao) { return botao->text().contains("Fechar"); }
    std::vector<QPushButton*> Botoes() {
        std::vector<QPushButton*> botoes;
        for (QPushButton* b : janela->findChildren<QPushButton*>())
            if (Alcancavel(b)) botoes.push_back(b);
        std::stable_partition(botoes.begin(), botoes.end(), [](QPushButton* b) { return !Fecha(b); });
        return botoes;
    }

    // Uma janela modal aberta por fora do operador travaria o técnico: é fechada e anotada
    void VigiarModais() {
        auto* vigia = new QTimer(janela.get());
        QObject::connect(vigia, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modaisForaDoOperador.push_back(modal->windowTitle().toStdString());
                modal->close();
            }
        });
        vigia->start(200);
    }

    std::vector<std::string> modaisForaDoOperador;
};

TEST_P(Prontidao, CadaBotaoDeixaOProgramaDePeComMensagemEmPortugues) {
    GetParam().falha == TFalha::Banco ? DerrubarBanco() : FalharEquipamentos();
    VigiarModais();
    const std::vector<QPushButton*> botoes = Botoes();
    ASSERT_GT(botoes.size(), 5u);
    std::vector<std::string> clicados;
    for (QPushButton* botao : botoes) {
        const std::string nome = botao->objectName().toStdString();
        operador.mensagens.clear();
        operador.respostasPergunta.assign(20, true);
        operador.respostasEntrada.assign(20, std::optional<std::string>("1"));
        operador.respostasArquivo.assign(20, std::nullopt);
        if (!janela->isVisible()) break;
        if (!Alcancavel(botao)) continue;
        botao->click();
        clicados.push_back(nome);
        EXPECT_FALSE(janela->Encerrado()) << nome;
        if (!Fecha(botao)) {
            EXPECT_TRUE(janela->isVisible()) << nome;
        }
        EXPECT_EQ(operador.cursorEspera, 0) << nome;
        EXPECT_GT(operador.respostasPergunta.size(), 0u) << nome;
        for (const std::string& m : operador.mensagens)
            EXPECT_TRUE(EmPortugues(m)) << nome << ": " << Cp1252ParaUtf8(m);
        if (std::ranges::count(GetParam().avisam, nome)) {
            EXPECT_FALSE(operador.mensagens.empty()) << nome;
        }
    }
    EXPECT_TRUE(modaisForaDoOperador.empty()) << modaisForaDoOperador.front();
    for (const std::string& nome : GetParam().avisam) EXPECT_TRUE(std::ranges::count(clicados, nome)) << nome;
}

INSTANTIATE_TEST_SUITE_P(DoisModos, Prontidao, ::testing::ValuesIn(kCenarios), NomeCenario);

}  // namespace
}  // namespace quir::teste
