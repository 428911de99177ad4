#pragma once
// Ambiente dos testes da ECF: a impressora simulada num arquivo temporário, as bibliotecas
// emuladas pelos caminhos da instalação e um operador com roteiro.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "comum/instalacao.h"
#include "db/dados_ecf.h"
#include "ecf/biblioteca_ecf.h"
#include "ecf/impressora_fiscal.h"
#include "tests/apoio/ecf_emulada.h"
#include "tests/apoio/operador_roteiro.h"
#include "tests/apoio/pasta_temporaria.h"

namespace quir::teste {

class TesteECF : public ::testing::Test, protected TECFEmulada {
protected:
    void SetUp() override { LigarECFEmulada(InstalacaoPadrao(), pasta.Caminho()); }
    void TearDown() override { DesligarECFEmulada(); }

    void Fabricante(const char* codigo) { dados.Fabricante = codigo; }

    TPastaTemporaria pasta;
    TDadosECF dados;
    TOperadorRoteiro operador;
    TBibliotecasECF bibliotecas;
    TImpressoraFiscal ecf{dados, operador, bibliotecas};
};

}  // namespace quir::teste
