// Página do SAT contra o SAT emulado
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <algorithm>
#include <fstream>
#include <functional>

#include "app/texto_qt.h"
#include "comum/paginacodigo.h"
#include "tests/apoio/dados_reais.h"
#include "tests/app/pagina_sat_apoio.h"
#include "tests/cfe/venda_teste.h"
#include "ui_pagina_sat.h"

namespace quir::teste {
namespace {

TEST_F(PaginaSAT, ListasPreenchidas) {
    // The lists come from PreencherListas in SetUp; these checks pin a count, fixed positions and
    // the spin box ranges.
    EXPECT_EQ(Sat().cb_ModeloSAT->count(), 4);
    EXPECT_EQ(Sat().cb_ModeloSAT->itemText(3), "mfe_Integrador_XML");
    EXPECT_EQ(Sat().cb_Ambiente->currentText(), "taProducao");
    EXPECT_EQ(Sat().cbxModeloPosPrinter->itemText(6), "ppEscEpsonP2");
    EXPECT_EQ(Sat().cbxPagCodigo->itemText(5), "pcUTF8");
    EXPECT_GE(Sat().cbxPorta->findText("/tmp/ecf.txt"), 0);
    EXPECT_EQ(Sat().se_NumeroCaixa->minimum(), 1);
    EXPECT_EQ(Sat().se_NumeroCaixa->maximum(), 999);
    EXPECT_EQ(Sat().sePagCod->maximum(), 65001);
}

TEST_F(PaginaSAT, InicializarDuasVezes) {
    Inicializar();
    EXPECT_EQ(Sat().btn_Inicializar->text(), "DesInicializar");
    // A second click on the same button de-initializes, and the box number changed between the
    // clicks still reaches Config, so that click also takes the value from the field.
    Sat().se_NumeroCaixa->setValue(12);
    Clicar(Sat().btn_Inicializar);
    EXPECT_FALSE(janela->PaginaSATJanela().SAT().Inicializado());
    EXPECT_EQ(Sat().btn_Inicializar->text(), "Inicializar");
    EXPECT_EQ(janela->PaginaSATJanela().SAT().Config.ide_numeroCaixa, 12);
}

TEST_F(PaginaSAT, ErroNoTopoVaiParaOLog) {
    // Index 3 is "mfe_Integrador_XML" (see ListasPreenchidas); with it initialization fails, and
    // the error must both open the log and reach the operator.
    Sat().cb_ModeloSAT->setCurrentIndex(3);
    Clicar(Sat().btn_Inicializar);
    // After a failed start the caption keeps the "&" accelerator form, while a normal
    // de-initialization (InicializarDuasVezes) shows "Inicializar".
    EXPECT_EQ(Sat().btn_Inicializar->text(), "&Inicializar");
    EXPECT_TRUE(Sat().mLog->toPlainText().startsWith("EQuirSATErro - "));
    EXPECT_TRUE(MostrouTrecho("EQuirSATErro - "));
}

// A caixa de uma linha do log mostra a linha como ela está no log e, abaixo dela, o que houve e o
// que fazer
TEST_F(PaginaSAT, CaixaDaLinhaDoLogDizOQueFazer) {
    // A path in a folder that doesn't exist, so loading the library fails and the expected line
    // can quote it twice along with the two other names tried.
    const std::string semBiblioteca = (pasta / "nao-existe" / "bemasat.dll").string();
    struct {
        const char* nome;
        std::function<void()> acao;
        std::string linha;  // como no log
        std::string explicacao;
    } casos[] = {
        {"SemInicializar", [this] { Clicar(Sat().btn_ConsultarSAT); },
         "EQuirSATErro - QuirSAT não foi inicializado corretamente"_cp,
         "O SAT não está inicializado. Clique em Inicializar antes de enviar a venda ou qualquer outro comando."_cp},
        {"SemBiblioteca",
         [&] {
             Sat().edt_NomeDLL->setText(QString::fromStdString(semBiblioteca));
             Clicar(Sat().btn_Inicializar);
             // Restores the library name so the last case can initialize; the cases run in order,
             // so SemInicializar must stay before any Inicializar click.
             Sat().edt_NomeDLL->setText(QUIR_BIBLIOTECA_SAT);
         },
         // com o lugar em que ela foi procurada nesta máquina
         "EQuirSATErro - Arquivo não encontrado: "_cp + semBiblioteca + " (procurado nesta máquina em "_cp +
             semBiblioteca + ", libbemasat.so e bemasat.so na mesma pasta)",
         "A biblioteca do SAT não foi encontrada: confira o fabricante marcado e o \"Nome da DLL\" na página "
         "\"Dados do SAT CFe\"."_cp},
        {"Inicializado", [this] { Clicar(Sat().btn_Inicializar); }, "QuirSAT.Inicializado",
         "O SAT foi inicializado: a biblioteca do fabricante foi carregada e os comandos já podem ser enviados."_cp},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        c.acao();
        // Each case's line must end the log, and the message box must hold that same line, a blank
        // line ("\r\n\r\n"), then the explanation.
        EXPECT_TRUE(Sat().mLog->toPlainText().endsWith(ParaQString(c.linha)))
            << Sat().mLog->toPlainText().toStdString();
        EXPECT_TRUE(Mostrou(c.linha + "\r\n\r\n" + c.explicacao)) << ::testing::PrintToString(operador.mensagens);
    }
}

// O CNPJ e a UF vêm do estabelecimento escolhido, tenha a página dele sido aberta ou não: a UF que
// estava no campo (do PDV.INI ou digitada) não vai ao SAT
TEST_F(PaginaSAT, AtivarValidaEAtiva) {
    Inicializar();
    // A lone space counts as empty: the page refuses and switches to the emitter data tab.
    Sat().edt_EmitCNPJ->setText(" ");
    Clicar(Sat().btn_Ativar);
    EXPECT_TRUE(Mostrou("O CNPJ do Estabelecimento deve ser informado ( Corvex )"));
    EXPECT_EQ(Sat().pc_SAT->currentWidget(), Sat().tsDadosEmit);
    Sat().edt_EmitCNPJ->setText("08723218000186");
    // With no establishment the UF is reported missing even though edt_EmitCodigoUF still holds
    // "35", since the UF sent comes from the establishment.
    Controle<QComboBox>("dbl_Estabelecimento")->setCurrentIndex(-1);
    Clicar(Sat().btn_Ativar);
    EXPECT_TRUE(Mostrou("O Código da UF do Estabelecimento deve ser informado ( Corvex )."_cp));
    Controle<QComboBox>("dbl_Estabelecimento")->setCurrentIndex(0);
    Sat().pc_SAT->setCurrentWidget(Sat().tsDadosSAT);
    // The typed "11" is ignored: establishment 0 supplies 31, which goes into AtivarSAT and is
    // written back into the field.
    Sat().edt_EmitCodigoUF->setText("11");
    Ativar();
    EXPECT_TRUE(Sat().mLog->toPlainText().contains("AtivarSAT( 1, 08723218000186, 31 )"));
    EXPECT_EQ(Sat().edt_EmitCodigoUF->text(), "31");
    EXPECT_EQ(Sat().pnl_CodigoRetorno->text(), "4000");
}

TEST_F(PaginaSAT, CodigoEAssinaturaVaziosAvisam) {
    Inicializar();
    // Two spaces count as an empty activation code.
    Sat().edt_CodigoAtivacao->setText("  ");
    Clicar(Sat().btn_Ativar);
    EXPECT_TRUE(Mostrou("O Código de Ativação deve ser informado."_cp));
}

TEST_F(PaginaSAT, AssociarValidaEEnviaOs28Digitos) {
    Inicializar();
    Ativar();
    // Each case empties one field, expects its message and the tab that gets focus, then restores
    // the field so the next case has only one empty field.
    const std::tuple<QLineEdit*, const char*, QWidget*> casos[] = {
        {Sat().edt_EmitCNPJ, "O CNPJ do Emitente deve ser informado", Sat().tsDadosEmit},
        {Sat().edt_SwHCNPJ, "O CNPJ da Sw. House deve ser informado", Sat().tsDadosSwHouse},
        {Sat().edt_SwHAssinatura, "A Assinatura Sw.House deve ser informada", Sat().tsDadosSwHouse},
    };
    for (const auto& [campo, mensagem, pagina] : casos) {
        const QString antes = campo->text();
        campo->clear();
        Clicar(Sat().btn_AssociarAssinatura);
        EXPECT_TRUE(Mostrou(mensagem)) << mensagem;
        EXPECT_EQ(Sat().pc_SAT->currentWidget(), pagina) << mensagem;
        campo->setText(antes);
    }
    // Punctuation is stripped: the 28 digits are the software house CNPJ 16716114000172 followed
    // by the emitter CNPJ 08723218000186.
    Sat().edt_SwHCNPJ->setText("16.716.114/0001-72");
    Clicar(Sat().btn_AssociarAssinatura);
    EXPECT_EQ(Retorno(), 13000);
    EXPECT_TRUE(Sat().mLog->toPlainText().contains("AssociarAssinatura( 1671611400017208723218000186, "));

    auto* estabelecimento = Controle<QComboBox>("dbl_Estabelecimento");
    // Index -1 leaves no establishment, and the association is refused with the message below.
    estabelecimento->setCurrentIndex(-1);
    Clicar(Sat().btn_AssociarAssinatura);
    EXPECT_TRUE(Mostrou("O Estabelecimetno deve ser informado"));
}

TEST_F(PaginaSAT, StatusDeHomologacaoPreencheAsLinhas) {
    // The serial goes into the emulator state before Inicializar, and the status reply below
    // reports it.
    SerieDoEquipamento("900011223");
    Inicializar();
    Ativar();
    // The environment is moved to index 0 before the query, so the "taHomologacao" checked below
    // comes from the status reply. Clearing the log makes LinhasStatus count only this reply's 17
    // lines.
    Sat().cb_Ambiente->setCurrentIndex(0);
    Sat().se_NumeroCaixa->setValue(7);
    Sat().mLog->clear();
    Clicar(Sat().btn_ConsutlarStatus);
    EXPECT_EQ(Retorno(), 10000);
    const QStringList status = LinhasStatus();
    ASSERT_EQ(status.size(), 17) << Sat().mLog->toPlainText().toStdString();
    EXPECT_EQ(status.first(), "NSERIE.........: 900011223");
    EXPECT_EQ(status.last(), "ESTADO_OPERACAO: DESBLOQUEADO");
    EXPECT_EQ(Sat().edt_Numero_SerieSAT->text(), "900011223");
    EXPECT_EQ(Sat().cb_Ambiente->currentText(), "taHomologacao");
    EXPECT_EQ(janela->PaginaSATJanela().NumeroSerieSAT, "900011223");
}

TEST_F(PaginaSAT, StatusComFalhaMostraOsValoresAnteriores) {
    SerieDoEquipamento("123456789");
    Inicializar();
    Ativar();
    Clicar(Sat().btn_ConsutlarStatus);
    EXPECT_EQ(Sat().cb_Ambiente->currentText(), "taProducao");
    // The first successful query stores the status values. After the wrong code makes the second
    // query fail, the log still shows those 17 lines, with serial 123456789.
    Sat().edt_CodigoAtivacao->setText("errado");
    Sat().mLog->clear();
    Clicar(Sat().btn_ConsutlarStatus);
    EXPECT_NE(Retorno(), 10000);
    EXPECT_TRUE(Sat().mLog->toPlainText().contains("NSERIE.........: 123456789"));
    EXPECT_EQ(LinhasStatus().size(), 17);
}

TEST_F(PaginaSAT, ConsultaDeSessaoRecusaZeroELetras) {
    Inicializar();
    Ativar();
    // The session number of the activation reply is the one the final, valid query must log.
    const int sessaoAtivacao = janela->PaginaSATJanela().SAT().Resposta.numeroSessao;
    // Zero, letters and a negative number are each refused before anything is sent.
    for (const char* texto : {"0", "abc", "-5"}) {
        operador.respostasEntrada = {std::string(texto)};
        Clicar(Sat().btn_ConsultarNumeroSessao);
        EXPECT_TRUE(MostrouTrecho("Número de sessão informado é inválido"_cp)) << texto;
    }
    // A cancelled input box (nullopt) ends the command with no message.
    operador.respostasEntrada = {std::nullopt};
    Clicar(Sat().btn_ConsultarNumeroSessao);
    EXPECT_TRUE(operador.mensagens.empty());
    operador.respostasEntrada = {std::to_string(sessaoAtivacao)};
    Clicar(Sat().btn_ConsultarNumeroSessao);
    EXPECT_TRUE(Sat().mLog->toPlainText().contains(
        QString::fromStdString("ConsultarNumeroSessao( " + std::to_string(sessaoAtivacao) + " )")));
}

TEST_F(PaginaSAT, TrocaDeCodigoSoGravaCom18000) {
    Inicializar();
    Ativar();
    // só com a confirmação ("Não" é o padrão): nada é pedido nem enviado
    const std::size_t entradas = operador.entradas.size();
    // Answering "Não" to the confirmation stops before any input is asked, and the return code
    // stays the 4000 from Ativar.
    operador.respostasPergunta = {false};
    Clicar(Sat().btn_TrocarCodigoAtivacao);
    EXPECT_EQ(operador.entradas.size(), entradas);
    EXPECT_EQ(Retorno(), 4000);
    operador.respostasPergunta = {true, true, true};
    // Inputs in order: the current code, a number, the new code. A wrong current code fails,
    // leaves the field as it was and creates no PDV.INI.
    operador.respostasEntrada = {std::string("errado"), std::string("1"), std::string("novo1234")};
    Clicar(Sat().btn_TrocarCodigoAtivacao);
    EXPECT_NE(Retorno(), 18000);
    // os códigos, o atual e o novo, não aparecem nas caixas
    EXPECT_EQ(operador.entradasSecretas,
              (std::vector<std::string>{"Entre com o Código de Ativação ou de Emergência:"_cp,
                                        "Entre com o Número do Novo Código de Ativação:"_cp}));
    EXPECT_EQ(Sat().edt_CodigoAtivacao->text(), "12345678");
    EXPECT_FALSE(std::filesystem::exists(pasta / "PDV.INI"));

    // A non-numeric middle input raises EErroConversao.
    operador.respostasEntrada = {std::string("12345678"), std::string("x"), std::string("novo1234")};
    Clicar(Sat().btn_TrocarCodigoAtivacao);
    EXPECT_TRUE(MostrouTrecho("EErroConversao - "));

    // With the right current code the return is 18000, and both the field and PDV.INI [SAT]
    // CodigoAtivacao take the new code. The new-code prompt is the last input asked.
    operador.respostasEntrada = {std::string("12345678"), std::string("1"), std::string("novo1234")};
    Clicar(Sat().btn_TrocarCodigoAtivacao);
    EXPECT_EQ(Retorno(), 18000);
    EXPECT_EQ(Sat().edt_CodigoAtivacao->text(), "novo1234");
    EXPECT_TRUE(Sat().mLog->toPlainText().contains("Código de Ativação trocado com sucesso"));
    EXPECT_EQ(TArquivoIni(pasta / "PDV.INI").LerTexto("SAT", "CodigoAtivacao", ""), "novo1234");
    EXPECT_EQ(operador.entradas.back(), "Entre com o Número do Novo Código de Ativação:"_cp);
}

// O log do equipamento vai para um arquivo ao lado do log da sessão, que fica como estava; os
// acentos do equipamento (UTF-8) chegam no texto do log (CP1252), como as respostas
TEST_F(PaginaSAT, ExtrairLogsNaoSubstituiOLogDaSessao) {
    Inicializar();
    Ativar();
    const auto sessao = pasta / "QuirSAT.log";
    const std::string antes = LerArquivo(sessao);
    ASSERT_TRUE(antes.find("AtivarSAT") != std::string::npos);
    {
        // Appended in binary so the UTF-8 bytes land as written; the check below expects the same
        // words as single CP1252 bytes in the extracted file.
        std::ofstream log(pasta / "equipamento" / "log.txt", std::ios::app | std::ios::binary);
        log << "20261213120000|SAT|info|Opera\xC3\xA7\xC3\xA3o conclu\xC3\xAD"
               "da\n";
    }
    Clicar(Sat().btn_ExcluirLogs);
    const auto equipamento = pasta / "QuirSAT-equipamento.log";
    const std::string conteudo = LerArquivo(equipamento);
    // The extracted file holds only the equipment log, not the session commands. The session log
    // keeps its earlier bytes as a prefix, and the new file is opened exactly once.
    EXPECT_EQ(conteudo.find("AtivarSAT( 1"), std::string::npos);
    EXPECT_NE(conteudo.find("Opera\xE7\xE3o conclu\xED"
                            "da"),
              std::string::npos);
    EXPECT_EQ(LerArquivo(sessao).substr(0, antes.size()), antes);
    ASSERT_EQ(abertos.size(), 1u);
    EXPECT_EQ(abertos[0], equipamento);
}

// Extração recusada pelo equipamento: o log do componente fica como estava, nada é aberto e o
// operador sabe por quê
TEST_F(PaginaSAT, ExtrairLogsRecusadoNaoApagaOArquivo) {
    Inicializar();
    Ativar();
    const auto arquivo = pasta / "QuirSAT.log";
    const std::string antes = LerArquivo(arquivo);
    ASSERT_NE(antes.find("AtivarSAT"), std::string::npos);
    // A wrong code makes the extraction fail with 15001: the session log keeps its prefix, nothing
    // is opened and the operator is told the code.
    Sat().edt_CodigoAtivacao->setText("errado99");
    Clicar(Sat().btn_ExcluirLogs);
    EXPECT_EQ(Sat().pnl_CodigoRetorno->text(), "15001");
    EXPECT_EQ(LerArquivo(arquivo).substr(0, antes.size()), antes);
    EXPECT_TRUE(abertos.empty());
    EXPECT_TRUE(MostrouTrecho("O SAT não entregou o log (resposta 15001)"_cp));
}

TEST_F(PaginaSAT, LerEGravarPdvIni) {
    Sat().cb_Ambiente->setCurrentIndex(1);
    Sat().edt_Versao_SAT->setText("0.08");
    Sat().sePagCod->setValue(1252);
    // The version typed as "0.08" is stored with a comma, "0,08", and Ler turns it back into
    // "0.08".
    Clicar(Sat().btn_Salvar);
    EXPECT_EQ(TArquivoIni(pasta / "PDV.INI").LerTexto("SAT", "versaoDadosEnt", ""), "0,08");
    Sat().cb_Ambiente->setCurrentIndex(0);
    Sat().edt_Versao_SAT->clear();
    // Setting 65001 checks cbxUTF8 by itself; reading back 1252 unchecks it.
    Sat().sePagCod->setValue(65001);
    EXPECT_TRUE(Sat().cbxUTF8->isChecked());
    Clicar(Sat().btn_Ler);
    EXPECT_EQ(Sat().cb_Ambiente->currentText(), "taHomologacao");
    EXPECT_EQ(Sat().edt_Versao_SAT->text(), "0.08");
    EXPECT_EQ(Sat().sePagCod->value(), 1252);
    EXPECT_FALSE(Sat().cbxUTF8->isChecked());
    // Clicking cbxUTF8 sets the code page to 65001, and clicking it again sets it to 0.
    Sat().cbxUTF8->click();
    EXPECT_EQ(Sat().sePagCod->value(), 65001);
    Sat().cbxUTF8->click();
    EXPECT_EQ(Sat().sePagCod->value(), 0);
}

TEST_F(PaginaSAT, ComandosSimplesDoEquipamento) {
    Inicializar();
    Ativar();
    struct {
        QPushButton* botao;
        int codigo;
    } casos[] = {
        {Sat().btn_ConsultarSAT, 8000}, {Sat().btn_Bloquear, 16000},    {Sat().btn_Bloquear, 16002},
        {Sat().btn_Desbloquear, 17000}, {Sat().btn_Desbloquear, 17005}, {Sat().btn_AtualizarSoftwareSAT, 14000},
    };
    // The cases run in order on one equipment, so the repeated Bloquear and Desbloquear clicks
    // expect a different code the second time.
    for (const auto& c : casos) {
        operador.respostasPergunta = {true};  // o bloqueio só com a confirmação
        Clicar(c.botao);
        // Cleared so an unused answer can't carry over to the next click.
        operador.respostasPergunta.clear();
        EXPECT_EQ(Retorno(), c.codigo) << c.botao->objectName().toStdString();
        EXPECT_EQ(Sat().pnl_CodigoRetorno->text().toInt(), c.codigo);
    }
    operador.respostasArquivo.push_back(
        teste::CaminhoDadoReal("comunicarcertificadoicpbrasil/certificado.txt").string());
    Clicar(Sat().btn_ComunicarCertificado);
    EXPECT_EQ(Retorno(), 5000);
    // diálogo cancelado: nenhum comando vai ao equipamento
    const QString log = Sat().mLog->toPlainText();
    operador.respostasArquivo.push_back(std::nullopt);
    Clicar(Sat().btn_ComunicarCertificado);
    EXPECT_EQ(Sat().mLog->toPlainText(), log);
}

// "Bloquear" só com a confirmação: o "Não" (o padrão) não manda nada ao equipamento
TEST_F(PaginaSAT, BloquearPerguntaAntes) {
    Inicializar();
    Ativar();
    const QString log = Sat().mLog->toPlainText();
    // There must be one question with this exact text; with "Não" the log is unchanged and the
    // return code is still the 4000 from Ativar.
    operador.respostasPergunta = {false};
    Clicar(Sat().btn_Bloquear);
    ASSERT_EQ(operador.perguntas.size(), 1u);
    EXPECT_EQ(operador.perguntas[0],
              "Confirma o Bloqueio do SAT ? Bloqueado, o SAT não emite CF-e até ser desbloqueado."_cp);
    EXPECT_EQ(Sat().mLog->toPlainText(), log);
    EXPECT_EQ(Retorno(), 4000);
    operador.respostasPergunta = {true};
    Clicar(Sat().btn_Bloquear);
    EXPECT_EQ(Retorno(), 16000);
}

TEST_F(PaginaSAT, TesteFimAFimMostraOCFeRecebido) {
    Inicializar();
    Ativar();
    // The sale is sent only after the association returns 13000; its XML is built from a Simples
    // Nacional venda and placed in mVendaEnviar before BitBtn5.
    Clicar(Sat().btn_AssociarAssinatura);
    ASSERT_EQ(Retorno(), 13000);
    cfe::TCFe venda;
    PrepararEstacao(venda, RTSimplesNacional);
    PreencherVendaTeste(venda);
    Sat().mVendaEnviar->setPlainText(QString::fromStdString(venda.MontarXML(true)));
    Clicar(Sat().BitBtn5);
    ASSERT_EQ(Retorno(), 9000) << Sat().mLog->toPlainText().toStdString();
    // On success the page switches to the received XML tab, where the returned CF-e shows vCFe
    // 10.00.
    EXPECT_EQ(Sat().pc_Logs->currentWidget(), Sat().tsXMLRecebido);
    EXPECT_TRUE(Sat().mRecebido->toPlainText().contains("<vCFe>10.00</vCFe>"));
}

TEST_F(PaginaSAT, LimparEsvaziaOsRegistros) {
    Sat().mLog->setPlainText("x");
    Sat().mVendaEnviar->setPlainText("y");
    // Button1 empties the log and the sale text; the received XML view stays read-only and
    // recebido-temp.xml is left in the folder.
    Clicar(Sat().Button1);
    EXPECT_TRUE(Sat().mLog->toPlainText().isEmpty());
    EXPECT_TRUE(Sat().mVendaEnviar->toPlainText().isEmpty());
    EXPECT_TRUE(Sat().mRecebido->isReadOnly());
    EXPECT_TRUE(std::filesystem::exists(pasta / "recebido-temp.xml"));
}

TEST_F(PaginaSAT, RespostaQueFalhouTrazNoLogOQueConferir) {
    Inicializar();
    Clicar(Sat().btn_Desbloquear);  // ainda sem ativação: código de ativação inválido
    ASSERT_EQ(Retorno(), 17001);
    // The advice line "Conferir (17001)" must be the last log line, right after the response line
    // with "|17001|". After the successful Ativar the count of advice lines stays 1.
    const QStringList linhas = Sat().mLog->toPlainText().split('\n');
    EXPECT_TRUE(linhas.last().startsWith("   Conferir (17001): Confira o CodigoAtivacao da seção [SAT] do PDV.INI"))
        << linhas.last().toStdString();
    EXPECT_TRUE(linhas[linhas.size() - 2].contains("|17001|")) << "logo depois da resposta";
    Ativar();
    EXPECT_EQ(Sat().mLog->toPlainText().count("Conferir ("), 1) << "sucesso não traz conselho";
}

// "Verificar Estação": a lista da verificação da estação, a mesma da linha de comando, com o SAT
// emulado ainda não ativado reprovado e o conselho abaixo
TEST_F(PaginaSAT, VerificarEstacaoMostraAListaComOConselho) {
    // PDV.INI names the emulator library with Ambiente=2, so the check reaches the SAT, which has
    // not been activated yet.
    pasta.Gravar("PDV.INI", std::string("[SAT]\r\nNomeDLL=") + QUIR_BIBLIOTECA_SAT + "\r\nAmbiente=2\r\n");
    Clicar(Sat().btn_VerificarEstacao);
    QListWidget* lista = Sat().lst_Verificacao;
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(Sat().pc_SAT->currentWidget(), Sat().tsLogs) << "a aba da verificação fica à mostra";
    EXPECT_EQ(Sat().pc_Logs->currentWidget(), Sat().tsVerificacao);
    QStringList linhas;
    for (int i = 0; i < lista->count(); ++i) linhas << lista->item(i)->text();
    // There must be 13 lines, each starting with a check mark (U+2713) or a ballot X (U+2717) and
    // a space.
    ASSERT_EQ(linhas.size(), 13) << linhas.join('\n').toStdString();
    for (const QString& l : linhas)
        EXPECT_TRUE(l.startsWith(QString::fromUtf8("\u2713 ")) || l.startsWith(QString::fromUtf8("\u2717 ")))
            << l.toStdString();
    // Returns the first line containing the name followed by ":", or an empty QString when there
    // is none, so the startsWith checks fail instead of indexing an empty list.
    const auto linha = [&](const char* nome) {
        const QStringList achadas = linhas.filter(QString::fromUtf8(nome) + ":");
        return achadas.isEmpty() ? QString() : achadas.first();
    };
    EXPECT_TRUE(linha("Banco do PDV alcançável").startsWith(QString::fromUtf8("\u2713")))
        << linhas.join('\n').toStdString();
    EXPECT_TRUE(linha("SAT responde").startsWith(QString::fromUtf8("\u2713"))) << linhas.join('\n').toStdString();
    EXPECT_TRUE(linha("SAT ativado").startsWith(QString::fromUtf8("\u2717"))) << linhas.join('\n').toStdString();
    EXPECT_TRUE(linha("SAT ativado").contains("ative o SAT")) << linha("SAT ativado").toStdString();
    EXPECT_TRUE(linha("Registro deste caixa").contains("registre o SAT deste caixa"));
}

}  // namespace
}  // namespace quir::teste
