// Página " Impressora Fiscal" da janela principal: leitura da impressora, fabricante e operações
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "app/configuracao_fiscal.h"
#include "app/texto_qt.h"
#include "ecf/atualizar_dados.h"
#include "ecf/operacoes_ecf.h"
#include "ui_configuracao_fiscal.h"
#include "ui_pagina_ecf.h"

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
    };
    for (const auto& [botao, acao] : botoes) connect(botao, &QPushButton::clicked, this, acao);
    for (QTableWidget* tabela : {ecf_->stg_AliquotasECF, ecf_->stg_AliquotasSIF})
        tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    aliquotas_.ECF.Reiniciar();
    aliquotas_.SIF.Reiniciar();
    MostraAliquotas();
    LigaFabricantesECF();
}

void Tfrm_ConfiguracaoImpressoraFiscal::LigaFabricantesECF() {
    const std::pair<QRadioButton*, const char*> radios[] = {
        {ui_->rb_Bematech, "BE"}, {ui_->rb_Daruma, "DA"}, {ui_->rb_Elgin, "EL"},
        {ui_->rb_Sweda, "SW"},    {ui_->rb_Epson, "EP"},
    };
    for (const auto& par : radios)
        connect(par.first, &QRadioButton::toggled, this, [this, codigo = par.second](bool marcado) {
            if (marcado) FabricanteClick(codigo);
        });
}

// Rádio de fabricante marcado: o código vai para o estado da ECF; a consulta de alíquotas não
// existe para a Epson
void Tfrm_ConfiguracaoImpressoraFiscal::FabricanteClick(const char* codigo) {
    dm_.DadosECF.Fabricante = codigo;
    ui_->pc_Geral->setCurrentWidget(ts_IF_);
    ecf_->btn_ConsultarAliquota->setEnabled(dm_.DadosECF.Fabricante != "EP");
}

void Tfrm_ConfiguracaoImpressoraFiscal::MarcaFabricante(const std::string& codigo) {
    const std::pair<const char*, QRadioButton*> radios[] = {
        {"BE", ui_->rb_Bematech}, {"DA", ui_->rb_Daruma}, {"EL", ui_->rb_Elgin},
        {"SW", ui_->rb_Sweda},    {"EP", ui_->rb_Epson},
    };
    for (const auto& [c, radio] : radios)
        if (codigo == c) radio->setChecked(true);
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

}  // namespace quir
