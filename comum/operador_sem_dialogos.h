#pragma once
// Operador sem ninguém para responder (sem tela, verificação): perguntas respondem Não, diálogos
// ficam cancelados e o cursor não muda; as mensagens ficam com quem herda
#include "comum/operador.h"

namespace quir {

class TOperadorSemDialogos : public TOperador {
public:
    bool Pergunta(std::string_view, std::string_view) override { return false; }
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

}  // namespace quir
