#pragma once
// Tudo o que pergunta ou avisa o operador passa por aqui: a janela implementa com os
// diálogos do Qt, os testes com um roteiro de respostas. Textos em CP1252.
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "comum/erros.h"

namespace quir {

class TOperador {
public:
    virtual ~TOperador() = default;

    // Caixa de mensagem modal
    virtual void Mensagem(std::string_view texto) = 0;
    // Mensagem em português (o que houve e o que fazer) com o texto original como detalhe; sem
    // detalhe é uma mensagem comum. Quem não separa as duas partes mostra o detalhe depois.
    virtual void MensagemDetalhada(std::string_view texto, std::string_view detalhe) {
        Mensagem(detalhe.empty() ? std::string(texto) : std::string(texto) + "\r\n\r\n" + std::string(detalhe));
    }
    // Um erro: a explicação em português, com o texto original como detalhe, quando ele tem uma
    // (um texto do sistema em inglês); senão o próprio texto
    void MostrarErro(const std::exception& erro) {
        const TMensagemErro mensagem = MensagemDoErro(erro);
        MensagemDetalhada(mensagem.texto, mensagem.detalhe);
    }
    // Pergunta Sim/Não; verdadeiro para Sim. "Não" é a resposta padrão (Enter, Esc).
    virtual bool Pergunta(std::string_view texto, std::string_view titulo) = 0;
    // Diálogo de uma linha; nullopt quando cancelado
    virtual std::optional<std::string> Entrada(std::string_view titulo, std::string_view rotulo,
                                               std::string_view padrao) = 0;
    // Diálogo de uma linha para um segredo (código de ativação): o que se digita não aparece
    virtual std::optional<std::string> EntradaSecreta(std::string_view titulo, std::string_view rotulo,
                                                      std::string_view padrao) {
        return Entrada(titulo, rotulo, padrao);
    }
    // Diálogos de arquivo (filtro no formato do Qt, "XML (*.xml)"); nullopt quando cancelado.
    // Sem pasta inicial, o diálogo abre na pasta em que o sistema de janelas escolher.
    virtual std::optional<std::string> AbrirArquivo(std::string_view titulo, std::string_view filtro,
                                                    std::string_view pastaInicial = {}) = 0;
    virtual std::optional<std::string> SalvarArquivo(std::string_view titulo, std::string_view filtro,
                                                     std::string_view nomeSugerido) = 0;
    // Cursor de espera da aplicação
    virtual void CursorEspera(bool ligado) = 0;
    // Deixa a janela processar suas mensagens pendentes
    virtual void ProcessarMensagens() = 0;
};

// Liga o cursor de espera enquanto existir, e o desliga em qualquer saída
class TCursorEspera {
public:
    explicit TCursorEspera(TOperador& operador) : operador_(operador) { operador_.CursorEspera(true); }
    ~TCursorEspera() { operador_.CursorEspera(false); }
    TCursorEspera(const TCursorEspera&) = delete;
    TCursorEspera& operator=(const TCursorEspera&) = delete;

private:
    TOperador& operador_;
};

}  // namespace quir
