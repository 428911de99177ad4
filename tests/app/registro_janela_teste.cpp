// Registro da impressora fiscal pela janela: botões " &Registrar IF", " &Excluir Todas IF",
// " Zerar Versão BD" e " Chaves", pelas bibliotecas emuladas e pelo banco de demonstração
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <type_traits>

#include "app/texto_qt.h"
#include "comum/datahora.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "comum/utilitarios.h"
#include "db/firebird.h"
#include "ecf/chaves_assinatura.h"
#include "tests/app/janela_apoio.h"

namespace quir::teste {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

constexpr const char* kSerie = "BE091010100011223344";
const std::string kSucesso = "Impressora Registrada com Sucesso.";

class RegistroJanela : public TesteJanela {
protected:
    // Impressora com o CNPJ do estabelecimento 01 da empresa 1, janela aberta em modo ECF com
    // a empresa escolhida
    void Abrir() {
        // clang-format off
        Impressora({{"Modelo", "MP4000FI"}, {"NumeroSerie", kSerie}, {"NumeroCaixa", "001"},
                    {"CNPJ", kCNPJDemonstracao}, {"GrandeTotal", "123456"}, {"VendaBruta", "789"},
                    {"CRO", "3"}, {"CRZ", "42"}});
        // clang-format on
        Iniciar({"1"});
        janela->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        Sair("dbl_Empresa");
        if (Texto("edt_CodigoNacional").empty()) Controle<QLineEdit>("edt_CodigoNacional")->setText("031501");
        operador.mensagens.clear();
    }
    // Outra execução do programa sobre os mesmos arquivos
    void Reabrir() {
        NovaExecucao();
        Abrir();
    }
    std::string Texto(const char* campo) { return DeQString(Controle<QLineEdit>(campo)->text()); }
    void Clicar(const char* botao) { Controle<QPushButton>(botao)->click(); }
    // Registro respondendo "Sim" às perguntas dos arquivos e da confirmação
    void Registrar() {
        operador.respostasPergunta = {true, true};
        Clicar("btn_Registrar_ECF");
    }

