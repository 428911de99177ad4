/*
 * Runs one command line from start to finish. Executar parses the arguments and answers --version
 * and help. It picks the command with the longest matching name and checks the parameter count. It
 * then sets the PDV folder, the output, the deadline and the database-wait display before handing
 * off to Rodar. Rodar checks the station and, for commands that write, takes the PDV.INI copy and
 * asks for the credential. It reads the activation codes, runs the command and turns the exception
 * that ends it into the exit code. It restores PDV.INI when an answer was missing.
 */
#include "app/cli/executar.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <ostream>
#include <tuple>

#include "comum/erros.h"
#include "app/cli/ajuda.h"
#include "app/cli/argumentos.h"
#include "app/cli/comandos.h"
#include "app/cli/estacao.h"
#include "app/cli/falha.h"
#include "app/cli/terminal.h"
#include "comum/caminhos.h"
#include "comum/credencial.h"
#include "comum/instalacao.h"
#include "comum/paginacodigo.h"
#include "db/espera_banco.h"

namespace quir::cli {
namespace {

// Prefix of the errors printed before TSaidaComando exists, that is, argument and command-choice
// failures.
constexpr const char* kPrograma = "registro-impressoras-fiscais-cli";

// The group order sets the order help lists commands in and, since Escolhido returns the first
// match, which command wins if two share a name.
std::vector<const TComando*> Comandos() {
    std::vector<const TComando*> todos;
    for (const auto grupo : {ComandosSAT(), ComandosECF(), ComandosProgramacaoECF(), ComandosBanco(), ComandosPdvIni(),
                             ComandosGerais(), ComandosVerificacao()})
        for (const TComando& c : grupo) todos.push_back(&c);
    return todos;
}

// O comando de nome mais longo que começa as palavras; os parâmetros são as que sobram
std::pair<const TComando*, std::vector<std::string>> Escolhido(const std::vector<std::string>& palavras) {
    // Names have at most three words; for words "a b c d" it tries "a b c", then "a b", then "a",
    // and the words after the match become the parameters.
    for (std::size_t n = std::min<std::size_t>(palavras.size(), 3); n > 0; --n) {
        std::string nome;
        for (std::size_t i = 0; i < n; ++i) nome += (i ? " " : "") + palavras[i];
        for (const TComando* c : Comandos())
            if (c->nome == nome) return {c, {palavras.begin() + static_cast<std::ptrdiff_t>(n), palavras.end()}};
    }
    return {nullptr, {}};
}

std::pair<const TComando*, std::vector<std::string>> Escolher(const std::vector<std::string>& palavras) {
    if (auto escolhido = Escolhido(palavras); escolhido.first) return escolhido;
    std::string digitado;
    // Rebuilds what was typed, words joined by single spaces, only for the error message.
    for (const std::string& p : palavras) digitado += (digitado.empty() ? "" : " ") + p;
    throw EFalhaComando(TCodigoSaida::Argumentos,
                        "comando desconhecido: "_cp + DoTerminal(digitado) + " (veja --help)");
}

// Comandos que gravam pedem a credencial do dia, como a janela ao abrir
void ConferirCredencial(const TArgumentos& a, TOperadorTerminal& operador, std::istream& entrada, std::ostream& erros) {
    // Sources in order: the --credencial option, then QUIR_CREDENCIAL, then a prompt when input is
    // interactive.
    std::optional<std::string> credencial = a.credencial;
    if (!credencial)
        if (const char* ambiente = std::getenv("QUIR_CREDENCIAL")) credencial = DoTerminal(ambiente);
    if (!credencial && EntradaInterativa()) {
        // The prompt goes to the error stream so that standard output holds only the command's
        // output.
        erros << "Credencial de suporte: " << std::flush;
        if (const auto digitada = LerLinhaSemEco(entrada)) credencial = DoTerminal(*digitada);
        // The newline stands in for the Enter that the no-echo read did not show.
        erros << std::endl;
    }
    if (!credencial)
        throw EFalhaComando(TCodigoSaida::Credencial,
                            "este comando grava: informe a credencial de suporte do dia (--credencial, "
                            "QUIR_CREDENCIAL ou no terminal)."_cp);
    // Only a credential checked against the installation prefix and today's date passes; a refusal
    // is first shown as the window's message, then ends with the Credencial code.
    if (CredencialValida(*credencial, Instalacao().prefixoCredencial, Hoje())) return;
    operador.Mensagem("Credencial Inválida!"_cp);
    throw EFalhaComando(TCodigoSaida::Credencial,
                        "Para realizar um novo cadastro é necessário a intervenção técnica da Quiribel Softwares."_cp);
}

// Código de ativação sem passar pela linha de comando (que qualquer um vê em /proc): "-" lê
// uma linha da entrada padrão (sem eco no terminal); sem a opção, vale a variável de ambiente
void LerCodigo(std::optional<std::string>& codigo, const char* opcao, const char* variavel, std::istream& entrada,
               std::ostream& erros) {
    // Without the option the environment variable is used, and a missing variable leaves the code
    // as nullopt.
    if (!codigo) {
        if (const char* ambiente = std::getenv(variavel)) codigo = DoTerminal(ambiente);
        return;
    }
    // Any value other than "-" is kept as typed.
    if (*codigo != "-") return;
    if (EntradaInterativa()) erros << opcao << ": " << std::flush;
    const auto linha = LerLinhaSemEco(entrada);
    if (EntradaInterativa()) erros << std::endl;
    // End of input before a line counts as an argument error.
    if (!linha)
        throw EFalhaComando(TCodigoSaida::Argumentos,
                            "falta na entrada padrão o código de "_cp + std::string(opcao) + " (\"-\")");
    codigo = DoTerminal(*linha);
}

void Responder(TOperadorTerminal& operador, const TArgumentos& a) {
    // Copies the answers planned on the command line, consumed later by
    // TOperadorTerminal::Pergunta.
    operador.Respostas.perguntas = a.respostas;
    operador.Respostas.todas = a.respostaTodas;
}

// A espera por um banco em uso por outro programa, na saída de erros: no terminal, a mesma linha
// reescrita a cada segundo; fora dele, uma linha por segundo
void MostrarEsperaBanco(std::ostream& erros, bool terminal) {
    AvisarEsperaBanco([&erros, terminal](std::chrono::seconds decorrido, std::chrono::seconds prazo, bool fim) {
        // The final call only ends the rewritten terminal line; outside a terminal each report
        // already ended with "\n".
        if (fim) {
            if (terminal) erros << std::endl;
            return;
        }
        // E.g. after 3 s of a 30 s limit this shows "... 3 s de 30 s", and in a terminal "\r"
        // overwrites the previous count.
        erros << (terminal ? "\r" : "")
              << ParaTerminal("Aguardando o banco de dados (em uso por outro programa?): "_cp +
                              std::to_string(decorrido.count()) + " s de " + std::to_string(prazo.count()) + " s")
              << (terminal ? "" : "\n") << std::flush;
    });
}

// Roda o comando escolhido; o erro que o encerra vira o código de saída
int Rodar(const TComando& comando, std::vector<std::string> parametros, TArgumentos a, std::istream& entrada,
          TSaidaComando& saida, std::ostream& erros, const TVigiaComando& vigia) {
    TOperadorTerminal operador(saida, entrada, erros, EntradaInterativa(), ErrosNoTerminal());
    Responder(operador, a);
    TCodigoSaida codigo = TCodigoSaida::Concluido;
    std::string erro;
    // Engaged only for commands that write and use the station, so Devolver below runs only for
    // them.
    std::optional<TPdvIniGuardado> pdvIni;
    try {
        if (comando.estacao)
            for (const std::string& aviso : ConferirEstacao()) saida.Aviso(aviso);
        // The copy is taken after ConferirEstacao, so PDV.INI is known to exist, and before the
        // command can change it.
        if (comando.grava && comando.estacao) pdvIni.emplace();
        if (comando.grava) ConferirCredencial(a, operador, entrada, erros);
        LerCodigo(a.codigoAtual, "--codigo-atual", "QUIR_CODIGO_ATUAL", entrada, erros);
        LerCodigo(a.codigoNovo, "--codigo-novo", "QUIR_CODIGO_NOVO", entrada, erros);
        // Parameters are converted from the terminal encoding just before the command sees them;
        // the codes were converted inside LerCodigo.
        for (std::string& p : parametros) p = DoTerminal(p);
        TContexto contexto{a, std::move(parametros), operador, saida, &entrada, &erros};
        comando.executar(contexto);
        // A command that caught the missing-answer exception itself still ends as an argument
        // error.
        if (operador.FaltouResposta()) throw EFalhaComando(TCodigoSaida::Argumentos, "");
    } catch (const std::exception& e) {
        // A missing answer overrides the exception's own code, whatever type reached here.
        codigo = operador.FaltouResposta() ? TCodigoSaida::Argumentos : CodigoDoErro(e);
        erro = TextoComDetalhe(e);
        // "Não" à confirmação final: a rotina parou sem fazer nada, e o técnico é avisado disso
        const auto& respostas = operador.RespostasDadas();
        // An empty-message NaoConcluido after a final "no" gets the "not confirmed" text, so the
        // technician learns nothing was done.
        if (erro.empty() && codigo == TCodigoSaida::NaoConcluido && !respostas.empty() && !respostas.back())
            erro = OperacaoNaoConfirmada().what();
        // In JSON mode an empty error is filled with the last message, so the JSON result still
        // states why it failed.
        if (erro.empty() && saida.EmJson()) erro = saida.UltimaMensagem();
    }
    // PDV.INI is put back only when an answer was missing; other failures leave what the command
    // wrote. A failed restore is appended to the error.
    if (pdvIni && operador.FaltouResposta()) {
        try {
            pdvIni->Devolver();
        } catch (const std::exception& e) {
            erro += "\r\n" + TextoComDetalhe(e);
        }
    }
    vigia.CederAoPedidoDeFim();
    saida.Concluir(codigo, erro);
    return static_cast<int>(codigo);
}

}  // namespace

int Executar(const std::vector<std::string>& argumentos, std::istream& entrada, std::ostream& saida,
             std::ostream& erros, TVigiaComando& vigia) {
    TArgumentos a;
    const TComando* comando = nullptr;
    std::vector<std::string> parametros;
    try {
        // Only EFalhaComando is caught here, printed with the program prefix and its own code.
        a = LerArgumentos(argumentos);
        if (a.versao) {
            saida << Versao() << std::endl;
            return static_cast<int>(TCodigoSaida::Concluido);
        }
        if (a.palavras.empty()) {
            // No words: with --help the general help goes to stdout with code 0, otherwise it goes
            // to stderr with code Argumentos (1).
            AjudaGeral(a.ajuda ? saida : erros, Comandos());
            return static_cast<int>(a.ajuda ? TCodigoSaida::Concluido : TCodigoSaida::Argumentos);
        }
        // "COMANDO --help", ou só o grupo ("sat", "ecf"): a ajuda dele ou a lista dos seus comandos
        if ((a.ajuda || !Escolhido(a.palavras).first) && AjudaDasPalavras(saida, a.palavras, Comandos()))
            return static_cast<int>(TCodigoSaida::Concluido);
        std::tie(comando, parametros) = Escolher(a.palavras);
        // E.g. a command with minimum 0 and maximum 0 given one extra word fails here with its
        // usage text.
        if (static_cast<int>(parametros.size()) < comando->minimo ||
            static_cast<int>(parametros.size()) > comando->maximo)
            throw EFalhaComando(TCodigoSaida::Argumentos, "parâmetros de "_cp + std::string(comando->nome) + ": " +
                                                              std::string(comando->uso) + " (veja --help)");
    } catch (const EFalhaComando& e) {
        erros << kPrograma << ": " << ParaTerminal(e.what()) << std::endl;
        return static_cast<int>(e.Codigo());
    }
    // The folder is set after parsing and before ConferirEstacao or any other use of
    // PastaPrograma.
    if (a.pasta) SetPastaPrograma(std::filesystem::absolute(*a.pasta));
    AnunciarPastaEstacao();
    TSaidaComando saidaComando(saida, erros, a.json);
    saidaComando.Comando(std::string(comando->nome));
    // The lambda holds a reference to the local saidaComando; it is cleared below before that
    // object goes out of scope.
    vigia.SetConclusao([&saidaComando](int codigo, const std::string& erro) {
        return static_cast<int>(saidaComando.Concluir(static_cast<TCodigoSaida>(codigo), erro));
    });
    vigia.Prazo(std::chrono::seconds(a.prazoSegundos),
                "prazo de " + std::to_string(a.prazoSegundos) +
                    " s esgotado: o equipamento ou o banco não respondeu (--prazo muda o prazo)."_cp);
    MostrarEsperaBanco(erros, ErrosNoTerminal());
    const int codigo = Rodar(*comando, std::move(parametros), a, entrada, saidaComando, erros, vigia);
    // The wait display is removed after the run, so the callback holding the error stream is not
    // called again.
    AvisarEsperaBanco(nullptr);
    vigia.SetConclusao(nullptr);
    return codigo;
}

}  // namespace quir::cli
