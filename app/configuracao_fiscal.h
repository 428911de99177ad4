#pragma once
// Janela principal: escolha do modo (ECF ou SAT), credencial, listas de empresa e
// estabelecimento, teclas e fechamento; as páginas da impressora fiscal e do SAT são classes
// próprias. As etapas que usam o banco do PDV entram pelas funções públicas abaixo.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "app/inicio.h"
#include "app/pagina_ecf.h"
#include "app/pagina_sat.h"
#include "app/pagina_testar_venda.h"
#include "comum/operador.h"
#include "db/dm.h"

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
    // Os valores da sessão (modo, empresa, estabelecimento, estado da ECF) ficam no módulo de dados
    Tfrm_ConfiguracaoImpressoraFiscal(TOperador& operador, TDM& dm, QWidget* pai = nullptr);
    ~Tfrm_ConfiguracaoImpressoraFiscal() override;

    // Etapas ligadas de fora. Sem credencial ligada, a credencial é recusada; as outras,
    // quando não ligadas, são puladas.
    std::function<bool()> PedirCredencial;           // mostra a janela de credencial; verdadeiro se aceita
    std::function<void()> PreencherSAT;              // preenche as páginas do SAT no início em modo SAT
    std::function<void()> EstabelecimentoEscolhido;  // saída da lista: dados do emitente do SAT
    // Seções do SAT e da impressora, no fechamento (só as que a execução leu); lança com o erro
    std::function<void()> GravarPdvIni;
    std::function<void()> BancoConectado;  // logo depois de conectar o banco

    // Data de compilação mostrada na legenda (com um branco na frente)
    std::string DataVersao;

    // Sequência de início; roda uma vez, logo depois que a janela aparece
    void FormShow();
    // O programa terminou sem fechar a janela (modo cancelado não conta: esse fecha)
    bool Encerrado() const { return encerrado_; }
    // Fim pedido de fora (sinal do sistema, tela perdida): a sequência de fechamento roda uma vez,
    // como tentativa final e sem perguntar nada; o que não pôde ser gravado vai para `registro`.
    // Verdadeiro quando tudo foi gravado.
    bool EncerrarPorFora(TOperador& registro);

    Ui::Tfrm_ConfiguracaoImpressoraFiscal& Principal() { return *ui_; }
    Ui::TPaginaECF& PaginaECF() { return *ecf_; }
    Ui::TPaginaSAT& PaginaSAT() { return *sat_; }
    Ui::TPaginaRede& PaginaRede() { return *rede_; }
    TPaginaECFJanela& PaginaECFJanela() { return *paginaECF_; }
    TPaginaSATJanela& PaginaSATJanela() { return *paginaSAT_; }
    TPaginaTestarVenda& PaginaTestarVenda() { return *testarVenda_; }

signals:
    // O programa deve terminar já: a janela fechou (depois da sequência de fechamento) ou o
    // início parou sem ela
    void ProgramaEncerrado();

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void MontaPaginas();
    void PreencheValoresInstalacao();
    void ProtegeRadiosEmitente();
    void LigaPainelRede();
    void LigaPaginaECF();
    void LigaPaginaSAT();
    bool FormKeyPress(QKeyEvent& tecla);
    bool FormKeyUp(QKeyEvent& tecla);
    void rb_ECFClick();
    void rb_SATClick();
    void btn_FecharClick();
    void AplicaModo(TModo modo);
    void AjustaFabricantesPorModo();
    bool IniciaBanco();
    void PreencheEmpresas(const std::vector<TEmpresa>& empresas, std::optional<int64_t> inicial);
    void PreencheEstabelecimentos(const std::vector<TEstabelecimento>& lista, const std::optional<std::string>& chave);
    TListasJanela ListasEscolhidas() const;
    void dbl_EmpresaExit();
    void dbl_EstabelecimentoExit();
    void Encerrar();
    bool FechaSessao(TOperador& quem, bool final);
    std::optional<std::string> ChaveEstabelecimento() const;

    std::unique_ptr<Ui::Tfrm_ConfiguracaoImpressoraFiscal> ui_;
    std::unique_ptr<Ui::TPaginaECF> ecf_;
    std::unique_ptr<Ui::TPaginaSAT> sat_;
    std::unique_ptr<Ui::TPaginaRede> rede_;
    QWidget* ts_IF_ = nullptr;
    QWidget* ts_Sat_ = nullptr;
    QWidget* tsRede_ = nullptr;
    TOperador& operador_;
    TDM& dm_;
    TPaginaECFJanela* paginaECF_ = nullptr;
    TPaginaSATJanela* paginaSAT_ = nullptr;
    std::vector<TEstabelecimento> estabelecimentos_;  // linhas da lista de estabelecimentos, na ordem dela
    TPaginaTestarVenda* testarVenda_ = nullptr;
    QString legendaProjeto_;
    bool iniciado_ = false;
    bool encerrado_ = false;
    bool sessaoEncerrada_ = false;  // a sequência de fechamento terminou (ou a final já rodou)
    bool falhouAoFechar_ = false;   // o próximo fechamento é o final
};

}  // namespace quir
