// Registro do SAT e painel de rede pela janela: SAT emulado, banco de demonstração embutido
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <fstream>
#include <type_traits>

#include "app/texto_qt.h"
#include "comum/datahora.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "comum/utilitarios.h"
#include "db/firebird.h"
#include "tests/apoio/arquivo.h"
#include "tests/apoio/dados_reais.h"
#include "tests/apoio/software_house.h"
#include "tests/app/janela_apoio.h"
#include "ui_pagina_rede.h"
#include "ui_pagina_sat.h"

namespace quir::teste {
namespace {

// Drives the SAT registration page and the network panel of the main window with clicks and field
// edits, against an emulated SAT library and a demonstration Firebird database, and checks
// operator messages, questions, PDV.INI and the PDV_IMPFISCAL table. The fixture points the
// emulator at a per-test folder through an environment variable and links the emulated library
// where the window looks for the manufacturer library. Tests start with Abrir, and most then call
// ConsultarStatus before Registrar, since the serial and environment the registration uses come
// from the status query. Operator dialogs are answered from answer lists set on the operator stub
// before each click. Reabrir starts a new run over the same files and equipment state.
const std::string kSucessoSAT = "SAT Registrada com Sucesso.";
constexpr const char* kAssinaturaReal = "ASSINATURA-REAL-DA-SOFTWARE-HOUSE";

// Each helper below opens its own TBancoFirebird connection and drops it on return, so checks made
// after a click read what the window has committed.
class RegistroSATJanela : public TesteJanela {
protected:
    void SetUp() override {
        TesteJanela::SetUp();
        // The overwrite flag 1 replaces any value left by an earlier test; estado.ini, written by
        // SerieDoEquipamento, lives under this folder.
        setenv("QUIR_SAT_EMULADOR", (pasta / "equipamento").c_str(), 1);
        // "C:\Quir\Pdv\bemasat.dll" dos rádios de fabricante é o SAT emulado
        std::filesystem::remove(pasta / "Quir/Pdv/libbemasat.so");
        // create_symlink fails when the link name already exists, which is why the remove comes
        // first.
        std::filesystem::create_symlink(QUIR_BIBLIOTECA_SAT, pasta / "Quir/Pdv/libbemasat.so");
    }
    void TearDown() override {
        TesteJanela::TearDown();
        // Cleared after the base teardown so later fixtures in the same process do not inherit the
        // emulator folder.
        unsetenv("QUIR_SAT_EMULADOR");
    }

    // Janela em modo SAT, empresa 1 e estabelecimento "01" escolhidos
    void Abrir() {
        Iniciar({"2"});
        // Filled before the window is shown, so the company and establishment lists exist when the
        // Sair calls below leave those fields.
        janela->PaginaSATJanela().PreencherListas();
        janela->show();
        // An ASSERT in a void helper only returns from the helper; the calling test keeps running
        // unless it checks for a fatal failure itself.
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        // The homologation test expects this same path in IMP_NOME_ARQUIVO_LOG.
        Sat().edt_Log->setText(QString::fromStdString((pasta / "QuirSAT.log").string()));
        // Leaving the fields runs the window's exit handling, as a user tabbing out would; the
        // company is left before the establishment.
        Sair("dbl_Empresa");
        Sair("dbl_Estabelecimento");
    }
    // Outra execução do programa sobre os mesmos arquivos e o mesmo equipamento
    void Reabrir() {
        // The test folder is kept, so PDV.INI, the database and estado.ini written by the earlier
        // run are seen by the new window.
        NovaExecucao();
        Abrir();
    }
    Ui::TPaginaSAT& Sat() { return janela->PaginaSAT(); }
    Ui::TPaginaRede& Rede() { return janela->PaginaRede(); }
    std::string Texto(QLineEdit* campo) { return DeQString(campo->text()); }
    void Clicar(QPushButton* botao) {
        // Messages are cleared before every click, so tests compare against exactly the messages
        // of that click. Questions are not cleared; the delete test relies on this and sees two
        // questions after two clicks.
        operador.mensagens.clear();
        botao->click();
    }
    void SerieDoEquipamento(const char* serie) {
        std::filesystem::create_directories(pasta / "equipamento");
        // The emulator reports this serial on the next status query. When it is not written, the
        // tests see serial 900009237, which they treat as homologation equipment.
        TArquivoIni ini(pasta / "equipamento" / "estado.ini");
        ini.GravarTexto("SAT", "numeroSerie", serie);
        ini.Salvar();
    }
    // Fabricante Bematech, biblioteca iniciada e status consultado
    void ConsultarStatus() {
        Controle<QRadioButton>("rb_SAT_Bematech")->setChecked(true);
        Clicar(Sat().btn_Inicializar);
        // On failure the page log is printed, which holds the emulator's output for the
        // initialization.
        ASSERT_TRUE(janela->PaginaSATJanela().SAT().Inicializado()) << Sat().mLog->toPlainText().toStdString();
        Clicar(Sat().btn_ConsutlarStatus);
        // Every registering test depends on this return code after the status query.
        ASSERT_EQ(janela->PaginaSATJanela().SAT().Resposta.codigoDeRetorno, 10000);
    }
    // Ativação com a identidade de teste da Bematech
    void Ativar() {
        Clicar(Sat().btn_Ativar);
        // The return code 4000 is the one the tests require after activation;
        // TrocarCodigoDeAtivacao needs it on a freshly reset equipment.
        ASSERT_EQ(janela->PaginaSATJanela().SAT().Resposta.codigoDeRetorno, 4000);
    }
    // The default holds two answers because a successful registration asks two questions: first
    // the deletion of the CDS/XML files, then the registration confirmation. {false, false}
    // answers no to both.
    void Registrar(std::initializer_list<bool> respostas = {true, true}) {
        operador.respostasPergunta = respostas;
        Clicar(Sat().btn_RegistrarSAT);
    }
    // O SAT de homologação registrado no caixa 1; depois outro equipamento, de série `serie`,
    // numa nova execução, com o status consultado
    void RegistrarETrocarDeEquipamento(const char* serie) {
        Abrir();
        ConsultarStatus();
        Registrar();
        ASSERT_EQ(operador.mensagens.back(), kSucessoSAT);
        // The new serial only reaches the window after Reabrir and the second status query.
        SerieDoEquipamento(serie);
        Reabrir();
        ConsultarStatus();
    }

