// "Verificar Estação": a lista da verificação da estação (a mesma da linha de comando) na aba
// "Verificação" da página do SAT ou da impressora fiscal
#include "app/verificacao_janela.h"

#include <QBrush>
#include <QListWidget>
#include <QTabWidget>

#include "app/pagina_ecf.h"
#include "app/pagina_sat.h"
#include "app/verificacao/verificacao_estacao.h"
#include "comum/operador.h"
#include "ui_pagina_ecf.h"
#include "ui_pagina_sat.h"

namespace quir {

void MostrarVerificacaoEstacao(QListWidget& lista, TOperador& operador) {
    std::vector<verificacao::TLinhaVerificacao> linhas;
    {
        const TCursorEspera espera(operador);
        linhas = verificacao::VerificarEstacao();
    }
    lista.clear();
    for (const verificacao::TLinhaVerificacao& linha : linhas) {
        auto* item = new QListWidgetItem(QString::fromStdString(verificacao::TextoLinha(linha)), &lista);
        if (!linha.passou) item->setForeground(QBrush(Qt::darkRed));
    }
}

void TPaginaSATJanela::btn_VerificarEstacaoClick() {
    MostrarVerificacaoEstacao(*ui_.lst_Verificacao, operador_);
    ui_.pc_SAT->setCurrentWidget(ui_.tsLogs);
    ui_.pc_Logs->setCurrentWidget(ui_.tsVerificacao);
}

void TPaginaECFJanela::btn_VerificarEstacaoECFClick() {
    MostrarVerificacaoEstacao(*ui_.lst_VerificacaoECF, operador_);
    ui_.pc_PAF->setCurrentWidget(ui_.ts_Verificacao);
}

}  // namespace quir
