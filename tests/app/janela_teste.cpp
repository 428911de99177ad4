/*
 * Tests the configuration window for fiscal printers and SAT on top of the TesteJanela fixture,
 * which provides a temporary install, a copy of the demo database, the emulated printer and a
 * scripted operator. Most tests call Iniciar, which queues the answers to the mode question and
 * runs FormShow. They then check widgets found by object name, the fixture counters for
 * credential, SAT fill and shutdown calls, the data module state, and the export files and PDV.INI
 * left in the temp folder. Closing, key navigation and focus tests need the window shown first.
 */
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

#include "app/credencial.h"
#include "app/foco.h"
#include "comum/instalacao.h"
#include "comum/paginacodigo.h"
#include "comum/ini.h"
#include "comum/texto.h"
#include "tests/app/janela_apoio.h"

using namespace quir;

namespace {

using Janela = teste::TesteJanela;

bool Existe(const std::filesystem::path& p) { return std::filesystem::exists(p); }

// True only when every export file exists, and also true when the list is empty. Tests use it to
// tell whether closing wrote the exports.
bool ArquivosExportados() {
    for (const auto& arquivo : TDM::ArquivosExportacao())
        if (!Existe(arquivo)) return false;
    return true;
}

}  // namespace

// Checks both that each expected object name exists and that it is of the listed Qt class.
// Radio-like controls such as cbUsarEscPos are expected to be QRadioButton, whatever their name
// suggests.
TEST_F(Janela, TodosOsControlesComSeusNomes) {
    // clang-format off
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
    // clang-format on
    for (auto& g : grupos)
        for (const char* nome : g.nomes) {
            QWidget* c = Controle(nome);
            // Controle already records a failure for a missing name, so the null check only avoids
            // dereferencing it and moves on to the next name.
            if (c) {
                EXPECT_TRUE(c->inherits(g.classe)) << nome << " é " << c->metaObject()->className();
            }
        }
}

