#pragma once
// Operador de teste: responde pelo roteiro dado e guarda tudo o que foi mostrado.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "comum/operador.h"

namespace quir::teste {

class TOperadorRoteiro : public TOperador {
public:
    // Respostas na ordem em que serão pedidas
    std::deque<bool> respostasPergunta;
    std::deque<std::optional<std::string>> respostasEntrada;
    std::deque<std::optional<std::string>> respostasArquivo;

    // O que o operador viu, em ordem
    std::vector<std::string> mensagens;
    std::vector<std::string> perguntas;
    std::vector<std::string> titulosPergunta;
    std::vector<std::string> entradas;          // rótulos dos diálogos de uma linha
    std::vector<std::string> entradasSecretas;  // rótulos dos que não mostram o que se digita
    std::vector<std::string> detalhes;          // o detalhe de cada mensagem detalhada, em ordem
    std::vector<std::string> pastasAbertura;    // pasta inicial de cada diálogo de abrir arquivo
    int cursorEspera = 0;                       // ligado menos desligado; 0 ao fim de cada operação
    int mensagensProcessadas = 0;

    // Tudo o que o operador leu (mensagens e detalhes), uma parte por linha
    std::string Mostrado() const;

    void Mensagem(std::string_view texto) override;
    bool Pergunta(std::string_view texto, std::string_view titulo) override;
    std::optional<std::string> Entrada(std::string_view titulo, std::string_view rotulo,
                                       std::string_view padrao) override;
    std::optional<std::string> EntradaSecreta(std::string_view titulo, std::string_view rotulo,
                                              std::string_view padrao) override;
    void MensagemDetalhada(std::string_view texto, std::string_view detalhe) override;
    std::optional<std::string> AbrirArquivo(std::string_view titulo, std::string_view filtro,
                                            std::string_view pastaInicial) override;
    std::optional<std::string> SalvarArquivo(std::string_view titulo, std::string_view filtro,
                                             std::string_view nomeSugerido) override;
    void CursorEspera(bool ligado) override { cursorEspera += ligado ? 1 : -1; }
    void ProcessarMensagens() override { ++mensagensProcessadas; }
};

}  // namespace quir::teste