    // Linhas gravadas, lidas por uma conexão própria
    void Conectar(TBancoFirebird& banco) {
        banco.Conectar((pasta / "Quir/Pdv/Bd/PDV.FDB").string(), "SYSDBA", Instalacao().senhaSYSDBA);
    }
    TResultado Consultar(const std::string& sql) {
        TBancoFirebird banco;
        Conectar(banco);
        return banco.Consultar(sql);
    }
    int64_t Contar(const std::string& tabela) {
        return std::get<int64_t>(Consultar("SELECT COUNT(*) FROM " + tabela).linhas.at(0).at(0));
    }
    // Valor decodificado das colunas da única linha de PDV_IMPFISCAL
    std::vector<std::string> LinhaDecodificada(const std::string& colunas) {
        TResultado r = Consultar("SELECT " + colunas + " FROM PDV_IMPFISCAL");
        EXPECT_EQ(r.linhas.size(), 1u);
        std::vector<std::string> valores;
        if (r.linhas.empty()) return valores;
        for (const auto& valor : r.linhas[0])
            valores.push_back(Aparar(CodificaTexto("N", std::get<std::string>(valor))));
        return valores;
    }
    std::vector<std::string> Codigos() {
        std::vector<std::string> codigos;
        for (const auto& linha : Consultar("SELECT IMP_CODIGO FROM PDV_IMPFISCAL").linhas)
            codigos.push_back(Aparar(std::get<std::string>(linha.at(0))));
        return codigos;
    }
};

// Cada verificação mostra a sua mensagem, põe o foco no controle e não grava nada
// Parâmetro: a linha da tabela, montada com o fixture do teste
class Verificacoes : public RegistroJanela, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(RegistroJanela, Verificacoes, ::testing::Range(0, 6));

TEST_P(Verificacoes, MostramAMensagemSemGravar) {
    struct {
        const char* nome;
        std::function<void()> prepara;
        const char* foco;  // nullptr: o foco não importa (controle desabilitado ou nenhum)
        std::string mensagem;
    } casos[] = {
        {"SemEmpresa", [this] { dm->CodigoEmpresa.clear(); }, "dbl_Empresa", "A Empresa deve ser informada"},
        {"SemEstabelecimento", [this] { Controle<QComboBox>("dbl_Estabelecimento")->setCurrentIndex(-1); },
         "dbl_Estabelecimento", "O Estabelecimento deve ser informado"},
        {"CNPJDeOutroEstabelecimento", [this] { Controle<QComboBox>("dbl_Estabelecimento")->setCurrentIndex(1); },
         nullptr,
         "O CNPJ do Estabelecimento selecionado está diferente do CNPJ da Impressora Fiscal. "
         "\r\nCNPJ da IF: 12345678000195\r\n CNPJ do Estabelecimento: 11444777000161"_cp},
        {"SemNumeroDeSerie", [this] { Controle<QLineEdit>("edt_Numero_Serie")->clear(); }, "btn_Atualizar_Dados_ECF",
         "Não foi retornado o Número de Série da Impressora Fiscal\r\nVerifique se a Impressora "
         "Fiscal está ligada e na porta serial correta!"_cp},
        {"CodigoNacionalCurto", [this] { Controle<QLineEdit>("edt_CodigoNacional")->setText("03150"); },
         "edt_CodigoNacional", "O Código Nacional de Identificação deve ser informado com seis posições."_cp},
        {"MD5Curto", [this] { Controle<QLineEdit>("edt_Numero_MD5")->setText(QString(31, 'A')); }, nullptr,
         "Número do MD-5 inválido\r\nO Número do MD5 não pode ser menor que 32 posições."_cp},
    };
    static_assert(std::extent_v<decltype(casos)> == 6, "tabela do tamanho do Range");
    auto& c = casos[GetParam()];
    SCOPED_TRACE(c.nome);
    Abrir();
    Controle("edt_Modelo")->setFocus();
    c.prepara();
    Clicar("btn_Registrar_ECF");
    EXPECT_EQ(operador.mensagens, std::vector<std::string>{c.mensagem});
    EXPECT_TRUE(operador.perguntas.empty());
    if (c.foco) {
        EXPECT_EQ(janela->focusWidget(), Controle(c.foco));
    }
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(Contar("PDV_IMPFISCAL"), 0);
}

// Registro com F1: o GT gravado leva 10,00 a mais; a janela fecha gravando os arquivos de
// exportação e o "PDV.INI"; registrar de novo troca a linha
TEST_F(RegistroJanela, RegistroFechaAJanelaERegistrarDeNovoDeixaUmaLinha) {
    Abrir();
    QTest::keyClick(Controle("edt_Modelo"), Qt::Key_F1);
    Registrar();
    EXPECT_EQ(operador.mensagens.back(), kSucesso);
    EXPECT_FALSE(janela->isVisible());
    EXPECT_FALSE(dm->Conectado());
    for (const auto& arquivo : TDM::ArquivosExportacao()) EXPECT_TRUE(std::filesystem::exists(arquivo)) << arquivo;
    EXPECT_EQ(TArquivoIni((pasta / "PDV.INI").string()).LerTexto("CONFIGURAÇÕES"_cp, "Fabricante ECF", ""), "BE");
    EXPECT_EQ(LinhaDecodificada("IMP_CODIGO, IMP_VLR_GT_PAF, IMP_NR_MD5"),
              (std::vector<std::string>{kSerie, "1252,45", Instalacao().md5PdvExe}));
    // a tela voltou aos valores iniciais antes de fechar
    EXPECT_EQ(Texto("edt_NomeAplicativo"), "ARKELO PDV-ECF-TEF");
    EXPECT_EQ(Texto("edt_VlrGT_IF"), "1242,45");
    EXPECT_EQ(DeQString(Controle<QPlainTextEdit>("mem_ChavePublica")->toPlainText()), ChavesPadrao().publica);
    // a linha trocada se vê pela data de implantação marcada antes com uma data antiga (o código
    // gravado é sorteado e pode repetir)
    {
        TBancoFirebird banco;
        Conectar(banco);
        ASSERT_EQ(banco.Executar("UPDATE PDV_IMPFISCAL SET IMP_DT_IMPLANTACAO = '2001-01-01'"), 1);
        banco.Confirmar();
    }

    Reabrir();
    Registrar();
    EXPECT_EQ(operador.mensagens.back(), kSucesso);
    ASSERT_EQ(Codigos().size(), 1u);
    EXPECT_EQ(std::get<TDataHora>(Consultar("SELECT IMP_DT_IMPLANTACAO FROM PDV_IMPFISCAL").linhas.at(0).at(0)).dias,
              Hoje().dias);
    EXPECT_EQ(LinhaDecodificada("IMP_CODIGO, IMP_VLR_GT_PAF"), (std::vector<std::string>{kSerie, "1242,45"}));
}

// A inclusão que falha (chave repetida) mostra o erro e deixa a linha antiga
TEST_F(RegistroJanela, InclusaoQueFalhaDeixaALinhaAntiga) {
    Abrir();
    Registrar();
    ASSERT_EQ(operador.mensagens.back(), kSucesso);
    Reabrir();
    TRegistroImpFiscal outra = dm->RegistrosImpFiscal("1", "01", "001").at(0);
    const std::string antigo = Aparar(outra.Texto("IMP_CODIGO"));
    const std::string repetido = CodificaTexto("S", "OUTRA");
    outra.Definir("IMP_CODIGO", repetido);
    dm->InserirImpFiscal(outra);
    dm->DadosECF.CodigoECF = repetido;

    Registrar();
    ASSERT_EQ(operador.mensagens.size(), 1u);
    EXPECT_THAT(operador.Mostrado(), HasSubstr("PK_PDV_IMPFISCAL"));
    EXPECT_TRUE(janela->isVisible());
    EXPECT_THAT(Codigos(), UnorderedElementsAre(antigo, Aparar(repetido)));
}

// Clique em " Atualizar Dados" e dois Enter: o foco fica no botão acionado (a leitura o desabilita
// no meio), e os Enter leem de novo; nenhum cai em " Excluir Todas IF"
TEST_F(RegistroJanela, EnterDepoisDoCliqueFicaNoBotaoAcionado) {
    Abrir();
    Registrar();
    ASSERT_EQ(Contar("PDV_IMPFISCAL"), 1);
    Reabrir();
    auto* atualizar = Controle<QPushButton>("btn_Atualizar_Dados_ECF");
    const QImage semFoco = atualizar->grab().toImage();
    QTest::mouseClick(atualizar, Qt::LeftButton);
    EXPECT_EQ(janela->focusWidget(), atualizar);
    // o botão com o foco aparece marcado, também depois do clique do mouse
    EXPECT_NE(atualizar->grab().toImage(), semFoco);
    operador.respostasPergunta = {true, true};  // o "Sim" de uma pergunta de exclusão
    for (int i = 0; i < 2; ++i) QTest::keyClick(janela->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(janela->focusWidget(), atualizar);
    EXPECT_TRUE(operador.perguntas.empty());
    EXPECT_EQ(Contar("PDV_IMPFISCAL"), 1);
}

// Um foco posto de propósito pela ação (o campo de uma verificação) fica onde ela o pôs
TEST_F(RegistroJanela, FocoDaVerificacaoFica) {
    Abrir();
    Controle<QLineEdit>("edt_CodigoNacional")->setText("03150");
    QTest::mouseClick(Controle<QPushButton>("btn_Registrar_ECF"), Qt::LeftButton);
    EXPECT_EQ(janela->focusWidget(), Controle("edt_CodigoNacional"));
}

// O F1 aparece no GT assim que vale, e a confirmação diz o GT gravado
TEST_F(RegistroJanela, F1MostraOGTQueSeraGravado) {
    Abrir();
    ASSERT_EQ(Texto("edt_VlrGT_IF"), "1242,45");
    QTest::keyClick(Controle("edt_Modelo"), Qt::Key_F1);
    EXPECT_EQ(Texto("edt_VlrGT_IF"), "1252,45");
    EXPECT_EQ(Texto("edt_VlrGT_PAF"), "1252,45");
    QTest::keyClick(Controle("edt_Modelo"), Qt::Key_A);
    EXPECT_EQ(Texto("edt_VlrGT_IF"), "1242,45");
    QTest::keyClick(Controle("edt_Modelo"), Qt::Key_F1);
    Registrar();
    ASSERT_EQ(operador.perguntas.size(), 2u);
    EXPECT_THAT(operador.perguntas[1], HasSubstr("GT gravado: 1252,45 (GT da impressora 1242,45 + 10 da tecla F1)."));
    EXPECT_EQ(LinhaDecodificada("IMP_VLR_GT_PAF"), std::vector<std::string>{"1252,45"});
}

// Depois de uma redução Z (ou leitura X) os contadores mostrados ficam velhos e o registro lê a
// impressora de novo: grava o GT e o CRZ que ela tem agora
class RegistroDepoisDaReducaoZ : public RegistroJanela, public ::testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(RegistroJanela, RegistroDepoisDaReducaoZ, ::testing::Values("rb_Daruma", "rb_Bematech"));

TEST_P(RegistroDepoisDaReducaoZ, LeAImpressoraDeNovo) {
    const char* radio = GetParam();
    Abrir();
    Controle<QRadioButton>(radio)->click();
    Clicar("btn_Atualizar_Dados_ECF");
    Controle<QLineEdit>("edt_CodigoNacional")->setText("081201");
    ASSERT_EQ(Texto("edt_CRZ_IF"), "42");
    operador.respostasPergunta = {true};
    Clicar("btn_LeituraZ");
    EXPECT_THAT(operador.mensagens, ElementsAre(Utf8ParaCp1252("Redução \"Z\" emitida.")));
    EXPECT_EQ(Texto("edt_CRZ_IF"), "");
    EXPECT_EQ(Controle<QLineEdit>("edt_CRZ_IF")->placeholderText(), QStringLiteral("desatualizado"));
    Registrar();
    ASSERT_THAT(operador.mensagens, ::testing::Contains(kSucesso));
    EXPECT_EQ(LinhaDecodificada("IMP_VLR_GT_PAF, IMP_VLR_VENDA_BRUTA, IMP_CRZ"),
              (std::vector<std::string>{"1242,45", "0", "43"}));
}

// A série inteira aparece no campo, do começo ao fim
TEST_F(RegistroJanela, SerieInteiraNoCampo) {
    Impressora({{"NumeroSerie", "1234567890123456"}});
    Iniciar({"1"});
    janela->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
    auto* campo = Controle<QLineEdit>("edt_Numero_Serie");
    ASSERT_EQ(campo->text(), QStringLiteral("1234567890123456"));
    EXPECT_EQ(campo->cursorPosition(), 0);
    EXPECT_GE(campo->contentsRect().width() - 4, campo->fontMetrics().horizontalAdvance(campo->text()));
}

TEST_F(RegistroJanela, ExcluirTodasIFPerguntaAntes) {
    Abrir();
    Registrar();
    Reabrir();
    for (bool resposta : {false, true}) {
        operador.respostasPergunta = {resposta};
        Clicar("btn_ExcluirIF");
        EXPECT_EQ(Contar("PDV_IMPFISCAL"), resposta ? 0 : 1);
    }
    EXPECT_EQ(operador.perguntas.size(), 2u);
}

// O botão da página da impressora e o da página do SAT
class ZerarVersaoBD : public RegistroJanela, public ::testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(RegistroJanela, ZerarVersaoBD, ::testing::Values("btn_ZeraBD", "btn_ZerarVersao"));

TEST_P(ZerarVersaoBD, EsvaziaAConfiguracao) {
    const char* botao = GetParam();
    {
        TBancoFirebird banco;
        Conectar(banco);
        banco.Executar("INSERT INTO PDV_CONFIGURACAO VALUES ('VERSAO', '5.0.9')");
        banco.Confirmar();
    }
    Abrir();
    // só com "Sim": a configuração do PDV é apagada
    operador.respostasPergunta = {false};
    Clicar(botao);
    EXPECT_EQ(Contar("PDV_CONFIGURACAO"), 1);
    EXPECT_TRUE(operador.mensagens.empty());
    operador.respostasPergunta = {true};
    Clicar(botao);
    EXPECT_EQ(operador.mensagens,
              std::vector<std::string>{"Procedimento realizado com Sucesso. O Tessalinord deve ser reiniciado."});
    EXPECT_EQ(Contar("PDV_CONFIGURACAO"), 0);
}

// " Chaves" roda na leitura da impressora e no botão; "Sim" é recusado e volta a "Nao"
TEST_F(RegistroJanela, ChavesNaLeituraNoBotaoESimRecusado) {
    Abrir();
    auto* publica = Controle<QPlainTextEdit>("mem_ChavePublica");
    auto* privada = Controle<QPlainTextEdit>("mem_ChavePrivada");
    const TChavesAssinatura padrao = ChavesPadrao();
    EXPECT_EQ(DeQString(publica->toPlainText()), padrao.publica);
    EXPECT_EQ(DeQString(privada->toPlainText()), padrao.privada);
    publica->setPlainText("x");
    privada->clear();
    Clicar("btn_Chave");
    EXPECT_EQ(DeQString(publica->toPlainText()), padrao.publica);
    EXPECT_EQ(DeQString(privada->toPlainText()), padrao.privada);
    EXPECT_TRUE(operador.mensagens.empty());

    // o rádio fica desabilitado; marcado por qualquer caminho, é recusado
    Controle<QRadioButton>("rb_ChaveSim")->setChecked(true);
    EXPECT_EQ(operador.mensagens, std::vector<std::string>{"Opção disponível apenas para desenvolvimento."_cp});
    EXPECT_TRUE(Controle<QRadioButton>("rb_ChaveNao")->isChecked());
    EXPECT_FALSE(Controle<QRadioButton>("rb_ChaveSim")->isChecked());
}

// Uma impressora de cada fabricante, com a identidade de fábrica do emulador e só o que a
// demonstração grava no estado dele (dono e alíquotas), registrada no banco da demonstração:
// o técnico marca o fabricante e lê a impressora
// Parâmetro: rádio e código do fabricante
class CadaFabricanteEmulado : public RegistroJanela,
                              public ::testing::WithParamInterface<std::pair<const char*, std::string>> {};

INSTANTIATE_TEST_SUITE_P(RegistroJanela, CadaFabricanteEmulado,
                         ::testing::Values(std::pair<const char*, std::string>{"rb_Bematech", "BE"},
                                           std::pair<const char*, std::string>{"rb_Daruma", "DA"},
                                           std::pair<const char*, std::string>{"rb_Elgin", "EL"},
                                           std::pair<const char*, std::string>{"rb_Sweda", "SW"},
                                           std::pair<const char*, std::string>{"rb_Epson", "EP"}),
                         [](const auto& info) { return info.param.second; });

TEST_P(CadaFabricanteEmulado, RegistraComAIdentidadeDeFabrica) {
    const auto& [radio, codigo] = GetParam();
    // clang-format off
    Impressora({{"CNPJ", kCNPJDemonstracao}, {"InscricaoEstadual", "0620012340081"}, {"UF", "MG"},
                {"Aliquotas", "T0700,T1200,T2500,T1800"}});
    // clang-format on
    Iniciar({"1"});
    janela->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    Sair("dbl_Empresa");
    Controle<QRadioButton>(radio)->click();
    // a primeira leitura de um fabricante procura o código nacional com o firmware da anterior
    Clicar("btn_Atualizar_Dados_ECF");
    Clicar("btn_Atualizar_Dados_ECF");
    // a Sweda não informa o código: o técnico digita o da etiqueta da impressora
    if (codigo == "SW") Controle<QLineEdit>("edt_CodigoNacional")->setText("123456");
    const std::string serie = Texto("edt_Numero_Serie"), modelo = Texto("edt_Modelo");
    const std::string codigoNacional = Texto("edt_CodigoNacional");
    EXPECT_EQ(codigoNacional.size(), 6u);
    operador.mensagens.clear();
    Registrar();
    ASSERT_FALSE(operador.mensagens.empty());
    EXPECT_EQ(operador.mensagens.back(), kSucesso);
    TResultado r = Consultar("SELECT IMP_FABRICANTE, IMP_MODELO, IMP_CODIGO_NACIONAL_ID FROM PDV_IMPFISCAL");
    ASSERT_EQ(r.linhas.size(), 1u);
    EXPECT_EQ(Aparar(std::get<std::string>(r.linhas[0][0])), codigo);
    EXPECT_EQ(Aparar(std::get<std::string>(r.linhas[0][1])), modelo);
    EXPECT_EQ(Aparar(std::get<std::string>(r.linhas[0][2])), codigoNacional);
    EXPECT_EQ(LinhaDecodificada("IMP_CODIGO"), std::vector<std::string>{serie});
}

}  // namespace
}  // namespace quir::teste
