#include "app/configuracao_fiscal.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

#include "app/foco.h"
#include "app/operador_qt.h"
#include "app/painel_rede.h"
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

// Linha de uma lista de consulta: a chave e os dois campos mostrados
struct TLinhaLista {
    QVariant chave;
    std::string campo1;
    std::string campo2;
};

// A lista mostra os dois campos em colunas; a caixa fechada mostra o primeiro
void PreencheLista(QComboBox& lista, const std::vector<TLinhaLista>& linhas, const QVariant& chave) {
    auto* modelo = new QStandardItemModel(static_cast<int>(linhas.size()), 2, &lista);
    for (int i = 0; i < static_cast<int>(linhas.size()); ++i) {
        auto* item = new QStandardItem(ParaQString(linhas[i].campo1));
        item->setData(linhas[i].chave, Qt::UserRole);
        modelo->setItem(i, 0, item);
        modelo->setItem(i, 1, new QStandardItem(ParaQString(linhas[i].campo2)));
    }
    if (!qobject_cast<QTableView*>(lista.view())) {
        auto* vista = new QTableView(&lista);
        vista->setSelectionBehavior(QAbstractItemView::SelectRows);
        vista->horizontalHeader()->hide();
        vista->verticalHeader()->hide();
        vista->setShowGrid(false);
        lista.setView(vista);
    }
    lista.setModel(modelo);  // o modelo anterior, filho da lista, é destruído por ela
    if (auto* vista = qobject_cast<QTableView*>(lista.view())) vista->resizeColumnsToContents();
    lista.setCurrentIndex(chave.isValid() ? lista.findData(chave, Qt::UserRole) : -1);
}

// Chave da linha escolhida; nada quando a lista não mostra texto
QVariant ChaveEscolhida(const QComboBox& lista) {
    if (lista.currentIndex() < 0 || lista.currentText().isEmpty()) return {};
    return lista.currentData(Qt::UserRole);
}

}  // namespace

Tfrm_ConfiguracaoImpressoraFiscal::Tfrm_ConfiguracaoImpressoraFiscal(TOperador& operador, TDM& dm, QWidget* pai)
    : QWidget(pai, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      DataVersao(DataCompilacao(CarimboExecutavel(QCoreApplication::applicationFilePath().toStdString()))),
      ui_(std::make_unique<Ui::Tfrm_ConfiguracaoImpressoraFiscal>()),
      ecf_(std::make_unique<Ui::TPaginaECF>()),
      sat_(std::make_unique<Ui::TPaginaSAT>()),
      rede_(std::make_unique<Ui::TPaginaRede>()),
      operador_(operador),
      dm_(dm) {
    ui_->setupUi(this);
    legendaProjeto_ = windowTitle();
    setFixedSize(kLargura, kAltura);
    MontaPaginas();
    PreencheValoresInstalacao();
    ProtegeRadiosEmitente();
    LigaPainelRede();
    LigaPaginaECF();
    LigaPaginaSAT();
    for (QComboBox* lista : {ui_->dbl_Empresa, ui_->dbl_Estabelecimento}) lista->installEventFilter(this);

    connect(ui_->rb_ECF, &QRadioButton::toggled, this, [this](bool marcado) {
        if (marcado) rb_ECFClick();
    });
    connect(ui_->rb_SAT, &QRadioButton::toggled, this, [this](bool marcado) {
        if (marcado) rb_SATClick();
    });
    connect(ecf_->btn_Fechar, &QPushButton::clicked, this, &Tfrm_ConfiguracaoImpressoraFiscal::btn_FecharClick);
    // O fechamento grava o PDV.INI nos dois modos, como "Gravar PDV.INI"
    connect(sat_->btn_FecharSAT, &QPushButton::clicked, this, &Tfrm_ConfiguracaoImpressoraFiscal::btn_FecharClick);

    new TPreVisualizaTeclas(
        *this, [this](QKeyEvent& t) { return FormKeyPress(t); }, [this](QKeyEvent& t) { return FormKeyUp(t); });
    new TFocoNosBotoes(*this);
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
    dm_.OpcaoModo.clear();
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
        operador_.Mensagem(
            "Para realizar um novo cadastro é necessário a intervenção técnica da Quiribel Softwares."_cp);
        Encerrar();
        return;
    }
    if (!IniciaBanco()) return;
    paginaECF_->BloqueiaDadosPAF();
    FocaControle(ui_->dbl_Empresa, false);
    if (*modo == TModo::ECF)
        paginaECF_->btn_Atualizar_Dados_ECFClick();
    else if (PreencherSAT)
        PreencherSAT();
}

