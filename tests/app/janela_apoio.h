#pragma once
// Janela principal em teste: instalação numa pasta temporária (unidade C, pasta do programa),
// um banco de demonstração novo, as bibliotecas emuladas das impressoras fiscais com a
// impressora simulada na mesma pasta e um operador com roteiro.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QObject>
#include <QTabWidget>
#include <filesystem>
#include <memory>

#include "app/configuracao_fiscal.h"
#include "comum/caminhos.h"
#include "comum/instalacao.h"
#include "db/demonstracao.h"
#include "db/dm.h"
#include "db/firebird.h"
#include "tests/apoio/ecf_emulada.h"
#include "tests/apoio/operador_roteiro.h"
#include "tests/apoio/pasta_temporaria.h"
#include "tests/app/aplicacao_qt.h"
#include "tests/db/apoio_banco.h"

namespace quir::teste {

class TesteJanela : public ::testing::Test, protected TECFEmulada {
protected:
    // O banco de demonstração é criado uma vez e copiado para cada teste
    static void SetUpTestSuite() {
        AplicacaoQt();
        TBancoModelo::Criar();
    }
    static void TearDownTestSuite() { TBancoModelo::Apagar(); }

    void SetUp() override {
        janela.reset();
        dm = std::make_unique<TDM>();
        operador = TOperadorRoteiro{};
        TInstalacao inst = InstalacaoPadrao();
        inst.unidades['C'] = pasta.Caminho().string();
        LigarECFEmulada(inst, pasta.Caminho());
        SetPastaPrograma(pasta.Caminho());
        std::filesystem::create_directories(pasta / "Quir/Pdv/Bd");
        std::filesystem::copy_file(TBancoModelo::Arquivo(), pasta / "Quir/Pdv/Bd/PDV.FDB",
                                   std::filesystem::copy_options::overwrite_existing);
        for (const auto& arquivo : TDM::ArquivosExportacao()) std::filesystem::remove(arquivo);
        std::filesystem::remove(pasta / "PDV.INI");
        std::filesystem::remove(Estado());
        credenciais = preenchimentos = encerramentos = 0;
        janela = std::make_unique<Tfrm_ConfiguracaoImpressoraFiscal>(operador, *dm);
        janela->PedirCredencial = [this] {
            ++credenciais;
            return credencialAceita;
        };
        janela->PreencherSAT = [this] { ++preenchimentos; };
        QObject::connect(janela.get(), &Tfrm_ConfiguracaoImpressoraFiscal::ProgramaEncerrado,
                         [this] { ++encerramentos; });
    }
    void TearDown() override {
        janela.reset();
        dm.reset();
        DesligarECFEmulada();
    }

    template <typename T = QWidget>
    T* Controle(const char* nome) {
        T* c = janela->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    QTabWidget* Geral() { return Controle<QTabWidget>("pc_Geral"); }
    // Outra execução do programa sobre os mesmos arquivos e equipamentos, com a credencial aceita
    void NovaExecucao() {
        janela.reset();
        dm = std::make_unique<TDM>();
        operador = TOperadorRoteiro{};
        janela = std::make_unique<Tfrm_ConfiguracaoImpressoraFiscal>(operador, *dm);
        janela->PedirCredencial = [] { return true; };
    }
    // O foco sai da lista (empresa ou estabelecimento), como quando o operador passa adiante
    void Sair(const char* lista) {
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(Controle(lista), &saida);
    }
    bool AbaVisivel(QTabWidget* abas, const char* pagina) {
        return abas->isTabVisible(abas->indexOf(Controle(pagina)));
    }
    void Iniciar(std::initializer_list<std::optional<std::string>> respostas) {
        operador.respostasEntrada.assign(respostas.begin(), respostas.end());
        janela->FormShow();
    }

    // Outra conexão derruba a do programa, como um servidor que parou
    void DerrubarBanco() {
        TBancoFirebird outra;
        outra.Conectar((pasta / "Quir/Pdv/Bd/PDV.FDB").string(), "SYSDBA", Instalacao().senhaSYSDBA);
        outra.Executar("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION");
        outra.Confirmar();
        outra.Desconectar();
    }

    TPastaTemporaria pasta;
    TOperadorRoteiro operador;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<Tfrm_ConfiguracaoImpressoraFiscal> janela;
    int credenciais = 0, preenchimentos = 0, encerramentos = 0;
    bool credencialAceita = true;
};

}  // namespace quir::teste
