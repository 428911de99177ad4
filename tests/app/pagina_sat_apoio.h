/*
 * Fixture for the SAT page tests. SetUp points the emulated SAT at a folder under the test's
 * temporary folder, records the files the page asks to open instead of opening them, and starts
 * the window with "2". It then fills the lists and the activation, emitter and software house
 * fields. The helpers click a button after clearing the operator messages, read the return code of
 * the last command, and search the messages and the log. SerieDoEquipamento writes a serial number
 * into the emulator's estado.ini, and the tests call it before Inicializar.
 */
#pragma once
// Página do SAT em teste: janela em modo SAT com a biblioteca do SAT emulado, o estado do
// equipamento na pasta temporária e os dados do emitente e da software house preenchidos
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <algorithm>

#include "tests/apoio/arquivo.h"
#include "tests/app/janela_apoio.h"
#include "ui_pagina_sat.h"

namespace quir::teste {

class PaginaSAT : public TesteJanela {
protected:
    void SetUp() override {
        TesteJanela::SetUp();
        // Set before Iniciar so the page's SAT keeps its emulated state under this test's folder;
        // TearDown removes it so later fixtures don't inherit it.
        setenv("QUIR_SAT_EMULADOR", (pasta / "equipamento").c_str(), 1);
        janela->PaginaSATJanela().AbrirComAplicativo = [this](const std::filesystem::path& p) { abertos.push_back(p); };
        Iniciar({"2"});
        ASSERT_EQ(preenchimentos, 1);
        janela->PaginaSATJanela().PreencherListas();
        // Sem fabricante marcado, o preenchimento do emitente não troca a identidade abaixo
        for (const char* radio : {"rb_SAT_Bematech", "rb_SAT_Daruma"}) {
            // An auto-exclusive radio button can't be unchecked with setChecked(false) alone, so
            // exclusivity is turned off first to leave both manufacturers unmarked.
            Controle<QRadioButton>(radio)->setAutoExclusive(false);
            Controle<QRadioButton>(radio)->setChecked(false);
        }
        Ui::TPaginaSAT& s = Sat();
        s.edt_NomeDLL->setText(QUIR_BIBLIOTECA_SAT);
        s.edt_Log->setText(QString::fromStdString((pasta / "QuirSAT.log").string()));
        s.edt_CodigoAtivacao->setText("12345678");
        s.edt_EmitCNPJ->setText("08723218000186");
        s.edt_EmitCodigoUF->setText("35");
        s.edt_SwHCNPJ->setText("16716114000172");
        s.edt_SwHAssinatura->setText("SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT");
    }
    void TearDown() override {
        TesteJanela::TearDown();
        unsetenv("QUIR_SAT_EMULADOR");
    }
    Ui::TPaginaSAT& Sat() { return janela->PaginaSAT(); }
    void Clicar(QPushButton* botao) {
        // Clearing first makes Mostrou and MostrouTrecho see only the messages raised by this
        // click.
        operador.mensagens.clear();
        botao->click();
    }
    int Retorno() { return janela->PaginaSATJanela().SAT().Resposta.codigoDeRetorno; }
    void Inicializar() {
        Clicar(Sat().btn_Inicializar);
        ASSERT_TRUE(janela->PaginaSATJanela().SAT().Inicializado()) << Sat().mLog->toPlainText().toStdString();
    }
    void Ativar() {
        Clicar(Sat().btn_Ativar);
        ASSERT_EQ(Retorno(), 4000);
    }
    bool Mostrou(const std::string& texto) const {
        return std::find(operador.mensagens.begin(), operador.mensagens.end(), texto) != operador.mensagens.end();
    }
    bool MostrouTrecho(const std::string& trecho) const {
        return std::any_of(operador.mensagens.begin(), operador.mensagens.end(),
                           [&](const std::string& m) { return m.find(trecho) != std::string::npos; });
    }
    QStringList LinhasStatus() {
        // Keeps only status lines such as "NSERIE.........: 900011223": upper-case letters,
        // underscores or "e", optional dots, then ": ".
        return Sat().mLog->toPlainText().split('\n').filter(QRegularExpression("^[A-Z_e]+\\.*: "));
    }
    void SerieDoEquipamento(const char* serie) {
        std::filesystem::create_directories(pasta / "equipamento");
        TArquivoIni ini(pasta / "equipamento" / "estado.ini");
        ini.GravarTexto("SAT", "numeroSerie", serie);
        ini.Salvar();
    }

    std::vector<std::filesystem::path> abertos;
};

}  // namespace quir::teste