TEST_F(Janela, TamanhoFixoLegendaELimites) {
    // Equal minimum and maximum sizes make the window fixed at 661 by 614.
    EXPECT_EQ(janela->minimumSize(), QSize(661, 614));
    EXPECT_EQ(janela->maximumSize(), QSize(661, 614));
    EXPECT_FALSE(janela->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(janela->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Quiribel Softwares - Registra Impressora Fiscal/SAT"));
    // O conteúdo cabe na área fixa sem ser espremido
    const QSize minimo = janela->layout()->totalMinimumSize();
    EXPECT_LE(minimo.width(), 661);
    EXPECT_LE(minimo.height(), 614);

    // clang-format off
    struct { const char* nome; int minimo, maximo, valor; } numeros[] = {
        {"se_NumeroCaixa", 1, 999, 1}, {"sePagCod", 0, 65001, 0}, {"seColunas", 0, 9999, 0},
        {"seLinhasPular", 0, 9999, 0}, {"seEspLinhas", 0, 9999, 0}, {"edRedeProxyPorta", 0, 999999, 0}};
    // clang-format on
    for (auto& n : numeros) {
        auto* s = Controle<QSpinBox>(n.nome);
        // Checks range and starting value in one comparison, so a failure shows all three numbers
        // for the named spin box.
        EXPECT_EQ(std::tuple(s->minimum(), s->maximum(), s->value()), std::tuple(n.minimo, n.maximo, n.valor))
            << n.nome;
    }
    // clang-format off
    struct { const char* nome; int maximo; } tamanhos[] = {
        {"edt_CodigoNacional", 6}, {"edt_Numero_MD5", 32}, {"edt_Numero_Laudo", 32}, {"edt_NomeAplicativo", 40},
        {"edt_Numero_SerieSAT", 10}};
    // clang-format on
    for (auto& t : tamanhos) EXPECT_EQ(Controle<QLineEdit>(t.nome)->maxLength(), t.maximo) << t.nome;

    // Legendas de duas linhas e valores da instalação
    EXPECT_EQ(Controle<QPushButton>("btn_LeituraZ")->text(), QStringLiteral("Redução\n\"Z\""));
    EXPECT_EQ(Controle<QPushButton>("btn_Salvar")->text(), QStringLiteral("Gravar\nPDV.INI"));
    EXPECT_EQ(Controle<QLineEdit>("edt_Numero_MD5")->text().toStdString(), Instalacao().md5PdvExe);
    auto* grade = Controle<QTableWidget>("stg_AliquotasECF");
    ASSERT_EQ(grade->columnCount(), 2);
    EXPECT_EQ(grade->horizontalHeaderItem(1)->text(), QStringLiteral("Alíquota"));
    // Before any mode is chosen Bematech is preselected and neither mode radio is checked.
    EXPECT_TRUE(Controle<QRadioButton>("rb_Bematech")->isChecked());
    EXPECT_FALSE(Controle<QRadioButton>("rb_ECF")->isChecked());
    EXPECT_FALSE(Controle<QRadioButton>("rb_SAT")->isChecked());
    EXPECT_FALSE(Controle<QRadioButton>("rb_ChaveSim")->isEnabled());
}

// resposta is the typed answer, opcao is the value expected in dm->OpcaoModo, and sat tells which
// mode the answer picks.
struct TCasoModo {
    std::optional<std::string> resposta;
    const char* opcao;
    bool sat;
};

class ModoEscolhido : public Janela, public ::testing::WithParamInterface<TCasoModo> {};

// Leading zeros and leading blanks are accepted: "01" gives option "1", and " 2" and "02" give
// option "2".
INSTANTIATE_TEST_SUITE_P(Janela, ModoEscolhido,
                         ::testing::Values(TCasoModo{"1", "1", false}, TCasoModo{"2", "2", true},
                                           TCasoModo{" 2", "2", true}, TCasoModo{"02", "2", true},
                                           TCasoModo{"01", "1", false}));

TEST_P(ModoEscolhido, DefinePaginasERadios) {
    const TCasoModo& c = GetParam();
    Iniciar({c.resposta});
    // Every case has an answer, so dereferencing resposta is always valid here.
    SCOPED_TRACE(*c.resposta);
    EXPECT_EQ(dm->OpcaoModo, c.opcao);
    EXPECT_EQ(Controle<QRadioButton>("rb_SAT")->isChecked(), c.sat);
    EXPECT_EQ(Controle<QRadioButton>("rb_ECF")->isChecked(), !c.sat);
    // After the choice both mode radios are locked, and only the manufacturer group of the chosen
    // mode stays enabled.
    EXPECT_FALSE(Controle("rb_ECF")->isEnabled());
    EXPECT_FALSE(Controle("rb_SAT")->isEnabled());
    for (const char* r : {"rb_Bematech", "rb_Elgin", "rb_Sweda", "rb_Daruma", "rb_Epson"})
        EXPECT_EQ(Controle(r)->isEnabled(), !c.sat) << r;
    for (const char* r : {"rb_SAT_Bematech", "rb_SAT_Daruma"}) EXPECT_EQ(Controle(r)->isEnabled(), c.sat) << r;
    EXPECT_EQ(AbaVisivel(Geral(), "ts_IF"), !c.sat);
    EXPECT_EQ(AbaVisivel(Geral(), "ts_Sat"), c.sat);
    EXPECT_EQ(Geral()->currentWidget(), Controle(c.sat ? "ts_Sat" : "ts_IF"));
    // The network tab of pc_SAT is visible only in ECF mode, which is why a later focus test sees
    // tsRede hidden in SAT mode.
    EXPECT_EQ(AbaVisivel(Controle<QTabWidget>("pc_SAT"), "tsRede"), !c.sat);
    // The credential is asked exactly once, and the SAT fill hook runs only in SAT mode.
    EXPECT_EQ(std::tuple(credenciais, preenchimentos), std::tuple(1, c.sat ? 1 : 0));
    EXPECT_TRUE(dm->Conectado());
    // Em modo ECF a impressora é lida logo no início
    EXPECT_EQ(Controle<QLineEdit>("edt_Numero_Serie")->text(), c.sat ? "" : "EMULADOR");
    EXPECT_FALSE(janela->Encerrado());
    EXPECT_FALSE(Controle("edt_Numero_MD5")->isEnabled());
    // The streamed front() is evaluated only when the check fails, and then the list is not empty.
    EXPECT_TRUE(operador.mensagens.empty()) << operador.mensagens.front();
}

// "3" and "x" are rejected with one message each, then "1" is accepted. That makes three prompts,
// while the credential is asked only once, after the valid answer.
TEST_F(Janela, RespostaInvalidaPerguntaDeNovoECredencialUmaVez) {
    Iniciar({"3", "x", "1"});
    EXPECT_EQ(operador.entradas.size(), 3u);
    EXPECT_EQ(operador.mensagens, (std::vector<std::string>{"Opção inválida.."_cp, "Opção inválida.."_cp}));
    EXPECT_EQ(credenciais, 1);
    EXPECT_EQ(dm->OpcaoModo, "1");
}

TEST_F(Janela, LegendaComDoisBrancosAntesDaData) {
    // DataVersao already starts with a blank, so joined after " - " the title shows two blanks
    // before the date.
    janela->DataVersao = " 13/12/2026";
    Iniciar({"2"});
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Quiribel Softwares - Registra Impressora Fiscal/SAT - Versão de "
                                                    "Banco de Dados: 5.0.9 -  13/12/2026"));
}

