#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "app/configuracao_fiscal.h"
#include "app/credencial.h"
#include "app/foco.h"
#include "comum/instalacao.h"
#include "comum/paginacodigo.h"
#include "tests/apoio/operador_roteiro.h"
#include "tests/app/aplicacao_qt.h"

using namespace quir;

namespace {

class Janela : public ::testing::Test {
protected:
    teste::TOperadorRoteiro operador;
    std::string opcaoModo = "lixo de antes";
    TDadosECF dadosECF;
    std::unique_ptr<Tfrm_ConfiguracaoImpressoraFiscal> janela;
    int credenciais = 0, conexoes = 0, tabelas = 0, preenchimentos = 0, fechamentos = 0, encerramentos = 0;
    bool credencialAceita = true;

    void SetUp() override {
        teste::AplicacaoQt();
        DefinirInstalacao(InstalacaoPadrao());
        janela = std::make_unique<Tfrm_ConfiguracaoImpressoraFiscal>(operador, opcaoModo, dadosECF);
        janela->PedirCredencial = [this] { ++credenciais; return credencialAceita; };
        janela->ConectarBanco = [this] { ++conexoes; };
        janela->AbrirTabelas = [this] { ++tabelas; };
        janela->PreencherModo = [this] { ++preenchimentos; };
        janela->FecharSessao = [this] { ++fechamentos; };
        QObject::connect(janela.get(), &Tfrm_ConfiguracaoImpressoraFiscal::ProgramaEncerrado,
                         [this] { ++encerramentos; });
    }

