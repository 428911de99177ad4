// Página " SAT": "Verificar Estação", a lista da verificação da estação (a mesma da linha de
// comando) na aba "Verificação"
#include <QBrush>
#include <QListWidget>
#include <QTabWidget>

#include "app/pagina_sat.h"
#include "app/verificacao/verificacao_estacao.h"
#include "comum/operador.h"
#include "ui_pagina_sat.h"

namespace quir {

void TPaginaSATJanela::btn_VerificarEstacaoClick() {
    std::vector<verificacao::TLinhaVerificacao> linhas;
    {
        const TCursorEspera espera(operador_);
        linhas = verificacao::VerificarEstacao();
    }
    ui_.lst_Verificacao->clear();
    for (const verificacao::TLinhaVerificacao& linha : linhas) {
        auto* item = new QListWidgetItem(QString::fromStdString(verificacao::TextoLinha(linha)), ui_.lst_Verificacao);
        if (!linha.passou) item->setForeground(QBrush(Qt::darkRed));
    }
    ui_.pc_SAT->setCurrentWidget(ui_.tsLogs);
    ui_.pc_Logs->setCurrentWidget(ui_.tsVerificacao);
}

}  // namespace quir
