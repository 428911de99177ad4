#pragma once
// A estação como as conferências e o pacote de diagnóstico a leem: o "PDV.INI", as linhas do
// caixa no banco e, conforme o tipo da estação, o status e o teste fim a fim do SAT (sem gravar
// documento) e a impressora de extrato, ou a leitura da impressora fiscal. Interno de
// app/verificacao.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "comum/caminhos.h"
#include "db/dm.h"
#include "ecf/atualizar_dados.h"
#include "ecf/biblioteca_ecf.h"
#include "printing/extrato.h"
#include "printing/posprinter.h"
#include "sat/pdv_ini_sat.h"
#include "sat/quirsat.h"
#include "app/verificacao/verificacao_estacao.h"

namespace quir::verificacao {

namespace fs = std::filesystem;

// Estação de SAT quando [SAT] SAT=1 (o programa grava no modo SAT); de impressora fiscal com
// [SAT] SAT=0 ou, sem essa chave, com [CONFIGURAÇÕES] Fabricante ECF; sem nada disso, de SAT
enum class TTipoEstacao { SAT, ECF };

// O que as conferências leem, lido uma vez e na ordem em que a tabela precisa
struct TEstacao {
    TEstacao();
    TEstacao(const TEstacao&) = delete;
    TEstacao& operator=(const TEstacao&) = delete;

    fs::path pdvIni = PastaPrograma() / "PDV.INI";
    bool pdvIniExiste = false;
    std::string erroPdvIni;
    sat::TValoresPaginaSAT v;
    TTipoEstacao tipo = TTipoEstacao::SAT;
    std::string motivoTipo;  // a chave do "PDV.INI" que decidiu o tipo ("[SAT] SAT=0"); vazio no padrão

    TDM dm;
    std::string erroBanco;
    std::string versaoFirebird;                 // do motor que abriu o banco
    std::optional<int64_t> caixa;               // [SAT] NumeroCaixa, ou o caixa da impressora fiscal
    std::vector<TRegistroImpFiscal> registros;  // os desse caixa

    // Impressora fiscal (estação ECF), lida como a janela lê (" Atualizar Dados")
    TBibliotecasECF bibliotecasECF;
    std::optional<TCamposDadosECF> leituraECF;  // vazio: a leitura não foi aceita
    std::string erroECF;                        // o que o fabricante avisou na leitura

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