    template <typename T = QWidget>
    T* Controle(const char* nome) {
        T* c = janela->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    QTabWidget* Geral() { return Controle<QTabWidget>("pc_Geral"); }
    bool AbaVisivel(QTabWidget* abas, const char* pagina) {
        return abas->isTabVisible(abas->indexOf(Controle(pagina)));
    }
    void Iniciar(std::initializer_list<std::optional<std::string>> respostas) {
        operador.respostasEntrada.assign(respostas.begin(), respostas.end());
        janela->FormShow();
    }
};

}  // namespace

TEST_F(Janela, TodosOsControlesComSeusNomes) {
    struct { const char* classe; std::vector<const char*> nomes; } grupos[] = {
        {"QComboBox", {"dbl_Empresa", "dbl_Estabelecimento", "cb_Ambiente", "cb_ModeloSAT", "cbxModeloPosPrinter",
                       "cbxPorta", "cbxPagCodigo", "cbxRedeSeg", "cbxRedeProxy"}},
        {"QGroupBox", {"gb_Empresa", "gbx_Estabelecimento", "gb_Fabricante_ECF", "gb_Fabricante_SAT", "gb_Ambiente",
                       "rgRedeTipoInter", "rgRedeTipoLan", "gbRedeWiFi", "gbRedePPPoE", "gbRedeIPFIX", "gbRedeProxy"}},
        {"QRadioButton", {"rb_Bematech", "rb_Elgin", "rb_Sweda", "rb_Daruma", "rb_Epson", "rb_SAT_Bematech",
                          "rb_SAT_Daruma", "rb_ChaveSim", "rb_ChaveNao", "rb_ECF", "rb_SAT", "rb_RT_SimplesNacional",
                          "rb_RT_SimplesNormal", "rb_RT_ISSQN_MicroEmpresa", "rb_RT_ISSQN_Estimativa",
                          "rb_RT_ISSQN_SociedadeProfissionais", "rb_RT_ISSQN_Cooperativa", "rb_RT_ISSQN_MEI",
                          "rb_IndRat_Sim", "rb_IndRat_Nao", "cbUsarEscPos"}},
        {"QTabWidget", {"pc_Geral", "pc_PAF", "pc_SAT", "pc_Logs"}},
        {"QWidget", {"ts_IF", "ts_Sat", "tsDadosSAT", "tsDadosEmit", "tsDadosSwHouse", "tsImpressao", "tsTestarVenda",
                     "tsRede", "tsLogs", "ts_Aliquotas", "ts_Chaves"}},
        {"QLineEdit", {"edt_Modelo", "edt_Numero_Serie", "edt_Numero_Caixa", "edt_CodigoNacional", "edt_VlrGT_IF",
                       "edt_MFD", "edt_CRO_IF", "edt_CRZ_IF", "edt_Vlr_Venda_Bruta_IF", "edt_VlrGT_PAF", "edt_CRO_PAF",
                       "edt_CRZ_PAF", "edt_Vlr_Venda_Bruta_Paf", "edt_NomeAplicativo", "edt_Versao", "edt_Expoente",
                       "edt_NomeExecutavel", "edt_Numero_MD5", "edt_Numero_Laudo", "edt_NomeContato", "edt_VersaoBD",
                       "edt_NomeDLL", "edt_Log", "edt_CodigoAtivacao", "edt_Versao_SAT", "edt_Numero_SerieSAT",
                       "edt_VersaoBD_SAT", "edt_EmitCNPJ", "edt_EmitIE", "edt_EmitIM", "edt_EmitCodigoUF",
                       "edt_SwHCNPJ", "edt_SwHAssinatura", "edChaveCancelamento", "edRedeSSID", "edRedeCodigo",
                       "edRedeUsuario", "edRedeSenha", "edRedeIP", "edRedeMask", "edRedeGW", "edRedeDNS1",
                       "edRedeDNS2", "edRedeProxyIP", "edRedeProxyUser", "edRedeProxySenha"}},
        {"QSpinBox", {"se_NumeroCaixa", "sePagCod", "seColunas", "seLinhasPular", "seEspLinhas", "edRedeProxyPorta"}},
        {"QCheckBox", {"cbxUTF8", "cb_FormatXML", "cb_SalvarEnvio", "cb_SalvarCFe", "cb_SalvarCFeCanc",
                       "cb_SepararPorCNPJ", "cb_SepararPorMES", "cbImprimir1Linha", "cb_Imprimir2Vias"}},
        {"QPlainTextEdit", {"mem_ChavePublica", "mem_ChavePrivada", "mLog", "mVendaEnviar", "mRecebido",
                            "mCancelamentoEnviar", "mRede"}},
        {"QTableWidget", {"stg_AliquotasECF", "stg_AliquotasSIF"}},
        {"QPushButton", {"btn_Chave", "btn_Atualizar_Dados_ECF", "btn_Registrar_ECF", "btn_ExcluirIF", "btn_ZeraBD",
                         "btn_Fechar", "btn_CadastraFormaPagto", "btn_CadastrarAliquota", "btn_ConsultarAliquota",
                         "btn_HrVerao", "btn_LeituraX", "btn_LeituraZ", "btn_ZPendente", "btn_Ler", "btn_Salvar",
                         "SbArqLog", "btn_Inicializar", "btn_Ativar", "btn_AssociarAssinatura",
                         "btn_ComunicarCertificado", "btn_ConsutlarStatus", "btn_ConsultarNumeroSessao",
                         "btn_TrocarCodigoAtivacao", "btn_ExcluirLogs", "BitBtn5", "Button1", "btn_ZerarVersao",
                         "btn_FecharSAT", "btn_RegistrarSAT", "btn_ExcluirSAT", "btn_GerarVenda", "btn_EnviarVenda",
                         "btn_ImprimirExtratoVenda", "btn_ImprimirExtratoVendaResumido", "btn_GerarCancelamento",
                         "btn_EnviarCancelamento", "btn_ImprimirExtratoCancelamento", "Button2", "BitBtn2", "BitBtn3",
                         "BitBtn4"}},
    };
    for (auto& g : grupos)
        for (const char* nome : g.nomes) {
            QWidget* c = Controle(nome);
            if (c) {
                EXPECT_TRUE(c->inherits(g.classe)) << nome << " é " << c->metaObject()->className();
            }
        }
}

TEST_F(Janela, TamanhoFixoLegendaELimites) {
    EXPECT_EQ(janela->minimumSize(), QSize(661, 614));
    EXPECT_EQ(janela->maximumSize(), QSize(661, 614));
    EXPECT_FALSE(janela->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(janela->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Quiribel Softwares - Registra Impressora Fiscal/SAT"));
    // O conteúdo cabe na área fixa sem ser espremido
    const QSize minimo = janela->layout()->totalMinimumSize();
    EXPECT_LE(minimo.width(), 661);
    EXPECT_LE(minimo.height(), 614);

    struct { const char* nome; int minimo, maximo, valor; } numeros[] = {
        {"se_NumeroCaixa", 1, 999, 1}, {"sePagCod", 0, 65001, 0}, {"seColunas", 0, 9999, 0},
        {"seLinhasPular", 0, 9999, 0}, {"seEspLinhas", 0, 9999, 0}, {"edRedeProxyPorta", 0, 999999, 0}};
    for (auto& n : numeros) {
        auto* s = Controle<QSpinBox>(n.nome);
        EXPECT_EQ(std::tuple(s->minimum(), s->maximum(), s->value()), std::tuple(n.minimo, n.maximo, n.valor)) << n.nome;
    }
    struct { const char* nome; int maximo; } tamanhos[] = {
        {"edt_CodigoNacional", 6}, {"edt_Numero_MD5", 32}, {"edt_Numero_Laudo", 32}, {"edt_NomeAplicativo", 40},
        {"edt_Numero_SerieSAT", 10}};
    for (auto& t : tamanhos) EXPECT_EQ(Controle<QLineEdit>(t.nome)->maxLength(), t.maximo) << t.nome;

    // Legendas de duas linhas e valores da instalação
    EXPECT_EQ(Controle<QPushButton>("btn_LeituraZ")->text(), QStringLiteral("Redução\n\"Z\""));
    EXPECT_EQ(Controle<QPushButton>("btn_Salvar")->text(), QStringLiteral("Gravar\nPDV.INI"));
    EXPECT_EQ(Controle<QLineEdit>("edt_Numero_MD5")->text().toStdString(), Instalacao().md5PdvExe);
    auto* grade = Controle<QTableWidget>("stg_AliquotasECF");
    ASSERT_EQ(grade->columnCount(), 2);
    EXPECT_EQ(grade->horizontalHeaderItem(1)->text(), QStringLiteral("Alíquota"));
    EXPECT_TRUE(Controle<QRadioButton>("rb_Bematech")->isChecked());
    EXPECT_FALSE(Controle<QRadioButton>("rb_ECF")->isChecked());
    EXPECT_FALSE(Controle<QRadioButton>("rb_SAT")->isChecked());
    EXPECT_FALSE(Controle<QRadioButton>("rb_ChaveSim")->isEnabled());
}

TEST_F(Janela, ModoEscolhidoDefinePaginasERadios) {
    struct {
        std::optional<std::string> resposta;
        const char* opcao;
        bool sat;
    } casos[] = {{"1", "1", false}, {"2", "2", true}, {" 2", "2", true}, {"02", "2", true}, {"01", "1", false}};
    for (auto& c : casos) {
        SetUp();
        Iniciar({c.resposta});
        SCOPED_TRACE(*c.resposta);
        EXPECT_EQ(opcaoModo, c.opcao);
        EXPECT_EQ(Controle<QRadioButton>("rb_SAT")->isChecked(), c.sat);
        EXPECT_EQ(Controle<QRadioButton>("rb_ECF")->isChecked(), !c.sat);
        EXPECT_FALSE(Controle("rb_ECF")->isEnabled());
        EXPECT_FALSE(Controle("rb_SAT")->isEnabled());
        for (const char* r : {"rb_Bematech", "rb_Elgin", "rb_Sweda", "rb_Daruma", "rb_Epson"})
            EXPECT_EQ(Controle(r)->isEnabled(), !c.sat) << r;
        for (const char* r : {"rb_SAT_Bematech", "rb_SAT_Daruma"}) EXPECT_EQ(Controle(r)->isEnabled(), c.sat) << r;
        EXPECT_EQ(AbaVisivel(Geral(), "ts_IF"), !c.sat);
        EXPECT_EQ(AbaVisivel(Geral(), "ts_Sat"), c.sat);
        EXPECT_EQ(Geral()->currentWidget(), Controle(c.sat ? "ts_Sat" : "ts_IF"));
        EXPECT_EQ(AbaVisivel(Controle<QTabWidget>("pc_SAT"), "tsRede"), !c.sat);
        EXPECT_EQ(std::tuple(credenciais, conexoes, tabelas, preenchimentos), std::tuple(1, 1, 1, 1));
        EXPECT_FALSE(janela->Encerrado());
        EXPECT_FALSE(Controle("edt_Numero_MD5")->isEnabled());
        EXPECT_TRUE(operador.mensagens.empty());
        credenciais = conexoes = tabelas = preenchimentos = 0;
    }
}

TEST_F(Janela, RespostaInvalidaPerguntaDeNovoECredencialUmaVez) {
    Iniciar({"3", "x", "1"});
    EXPECT_EQ(operador.entradas.size(), 3u);
    EXPECT_EQ(operador.mensagens, (std::vector<std::string>{"Opção inválida.."_cp, "Opção inválida.."_cp}));
    EXPECT_EQ(credenciais, 1);
    EXPECT_EQ(opcaoModo, "1");
}

TEST_F(Janela, LegendaComDoisBrancosAntesDaData) {
    janela->DataVersao = " 13/12/2026";
    Iniciar({"2"});
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Quiribel Softwares - Registra Impressora Fiscal/SAT - Versão de "
                                                    "Banco de Dados: 5.0.9 -  13/12/2026"));
}

TEST_F(Janela, CancelarOModoFechaSemGravarNada) {
    janela->show();
    Iniciar({std::nullopt});
    EXPECT_TRUE(opcaoModo.empty());
    EXPECT_FALSE(janela->isVisible());
    EXPECT_EQ(std::tuple(credenciais, conexoes, fechamentos, encerramentos), std::tuple(0, 0, 0, 0));
    EXPECT_TRUE(Controle("rb_ECF")->isEnabled());
}

TEST_F(Janela, CredencialRecusadaEncerraSemConectarNemGravar) {
    credencialAceita = false;
    Iniciar({"1"});
    EXPECT_EQ(operador.mensagens, std::vector<std::string>{
        "Para realizar um novo cadastro é necessário a intervenção técnica da Quiribel Softwares."_cp});
    EXPECT_TRUE(janela->Encerrado());
    EXPECT_EQ(encerramentos, 1);
    EXPECT_EQ(conexoes, 0);
    janela->close();
    EXPECT_EQ(fechamentos, 0);
}

TEST_F(Janela, JanelaDeCredencialMostradaUmaVezNoInicio) {
    TInstalacao instalacao = InstalacaoPadrao();
    instalacao.prefixoCredencial = "QRB";
    DefinirInstalacao(instalacao);
    struct { const char* digitado; bool conecta; std::vector<std::string> mensagens; } casos[] = {
        {"qrb2051", true, {"Opção inválida.."_cp}},
        {"QRB2050", false,
         {"Opção inválida.."_cp, "Credencial Inválida!"_cp,
          "Para realizar um novo cadastro é necessário a intervenção técnica da Quiribel Softwares."_cp}},
    };
    for (auto& c : casos) {
        SetUp();
        Tfrm_Valida_Senha_Suporte credencial(operador, [] { return CodificarData(2026, 12, 13); }, janela.get());
        int mostrada = 0;
        janela->PedirCredencial = [&] {
            ++mostrada;
            credencial.exec();
            return credencial.Validado();
        };
        QTimer::singleShot(0, [&] {
            QTest::keyClicks(credencial.findChild<QLineEdit*>("edt_Senha"), c.digitado);
            credencial.findChild<QPushButton*>("btn_Validar")->click();
        });
        operador.mensagens.clear();
        Iniciar({"3", "2"});
        EXPECT_EQ(mostrada, 1) << c.digitado;
        EXPECT_EQ(conexoes, c.conecta ? 1 : 0) << c.digitado;
        EXPECT_EQ(operador.mensagens, c.mensagens) << c.digitado;
        conexoes = 0;
    }
}

TEST_F(Janela, SemJanelaDeCredencialLigadaNadaPassa) {
    janela->PedirCredencial = nullptr;
    Iniciar({"2"});
    EXPECT_TRUE(janela->Encerrado());
    EXPECT_EQ(conexoes, 0);
}

TEST_F(Janela, FalhaNaConexaoMostraOErroEEncerra) {
    janela->ConectarBanco = [] { throw std::runtime_error("unavailable database"); };
    Iniciar({"1"});
    EXPECT_EQ(operador.mensagens,
              std::vector<std::string>{"Conexão com o Banco de Dados não disponível.\r\nunavailable database"_cp});
    EXPECT_TRUE(janela->Encerrado());
    EXPECT_EQ(tabelas, 0);
    janela->close();
    EXPECT_EQ(fechamentos, 0);
}

TEST_F(Janela, FechamentoComModoEscolhido) {
    Iniciar({"2"});
    janela->show();
    EXPECT_TRUE(janela->close());
    EXPECT_EQ(fechamentos, 1);

    // Erro no fechamento: o texto do erro e a janela fica aberta
    SetUp();
    Iniciar({"1"});
    janela->FecharSessao = [] { throw std::runtime_error("disco cheio"); };
    janela->show();
    EXPECT_FALSE(janela->close());
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(operador.mensagens, std::vector<std::string>{"disco cheio"});
}

TEST_F(Janela, BotaoFecharDasDuasPaginas) {
    for (const char* botao : {"btn_Fechar", "btn_FecharSAT"}) {
        SetUp();
        Iniciar({"1"});
        janela->show();
        Controle<QPushButton>(botao)->click();
        EXPECT_FALSE(janela->isVisible()) << botao;
        EXPECT_EQ(fechamentos, 1) << botao;
        fechamentos = 0;
    }
}

TEST_F(Janela, TeclasMovemOFocoEF1MarcaOAcrescimo) {
    Iniciar({"1"});
    janela->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    auto* modelo = Controle("edt_Modelo");
    auto* serie = Controle("edt_Numero_Serie");
    modelo->setFocus();
    QTest::keyClick(modelo, Qt::Key_Return);
    EXPECT_EQ(janela->focusWidget(), serie);
    QTest::keyClick(serie, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(janela->focusWidget(), modelo);
    QTest::keyClick(modelo, Qt::Key_Enter);
    QTest::keyClick(serie, Qt::Key_Escape);
    EXPECT_EQ(janela->focusWidget(), modelo);
    EXPECT_TRUE(janela->isVisible());

    QTest::keyClick(modelo, Qt::Key_F1);
    EXPECT_EQ(dadosECF.AcrescimoGT, TMoeda::DeInteiro(10));
    QTest::keyClick(modelo, Qt::Key_A);
    EXPECT_EQ(dadosECF.AcrescimoGT, TMoeda());
}

TEST_F(Janela, FocaControleTrazAPaginaQuandoPedido) {
    Iniciar({"2"});
    janela->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    auto* pcSAT = Controle<QTabWidget>("pc_SAT");
    auto* cnpj = Controle("edt_EmitCNPJ");
    ASSERT_NE(pcSAT->currentWidget(), Controle("tsDadosEmit"));
    EXPECT_FALSE(FocaControle(cnpj, false));  // página escondida
    EXPECT_TRUE(FocaControle(cnpj, true));
    EXPECT_EQ(pcSAT->currentWidget(), Controle("tsDadosEmit"));
    EXPECT_EQ(janela->focusWidget(), cnpj);
    // Página de aba escondida não vem à frente
    EXPECT_FALSE(FocaControle(Controle("edRedeIP"), true));
    EXPECT_FALSE(FocaControle(Controle("btn_Registrar_ECF"), true));
    Controle("edt_EmitIE")->setEnabled(false);
    EXPECT_FALSE(FocaControle(Controle("edt_EmitIE"), true));
}

TEST_F(Janela, PainelDeRedeMostraOsGruposDaEscolha) {
    EXPECT_FALSE(Controle("gbRedeWiFi")->isVisibleTo(janela.get()));
    EXPECT_FALSE(Controle("gbRedePPPoE")->isVisibleTo(janela.get()));
    EXPECT_FALSE(Controle("edRedeProxyIP")->isEnabled());
    Controle<QRadioButton>("rgRedeTipoLan_IPFIX")->setChecked(true);
    EXPECT_TRUE(Controle("gbRedeIPFIX")->isVisibleTo(Controle("tsRede")));
    EXPECT_FALSE(Controle("gbRedePPPoE")->isVisibleTo(Controle("tsRede")));
    Controle<QRadioButton>("rgRedeTipoInter_WIFI")->setChecked(true);
    EXPECT_TRUE(Controle("gbRedeWiFi")->isVisibleTo(Controle("tsRede")));
}
