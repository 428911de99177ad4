/*
 * Plays the operator role in the terminal. Questions and dialogs first use answers given in
 * advance (--sim, --nao, --respostas). Otherwise they read the terminal when input is interactive,
 * and when nobody can answer they throw ERespostaNecessaria and record the missing answer for
 * Rodar. Every answer is passed to TSaidaComando. CursorEspera counts nested waits and drives
 * TProgresso, which prints a dot per second from a thread of its own until stopped.
 */
#include "app/cli/operador_terminal.h"

#include <exception>
#include <istream>
#include <ostream>

#include "app/cli/falha.h"
#include "app/cli/terminal.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"

namespace quir::cli {

TProgresso::TProgresso(std::ostream& terminal, bool animado) : terminal_(terminal), animado_(animado) {}

TProgresso::~TProgresso() { Parar(); }

// Stopping any earlier wait first keeps at most one animation thread alive.
void TProgresso::Iniciar(const std::string& rotulo) {
    Parar();
    terminal_ << ParaTerminal(rotulo) << "..." << std::flush;
    ativo_ = true;
    parar_ = false;
    inicio_ = std::chrono::steady_clock::now();
    if (animado_) linha_ = std::thread([this] { Animar(); });
}

void TProgresso::Animar() {
    std::unique_lock trava(trava_);
    while (!sinal_.wait_for(trava, std::chrono::seconds(1), [this] { return parar_; })) terminal_ << '.' << std::flush;
}

void TProgresso::Parar(bool falhou) {
    if (!ativo_) return;
    {
        const std::lock_guard trava(trava_);
        // The flag is set under the lock so Animar's predicate sees it, and notify follows after
        // the lock is released.
        parar_ = true;
    }
    sinal_.notify_all();
    // Joining before the final line means no dot can appear after it.
    if (linha_.joinable()) linha_.join();
    // Seconds are truncated, so a 2.9 s wait prints 2.
    const auto segundos = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - inicio_)
                              .count();
    // o fim da espera não diz se o passo deu certo: isso é a resposta que vem depois
    terminal_ << Utf8ParaTerminal(falhou ? " falhou após " : " terminou em ") << segundos << " s" << std::endl;
    ativo_ = false;
}

TOperadorTerminal::TOperadorTerminal(TSaidaComando& saida, std::istream& entrada, std::ostream& terminal,
                                     bool interativo, bool progressoAnimado)
    : saida_(saida),
      entrada_(entrada),
      terminal_(terminal),
      interativo_(interativo),
      progresso_(terminal, progressoAnimado) {}

void TOperadorTerminal::SemResposta(std::string_view texto) {
    // The flag is set before throwing, so Rodar sees it even if the command catches the exception.
    faltouResposta_ = true;
    throw ERespostaNecessaria("Sem resposta para \""_cp + std::string(texto) +
                              "\": responda no terminal ou use --sim, --nao, --respostas ou a opção do comando."_cp);
}

std::optional<std::string> TOperadorTerminal::Digitado(const std::string& convite, bool semEco) {
    terminal_ << ParaTerminal(convite) << std::flush;
    if (semEco) {
        const auto linha = LerLinhaSemEco(entrada_);
        terminal_ << std::endl;
        return linha ? std::optional<std::string>(DoTerminal(*linha)) : std::nullopt;
    }
    std::string linha;
    if (!std::getline(entrada_, linha)) {
        terminal_ << std::endl;
        return std::nullopt;
    }
    // Drops the carriage return of CRLF input so that "s\r" still reads as "s".
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    return DoTerminal(linha);
}

void TOperadorTerminal::Mensagem(std::string_view texto) { saida_.Mensagem(std::string(texto)); }