void Tfrm_ConfiguracaoImpressoraFiscal::AplicaModo(TModo modo) {
    ui_->rb_ECF->setEnabled(false);
    ui_->rb_SAT->setEnabled(false);
    const bool sat = modo == TModo::SAT;
    dm_.OpcaoModo.assign(1, sat ? '2' : '1');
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

// Lê o "PDV.INI", conecta e preenche as listas; a falha na conexão já foi mostrada e encerra
bool Tfrm_ConfiguracaoImpressoraFiscal::IniciaBanco() {
    std::optional<TInicioBanco> inicio = dm_.IniciarSessao(operador_);
    if (!inicio) {
        Encerrar();
        return false;
    }
    if (BancoConectado) BancoConectado();
    PreencheEmpresas(inicio->empresas, inicio->empresaInicial);
    PreencheEstabelecimentos(inicio->estabelecimentos, inicio->estabelecimentoInicial);
    return true;
}

void Tfrm_ConfiguracaoImpressoraFiscal::PreencheEmpresas(const std::vector<TEmpresa>& empresas,
                                                         std::optional<int64_t> inicial) {
    std::vector<TLinhaLista> linhas;
    for (const TEmpresa& e : empresas)
        linhas.push_back({QVariant::fromValue<qlonglong>(e.codigo), e.descricao, std::to_string(e.codigo)});
    PreencheLista(*ui_->dbl_Empresa, linhas, inicial ? QVariant::fromValue<qlonglong>(*inicial) : QVariant());
}

void Tfrm_ConfiguracaoImpressoraFiscal::PreencheEstabelecimentos(const std::vector<TEstabelecimento>& lista,
                                                                 const std::optional<std::string>& chave) {
    std::vector<TLinhaLista> linhas;
    for (const TEstabelecimento& e : lista) linhas.push_back({ParaQString(e.codigo), e.descricao, e.cnpj});
    estabelecimentos_ = lista;
    PreencheLista(*ui_->dbl_Estabelecimento, linhas, chave ? ParaQString(*chave) : QVariant());
}

TListasJanela Tfrm_ConfiguracaoImpressoraFiscal::ListasEscolhidas() const {
    TListasJanela listas;
    const QVariant empresa = ChaveEscolhida(*ui_->dbl_Empresa);
    if (empresa.isValid()) listas.empresa = empresa.toLongLong();
    listas.estabelecimento = ChaveEstabelecimento();
    const int linha = ui_->dbl_Estabelecimento->currentIndex();
    if (listas.estabelecimento && linha >= 0 && linha < static_cast<int>(estabelecimentos_.size()))
        listas.dadosEstabelecimento = estabelecimentos_[linha];
    return listas;
}

// Saída da lista de empresas: a lista de estabelecimentos passa a ter só os da empresa; o
// estabelecimento escolhido continua se for dela
void Tfrm_ConfiguracaoImpressoraFiscal::dbl_EmpresaExit() {
    const QVariant chave = ChaveEscolhida(*ui_->dbl_Empresa);
    const QVariant estabelecimento = ChaveEscolhida(*ui_->dbl_Estabelecimento);
    std::vector<TEstabelecimento> lista;
    ExecutaMostrandoErro(operador_, [&] {
        lista = dm_.SairEmpresa(chave.isValid() ? std::optional<int64_t>(chave.toLongLong()) : std::nullopt);
    });
    PreencheEstabelecimentos(
        lista, estabelecimento.isValid() ? std::optional(DeQString(estabelecimento.toString())) : std::nullopt);
}

void Tfrm_ConfiguracaoImpressoraFiscal::dbl_EstabelecimentoExit() {
    dm_.SairEstabelecimento(ChaveEstabelecimento());
    if (EstabelecimentoEscolhido) EstabelecimentoEscolhido();
}

std::optional<std::string> Tfrm_ConfiguracaoImpressoraFiscal::ChaveEstabelecimento() const {
    const QVariant chave = ChaveEscolhida(*ui_->dbl_Estabelecimento);
    return chave.isValid() ? std::optional(DeQString(chave.toString())) : std::nullopt;
}

bool Tfrm_ConfiguracaoImpressoraFiscal::eventFilter(QObject* alvo, QEvent* evento) {
    // Só a saída para outro controle da janela, com o banco aberto, conta; a lista aberta ou
    // outra janela à frente não
    const auto motivo = evento->type() == QEvent::FocusOut ? static_cast<QFocusEvent*>(evento)->reason()
                                                           : Qt::ActiveWindowFocusReason;
    if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason && dm_.Conectado()) {
        if (alvo == ui_->dbl_Empresa) dbl_EmpresaExit();
        if (alvo == ui_->dbl_Estabelecimento) dbl_EstabelecimentoExit();
    }
    return QWidget::eventFilter(alvo, evento);
}