// A cancelled mode question hides the window and reports shutdown once. It never asks for the
// credential or connects, keeps the mode radios enabled, and writes neither the exports nor
// PDV.INI.
TEST_F(Janela, CancelarOModoFechaSemGravarNada) {
    janela->show();
    Iniciar({std::nullopt});
    EXPECT_TRUE(dm->OpcaoModo.empty());
    EXPECT_FALSE(janela->isVisible());
    EXPECT_EQ(std::tuple(credenciais, encerramentos), std::tuple(0, 1)) << "a janela fechada termina o programa";
    EXPECT_FALSE(dm->Conectado());
    EXPECT_TRUE(Controle("rb_ECF")->isEnabled());
    EXPECT_FALSE(ArquivosExportados());
    EXPECT_FALSE(Existe(pasta / "PDV.INI"));
}

// A refused credential shows the technical support message and shuts down without connecting. Even
// a later close must not write the exports or PDV.INI.
TEST_F(Janela, CredencialRecusadaEncerraSemConectarNemGravar) {
    credencialAceita = false;
    Iniciar({"1"});
    EXPECT_EQ(operador.mensagens,
              std::vector<std::string>{
                  "Para realizar um novo cadastro é necessário a intervenção técnica da Quiribel Softwares."_cp});
    EXPECT_TRUE(janela->Encerrado());
    EXPECT_EQ(encerramentos, 1);
    EXPECT_FALSE(dm->Conectado());
    janela->close();
    EXPECT_FALSE(ArquivosExportados());
    EXPECT_FALSE(Existe(pasta / "PDV.INI"));
}

// digitado is the text typed into the real credential dialog, conecta whether the database ends up
// connected, and mensagens the exact messages expected.
struct TCasoCredencial {
    const char* digitado;
    bool conecta;
    std::vector<std::string> mensagens;
};

class JanelaDeCredencial : public Janela, public ::testing::WithParamInterface<TCasoCredencial> {};

// The dialog is given a fixed date and the prefix QRB. By these cases, lowercase "qrb2051" is
// accepted, while "QRB2050" adds the invalid-credential and support messages to the one "Opção
// inválida.." caused by the answer "3".
INSTANTIATE_TEST_SUITE_P(
    Janela, JanelaDeCredencial,
    ::testing::Values(
        TCasoCredencial{"qrb2051", true, {"Opção inválida.."_cp}},
        TCasoCredencial{
            "QRB2050",
            false,
            {"Opção inválida.."_cp, "Credencial Inválida!"_cp,
             "Para realizar um novo cadastro é necessário a intervenção técnica da Quiribel Softwares."_cp}}));

