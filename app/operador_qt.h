#pragma once
// O operador de verdade: caixas de mensagem, perguntas Sim/Não, diálogos de uma linha e de
// arquivo do Qt, sobre a janela ativa.
#include <functional>

#include "comum/operador.h"

namespace quir {

class TOperadorQt : public TOperador {
public:
    void Mensagem(std::string_view texto) override;
    bool Pergunta(std::string_view texto, std::string_view titulo) override;
    std::optional<std::string> Entrada(std::string_view titulo, std::string_view rotulo,
                                       std::string_view padrao) override;
    std::optional<std::string> AbrirArquivo(std::string_view titulo, std::string_view filtro,
                                            std::string_view pastaInicial) override;
    std::optional<std::string> SalvarArquivo(std::string_view titulo, std::string_view filtro,
                                             std::string_view nomeSugerido) override;
    void CursorEspera(bool ligado) override;
    void ProcessarMensagens() override;
};

// Ninguém na tela (o programa termina por um sinal ou sem a tela): o que seria mostrado vai para
// a saída de erros, em UTF-8; perguntas respondem Não e diálogos ficam cancelados
class TOperadorSemTela : public TOperador {
public:
    void Mensagem(std::string_view texto) override;
    bool Pergunta(std::string_view texto, std::string_view titulo) override;
    std::optional<std::string> Entrada(std::string_view, std::string_view, std::string_view) override {
        return std::nullopt;
    }
    std::optional<std::string> AbrirArquivo(std::string_view, std::string_view, std::string_view) override {
        return std::nullopt;
    }
    std::optional<std::string> SalvarArquivo(std::string_view, std::string_view, std::string_view) override {
        return std::nullopt;
    }
    void CursorEspera(bool) override {}
    void ProcessarMensagens() override {}
};

// Roda a ação mostrando ao operador o texto de um erro que ela lance; falso se lançou
bool ExecutaMostrandoErro(TOperador& operador, const std::function<void()>& acao);

}  // namespace quir
