#pragma once
// Ambiente do registro: banco de demonstração novo (Firebird embutido) e a impressora simulada
// pelas bibliotecas emuladas, com o módulo de dados conectado e a empresa 1 escolhida.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "comum/ini.h"
#include "comum/localidade.h"
#include "comum/utilitarios.h"
#include "ecf/atualizar_dados.h"
#include "ecf/chaves_assinatura.h"
#include "ecf/biblioteca_ecf.h"
#include "ecf/impressora_fiscal.h"
#include "ecf/registro_ecf.h"
#include "tests/apoio/ecf_emulada.h"
#include "tests/apoio/operador_roteiro.h"
#include "tests/db/apoio_banco.h"

namespace quir::teste {

// Série de uma Bematech real (o emulador de fábrica responde "EMULADOR")
inline constexpr const char* kSerieReal = "BE091010100011223344";

class TesteRegistro : public TBancoDemonstracao, protected TECFEmulada {
protected:
    void SetUp() override {
        TBancoDemonstracao::SetUp();
        LigarECFEmulada(Instalacao(), pasta.Caminho());
        Conectar();
        dm.OpcaoModo = "1";
        dm.SairEmpresa(1);
    }
    void TearDown() override { DesligarECFEmulada(); }

    // Impressora real com o CNPJ do estabelecimento 01 da empresa 1
    void ImpressoraReal(const std::string& serie = kSerieReal) {
        Impressora({{"Modelo", "MP4000FI"},
                    {"NumeroSerie", serie},
                    {"NumeroCaixa", "001"},
                    {"CNPJ", kCNPJDemonstracao},
                    {"GrandeTotal", "123456"},
                    {"VendaBruta", "789"},
                    {"CRO", "3"},
                    {"CRZ", "42"}});
    }

    // " Atualizar Dados" e a tela como a janela a monta depois dele
    TTelaRegistroECF LerTela() {
        TResultadoAtualizacao lido = AtualizarDadosECF(ecf, {[] {}, [] {}});
        TTelaRegistroECF tela;
        tela.Estabelecimento = "01";
        tela.TextoEmpresa = "Supermercado Boa Compra Ltda";
        tela.TextoEstabelecimento = "Loja Centro";
        if (lido.Campos) {
            tela.NumeroSerie = lido.Campos->NumeroSerie;
            tela.Modelo = lido.Campos->Modelo;
            tela.CodigoNacional = lido.Campos->CodigoNacional;
        }
        if (tela.CodigoNacional.empty()) tela.CodigoNacional = "031501";
        tela.NumeroMD5 = CamposPAFIniciais().NumeroMD5;
        tela.Fabricante = lido.Fabricante;
        tela.Chaves = ChavesPadrao();
        tela.FocaControle = [this](const std::string& controle) { focos.push_back(controle); };
        operador.mensagens.clear();
        return tela;
    }

    // Registro respondendo "Sim" às duas perguntas
    TResultadoRegistro Registrar(const TTelaRegistroECF& tela) {
        operador.respostasPergunta = {true, true};
        return RegistrarECF(dm, ecf, operador, tela);
    }

    std::vector<TRegistroImpFiscal> Linhas() {
        std::vector<TRegistroImpFiscal> todas;
        for (const char* caixa : {"001", "002"})
            for (auto& r : dm.RegistrosImpFiscal("1", "01", caixa)) todas.push_back(r);
        return todas;
    }

    TOperadorRoteiro operador;
    TBibliotecasECF bibliotecas;
    TImpressoraFiscal ecf{dm.DadosECF, operador, bibliotecas};
    std::vector<std::string> focos;
};

}  // namespace quir::teste