TEST_P(JanelaDeCredencial, MostradaUmaVezNoInicio) {
    TInstalacao instalacao = Instalacao();
    instalacao.prefixoCredencial = "QRB";
    SetInstalacao(instalacao);
    const TCasoCredencial& c = GetParam();
    Tfrm_Valida_Senha_Suporte credencial(
        operador, [] { return CodificarData(2026, 12, 13); }, janela.get());
    int mostrada = 0;
    janela->PedirCredencial = [&] {
        ++mostrada;
        credencial.exec();
        return credencial.Validado();
    };
    // A zero-delay timer fires inside the modal exec loop of the dialog, types the credential into
    // edt_Senha and presses Validar. Without it exec would block the test.
    QTimer::singleShot(0, [&] {
        QTest::keyClicks(credencial.findChild<QLineEdit*>("edt_Senha"), c.digitado);
        credencial.findChild<QPushButton*>("btn_Validar")->click();
    });
    operador.mensagens.clear();
    // The answers "3" then "2" check that a rejected mode answer does not bring the credential
    // dialog up a second time.
    Iniciar({"3", "2"});
    EXPECT_EQ(mostrada, 1) << c.digitado;
    EXPECT_EQ(dm->Conectado(), c.conecta) << c.digitado;
    EXPECT_EQ(operador.mensagens, c.mensagens) << c.digitado;
}

// With no credential hook set, the start is treated as refused: the window shuts down and never
// connects.
TEST_F(Janela, SemJanelaDeCredencialLigadaNadaPassa) {
    janela->PedirCredencial = nullptr;
    Iniciar({"2"});
    EXPECT_TRUE(janela->Encerrado());
    EXPECT_FALSE(dm->Conectado());
}

TEST_F(Janela, FalhaNaConexaoMostraOErroEEncerra) {
    // A PDV.INI pointing the database to another Windows folder makes the connection fail.
    pasta.Gravar("PDV.INI", "[CAMINHOS]\r\nCaminho Banco de Dados - IBX=C:\\Outra\r\n");
    const std::string ini = pasta.Ler("PDV.INI");
    Iniciar({"1"});
    ASSERT_EQ(operador.mensagens.size(), 1u);
    const std::string prefixo = "Conexão com o Banco de Dados não disponível.\r\n"_cp;
    // The message must start with the fixed text and carry the error text after it.
    EXPECT_EQ(operador.mensagens[0].substr(0, prefixo.size()), prefixo);
    EXPECT_GT(operador.mensagens[0].size(), prefixo.size()) << "o texto do erro vem depois";
    EXPECT_TRUE(janela->Encerrado());
    EXPECT_EQ(Controle<QComboBox>("dbl_Empresa")->count(), 0);
    EXPECT_TRUE(Controle<QLineEdit>("edt_Numero_Serie")->text().isEmpty()) << "a impressora não é lida";
    janela->close();
    EXPECT_FALSE(ArquivosExportados());
    // Closing after the failure leaves PDV.INI byte for byte as it was and writes no exports.
    EXPECT_EQ(pasta.Ler("PDV.INI"), ini);
}

