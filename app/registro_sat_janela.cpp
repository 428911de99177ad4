// Página " SAT": registro do SAT, " Excluir Todos SAT's" e o preenchimento dos dados do emitente
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include "app/foco.h"
#include "app/pagina_sat.h"
#include "app/texto_qt.h"
#include "comum/guarda_escopo.h"
#include "ui_configuracao_fiscal.h"
#include "ui_pagina_sat.h"

namespace quir {
namespace {

// Marca o rádio do valor; sem valor, nenhum do grupo fica marcado
template <typename E>
void MarcarRadio(std::initializer_list<std::pair<QRadioButton*, E>> radios, const std::optional<E>& valor) {
    // Auto-exclusivity is lifted around each change because Qt will not uncheck the checked radio
    // of an exclusive group; without it, an empty value could not leave the whole group unchecked.
    for (const auto& [radio, e] : radios) {
        radio->setAutoExclusive(false);
        radio->setChecked(valor == e);
        radio->setAutoExclusive(true);
    }
}

}  // namespace

void TPaginaSATJanela::MostrarEmitente(const sat::TValoresPaginaSAT& v) {
    // clang-format off
    const std::pair<QLineEdit*, const std::string*> textos[] = {
        {ui_.edt_EmitCNPJ, &v.emitCNPJ},       {ui_.edt_EmitIE, &v.emitIE},
        {ui_.edt_EmitIM, &v.emitIM},           {ui_.edt_EmitCodigoUF, &v.codigoUF},
        {ui_.edt_SwHCNPJ, &v.swhCNPJ},         {ui_.edt_SwHAssinatura, &v.swhAssinatura},
        {ui_.edt_CodigoAtivacao, &v.codigoAtivacao}, {ui_.edt_NomeDLL, &v.nomeDLL},
    };
    // clang-format on
    for (const auto& [campo, valor] : textos) campo->setText(ParaQString(*valor));
    // An empty optional compares unequal to every enum value, so no radio of that group ends up
    // checked.
    MarcarRadio<TRegTrib>({{ui_.rb_RT_SimplesNacional, RTSimplesNacional}, {ui_.rb_RT_SimplesNormal, RTRegimeNormal}},
                          v.regTrib);
    MarcarRadio<TRegTribISSQN>({{ui_.rb_RT_ISSQN_MicroEmpresa, RTISSMicroempresaMunicipal},
                                {ui_.rb_RT_ISSQN_Estimativa, RTISSEstimativa},
                                {ui_.rb_RT_ISSQN_SociedadeProfissionais, RTISSSociedadeProfissionais},
                                {ui_.rb_RT_ISSQN_Cooperativa, RTISSCooperativa},
                                {ui_.rb_RT_ISSQN_MEI, RTISSMEI}},
                               v.regTribISSQN);
    MarcarRadio<TindRatISSQN>({{ui_.rb_IndRat_Sim, irSim}, {ui_.rb_IndRat_Nao, irNao}}, v.indRatISSQN);
}

sat::TOrigemEmitente TPaginaSATJanela::OrigemEmitente(const TListasJanela& listas) const {
    sat::TOrigemEmitente origem;
    origem.numeroSerie = DeQString(ui_.edt_Numero_SerieSAT->text());
    const int ambiente = ui_.cb_Ambiente->currentIndex();
    // Index 1 means homologation and any other selected index means production; with no selection
    // (-1) origem.ambiente keeps its default.
    if (ambiente >= 0) origem.ambiente = ambiente == 1 ? taHomologacao : taProducao;
    origem.fabricante = Fabricante();
    origem.estabelecimento = listas.dadosEstabelecimento;
    return origem;
}

sat::TTelaSAT TPaginaSATJanela::TelaSAT() {
    QWidget* janela = abaSAT_.window();
    // The first callback focuses a control found by object name anywhere in the window; a name
    // with no matching widget is ignored.
    return {[janela](const std::string& nome) {
                if (auto* controle = janela->findChild<QWidget*>(QString::fromStdString(nome)))
                    FocaControle(controle, false);
            },
            [this, janela](const std::string& nome) {
                // The second callback switches pc_SAT to the page with that object name, again
                // doing nothing when none is found.
                if (auto* pagina = janela->findChild<QWidget*>(QString::fromStdString(nome)))
                    ui_.pc_SAT->setCurrentWidget(pagina);
            }};
}

// Os campos do emitente são só do cadastro: o operador não os edita
bool TPaginaSATJanela::PreencherEmitente() {
    // These fields are made read-only on every call, before the values are collected and filled.
    for (QLineEdit* campo : {ui_.edt_SwHCNPJ, ui_.edt_EmitCNPJ, ui_.edt_EmitIE, ui_.edt_EmitIM})
        campo->setReadOnly(true);
    sat::TValoresPaginaSAT v = Coletar();
    // Without a Listas hook, empty lists are used; PreencherDadosEmitente fills v in place and
    // reports whether the data came out complete.
    const bool completo = sat::PreencherDadosEmitente(v, OrigemEmitente(Listas ? Listas() : TListasJanela{}), operador_,
                                                      TelaSAT());
    // The fields are refreshed even when the data is incomplete, so the operator sees whatever was
    // filled.
    MostrarEmitente(v);
    return completo;
}

sat::TTelaRegistroSAT TPaginaSATJanela::TelaRegistro() {
    const TListasJanela listas = Listas ? Listas() : TListasJanela{};
    sat::TTelaRegistroSAT t;
    t.origem = OrigemEmitente(listas);
    t.empresa = listas.empresa;
    t.estabelecimento = listas.estabelecimento;
    t.textoEmpresa = DeQString(principal_.dbl_Empresa->currentText());
    t.textoEstabelecimento = DeQString(principal_.dbl_Estabelecimento->currentText());
    t.textoAmbiente = DeQString(ui_.cb_Ambiente->currentText());
    t.textoModelo = DeQString(ui_.cb_ModeloSAT->currentText());
    // cleanText gives the spin box value without its prefix or suffix.
    t.textoNumeroCaixa = DeQString(ui_.se_NumeroCaixa->cleanText());
    t.textoPaginaCodigo = DeQString(ui_.sePagCod->cleanText());
    t.pdvIni = ArquivoPdvIni();
    t.tela = TelaSAT();
    return t;
}

// Com sucesso a janela fecha pela sequência de fechamento; um erro do banco chega ao topo
void TPaginaSATJanela::btn_RegistrarSATClick() {
    sat::TValoresPaginaSAT v = Coletar();
    const sat::TTelaRegistroSAT tela = TelaRegistro();
    sat::TResultadoRegistroSAT resultado;
    {
        // If RegistrarSAT throws, the guard shows the values in v as they stood at that moment
        // before the exception continues upward.
        const auto mostra = AoFalhar([&] { MostrarEmitente(v); });
        resultado = sat::RegistrarSAT(dm_, operador_, v, tela);
    }
    MostrarEmitente(v);
    // Only values the registration actually returned replace the stored activation code and
    // signature.
    if (resultado.codigoAtivacao) CodigoAtivacao = *resultado.codigoAtivacao;
    if (resultado.assinatura) AssinaturaSwH = *resultado.assinatura;
    // The window closes only when the result reports a registration.
    if (resultado.registrado) abaSAT_.window()->close();
}

void TPaginaSATJanela::btn_ExcluirSATClick() { sat::ExcluirTodosSAT(dm_, operador_); }

}  // namespace quir