bool TOperadorTerminal::Pergunta(std::string_view texto, std::string_view titulo) {
    std::optional<bool> resposta;
    // Queued answers are used one per question, in order; after they run out the single answer for
    // all (--sim or --nao) applies.
    if (!Respostas.perguntas.empty()) {
        resposta = Respostas.perguntas.front();
        Respostas.perguntas.pop_front();
    } else {
        resposta = Respostas.todas;
    }
    const bool perguntar = !resposta && interativo_;
    // Text other than yes or no asks again; end of input breaks out and leads to SemResposta.
    while (perguntar && !resposta) {
        const auto linha = Digitado(std::string(titulo) + ": " + std::string(texto) + " (s/n) ");
        if (!linha) break;
        const std::string r = MaiusculasAnsi(Aparar(*linha));
        if (r == "S" || r == "SIM") resposta = true;
        if (r == "N" || r == "NAO" || r == "NÃO"_cp) resposta = false;
    }
    if (!resposta) SemResposta(texto);
    saida_.Pergunta(std::string(texto), *resposta, perguntar);
    // RespostasDadas exposes this list; Rodar reads its last entry to tell a final "no".
    respostasDadas_.push_back(*resposta);
    return *resposta;
}

std::optional<std::string> TOperadorTerminal::Dialogo(std::deque<std::string>& dadas, const std::string& convite,
                                                      std::string_view padrao, std::string_view rotulo, bool semEco) {
    // Given answers are used even when the terminal is interactive, and without any check.
    if (!dadas.empty()) {
        std::string resposta = dadas.front();
        dadas.pop_front();
        return resposta;
    }
    if (!interativo_) SemResposta(rotulo);
    // o padrão de um segredo também não aparece
    const std::string sugestao = padrao.empty() ? std::string()
                                 : semEco       ? std::string(" [Enter: o atual]")
                                                : " [" + std::string(padrao) + "]";
    const auto linha = Digitado(convite + sugestao + ": ", semEco);
    // An empty line returns the default, which is an empty string when there is none.
    if (linha && linha->empty()) return std::string(padrao);
    return linha;
}

std::optional<std::string> TOperadorTerminal::Entrada(std::string_view titulo, std::string_view rotulo,
                                                      std::string_view padrao) {
    return Dialogo(Respostas.entradas, std::string(titulo) + " - " + std::string(rotulo), padrao, rotulo);
}

std::optional<std::string> TOperadorTerminal::EntradaSecreta(std::string_view titulo, std::string_view rotulo,
                                                             std::string_view padrao) {
    return Dialogo(Respostas.entradas, std::string(titulo) + " - " + std::string(rotulo), padrao, rotulo, true);
}

// Linha vazia sem nome sugerido cancela o diálogo
std::optional<std::string> TOperadorTerminal::Arquivo(std::string_view titulo, std::string_view sugestao) {
    auto arquivo = Dialogo(Respostas.arquivos, std::string(titulo) + " - arquivo", sugestao, titulo);
    // An empty name, typed or taken from a given answer, cancels the dialog.
    if (arquivo && arquivo->empty()) return std::nullopt;
    return arquivo;
}

std::optional<std::string> TOperadorTerminal::AbrirArquivo(std::string_view titulo, std::string_view,
                                                           std::string_view) {
    // Opening has no suggested name, so an empty line always cancels.
    return Arquivo(titulo, {});
}

std::optional<std::string> TOperadorTerminal::SalvarArquivo(std::string_view titulo, std::string_view,
                                                            std::string_view nomeSugerido) {
    return Arquivo(titulo, nomeSugerido);
}

void TOperadorTerminal::CursorEspera(bool ligado) {
    // Only the first of nested turn-ons starts the progress and only the last turn-off stops it; a
    // turn-off during stack unwinding reports "falhou".
    esperas_ += ligado ? 1 : -1;
    if (ligado && esperas_ == 1) progresso_.Iniciar(RotuloEspera);
    if (!ligado && esperas_ == 0) progresso_.Parar(std::uncaught_exceptions() > 0);
}

}  // namespace quir::cli
