// Página " SAT" da janela principal: configurações, "PDV.INI" e painel de comandos do SAT
#include "app/pagina_sat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <utility>

#include "app/texto_qt.h"
#include "cfe/conferencia.h"
#include "cfe/xml_util.h"
#include "comum/caminhos.h"
#include "comum/erros.h"
#include "comum/instalacao.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "db/firebird.h"
#include "ecf/biblioteca_ecf.h"
#include "printing/device.h"
#include "sat/erro.h"
#include "sat/resposta.h"
#include "printing/tipos_impressora.h"
#include "sat/conselhos_sat.h"
#include "sat/erro.h"
#include "sat/paginas_sat.h"
#include "sat/registro_sat.h"
#include "ui_configuracao_fiscal.h"
#include "ui_pagina_sat.h"

namespace quir {
namespace {

using sat::TFabricanteSAT;

// PreencherListas casts 0 to 6 to TQuirPosPrinterModelo and TQuirPosPaginaCodigo, so these counts
// must match those enums.
constexpr int kModelosImpressora = 7;
constexpr int kPaginasImpressora = 7;
// Offered after the serial ports found on the machine, whatever the system.
constexpr const char* kPortasFixas[] = {"LPT1",         "LPT2",         "/dev/ttyS0",           "/dev/ttyS1",
                                        "/dev/ttyUSB0", "/dev/ttyUSB1", "\\\\localhost\\Epson", "c:\\temp\\ecf.txt",
                                        "/tmp/ecf.txt"};

std::string Texto(const QLineEdit* campo) { return DeQString(campo->text()); }

// Tipos de erro que chegam à página, do mais específico ao mais geral, com o nome mostrado no log
template <typename E>
bool EhDoTipo(const std::exception& erro) {
    return dynamic_cast<const E*>(&erro) != nullptr;
}

struct TTipoErro {
    const char* nome;
    bool (*eh)(const std::exception&);
};

// NomeErro takes the first match, so each derived type must come before its bases. If logic_error
// came before out_of_range, an out_of_range would be logged as logic_error.
constexpr TTipoErro kTiposErro[] = {
    {"EQuirSATErro", EhDoTipo<sat::EQuirSATErro>},
    {"EErroRespostaSAT", EhDoTipo<EErroRespostaSAT>},
    {"EErroBanco", EhDoTipo<EErroBanco>},
    {"EErroConversao", EhDoTipo<EErroConversao>},
    {"EPosPrinterException", EhDoTipo<EPosPrinterException>},
    {"EQuirDeviceErro", EhDoTipo<EQuirDeviceErro>},
    {"EErroBibliotecaECF", EhDoTipo<EErroBibliotecaECF>},
    {"EErroArquivoXML", EhDoTipo<EErroArquivoXML>},
    {"EDocumentoInvalido", EhDoTipo<cfe::EDocumentoInvalido>},
    {"filesystem_error", EhDoTipo<std::filesystem::filesystem_error>},
    {"system_error", EhDoTipo<std::system_error>},
    {"out_of_range", EhDoTipo<std::out_of_range>},
    {"invalid_argument", EhDoTipo<std::invalid_argument>},
    {"length_error", EhDoTipo<std::length_error>},
    {"logic_error", EhDoTipo<std::logic_error>},
    {"range_error", EhDoTipo<std::range_error>},
    {"overflow_error", EhDoTipo<std::overflow_error>},
    {"runtime_error", EhDoTipo<std::runtime_error>},
    {"bad_alloc", EhDoTipo<std::bad_alloc>},
};

// Nome do tipo do erro, sem o espaço de nomes
const char* NomeErro(const std::exception& erro) {
    for (const TTipoErro& tipo : kTiposErro)
        if (tipo.eh(erro)) return tipo.nome;
    // Types outside the table, std::exception itself included, are named "exception".
    return "exception";
}

// The first checked radio in list order wins; with none checked the result is nullopt.
template <typename E>
std::optional<E> RadioMarcado(std::initializer_list<std::pair<QRadioButton*, E>> radios) {
    for (const auto& [radio, valor] : radios)
        if (radio->isChecked()) return valor;
    return std::nullopt;
}

void AbrirPelaAreaDeTrabalho(const std::filesystem::path& arquivo) {
    // The file goes to the desktop's default application for its type; the result of openUrl is
    // ignored.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(arquivo.string())));
}

}  // namespace

// PreencherDadosEmitente and AbrirComAplicativo get defaults here that the owner may replace.
TPaginaSATJanela::TPaginaSATJanela(Ui::TPaginaSAT& pagina, Ui::Tfrm_ConfiguracaoImpressoraFiscal& principal,
                                   QWidget& abaSAT, TOperador& operador, TDM& dm, QObject* pai)
    : QObject(pai),
      PreencherDadosEmitente([this] { PreencherEmitente(); }),
      AbrirComAplicativo(AbrirPelaAreaDeTrabalho),
      ui_(pagina),
      principal_(principal),
      abaSAT_(abaSAT),
      operador_(operador),
      dm_(dm) {
    // Ranges are set before Mostrar, so setValue clamps values that are out of range.
    ui_.se_NumeroCaixa->setRange(sat::NumeroCaixaMinimo, sat::NumeroCaixaMaximo);
    ui_.sePagCod->setRange(0, sat::PaginaCodigoMaxima);
    for (QSpinBox* campo : {ui_.seColunas, ui_.seLinhasPular, ui_.seEspLinhas})
        campo->setRange(0, sat::ImpressoraNumeroMaximo);
    for (QLineEdit* campo : {ui_.edt_NomeDLL, ui_.edt_Log, ui_.edt_Numero_SerieSAT, ui_.edt_VersaoBD_SAT})
        campo->setReadOnly(true);
    ui_.edt_Numero_SerieSAT->setMaxLength(10);
    for (QPlainTextEdit* memo : {ui_.mRecebido, ui_.mRede}) memo->setReadOnly(true);
    // Os números da impressora ficam zerados até a leitura do "PDV.INI"
    sat::TValoresPaginaSAT tela = guardados_;
    tela.colunas = tela.espacoLinhas = tela.linhasEntreCupons = 0;
    Mostrar(tela);
    // The installation's activation code replaces the one Mostrar just wrote.
    ui_.edt_CodigoAtivacao->setText(ParaQString(Instalacao().codigoAtivacaoBematech));
    ui_.edt_VersaoBD_SAT->setText(ParaQString(std::string(kVersaoBD)));
    // The handlers are connected only after Mostrar, so the initial values written above do not
    // reach sat_'s configuration.
    LigarEventos();
    LigarBotoes();
    LigarEfeitos();
    LigarFabricantes();
}

void TPaginaSATJanela::LigarBotoes() {
    using P = TPaginaSATJanela;
    const std::pair<QPushButton*, void (P::*)()> botoes[] = {
        {ui_.btn_Inicializar, &P::btn_InicializarClick},
        {ui_.btn_Ativar, &P::btn_AtivarClick},
        {ui_.btn_AssociarAssinatura, &P::btn_AssociarAssinaturaClick},
        {ui_.btn_ComunicarCertificado, &P::btn_ComunicarCertificadoClick},
        {ui_.btn_ConsutlarStatus, &P::btn_ConsutlarStatusClick},
        {ui_.btn_ConsultarNumeroSessao, &P::btn_ConsultarNumeroSessaoClick},
        {ui_.btn_TrocarCodigoAtivacao, &P::btn_TrocarCodigoAtivacaoClick},
        {ui_.btn_ExcluirLogs, &P::btn_ExcluirLogsClick},
        {ui_.BitBtn5, &P::BitBtn5Click},
        {ui_.Button1, &P::Button1Click},
        {ui_.btn_Ler, &P::btn_LerClick},
        {ui_.btn_Salvar, &P::btn_SalvarClick},
        {ui_.btn_RegistrarSAT, &P::btn_RegistrarSATClick},
        {ui_.btn_Bloquear, &P::btn_BloquearClick},
        {ui_.btn_ExcluirSAT, &P::btn_ExcluirSATClick},
        {ui_.btn_VerificarEstacao, &P::btn_VerificarEstacaoClick},
    };
    // Every button runs through Executar, so its errors are logged and the status bar refreshed.
    // The member pointer is captured by value.
    for (const auto& [botao, acao] : botoes)
        connect(botao, &QPushButton::clicked, this, [this, a = acao] { Executar([this, a] { (this->*a)(); }); });
    // Commands called directly on sat_. Their returned string is dropped, and the response shows
    // through the log and the bar.
    const std::pair<QPushButton*, std::string (sat::TQuirSAT::*)()> comandos[] = {
        {ui_.btn_Desbloquear, &sat::TQuirSAT::DesbloquearSAT},
        {ui_.btn_AtualizarSoftwareSAT, &sat::TQuirSAT::AtualizarSoftwareSAT},
        {ui_.btn_ConsultarSAT, &sat::TQuirSAT::ConsultarSAT},
    };
    for (const auto& [botao, comando] : comandos)
        connect(botao, &QPushButton::clicked, this, [this, c = comando] { Executar([this, c] { (sat_.*c)(); }); });
    // The log name is relative to the program folder.
    connect(ui_.SbArqLog, &QPushButton::clicked, this,
            [this] { AbrirComAplicativo(PastaPrograma() / Texto(ui_.edt_Log)); });
}

void TPaginaSATJanela::LigarEfeitos() {
    const std::pair<QCheckBox*, std::function<void(bool)>> arquivos[] = {
        {ui_.cb_SalvarCFe, [this](bool v) { sat_.ConfigArquivos.SalvarCFe = v; }},
        {ui_.cb_SalvarCFeCanc, [this](bool v) { sat_.ConfigArquivos.SalvarCFeCanc = v; }},
        {ui_.cb_SalvarEnvio, [this](bool v) { sat_.ConfigArquivos.SalvarEnvio = v; }},
        {ui_.cb_SepararPorCNPJ, [this](bool v) { sat_.ConfigArquivos.SepararPorCNPJ = v; }},
        {ui_.cb_SepararPorMES, [this](bool v) { sat_.ConfigArquivos.SepararPorMes(v); }},
    };
    // clicked fires only for user clicks, so setChecked in Mostrar does not touch sat_'s file
    // settings.
    for (const auto& [caixa, efeito] : arquivos) connect(caixa, &QCheckBox::clicked, this, efeito);
    // valueChanged also fires for setValue from code, so Mostrar and the handler below both update
    // sat_.Config and the UTF-8 box.
    connect(ui_.sePagCod, &QSpinBox::valueChanged, this, [this](int valor) {
        sat_.Config.PaginaDeCodigo(valor);
        ui_.cbxUTF8->setChecked(valor == 65001);
    });
    for (QCheckBox* caixa : {ui_.cbxUTF8, ui_.cb_FormatXML})
        connect(caixa, &QCheckBox::clicked, this, [this] {
            sat_.Config.EhUTF8(ui_.cbxUTF8->isChecked());
            ui_.sePagCod->setValue(sat_.Config.PaginaDeCodigo());
        });
    connect(ui_.edt_Versao_SAT, &QLineEdit::textEdited, this, [this](const QString& texto) {
        // textEdited fires for typing only, so setText in Mostrar leaves the config version alone.
        sat_.Config.infCFe_versaoDadosEnt = sat::LerVersaoDadosEnt(DeQString(texto));
    });
    connect(ui_.cb_ModeloSAT, &QComboBox::activated, this, &TPaginaSATJanela::ModeloSATEscolhido);
    // Opening the emitter or software house tab refreshes their data through Executar.
    connect(ui_.pc_SAT, &QTabWidget::currentChanged, this, [this](int) {
        const QWidget* atual = ui_.pc_SAT->currentWidget();
        if ((atual == ui_.tsDadosEmit || atual == ui_.tsDadosSwHouse) && PreencherDadosEmitente)
            Executar(PreencherDadosEmitente);
    });
    connect(principal_.pc_Geral, &QTabWidget::currentChanged, this, [this](int) {
        // Selecting the SAT tab always reopens its data subtab.
        if (principal_.pc_Geral->currentWidget() == &abaSAT_) ui_.pc_SAT->setCurrentWidget(ui_.tsDadosSAT);
    });
}

void TPaginaSATJanela::ModeloSATEscolhido(int indice) {
    try {
        // The combo index is cast to the model enum. If sat_ rejects it, the combo goes back to
        // the current model and the error text is shown.
        sat_.Modelo(static_cast<sat::TQuirSATModelo>(indice));
    } catch (const std::exception& erro) {
        ui_.cb_ModeloSAT->setCurrentIndex(sat_.Modelo());
        operador_.Mensagem(erro.what());
    }
}

void TPaginaSATJanela::LigarFabricantes() {
    const std::pair<QRadioButton*, TFabricanteSAT> radios[] = {
        {principal_.rb_SAT_Bematech, TFabricanteSAT::Bematech},
        {principal_.rb_SAT_Daruma, TFabricanteSAT::Daruma},
    };
    for (const auto& [radio, fabricante] : radios)
        connect(radio, &QRadioButton::toggled, this, [this, f = fabricante](bool marcado) {
            if (marcado) FabricanteSATClick(f);
        });
}

void TPaginaSATJanela::FabricanteSATClick(TFabricanteSAT fabricante) {
    // A SAT fabricante also checks rb_SAT, switches to the SAT tab and sets the library name. Its
    // code goes into DadosECF, shared with the ECF page.
    principal_.rb_SAT->setChecked(true);
    const bool bematech = fabricante == TFabricanteSAT::Bematech;
    NomeFabricante = bematech ? "Bematech" : "Daruma";
    dm_.DadosECF.Fabricante = bematech ? "BE" : "DA";
    principal_.pc_Geral->setCurrentWidget(&abaSAT_);
    ui_.edt_NomeDLL->setText(ParaQString(sat::NomeDLLFabricanteSAT(fabricante)));
    if (PreencherDadosEmitente) Executar(PreencherDadosEmitente);
}

TFabricanteSAT TPaginaSATJanela::Fabricante() const {
    return RadioMarcado<TFabricanteSAT>({{principal_.rb_SAT_Bematech, TFabricanteSAT::Bematech},
                                         {principal_.rb_SAT_Daruma, TFabricanteSAT::Daruma}})
        .value_or(TFabricanteSAT::Nenhum);
}

void TPaginaSATJanela::MarcarFabricanteGravado() {
    // Any code not mapped to Daruma, an empty one included, checks Bematech.
    const bool daruma = sat::FabricanteSATDoCodigo(dm_.DadosECF.Fabricante) == TFabricanteSAT::Daruma;
    (daruma ? principal_.rb_SAT_Daruma : principal_.rb_SAT_Bematech)->setChecked(true);
}

void TPaginaSATJanela::LigarEventos() {
    // The two getters read the fields each time they are called.
    sat::LigarChavesSAT(
        sat_, operador_, [this] { return Texto(ui_.edt_CodigoAtivacao); },
        [this] { return Texto(ui_.edt_SwHAssinatura); }, CodigoAtivacao, AssinaturaSwH);
    // A caixa mostra a linha do log e, abaixo dela, o que houve e o que fazer
    sat_.OnGravarLog = [this](const std::string& linha, bool&) {
        ui_.mLog->appendPlainText(ParaQString(linha));
        AtualizarBarra();
        std::optional<std::string> explicacao = std::exchange(explicacaoErro_, std::nullopt);
        if (!explicacao) explicacao = sat::ExplicacaoLogSAT(linha);
        if (!Aparar(linha).empty()) operador_.Mensagem(explicacao ? linha + "\r\n\r\n" + *explicacao : linha);
    };
    // Both handlers do nothing.
    sat_.OnConsultarSAT = [](std::string&) {};
    sat_.OnConsultaStatusOperacional = [](std::string&) {};
}

void TPaginaSATJanela::MostrarErro(const std::exception& erro) {
    // Outside SAT mode errors go straight to the operator.
    if (!principal_.rb_SAT->isChecked()) return operador_.MostrarErro(erro);
    const TMensagemErro mensagem = MensagemDoErro(erro);
    // um texto de fora explicado: a explicação vai abaixo da linha do log, que guarda o original
    if (!mensagem.detalhe.empty() && mensagem.texto != erro.what()) explicacaoErro_ = mensagem.texto;
    // The log line is the type name, " - " and the trimmed text with its detail.
    sat_.GravarLog(std::string(NomeErro(erro)) + " - " + Aparar(TextoComDetalhe(erro)));
}

// O componente registra a resposta antes de analisá-la: a barra e o conselho de uma resposta
// nova que falhou vêm ao fim de cada ação
void TPaginaSATJanela::Executar(const std::function<void()>& acao) {
    // A snapshot of the raw response. Comparing after the action tells whether a new response
    // came, even when the action threw. Two identical responses in a row count as no change and
    // give no advice.
    const std::string respostaAntes = sat_.Resposta.RetornoStr;
    try {
        acao();
    } catch (const std::exception& erro) {
        MostrarErro(erro);
    }
    if (sat_.Resposta.RetornoStr != respostaAntes) MostrarConselho();
    AtualizarBarra();
}

void TPaginaSATJanela::MostrarConselho() {
    if (const auto linha = sat::LinhaConselhoSAT(sat_.Resposta.codigoDeRetorno))
        ui_.mLog->appendPlainText(ParaQString(*linha));
}

void TPaginaSATJanela::AtualizarBarra() {
    // The bar shows the session number and return code of the latest response.
    ui_.pnl_NumeroSessao->setText(QString::number(sat_.Resposta.numeroSessao));
    ui_.pnl_CodigoRetorno->setText(QString::number(sat_.Resposta.codigoDeRetorno));
}

void TPaginaSATJanela::PreencherListas() {
    // Values are collected before the combos are cleared, since clearing resets their selection,
    // and Mostrar restores them at the end.
    const sat::TValoresPaginaSAT valores = Coletar();
    ui_.cb_ModeloSAT->clear();
    for (const char* nome : sat::NomesModeloSAT) ui_.cb_ModeloSAT->addItem(nome);
    ui_.cb_Ambiente->clear();
    for (const char* nome : sat::NomesAmbienteSAT) ui_.cb_Ambiente->addItem(nome);
    ui_.cb_Ambiente->setCurrentIndex(0);
    ui_.cbxModeloPosPrinter->clear();
    for (int i = 0; i < kModelosImpressora; ++i)
        ui_.cbxModeloPosPrinter->addItem(NomeModelo(static_cast<TQuirPosPrinterModelo>(i)));
    ui_.cbxPagCodigo->clear();
    for (int i = 0; i < kPaginasImpressora; ++i)
        ui_.cbxPagCodigo->addItem(NomePaginaCodigo(static_cast<TQuirPosPaginaCodigo>(i)));
    std::vector<std::string> portas;
    // Found serial ports come first, then the fixed names.
    TQuirDevice().AcharPortasSeriais(portas, 64);
    portas.insert(portas.end(), std::begin(kPortasFixas), std::end(kPortasFixas));
    ui_.cbxPorta->clear();
    for (const std::string& p : portas) ui_.cbxPorta->addItem(ParaQString(p));
    Mostrar(valores);
}

sat::TValoresPaginaSAT TPaginaSATJanela::Coletar() const {
    sat::TValoresPaginaSAT v = guardados_;
    v.modoSAT = principal_.rb_SAT->isChecked();
    // Listas ainda vazias guardam os valores atuais
    auto posicao = [](const QComboBox* lista, int atual) { return lista->count() ? lista->currentIndex() : atual; };
    v.modelo = posicao(ui_.cb_ModeloSAT, v.modelo);
    v.arqLog = Texto(ui_.edt_Log);
    v.nomeDLL = Texto(ui_.edt_NomeDLL);
    v.codigoAtivacao = Texto(ui_.edt_CodigoAtivacao);
    v.codigoUF = Texto(ui_.edt_EmitCodigoUF);
    v.numeroCaixa = ui_.se_NumeroCaixa->value();
    // Index 1 means homologação and any other index means production; Mostrar maps it back the
    // same way.
    v.ambiente = posicao(ui_.cb_Ambiente, v.ambiente) == 1 ? taHomologacao : taProducao;
    v.paginaDeCodigo = ui_.sePagCod->value();
    v.utf8 = ui_.cbxUTF8->isChecked();
    v.versaoDadosEnt = Texto(ui_.edt_Versao_SAT);
    // clang-format off
    const std::pair<QCheckBox*, bool*> caixas[] = {
        {ui_.cb_FormatXML, &v.formatarXML},         {ui_.cb_SalvarCFe, &v.salvarCFe},
        {ui_.cb_SalvarCFeCanc, &v.salvarCFeCanc},   {ui_.cb_SalvarEnvio, &v.salvarEnvio},
        {ui_.cb_SepararPorCNPJ, &v.separarPorCNPJ}, {ui_.cb_SepararPorMES, &v.separarPorMes},
        {ui_.cbImprimir1Linha, &v.imprimirItemUmaLinha}, {ui_.cb_Imprimir2Vias, &v.imprimir2Vias},
    };
    // clang-format on
    for (const auto& [caixa, campo] : caixas) *campo = caixa->isChecked();
    v.emitCNPJ = Texto(ui_.edt_EmitCNPJ);
    v.emitIE = Texto(ui_.edt_EmitIE);
    v.emitIM = Texto(ui_.edt_EmitIM);
    // With no radio checked, the value is left empty as nullopt.
    v.regTrib = RadioMarcado<TRegTrib>(
        {{ui_.rb_RT_SimplesNacional, RTSimplesNacional}, {ui_.rb_RT_SimplesNormal, RTRegimeNormal}});
    v.regTribISSQN = RadioMarcado<TRegTribISSQN>({{ui_.rb_RT_ISSQN_MicroEmpresa, RTISSMicroempresaMunicipal},
                                                  {ui_.rb_RT_ISSQN_Estimativa, RTISSEstimativa},
                                                  {ui_.rb_RT_ISSQN_SociedadeProfissionais, RTISSSociedadeProfissionais},
                                                  {ui_.rb_RT_ISSQN_Cooperativa, RTISSCooperativa},
                                                  {ui_.rb_RT_ISSQN_MEI, RTISSMEI}});
    v.indRatISSQN = RadioMarcado<TindRatISSQN>({{ui_.rb_IndRat_Sim, irSim}, {ui_.rb_IndRat_Nao, irNao}});
    v.swhCNPJ = Texto(ui_.edt_SwHCNPJ);
    v.swhAssinatura = Texto(ui_.edt_SwHAssinatura);
    v.impressoraModelo = posicao(ui_.cbxModeloPosPrinter, v.impressoraModelo);
    v.impressoraPorta = DeQString(ui_.cbxPorta->currentText());
    v.impressoraPagina = posicao(ui_.cbxPagCodigo, v.impressoraPagina);
    v.colunas = ui_.seColunas->value();
    v.espacoLinhas = ui_.seEspLinhas->value();
    v.linhasEntreCupons = ui_.seLinhasPular->value();
    // The network comes from the panel hook when set, otherwise from guardados_.
    if (RedeDoPainel) v.rede = RedeDoPainel();
    return v;
}

void TPaginaSATJanela::Mostrar(const sat::TValoresPaginaSAT& v) {
    ui_.cb_ModeloSAT->setCurrentIndex(v.modelo);
    ui_.edt_Log->setText(ParaQString(v.arqLog));
    ui_.edt_NomeDLL->setText(ParaQString(v.nomeDLL));
    ui_.edt_CodigoAtivacao->setText(ParaQString(v.codigoAtivacao));
    ui_.edt_EmitCodigoUF->setText(ParaQString(v.codigoUF));
    ui_.se_NumeroCaixa->setValue(v.numeroCaixa);
    ui_.cb_Ambiente->setCurrentIndex(v.ambiente == taHomologacao ? 1 : 0);
    ui_.sePagCod->setValue(v.paginaDeCodigo);
    // The UTF-8 box follows the page number, as the sePagCod handler does.
    ui_.cbxUTF8->setChecked(v.paginaDeCodigo == 65001);
    ui_.edt_Versao_SAT->setText(ParaQString(v.versaoDadosEnt));
    // clang-format off
    const std::pair<QCheckBox*, bool> caixas[] = {
        {ui_.cb_FormatXML, v.formatarXML},         {ui_.cb_SalvarCFe, v.salvarCFe},
        {ui_.cb_SalvarCFeCanc, v.salvarCFeCanc},   {ui_.cb_SalvarEnvio, v.salvarEnvio},
        {ui_.cb_SepararPorCNPJ, v.separarPorCNPJ}, {ui_.cb_SepararPorMES, v.separarPorMes},
        {ui_.cbImprimir1Linha, v.imprimirItemUmaLinha}, {ui_.cb_Imprimir2Vias, v.imprimir2Vias},
    };
    // clang-format on
    for (const auto& [caixa, valor] : caixas) caixa->setChecked(valor);
    // clang-format off
    const std::pair<QLineEdit*, const std::string*> textos[] = {
        {ui_.edt_EmitCNPJ, &v.emitCNPJ}, {ui_.edt_EmitIE, &v.emitIE},           {ui_.edt_EmitIM, &v.emitIM},
        {ui_.edt_SwHCNPJ, &v.swhCNPJ},   {ui_.edt_SwHAssinatura, &v.swhAssinatura},
    };
    // clang-format on
    for (const auto& [campo, valor] : textos) campo->setText(ParaQString(*valor));
    ui_.cbxModeloPosPrinter->setCurrentIndex(v.impressoraModelo);
    ui_.cbxPorta->setCurrentText(ParaQString(v.impressoraPorta));
    ui_.cbxPagCodigo->setCurrentIndex(v.impressoraPagina);
    ui_.seColunas->setValue(v.colunas);
    ui_.seEspLinhas->setValue(v.espacoLinhas);
    ui_.seLinhasPular->setValue(v.linhasEntreCupons);
}

// PDV.INI sits in the program folder, which main may have pointed at the installation of a
// relaunched copy.
std::filesystem::path TPaginaSATJanela::ArquivoPdvIni() const { return PastaPrograma() / "PDV.INI"; }

void TPaginaSATJanela::btn_LerClick() {
    // Os padrões da impressora são os valores atuais dela, não os da tela
    sat::TValoresPaginaSAT v = Coletar();
    // The printer settings on screen are swapped for the stored ones, so those become the defaults
    // handed to LerPdvIniSAT. The first reading gets the zeroes from the constructor's copy or the
    // initial guardados_.
    v.impressoraModelo = guardados_.impressoraModelo;
    v.impressoraPorta = guardados_.impressoraPorta;
    v.impressoraPagina = guardados_.impressoraPagina;
    v.colunas = guardados_.colunas;
    v.espacoLinhas = guardados_.espacoLinhas;
    v.linhasEntreCupons = guardados_.linhasEntreCupons;
    sat::LerPdvIniSAT(ArquivoPdvIni(), v, Fabricante());
    Mostrar(v);
    // Later calls to Coletar start from what was read.
    guardados_ = v;
    if (RedeLida) RedeLida(v.rede);
    CodigoAtivacao = v.codigoAtivacao;
    AssinaturaSwH = v.swhAssinatura;
    pdvIniLido_ = true;
}

// Writes what the screen shows now, not guardados_.
void TPaginaSATJanela::btn_SalvarClick() { sat::GravarPdvIniSAT(ArquivoPdvIni(), Coletar()); }

void TPaginaSATJanela::AplicarConfiguracaoSAT() { sat::AplicarConfiguracaoSAT(Coletar(), sat_); }

void TPaginaSATJanela::btn_InicializarClick() {
    // The screen config is applied before every toggle. If Inicializar or DesInicializar throws,
    // the button text stays as it was.
    AplicarConfiguracaoSAT();
    if (sat_.Inicializado())
        sat_.DesInicializar();
    else
        sat_.Inicializar();
    // The label names the action the next click will take.
    ui_.btn_Inicializar->setText(sat_.Inicializado() ? "DesInicializar" : "Inicializar");
}

// O CNPJ, a UF e a assinatura vêm do estabelecimento escolhido, tenha a página dele sido aberta ou
// não: os mesmos valores que a linha de comando envia
void TPaginaSATJanela::btn_AtivarClick() {
    // Stops when the emitter data could not be filled.
    if (!PreencherEmitente()) return;
    sat::AtivarPainelSAT(sat_, operador_, Coletar(), TelaSAT());
}

void TPaginaSATJanela::btn_AssociarAssinaturaClick() {
    if (!PreencherEmitente()) return;
    // Also tells the panel whether an establishment is selected.
    sat::AssociarAssinaturaPainelSAT(sat_, operador_, Coletar(),
                                     !principal_.dbl_Estabelecimento->currentText().isEmpty(), TelaSAT());
}

void TPaginaSATJanela::btn_ComunicarCertificadoClick() {
    const auto arquivo = operador_.AbrirArquivo("Comunicar Certificado", "Certificado (*.cer);;Arquivo Texto (*.txt)");
    // A cancelled dialog does nothing.
    if (arquivo) sat_.ComunicarCertificadoICPBRASIL(sat::LerCertificadoSAT(*arquivo));
}

void TPaginaSATJanela::btn_ConsutlarStatusClick() {
    // Cleared first, so a failed query leaves no old serial behind.
    NumeroSerieSAT.clear();
    const sat::TStatusPainelSAT status = sat::ConsultarStatusPainelSAT(sat_);
    for (const std::string& linha : status.linhas) ui_.mLog->appendPlainText(ParaQString(linha));
    // The lines are logged before the stored failure is rethrown to Executar.
    if (status.falha) std::rethrow_exception(status.falha);
    NumeroSerieSAT = status.numeroSerie;
    ui_.edt_Numero_SerieSAT->setText(ParaQString(NumeroSerieSAT));
    ui_.edt_VersaoBD_SAT->setText(ParaQString(std::string(kVersaoBD)));
    ui_.cb_Ambiente->setCurrentIndex(status.ambiente == taHomologacao ? 1 : 0);
    if (PreencherRede) PreencherRede();
}

void TPaginaSATJanela::btn_BloquearClick() { sat::BloquearSATConfirmado(operador_, sat_); }

void TPaginaSATJanela::btn_ConsultarNumeroSessaoClick() { sat::ConsultarNumeroSessaoSAT(operador_, sat_); }

void TPaginaSATJanela::btn_TrocarCodigoAtivacaoClick() {
    // Nothing changes unless the operator answers Sim.
    if (!operador_.Pergunta("Confirma a troca do Código de Ativação do SAT ? O código atual deixa de valer."_cp,
                            "Confirmação"_cp))
        return;
    const auto novo = sat::TrocarCodigoAtivacaoSAT(operador_, sat_, Texto(ui_.edt_CodigoAtivacao));
    // No new code means the swap did not happen.
    if (!novo) return;
    ui_.edt_CodigoAtivacao->setText(ParaQString(*novo));
    ui_.mLog->appendPlainText(ParaQString("Código de Ativação trocado com sucesso"_cp));
    // The new code is recorded for NumeroSerieSAT, which only a status query fills, and PDV.INI is
    // rewritten with the screen values, new code included.
    sat::AtualizarCodigoAtivacaoRegistrado(dm_, operador_, sat_, NumeroSerieSAT, *novo);
    btn_SalvarClick();
}

void TPaginaSATJanela::btn_ExcluirLogsClick() {
    const std::filesystem::path arquivo = sat::ArquivoLogEquipamento(PastaPrograma() / Texto(ui_.edt_Log));
    // On failure the return code and file name go into the exception, which Executar logs, and the
    // file is not opened.
    if (!sat::ExtrairLogsSAT(sat_, arquivo))
        throw sat::EQuirSATErro("O SAT não entregou o log (resposta "_cp +
                                std::to_string(sat_.Resposta.codigoDeRetorno) + "): o arquivo "_cp + arquivo.string() +
                                " ficou como estava."_cp);
    AbrirComAplicativo(arquivo);
}

void TPaginaSATJanela::BitBtn5Click() {
    // A test sale is generated only when the box is empty and the hook is set.
    if (ui_.mVendaEnviar->toPlainText().isEmpty() && GerarVendaTeste) GerarVendaTeste();
    ui_.pc_Logs->setCurrentWidget(ui_.tsLogComandos);
    sat_.TesteFimAFim(DeQString(ui_.mVendaEnviar->toPlainText()));
    // Any return code other than 9000 leaves the commands log in front and the received XML
    // untouched.
    if (sat_.Resposta.codigoDeRetorno != 9000) return;
    MostrarXML(*ui_.mRecebido, "recebido-temp.xml", sat_.CFe.XMLAtual);
    ui_.pc_Logs->setCurrentWidget(ui_.tsXMLRecebido);
}

void TPaginaSATJanela::Button1Click() {
    for (QPlainTextEdit* memo : {ui_.mLog, ui_.mVendaEnviar, ui_.mCancelamentoEnviar}) memo->clear();
    // Clearing also writes an empty temporary file.
    MostrarXML(*ui_.mRecebido, "recebido-temp.xml", "");
}

// The XML is written to a file in the program folder, read back and shown as UTF-8. A write
// failure throws runtime_error, and an unreadable file shows as empty.
void TPaginaSATJanela::MostrarXML(QPlainTextEdit& visualizador, const char* nomeArquivo, const std::string& xml) {
    const std::filesystem::path arquivo = PastaPrograma() / nomeArquivo;
    {
        // trunc drops the previous content. The inner scope closes the file before it is read
        // back.
        std::ofstream saida(arquivo, std::ios::binary | std::ios::trunc);
        saida << xml;
        // The stream state is checked after writing, so a failed open or write raises the error.
        if (!saida) throw std::runtime_error("Não foi possível gravar o arquivo "_cp + arquivo.string());
    }
    std::ifstream entrada(arquivo, std::ios::binary);
    const std::string conteudo((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
    visualizador.setPlainText(QString::fromUtf8(conteudo.data(), static_cast<qsizetype>(conteudo.size())));
}

}  // namespace quir
