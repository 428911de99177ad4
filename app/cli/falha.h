#pragma once
// Códigos de saída da linha de comando e o erro que encerra um comando com um deles.
#include <exception>
#include <stdexcept>
#include <string>

namespace quir::cli {

// Documentados na ajuda, no README e no manual
enum class TCodigoSaida : int {
    Concluido = 0,            // o comando fez o seu trabalho
    Argumentos = 1,           // argumento inválido, pergunta sem resposta, código desconhecido
    Credencial = 2,           // credencial de suporte ausente ou recusada
    Estacao = 3,              // pasta sem PDV.INI
    Banco = 4,                // banco do PDV indisponível ou com erro
    SemResposta = 5,          // biblioteca ausente, equipamento que não responde, porta com erro
    Recusado = 6,             // o equipamento respondeu com um código de erro
    NaoConcluido = 7,         // verificação reprovada, "Não" do operador ou erro da rotina
    PrazoEsgotado = 8,        // o comando inteiro passou do prazo
    Interrompido = 9,         // pedido de fim: SIGTERM, SIGINT (Ctrl+C) ou SIGHUP
    ExtratoNaoImpresso = 10,  // o documento foi autorizado e gravado; só o extrato não saiu
};

// what() em CP1252; vazio quando a mensagem já foi mostrada ao operador
class EFalhaComando : public std::runtime_error {
public:
    EFalhaComando(TCodigoSaida codigo, const std::string& mensagem) : std::runtime_error(mensagem), codigo_(codigo) {}
    TCodigoSaida Codigo() const { return codigo_; }

private:
    TCodigoSaida codigo_;
};

// Pergunta ou diálogo sem resposta dada e sem técnico no terminal
class ERespostaNecessaria : public std::runtime_error {
public:
    explicit ERespostaNecessaria(const std::string& mensagem) : std::runtime_error(mensagem) {}
};

// "Não" do técnico à confirmação final: "Operação não confirmada: nada foi feito." (NaoConcluido)
EFalhaComando OperacaoNaoConfirmada();

// Código de saída de um erro que chegou ao topo, pelo tipo dele
TCodigoSaida CodigoDoErro(const std::exception& erro);

}  // namespace quir::cli
