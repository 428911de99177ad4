// Página " Impressora Fiscal" da janela principal: leitura da impressora, fabricante e operações
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "app/configuracao_fiscal.h"
#include "app/texto_qt.h"
#include "app/foco.h"
#include "ecf/atualizar_dados.h"
#include "ecf/chaves_assinatura.h"
#include "ecf/operacoes_ecf.h"
#include "ui_configuracao_fiscal.h"
#include "ui_pagina_ecf.h"
#include "ui_pagina_sat.h"

namespace quir {
namespace {

void MostraGrade(QTableWidget& tabela, const TGradeAliquotas& grade) {
    // A linha 0 da grade é o cabeçalho, que a tabela mostra no próprio cabeçalho
    tabela.clearContents();
    tabela.setRowCount(std::max(grade.QuantidadeLinhas() - 1, 0));
    for (int linha = 1; linha < grade.QuantidadeLinhas(); ++linha) {
        const TLinhaAliquota& dados = grade.Linhas[linha];
        tabela.setItem(linha - 1, 0, new QTableWidgetItem(ParaQString(dados.Indice)));
        tabela.setItem(linha - 1, 1, new QTableWidgetItem(ParaQString(dados.Aliquota)));
    }
}

}  // namespace

void Tfrm_ConfiguracaoImpressoraFiscal::LigaPaginaECF() {
    const std::pair<QPushButton*, void (Tfrm_ConfiguracaoImpressoraFiscal::*)()> botoes[] = {
        {ecf_->btn_Atualizar_Dados_ECF, &Tfrm_ConfiguracaoImpressoraFiscal::btn_Atualizar_Dados_ECFClick},
        {ecf_->btn_CadastraFormaPagto, &Tfrm_ConfiguracaoImpressoraFiscal::btn_CadastraFormaPagtoClick},
        {ecf_->btn_CadastrarAliquota, &Tfrm_ConfiguracaoImpressoraFiscal::btn_CadastrarAliquotaClick},
        {ecf_->btn_ConsultarAliquota, &Tfrm_ConfiguracaoImpressoraFiscal::btn_ConsultarAliquotaClick},
        {ecf_->btn_HrVerao, &Tfrm_ConfiguracaoImpressoraFiscal::btn_HrVeraoClick},
        {ecf_->btn_LeituraX, &Tfrm_ConfiguracaoImpressoraFiscal::btn_LeituraXClick},
        {ecf_->btn_LeituraZ, &Tfrm_ConfiguracaoImpressoraFiscal::btn_LeituraZClick},
        {ecf_->btn_ZPendente, &Tfrm_ConfiguracaoImpressoraFiscal::btn_ZPendenteClick},
        {ecf_->btn_Registrar_ECF, &Tfrm_ConfiguracaoImpressoraFiscal::btn_Registrar_ECFClick},
        {ecf_->btn_ExcluirIF, &Tfrm_ConfiguracaoImpressoraFiscal::btn_ExcluirIFClick},
        {ecf_->btn_ZeraBD, &Tfrm_ConfiguracaoImpressoraFiscal::btn_ZeraBDClick},
        {sat_->btn_ZerarVersao, &Tfrm_ConfiguracaoImpressoraFiscal::btn_ZeraBDClick},
    };
    for (const auto& [botao, acao] : botoes) connect(botao, &QPushButton::clicked, this, acao);
    for (QTableWidget* tabela : {ecf_->stg_AliquotasECF, ecf_->stg_AliquotasSIF})
        tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    aliquotas_.ECF.Reiniciar();
    aliquotas_.SIF.Reiniciar();
    MostraAliquotas();
    LigaFabricantesECF();
    LigaChaves();
    MostraCamposPAF(CamposPAFIniciais());
}

// " Chaves" também roda na leitura da impressora; "Sim" é recusado e volta a "Nao"
void Tfrm_ConfiguracaoImpressoraFiscal::LigaChaves() {
    connect(ui_->btn_Chave, &QPushButton::clicked, this, &Tfrm_ConfiguracaoImpressoraFiscal::btn_ChaveClick);
    connect(ui_->rb_ChaveSim, &QRadioButton::toggled, this, [this](bool marcado) {
        if (!marcado) return;
        RecusaChaveSim(operador_);
        ui_->rb_ChaveNao->setChecked(true);
    });
    MostrarChaves = [this] { btn_ChaveClick(); };
}

QRadioButton* Tfrm_ConfiguracaoImpressoraFiscal::RadioFabricante(const TFabricanteECF& fabricante) {
    return findChild<QRadioButton*>(QString::fromLatin1(fabricante.Radio.data(), fabricante.Radio.size()));
}

void Tfrm_ConfiguracaoImpressoraFiscal::LigaFabricantesECF() {
    for (const TFabricanteECF& f : FabricantesECF())
        connect(RadioFabricante(f), &QRadioButton::toggled, this, [this, codigo = f.Codigo](bool marcado) {
            if (marcado) FabricanteClick(codigo);
        });
}

// Rádio de fabricante marcado: o código vai para o estado da ECF; a consulta de alíquotas não
// existe para a Epson
void Tfrm_ConfiguracaoImpressoraFiscal::FabricanteClick(std::string_view codigo) {
    const bool consulta = SelecionaFabricanteECF(dm_.DadosECF, codigo);
    ui_->pc_Geral->setCurrentWidget(ts_IF_);
    ecf_->btn_ConsultarAliquota->setEnabled(consulta);
}

void Tfrm_ConfiguracaoImpressoraFiscal::MarcaFabricante(const std::string& codigo) {
    if (const TFabricanteECF* f = FabricanteECF(codigo)) RadioFabricante(*f)->setChecked(true);
}

std::string Tfrm_ConfiguracaoImpressoraFiscal::FabricanteMarcado() {
    for (const TFabricanteECF& f : FabricantesECF())
        if (RadioFabricante(f)->isChecked()) return std::string(f.Codigo);
    return dm_.DadosECF.Fabricante;
}

void Tfrm_ConfiguracaoImpressoraFiscal::HabilitaBotoesLeitura(bool habilitar) {
    for (QPushButton* b : {ecf_->btn_Atualizar_Dados_ECF, ecf_->btn_Registrar_ECF, ecf_->btn_Fechar})
        b->setEnabled(habilitar);
}

void Tfrm_ConfiguracaoImpressoraFiscal::MostraDadosECF(const TCamposDadosECF& campos) {
    const std::pair<QLineEdit*, const std::string*> textos[] = {
        {ecf_->edt_Modelo, &campos.Modelo},
        {ecf_->edt_Numero_Serie, &campos.NumeroSerie},
        {ecf_->edt_Numero_Caixa, &campos.NumeroCaixa},
        {ecf_->edt_CodigoNacional, &campos.CodigoNacional},
        {ecf_->edt_VlrGT_IF, &campos.GrandeTotal},
        {ecf_->edt_VlrGT_PAF, &campos.GrandeTotal},
        {ecf_->edt_Vlr_Venda_Bruta_IF, &campos.VendaBruta},
        {ecf_->edt_Vlr_Venda_Bruta_Paf, &campos.VendaBruta},
        {ecf_->edt_CRO_IF, &campos.CRO},
        {ecf_->edt_CRO_PAF, &campos.CRO},
        {ecf_->edt_CRZ_IF, &campos.CRZ},
        {ecf_->edt_CRZ_PAF, &campos.CRZ},
        {ecf_->edt_MFD, &campos.MFD},
    };
    for (const auto& [campo, texto] : textos) campo->setText(ParaQString(*texto));
}

// " Atualizar Dados": lê a impressora conectada e mostra o que foi lido
void Tfrm_ConfiguracaoImpressoraFiscal::btn_Atualizar_Dados_ECFClick() {
    HabilitaBotoesLeitura(false);
    for (QLineEdit* campo : {ecf_->edt_Numero_Serie, ecf_->edt_Numero_Caixa, ecf_->edt_Modelo,
                             ecf_->edt_CodigoNacional, ecf_->edt_VlrGT_PAF, ecf_->edt_VlrGT_IF})
        campo->clear();
    MarcaFabricante(dm_.DadosECF.Fabricante);
    const TPassosAtualizacao passos{MostrarChaves, [this] { ConsultaAliquotasECF(); }};
    const TResultadoAtualizacao resultado = AtualizarDadosECF(impressora_, passos);
    if (resultado.Campos) MostraDadosECF(*resultado.Campos);
    HabilitaBotoesLeitura(true);
    if (resultado.EncerrarPrograma) Encerrar();
}

// A consulta das alíquotas; as grades mostram o que foi lido também quando ela falha
void Tfrm_ConfiguracaoImpressoraFiscal::ConsultaAliquotasECF() {
    try {
        ConsultaAliquotas(impressora_, consultas_, aliquotas_);
    } catch (...) {
        MostraAliquotas();
        throw;
    }
    MostraAliquotas();
}

void Tfrm_ConfiguracaoImpressoraFiscal::MostraAliquotas() {
    MostraGrade(*ecf_->stg_AliquotasECF, aliquotas_.ECF);
    MostraGrade(*ecf_->stg_AliquotasSIF, aliquotas_.SIF);
}

void Tfrm_ConfiguracaoImpressoraFiscal::btn_CadastraFormaPagtoClick() {
    ExecutaMostrandoErro([this] { CadastraFormasPagamento(impressora_, consultas_); });
}

void Tfrm_ConfiguracaoImpressoraFiscal::btn_CadastrarAliquotaClick() {
    ExecutaMostrandoErro([this] { CadastraAliquota(impressora_); });
}

void Tfrm_ConfiguracaoImpressoraFiscal::btn_ConsultarAliquotaClick() {
    ExecutaMostrandoErro([this] { ConsultaAliquotasECF(); });
}

void Tfrm_ConfiguracaoImpressoraFiscal::btn_HrVeraoClick() {
    ExecutaMostrandoErro([this] { ProgramaHorarioVerao(impressora_); });
}

void Tfrm_ConfiguracaoImpressoraFiscal::btn_LeituraXClick() {
    ExecutaMostrandoErro([this] { EmiteLeituraX(impressora_); });
}

void Tfrm_ConfiguracaoImpressoraFiscal::btn_LeituraZClick() {
    ExecutaMostrandoErro([this] { EmiteReducaoZ(impressora_); });
}

void Tfrm_ConfiguracaoImpressoraFiscal::btn_ZPendenteClick() {
    ExecutaMostrandoErro([this] { VerificaZPendente(impressora_); });
}

// " &Registrar IF": com sucesso a janela fecha pela sequência de fechamento
void Tfrm_ConfiguracaoImpressoraFiscal::btn_Registrar_ECFClick() {
    const TResultadoRegistro resultado = RegistrarECF(dm_, impressora_, operador_, TelaRegistro());
    AplicaRegistro(resultado);
    if (resultado.Registrado) close();
}

TTelaRegistroECF Tfrm_ConfiguracaoImpressoraFiscal::TelaRegistro() {
    TTelaRegistroECF tela;
    tela.Estabelecimento = ChaveEstabelecimento();
    tela.TextoEmpresa = DeQString(ui_->dbl_Empresa->currentText());
    tela.TextoEstabelecimento = DeQString(ui_->dbl_Estabelecimento->currentText());
    tela.NumeroSerie = DeQString(ecf_->edt_Numero_Serie->text());
    tela.Modelo = DeQString(ecf_->edt_Modelo->text());
    tela.CodigoNacional = DeQString(ecf_->edt_CodigoNacional->text());
    tela.NumeroMD5 = DeQString(ecf_->edt_Numero_MD5->text());
    tela.Fabricante = FabricanteMarcado();
    tela.Chaves = ChavesDaTela();
    tela.FocaControle = [this](const std::string& nome) {
        if (auto* controle = findChild<QWidget*>(QString::fromStdString(nome))) FocaControle(controle, true);
    };
    return tela;
}

void Tfrm_ConfiguracaoImpressoraFiscal::AplicaRegistro(const TResultadoRegistro& resultado) {
    if (resultado.CodigoNacional) ecf_->edt_CodigoNacional->setText(ParaQString(*resultado.CodigoNacional));
    if (resultado.Aliquotas) {
        aliquotas_ = *resultado.Aliquotas;
        MostraAliquotas();
    }
    if (resultado.Chaves) MostraChaves(*resultado.Chaves);
    if (resultado.Tela) MostraTelaAposRegistro(*resultado.Tela);
}

void Tfrm_ConfiguracaoImpressoraFiscal::MostraTelaAposRegistro(const TTelaAposRegistro& tela) {
    MostraCamposPAF(tela.PAF);
    MostraChaves(tela.Chaves);
    const std::pair<QLineEdit*, const std::string*> textos[] = {
        {ecf_->edt_VlrGT_IF, &tela.GrandeTotal},
        {ecf_->edt_VlrGT_PAF, &tela.GrandeTotal},
        {ecf_->edt_Vlr_Venda_Bruta_IF, &tela.VendaBruta},
        {ecf_->edt_Vlr_Venda_Bruta_Paf, &tela.VendaBruta},
        {ecf_->edt_CRO_IF, &tela.CRO},
        {ecf_->edt_CRO_PAF, &tela.CRO},
        {ecf_->edt_CRZ_IF, &tela.CRZ},
        {ecf_->edt_CRZ_PAF, &tela.CRZ},
    };
    for (const auto& [campo, texto] : textos) campo->setText(ParaQString(*texto));
}

void Tfrm_ConfiguracaoImpressoraFiscal::MostraCamposPAF(const TCamposPAF& campos) {
    const std::pair<QLineEdit*, const std::string*> textos[] = {
        {ecf_->edt_NomeAplicativo, &campos.NomeAplicativo}, {ecf_->edt_Versao, &campos.Versao},
        {ecf_->edt_Expoente, &campos.Expoente},             {ecf_->edt_NomeExecutavel, &campos.NomeExecutavel},
        {ecf_->edt_Numero_MD5, &campos.NumeroMD5},          {ecf_->edt_Numero_Laudo, &campos.NumeroLaudo},
        {ecf_->edt_NomeContato, &campos.NomeContato},       {ecf_->edt_VersaoBD, &campos.VersaoBD},
    };
    for (const auto& [campo, texto] : textos) campo->setText(ParaQString(*texto));
}

TChavesAssinatura Tfrm_ConfiguracaoImpressoraFiscal::ChavesDaTela() const {
    return {DeQString(ecf_->mem_ChavePublica->toPlainText()), DeQString(ecf_->mem_ChavePrivada->toPlainText())};
}

void Tfrm_ConfiguracaoImpressoraFiscal::MostraChaves(const TChavesAssinatura& chaves) {
    ecf_->mem_ChavePublica->setPlainText(ParaQString(chaves.publica));
    ecf_->mem_ChavePrivada->setPlainText(ParaQString(chaves.privada));
}

void Tfrm_ConfiguracaoImpressoraFiscal::btn_ExcluirIFClick() { ExcluirTodasIF(dm_, operador_); }

void Tfrm_ConfiguracaoImpressoraFiscal::btn_ZeraBDClick() { ZerarVersaoBD(dm_, operador_); }

void Tfrm_ConfiguracaoImpressoraFiscal::btn_ChaveClick() {
    const TGeraChaves gerar = ui_->rb_ChaveSim->isChecked() ? TGeraChaves::gcSim : TGeraChaves::gcNao;
    if (auto chaves = AcaoChaves(dm_, bibliotecas_, operador_, ui_->rb_SAT->isChecked(), gerar, ChavesDaTela()))
        MostraChaves(*chaves);
}

}  // namespace quir
