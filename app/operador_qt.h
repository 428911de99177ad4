#pragma once
// O operador de verdade: caixas de mensagem, perguntas Sim/Não, diálogos de uma linha e de
// arquivo do Qt, sobre a janela ativa.
#include <functional>

#include "comum/operador_sem_dialogos.h"

namespace quir {

// Caixas que cabem na tela: um texto longo (XML, Base64) aparece resumido e inteiro na área de
// detalhe, que rola; o detalhe de uma mensagem detalhada (o texto original de um erro) também.
class TOperadorQt : public TOperador {
public:
    void Mensagem(std::string_view texto) override;
    void MensagemDetalhada(std::string_view texto, std::string_view detalhe) override;
    bool Pergunta(std::string_view texto, std::string_view titulo) override;
    std::optional<std::string> Entrada(std::string_view titulo, std::string_view rotulo,
                                       std::string_view padrao) override;
    std::optional<std::string> EntradaSecreta(std::string_view titulo, std::string_view rotulo,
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
class TOperadorSemTela : public TOperadorSemDialogos {
public:
    void Mensagem(std::string_view texto) override;
    bool Pergunta(std::string_view texto, std::string_view titulo) override;
};

// Roda a ação mostrando ao operador um erro que ela lance (a explicação em português, com o texto
// original como detalhe, quando há uma); falso se lançou
bool ExecutaMostrandoErro(TOperador& operador, const std::function<void()>& acao);

}  // namespace quir
