#pragma once
// Saída de um comando: para pessoas, o que o operador veria sai na hora, uma linha por vez; com
// --json, tudo vai num documento só no fim (mensagens, perguntas, log do componente, resultado).
// Textos recebidos em CP1252.
#include <QJsonArray>
#include <QJsonObject>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "app/cli/falha.h"

namespace quir::cli {

// Texto do sistema como valor JSON
QString Json(const std::string& cp1252);

class TSaidaComando {
public:
    TSaidaComando(std::ostream& saida, std::ostream& erros, bool json);

    bool EmJson() const { return json_; }
    void Comando(const std::string& comando) { comando_ = comando; }

    // O que o operador viu numa caixa de mensagem
    void Mensagem(const std::string& texto);
    // Pergunta e a resposta dada; `mostrada`: o técnico já a viu no terminal
    void Pergunta(const std::string& texto, bool resposta, bool mostrada);
    // Linha do log do componente SAT (o mesmo do "Log de Comandos" da janela)
    void Log(const std::string& linha);
    // Aviso de algo que não impede o comando (um arquivo de configuração ilegível): na saída de
    // erros para pessoas, em "avisos" no documento
    void Aviso(const std::string& texto);
    // Linha de resultado para pessoas (não entra no JSON: o resultado vai em Resultado())
    void Texto(const std::string& linha);
    // A mesma, já em UTF-8 (com marcas fora da CP1252, como ✓ e ✗)
    void TextoUtf8(const std::string& linha);
    // Campos do resultado do comando, no documento JSON
    QJsonObject& Resultado() { return resultado_; }

    // Última mensagem mostrada (vazio sem nenhuma) e quantas foram
    std::string UltimaMensagem() const;
    std::size_t QuantidadeMensagens() const;
    // Fim do comando: o erro (vazio no sucesso) vai para a saída de erros ou para o documento.
    // Só a primeira conclusão vale (o prazo ou um sinal podem concluir de outra linha de execução
    // enquanto o comando roda); devolve o código que ficou. Depois dela nada mais é escrito.
    TCodigoSaida Concluir(TCodigoSaida codigo, const std::string& erro);

private:
    void Escrever(const std::string& texto);

    std::ostream& saida_;
    std::ostream& erros_;
    bool json_;
    std::string comando_;
    std::vector<std::string> mensagens_;
    QJsonArray mensagensJson_, perguntas_, log_, avisos_;
    QJsonObject resultado_;
    std::optional<TCodigoSaida> concluido_;
    std::thread::id dono_ = std::this_thread::get_id();  // a linha de execução do comando
    mutable std::mutex trava_;                           // o prazo esgotado conclui de outra linha de execução
};

}  // namespace quir::cli
