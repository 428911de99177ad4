#pragma once
// A estação como as conferências e o pacote de diagnóstico a leem: o "PDV.INI", as linhas do
// caixa no banco, o status e o teste fim a fim do SAT (sem gravar documento), a impressora de
// extrato. Interno de app/verificacao.
#include <filesystem>
#include <string>
#include <vector>

#include "comum/caminhos.h"
#include "db/dm.h"
#include "printing/extrato.h"
#include "printing/posprinter.h"
#include "sat/pdv_ini_sat.h"
#include "sat/quirsat.h"
#include "app/verificacao/verificacao_estacao.h"

namespace quir::verificacao {

namespace fs = std::filesystem;

// O que as conferências leem, lido uma vez e na ordem em que a tabela precisa
struct TEstacao {
    TEstacao();
    TEstacao(const TEstacao&) = delete;
    TEstacao& operator=(const TEstacao&) = delete;

    fs::path pdvIni = PastaPrograma() / "PDV.INI";
    bool pdvIniExiste = false;
    std::string erroPdvIni;
    sat::TValoresPaginaSAT v;

    TDM dm;
    std::string erroBanco;
    std::string versaoFirebird;                 // do motor que abriu o banco
    std::vector<TRegistroImpFiscal> registros;  // os do caixa do "PDV.INI"

    TQuirPosPrinter impressora;
    TQuirSATExtratoESCPOS extrato;
    sat::TQuirSAT sat;
    std::string erroSAT;   // o SAT não respondeu ao status
    int codigoStatus = 0;  // código da resposta ao status
    int codigoTeste = 0;   // código do teste fim a fim
    std::string mensagemTeste;
};

// Verificação de uma estação já lida
std::vector<TLinhaVerificacao> VerificarEstacao(TEstacao& estacao);

}  // namespace quir::verificacao
