/*
 * Binds the SAT component's network configuration (TRede) to the network panel's controls in both
 * directions and wires the panel's three buttons. MostrarRede and Painel use the same tables and
 * lists: kTextos for the text fields, radio lists by position, and combo indices. The two
 * directions therefore stay symmetric as long as both are edited together. The constructor also
 * installs the SAT page's network hooks, so that page can fill the controls, read the panel as INI
 * values, or load values read from the INI without knowing these controls.
 */
#include "app/painel_rede.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include "app/pagina_sat.h"
#include "app/texto_qt.h"
#include "comum/paginacodigo.h"
#include "sat/rede_ini.h"
#include "ui_pagina_rede.h"
#include "ui_pagina_sat.h"

namespace quir {
namespace {

constexpr const char* kFiltroXML = "Arquivo XML (*.xml)";

// Campos de texto do painel e da configuração de rede
using TCampoPainel = QLineEdit* Ui_TPaginaRede::*;
// clang-format off
const std::pair<TCampoPainel, std::string TRede::*> kTextos[] = {
    {&Ui_TPaginaRede::edRedeSSID, &TRede::SSID},          {&Ui_TPaginaRede::edRedeCodigo, &TRede::codigo},
    {&Ui_TPaginaRede::edRedeUsuario, &TRede::usuario},    {&Ui_TPaginaRede::edRedeSenha, &TRede::senha},
    {&Ui_TPaginaRede::edRedeIP, &TRede::lanIP},           {&Ui_TPaginaRede::edRedeMask, &TRede::lanMask},
    {&Ui_TPaginaRede::edRedeGW, &TRede::lanGW},           {&Ui_TPaginaRede::edRedeDNS1, &TRede::lanDNS1},
    {&Ui_TPaginaRede::edRedeDNS2, &TRede::lanDNS2},       {&Ui_TPaginaRede::edRedeProxyIP, &TRede::proxy_ip},
    {&Ui_TPaginaRede::edRedeProxyUser, &TRede::proxy_user}, {&Ui_TPaginaRede::edRedeProxySenha, &TRede::proxy_senha},
};
// clang-format on

// Posição do rádio marcado no grupo (-1 sem nenhum)
int Posicao(std::initializer_list<const QRadioButton*> radios) {
    // The result is the zero-based position in the list as written, e.g. DHCP unchecked and PPPoE
    // checked gives 1.
    int i = 0;
    for (const QRadioButton* r : radios) {
        if (r->isChecked()) return i;
        ++i;
    }
    return -1;
}

void Marcar(std::initializer_list<QRadioButton*> radios, int posicao) {
    // Any position outside the list, including the -1 that Posicao returns, leaves the group as it
    // was instead of unchecking it.
    if (posicao >= 0 && posicao < static_cast<int>(radios.size())) radios.begin()[posicao]->setChecked(true);
}

}  // namespace

TPainelRedeJanela::TPainelRedeJanela(Ui::TPaginaRede& rede, Ui::TPaginaSAT& sat, TPaginaSATJanela& pagina,
                                     TOperador& operador, QObject* pai)
    : QObject(pai), ui_(rede), sat_(sat), pagina_(pagina), operador_(operador) {
    // Segurança da rede sem fio na ordem dos códigos; proxy pelo valor do documento
    ui_.cbxRedeSeg->addItems({"Nenhuma", "WEP", "WPA", "WPA2", "WPAPERSONAL", "WPAENTERPRISE"});
    // The item index is stored directly as TRede::proxy, so each item must stay at the position of
    // the code it shows.
    ui_.cbxRedeProxy->addItems(
        {ParaQString("0 - Não usa proxy"_cp), ParaQString("1 - Proxy com configuração"_cp), "2 - Proxy transparente"});
    const std::pair<QPushButton*, void (TPainelRedeJanela::*)()> botoes[] = {
        {ui_.BitBtn2, &TPainelRedeJanela::BitBtn2Click},
        {ui_.BitBtn3, &TPainelRedeJanela::BitBtn3Click},
        {ui_.BitBtn4, &TPainelRedeJanela::BitBtn4Click},
    };
    // The pointer to member is copied into the lambda because the local array `botoes` is gone
    // once the constructor returns; each click runs its action through pagina_.Executar.
    for (const auto& [botao, acao] : botoes)
        connect(botao, &QPushButton::clicked, this,
                [this, a = acao] { pagina_.Executar([this, a] { (this->*a)(); }); });
    pagina_.PreencherRede = [this] { MostrarRede(); };
    pagina_.RedeDoPainel = [this] { return sat::RedeParaIni(Painel()); };
    pagina_.RedeLida = [this](const sat::TValoresRedeIni& valores) {
        // Values read from the INI replace the component's whole network before the controls are
        // refreshed from it.
        pagina_.SAT().Rede = sat::RedeDoIni(valores);
        MostrarRede();
    };
}

void TPainelRedeJanela::MostrarRede() {
    const TRede& r = pagina_.SAT().Rede;
    Marcar({ui_.rgRedeTipoInter_ETHE, ui_.rgRedeTipoInter_WIFI}, r.tipoInter);
    Marcar({ui_.rgRedeTipoLan_DHCP, ui_.rgRedeTipoLan_PPPoE, ui_.rgRedeTipoLan_IPFIX}, r.tipoLan);
    // The combo index is the enum value itself, which relies on the item order set in the
    // constructor.
    ui_.cbxRedeSeg->setCurrentIndex(r.seg);
    ui_.cbxRedeProxy->setCurrentIndex(r.proxy);
    ui_.edRedeProxyPorta->setValue(r.proxy_porta);
    for (const auto& [campo, valor] : kTextos) (ui_.*campo)->setText(ParaQString(r.*valor));
}

TRede TPainelRedeJanela::Painel() const {
    TRede r;
    // Painel starts from a default TRede, so a member not set here keeps its default; segLido has
    // no control and is taken from the component instead.
    r.segLido = pagina_.SAT().Rede.segLido;  // volta como o equipamento escreveu, se a escolha não mudou
    // The enum value is the radio's position in this list, so the list order must follow the enum
    // order, as in MostrarRede.
    r.tipoInter = static_cast<TTipoInterface>(Posicao({ui_.rgRedeTipoInter_ETHE, ui_.rgRedeTipoInter_WIFI}));
    r.tipoLan = static_cast<TTipoLan>(
        Posicao({ui_.rgRedeTipoLan_DHCP, ui_.rgRedeTipoLan_PPPoE, ui_.rgRedeTipoLan_IPFIX}));
    r.seg = static_cast<TSegSemFio>(ui_.cbxRedeSeg->currentIndex());
    r.proxy = ui_.cbxRedeProxy->currentIndex();
    r.proxy_porta = ui_.edRedeProxyPorta->value();
    // Each field's text is converted back to CP1252 through DeQString.
    for (const auto& [campo, valor] : kTextos) r.*valor = DeQString((ui_.*campo)->text());
    return r;
}

void TPainelRedeJanela::LerPainelRede() { pagina_.SAT().Rede = Painel(); }

void TPainelRedeJanela::MostrarXMLRede() {
    // The XML comes from the component's Rede, not from the controls, so the button handlers call
    // LerPainelRede first.
    pagina_.MostrarXML(*sat_.mRede, "rede-temp.xml", sat::MascararRede(pagina_.SAT().Rede.ObterXML()));
}

void TPainelRedeJanela::BitBtn2Click() {
    const auto arquivo = operador_.AbrirArquivo("Ler XML Interface Rede", kFiltroXML);
    // A cancelled dialog gives no file and leaves both the component and the SAT untouched.
    if (!arquivo) return;
    pagina_.SAT().Rede.CarregarArquivo(*arquivo);
    MostrarRede();
    // The file is loaded into the component and shown in the controls before the configuration is
    // sent, so the panel matches what was sent.
    pagina_.SAT().ConfigurarInterfaceDeRede();
}

void TPainelRedeJanela::BitBtn3Click() {
    LerPainelRede();
    MostrarXMLRede();
    // The XML tab is brought forward before the save dialog opens, so the generated XML is visible
    // while choosing the file.
    sat_.pc_Logs->setCurrentWidget(sat_.tsXMLRede);
    const auto arquivo = operador_.SalvarArquivo("Gerar XML Interface Rede", kFiltroXML, "Rede.xml");
    // Cancelling the save still leaves the component holding the panel's network and the XML
    // shown.
    if (arquivo) pagina_.SAT().Rede.GravarArquivo(*arquivo);
}

void TPainelRedeJanela::BitBtn4Click() {
    LerPainelRede();
    MostrarXMLRede();
    pagina_.SAT().ConfigurarInterfaceDeRede();
}

}  // namespace quir
