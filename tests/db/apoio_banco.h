#pragma once
// Apoio dos testes do módulo de dados: instalação apontando a unidade C para uma pasta
// temporária, com um banco de demonstração novo (Firebird embutido) em C:\Quir\Pdv\Bd\PDV.FDB.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <filesystem>
#include <string>

#include "comum/caminhos.h"
#include "comum/instalacao.h"
#include "db/demonstracao.h"
#include "db/dm.h"
#include "tests/apoio/pasta_temporaria.h"

namespace quir::teste {

// O Qt SQL carrega o driver QIBASE só com uma aplicação criada
inline void GarantirAplicacao() {
    static int argc = 1;
    static char nome[] = "testes_db";
    static char* argv[] = {nome, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

// Banco de demonstração criado uma vez por suíte de testes, para ser copiado em cada teste
class TBancoModelo {
public:
    static void Criar() {
        pasta_ = new TPastaTemporaria;
        CriarBancoDemonstracao(Arquivo().string());
    }
    static void Apagar() {
        delete pasta_;
        pasta_ = nullptr;
    }
    static std::filesystem::path Arquivo() { return pasta_->Caminho() / "PDV.FDB"; }

private:
    inline static TPastaTemporaria* pasta_ = nullptr;
};

class TBancoDemonstracao : public ::testing::Test {
protected:
    void SetUp() override {
        GarantirAplicacao();
        TInstalacao inst = InstalacaoPadrao();
        inst.unidades['C'] = pasta.Caminho().string();
        SetInstalacao(inst);
        SetPastaPrograma(pasta.Caminho());
        std::filesystem::create_directories(pasta / "Quir/Pdv/Bd");
        CriarBancoDemonstracao(ArquivoBanco().string());
    }

    std::filesystem::path ArquivoBanco() const { return pasta / "Quir/Pdv/Bd/PDV.FDB"; }

    // Módulo de dados lido do "PDV.INI" e conectado
    void Conectar() {
        dm.LeConfiguracaoPDV();
        dm.Conectar();
    }

    // Quantas linhas a tabela tem, lidas por uma conexão própria
    int64_t ContarLinhas(const std::string& tabela) {
        TBancoFirebird banco;
        banco.Conectar(ArquivoBanco().string(), "SYSDBA", Instalacao().senhaSYSDBA);
        TResultado r = banco.Consultar("SELECT COUNT(*) FROM " + tabela);
        return std::get<int64_t>(r.linhas.at(0).at(0));
    }

    TPastaTemporaria pasta;
    TDM dm;
};

}  // namespace quir::teste
