#pragma once
// Página " Impressora Fiscal" da janela principal: leitura da impressora, fabricante, chaves de
// assinatura, registro e operações da impressora fiscal
#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comum/operador.h"
#include "db/dm.h"
#include "ecf/aliquotas_ecf.h"
#include "ecf/atualizar_dados.h"
#include "ecf/biblioteca_ecf.h"
#include "ecf/chaves_assinatura.h"
#include "ecf/consultas_banco.h"
#include "ecf/impressora_fiscal.h"
#include "ecf/registro_ecf.h"

class QLineEdit;
class QRadioButton;
class QWidget;

namespace Ui {
class Tfrm_ConfiguracaoImpressoraFiscal;
class TPaginaECF;
}  // namespace Ui

namespace quir {

class TPaginaECFJanela : public QObject {
    Q_OBJECT

public:
    TPaginaECFJanela(Ui::TPaginaECF& pagina, Ui::Tfrm_ConfiguracaoImpressoraFiscal& principal, QWidget& abaECF,
                     TOperador& operador, TDM& dm, QObject* pai);

    // Ação " Chaves", também rodada na leitura da impressora
    std::function<void()> MostrarChaves;
    // Estabelecimento escolhido na janela principal (valor-chave; nada sem texto)
    std::function<std::optional<std::string>()> Estabelecimento;
    // A leitura pediu o fim do programa, sem a sequência de fechamento
    std::function<void()> EncerrarPrograma;

    // Desabilita os dados fixos do PAF-ECF
    void BloqueiaDadosPAF();

    void btn_Atualizar_Dados_ECFClick();
    void btn_CadastraFormaPagtoClick();
    void btn_CadastrarAliquotaClick();
    void btn_ConsultarAliquotaClick();
    void btn_HrVeraoClick();
    void btn_LeituraXClick();
    void btn_LeituraZClick();
    void btn_ZPendenteClick();
    void btn_Registrar_ECFClick();
    void btn_ExcluirIFClick();
    void btn_ZeraBDClick();
    void btn_ChaveClick();
    // Confere a estação sem gravar nada e mostra a lista na aba "Verificação"
    void btn_VerificarEstacaoECFClick();
    // O GT mostrado com o acréscimo da tecla F1 de agora
    void MostraGT();

private:
    void LigaBotoes();
    void LigaFabricantes();
    void LigaChaves();
    QRadioButton* RadioFabricante(const TFabricanteECF& fabricante);
    void FabricanteClick(std::string_view codigo);
    void MarcaFabricante(const std::string& codigo);
    std::string FabricanteMarcado();
    TTelaRegistroECF TelaRegistro();
    void AplicaRegistro(const TResultadoRegistro& resultado);
    void MostraTelaAposRegistro(const TTelaAposRegistro& tela);
    void MostraCamposPAF(const TCamposPAF& campos);
    TChavesAssinatura ChavesDaTela() const;
    void MostraChaves(const TChavesAssinatura& chaves);
    void HabilitaBotoesLeitura(bool habilitar);
    void MostraDadosECF(const TCamposDadosECF& campos);
    std::vector<QLineEdit*> CamposContadores() const;
    void MarcaDadosVelhos();
    void Opera(void (*operacao)(TImpressoraFiscal&), const char* concluida);
    void ConsultaAliquotasECF();
    void MostraAliquotas();

    Ui::TPaginaECF& ui_;
    Ui::Tfrm_ConfiguracaoImpressoraFiscal& principal_;
    QWidget& abaECF_;
    TOperador& operador_;
    TDM& dm_;
    TConsultasPDVBanco consultas_;
    TBibliotecasECF bibliotecas_;
    TImpressoraFiscal impressora_;
    TGradesAliquotas aliquotas_;
};

}  // namespace quir
