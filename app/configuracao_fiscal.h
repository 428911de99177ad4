#pragma once
// Janela principal: escolha do modo (ECF ou SAT), credencial, páginas da impressora fiscal e
// do SAT. As etapas que usam o banco do PDV entram pelas funções públicas abaixo.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "app/inicio.h"
#include "comum/operador.h"
#include "db/dados_ecf.h"

class QKeyEvent;

namespace Ui {
class Tfrm_ConfiguracaoImpressoraFiscal;
class TPaginaECF;
class TPaginaSAT;
class TPaginaRede;
}  // namespace Ui

namespace quir {

class Tfrm_ConfiguracaoImpressoraFiscal : public QWidget {
    Q_OBJECT

public:
    // `opcaoModo` e `dadosECF` são os valores da sessão guardados pelo módulo de dados
    Tfrm_ConfiguracaoImpressoraFiscal(TOperador& operador, std::string& opcaoModo, TDadosECF& dadosECF,
                                      QWidget* pai = nullptr);
    ~Tfrm_ConfiguracaoImpressoraFiscal() override;

    // Etapas ligadas de fora. Sem credencial ligada, a credencial é recusada; as outras,
    // quando não ligadas, são puladas.
    std::function<bool()> PedirCredencial;  // mostra a janela de credencial; verdadeiro se aceita
    std::function<void()> ConectarBanco;    // lê o PDV.INI e conecta; lança com o texto do erro
    std::function<void()> AbrirTabelas;     // abre as tabelas e posiciona empresa e estabelecimento
    std::function<void()> PreencherModo;    // ECF: lê a impressora; SAT: preenche as páginas do SAT
    std::function<void()> FecharSessao;     // arquivos de exportação e PDV.INI; lança com o texto do erro

    // Data de compilação mostrada na legenda (com um branco na frente)
    std::string DataVersao;

    // Sequência de início; roda uma vez, logo depois que a janela aparece
    void FormShow();
    // O programa terminou sem fechar a janela (modo cancelado não conta: esse fecha)
    bool Encerrado() const { return encerrado_; }
    // Desabilita os dados fixos do PAF-ECF
    void BloqueiaDadosPAF();

    Ui::Tfrm_ConfiguracaoImpressoraFiscal& Principal() { return *ui_; }
    Ui::TPaginaECF& PaginaECF() { return *ecf_; }
    Ui::TPaginaSAT& PaginaSAT() { return *sat_; }
    Ui::TPaginaRede& PaginaRede() { return *rede_; }

signals:
    // O programa deve terminar já, sem a sequência de fechamento
    void ProgramaEncerrado();

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void MontaPaginas();
    void PreencheValoresInstalacao();
    void ProtegeRadiosEmitente();
    void LigaPainelRede();
    bool FormKeyPress(QKeyEvent& tecla);
    bool FormKeyUp(QKeyEvent& tecla);
    void rb_ECFClick();
    void rb_SATClick();
    void btn_FecharClick();
    void AplicaModo(TModo modo);
    void AjustaFabricantesPorModo();
    bool ConectaBanco();
    void Encerrar();

    std::unique_ptr<Ui::Tfrm_ConfiguracaoImpressoraFiscal> ui_;
    std::unique_ptr<Ui::TPaginaECF> ecf_;
    std::unique_ptr<Ui::TPaginaSAT> sat_;
    std::unique_ptr<Ui::TPaginaRede> rede_;
    QWidget* ts_IF_ = nullptr;
    QWidget* ts_Sat_ = nullptr;
    QWidget* tsRede_ = nullptr;
    TOperador& operador_;
    std::string& opcaoModo_;
    TDadosECF& dadosECF_;
    QString legendaProjeto_;
    bool iniciado_ = false;
    bool encerrado_ = false;
};

}  // namespace quir
