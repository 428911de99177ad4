#pragma once
// Página " SAT" da janela principal: configurações, "PDV.INI" e painel de comandos do SAT
#include <QObject>
#include <filesystem>
#include <functional>
#include <string>

#include "comum/operador.h"
#include "db/dm.h"
#include "sat/pdv_ini_sat.h"
#include "sat/quirsat.h"
#include "sat/registro_sat.h"

class QPlainTextEdit;
class QWidget;

namespace Ui {
class Tfrm_ConfiguracaoImpressoraFiscal;
class TPaginaSAT;
}  // namespace Ui

namespace quir {

// Escolhas das listas de empresa e estabelecimento da janela principal
struct TListasJanela {
    std::optional<int64_t> empresa;                        // valor-chave; nada sem texto
    std::optional<std::string> estabelecimento;            // valor-chave; nada sem texto
    std::optional<TEstabelecimento> dadosEstabelecimento;  // a linha mostrada
};

class TPaginaSATJanela : public QObject {
    Q_OBJECT

public:
    TPaginaSATJanela(Ui::TPaginaSAT& pagina, Ui::Tfrm_ConfiguracaoImpressoraFiscal& principal, QWidget& abaSAT,
                     TOperador& operador, TDM& dm, QObject* pai);

    // Etapas de outras páginas; puladas quando não ligadas
    std::function<void()> PreencherDadosEmitente;  // dados do emitente a partir do estabelecimento
    std::function<void()> GerarVendaTeste;         // venda de teste em mVendaEnviar
    std::function<void()> PreencherRede;           // painel de rede a partir de SAT().Rede
    // Abre o arquivo com o aplicativo associado (padrão: o da área de trabalho)
    std::function<void(const std::filesystem::path&)> AbrirComAplicativo;
    // Listas da janela principal (sem ligação: nenhuma escolha)
    std::function<TListasJanela()> Listas;
    // Seção "Rede" do "PDV.INI": lida do painel de rede na gravação, mostrada nele na leitura
    std::function<sat::TValoresRedeIni()> RedeDoPainel;
    std::function<void(const sat::TValoresRedeIni&)> RedeLida;

    // Listas preenchidas ao mostrar a janela em modo SAT
    void PreencherListas();
    void AplicarConfiguracaoSAT();
    void btn_LerClick();
    void btn_SalvarClick();
    // As seções do "PDV.INI" foram lidas nesta execução (só então o fechamento as grava)
    bool PdvIniLido() const { return pdvIniLido_; }

    void btn_InicializarClick();
    void btn_AtivarClick();
    void btn_AssociarAssinaturaClick();
    void btn_ComunicarCertificadoClick();
    void btn_ConsutlarStatusClick();
    void btn_ConsultarNumeroSessaoClick();
    void btn_TrocarCodigoAtivacaoClick();
    void btn_BloquearClick();
    void btn_ExcluirLogsClick();  // extrai os logs do SAT para o arquivo de log e o abre
    void BitBtn5Click();          // teste fim a fim com a venda de teste
    void Button1Click();          // limpa o log, as vendas e cancelamentos a enviar e o XML recebido
    void btn_RegistrarSATClick();
    void btn_ExcluirSATClick();
    // Confere a estação sem gravar nada e mostra a lista na aba "Verificação"
    void btn_VerificarEstacaoClick();

    // Erro que chegou ao topo: em modo SAT vai para o log do componente
    void MostrarErro(const std::exception& erro);
    // Roda a ação levando um erro para MostrarErro
    void Executar(const std::function<void()>& acao);

    // O XML vai para um arquivo "-temp.xml" na pasta do programa e o visualizador mostra o arquivo
    void MostrarXML(QPlainTextEdit& visualizador, const char* nomeArquivo, const std::string& xml);

    sat::TQuirSAT& SAT() { return sat_; }
    // Valores das páginas como os controles mostram agora
    sat::TValoresPaginaSAT Valores() const { return Coletar(); }
    sat::TFabricanteSAT Fabricante() const;
    // Marca o rádio do fabricante com que a estação foi gravada (ao abrir no modo SAT)
    void MarcarFabricanteGravado();

    // Textos da janela compartilhados com o registro
    std::string NumeroSerieSAT;
    std::string CodigoAtivacao;
    std::string AssinaturaSwH;
    std::string NomeFabricante;

private:
    void LigarBotoes();
    void LigarEfeitos();
    void LigarFabricantes();
    void LigarEventos();
    void AtualizarBarra();
    // Conselho da última resposta, quando ela falhou com um código conhecido
    void MostrarConselho();
    void FabricanteSATClick(sat::TFabricanteSAT fabricante);
    void ModeloSATEscolhido(int indice);
    sat::TValoresPaginaSAT Coletar() const;
    void Mostrar(const sat::TValoresPaginaSAT& valores);
    std::filesystem::path ArquivoPdvIni() const;
    // Registro e dados do emitente (registro_sat_janela.cpp)
    // Verdadeiro quando o emitente ficou completo (a produção pede o estabelecimento)
    bool PreencherEmitente();
    void MostrarEmitente(const sat::TValoresPaginaSAT& v);
    sat::TOrigemEmitente OrigemEmitente(const TListasJanela& listas) const;
    sat::TTelaSAT TelaSAT();
    sat::TTelaRegistroSAT TelaRegistro();

    Ui::TPaginaSAT& ui_;
    Ui::Tfrm_ConfiguracaoImpressoraFiscal& principal_;
    QWidget& abaSAT_;
    TOperador& operador_;
    TDM& dm_;
    sat::TQuirSAT sat_;
    // Valores da impressora e da rede como lidos por último (os da impressora são os padrões da leitura)
    sat::TValoresPaginaSAT guardados_;
    bool pdvIniLido_ = false;
    std::optional<std::string> explicacaoErro_;  // do erro a mostrar, para a caixa da linha do log
};

}  // namespace quir
