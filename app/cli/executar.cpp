#include "app/cli/executar.h"

#include <cstdlib>
#include <filesystem>
#include <istream>
#include <ostream>
#include <tuple>

#include "comum/erros.h"
#include "app/cli/argumentos.h"
#include "app/cli/comandos.h"
#include "app/cli/estacao.h"
#include "app/cli/falha.h"
#include "app/cli/terminal.h"
#include "comum/caminhos.h"
#include "comum/credencial.h"
#include "comum/instalacao.h"
#include "comum/paginacodigo.h"

namespace quir::cli {
namespace {

constexpr const char* kPrograma = "registro-impressoras-fiscais-cli";

const char* const kSaidas =
    "Códigos de saída:\n"
    "  0 concluído; 1 argumentos inválidos, pergunta sem resposta ou código desconhecido;\n"
    "  2 credencial de suporte ausente ou recusada; 3 pasta sem PDV.INI; 4 banco do PDV indisponível\n"
    "  ou com erro; 5 equipamento ou biblioteca sem resposta; 6 o equipamento recusou (código de erro);\n"
    "  7 não concluído (verificação reprovada, \"Não\" do operador); 8 prazo esgotado;\n"
    "  9 interrompido (SIGTERM, SIGINT/Ctrl+C ou SIGHUP; o comando termina em até 2 s).\n";

std::vector<const TComando*> Comandos() {
    std::vector<const TComando*> todos;
    for (const auto grupo : {ComandosSAT(), ComandosECF(), ComandosGerais(), ComandosVerificacao()})
        for (const TComando& c : grupo) todos.push_back(&c);
    return todos;
}

void Ajuda(std::ostream& saida) {
    saida << "Uso: " << kPrograma << " [opções] COMANDO [parâmetros]\n\n"
          << "Roda as rotinas da janela do Registro das Impressoras Fiscais sobre o PDV.INI, o banco e os\n"
          << "equipamentos da estação. Comandos marcados com * gravam e pedem a credencial de suporte.\n\n"
          << "Comandos:\n";
    for (const TComando* c : Comandos())
        saida << "  " << (c->grava ? "* " : "  ") << c->nome << (c->uso.empty() ? "" : " ") << c->uso << "\n      "
              << c->descricao << "\n";
    saida << "\n" << AjudaOpcoes() << "\n" << kSaidas;
}

// O comando de nome mais longo que começa as palavras; os parâmetros são as que sobram
std::pair<const TComando*, std::vector<std::string>> Escolher(const std::vector<std::string>& palavras) {
    for (std::size_t n = std::min<std::size_t>(palavras.size(), 3); n > 0; --n) {
        std::string nome;
        for (std::size_t i = 0; i < n; ++i) nome += (i ? " " : "") + palavras[i];
        for (const TComando* c : Comandos())
            if (c->nome == nome) return {c, {palavras.begin() + static_cast<std::ptrdiff_t>(n), palavras.end()}};
    }
    std::string digitado;
    for (const std::string& p : palavras) digitado += (digitado.empty() ? "" : " ") + p;
    throw EFalhaComando(TCodigoSaida::Argumentos,
                        "comando desconhecido: "_cp + DoTerminal(digitado) + " (veja --help)");
}

// Comandos que gravam pedem a credencial do dia, como a janela ao abrir
void ConferirCredencial(const TArgumentos& a, TOperadorTerminal& operador, std::istream& entrada, std::ostream& erros) {
    std::optional<std::string> credencial = a.credencial;
    if (!credencial)
        if (const char* ambiente = std::getenv("QUIR_CREDENCIAL")) credencial = DoTerminal(ambiente);
    if (!credencial && EntradaInterativa()) {
        erros << "Credencial de suporte: " << std::flush;
        if (const auto digitada = LerLinhaSemEco(entrada)) credencial = DoTerminal(*digitada);
        erros << std::endl;
    }
    if (!credencial)
        throw EFalhaComando(TCodigoSaida::Credencial,
                            "este comando grava: informe a credencial de suporte do dia (--credencial, "
                            "QUIR_CREDENCIAL ou no terminal)."_cp);
    if (CredencialValida(*credencial, Instalacao().prefixoCredencial, Hoje())) return;
    operador.Mensagem("Credencial Inválida!"_cp);
    throw EFalhaComando(TCodigoSaida::Credencial,
                        "Para realizar um novo cadastro é necessário a intervenção técnica da Quiribel Softwares."_cp);
}

// Código de ativação sem passar pela linha de comando (que qualquer um vê em /proc): "-" lê
// uma linha da entrada padrão (sem eco no terminal); sem a opção, vale a variável de ambiente
void LerCodigo(std::optional<std::string>& codigo, const char* opcao, const char* variavel, std::istream& entrada,
               std::ostream& erros) {
    if (!codigo) {
        if (const char* ambiente = std::getenv(variavel)) codigo = DoTerminal(ambiente);
        return;
    }
    if (*codigo != "-") return;
    if (EntradaInterativa()) erros << opcao << ": " << std::flush;
    const auto linha = LerLinhaSemEco(entrada);
    if (EntradaInterativa()) erros << std::endl;
    if (!linha)
        throw EFalhaComando(TCodigoSaida::Argumentos,
                            "falta na entrada padrão o código de "_cp + std::string(opcao) + " (\"-\")");
    codigo = DoTerminal(*linha);
}

void Responder(TOperadorTerminal& operador, const TArgumentos& a) {
    operador.Respostas.perguntas = a.respostas;
    operador.Respostas.todas = a.respostaTodas;
}

// Roda o comando escolhido; o erro que o encerra vira o código de saída
int Rodar(const TComando& comando, std::vector<std::string> parametros, TArgumentos a, std::istream& entrada,
          TSaidaComando& saida, std::ostream& erros, const TVigiaComando& vigia) {
    TOperadorTerminal operador(saida, entrada, erros, EntradaInterativa(), ErrosNoTerminal());
    Responder(operador, a);
    TCodigoSaida codigo = TCodigoSaida::Concluido;
    std::string erro;
    try {
        if (comando.estacao)
            for (const std::string& aviso : ConferirEstacao()) saida.Aviso(aviso);
        if (comando.grava) ConferirCredencial(a, operador, entrada, erros);
        LerCodigo(a.codigoAtual, "--codigo-atual", "QUIR_CODIGO_ATUAL", entrada, erros);
        LerCodigo(a.codigoNovo, "--codigo-novo", "QUIR_CODIGO_NOVO", entrada, erros);
        for (std::string& p : parametros) p = DoTerminal(p);
        TContexto contexto{a, std::move(parametros), operador, saida};
        comando.executar(contexto);
        if (operador.FaltouResposta()) throw EFalhaComando(TCodigoSaida::Argumentos, "");
    } catch (const std::exception& e) {
        codigo = operador.FaltouResposta() ? TCodigoSaida::Argumentos : CodigoDoErro(e);
        erro = TextoComDetalhe(e);
        if (erro.empty() && saida.EmJson()) erro = saida.UltimaMensagem();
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
        a = LerArgumentos(argumentos);
        if (a.ajuda || a.palavras.empty()) {
            Ajuda(a.ajuda ? saida : erros);
            return static_cast<int>(a.ajuda ? TCodigoSaida::Concluido : TCodigoSaida::Argumentos);
        }
        std::tie(comando, parametros) = Escolher(a.palavras);
        if (static_cast<int>(parametros.size()) < comando->minimo ||
            static_cast<int>(parametros.size()) > comando->maximo)
            throw EFalhaComando(TCodigoSaida::Argumentos, "parâmetros de "_cp + std::string(comando->nome) + ": " +
                                                              std::string(comando->uso) + " (veja --help)");
    } catch (const EFalhaComando& e) {
        erros << kPrograma << ": " << ParaTerminal(e.what()) << std::endl;
        return static_cast<int>(e.Codigo());
    }
    if (a.pasta) SetPastaPrograma(std::filesystem::absolute(*a.pasta));
    AnunciarPastaEstacao();
    TSaidaComando saidaComando(saida, erros, a.json);
    saidaComando.Comando(std::string(comando->nome));
    vigia.SetConclusao([&saidaComando](int codigo, const std::string& erro) {
        return static_cast<int>(saidaComando.Concluir(static_cast<TCodigoSaida>(codigo), erro));
    });
    vigia.Prazo(std::chrono::seconds(a.prazoSegundos),
                "prazo de " + std::to_string(a.prazoSegundos) +
                    " s esgotado: o equipamento ou o banco não respondeu (--prazo muda o prazo)."_cp);
    const int codigo = Rodar(*comando, std::move(parametros), a, entrada, saidaComando, erros, vigia);
    vigia.SetConclusao(nullptr);
    return codigo;
}

}  // namespace quir::cli