TEST_F(Janela, ListasDeEmpresaEEstabelecimentoNaPrimeiraLinha) {
    Iniciar({"2"});
    auto* empresa = Controle<QComboBox>("dbl_Empresa");
    auto* estab = Controle<QComboBox>("dbl_Estabelecimento");
    // The demo database has two companies and three establishments. Column 1 of each list model
    // holds the code shown next to the name.
    ASSERT_EQ(empresa->count(), 2);
    EXPECT_EQ(empresa->currentText(), QStringLiteral("Supermercado Boa Compra Ltda"));
    EXPECT_EQ(empresa->model()->index(1, 1).data().toString(), QStringLiteral("2"));
    // Ainda sem filtro: todos os estabelecimentos, o primeiro escolhido, com o CNPJ ao lado
    ASSERT_EQ(estab->count(), 3);
    EXPECT_EQ(estab->currentText(), QStringLiteral("Loja Centro"));
    EXPECT_EQ(estab->model()->index(0, 1).data().toString(), QString::fromLatin1(kCNPJDemonstracao));
    EXPECT_TRUE(dm->CodigoEmpresa.empty()) << "o código só vem ao sair da lista";
}

// A focus-out with TabFocusReason counts as leaving the list. Only then are the codes set and the
// establishment list filtered by company.
TEST_F(Janela, SaidaDasListasFiltraEDefineOsCodigos) {
    Iniciar({"2"});
    auto* empresa = Controle<QComboBox>("dbl_Empresa");
    auto* estab = Controle<QComboBox>("dbl_Estabelecimento");
    auto sair = [](QWidget* lista) {
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(lista, &saida);
    };
    struct {
        int empresa;
        const char* codigoEmpresa;
        int estabelecimentos;
        QString escolhido;  // a chave escolhida continua quando está na lista filtrada
        const char* codigoEstab;
    } casos[] = {
        {1, "2", 1, "Posto BR-040 Km 12", "01"},
        {0, "1", 2, "Loja Centro", "01"},
        {-1, "0", 0, "", ""},  // lista sem texto: empresa 0, que não tem estabelecimentos
    };
    for (auto& c : casos) {
        empresa->setCurrentIndex(c.empresa);
        sair(empresa);
        EXPECT_EQ(dm->CodigoEmpresa, c.codigoEmpresa);
        EXPECT_EQ(estab->count(), c.estabelecimentos) << c.codigoEmpresa;
        EXPECT_EQ(estab->currentText(), c.escolhido) << c.codigoEmpresa;
        sair(estab);
        EXPECT_EQ(dm->CodigoEstabelecimento, c.codigoEstab) << c.codigoEmpresa;
    }
    empresa->setCurrentIndex(0);
    sair(empresa);
    estab->setCurrentIndex(1);
    sair(estab);
    EXPECT_EQ(dm->CodigoEstabelecimento, "02");
    // A lista aberta (ou outra janela à frente) não é saída da lista
    empresa->setCurrentIndex(1);
    // PopupFocusReason is ignored, so the company code stays "1" even though the index changed.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(empresa, &popup);
    EXPECT_EQ(dm->CodigoEmpresa, "1");
    // Voltando para a mesma empresa, o estabelecimento escolhido continua
    empresa->setCurrentIndex(0);
    sair(empresa);
    // Leaving again with the same company keeps "Loja São Pedro", the establishment chosen with
    // code "02".
    EXPECT_EQ(estab->currentText(), QStringLiteral("Loja São Pedro"));
    EXPECT_TRUE(operador.mensagens.empty());
}

class FechamentoPeloBotao : public Janela, public ::testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(Janela, FechamentoPeloBotao, ::testing::Values("btn_Fechar", "btn_FecharSAT"));

// Both close buttons must write every export, disconnect and store the PDV.INI keys. The test
// leaves both lists first so the codes are set, and confirms no export exists before the click.
TEST_P(FechamentoPeloBotao, GravaExportacaoEChavesDoPdvIni) {
    const char* botao = GetParam();
    Iniciar({std::string(botao) == "btn_Fechar" ? "1" : "2"});
    janela->show();
    auto* empresa = Controle<QComboBox>("dbl_Empresa");
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(empresa, &saida);
    QCoreApplication::sendEvent(Controle("dbl_Estabelecimento"), &saida);
    ASSERT_FALSE(ArquivosExportados());
    Controle<QPushButton>(botao)->click();
    EXPECT_FALSE(janela->isVisible()) << botao;
    EXPECT_TRUE(ArquivosExportados()) << botao;
    EXPECT_FALSE(dm->Conectado()) << botao;
    TArquivoIni ini((pasta / "PDV.INI").string());
    const std::string secao = "CONFIGURAÇÕES"_cp;
    EXPECT_EQ(ini.LerTexto(secao, "Fabricante ECF", ""), "BE") << botao;
    EXPECT_EQ(ini.LerTexto(secao, "Verifica Z Pendente", ""), "S") << botao;
    EXPECT_EQ(ini.LerTexto(secao, "Numero Laudo", ""), Instalacao().numeroLaudo) << botao;
    EXPECT_TRUE(operador.mensagens.empty()) << botao;
}

