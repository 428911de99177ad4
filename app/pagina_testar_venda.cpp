/*
 * Runs the "Testar Venda" tab on the SAT object it shares with TPaginaSATJanela: it generates a
 * test sale into mVendaEnviar, sends it, offers recovery of a sale whose answer never reached
 * disk, builds and sends cancellations, and prints receipts. Every button action goes through
 * paginaSAT_.Executar, so an exception ends in MostrarErro rather than escaping the Qt slot.
 * Printing goes through posPrinter_, whose outgoing bytes are copied into enviados_. Each print
 * stores those bytes in ultimoExtrato_ for the preview dialog, and the constructor plugs
 * btn_GerarVendaClick into the SAT page's GerarVendaTeste hook.
 */
#include "app/pagina_testar_venda.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <filesystem>

#include "app/pagina_sat.h"
#include "app/texto_qt.h"
#include "app/visualizar_extrato.h"
#include "cfe/conferencia.h"
#include "cfe/venda_teste.h"
#include "cfe/xml_util.h"
#include "comum/datahora.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "comum/utilitarios.h"
#include "printing/extrato_pagina_sat.h"
#include "sat/conselhos_sat.h"
#include "sat/paginas_sat.h"
#include "ui_pagina_sat.h"

namespace quir {
namespace {

// Texto de um memo de XML: em UTF-8 quando ele mesmo declara, senão no código do sistema
std::string TextoXML(const QPlainTextEdit& memo) {
    // Only the first 200 characters are checked for a UTF-8 declaration; without one, the text is
    // converted by DeQString instead.
    const QString texto = memo.toPlainText();
    if (DeclaraUTF8(texto.left(200).toUtf8().toStdString())) return texto.toUtf8().toStdString();
    return DeQString(texto);
}

// A pasta mais funda que existe no caminho: o diálogo de arquivo abre nela
std::string PastaExistente(std::filesystem::path pasta) {
    // Passing an error_code keeps is_directory from throwing on unreadable paths; an error simply
    // counts as "not a directory" and the loop climbs further.
    std::error_code erro;
    // A trailing separator leaves no filename, so "C:/vendas/" is first trimmed to "C:/vendas"
    // before the search.
    if (!pasta.has_filename()) pasta = pasta.parent_path();
    // Climbs until an existing directory, an empty path or the root (no relative part) is reached,
    // e.g. "C:/vendas/A/B" with only "C:/vendas" present returns "C:/vendas".
    while (!pasta.empty() && !std::filesystem::is_directory(pasta, erro) && pasta.has_relative_path())
        pasta = pasta.parent_path();
    return pasta.string();
}

}  // namespace

TPaginaTestarVenda::TPaginaTestarVenda(Ui::TPaginaSAT& pagina, TPaginaSATJanela& paginaSAT, TOperador& operador,
                                       QObject* pai)
    : QObject(pai),
      ExibirDialogo([](QDialog& dialogo) { dialogo.exec(); }),
      ui_(pagina),
      paginaSAT_(paginaSAT),
      sat_(paginaSAT.SAT()),
      operador_(operador) {
    // The defaults are set before the send hook is installed, so later configuration starts from
    // them.
    PadroesExtratoSAT(posPrinter_, extrato_);
    // Guarda o que vai à porta para a visualização, sem impedir o envio
    posPrinter_.OnEnviarStringDevice = [this](const std::string& bytes, bool&) { enviados_ += bytes; };
    // toggled fires only on changes, so the radio's initial state has to be applied here once.
    if (ui_.cbUsarEscPos->isChecked()) extrato_.SetQuirSAT(&sat_);
    connect(ui_.cbUsarEscPos, &QRadioButton::toggled, this,
            [this](bool marcado) { extrato_.SetQuirSAT(marcado ? &sat_ : nullptr); });
    paginaSAT_.GerarVendaTeste = [this] { btn_GerarVendaClick(); };
    // Ao abrir "Testar Venda" com uma venda sem resposta tratada, a recuperação é oferecida
    connect(ui_.pc_SAT, &QTabWidget::currentChanged, this, [this](int) {
        // currentChanged fires for every tab; only the test-sale tab triggers the offer, and
        // repetir=false keeps one session from being offered on every switch.
        if (ui_.pc_SAT->currentWidget() == ui_.tsTestarVenda)
            paginaSAT_.Executar([this] { OferecerRecuperacao(false); });
    });
    LigarBotoes();
}

void TPaginaTestarVenda::LigarBotoes() {
    using P = TPaginaTestarVenda;
    // Both preview buttons map to the same action.
    const std::pair<QPushButton*, void (P::*)()> botoes[] = {
        {ui_.btn_GerarVenda, &P::btn_GerarVendaClick},
        {ui_.btn_EnviarVenda, &P::btn_EnviarVendaClick},
        {ui_.btn_RecuperarVenda, &P::btn_RecuperarVendaClick},
        {ui_.btn_ImprimirExtratoVenda, &P::btn_ImprimirExtratoVendaClick},
        {ui_.btn_ImprimirExtratoVendaResumido, &P::btn_ImprimirExtratoVendaResumidoClick},
        {ui_.btn_ImprimirExtratoCancelamento, &P::btn_ImprimirExtratoCancelamentoClick},
        {ui_.btn_GerarCancelamento, &P::btn_GerarCancelamentoClick},
        {ui_.btn_EnviarCancelamento, &P::btn_EnviarCancelamentoClick},
        {ui_.Button2, &P::Button2Click},
        {ui_.btn_VisualizarExtrato, &P::btn_VisualizarExtratoClick},
        {ui_.btn_VisualizarExtratoImpressao, &P::btn_VisualizarExtratoClick},
    };
    // The member pointer is copied into each lambda, so the table can go out of scope after the
    // connects.
    for (const auto& [botao, acao] : botoes)
        connect(botao, &QPushButton::clicked, this,
                [this, a = acao] { paginaSAT_.Executar([this, a] { (this->*a)(); }); });
    // The preview stays disabled until Imprimir has captured a receipt.
    for (QPushButton* botao : {ui_.btn_VisualizarExtrato, ui_.btn_VisualizarExtratoImpressao}) botao->setEnabled(false);
}

void TPaginaTestarVenda::btn_GerarVendaClick() {
    // The emitter is refreshed first so the generated XML carries the current emitter data.
    if (paginaSAT_.PreencherDadosEmitente) paginaSAT_.PreencherDadosEmitente();
    ui_.pc_Logs->setCurrentWidget(ui_.tsXMLGerado);
    ui_.mVendaEnviar->clear();
    const std::string xml = sat::GerarVendaTesteSAT(sat_, paginaSAT_.Valores());
    ui_.mVendaEnviar->setPlainText(QString::fromUtf8(xml.data(), static_cast<qsizetype>(xml.size())));
    ui_.mLog->appendPlainText("Venda Gerada");
}

void TPaginaTestarVenda::btn_EnviarVendaClick() {
    // o novo envio troca a sessão gravada: antes dele, a última chance de recuperar pela sessão
    if (OferecerRecuperacao(true)) return;
    if (!operador_.Pergunta("Confirma o Envio da Venda ao SAT ? Autorizada, a venda é um CF-e emitido."_cp,
                            "Confirmação"_cp))
        return;
    // The confirmation comes first; an empty memo is then filled with a fresh test sale before
    // sending.
    if (ui_.mVendaEnviar->toPlainText().isEmpty()) btn_GerarVendaClick();
    ui_.pc_Logs->setCurrentWidget(ui_.tsLogComandos);
    bool falhou = false;
    try {
        sat_.EnviarDadosVenda(TextoXML(*ui_.mVendaEnviar));
    } catch (const std::exception& erro) {
        paginaSAT_.MostrarErro(erro);  // o erro antes da oferta de recuperação
        falhou = true;
    }
    // A failed send can still leave a recorded session, so recovery is offered again; only a send
    // that did not throw and returned code 6000 shows the received XML.
    if (OferecerRecuperacao(true) || falhou || sat_.Resposta.codigoDeRetorno != 6000) return;
    paginaSAT_.MostrarXML(*ui_.mRecebido, "recebido-temp.xml", sat_.CFe.ObterXML());
    ui_.pc_Logs->setCurrentWidget(ui_.tsXMLRecebido);
}

bool TPaginaTestarVenda::OferecerRecuperacao(bool repetir) {
    const std::optional<int> sessao = sat::SessaoVendaGravada();
    // Returns false with no recorded session, or when this session was already offered and repetir
    // is false.
    if (!sessao || (!repetir && sessao == sessaoOferecida_)) return false;
    // Marked before asking, so a refusal also counts as offered.
    sessaoOferecida_ = sessao;
    if (!operador_.Pergunta("A resposta da venda da sessão "_cp + std::to_string(*sessao) +
                                " não chegou ao disco: o SAT pode tê-la autorizado.\r\nRecuperar a venda agora ? "
                                "O SAT é consultado por essa sessão e o CF-e é gravado na pasta de vendas "
                                "(depois, pelo botão \"Recuperar Venda\")."_cp,
                            "Confirmação"_cp))
        return false;
    btn_RecuperarVendaClick();
    // True tells the caller that recovery ran instead of its own action.
    return true;
}

void TPaginaTestarVenda::btn_RecuperarVendaClick() {
    if (!sat_.Inicializado()) paginaSAT_.btn_InicializarClick();
    ui_.pc_Logs->setCurrentWidget(ui_.tsLogComandos);
    // Each early return ends the method after telling the operator why nothing was recovered.
    if (!sat_.RecuperarUltimaVenda()) return operador_.Mensagem(sat::NenhumaVendaARecuperar());
    const TQuirSATResposta& r = sat_.Resposta;
    // An empty RetornoStr means the SAT gave no answer at all, which is reported differently from
    // an error code.
    if (r.RetornoStr.empty())
        return operador_.Mensagem(
            "A venda não foi recuperada: o SAT não respondeu. Confira a comunicação com o "
            "SAT e tente de novo."_cp);
    if (r.codigoDeRetorno != 6000)
        return operador_.Mensagem("A venda não foi recuperada: o SAT respondeu "_cp +
                                  sat::CodigoSATComZeros(r.codigoDeRetorno) + " - " + r.mensagemRetorno + ".");
    paginaSAT_.MostrarXML(*ui_.mRecebido, "recebido-temp.xml", sat_.CFe.ObterXML());
    ui_.pc_Logs->setCurrentWidget(ui_.tsXMLRecebido);
    operador_.Mensagem("Venda recuperada: CF-e "_cp + sat_.CFe.infCFe.ID + " gravado em " + sat_.CFe.NomeArquivoAtual +
                       ". O extrato sai em \"Imprimir Extrato da Venda\"."_cp);
}

// Impressora da janela com o que está na página "Impressão "
void TPaginaTestarVenda::PrepararExtrato() {
    // Printer settings are refreshed only when the SAT prints through this page's extrato_, which
    // is attached while cbUsarEscPos is checked.
    if (sat_.Extrato == &extrato_)
        ConfigurarExtratoSAT(posPrinter_, extrato_, paginaSAT_.Valores(), paginaSAT_.Fabricante());
}

void TPaginaTestarVenda::Imprimir(void (sat::TQuirSAT::*impressao)()) {
    PrepararExtrato();
    // Cleared so enviados_ holds only this print's bytes; if the print throws, the previous
    // ultimoExtrato_ and button state are kept.
    enviados_.clear();
    (sat_.*impressao)();
    // The bytes are paired with a snapshot of the printer configuration so the preview renders
    // them as that printer would.
    ultimoExtrato_ = TExtratoImpresso{enviados_, ConfigDaImpressora(posPrinter_)};
    for (QPushButton* botao : {ui_.btn_VisualizarExtrato, ui_.btn_VisualizarExtratoImpressao}) botao->setEnabled(true);
    operador_.Mensagem("Extrato impresso em "_cp + posPrinter_.Porta() + ".");
}

// A pasta em que as vendas deste emitente são gravadas (CNPJ e mês), ou a parte dela que já existe
std::string TPaginaTestarVenda::PastaVendas() {
    const sat::TValoresPaginaSAT v = paginaSAT_.Valores();
    // The CNPJ is reduced to digits, e.g. "12.345.678/0001-90" becomes "12345678000190", and
    // combined with today's date by CalcPath.
    return PastaExistente(sat_.CalcPath(sat_.ConfigArquivos.PastaCFeVenda(), SomenteNumeros(v.emitCNPJ), Hoje()));
}

void TPaginaTestarVenda::btn_ImprimirExtratoVendaClick() { Imprimir(&sat::TQuirSAT::ImprimirExtratoVenda); }

void TPaginaTestarVenda::btn_ImprimirExtratoVendaResumidoClick() {
    Imprimir(&sat::TQuirSAT::ImprimirExtratoVendaResumido);
}

void TPaginaTestarVenda::btn_ImprimirExtratoCancelamentoClick() {
    Imprimir(&sat::TQuirSAT::ImprimirExtratoCancelamento);
}

void TPaginaTestarVenda::btn_GerarCancelamentoClick() {
    // A cancelled dialog yields no file and leaves the memos unchanged.
    const auto arquivo = operador_.AbrirArquivo("Abrir", "Arquivo XML (*.xml)", PastaVendas());
    if (!arquivo) return;
    ui_.mCancelamentoEnviar->setPlainText(ParaQString(sat::GerarCancelamentoSAT(sat_, *arquivo)));
    // The cancellation key is shown so that sending can reuse it.
    ui_.edChaveCancelamento->setText(ParaQString(sat_.CFeCanc.infCFe.chCanc));
    ui_.pc_Logs->setCurrentWidget(ui_.tsXMLCancelamento);
}

void TPaginaTestarVenda::btn_EnviarCancelamentoClick() {
    if (!operador_.Pergunta(
            "Confirma o Cancelamento da Venda no SAT ? Cancelada, a venda não pode ser restabelecida."_cp,
            "Confirmação"_cp))
        return;
    ui_.pc_Logs->setCurrentWidget(ui_.tsLogComandos);
    // With XML in the memo, the key comes from the edit box, or from that XML when the box is
    // empty; with an empty memo, the SAT cancels its last sale and the memo then shows the XML it
    // built.
    if (!ui_.mCancelamentoEnviar->toPlainText().isEmpty()) {
        const std::string dados = TextoXML(*ui_.mCancelamentoEnviar);
        if (ui_.edChaveCancelamento->text().isEmpty()) {
            sat_.CFeCanc.InterpretarXML(dados);
            ui_.edChaveCancelamento->setText(ParaQString(sat_.CFeCanc.infCFe.chCanc));
        }
        sat_.CancelarUltimaVenda(DeQString(ui_.edChaveCancelamento->text()), dados);
    } else {
        sat_.CancelarUltimaVenda();
        ui_.mCancelamentoEnviar->setPlainText(ParaQString(sat_.CFeCanc.MontarXML(true)));
    }
    // Only return code 7000 leads to showing the received cancellation XML.
    if (sat_.Resposta.codigoDeRetorno != 7000) return;
    paginaSAT_.MostrarXML(*ui_.mRecebido, "recebido-temp.xml", sat_.CFeCanc.ObterXML());
    ui_.pc_Logs->setCurrentWidget(ui_.tsXMLRecebido);
}

void TPaginaTestarVenda::Button2Click() {
    const auto arquivo = operador_.AbrirArquivo("Selecione o CF-e", "Arquivo XML (*.xml)", PastaVendas());
    // An empty or whitespace-only path is ignored.
    if (!arquivo || Aparar(*arquivo).empty()) return;
    // Só um CF-e autorizado inteiro vira extrato; outro documento é recusado antes de ser lido
    const std::string texto = cfe::LerDocumentoCompleto(*arquivo, cfe::TTipoDocumento::CFe);
    sat_.CFe.InterpretarXML(texto);
    sat_.CFe.NomeArquivoAtual = *arquivo;
    Imprimir(&sat::TQuirSAT::ImprimirExtratoVenda);
}

void TPaginaTestarVenda::btn_VisualizarExtratoClick() {
    // Nothing has been printed yet, so there is nothing to show.
    if (!ultimoExtrato_) return;
    const TExtratoVisualizado visto = VisualizarExtrato(ultimoExtrato_->bytes, ultimoExtrato_->config);
    TDialogoVisualizarExtrato dialogo(visto.imagem, operador_, ui_.tsTestarVenda->window());
    // ExibirDialogo runs the dialog modally by default.
    ExibirDialogo(dialogo);
}

}  // namespace quir
