#pragma once
// O operador no terminal: a mesma interface que a janela implementa com os diálogos do Qt. As
// mensagens vão para a saída do comando; perguntas e diálogos usam primeiro as respostas dadas
// na linha de comando, depois o técnico no terminal; sem nenhum dos dois, a rotina para com
// ERespostaNecessaria (nunca se responde por ele). O cursor de espera vira o progresso.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/cli/saida.h"
#include "comum/operador.h"

namespace quir::cli {

// Progresso de uma operação longa na saída de erros: o rótulo, um ponto por segundo quando há
// alguém olhando, e o tempo gasto no fim
class TProgresso {
public:
    TProgresso(std::ostream& terminal, bool animado);
    ~TProgresso();
    TProgresso(const TProgresso&) = delete;
    TProgresso& operator=(const TProgresso&) = delete;

    void Iniciar(const std::string& rotulo);
    // `falhou`: a espera acabou num erro
    void Parar(bool falhou = false);

private:
    void Animar();

    std::ostream& terminal_;
    bool animado_;
    bool ativo_ = false;
    bool parar_ = false;
    std::chrono::steady_clock::time_point inicio_;
    std::thread linha_;
    std::mutex trava_;
    std::condition_variable sinal_;
};

class TOperadorTerminal : public TOperador {
public:
    // Respostas dadas na linha de comando
    struct TRespostas {
        std::deque<bool> perguntas;        // --respostas, na ordem das perguntas
        std::optional<bool> todas;         // --sim ou --nao, para as que sobrarem
        std::deque<std::string> entradas;  // diálogos de uma linha, na ordem (CP1252)
        std::deque<std::string> arquivos;  // diálogos de arquivo, na ordem
    };

    // `interativo`: há um técnico digitando em `entrada`; perguntas e progresso vão para `terminal`
    TOperadorTerminal(TSaidaComando& saida, std::istream& entrada, std::ostream& terminal, bool interativo,
                      bool progressoAnimado);

    TRespostas Respostas;
    // Texto do progresso das próximas esperas
    std::string RotuloEspera = "Aguarde";
    // Uma pergunta ou diálogo ficou sem resposta (mesmo que a rotina tenha engolido o erro)
    bool FaltouResposta() const { return faltouResposta_; }
    // Respostas dadas às perguntas, em ordem
    const std::vector<bool>& RespostasDadas() const { return respostasDadas_; }

    void Mensagem(std::string_view texto) override;
    bool Pergunta(std::string_view texto, std::string_view titulo) override;
    std::optional<std::string> Entrada(std::string_view titulo, std::string_view rotulo,
                                       std::string_view padrao) override;
    // O que se digita não aparece na tela (códigos de ativação), como a credencial
    std::optional<std::string> EntradaSecreta(std::string_view titulo, std::string_view rotulo,
                                              std::string_view padrao) override;
    std::optional<std::string> AbrirArquivo(std::string_view titulo, std::string_view filtro,
                                            std::string_view pastaInicial) override;
    std::optional<std::string> SalvarArquivo(std::string_view titulo, std::string_view filtro,
                                             std::string_view nomeSugerido) override;
    void CursorEspera(bool ligado) override;
    void ProcessarMensagens() override {}

private:
    // Linha digitada depois do convite (CP1252); nullopt no fim da entrada
    std::optional<std::string> Digitado(const std::string& convite, bool semEco = false);
    // Resposta dada na linha de comando, senão digitada (linha vazia: o padrão)
    std::optional<std::string> Dialogo(std::deque<std::string>& dadas, const std::string& convite,
                                       std::string_view padrao, std::string_view rotulo, bool semEco = false);
    std::optional<std::string> Arquivo(std::string_view titulo, std::string_view sugestao);
    [[noreturn]] void SemResposta(std::string_view texto);

    TSaidaComando& saida_;
    std::istream& entrada_;
    std::ostream& terminal_;
    bool interativo_;
    bool faltouResposta_ = false;
    std::vector<bool> respostasDadas_;
    int esperas_ = 0;
    TProgresso progresso_;
};

}  // namespace quir::cli