// Uma pasta no lugar do arquivo faz a gravação falhar; o PDV.INI é gravado mesmo quando a
// exportação falha
struct TCasoObstaculo {
    // Path under the temp folder where a directory is created so that writing that file fails.
    const char* obstaculo;
    // Connection state expected after the first failed close: still connected when the XML export
    // fails, and already disconnected when PDV.INI fails.
    bool conectadoDepoisDoErro;
    // How many times GravarPdvIni has run when the first close fails. The retry must bring the
    // total to exactly 1, so the step that already worked is not repeated.
    int secoesDepoisDoErro;
};

class ErroNoFechamento : public Janela, public ::testing::WithParamInterface<TCasoObstaculo> {};

INSTANTIATE_TEST_SUITE_P(Janela, ErroNoFechamento,
                         ::testing::Values(TCasoObstaculo{"Quir/Pdv/Bd/ImpFisc.XML", true, 1},
                                           TCasoObstaculo{"PDV.INI", false, 0}));

TEST_P(ErroNoFechamento, MostraOTextoENovaTentativaTerminaOQueFaltou) {
    const TCasoObstaculo& c = GetParam();
    SCOPED_TRACE(c.obstaculo);
    int secoesSAT = 0;
    janela->GravarPdvIni = [&] { ++secoesSAT; };
    Iniciar({"2"});
    janela->show();
    Sair("dbl_Empresa");
    Sair("dbl_Estabelecimento");
    std::filesystem::remove_all(pasta / c.obstaculo);
    // A child inside the directory keeps it from being replaced by a plain file.
    std::filesystem::create_directories(pasta / c.obstaculo / "x");
    EXPECT_FALSE(janela->close());
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(operador.mensagens.size(), 1u);
    EXPECT_EQ(dm->Conectado(), c.conectadoDepoisDoErro);
    EXPECT_EQ(secoesSAT, c.secoesDepoisDoErro);

    std::filesystem::remove_all(pasta / c.obstaculo);
    EXPECT_TRUE(janela->close());
    // A successful retry adds no message to the single error shown before.
    EXPECT_EQ(operador.mensagens.size(), 1u);
    EXPECT_TRUE(ArquivosExportados());
    EXPECT_EQ(TArquivoIni((pasta / "PDV.INI").string()).LerTexto("CONFIGURAÇÕES"_cp, "Atualizar GT", ""), "N");
    EXPECT_EQ(secoesSAT, 1);
}

TEST_F(Janela, ErroNasSecoesDoSATDeixaAJanelaAberta) {
    Iniciar({"1"});
    janela->show();
    bool falhar = true;
    // The hook throws only while falhar is set, so the same window can be closed after the failure
    // has been cleared.
    janela->GravarPdvIni = [&] {
        if (falhar) throw std::runtime_error("PDV.INI somente leitura");
    };
    EXPECT_FALSE(janela->close());
    ASSERT_EQ(operador.mensagens.size(), 1u);
    // The exception text is placed inside the PDV.INI message, and the close is refused so nothing
    // is lost.
    EXPECT_TRUE(ComecaCom(operador.mensagens[0], "O PDV.INI não foi gravado:\r\nPDV.INI somente leitura\r\n"_cp))
        << operador.mensagens[0];
    falhar = false;
    EXPECT_TRUE(janela->close());
}

