#pragma once
// A estação como a janela a abre: a pasta do PDV (com o "PDV.INI"), o banco do PDV com a empresa
// e o estabelecimento escolhidos como nas listas da janela e, depois de um registro, a sequência
// de fechamento da janela.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "comum/operador.h"
#include "db/dm.h"

namespace quir::cli {

// A pasta do programa tem de ter o "PDV.INI"; sem ele, EFalhaComando(Estacao). Devolve os avisos:
// "PDV.INI" ou "Instalacao.ini" que existem e não puderam ser lidos (valem os padrões)
std::vector<std::string> ConferirEstacao();

// O que o técnico pediu (nada: o que a janela escolhe ao abrir)
struct TEscolhaEstacao {
    std::optional<int64_t> empresa;
    std::optional<std::string> estabelecimento;
};

// O "PDV.INI" como está antes de um comando que grava, para ele voltar assim quando o comando para
// por falta de resposta (as rotinas da janela gravam as seções do equipamento antes de perguntar)
class TPdvIniGuardado {
public:
    TPdvIniGuardado();
    // Devolve o conteúdo de antes, se mudou; falha ao gravar lança EErroArquivo
    void Devolver() const;

private:
    std::optional<std::string> conteudo_;
};

// Empresa e estabelecimento escolhidos e os textos que as listas mostram
struct TEstacaoBanco {
    std::optional<int64_t> empresa;
    std::string textoEmpresa;
    std::optional<TEstabelecimento> estabelecimento;
    std::string TextoEstabelecimento() const { return estabelecimento ? estabelecimento->descricao : std::string(); }
};

// Modo da execução, como a resposta à pergunta da janela
inline constexpr char kModoECF = '1';
inline constexpr char kModoSAT = '2';

// Guarda o modo, lê o "PDV.INI" e conecta (falha: EFalhaComando(Banco), com a mensagem já
// mostrada). Empresa: a pedida ou a primeira; estabelecimento: o pedido ou o primeiro da tabela
// quando é da empresa. Empresa ou estabelecimento pedidos que não existem: EFalhaComando(Argumentos).
TEstacaoBanco AbrirBanco(TDM& dm, TOperador& operador, char modo, const TEscolhaEstacao& escolha);

// Fechamento da janela depois de um registro: banco (PDV_REGISTROALTERADO, arquivos de
// exportação), chaves do "PDV.INI" e as seções dos equipamentos (quando dadas)
void FecharComoAJanela(TDM& dm, TOperador& operador, const std::function<void()>& secoesEquipamentos);

}  // namespace quir::cli