// Termina o programa sem a sequência de fechamento: nada é gravado
void Tfrm_ConfiguracaoImpressoraFiscal::Encerrar() {
    encerrado_ = true;
    hide();
    emit ProgramaEncerrado();
}

// Todo jeito de fechar (botões, sistema de janelas, fim da sessão) passa por aqui. Uma falha
// deixa a janela aberta com a mensagem; o fechamento seguinte é o final e sempre fecha.
void Tfrm_ConfiguracaoImpressoraFiscal::closeEvent(QCloseEvent* evento) {
    if (!encerrado_ && !FechaSessao(operador_, falhouAoFechar_) && !sessaoEncerrada_) {
        falhouAoFechar_ = true;
        evento->ignore();
        return;
    }
    evento->accept();
    emit ProgramaEncerrado();
}

// Arquivos de exportação, chaves do "PDV.INI" e as seções do SAT e da impressora; cada tentativa
// refaz só o que faltou. Verdadeiro quando tudo foi gravado.
bool Tfrm_ConfiguracaoImpressoraFiscal::FechaSessao(TOperador& quem, bool final) {
    if (sessaoEncerrada_) return true;
    const bool gravado = dm_.EncerrarSessao(quem, GravarPdvIni, final);
    sessaoEncerrada_ = gravado || final;
    return gravado;
}

bool Tfrm_ConfiguracaoImpressoraFiscal::EncerrarPorFora(TOperador& registro) {
    return encerrado_ || FechaSessao(registro, true);
}

bool Tfrm_ConfiguracaoImpressoraFiscal::FormKeyPress(QKeyEvent& tecla) {
    return AcionaBotaoPorEnter(*this, tecla) || MoveFocoPorTecla(*this, tecla);
}

// O GT mostrado passa a ser o que o registro gravaria
bool Tfrm_ConfiguracaoImpressoraFiscal::FormKeyUp(QKeyEvent& tecla) {
    const TMoeda acrescimo = tecla.key() == Qt::Key_F1 ? TMoeda::DeInteiro(10) : TMoeda();
    if (acrescimo == dm_.DadosECF.AcrescimoGT) return false;
    dm_.DadosECF.AcrescimoGT = acrescimo;
    paginaECF_->MostraGT();
    return false;
}

// A leitura da impressora pode encerrar o programa; o botão de zerar a versão do banco da página
// do SAT faz o mesmo que o da página da impressora fiscal
void Tfrm_ConfiguracaoImpressoraFiscal::LigaPaginaECF() {
    paginaECF_ = new TPaginaECFJanela(*ecf_, *ui_, *ts_IF_, operador_, dm_, this);
    paginaECF_->Estabelecimento = [this] { return ChaveEstabelecimento(); };
    paginaECF_->EncerrarPrograma = [this] { Encerrar(); };
    connect(sat_->btn_ZerarVersao, &QPushButton::clicked, paginaECF_, &TPaginaECFJanela::btn_ZeraBDClick);
}

// A página do SAT preenche as listas e lê o "PDV.INI" no início; o fechamento grava as seções
// (só quando foram lidas: no modo ECF elas ficam como estão)
void Tfrm_ConfiguracaoImpressoraFiscal::LigaPaginaSAT() {
    paginaSAT_ = new TPaginaSATJanela(*sat_, *ui_, *ts_Sat_, operador_, dm_, this);
    testarVenda_ = new TPaginaTestarVenda(*sat_, *paginaSAT_, operador_, this);
    PreencherSAT = [this] {
        paginaSAT_->PreencherListas();
        paginaSAT_->Executar([this] {
            paginaSAT_->MarcarFabricanteGravado();
            paginaSAT_->btn_LerClick();
        });
    };
    GravarPdvIni = [this] {
        if (paginaSAT_->PdvIniLido()) paginaSAT_->btn_SalvarClick();
    };
    paginaSAT_->Listas = [this] { return ListasEscolhidas(); };
    EstabelecimentoEscolhido = [this] { paginaSAT_->Executar(paginaSAT_->PreencherDadosEmitente); };
    new TPainelRedeJanela(*rede_, *sat_, *paginaSAT_, operador_, this);
}

void Tfrm_ConfiguracaoImpressoraFiscal::rb_ECFClick() { ui_->pc_Geral->setCurrentWidget(ts_IF_); }

void Tfrm_ConfiguracaoImpressoraFiscal::rb_SATClick() { ui_->pc_Geral->setCurrentWidget(ts_Sat_); }

void Tfrm_ConfiguracaoImpressoraFiscal::btn_FecharClick() { close(); }

}  // namespace quir