TEST_F(Janela, SaidaDoEstabelecimentoAvisaAsPaginasDoSAT) {
    Iniciar({"2"});
    std::string visto;
    // The hook runs after the establishment code is stored, so it already sees "01".
    janela->EstabelecimentoEscolhido = [&] { visto = dm->CodigoEstabelecimento; };
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(Controle("dbl_Estabelecimento"), &saida);
    EXPECT_EQ(visto, "01");
}

TEST_F(Janela, TeclasMovemOFocoEF1MarcaOAcrescimo) {
    Iniciar({"1"});
    janela->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    auto* modelo = Controle("edt_Modelo");
    auto* serie = Controle("edt_Numero_Serie");
    modelo->setFocus();
    // Return moves the focus forward and Shift+Return moves it back. After Enter and Escape the
    // focus is on edt_Modelo and Escape has not closed the window.
    QTest::keyClick(modelo, Qt::Key_Return);
    EXPECT_EQ(janela->focusWidget(), serie);
    QTest::keyClick(serie, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(janela->focusWidget(), modelo);
    QTest::keyClick(modelo, Qt::Key_Enter);
    QTest::keyClick(serie, Qt::Key_Escape);
    EXPECT_EQ(janela->focusWidget(), modelo);
    EXPECT_TRUE(janela->isVisible());

    // F1 sets a GT increase of 10, and any other key pressed after it clears the increase again.
    QTest::keyClick(modelo, Qt::Key_F1);
    EXPECT_EQ(dm->DadosECF.AcrescimoGT, TMoeda::DeInteiro(10));
    QTest::keyClick(modelo, Qt::Key_A);
    EXPECT_EQ(dm->DadosECF.AcrescimoGT, TMoeda());
}

// Enter num botão de comando com o foco o aciona, como o clique; Shift+Enter só volta o foco
TEST_F(Janela, EnterNoBotaoComFocoAciona) {
    Iniciar({"1"});
    janela->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    auto* fechar = Controle<QPushButton>("btn_Fechar");
    fechar->setFocus();
    // Shift+Return on a focused button only moves the focus away without clicking, while a plain
    // Return clicks it and closes the window.
    QTest::keyClick(fechar, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_NE(janela->focusWidget(), fechar);
    fechar->setFocus();
    QTest::keyClick(fechar, Qt::Key_Return);
    EXPECT_FALSE(janela->isVisible());
}

TEST_F(Janela, FocaControleTrazAPaginaQuandoPedido) {
    Iniciar({"2"});
    janela->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    auto* pcSAT = Controle<QTabWidget>("pc_SAT");
    auto* cnpj = Controle("edt_EmitCNPJ");
    ASSERT_NE(pcSAT->currentWidget(), Controle("tsDadosEmit"));
    // FocaControle refuses a control on a hidden page unless asked to bring the page forward. It
    // also refuses when the tab itself is hidden, as tsRede and the ECF page are in SAT mode, and
    // when the control is disabled.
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
    // No mode is chosen here, so this checks the starting state of the network panel: choosing a
    // network type radio shows its group of fields and hides the others.
    EXPECT_FALSE(Controle("gbRedeWiFi")->isVisibleTo(janela.get()));
    EXPECT_FALSE(Controle("gbRedePPPoE")->isVisibleTo(janela.get()));
    EXPECT_FALSE(Controle("edRedeProxyIP")->isEnabled());
    Controle<QRadioButton>("rgRedeTipoLan_IPFIX")->setChecked(true);
    EXPECT_TRUE(Controle("gbRedeIPFIX")->isVisibleTo(Controle("tsRede")));
    EXPECT_FALSE(Controle("gbRedePPPoE")->isVisibleTo(Controle("tsRede")));
    Controle<QRadioButton>("rgRedeTipoInter_WIFI")->setChecked(true);
    EXPECT_TRUE(Controle("gbRedeWiFi")->isVisibleTo(Controle("tsRede")));
}