    void ConectarBanco(TBancoFirebird& banco) {
        // Opens the database file under the test folder as SYSDBA, using the password from the
        // test installation.
        banco.Conectar((pasta / "Quir/Pdv/Bd/PDV.FDB").string(), "SYSDBA", Instalacao().senhaSYSDBA);
    }
    TResultado Consultar(const std::string& sql) {
        TBancoFirebird banco;
        ConectarBanco(banco);
        return banco.Consultar(sql);
    }
    // Confirmar commits, so the window's own connection, opened later by Abrir, sees the change;
    // CadaVerificacao relies on this for its establishment edits.
    void Executar(const std::string& sql) {
        TBancoFirebird banco;
        ConectarBanco(banco);
        banco.Executar(sql);
        banco.Confirmar();
    }
    // std::get throws bad_variant_access if the count does not come back as int64_t.
    int64_t Linhas() { return std::get<int64_t>(Consultar("SELECT COUNT(*) FROM PDV_IMPFISCAL").linhas.at(0).at(0)); }
    std::vector<std::string> Codigos() {
        std::vector<std::string> codigos;
        for (const auto& linha : Consultar("SELECT IMP_CODIGO FROM PDV_IMPFISCAL ORDER BY IMP_CODIGO").linhas)
            codigos.push_back(Aparar(std::get<std::string>(linha.at(0))));
        return codigos;
    }
    // Colunas de texto da única linha (nula dá vazio)
    std::map<std::string, std::string> LinhaUnica() {
        const TResultado r = Consultar("SELECT * FROM PDV_IMPFISCAL");
        // EXPECT rather than ASSERT, so a wrong row count is reported and a map is still returned;
        // with no rows the map is empty and every operator[] lookup gives "". With several rows
        // only the first is read.
        EXPECT_EQ(r.linhas.size(), 1u);
        std::map<std::string, std::string> linha;
        if (r.linhas.empty()) return linha;
        for (std::size_t c = 0; c < r.colunas.size(); ++c) linha[r.colunas[c]] = ValorComoTexto(r.linhas[0][c]);
        return linha;
    }
    std::string LerPdvIni(const char* secao, const char* chave) {
        // "<ausente>" tells a missing key apart from a key stored empty.
        return TArquivoIni(pasta / "PDV.INI").LerTexto(secao, chave, "<ausente>");
    }
};

// Equipamento de homologação: identidade de teste do fabricante, qualquer que seja o
// estabelecimento; a linha gravada com todas as colunas; a janela fecha
TEST_F(RegistroSATJanela, HomologacaoGravaAIdentidadeDeTesteEmTodasAsColunas) {
    Abrir();
    ConsultarStatus();
    // With the default serial the status query selects the homologation environment; the
    // production test sees taProducao with serial 123456789.
    EXPECT_EQ(Sat().cb_Ambiente->currentText(), "taHomologacao");
    const auto dados = pasta / "Quir/Pdv/Bd";
    // Outro.cds has the same extension as Item.cds but must survive, so the registration deletes
    // files by name, not by extension.
    for (const char* nome : {"Item.cds", "Estab.bac", "GradeItensVenda.bac", "Outro.cds"})
        std::ofstream(dados / nome) << "x";
    Registrar();
    ASSERT_EQ(operador.mensagens, std::vector<std::string>{kSucessoSAT});
    for (const char* nome : {"Item.cds", "Estab.bac", "GradeItensVenda.bac"})
        EXPECT_FALSE(std::filesystem::exists(dados / nome)) << nome;
    EXPECT_TRUE(std::filesystem::exists(dados / "Outro.cds"));
    // Two questions only, so no further confirmation is asked for the manufacturer test identity.
    ASSERT_EQ(operador.perguntas.size(), 2u);
    EXPECT_EQ(operador.perguntas[0], "Confirma a Exclusão dos CDS/XML da pasta c:\\Quir\\PDV\\BD ? "_cp);
    EXPECT_EQ(operador.perguntas[1],
              "Confirma o Registro do SAT nº 900009237 para a Empresa 1 - Supermercado Boa Compra Ltda , "
              "Estabelecimento 01 - Loja Centro ? "_cp);
    // A successful registration closes the window; the validation cases check that it stays open.
    EXPECT_FALSE(janela->isVisible());
    EXPECT_FALSE(dm->Conectado());

    const TInstalacao& inst = Instalacao();
    // The emitter fields hold the manufacturer's test identity, not the data of establishment 01
    // that the production test reads.
    EXPECT_EQ(Texto(Sat().edt_EmitCNPJ), "82373077000171");
    EXPECT_EQ(Texto(Sat().edt_EmitIE), "111111111111");
    EXPECT_EQ(Texto(Sat().edt_EmitIM), "");
    EXPECT_EQ(Texto(Sat().edt_EmitCodigoUF), "31");
    EXPECT_TRUE(Sat().rb_RT_SimplesNormal->isChecked());
    EXPECT_TRUE(Sat().rb_RT_ISSQN_MicroEmpresa->isChecked());
    EXPECT_TRUE(Sat().rb_IndRat_Nao->isChecked());
    EXPECT_EQ(janela->PaginaSATJanela().CodigoAtivacao, inst.codigoAtivacaoBematech);
    EXPECT_EQ(LerPdvIni("Emit", "CNPJ"), "82373077000171");
    EXPECT_EQ(LerPdvIni("SwH", "Assinatura"), inst.assinaturaTeste);
    // This row is written as a new PDV.INI, so its SAT Modelo comes from satDinamico_stdcall, the
    // model stored in IMP_MODELO below.
    EXPECT_EQ(LerPdvIni("SAT", "Modelo"), "2") << "PDV.INI novo: satDinamico_stdcall";

    std::map<std::string, std::string> linha = LinhaUnica();
    const std::pair<const char*, std::string> simples[] = {
        {"IMP_CODIGO", "900009237"},
        {"IMP_CODIGO_EMPRESA", "1"},
        {"IMP_CODIGO_ESTAB", "01"},
        {"IMP_CODIGO_CAIXA", "0001"},
        {"IMP_SAT", "S"},
        {"IMP_CODIGO_ATIVACAO", inst.codigoAtivacaoBematech},
        {"IMP_ASSINATURA_SW_HOUSE", inst.assinaturaTeste},
        {"IMP_AMBIENTE", "2"},
        {"IMP_PAGINA_CODIGO", "0"},
        {"IMP_CAMINHO_NOME_DLL_SAT", "C:\\Quir\\Pdv\\bemasat.dll"},
        {"IMP_NOME_ARQUIVO_LOG", (pasta / "QuirSAT.log").string()},
        {"IMP_A02_VERSAO", ""},
        {"IMP_A03_VERSAODADOSENT", "0.07"},
        {"IMP_A04_VERSAOSB", ""},
        {"IMP_XML_SEPARAR_CNPJ", "S"},
        {"IMP_XML_SEPARAR_MES", "S"},
        {"IMP_XML_SALVAR_ENVIO", "S"},
        {"IMP_XML_SALVAR_CFES", "S"},
        {"IMP_XML_SALVAR_CFES_CANCELADO", "S"},
        {"IMP_XML_FORMATAR", "S"},
        {"IMP_XML_UTF8", "N"},
        {"IMP_MODELO", "satDinamico_stdcall"},
        {"IMP_EXPORTOU_BD_CENTRALIZADO", "N"},
        {"IMP_VERSAO_BD", "5.0.9"},
        {"IMP_FABRICANTE", "BE"},
        {"IMP_DT_IMPLANTACAO", FormatarDataHora("dd/mm/yyyy hh:nn:ss", Hoje())},
    };
    for (const auto& [coluna, valor] : simples) EXPECT_EQ(linha[coluna], valor) << coluna;
    // Software house columns are stored encoded: the raw value must differ from the plain one, and
    // CodificaTexto in mode "N" followed by Aparar must give the plain value back.
    for (const auto& [coluna, valor] : ColunasSoftwareHouseEsperadas(inst)) {
        EXPECT_NE(linha[coluna], valor) << coluna;
        EXPECT_EQ(Aparar(CodificaTexto("N", linha[coluna])), valor) << coluna;
    }
    // as colunas que o SAT não usa ficam nulas
    for (const char* coluna : {"IMP_NR_MD5", "IMP_CHAVE_PUBLICA", "IMP_CRO", "IMP_CODIGO_NACIONAL_ID"})
        EXPECT_EQ(linha[coluna], "") << coluna;
}

// Equipamento de produção: o estabelecimento e a software house própria; a assinatura de
// teste some e o registro pede a verdadeira
TEST_F(RegistroSATJanela, ProducaoPegaOEstabelecimentoEPerdeAAssinaturaDeTeste) {
    SerieDoEquipamento("123456789");
    Abrir();
    Controle<QRadioButton>("rb_SAT_Bematech")->setChecked(true);
    // Before any status query the signature field still holds the installation's test signature.
    EXPECT_EQ(DeQString(Sat().edt_SwHAssinatura->text()), Instalacao().assinaturaTeste);
    ConsultarStatus();
    EXPECT_EQ(Sat().cb_Ambiente->currentText(), "taProducao");
    // The first attempt stops in validation: the test signature is dropped for production, the
    // page switches to the software house tab, focus goes to the signature field, and Linhas stays
    // 0.
    Registrar();
    EXPECT_EQ(operador.mensagens, std::vector<std::string>{"A Assinatura da Sw.House deve ser informada"});
    EXPECT_EQ(Sat().pc_SAT->currentWidget(), Sat().tsDadosSwHouse);
    EXPECT_EQ(janela->focusWidget(), Sat().edt_SwHAssinatura);
    // The emitter data now come from establishment 01 of the demonstration database, and the
    // software house CNPJ from the installation.
    EXPECT_EQ(Texto(Sat().edt_EmitCNPJ), kCNPJDemonstracao);
    EXPECT_EQ(Texto(Sat().edt_EmitIE), "0620012340081");
    EXPECT_EQ(Texto(Sat().edt_EmitIM), "01234560019");
    EXPECT_EQ(Texto(Sat().edt_SwHCNPJ), Instalacao().shCNPJ);
    EXPECT_EQ(Linhas(), 0);

    Sat().edt_SwHAssinatura->setText(kAssinaturaReal);
    // With a signature typed, the second attempt registers and stores production environment "1",
    // against "2" in the homologation test.
    Registrar();
    ASSERT_EQ(operador.mensagens, std::vector<std::string>{kSucessoSAT});
    std::map<std::string, std::string> linha = LinhaUnica();
    EXPECT_EQ(linha["IMP_CODIGO"], "123456789");
    EXPECT_EQ(linha["IMP_AMBIENTE"], "1");
    EXPECT_EQ(linha["IMP_ASSINATURA_SW_HOUSE"], kAssinaturaReal);
    EXPECT_EQ(LerPdvIni("Emit", "CNPJ"), kCNPJDemonstracao);
    EXPECT_EQ(LerPdvIni("SwH", "CNPJ"), Instalacao().shCNPJ);
}

// Sem fabricante marcado (a janela começa com a Bematech) e com série de homologação o preenchimento só traz UF e regimes do
// estabelecimento; cada caso desfaz uma coisa de uma tela válida
class CadaVerificacao;

// One validation case: banco is a SET fragment applied to establishment 01 before the window
// opens, prepara breaks one field of an otherwise valid screen, pagina and foco name the widgets
// expected afterwards, and mensagem is the single message expected.
struct TCasoVerificacao {
    const char* nome;
    const char* banco;  // alteração do estabelecimento "01" antes de abrir
    std::function<void(CadaVerificacao&)> prepara;
    const char* pagina;  // nullptr: a página não importa
    const char* foco;    // nullptr: nenhum
    std::string mensagem;
};

class CadaVerificacao : public RegistroSATJanela, public ::testing::WithParamInterface<TCasoVerificacao> {
public:
    static std::vector<TCasoVerificacao> Casos();
};

// Builds the case table through small factories: each returns a prepara that empties one named
// widget.
std::vector<TCasoVerificacao> CadaVerificacao::Casos() {
    auto limpa = [](const char* nome) { return [nome](CadaVerificacao& t) { t.Controle<QLineEdit>(nome)->clear(); }; };
    auto esvaziaNumero = [](const char* nome) {
        // A QSpinBox always holds a value, so emptying its inner QLineEdit is how an empty number
        // field is reached; the value property is left as it was.
        return [nome](CadaVerificacao& t) { t.Controle<QSpinBox>(nome)->findChild<QLineEdit*>()->clear(); };
    };
    auto semEscolha = [](const char* nome) {
        // Index -1 leaves the combo box with no current item.
        return [nome](CadaVerificacao& t) { t.Controle<QComboBox>(nome)->setCurrentIndex(-1); };
    };
    // For cases that break the screen only through the banco update.
    auto nada = [](CadaVerificacao&) {};
    return {
        {"Empresa", nullptr, [](CadaVerificacao& t) { t.dm->CodigoEmpresa.clear(); }, nullptr, "dbl_Empresa",
         "A Empresa deve ser informada"},
        {"Estabelecimento", nullptr, semEscolha("dbl_Estabelecimento"), nullptr, "dbl_Estabelecimento",
         "O Estabelecimento deve ser informado"},
        {"Ambiente", nullptr, semEscolha("cb_Ambiente"), "tsDadosSAT", "cb_Ambiente", "O Ambiente deve ser informado"},
        {"Modelo", nullptr, semEscolha("cb_ModeloSAT"), "tsDadosSAT", "cb_ModeloSAT",
         "O Modelo do SAT deve ser informado"},
        {"CodigoAtivacao", nullptr, limpa("edt_CodigoAtivacao"), "tsDadosSAT", "edt_CodigoAtivacao",
         "O Código de Ativação do SAT deve ser informado"_cp},
        {"NumeroSerie", nullptr, limpa("edt_Numero_SerieSAT"), "tsDadosSAT", "edt_Numero_SerieSAT",
         "O Número de Série do SAT deve ser informado. Realize a \"Consulta Status Operacional\" para atualizar "
         "os dados"_cp},
        {"Log", nullptr, limpa("edt_Log"), "tsDadosSAT", "edt_Log", "O Nome do Arquivo de Log deve ser informado"},
        {"NomeDLL", nullptr, limpa("edt_NomeDLL"), "tsDadosSAT", "edt_NomeDLL",
         "O Caminho\\Nome da DLL deve ser informado"},
        {"NumeroCaixa", nullptr, esvaziaNumero("se_NumeroCaixa"), "tsDadosSAT", nullptr,
         "O Número do Caixa deve ser informado"_cp},
        {"Versao", nullptr, limpa("edt_Versao_SAT"), "tsDadosSAT", "edt_Versao_SAT", "A Versão deve ser informada"_cp},
        {"PaginaCodigo", nullptr, esvaziaNumero("sePagCod"), "tsDadosSAT", nullptr,
         "A Página de Código deve ser informada"_cp},
        {"EmitCNPJ", nullptr, limpa("edt_EmitCNPJ"), "tsDadosEmit", "edt_EmitCNPJ",
         "O CNPJ do Estabelecimento deve ser informado"},
        {"EmitIE", nullptr, limpa("edt_EmitIE"), "tsDadosEmit", "edt_EmitIE",
         "A Inscrição Estadual do Estabelecimento deve ser informado"_cp},
        {"UF", "ESR_CUF = ''", nada, "tsDadosEmit", "edt_EmitCodigoUF", "A UF do Estabelecimento deve ser informada"},
        {"Regime", "ESR_CREGTRIB = '2'", nada, "tsDadosEmit", nullptr,
         "O Regime Tributário do Estabelecimento deve ser informado ( Corvex ). "_cp},
        {"RegimeISSQN", "ESR_CREGTRIBISSQN = 'X'", nada, "tsDadosEmit", nullptr,
         "O Regime Tributário ISSQN do Estabelecimento deve ser informado ( Corvex )."_cp},
        {"Rateio", "ESR_INDRATISSQN = NULL", nada, "tsDadosEmit", nullptr,
         "Indicador de rateio do Desconto sobre subtotal entre itens sujeitos à tributação pelo ISSQN "
         "( Ind.Rat.ISSQN ), deve ser informado ( Corvex )."_cp},
        {"SwHCNPJ", nullptr, limpa("edt_SwHCNPJ"), "tsDadosSwHouse", "edt_SwHCNPJ",
         "O CNPJ da Sw. House deve ser informado"},
        {"SwHAssinatura", nullptr, limpa("edt_SwHAssinatura"), "tsDadosSwHouse", "edt_SwHAssinatura",
         "A Assinatura da Sw.House deve ser informada"},
    };
}

// Instance names come from nome, so each must be unique and contain only letters, digits or
// underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(RegistroSATJanela, CadaVerificacao, ::testing::ValuesIn(CadaVerificacao::Casos()),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_P(CadaVerificacao, MostraAMensagemSemGravar) {
    const TCasoVerificacao& c = GetParam();
    // The update is committed before Abrir, so the window loads the altered establishment.
    if (c.banco)
        Executar(std::string("UPDATE PDV_ESTABELECIMENTORESUMIDO SET ") + c.banco +
                 " WHERE ESR_CODIGO_EMPRESA = 1 AND ESR_CODIGO = '01'");
    Abrir();
    for (const char* radio : {"rb_SAT_Bematech", "rb_SAT_Daruma"}) {
        // An auto-exclusive radio button that is checked ignores setChecked(false); turning
        // exclusivity off lets both manufacturer buttons end up unchecked.
        Controle<QRadioButton>(radio)->setAutoExclusive(false);
        Controle<QRadioButton>(radio)->setChecked(false);
    }
    // An environment is chosen, so only the case's own change can make the Ambiente check fail.
    Sat().cb_Ambiente->setCurrentIndex(1);
    const std::pair<const char*, const char*> textos[] = {
        {"edt_Numero_SerieSAT", "900009237"}, {"edt_CodigoAtivacao", "12345678"},
        {"edt_EmitCNPJ", "82373077000171"},   {"edt_EmitIE", "111111111111"},
        {"edt_SwHCNPJ", "16716114000172"},    {"edt_SwHAssinatura", kAssinaturaReal},
    };
    // Every checked text field gets a value, so the screen passes validation until prepara undoes
    // one thing.
    for (const auto& [campo, texto] : textos) Controle<QLineEdit>(campo)->setText(texto);
    // Focus is parked on the version field first, so the focus check proves that validation moved
    // focus rather than finding it already in place.
    Controle("edt_Versao_SAT")->setFocus();
    c.prepara(*this);
    Registrar();
    EXPECT_EQ(operador.mensagens, std::vector<std::string>{c.mensagem});
    // No question was asked, so validation runs before any confirmation.
    EXPECT_TRUE(operador.perguntas.empty());
    if (c.pagina) {
        EXPECT_EQ(Sat().pc_SAT->currentWidget(), Controle(c.pagina));
    }
    if (c.foco) {
        EXPECT_EQ(janela->focusWidget(), Controle(c.foco));
    }
    EXPECT_TRUE(janela->isVisible());
    // A failed validation writes neither PDV.INI nor a table row.
    EXPECT_FALSE(std::filesystem::exists(pasta / "PDV.INI"));
    EXPECT_EQ(Linhas(), 0);
}

// A mesma série duas vezes deixa uma linha; "Não" na confirmação não grava; uma série nova
// no mesmo caixa troca a linha do equipamento anterior
TEST_F(RegistroSATJanela, RegistrarDeNovoETrocarDeEquipamentoDeixamUmaLinha) {
    Abrir();
    ConsultarStatus();
    Registrar();
    ASSERT_EQ(operador.mensagens.back(), kSucessoSAT);

    Reabrir();
    ConsultarStatus();
    // Answering no leaves the window open with no message, and the later check still finds a
    // single row.
    Registrar({false, false});
    EXPECT_TRUE(operador.mensagens.empty());
    EXPECT_TRUE(janela->isVisible());
    Registrar();
    ASSERT_EQ(operador.mensagens.back(), kSucessoSAT);
    // Registering the same serial twice leaves one row.
    EXPECT_EQ(Codigos(), std::vector<std::string>{"900009237"});

    SerieDoEquipamento("900011223");
    Reabrir();
    ConsultarStatus();
    Registrar();
    ASSERT_EQ(operador.mensagens.back(), kSucessoSAT);
    // A new serial on the same caixa replaces the previous equipment's row.
    EXPECT_EQ(Codigos(), std::vector<std::string>{"900011223"});
}

// A consulta de status foi feita com o caixa 1, mas o técnico registra no caixa 2: a linha
// trocada é a do caixa 2 (nenhuma), e a do SAT do caixa 1 continua
TEST_F(RegistroSATJanela, TrocarOCaixaAntesDeRegistrarNaoApagaOutroCaixa) {
    RegistrarETrocarDeEquipamento("900011223");
    // The caixa is changed after the status query, which was made with caixa 1.
    Sat().se_NumeroCaixa->setValue(2);
    Registrar();
    ASSERT_EQ(operador.mensagens.back(), kSucessoSAT);
    std::vector<std::string> linhas;
    for (const auto& linha :
         Consultar("SELECT IMP_CODIGO, IMP_CODIGO_CAIXA FROM PDV_IMPFISCAL ORDER BY IMP_CODIGO_CAIXA").linhas)
        linhas.push_back(Aparar(ValorComoTexto(linha.at(0))) + "/" + ValorComoTexto(linha.at(1)));
    EXPECT_EQ(linhas, (std::vector<std::string>{"900009237/0001", "900011223/0002"}));
}

// O código de ativação real lido do PDV.INI nunca é trocado pelo de homologação do fabricante
// (série ainda em branco); um código de homologação segue o fabricante escolhido
class CodigoDeAtivacaoReal : public RegistroSATJanela, public ::testing::WithParamInterface<int> {};

// Parameters 0 to 3, one per row of the case table in the test.
INSTANTIATE_TEST_SUITE_P(RegistroSATJanela, CodigoDeAtivacaoReal, ::testing::Range(0, 4));

// Parâmetro: a linha da tabela, montada já com a instalação do teste
TEST_P(CodigoDeAtivacaoReal, NuncaETrocadoEmSilencio) {
    // Any code that is neither manufacturer's homologation code.
    const std::string kReal = "Ativ@Real#2024";
    struct TCaso {
        const char* nome;
        std::string lido;
        std::function<void()> acao;
        std::string esperado;
    };
    const TCaso casos[] = {
        {"saída do estabelecimento", kReal, [this] { Sair("dbl_Estabelecimento"); }, kReal},
        {"fabricante Daruma", kReal, [this] { Controle<QRadioButton>("rb_SAT_Daruma")->setChecked(true); }, kReal},
        {"página do emitente", kReal, [this] { Sat().pc_SAT->setCurrentWidget(Sat().tsDadosEmit); }, kReal},
        {"homologação segue o fabricante", Instalacao().codigoAtivacaoBematech,
         [this] { Controle<QRadioButton>("rb_SAT_Daruma")->setChecked(true); }, Instalacao().codigoAtivacaoDaruma},
    };
    // Keeps the table the size of the Range above; adding a case means changing both.
    static_assert(std::extent_v<decltype(casos)> == 4, "tabela do tamanho do Range");
    const TCaso& c = casos[GetParam()];
    SCOPED_TRACE(c.nome);
    // PDV.INI starts with only the activation code, written with CRLF line ends.
    pasta.Gravar("PDV.INI", "[SAT]\r\nCodigoAtivacao=" + c.lido + "\r\n");
    Abrir();
    Clicar(Sat().btn_Ler);
    ASSERT_EQ(Texto(Sat().edt_CodigoAtivacao), c.lido);
    // No status query has run, so the serial is empty, the state in which the code could be
    // replaced.
    ASSERT_TRUE(Sat().edt_Numero_SerieSAT->text().isEmpty());
    c.acao();
    // Only the fourth case changes the code: a Bematech homologation code becomes the Daruma one
    // when Daruma is chosen.
    EXPECT_EQ(Texto(Sat().edt_CodigoAtivacao), c.esperado);
    // Closing the window writes PDV.INI, and the code found there must match the field.
    janela->close();
    EXPECT_FALSE(janela->isVisible());
    EXPECT_EQ(LerPdvIni("SAT", "CodigoAtivacao"), c.esperado);
}

// Depois de trocar o código de ativação, a linha registrada do SAT e o PDV.INI têm o novo, com
// ou sem a consulta de status antes (sem ela a série vem de uma consulta depois da troca)
// Parâmetro: houve a consulta de status antes da troca
class TrocarCodigoDeAtivacao : public RegistroSATJanela, public ::testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(RegistroSATJanela, TrocarCodigoDeAtivacao, ::testing::Bool(), [](const auto& info) {
    // Names the two instances after the parameter, as gtest rejects names with spaces.
    return std::string(info.param ? "ComStatusAntes" : "SemStatusAntes");
});

TEST_P(TrocarCodigoDeAtivacao, AtualizaALinhaRegistrada) {
    const bool consultouAntes = GetParam();
    std::filesystem::remove_all(pasta / "equipamento");  // SAT novo, ainda não ativado
    Abrir();
    ConsultarStatus();
    // The reset equipment must be activated before registration works.
    Ativar();
    Registrar();
    ASSERT_EQ(operador.mensagens.back(), kSucessoSAT);
    // The code stored at registration is the one typed as the current code at the exchange prompt.
    const std::string antigo = LinhaUnica()["IMP_CODIGO_ATIVACAO"];

    Reabrir();
    if (consultouAntes) {
        ConsultarStatus();
    } else {
        // Without the status query the library is only initialized; the serial then comes from a
        // query the window makes after the exchange.
        Controle<QRadioButton>("rb_SAT_Bematech")->setChecked(true);
        Clicar(Sat().btn_Inicializar);
    }
    // Answers the three input prompts in order: the current code, then "1", then the new code.
    operador.respostasEntrada = {antigo, std::string("1"), std::string("novo98765")};
    operador.respostasPergunta = {true};
    Clicar(Sat().btn_TrocarCodigoAtivacao);
    // Success is read from the page log; the log is printed on failure.
    ASSERT_TRUE(Sat().mLog->toPlainText().contains(QStringLiteral("Código de Ativação trocado com sucesso")))
        << Sat().mLog->toPlainText().toStdString();
    EXPECT_EQ(Texto(Sat().edt_CodigoAtivacao), "novo98765");
    // Both the registered row and PDV.INI must hold the new code, not only the field.
    EXPECT_EQ(LinhaUnica()["IMP_CODIGO_ATIVACAO"], "novo98765");
    EXPECT_EQ(LerPdvIni("SAT", "CodigoAtivacao"), "novo98765");
}

// A inclusão recusada pelo banco (versão maior que a coluna) vai ao log e a linha antiga fica
TEST_F(RegistroSATJanela, FalhaDoBancoMantemALinhaAntiga) {
    RegistrarETrocarDeEquipamento("900011223");
    // A version longer than the column allows makes the database refuse the insert.
    Sat().edt_Versao_SAT->setText("0.07000001");
    Registrar();
    ASSERT_FALSE(operador.mensagens.empty());
    EXPECT_TRUE(ComecaCom(operador.mensagens.back(), "EErroBanco - ")) << operador.mensagens.back();
    EXPECT_TRUE(janela->isVisible());
    // The first equipment's serial is still the only row, so the registration leaves the table as
    // it was when the insert fails.
    EXPECT_EQ(Codigos(), std::vector<std::string>{"900009237"});
}

// Todas as linhas saem, as das impressoras fiscais também
TEST_F(RegistroSATJanela, ExcluirTodosSATRemoveTambemAsImpressoras) {
    // One row with IMP_SAT NULL and one with 'S', both for caixa 0001, so the deletion is seen to
    // take rows that are not SATs as well.
    for (const char* codigo : {"'ECF-1', NULL", "'900009237', 'S'"})
        Executar(std::string("INSERT INTO PDV_IMPFISCAL (IMP_CODIGO, IMP_SAT, IMP_CODIGO_ESTAB, IMP_CODIGO_CAIXA, "
                             "IMP_DT_IMPLANTACAO, IMP_CODIGO_EMPRESA, IMP_CNPJ_QUIR, IMP_INSC_ESTADUAL_QUIR, "
                             "IMP_INSC_MUNICIPAL_QUIR, IMP_DESCRICAO_QUIR, IMP_NOME_PAF_ECF, IMP_VERSAO_PAF_ECF) "
                             "VALUES (") +
                 codigo + ", '01', '0001', CURRENT_TIMESTAMP, 1, 'x', 'x', 'x', 'x', 'x', 'x')");
    Abrir();
    // The first answer is no and must keep both rows; the second is yes and must remove both.
    for (bool resposta : {false, true}) {
        operador.respostasPergunta = {resposta};
        Clicar(Sat().btn_ExcluirSAT);
        EXPECT_EQ(Linhas(), resposta ? 0 : 2);
    }
    // The same question is asked on both clicks.
    EXPECT_EQ(operador.perguntas,
              std::vector<std::string>(2, "Confirma a Exclusão de TODAS AS SATs CADASTRADAS ? "_cp));
}

TEST_F(RegistroSATJanela, TipoDeRedeEProxyMostramOsCamposCertos) {
    Abrir();
    Ui::TPaginaRede& r = Rede();
    r.rgRedeTipoLan_IPFIX->setChecked(true);
    // isHidden checks only the group box's own hidden state, which is what the radio handlers
    // change; isVisible would also depend on the tab shown.
    EXPECT_FALSE(r.gbRedeIPFIX->isHidden());
    EXPECT_TRUE(r.gbRedePPPoE->isHidden());
    r.rgRedeTipoLan_PPPoE->setChecked(true);
    EXPECT_TRUE(r.gbRedeIPFIX->isHidden());
    EXPECT_FALSE(r.gbRedePPPoE->isHidden());
    EXPECT_TRUE(r.gbRedeWiFi->isHidden());
    r.rgRedeTipoInter_WIFI->setChecked(true);
    EXPECT_FALSE(r.gbRedeWiFi->isHidden());
    EXPECT_EQ(r.cbxRedeProxy->currentIndex(), 0);
    // With proxy index 0 the proxy fields are disabled; index 1 enables all four.
    EXPECT_FALSE(r.edRedeProxyIP->isEnabled());
    r.cbxRedeProxy->setCurrentIndex(1);
    for (QWidget* campo :
         std::initializer_list<QWidget*>{r.edRedeProxyIP, r.edRedeProxyPorta, r.edRedeProxyUser, r.edRedeProxySenha})
        EXPECT_TRUE(campo->isEnabled()) << campo->objectName().toStdString();
}

// Endereço fixo configurado pelo painel; a consulta de status o traz de volta e "Gravar
// PDV.INI" o guarda na seção "Rede"; "Ler PDV.INI" o mostra de novo no painel
TEST_F(RegistroSATJanela, StatusEGravarPdvIniGuardamOEnderecoAtual) {
    Abrir();
    ConsultarStatus();
    Ativar();
    EXPECT_TRUE(Rede().rgRedeTipoLan_DHCP->isChecked());
    // After activation the emulator reports DHCP with this address.
    EXPECT_EQ(Rede().edRedeIP->text(), "192.168.000.100");

    Rede().rgRedeTipoLan_IPFIX->setChecked(true);
    Rede().edRedeIP->setText("10.0.0.5");
    Rede().edRedeMask->setText("255.0.0.0");
    Rede().edRedeGW->setText("10.0.0.1");
    // Sends the panel configuration to the equipment, which returns 12000, and the sent XML is
    // shown in mRede.
    Clicar(Rede().BitBtn4);
    EXPECT_EQ(janela->PaginaSATJanela().SAT().Resposta.codigoDeRetorno, 12000);
    EXPECT_TRUE(Sat().mRede->toPlainText().contains("<lanIP>10.0.0.5</lanIP>"));

    // The panel is reset before the status query, so the fixed address seen afterwards must come
    // from the equipment.
    Rede().rgRedeTipoLan_DHCP->setChecked(true);
    Rede().edRedeIP->clear();
    Clicar(Sat().btn_ConsutlarStatus);
    EXPECT_TRUE(Rede().rgRedeTipoLan_IPFIX->isChecked());
    EXPECT_EQ(Rede().edRedeGW->text(), "10.0.0.1");
    Clicar(Sat().btn_Salvar);
    // The network section is only written by Gravar PDV.INI, after the status query refilled the
    // panel.
    EXPECT_EQ(LerPdvIni("Rede", "tipoLan"), "2");
    EXPECT_EQ(LerPdvIni("Rede", "lanIP"), "10.0.0.5");
    EXPECT_EQ(LerPdvIni("Rede", "lanMask"), "255.0.0.0");

    Rede().rgRedeTipoLan_DHCP->setChecked(true);
    Rede().edRedeIP->clear();
    // The panel is reset again, so the fixed address seen afterwards comes from PDV.INI.
    Clicar(Sat().btn_Ler);
    EXPECT_TRUE(Rede().rgRedeTipoLan_IPFIX->isChecked());
    EXPECT_EQ(Rede().edRedeIP->text(), "10.0.0.5");
}

// "Ler XML" mostra o arquivo e o envia; "Gerar XML" grava o que o painel mostra (as senhas só
// no arquivo escolhido); posições
// fora das listas no "PDV.INI" voltam ao padrão
TEST_F(RegistroSATJanela, LerEGerarXMLDeRede) {
    Abrir();
    ConsultarStatus();
    Ativar();
    // Path returned by the next file dialog; BitBtn2 reads this file and sends it to the
    // equipment.
    operador.respostasArquivo = {teste::CaminhoDadoReal("configurarinterfacederede/conf-rede.xml").string()};
    Clicar(Rede().BitBtn2);
    EXPECT_EQ(janela->PaginaSATJanela().SAT().Resposta.codigoDeRetorno, 12000);
    EXPECT_TRUE(Rede().rgRedeTipoInter_WIFI->isChecked());
    EXPECT_EQ(Rede().edRedeSSID->text(), "Principal");
    EXPECT_EQ(Rede().cbxRedeProxy->currentIndex(), 1);
    EXPECT_EQ(Rede().edRedeProxyPorta->value(), 8080);

    const auto arquivo = pasta / "Rede.xml";
    Rede().edRedeSSID->setText("Loja");
    operador.respostasArquivo = {arquivo.string()};
    // Writes the panel to the chosen file and switches the log tabs to the network XML.
    Clicar(Rede().BitBtn3);
    EXPECT_EQ(Sat().pc_Logs->currentWidget(), Sat().tsXMLRede);
    TRede gravada;
    gravada.CarregarArquivo(arquivo.string());
    EXPECT_EQ(gravada.SSID, "Loja");
    // The chosen file keeps the real password and proxy port; only the viewer and rede-temp.xml
    // mask them.
    EXPECT_EQ(gravada.codigo, "s3cr370");
    EXPECT_EQ(gravada.proxy_porta, 8080);
    // o visualizador e o seu arquivo temporário não mostram as senhas
    EXPECT_TRUE(Sat().mRede->toPlainText().contains("<codigo>******</codigo>"));
    EXPECT_TRUE(Sat().mRede->toPlainText().contains("<proxy_senha>******</proxy_senha>"));
    const std::string conteudo = LerArquivo(pasta / "rede-temp.xml");
    EXPECT_EQ(conteudo.find("s3cr370"), std::string::npos);
    EXPECT_NE(conteudo.find("<SSID>Loja</SSID>"), std::string::npos);

    {
        TArquivoIni ini(pasta / "PDV.INI");
        // Positions outside the lists: -1 for proxy and 99 for security.
        ini.GravarInteiro("Rede", "proxy", -1);
        ini.GravarInteiro("Rede", "seg", 99);
        ini.Salvar();
    }
    Clicar(Sat().btn_Ler);
    EXPECT_EQ(Rede().cbxRedeProxy->currentIndex(), 0);
    EXPECT_EQ(Rede().cbxRedeSeg->currentIndex(), 0);
    // After falling back to proxy index 0, the proxy fields are disabled again.
    EXPECT_FALSE(Rede().edRedeProxyIP->isEnabled());
}

// A segurança "WPA-ENTERPRISE" do arquivo real do SAT aparece no painel e volta ao arquivo
// gravado pelo painel como o equipamento a escreveu
TEST_F(RegistroSATJanela, SegurancaDoArquivoDeRedeVoltaComoOEquipamentoEscreve) {
    Abrir();
    ConsultarStatus();
    Ativar();
    operador.respostasArquivo = {teste::CaminhoDadoReal("configurarinterfacederede/conf-rede.xml").string()};
    Clicar(Rede().BitBtn2);
    EXPECT_EQ(Rede().cbxRedeSeg->currentText(), "WPAENTERPRISE");
    const auto arquivo = pasta / "Rede.xml";
    // Rereads the file on each call, so a failure prints the content as it was then.
    auto gravado = [&] { return LerArquivo(arquivo); };
    operador.respostasArquivo = {arquivo.string()};
    Clicar(Rede().BitBtn3);
    // The panel shows WPAENTERPRISE, but the file gets the spelling the equipment used,
    // WPA-ENTERPRISE.
    EXPECT_NE(gravado().find("<seg>WPA-ENTERPRISE</seg>"), std::string::npos) << gravado();
    // outra segurança escolhida no painel vai com o código da tabela
    Rede().cbxRedeSeg->setCurrentIndex(static_cast<int>(segWEP));
    operador.respostasArquivo = {arquivo.string()};
    Clicar(Rede().BitBtn3);
    EXPECT_NE(gravado().find("<seg>WEP</seg>"), std::string::npos) << gravado();
}

}  // namespace
}  // namespace quir::teste
