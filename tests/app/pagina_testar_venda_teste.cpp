// Venda de teste, cancelamento, extratos e visualização na página do SAT, contra o SAT
// emulado, a impressora emulada e a porta de arquivo
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QComboBox>
#include <QByteArray>
#include <QDialog>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include "app/visualizar_extrato.h"
#include "comum/instalacao.h"
#include "comum/paginacodigo.h"
#include "printing/extrato.h"
#include "tests/apoio/dados_reais.h"
#include "tests/app/pagina_sat_apoio.h"
#include "tests/printing/apoio_visualizacao.h"
#include "tests/printing/emulador_impressora.h"
#include "tests/apoio/trechos.h"

namespace quir::teste {
namespace {

const std::string kCFeAutorizado = teste::CaminhoDadoReal("enviardadosvenda/cfe-autorizado.xml").string();

class TestarVenda : public PaginaSAT {
protected:
    void SetUp() override {
        PaginaSAT::SetUp();
        Sat().edt_EmitIE->setText("149626224113");
        Sat().cb_SalvarCFe->setChecked(true);
        Sat().cb_SalvarCFeCanc->setChecked(true);
        // Extrato em Epson ESC/POS, 48 colunas, numa porta de arquivo
        Sat().cbxModeloPosPrinter->setCurrentIndex(static_cast<int>(TQuirPosPrinterModelo::ppEscPosEpson));
        Sat().cbxPagCodigo->setCurrentIndex(static_cast<int>(TQuirPosPaginaCodigo::pcUTF8));
        Sat().cbxPorta->setCurrentText(QString::fromStdString("FILE:" + (pasta / "extrato.prn").string()));
        Sat().seColunas->setValue(48);
        Sat().cb_Imprimir2Vias->setChecked(false);
    }
    TPaginaTestarVenda& Pagina() { return janela->PaginaTestarVenda(); }
    sat::TQuirSAT& Componente() { return janela->PaginaSATJanela().SAT(); }
    std::string Impresso() { return LerArquivo(pasta / "extrato.prn"); }
    std::string Log() { return Sat().mLog->toPlainText().toStdString(); }
    void Preparar() {
        Inicializar();
        Ativar();
        Clicar(Sat().btn_AssociarAssinatura);
        ASSERT_EQ(Retorno(), 13000);
    }
    // Envio de venda ou de cancelamento, com "Sim" à confirmação
    void Confirmar(QPushButton* botao) {
        operador.respostasPergunta = {true};
        Clicar(botao);
    }
    void EnviarVenda() {
        Confirmar(Sat().btn_EnviarVenda);
        ASSERT_EQ(Retorno(), 6000) << Log();
    }
};

TEST_F(TestarVenda, EnviarVendaSemXMLGeradoGeraEEnvia) {
    Preparar();
    ASSERT_TRUE(Sat().mVendaEnviar->toPlainText().isEmpty());
    EnviarVenda();
    EXPECT_TRUE(Sat().mVendaEnviar->toPlainText().contains("<xNome>CLIENTE TESTE</xNome>"));
    EXPECT_TRUE(Sat().mLog->toPlainText().contains("Venda Gerada"));
    EXPECT_TRUE(Sat().mLog->toPlainText().contains("EnviarDadosVenda( "));
    EXPECT_EQ(Sat().pc_Logs->currentWidget(), Sat().tsXMLRecebido);
    EXPECT_TRUE(Sat().mRecebido->toPlainText().contains("<vCFe>10.00</vCFe>"));
    const std::string salvo = Componente().CFe.NomeArquivoAtual;
    ASSERT_FALSE(salvo.empty());
    EXPECT_TRUE(std::filesystem::exists(salvo));
}

// Venda autorizada cuja resposta não chega ao disco: a pasta de vendas é um arquivo comum (a
// gravação falha mesmo para root)
class RecuperarVendaJanela : public TestarVenda {
protected:
    std::filesystem::path Vendas() { return pasta / "Vendas"; }
    std::filesystem::path SessaoVenda() { return pasta / "SessaoVenda.txt"; }
    void PerderResposta() { pasta.Gravar("Vendas", "no lugar da pasta"); }
    void LiberarPasta() { std::filesystem::remove(Vendas()); }
    std::vector<std::string> Perguntas() { return std::exchange(operador.perguntas, {}); }
    static bool OfereceRecuperar(const std::vector<std::string>& perguntas) {
        return perguntas.size() == 1 && perguntas[0].find("Recuperar a venda agora ?") != std::string::npos;
    }
    void Abrir(QWidget* pagina) {
        operador.mensagens.clear();
        Sat().pc_SAT->setCurrentWidget(pagina);
    }
    // O CF-e que o SAT emulado devolveu na sessão (campo 6 da resposta guardada, em Base64)
    std::string CFeDaSessao(const std::string& sessao) {
        const std::string resposta = LerArquivo(pasta / "equipamento/sessoes" / ("sessao-" + sessao + ".txt"));
        std::size_t inicio = 0;
        for (int i = 0; i < 6; ++i) inicio = resposta.find('|', inicio) + 1;
        const std::string campo = resposta.substr(inicio, resposta.find('|', inicio) - inicio);
        return QByteArray::fromBase64(QByteArray::fromStdString(campo)).toStdString();
    }
    // Venda enviada por outra execução (a janela não viu): sessão gravada e a pasta recusada
    std::string VendaPerdidaEmOutraExecucao() {
        Clicar(Sat().btn_GerarVenda);
        PerderResposta();
        EXPECT_ANY_THROW(Componente().EnviarDadosVenda(Sat().mVendaEnviar->toPlainText().toStdString()));
        EXPECT_EQ(Retorno(), 6000);
        LiberarPasta();
        return LerArquivo(SessaoVenda());
    }
};

// Depois do envio cuja resposta se perdeu, a janela pergunta; com Sim a venda é gravada como o
// envio gravaria, o resultado é dito e o extrato sai como o de uma venda normal
TEST_F(RecuperarVendaJanela, DepoisDoEnvioRecuperaEImprime) {
    Preparar();
    PerderResposta();
    operador.respostasPergunta = {true, false};  // confirma o envio; "Não" à recuperação
    Clicar(Sat().btn_EnviarVenda);
    EXPECT_EQ(Retorno(), 6000);
    const auto perguntas = Perguntas();
    ASSERT_EQ(perguntas.size(), 2u) << ::testing::PrintToString(perguntas);
    EXPECT_NE(
        perguntas[1].find("A resposta da venda da sessão "_cp + LerArquivo(SessaoVenda()) + " não chegou ao disco"_cp),
        std::string::npos)
        << perguntas[1];
    EXPECT_EQ(operador.titulosPergunta.back(), "Confirmação"_cp);
    ASSERT_TRUE(std::filesystem::exists(SessaoVenda()));
    EXPECT_FALSE(MostrouTrecho("Venda recuperada"));

    // Com a pasta liberada, o próximo envio pergunta antes de trocar a sessão gravada: Sim recupera
    // e nada novo é enviado
    LiberarPasta();
    const std::string sessao = LerArquivo(SessaoVenda());
    const int envios = Ocorrencias(Log(), "EnviarDadosVenda(");
    operador.respostasPergunta = {true};
    Clicar(Sat().btn_EnviarVenda);
    EXPECT_TRUE(OfereceRecuperar(Perguntas()));
    EXPECT_EQ(Retorno(), 6000) << Log();
    EXPECT_TRUE(Log().find("ConsultarNumeroSessao( " + sessao + " )") != std::string::npos) << Log();
    EXPECT_EQ(Ocorrencias(Log(), "EnviarDadosVenda("), envios) << "nada novo foi enviado";
    EXPECT_FALSE(std::filesystem::exists(SessaoVenda()));
    const std::string chave = Componente().CFe.infCFe.ID, arquivo = Componente().CFe.NomeArquivoAtual;
    ASSERT_EQ(chave.size(), 44u) << chave;
    EXPECT_TRUE(Mostrou("Venda recuperada: CF-e "_cp + chave + " gravado em " + arquivo +
                        ". O extrato sai em \"Imprimir Extrato da Venda\"."_cp))
        << ::testing::PrintToString(operador.mensagens);
    EXPECT_EQ(std::filesystem::path(arquivo).lexically_relative(Vendas()).begin()->string(), "08723218000186");
    EXPECT_EQ(LerArquivo(arquivo), CFeDaSessao(sessao)) << "os bytes que o SAT devolveu";
    EXPECT_EQ(Sat().pc_Logs->currentWidget(), Sat().tsXMLRecebido);
    EXPECT_TRUE(Sat().mRecebido->toPlainText().contains(QString::fromStdString(chave)));

    Clicar(Sat().btn_ImprimirExtratoVenda);
    EXPECT_THAT(operador.mensagens, ::testing::ElementsAre(::testing::StartsWith("Extrato impresso em ")));
    EXPECT_NE(Impresso().find("Nome: CLIENTE TESTE"), std::string::npos);
    EXPECT_NE(Impresso().find(chave.substr(3, 4)), std::string::npos);

    // Nada mais a recuperar: o botão diz isso, sem parecer sucesso
    Abrir(Sat().tsDadosSAT);
    Abrir(Sat().tsTestarVenda);
    EXPECT_TRUE(Perguntas().empty());
    Clicar(Sat().btn_RecuperarVenda);
    EXPECT_THAT(operador.mensagens, ::testing::Contains("Nenhuma venda a recuperar: toda venda enviada teve a "
                                                        "resposta tratada."_cp));
    EXPECT_FALSE(MostrouTrecho("Venda recuperada"));
}

// Ao abrir "Testar Venda" com a sessão de outra execução sem resposta tratada, a janela oferece a
// recuperação uma vez; o botão recupera depois. Uma sessão que o SAT não conhece é recusada, e a
// recusa não parece sucesso
TEST_F(RecuperarVendaJanela, AoAbrirTestarVendaOfereceASessaoPendente) {
    Preparar();
    const std::string sessao = VendaPerdidaEmOutraExecucao();
    ASSERT_FALSE(sessao.empty());
    Perguntas();
    operador.respostasPergunta = {false};
    Abrir(Sat().tsTestarVenda);
    EXPECT_TRUE(OfereceRecuperar(Perguntas()));
    EXPECT_TRUE(std::filesystem::exists(SessaoVenda()));
    Abrir(Sat().tsDadosSAT);
    Abrir(Sat().tsTestarVenda);
    EXPECT_TRUE(Perguntas().empty()) << "a sessão recusada não é perguntada de novo ao abrir";

    Clicar(Sat().btn_RecuperarVenda);
    EXPECT_TRUE(MostrouTrecho("Venda recuperada: CF-e "_cp)) << ::testing::PrintToString(operador.mensagens);
    EXPECT_FALSE(std::filesystem::exists(SessaoVenda()));
    EXPECT_TRUE(std::filesystem::exists(Componente().CFe.NomeArquivoAtual));

    // Sessão que o equipamento não conhece: recusa, e a sessão fica para outra tentativa
    pasta.Gravar("SessaoVenda.txt", "4242");
    Abrir(Sat().tsDadosSAT);
    operador.respostasPergunta = {true};
    Abrir(Sat().tsTestarVenda);
    EXPECT_TRUE(OfereceRecuperar(Perguntas()));
    EXPECT_NE(Retorno(), 6000);
    EXPECT_TRUE(MostrouTrecho("A venda não foi recuperada: o SAT respondeu 11"_cp))
        << ::testing::PrintToString(operador.mensagens);
    EXPECT_FALSE(MostrouTrecho("Venda recuperada"));
    EXPECT_TRUE(std::filesystem::exists(SessaoVenda()));

    // Arquivo de sessão ilegível: o erro diz qual arquivo, nada é consultado
    pasta.Gravar("SessaoVenda.txt", "lixo");
    Clicar(Sat().btn_RecuperarVenda);
    EXPECT_TRUE(MostrouTrecho("não traz um número de sessão"_cp)) << ::testing::PrintToString(operador.mensagens);
}

TEST_F(TestarVenda, TesteFimAFimSemXMLGeradoGeraAVenda) {
    Preparar();
    Clicar(Sat().BitBtn5);
    ASSERT_EQ(Retorno(), 9000) << Log();
    EXPECT_TRUE(Sat().mVendaEnviar->toPlainText().contains("<xNome>CLIENTE TESTE</xNome>"));
    EXPECT_TRUE(Sat().mRecebido->toPlainText().contains("<vCFe>10.00</vCFe>"));
}

TEST_F(TestarVenda, GerarVendaSegueORegimeDoEmitente) {
    struct {
        QRadioButton* regime;
        const char* icms;
        const char* ausente;
    } casos[] = {
        {Sat().rb_RT_SimplesNacional, "<ICMSSN102><Orig>0</Orig><CSOSN>102</CSOSN></ICMSSN102>", "<CST>00</CST>"},
        {Sat().rb_RT_SimplesNormal, "<ICMS00><Orig>0</Orig><CST>00</CST><pICMS>18.00</pICMS></ICMS00>", "CSOSN"},
    };
    Sat().cb_FormatXML->setChecked(false);
    Sat().se_NumeroCaixa->setValue(7);
    for (const auto& c : casos) {
        // os dados do emitente vêm antes de gerar
        janela->PaginaSATJanela().PreencherDadosEmitente = [&] { c.regime->setChecked(true); };
        Clicar(Sat().btn_GerarVenda);
        const std::string xml = Sat().mVendaEnviar->toPlainText().toStdString();
        EXPECT_NE(xml.find(c.icms), std::string::npos) << xml;
        EXPECT_EQ(xml.find(c.ausente), std::string::npos) << xml;
        EXPECT_NE(xml.find("<vItem12741>1.20</vItem12741>"), std::string::npos);
        EXPECT_NE(xml.find("<total><vCFeLei12741>1.20</vCFeLei12741></total>"), std::string::npos);
        EXPECT_NE(xml.find("<numeroCaixa>007</numeroCaixa>"), std::string::npos);
        EXPECT_NE(xml.find("<signAC>SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT</signAC>"), std::string::npos);
        EXPECT_EQ(Sat().pc_Logs->currentWidget(), Sat().tsXMLGerado);
    }
    Sat().cb_FormatXML->setChecked(true);
    Clicar(Sat().btn_GerarVenda);
    EXPECT_TRUE(Sat().mVendaEnviar->toPlainText().contains("\n   <infCFe versaoDadosEnt="));
}

TEST_F(TestarVenda, DuasViasComImprimir2Vias) {
    Preparar();
    EnviarVenda();
    for (const auto& [duasVias, vias] : {std::pair{true, 2}, std::pair{false, 1}}) {
        Sat().cb_Imprimir2Vias->setChecked(duasVias);
        Clicar(Sat().btn_ImprimirExtratoVenda);
        EXPECT_THAT(operador.mensagens, ::testing::ElementsAre(::testing::StartsWith("Extrato impresso em ")));
        EXPECT_EQ(Ocorrencias(Impresso(), "Nome: CLIENTE TESTE"), vias) << duasVias;
    }
}

TEST_F(TestarVenda, ExtratoSemCFeVaiAoLog) {
    Clicar(Sat().btn_ImprimirExtratoVenda);
    EXPECT_TRUE(MostrouTrecho("EQuirSATErro - Nenhum CFe carregado na memória"_cp));
    EXPECT_FALSE(Sat().btn_VisualizarExtrato->isEnabled());
}

// Um Enter a mais (o foco fica no botão) não emite outra venda nem cancela: "Não" não envia nada
TEST_F(TestarVenda, NaoNaConfirmacaoNaoEnviaNada) {
    Preparar();
    for (QPushButton* botao : {Sat().btn_EnviarVenda, Sat().btn_EnviarCancelamento}) {
        SCOPED_TRACE(botao->objectName().toStdString());
        operador.respostasPergunta = {false};
        Clicar(botao);
        EXPECT_TRUE(operador.respostasPergunta.empty());
        EXPECT_FALSE(Sat().mLog->toPlainText().contains("EnviarDadosVenda(")) << Log();
        EXPECT_FALSE(Sat().mLog->toPlainText().contains("CancelarUltimaVenda(")) << Log();
    }
    EXPECT_EQ(Retorno(), 13000);
}

TEST_F(TestarVenda, EnviarCancelamentoSemCFeCarregado) {
    Inicializar();
    Ativar();
    Confirmar(Sat().btn_EnviarCancelamento);
    EXPECT_TRUE(Sat().mLog->toPlainText().contains("CancelarUltimaVenda( CFe, ")) << Log();
    EXPECT_EQ(Retorno() / 1000, 7);
    EXPECT_NE(Retorno(), 7000);
    EXPECT_TRUE(Sat().mLog->toPlainText().contains(QRegularExpression(" - Resposta:\\d+\\|07\\d\\d\\d\\|")));
    EXPECT_EQ(Sat().pc_Logs->currentWidget(), Sat().tsLogComandos);
    EXPECT_TRUE(Sat().mCancelamentoEnviar->toPlainText().contains("chCanc=\"CFe\""))
        << Sat().mCancelamentoEnviar->toPlainText().toStdString();
}

// Impressora de cupom sem papel: avisada antes do envio (consulta de estado), e nada do extrato vai
TEST_F(TestarVenda, SemPapelAvisaAntesDeEnviar) {
    TEmulador impressora("escpos");
    ASSERT_FALSE(impressora.Porta().empty());
    impressora.Estado("SemPapel=1\r\n");
    Sat().cbxPorta->setCurrentText(QString::fromStdString(impressora.Porta()));
    Preparar();
    EnviarVenda();
    Clicar(Sat().btn_ImprimirExtratoVenda);
    // a linha do log e, abaixo dela, o que fazer
    EXPECT_TRUE(
        Mostrou("EPosPrinterException - Impressora Sem Papel\r\n\r\nA impressora de cupom está sem papel: "
                "coloque papel e imprima de novo. Nada do extrato foi enviado."_cp))
        << ::testing::PrintToString(operador.mensagens);
    EXPECT_FALSE(MostrouTrecho("Extrato impresso"));
    const std::string consulta = "\x10\x04\x01\x10\x04\x02\x10\x04\x04";
    EXPECT_EQ(impressora.Recebido(consulta.size()), consulta);
    EXPECT_EQ(impressora.Recebido(consulta.size() + 1, 300).size(), consulta.size());
}

// "Gerar Cancelamento" abre o diálogo na pasta em que as vendas do emitente são gravadas (CNPJ e
// mês), ou na parte dela que já existe antes da primeira venda
TEST_F(TestarVenda, CancelamentoAbreNaPastaDasVendas) {
    operador.respostasArquivo = {std::nullopt};
    Clicar(Sat().btn_GerarCancelamento);
    ASSERT_EQ(operador.pastasAbertura.size(), 1u);
    EXPECT_EQ(operador.pastasAbertura.back(), pasta.Caminho().string());

    Preparar();
    EnviarVenda();
    operador.respostasArquivo = {std::nullopt};
    Clicar(Sat().btn_GerarCancelamento);
    ASSERT_EQ(operador.pastasAbertura.size(), 2u);
    EXPECT_EQ(operador.pastasAbertura.back(),
              std::filesystem::path(Componente().CFe.NomeArquivoAtual).parent_path().string());
    EXPECT_TRUE(Sat().mCancelamentoEnviar->toPlainText().isEmpty());
}

// Caminho completo na impressora emulada: venda, extrato, cancelamento e extrato dele
TEST_F(TestarVenda, CancelamentoDepoisDaVendaComOsExtratos) {
    TEmulador impressora("escpos");
    ASSERT_FALSE(impressora.Porta().empty());
    Sat().cbxPorta->setCurrentText(QString::fromStdString(impressora.Porta()));
    Preparar();
    EnviarVenda();
    const std::string chave = Componente().CFe.infCFe.ID;
    Clicar(Sat().btn_ImprimirExtratoVenda);
    ASSERT_THAT(operador.mensagens, ::testing::ElementsAre(::testing::StartsWith("Extrato impresso em ")));
    // a impressora recebeu a consulta do estado (papel, fora de linha) e então exatamente os bytes
    // guardados para a visualização
    const std::string consulta = "\x10\x04\x01\x10\x04\x02\x10\x04\x04";
    const std::string venda = Pagina().BytesUltimoExtrato();
    EXPECT_EQ(impressora.Recebido(consulta.size() + venda.size()), consulta + venda);
    EXPECT_EQ(Ocorrencias(venda, "Nome: CLIENTE TESTE"), 1);

    operador.respostasArquivo.push_back(Componente().CFe.NomeArquivoAtual);
    Clicar(Sat().btn_GerarCancelamento);
    EXPECT_EQ(Sat().edChaveCancelamento->text().toStdString(), "CFe" + chave);
    EXPECT_EQ(Sat().pc_Logs->currentWidget(), Sat().tsXMLCancelamento);
    ASSERT_FALSE(Sat().mCancelamentoEnviar->toPlainText().isEmpty());

    Confirmar(Sat().btn_EnviarCancelamento);
    ASSERT_EQ(Retorno(), 7000) << Log();
    EXPECT_EQ(Sat().pc_Logs->currentWidget(), Sat().tsXMLRecebido);
    EXPECT_TRUE(Sat().mRecebido->toPlainText().contains("<CFeCanc>"));
    EXPECT_TRUE(std::filesystem::exists(Componente().CFeCanc.NomeArquivoAtual));

    Clicar(Sat().btn_ImprimirExtratoCancelamento);
    ASSERT_THAT(operador.mensagens, ::testing::ElementsAre(::testing::StartsWith("Extrato impresso em ")));
    const std::string cancelamento = Pagina().BytesUltimoExtrato();
    EXPECT_EQ(impressora.Recebido(2 * consulta.size() + venda.size() + cancelamento.size()),
              consulta + venda + consulta + cancelamento);
    EXPECT_NE(cancelamento.find("CANCELAMENTO"), std::string::npos);
    EXPECT_NE(cancelamento.find(chave.substr(3, 4)), std::string::npos);
}

// Extrato de cancelamento só com o cancelamento da venda em memória: sem cancelamento, ou com
// o de uma venda anterior, a janela diz por quê e nada vai para a impressora
TEST_F(TestarVenda, ExtratoDeCancelamentoSoComOCancelamentoDaVenda) {
    Preparar();
    EnviarVenda();
    Clicar(Sat().btn_ImprimirExtratoCancelamento);
    EXPECT_TRUE(MostrouTrecho("EQuirSATErro - Nenhum CFeCanc ou CFe carregado na memória"_cp))
        << ::testing::PrintToString(operador.mensagens);
    EXPECT_FALSE(std::filesystem::exists(pasta / "extrato.prn"));

    Confirmar(Sat().btn_EnviarCancelamento);
    ASSERT_EQ(Retorno(), 7000) << Log();
    EnviarVenda();  // outra venda: o cancelamento em memória é o da anterior
    Clicar(Sat().btn_ImprimirExtratoCancelamento);
    EXPECT_TRUE(MostrouTrecho("não é o cancelamento desta venda"_cp)) << ::testing::PrintToString(operador.mensagens);
    EXPECT_FALSE(std::filesystem::exists(pasta / "extrato.prn"));
    EXPECT_FALSE(Sat().btn_VisualizarExtrato->isEnabled());
}

// "Testar Impressão" com o CF-e real acentuado, na forma dos equipamentos: os acentos certos, e o
// site do rodapé é o do fabricante do SAT marcado
TEST_F(TestarVenda, TestarImpressaoComAcentosESiteDoFabricante) {
    const std::string acentuado = teste::CaminhoDadoReal("enviardadosvenda/cfe-autorizado-acentuado.xml").string();
    const std::pair<const char*, std::string> fabricantes[] = {{"rb_SAT_Bematech", Instalacao().siteBematech},
                                                               {"rb_SAT_Daruma", Instalacao().siteDaruma}};
    for (const auto& [radio, site] : fabricantes) {
        Controle<QRadioButton>(radio)->setChecked(true);
        std::filesystem::remove(pasta / "extrato.prn");
        operador.respostasArquivo = {acentuado};
        operador.mensagens.clear();
        Clicar(Sat().Button2);
        ASSERT_THAT(operador.mensagens, ::testing::ElementsAre(::testing::StartsWith("Extrato impresso em ")));
        const std::string impresso = Impresso();
        // a Epson não tem UTF-8: o extrato sai na cp850, onde "Ã" é C7
        EXPECT_NE(impresso.find("PADARIA S\xC7O JO\xC7O LTDA"), std::string::npos) << radio;
        EXPECT_NE(impresso.find(site), std::string::npos) << radio;
        EXPECT_EQ(impresso.find(Instalacao().shSite), std::string::npos) << radio;
        Controle<QRadioButton>(radio)->setChecked(false);
    }
}

TEST_F(TestarVenda, TestarImpressaoDeUmArquivo) {
    operador.respostasArquivo = {std::nullopt, std::string("  ")};
    Clicar(Sat().Button2);
    Clicar(Sat().Button2);
    EXPECT_FALSE(std::filesystem::exists(pasta / "extrato.prn"));
    // o diálogo abre na pasta que contém a pasta das vendas
    EXPECT_EQ(operador.pastasAbertura.front(),
              janela->PaginaSATJanela().SAT().ConfigArquivos.PastaCFeVenda().parent_path().string());
    EXPECT_EQ(operador.pastasAbertura.front(), pasta.Caminho().string());

    pasta.Gravar("ruim.xml", "<CFe><infCFe");
    operador.respostasArquivo = {(pasta / "ruim.xml").string()};
    Clicar(Sat().Button2);
    EXPECT_FALSE(operador.mensagens.empty());
    EXPECT_FALSE(std::filesystem::exists(pasta / "extrato.prn"));

    operador.respostasArquivo = {kCFeAutorizado};
    Clicar(Sat().Button2);
    EXPECT_THAT(operador.mensagens, ::testing::ElementsAre(::testing::StartsWith("Extrato impresso em ")));
    EXPECT_NE(Impresso().find("SAT No. "), std::string::npos);
    EXPECT_TRUE(Sat().btn_VisualizarExtratoImpressao->isEnabled());

    Sat().cbxModeloPosPrinter->setCurrentIndex(-1);
    operador.respostasArquivo = {kCFeAutorizado};
    Clicar(Sat().Button2);
    EXPECT_TRUE(Mostrou("EPosPrinterException - Modelo da impressora não escolhido"_cp));
}

// "Testar Impressão" com um arquivo que não é um CF-e autorizado inteiro: a razão aparece, nada
// é impresso e o CF-e já carregado continua o mesmo
TEST_F(TestarVenda, TestarImpressaoRecusaOQueNaoEhCFeCompleto) {
    operador.respostasArquivo = {kCFeAutorizado};
    Clicar(Sat().Button2);
    ASSERT_THAT(operador.mensagens, ::testing::ElementsAre(::testing::StartsWith("Extrato impresso em ")));
    const std::string chave = Componente().CFe.infCFe.ID;
    std::filesystem::remove(pasta / "extrato.prn");
    const std::string venda = LerArquivo(kCFeAutorizado);
    pasta.Gravar("canc.xml", teste::LerDadoReal("cancelarultimavenda/cfecanc-autorizado.xml"));
    pasta.Gravar("resposta.txt", "123456|06000|0000|Emitido com sucesso|||");
    pasta.Gravar("cortado.xml", venda.substr(0, 900));
    const std::pair<const char*, const char*> casos[] = {
        {"canc.xml", "O documento não é um CF-e: o elemento raiz é <CFeCanc>"},
        {"resposta.txt", "O documento não é um CF-e: não há um elemento <CFe>"},
        {"cortado.xml", "O CF-e está incompleto: falta a tag de fechamento </numeroCaixa>"},
    };
    for (const auto& [arquivo, razao] : casos) {
        operador.mensagens.clear();
        operador.respostasArquivo = {(pasta / arquivo).string()};
        Clicar(Sat().Button2);
        EXPECT_TRUE(Mostrou("EDocumentoInvalido - "_cp + Utf8ParaCp1252(razao))) << arquivo;
        EXPECT_FALSE(std::filesystem::exists(pasta / "extrato.prn")) << arquivo;
        EXPECT_EQ(Componente().CFe.infCFe.ID, chave) << arquivo;
    }
}

TEST_F(TestarVenda, VisualizarExtratoMostraOQRCodeEGravaOPNG) {
    EXPECT_FALSE(Sat().btn_VisualizarExtrato->isEnabled());
    operador.respostasArquivo = {kCFeAutorizado};
    Clicar(Sat().Button2);
    ASSERT_TRUE(Sat().btn_VisualizarExtrato->isEnabled());
    const cfe::TCFe& venda = Componente().CFe;
    const std::string esperado = TQuirSATExtratoClass::CalcularConteudoQRCode(
        venda.infCFe.ID, venda.ide.DataHoraEmissao, venda.Total.vCFe, venda.Dest.CNPJCPF, venda.ide.assinaturaQRCODE);

    QImage vista;
    Pagina().ExibirDialogo = [&](QDialog& dialogo) {
        auto& extrato = dynamic_cast<TDialogoVisualizarExtrato&>(dialogo);
        vista = extrato.Imagem();
        operador.respostasArquivo = {(pasta / "extrato.png").string()};
        dialogo.findChild<QPushButton*>("btn_SalvarPNG")->click();
    };
    Clicar(Sat().btn_VisualizarExtrato);
    ASSERT_FALSE(vista.isNull());
    std::vector<std::string> qr;
    for (const TSimbolo& s : LerCodigos(vista))
        if (s.tipo == ZBAR_QRCODE) qr.push_back(s.dados);
    ASSERT_EQ(qr.size(), 1u);
    EXPECT_EQ(qr[0], esperado);
    QImage gravada(QString::fromStdString((pasta / "extrato.png").string()));
    EXPECT_EQ(gravada.size(), vista.size());
}

}  // namespace
}  // namespace quir::teste
