#pragma once
// Página "Rede" da aba do SAT: a configuração de rede do componente nos controles, os três
// botões do XML de rede e a seção "Rede" do "PDV.INI" indo e vindo pelo painel.
#include <QObject>

#include "cfe/rede.h"
#include "comum/operador.h"

namespace Ui {
class TPaginaRede;
class TPaginaSAT;
}  // namespace Ui

namespace quir {

class TPaginaSATJanela;

class TPainelRedeJanela : public QObject {
    Q_OBJECT

public:
    // Liga os botões e os ganchos de rede da página do SAT
    TPainelRedeJanela(Ui::TPaginaRede& rede, Ui::TPaginaSAT& sat, TPaginaSATJanela& pagina, TOperador& operador,
                      QObject* pai);

    // Controles := Rede do componente
    void MostrarRede();
    // Rede do componente := controles
    void LerPainelRede();
    // O que os controles mostram
    TRede Painel() const;

    void BitBtn2Click();  // lê a rede de um arquivo XML e a envia ao SAT
    void BitBtn3Click();  // gera o XML da rede do painel e o grava num arquivo
    void BitBtn4Click();  // envia ao SAT a rede do painel

private:
    // O visualizador e o seu arquivo temporário não levam as senhas
    void MostrarXMLRede();

    Ui::TPaginaRede& ui_;
    Ui::TPaginaSAT& sat_;
    TPaginaSATJanela& pagina_;
    TOperador& operador_;
};

}  // namespace quir
