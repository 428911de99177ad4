#pragma once
// Páginas "Testar Venda" e "Impressão " do SAT: venda de teste, cancelamento, extratos e a
// visualização do último extrato impresso
#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "comum/operador.h"
#include "printing/extrato.h"
#include "printing/posprinter.h"
#include "printing/visualizacao.h"
#include "sat/quirsat.h"

class QDialog;
class QPushButton;

namespace Ui {
class TPaginaSAT;
}  // namespace Ui

namespace quir {

class TPaginaSATJanela;

class TPaginaTestarVenda : public QObject {
    Q_OBJECT

public:
    TPaginaTestarVenda(Ui::TPaginaSAT& pagina, TPaginaSATJanela& paginaSAT, TOperador& operador, QObject* pai);

    // Mostra o diálogo da visualização (padrão: modal)
    std::function<void(QDialog&)> ExibirDialogo;

    void btn_GerarVendaClick();
    void btn_EnviarVendaClick();
    // Grava a última venda enviada cuja resposta não chegou ao disco (a sessão gravada antes do
    // envio ou, sem ela, a última sessão fiscal) e diz o resultado
    void btn_RecuperarVendaClick();
    void btn_ImprimirExtratoVendaClick();
    void btn_ImprimirExtratoVendaResumidoClick();
    void btn_ImprimirExtratoCancelamentoClick();
    void btn_GerarCancelamentoClick();
    void btn_EnviarCancelamentoClick();
    void Button2Click();  // imprime o extrato de um CF-e autorizado escolhido no disco
    void btn_VisualizarExtratoClick();

    TQuirPosPrinter& PosPrinter() { return posPrinter_; }
    TQuirSATExtratoESCPOS& Extrato() { return extrato_; }
    // Bytes enviados à porta pelo último extrato impresso (vazio antes do primeiro)
    std::string BytesUltimoExtrato() const { return ultimoExtrato_ ? ultimoExtrato_->bytes : std::string(); }

private:
    // Bytes do último extrato impresso e a impressora em que saíram
    struct TExtratoImpresso {
        std::string bytes;
        TConfigBobina config;
    };

    void LigarBotoes();
    // Há venda enviada sem resposta tratada: pergunta (o padrão é Não) e, com Sim, recupera e
    // devolve verdadeiro. Sem `repetir`, a sessão já oferecida nesta execução não é perguntada de novo.
    bool OferecerRecuperacao(bool repetir);
    void PrepararExtrato();
    void Imprimir(void (sat::TQuirSAT::*impressao)());
    // Pasta inicial dos diálogos de venda e cancelamento: onde as vendas são gravadas
    std::string PastaVendas();

    Ui::TPaginaSAT& ui_;
    TPaginaSATJanela& paginaSAT_;
    sat::TQuirSAT& sat_;
    TOperador& operador_;
    TQuirPosPrinter posPrinter_;
    TQuirSATExtratoESCPOS extrato_;
    std::string enviados_;
    std::optional<TExtratoImpresso> ultimoExtrato_;
    std::optional<int> sessaoOferecida_;  // última sessão sem resposta oferecida ao técnico
};

}  // namespace quir
