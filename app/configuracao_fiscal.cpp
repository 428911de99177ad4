#include "app/configuracao_fiscal.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include "app/foco.h"
#include "app/teclas.h"
#include "app/texto_qt.h"
#include "comum/instalacao.h"
#include "comum/paginacodigo.h"
#include "ui_configuracao_fiscal.h"
#include "ui_pagina_ecf.h"
#include "ui_pagina_rede.h"
#include "ui_pagina_sat.h"

namespace quir {
namespace {

constexpr int kLargura = 661;
constexpr int kAltura = 614;
constexpr int kPaginaRede = 5;  // entre "Testar Venda" e "Log's"

}  // namespace

Tfrm_ConfiguracaoImpressoraFiscal::Tfrm_ConfiguracaoImpressoraFiscal(TOperador& operador, std::string& opcaoModo,
                                                                     TDadosECF& dadosECF, QWidget* pai)
    : QWidget(pai, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      DataVersao(DataCompilacao(CarimboExecutavel(QCoreApplication::applicationFilePath().toStdString()))),
      ui_(std::make_unique<Ui::Tfrm_ConfiguracaoImpressoraFiscal>()),
      ecf_(std::make_unique<Ui::TPaginaECF>()),
      sat_(std::make_unique<Ui::TPaginaSAT>()),
      rede_(std::make_unique<Ui::TPaginaRede>()),
      operador_(operador),
      opcaoModo_(opcaoModo),
      dadosECF_(dadosECF) {
    ui_->setupUi(this);
    legendaProjeto_ = windowTitle();
    setFixedSize(kLargura, kAltura);
    MontaPaginas();
    PreencheValoresInstalacao();
    ProtegeRadiosEmitente();
    LigaPainelRede();

    connect(ui_->rb_ECF, &QRadioButton::toggled, this, [this](bool marcado) { if (marcado) rb_ECFClick(); });
    connect(ui_->rb_SAT, &QRadioButton::toggled, this, [this](bool marcado) { if (marcado) rb_SATClick(); });
    connect(ecf_->btn_Fechar, &QPushButton::clicked, this, &Tfrm_ConfiguracaoImpressoraFiscal::btn_FecharClick);
    // O fechamento grava o PDV.INI nos dois modos, como "Gravar PDV.INI"
    connect(sat_->btn_FecharSAT, &QPushButton::clicked, this, &Tfrm_ConfiguracaoImpressoraFiscal::btn_FecharClick);

    new TPreVisualizaTeclas(
        *this, [this](QKeyEvent& t) { return FormKeyPress(t); }, [this](QKeyEvent& t) { return FormKeyUp(t); });
    ecf_->edt_CodigoNacional->setFocus(Qt::OtherFocusReason);
}

Tfrm_ConfiguracaoImpressoraFiscal::~Tfrm_ConfiguracaoImpressoraFiscal() = default;

void Tfrm_ConfiguracaoImpressoraFiscal::MontaPaginas() {
    ts_IF_ = new QWidget;
    ecf_->setupUi(ts_IF_);
    ui_->pc_Geral->addTab(ts_IF_, QStringLiteral(" Impressora Fiscal"));
    ts_Sat_ = new QWidget;
    sat_->setupUi(ts_Sat_);
    ui_->pc_Geral->addTab(ts_Sat_, QStringLiteral(" SAT"));
    tsRede_ = new QWidget;
    rede_->setupUi(tsRede_);
    sat_->pc_SAT->insertTab(kPaginaRede, tsRede_, QStringLiteral("Rede"));
    sat_->pc_SAT->setCurrentIndex(0);
}

void Tfrm_ConfiguracaoImpressoraFiscal::PreencheValoresInstalacao() {
    const TInstalacao& instalacao = Instalacao();
    ecf_->edt_Numero_MD5->setText(ParaQString(instalacao.md5PdvExe));
    ecf_->edt_Numero_Laudo->setText(ParaQString(instalacao.numeroLaudo));
    ecf_->edt_NomeContato->setText(ParaQString(instalacao.shContato));
    sat_->edt_CodigoAtivacao->setText(ParaQString(instalacao.codigoAtivacaoBematech));
}

// Os regimes do estabelecimento vêm do cadastro: o operador não os muda
void Tfrm_ConfiguracaoImpressoraFiscal::ProtegeRadiosEmitente() {
    for (QGroupBox* grupo : {sat_->gb_RegTributario, sat_->gb_RegTribISSQN, sat_->gb_IndRatISSQN}) {
        for (QRadioButton* radio : grupo->findChildren<QRadioButton*>()) {
            radio->setAttribute(Qt::WA_TransparentForMouseEvents);
            radio->setFocusPolicy(Qt::NoFocus);
        }
    }
}

void Tfrm_ConfiguracaoImpressoraFiscal::LigaPainelRede() {
    auto mostra = [this] {
        Ui::TPaginaRede& r = *rede_;
        r.gbRedeWiFi->setVisible(r.rgRedeTipoInter_WIFI->isChecked());
        r.gbRedePPPoE->setVisible(r.rgRedeTipoLan_PPPoE->isChecked());
        r.gbRedeIPFIX->setVisible(r.rgRedeTipoLan_IPFIX->isChecked());
        const bool comProxy = r.cbxRedeProxy->currentIndex() > 0;
        for (QWidget* campo : std::initializer_list<QWidget*>{r.edRedeProxyIP, r.edRedeProxyPorta, r.edRedeProxyUser,
                                                              r.edRedeProxySenha})
            campo->setEnabled(comProxy);
    };
    for (QRadioButton* radio : {rede_->rgRedeTipoInter_WIFI, rede_->rgRedeTipoLan_PPPoE, rede_->rgRedeTipoLan_IPFIX})
        connect(radio, &QRadioButton::toggled, this, mostra);
    connect(rede_->cbxRedeProxy, &QComboBox::currentIndexChanged, this, mostra);
    mostra();
}

void Tfrm_ConfiguracaoImpressoraFiscal::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    if (QScreen* tela = screen()) move(tela->availableGeometry().center() - rect().center());
    if (!iniciado_) QTimer::singleShot(0, this, &Tfrm_ConfiguracaoImpressoraFiscal::FormShow);
}

void Tfrm_ConfiguracaoImpressoraFiscal::FormShow() {
    if (iniciado_) return;
    iniciado_ = true;
    opcaoModo_.clear();
    const auto modo = PerguntarModo(operador_);
    if (!modo) {
        close();
        return;
    }
    AplicaModo(*modo);
    AjustaFabricantesPorModo();
    setWindowTitle(legendaProjeto_ + QStringLiteral(" - Versão de Banco de Dados: ") + kVersaoBancoDados +
                   QStringLiteral(" - ") + ParaQString(DataVersao));

    if (!PedirCredencial || !PedirCredencial()) {
        operador_.Mensagem("Para realizar um novo cadastro é necessário a intervenção técnica da Quiribel Softwares."_cp);
        Encerrar();
        return;
    }
    if (!ConectaBanco()) return;
    if (AbrirTabelas) AbrirTabelas();
    BloqueiaDadosPAF();
    FocaControle(ui_->dbl_Empresa, false);
    if (PreencherModo) PreencherModo();
}

void Tfrm_ConfiguracaoImpressoraFiscal::AplicaModo(TModo modo) {
    ui_->rb_ECF->setEnabled(false);
    ui_->rb_SAT->setEnabled(false);
    const bool sat = modo == TModo::SAT;
    opcaoModo_.assign(1, sat ? '2' : '1');
    (sat ? ui_->rb_SAT : ui_->rb_ECF)->setChecked(true);
    QTabWidget& geral = *ui_->pc_Geral;
    geral.setTabVisible(geral.indexOf(ts_IF_), !sat);
    geral.setTabVisible(geral.indexOf(ts_Sat_), sat);
    if (sat) sat_->pc_SAT->setTabVisible(sat_->pc_SAT->indexOf(tsRede_), false);
}

void Tfrm_ConfiguracaoImpressoraFiscal::AjustaFabricantesPorModo() {
    const bool ecfLivre = !ui_->rb_SAT->isChecked();
    for (QRadioButton* r : {ui_->rb_Epson, ui_->rb_Bematech, ui_->rb_Elgin, ui_->rb_Sweda, ui_->rb_Daruma})
        r->setEnabled(ecfLivre);
    const bool satLivre = !ui_->rb_ECF->isChecked();
    for (QRadioButton* r : {ui_->rb_SAT_Bematech, ui_->rb_SAT_Daruma}) r->setEnabled(satLivre);
}

bool Tfrm_ConfiguracaoImpressoraFiscal::ConectaBanco() {
    if (!ConectarBanco) return true;
    try {
        ConectarBanco();
        return true;
    } catch (const std::exception& erro) {
        std::string mensagem = "Conexão com o Banco de Dados não disponível.\r\n"_cp;
        mensagem.append(erro.what());
        operador_.Mensagem(mensagem);
        Encerrar();
        return false;
    }
}

void Tfrm_ConfiguracaoImpressoraFiscal::BloqueiaDadosPAF() {
    for (QLineEdit* campo : {ecf_->edt_NomeAplicativo, ecf_->edt_Versao, ecf_->edt_NomeExecutavel,
                             ecf_->edt_Numero_MD5, ecf_->edt_Numero_Laudo, ecf_->edt_NomeContato})
        campo->setEnabled(false);
}

// Termina o programa sem a sequência de fechamento: nada é gravado
void Tfrm_ConfiguracaoImpressoraFiscal::Encerrar() {
    encerrado_ = true;
    hide();
    emit ProgramaEncerrado();
}

void Tfrm_ConfiguracaoImpressoraFiscal::closeEvent(QCloseEvent* evento) {
    if (!encerrado_ && !opcaoModo_.empty() && FecharSessao) {
        try {
            FecharSessao();
        } catch (const std::exception& erro) {
            operador_.Mensagem(erro.what());
            evento->ignore();
            return;
        }
    }
    evento->accept();
}

bool Tfrm_ConfiguracaoImpressoraFiscal::FormKeyPress(QKeyEvent& tecla) { return MoveFocoPorTecla(*this, tecla); }

bool Tfrm_ConfiguracaoImpressoraFiscal::FormKeyUp(QKeyEvent& tecla) {
    dadosECF_.AcrescimoGT = tecla.key() == Qt::Key_F1 ? TMoeda::DeInteiro(10) : TMoeda();
    return false;
}

void Tfrm_ConfiguracaoImpressoraFiscal::rb_ECFClick() { ui_->pc_Geral->setCurrentWidget(ts_IF_); }

void Tfrm_ConfiguracaoImpressoraFiscal::rb_SATClick() { ui_->pc_Geral->setCurrentWidget(ts_Sat_); }

void Tfrm_ConfiguracaoImpressoraFiscal::btn_FecharClick() { close(); }

}  // namespace quir
