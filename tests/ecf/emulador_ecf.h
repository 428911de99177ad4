#pragma once
// Ambiente dos testes da ECF: a impressora simulada num arquivo temporário, as bibliotecas
// emuladas pelos caminhos da instalação e um operador com roteiro.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "comum/ini.h"
#include "comum/instalacao.h"
#include "comum/localidade.h"
#include "db/dados_ecf.h"
#include "ecf/biblioteca_ecf.h"
#include "ecf/impressora_fiscal.h"
#include "tests/apoio/operador_roteiro.h"
#include "tests/apoio/pasta_temporaria.h"

namespace quir::teste {

inline std::string BibliotecaEmulada(const char* nome) {
    return std::string(QUIR_BINARIOS) + "/emuladores/ecf/lib" + nome + ".so";
}

class TesteECF : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QUIR_EMULADOR_ECF", Estado().c_str(), 1);
        TInstalacao instalacao = InstalacaoPadrao();
        instalacao.bibliotecaBematech = BibliotecaEmulada("BEMAFI32");
        instalacao.bibliotecaDaruma = BibliotecaEmulada("DarumaFramework");
        instalacao.bibliotecaElgin = BibliotecaEmulada("Elgin");
        instalacao.bibliotecaSweda = BibliotecaEmulada("CONVECF");
        instalacao.bibliotecaEpson = BibliotecaEmulada("InterfaceEpson");
        instalacao.bibliotecaChaves = BibliotecaEmulada("sign_bema");
        DefinirInstalacao(instalacao);
        DefinirLocalidadeSistema(TLocalidade{});
    }
    void TearDown() override { unsetenv("QUIR_EMULADOR_ECF"); }

    std::string Estado() const { return (pasta / "EmuladorECF.ini").string(); }

    // Prepara a impressora simulada
    void Impressora(std::initializer_list<std::pair<const char*, std::string>> campos) {
        TArquivoIni ini(Estado());
        for (const auto& [campo, valor] : campos) ini.GravarTexto("Impressora", campo, valor);
        ini.Salvar();
    }
    void Falhar(const char* funcao, int codigo) {
        TArquivoIni ini(Estado());
        ini.GravarInteiro("Falhas", funcao, codigo);
        ini.Salvar();
    }
    // O que a impressora simulada guarda
    std::string NaImpressora(const char* campo) const { return TArquivoIni(Estado()).LerTexto("Impressora", campo, ""); }

    void Fabricante(const char* codigo) { dados.Fabricante = codigo; }

    TPastaTemporaria pasta;
    TDadosECF dados;
    TOperadorRoteiro operador;
    TBibliotecasECF bibliotecas;
    TImpressoraFiscal ecf{dados, operador, bibliotecas};
};

}  // namespace quir::teste
