// Página " Impressora Fiscal" da janela principal: leitura da impressora, fabricante e operações
#include "app/pagina_ecf.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "app/foco.h"
#include "app/operador_qt.h"
#include "app/texto_qt.h"
#include "comum/guarda_escopo.h"
#include "comum/paginacodigo.h"
#include "ecf/operacoes_ecf.h"
#include "ui_configuracao_fiscal.h"
#include "ui_pagina_ecf.h"

namespace quir {
namespace {

// Number of '0' characters whose width sets the minimum width of the serial number field.
constexpr int kPosicoesSerie = 20;
constexpr int kMargemCampo = 16;  // moldura e margens do campo

// Grade row n becomes table row n-1, with the index in column 0 and the rate in column 1. A grade
// of 3 rows gives a table of 2 rows.
void MostraGrade(QTableWidget& tabela, const TGradeAliquotas& grade) {
    // A linha 0 da grade é o cabeçalho, que a tabela mostra no próprio cabeçalho
    tabela.clearContents();
    // The max keeps the count from going negative: a grade with no rows gives 0 table rows, not
    // -1.
    tabela.setRowCount(std::max(grade.QuantidadeLinhas() - 1, 0));
    for (int linha = 1; linha < grade.QuantidadeLinhas(); ++linha) {
        const TLinhaAliquota& dados = grade.Linhas[linha];
        // The table owns each new QTableWidgetItem, and clearContents deletes the previous ones.
        tabela.setItem(linha - 1, 0, new QTableWidgetItem(ParaQString(dados.Indice)));
        tabela.setItem(linha - 1, 1, new QTableWidgetItem(ParaQString(dados.Aliquota)));
    }
}

}  // namespace

// Members are built in their declaration order. impressora_ receives bibliotecas_, declared before
// it, so that object already exists when it is passed.
TPaginaECFJanela::TPaginaECFJanela(Ui::TPaginaECF& pagina, Ui::Tfrm_ConfiguracaoImpressoraFiscal& principal,
                                   QWidget& abaECF, TOperador& operador, TDM& dm, QObject* pai)
    : QObject(pai),
      ui_(pagina),
      principal_(principal),
      abaECF_(abaECF),
      operador_(operador),
      dm_(dm),
      consultas_(dm),
      impressora_(dm.DadosECF, operador, bibliotecas_) {
    LigaBotoes();
    for (QTableWidget* tabela : {ui_.stg_AliquotasECF, ui_.stg_AliquotasSIF})
        tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Both grades start from Reiniciar, so the tables show their empty state before any reading.
    aliquotas_.ECF.Reiniciar();
    aliquotas_.SIF.Reiniciar();
    MostraAliquotas();
    LigaFabricantes();
    // LigaChaves also assigns MostrarChaves, which the printer reading later runs as one of its
    // steps.
    LigaChaves();
    MostraCamposPAF(CamposPAFIniciais());
    // a série inteira cabe no campo (os fabricantes usam até 20 posições)
    QLineEdit& serie = *ui_.edt_Numero_Serie;
    // The minimum width is the width of twenty zeros plus 16 for the frame. For example, 20 zeros
    // at 7 pixels each give 156 pixels.
    serie.setMinimumWidth(serie.fontMetrics().horizontalAdvance(QString(kPosicoesSerie, QLatin1Char('0'))) +
                          kMargemCampo);
}

void TPaginaECFJanela::LigaBotoes() {
    using P = TPaginaECFJanela;
    // Each pair links a button to a member slot. A new button needs a row here to do anything.
    const std::pair<QPushButton*, void (P::*)()> botoes[] = {
        {ui_.btn_Atualizar_Dados_ECF, &P::btn_Atualizar_Dados_ECFClick},
        {ui_.btn_CadastraFormaPagto, &P::btn_CadastraFormaPagtoClick},
        {ui_.btn_CadastrarAliquota, &P::btn_CadastrarAliquotaClick},
        {ui_.btn_ConsultarAliquota, &P::btn_ConsultarAliquotaClick},
        {ui_.btn_HrVerao, &P::btn_HrVeraoClick},
        {ui_.btn_LeituraX, &P::btn_LeituraXClick},
        {ui_.btn_LeituraZ, &P::btn_LeituraZClick},
        {ui_.btn_ZPendente, &P::btn_ZPendenteClick},
        {ui_.btn_Registrar_ECF, &P::btn_Registrar_ECFClick},
        {ui_.btn_ExcluirIF, &P::btn_ExcluirIFClick},
        {ui_.btn_ZeraBD, &P::btn_ZeraBDClick},
        {ui_.btn_VerificarEstacaoECF, &P::btn_VerificarEstacaoECFClick},
    };
    for (const auto& [botao, acao] : botoes) connect(botao, &QPushButton::clicked, this, acao);
}

// " Chaves" também roda na leitura da impressora; "Sim" é recusado e volta a "Nao"
void TPaginaECFJanela::LigaChaves() {
    connect(principal_.btn_Chave, &QPushButton::clicked, this, &TPaginaECFJanela::btn_ChaveClick);
    // Any check of "Sim" is undone. RecusaChaveSim tells the operator, then "Nao" is checked,
    // which fires this handler again with false, and the early return ends it.
    connect(principal_.rb_ChaveSim, &QRadioButton::toggled, this, [this](bool marcado) {
        if (!marcado) return;
        RecusaChaveSim(operador_);
        principal_.rb_ChaveNao->setChecked(true);
    });
    // Reading the printer runs exactly what a click on " Chaves" runs.
    MostrarChaves = [this] { btn_ChaveClick(); };
}

// The radio is looked up by object name in the whole top-level window, because the fabricante
// radios live on the main form. Every Radio name from FabricantesECF must exist there, since the
// callers use the result without a null check.
QRadioButton* TPaginaECFJanela::RadioFabricante(const TFabricanteECF& fabricante) {
    const QString nome = QString::fromLatin1(fabricante.Radio.data(), fabricante.Radio.size());
    return abaECF_.window()->findChild<QRadioButton*>(nome);
}

void TPaginaECFJanela::LigaFabricantes() {
    for (const TFabricanteECF& f : FabricantesECF())
        connect(RadioFabricante(f), &QRadioButton::toggled, this, [this, codigo = f.Codigo](bool marcado) {
            if (marcado) FabricanteClick(codigo);
        });
}

// Rádio de fabricante marcado: o código vai para o estado da ECF; a consulta de alíquotas não
// existe para a Epson
void TPaginaECFJanela::FabricanteClick(std::string_view codigo) {
    const bool consulta = SelecionaFabricanteECF(dm_.DadosECF, codigo);
    // Picking a fabricante also brings the ECF tab to the front.
    principal_.pc_Geral->setCurrentWidget(&abaECF_);
    ui_.btn_ConsultarAliquota->setEnabled(consulta);
}

void TPaginaECFJanela::MarcaFabricante(const std::string& codigo) {
    // An unknown code leaves the radios as they are.
    if (const TFabricanteECF* f = FabricanteECF(codigo)) RadioFabricante(*f)->setChecked(true);
}

std::string TPaginaECFJanela::FabricanteMarcado() {
    for (const TFabricanteECF& f : FabricantesECF())
        if (RadioFabricante(f)->isChecked()) return std::string(f.Codigo);
    // With no ECF radio checked, the fabricante stored in DadosECF is returned.
    return dm_.DadosECF.Fabricante;
}

void TPaginaECFJanela::BloqueiaDadosPAF() {
    for (QLineEdit* campo : {ui_.edt_NomeAplicativo, ui_.edt_Versao, ui_.edt_NomeExecutavel, ui_.edt_Numero_MD5,
                             ui_.edt_Numero_Laudo, ui_.edt_NomeContato})
        campo->setEnabled(false);
}

void TPaginaECFJanela::HabilitaBotoesLeitura(bool habilitar) {
    // Stops a second reading, a registration or closing while a reading is running.
    for (QPushButton* b : {ui_.btn_Atualizar_Dados_ECF, ui_.btn_Registrar_ECF, ui_.btn_Fechar})
        b->setEnabled(habilitar);
}

// Campos dos contadores nos dois grupos (GT, venda bruta, CRO e CRZ)
std::vector<QLineEdit*> TPaginaECFJanela::CamposContadores() const {
    return {ui_.edt_VlrGT_IF,
            ui_.edt_VlrGT_PAF,
            ui_.edt_Vlr_Venda_Bruta_IF,
            ui_.edt_Vlr_Venda_Bruta_Paf,
            ui_.edt_CRO_IF,
            ui_.edt_CRO_PAF,
            ui_.edt_CRZ_IF,
            ui_.edt_CRZ_PAF};
}

// Uma operação mudou a impressora depois da leitura: os contadores mostrados não valem mais (o
// registro lê a impressora de novo)
void TPaginaECFJanela::MarcaDadosVelhos() {
    // Nothing happens unless the DadosVelhos flag is set. Then every counter is emptied and given
    // a placeholder and tooltip, which MostraDadosECF removes at the next reading.
    if (!dm_.DadosECF.DadosVelhos) return;
    for (QLineEdit* campo : CamposContadores()) {
        campo->clear();
        campo->setPlaceholderText(QStringLiteral("desatualizado"));
        campo->setToolTip(
            QStringLiteral("A impressora mudou depois da leitura: clique em \" Atualizar Dados\" "
                           "(o registro lê a impressora de novo)"));
    }
}

// O GT mostrado é o que o registro grava: com o acréscimo da tecla F1 assim que ele vale
void TPaginaECFJanela::MostraGT() {
    // Skipped while no reading has filled the GT or while the counters are stale, so a
    // "desatualizado" field is never overwritten here.
    if (ui_.edt_VlrGT_IF->text().isEmpty() || dm_.DadosECF.DadosVelhos) return;
    const QString gt = ParaQString(CamposDadosECF(dm_.DadosECF).GrandeTotal);
    for (QLineEdit* campo : {ui_.edt_VlrGT_IF, ui_.edt_VlrGT_PAF}) campo->setText(gt);
}

void TPaginaECFJanela::MostraDadosECF(const TCamposDadosECF& campos) {
    for (QLineEdit* campo : CamposContadores()) {
        // Removes the stale marks left by MarcaDadosVelhos before the new values are written.
        campo->setPlaceholderText({});
        campo->setToolTip({});
    }
    const std::pair<QLineEdit*, const std::string*> textos[] = {
        {ui_.edt_Modelo, &campos.Modelo},
        {ui_.edt_Numero_Serie, &campos.NumeroSerie},
        {ui_.edt_Numero_Caixa, &campos.NumeroCaixa},
        {ui_.edt_CodigoNacional, &campos.CodigoNacional},
        {ui_.edt_VlrGT_IF, &campos.GrandeTotal},
        {ui_.edt_VlrGT_PAF, &campos.GrandeTotal},
        {ui_.edt_Vlr_Venda_Bruta_IF, &campos.VendaBruta},
        {ui_.edt_Vlr_Venda_Bruta_Paf, &campos.VendaBruta},
        {ui_.edt_CRO_IF, &campos.CRO},
        {ui_.edt_CRO_PAF, &campos.CRO},
        {ui_.edt_CRZ_IF, &campos.CRZ},
        {ui_.edt_CRZ_PAF, &campos.CRZ},
        {ui_.edt_MFD, &campos.MFD},
    };
    for (const auto& [campo, texto] : textos) {
        campo->setText(ParaQString(*texto));
        campo->setCursorPosition(0);  // o começo aparece (a série), não o fim
    }
}

// " Atualizar Dados": lê a impressora conectada e mostra o que foi lido
void TPaginaECFJanela::btn_Atualizar_Dados_ECFClick() {
    HabilitaBotoesLeitura(false);
    for (QLineEdit* campo : {ui_.edt_Numero_Serie, ui_.edt_Numero_Caixa, ui_.edt_Modelo, ui_.edt_CodigoNacional,
                             ui_.edt_VlrGT_PAF, ui_.edt_VlrGT_IF})
        campo->clear();
    // The stored fabricante's radio is checked before reading. Through FabricanteClick, this also
    // selects that code in DadosECF.
    MarcaFabricante(dm_.DadosECF.Fabricante);
    // The reading runs the keys action and the rate query as its own steps.
    const TPassosAtualizacao passos{MostrarChaves, [this] { ConsultaAliquotasECF(); }};
    const TResultadoAtualizacao resultado = AtualizarDadosECF(impressora_, passos);
    // Campos is absent when the reading gave nothing to show, and the fields cleared above stay
    // empty.
    if (resultado.Campos) MostraDadosECF(*resultado.Campos);
    HabilitaBotoesLeitura(true);
    // The program is ended only when the owner has set the EncerrarPrograma hook.
    if (resultado.EncerrarPrograma && EncerrarPrograma) EncerrarPrograma();
}

// A consulta das alíquotas; as grades mostram o que foi lido também quando ela falha
void TPaginaECFJanela::ConsultaAliquotasECF() {
    {
        // AoFalhar shows the grades only if the block is left by an exception, which then goes on
        // to the caller. On a normal exit the call after the block shows them, so the tables are
        // refreshed once either way.
        const auto mostra = AoFalhar([this] { MostraAliquotas(); });
        ConsultaAliquotas(impressora_, consultas_, aliquotas_);
    }
    MostraAliquotas();
}

void TPaginaECFJanela::MostraAliquotas() {
    MostraGrade(*ui_.stg_AliquotasECF, aliquotas_.ECF);
    MostraGrade(*ui_.stg_AliquotasSIF, aliquotas_.SIF);
}

// Operação que muda a impressora: os dados mostrados ficam velhos; uma concluída é dita ao fim
void TPaginaECFJanela::Opera(void (*operacao)(TImpressoraFiscal&), const char* concluida) {
    // The result is reset to Cancelada first. A Concluida left over from an earlier operation then
    // cannot trigger the message when this one throws or is cancelled.
    impressora_.SetResultado(TImpressoraFiscal::TResultado::Cancelada);
    ExecutaMostrandoErro(operador_, [&] { operacao(impressora_); });
    // The counters are marked stale even when the operation threw.
    MarcaDadosVelhos();
    // A null concluida suppresses the message. The text is converted from UTF-8 to CP1252 for the
    // operator.
    if (concluida && impressora_.UltimoResultado() == TImpressoraFiscal::TResultado::Concluida)
        operador_.Mensagem(Utf8ParaCp1252(concluida));
}

void TPaginaECFJanela::btn_CadastraFormaPagtoClick() {
    ExecutaMostrandoErro(operador_, [this] { CadastraFormasPagamento(impressora_, consultas_); });
    MarcaDadosVelhos();
}

void TPaginaECFJanela::btn_CadastrarAliquotaClick() {
    ExecutaMostrandoErro(operador_, [this] { CadastraAliquota(impressora_); });
    MarcaDadosVelhos();
}

void TPaginaECFJanela::btn_ConsultarAliquotaClick() {
    // A failing query shows its error here, and ConsultaAliquotasECF still refreshes the grades.
    ExecutaMostrandoErro(operador_, [this] { ConsultaAliquotasECF(); });
}

void TPaginaECFJanela::btn_HrVeraoClick() { Opera(ProgramaHorarioVerao, kHorarioVeraoAlterado); }

void TPaginaECFJanela::btn_LeituraXClick() { Opera(EmiteLeituraX, kLeituraXEmitida); }

void TPaginaECFJanela::btn_LeituraZClick() { Opera(EmiteReducaoZ, kReducaoZEmitida); }

void TPaginaECFJanela::btn_ZPendenteClick() {
    ExecutaMostrandoErro(operador_, [this] { VerificaZPendente(impressora_); });
}

// " &Registrar IF": com sucesso a janela fecha pela sequência de fechamento
void TPaginaECFJanela::btn_Registrar_ECFClick() {
    // The screen values are gathered at click time by TelaRegistro.
    const TResultadoRegistro resultado = RegistrarECF(dm_, impressora_, operador_, TelaRegistro());
    AplicaRegistro(resultado);
    // Closing the top-level window starts the window's closing sequence.
    if (resultado.Registrado) abaECF_.window()->close();
}

TTelaRegistroECF TPaginaECFJanela::TelaRegistro() {
    TTelaRegistroECF tela;
    // When the Estabelecimento hook is unset, the field keeps its default.
    if (Estabelecimento) tela.Estabelecimento = Estabelecimento();
    tela.TextoEmpresa = DeQString(principal_.dbl_Empresa->currentText());
    tela.TextoEstabelecimento = DeQString(principal_.dbl_Estabelecimento->currentText());
    tela.NumeroSerie = DeQString(ui_.edt_Numero_Serie->text());
    tela.Modelo = DeQString(ui_.edt_Modelo->text());
    tela.CodigoNacional = DeQString(ui_.edt_CodigoNacional->text());
    tela.NumeroMD5 = DeQString(ui_.edt_Numero_MD5->text());
    tela.Fabricante = FabricanteMarcado();
    tela.Chaves = ChavesDaTela();
    // Lets the registration move focus to a control it rejected, by object name. An unknown name
    // does nothing.
    tela.FocaControle = [this](const std::string& nome) {
        if (auto* controle = abaECF_.window()->findChild<QWidget*>(QString::fromStdString(nome)))
            FocaControle(controle, true);
    };
    return tela;
}

void TPaginaECFJanela::AplicaRegistro(const TResultadoRegistro& resultado) {
    if (resultado.Campos) MostraDadosECF(*resultado.Campos);
    // Applied after MostraDadosECF, so a code returned on its own wins over the one inside Campos.
    if (resultado.CodigoNacional) ui_.edt_CodigoNacional->setText(ParaQString(*resultado.CodigoNacional));
    if (resultado.Aliquotas) {
        aliquotas_ = *resultado.Aliquotas;
        MostraAliquotas();
    }
    if (resultado.Chaves) MostraChaves(*resultado.Chaves);
    // MostraTelaAposRegistro shows keys too, so when both results are present the keys from Tela
    // stay on screen.
    if (resultado.Tela) MostraTelaAposRegistro(*resultado.Tela);
}

void TPaginaECFJanela::MostraTelaAposRegistro(const TTelaAposRegistro& tela) {
    MostraCamposPAF(tela.PAF);
    MostraChaves(tela.Chaves);
    const std::pair<QLineEdit*, const std::string*> textos[] = {
        {ui_.edt_VlrGT_IF, &tela.GrandeTotal},
        {ui_.edt_VlrGT_PAF, &tela.GrandeTotal},
        {ui_.edt_Vlr_Venda_Bruta_IF, &tela.VendaBruta},
        {ui_.edt_Vlr_Venda_Bruta_Paf, &tela.VendaBruta},
        {ui_.edt_CRO_IF, &tela.CRO},
        {ui_.edt_CRO_PAF, &tela.CRO},
        {ui_.edt_CRZ_IF, &tela.CRZ},
        {ui_.edt_CRZ_PAF, &tela.CRZ},
    };
    for (const auto& [campo, texto] : textos) campo->setText(ParaQString(*texto));
}

void TPaginaECFJanela::MostraCamposPAF(const TCamposPAF& campos) {
    // clang-format off
    const std::pair<QLineEdit*, const std::string*> textos[] = {
        {ui_.edt_NomeAplicativo, &campos.NomeAplicativo}, {ui_.edt_Versao, &campos.Versao},
        {ui_.edt_Expoente, &campos.Expoente},             {ui_.edt_NomeExecutavel, &campos.NomeExecutavel},
        {ui_.edt_Numero_MD5, &campos.NumeroMD5},          {ui_.edt_Numero_Laudo, &campos.NumeroLaudo},
        {ui_.edt_NomeContato, &campos.NomeContato},       {ui_.edt_VersaoBD, &campos.VersaoBD},
    };
    // clang-format on
    for (const auto& [campo, texto] : textos) campo->setText(ParaQString(*texto));
}

TChavesAssinatura TPaginaECFJanela::ChavesDaTela() const {
    // Public key first, then private, in the order of TChavesAssinatura's members.
    return {DeQString(ui_.mem_ChavePublica->toPlainText()), DeQString(ui_.mem_ChavePrivada->toPlainText())};
}

void TPaginaECFJanela::MostraChaves(const TChavesAssinatura& chaves) {
    ui_.mem_ChavePublica->setPlainText(ParaQString(chaves.publica));
    ui_.mem_ChavePrivada->setPlainText(ParaQString(chaves.privada));
}

void TPaginaECFJanela::btn_ExcluirIFClick() { ExcluirTodasIF(dm_, operador_); }

void TPaginaECFJanela::btn_ZeraBDClick() { ZerarVersaoBD(dm_, operador_); }

void TPaginaECFJanela::btn_ChaveClick() {
    const TGeraChaves gerar = principal_.rb_ChaveSim->isChecked() ? TGeraChaves::gcSim : TGeraChaves::gcNao;
    // Keys are shown only when AcaoChaves returns some; otherwise the text boxes keep what they
    // hold. rb_SAT tells AcaoChaves whether SAT mode is selected.
    if (auto chaves = AcaoChaves(dm_, bibliotecas_, operador_, principal_.rb_SAT->isChecked(), gerar, ChavesDaTela()))
        MostraChaves(*chaves);
}

}  // namespace quir
