#pragma once
// Registro da impressora fiscal no banco do PDV (" &Registrar IF") e os outros botões da
// página da ECF que mexem em PDV_IMPFISCAL e PDV_CONFIGURACAO. A janela só entrega os textos
// dos controles e aplica o que volta.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "comum/operador.h"
#include "db/dm.h"
#include "ecf/aliquotas_ecf.h"
#include "ecf/atualizar_dados.h"
#include "ecf/impressora_fiscal.h"

namespace quir {

// Clique num rádio marcado: guarda o fabricante; devolve se btn_ConsultarAliquota fica
// habilitado (todos menos a Epson). A janela mostra a página 0 de pc_Geral.
bool SelecionaFabricanteECF(TDadosECF& dados, std::string_view codigo);

// Grupo " Dados do PAF-ECF "
struct TCamposPAF {
    std::string NomeAplicativo;  // edt_NomeAplicativo
    std::string Versao;          // edt_Versao
    std::string Expoente;        // edt_Expoente
    std::string NomeExecutavel;  // edt_NomeExecutavel
    std::string NumeroMD5;       // edt_Numero_MD5
    std::string NumeroLaudo;     // edt_Numero_Laudo
    std::string NomeContato;     // edt_NomeContato
    std::string VersaoBD;        // edt_VersaoBD
};
// Textos iniciais (números de MD5 e laudo e o contato vêm da instalação)
TCamposPAF CamposPAFIniciais();

// O que o registro lê da tela
struct TTelaRegistroECF {
    std::optional<std::string> Estabelecimento;  // valor-chave de dbl_Estabelecimento; nada sem texto
    std::string TextoEmpresa;                    // texto mostrado em dbl_Empresa
    std::string TextoEstabelecimento;            // texto mostrado em dbl_Estabelecimento
    std::string NumeroSerie;                     // edt_Numero_Serie
    std::string Modelo;                          // edt_Modelo
    std::string CodigoNacional;                  // edt_CodigoNacional
    std::string NumeroMD5;                       // edt_Numero_MD5
    std::string Fabricante;                      // código do rádio marcado
    TChavesAssinatura Chaves;                    // mem_ChavePublica e mem_ChavePrivada
    // Chamada antes da mensagem de uma verificação com o nome do controle a focar
    // (quando ele puder receber o foco)
    std::function<void(const std::string&)> FocaControle;
};

// Tela redefinida depois de preencher o registro
struct TTelaAposRegistro {
    TCamposPAF PAF;            // iniciais, com o nome do aplicativo sem brancos nos traços
    TChavesAssinatura Chaves;  // par padrão
    std::string GrandeTotal;   // edt_VlrGT_IF e edt_VlrGT_PAF (sem o acréscimo do F1)
    std::string VendaBruta;
    std::string CRO;
    std::string CRZ;
};

struct TResultadoRegistro {
    bool Registrado = false;                    // a janela fecha (sequência de fechamento)
    std::optional<TCamposDadosECF> Campos;      // a impressora foi lida de novo (dados velhos): o que mostrar
    std::string FocaControle;                   // controle focado por uma verificação
    std::optional<std::string> CodigoNacional;  // novo texto de edt_CodigoNacional
    std::optional<TGradesAliquotas> Aliquotas;  // grades da consulta de alíquotas
    std::optional<TChavesAssinatura> Chaves;    // novos textos dos memos de chaves
    std::optional<TTelaAposRegistro> Tela;      // campos a redefinir
};

// btn_Registrar_ECFClick. `ecf` trabalha sobre dm.DadosECF. Com os dados velhos (nada lido, ou uma
// operação mudou a impressora depois da leitura) a impressora é lida de novo antes de tudo, e a
// tela (série, modelo, código nacional) passa a ser a dessa leitura. Verificação reprovada, resposta
// "Não" ou erro (mostrado com o seu texto) param sem gravar nada; a troca da linha é uma
// transação só.
TResultadoRegistro RegistrarECF(TDM& dm, TImpressoraFiscal& ecf, TOperador& operador, const TTelaRegistroECF& tela);

// Colunas do registro que não são chave
void PreencheRegistroECF(TRegistroImpFiscal& registro, const TDadosECF& dados, const TTelaRegistroECF& tela,
                         TOperador& operador);
TTelaAposRegistro TelaAposRegistro(const TDadosECF& dados);
// Coluna que o registro da impressora grava codificada (o código, números e dados da software house)
bool ColunaCodificadaECF(std::string_view coluna);

// btn_ExcluirIFClick: todas as impressoras (e equipamentos SAT) cadastradas
void ExcluirTodasIF(TDM& dm, TOperador& operador);
// btn_ZeraBDClick: o PDV refaz a configuração na próxima abertura
void ZerarVersaoBD(TDM& dm, TOperador& operador);

}  // namespace quir
