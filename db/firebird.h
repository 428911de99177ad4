#pragma once
// Acesso ao banco Firebird: a conexão é aberta pelo driver QIBASE do Qt SQL; a transação
// (read committed, record version, no wait, com commit mantendo o contexto) e os comandos
// com parâmetros usam a API do cliente Firebird sobre essa mesma conexão. Textos CP1252; as
// colunas sem conjunto de caracteres (NONE) guardam e devolvem os bytes CP1252 como estão.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "comum/datahora.h"
#include "comum/erros.h"
#include "comum/moeda.h"

namespace quir {

// Erro do banco: what() em CP1252. Um erro do Firebird vem explicado em português ("Erro no banco
// de dados do PDV: " e a causa: banco segurado por outro programa, arquivo que não é banco, sem
// permissão, disco cheio...) e o texto do próprio Firebird em Detalhe() (TextoComDetalhe junta os dois)
class EErroBanco : public EErroComDetalhe {
public:
    explicit EErroBanco(const std::string& mensagem, std::string detalhe = {})
        : EErroComDetalhe(mensagem, std::move(detalhe)) {}
};

// A explicação em português de um texto de erro do Firebird (CP1252), com "Erro no banco de dados do PDV: "
std::string ExplicacaoFirebird(std::string_view texto);

// Valor de coluna ou de parâmetro: nulo, texto, inteiro, decimal (até 4 casas), data e hora, real
using TValor = std::variant<std::monostate, std::string, int64_t, TMoeda, TDataHora, double>;

inline bool EhNulo(const TValor& v) { return std::holds_alternative<std::monostate>(v); }
// Texto do valor (nulo dá vazio; números em decimal com "."; data como "dd/mm/yyyy hh:nn:ss")
std::string ValorComoTexto(const TValor& v);
// Valor de coluna numérica de qualquer tipo (inteiro, decimal, real) arredondado a 4 casas;
// nulo, texto, data ou real fora do alcance da moeda dão nullopt
std::optional<TMoeda> ValorComoMoeda(const TValor& v);

struct TResultado {
    std::vector<std::string> colunas;
    std::vector<std::vector<TValor>> linhas;

    // Índice da coluna pelo nome (sem diferença de caixa); ausente lança EErroBanco
    std::size_t Indice(std::string_view coluna) const;
    const TValor& Valor(std::size_t linha, std::string_view coluna) const { return linhas.at(linha)[Indice(coluna)]; }
};

class TBancoFirebird {
public:
    TBancoFirebird();
    ~TBancoFirebird();
    TBancoFirebird(const TBancoFirebird&) = delete;
    TBancoFirebird& operator=(const TBancoFirebird&) = delete;

    // Nome do banco como o Firebird o entende ("caminho", "host:caminho", "host/porta:caminho"),
    // em UTF-8. Falha lança EErroBanco com o texto do Firebird; sem resposta no prazo de
    // Instalacao.ini ([Banco] PrazoConexao), lança EErroBanco dizendo que o banco está em uso.
    void Conectar(const std::string& nomeBanco, const std::string& usuario, const std::string& senha);
    // Confirma a transação em andamento e fecha a conexão
    void Desconectar();
    // Fecha a conexão sem confirmar, mesmo que o banco não responda mais: nunca lança
    void Largar() noexcept;
    bool Conectado() const;

    // Comando que devolve linhas (SELECT, EXECUTE PROCEDURE com saída)
    TResultado Consultar(std::string_view sql, std::span<const TValor> parametros = {});
    // Comando sem linhas; devolve o número de linhas alteradas quando o Firebird informa
    int64_t Executar(std::string_view sql, std::span<const TValor> parametros = {});

    // Confirma mantendo o contexto da transação
    void ConfirmarMantendo();
    // Confirma e encerra a transação (a próxima começa no próximo comando)
    void Confirmar();
    void Desfazer();

private:
    struct TDados;
    std::unique_ptr<TDados> d_;
};

// Cria um banco vazio (dialeto 3, sem gravação síncrona) no nome dado, sem servidor quando
// local, com o mesmo prazo da conexão. Serve ao banco de demonstração e aos testes.
void CriarBancoFirebird(const std::string& nomeBanco, const std::string& usuario, const std::string& senha,
                        const std::string& conjunto = "WIN1252");

// Fim do programa: desliga as conexões (o que não foi confirmado é desfeito) e o cliente do
// Firebird em ordem, esperando no máximo o prazo; nada faz se o cliente nunca foi usado. Nunca
// com uma chamada do banco em andamento noutra linha de execução: o motor embutido cai.
void EncerrarClienteFirebird(std::chrono::milliseconds prazo) noexcept;
// Uma abertura passou do prazo e continua presa no cliente: a saída normal do processo (que
// espera o cliente) prenderia também
bool AberturaFirebirdPresa() noexcept;

}  // namespace quir
