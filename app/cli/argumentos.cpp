/*
 * Turns the argument vector into TArgumentos. Each word is either an option from a fixed table,
 * applied at once, or a command word kept in order in `palavras`, so options may appear anywhere.
 * A value comes from "--opção=valor" or from the next word. The option's lambda validates and
 * stores it: text values go through DoTerminal, paths are kept as typed. Any unknown option,
 * missing value or bad value throws EFalhaComando with TCodigoSaida::Argumentos. AjudaOpcoes is
 * the matching help text, laid out so that QuebrarLinhas can rewrap it.
 */
#include "app/cli/argumentos.h"

#include <functional>
#include <string_view>

#include "app/cli/falha.h"
#include "app/cli/terminal.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"

namespace quir::cli {
namespace {

// One day in seconds (86400), the upper bound accepted by --prazo.
constexpr int kPrazoMaximoSegundos = 24 * 60 * 60;

[[noreturn]] void Invalido(std::string_view opcao, std::string_view valor) {
    // The message shows the value through DoTerminal, matching how stored text values are
    // converted.
    throw EFalhaComando(TCodigoSaida::Argumentos,
                        "valor inválido para "_cp + std::string(opcao) + ": " + DoTerminal(valor));
}

int64_t Inteiro(std::string_view opcao, const std::string& valor, int64_t minimo, int64_t maximo) {
    const auto n = LerInteiro(valor);
    // Bounds are inclusive: with 0..9999, "--caixa 9999" passes and "--caixa 10000" or a
    // non-number is rejected.
    if (!n || *n < minimo || *n > maximo) Invalido(opcao, valor);
    return *n;
}

// "s,n,s" (ou "sns"): uma resposta por pergunta
std::deque<bool> Respostas(std::string_view opcao, const std::string& valor) {
    std::deque<bool> r;
    // Commas and spaces are ignored, so "s,n,s", "sns" and "s n s" all give {true, false, true}.
    // Case does not matter.
    for (char c : valor) {
        if (c == ',' || c == ' ') continue;
        // Any other character, digits included, rejects the whole value.
        if (c != 's' && c != 'S' && c != 'n' && c != 'N') Invalido(opcao, valor);
        r.push_back(c == 's' || c == 'S');
    }
    // A value made only of separators is rejected rather than giving no answers.
    if (r.empty()) Invalido(opcao, valor);
    return r;
}

struct TOpcao {
    std::string_view nome;
    bool comValor;
    // Flags receive an empty string as the value.
    std::function<void(TArgumentos&, const std::string&)> aplicar;
};

const std::vector<TOpcao>& Opcoes() {
    // The table is built once, on the first call. --sim and --nao write the same field, so the
    // last one given wins.
    static const std::vector<TOpcao> opcoes = {
        {"--help", false, [](TArgumentos& a, const std::string&) { a.ajuda = true; }},
        {"-h", false, [](TArgumentos& a, const std::string&) { a.ajuda = true; }},
        {"--version", false, [](TArgumentos& a, const std::string&) { a.versao = true; }},
        {"--json", false, [](TArgumentos& a, const std::string&) { a.json = true; }},
        {"--sim", false, [](TArgumentos& a, const std::string&) { a.respostaTodas = true; }},
        {"--nao", false, [](TArgumentos& a, const std::string&) { a.respostaTodas = false; }},
        {"--imprimir", false, [](TArgumentos& a, const std::string&) { a.imprimir = true; }},
        {"--se-necessario", false, [](TArgumentos& a, const std::string&) { a.seNecessario = true; }},
        {"--pasta", true, [](TArgumentos& a, const std::string& v) { a.pasta = std::filesystem::path(v); }},
        {"--credencial", true, [](TArgumentos& a, const std::string& v) { a.credencial = DoTerminal(v); }},
        {"--respostas", true, [](TArgumentos& a, const std::string& v) { a.respostas = Respostas("--respostas", v); }},
        {"--empresa", true,
         [](TArgumentos& a, const std::string& v) { a.empresa = Inteiro("--empresa", v, INT32_MIN, INT32_MAX); }},
        {"--estabelecimento", true, [](TArgumentos& a, const std::string& v) { a.estabelecimento = DoTerminal(v); }},
        {"--fabricante", true, [](TArgumentos& a, const std::string& v) { a.fabricante = DoTerminal(v); }},
        {"--prazo", true,
         [](TArgumentos& a, const std::string& v) {
             // The range 1..86400 fits in int, so the cast keeps the value.
             a.prazoSegundos = static_cast<int>(Inteiro("--prazo", v, 1, kPrazoMaximoSegundos));
         }},
        {"--codigo-atual", true, [](TArgumentos& a, const std::string& v) { a.codigoAtual = DoTerminal(v); }},
        {"--tipo-codigo", true, [](TArgumentos& a, const std::string& v) { a.tipoCodigo = DoTerminal(v); }},
        {"--codigo-novo", true, [](TArgumentos& a, const std::string& v) { a.codigoNovo = DoTerminal(v); }},
        {"--codigo-nacional", true, [](TArgumentos& a, const std::string& v) { a.codigoNacional = DoTerminal(v); }},
        {"--caixa", true, [](TArgumentos& a, const std::string& v) { a.caixa = Inteiro("--caixa", v, 0, 9999); }},
        {"--saida", true, [](TArgumentos& a, const std::string& v) { a.saida = std::filesystem::path(v); }},
    };
    return opcoes;
}

const TOpcao* Opcao(std::string_view nome) {
    // Linear search by exact name; nullptr means the word is not an option.
    for (const TOpcao& o : Opcoes())
        if (o.nome == nome) return &o;
    return nullptr;
}

}  // namespace

TArgumentos LerArgumentos(const std::vector<std::string>& argumentos) {
    TArgumentos a;
    for (std::size_t i = 0; i < argumentos.size(); ++i) {
        std::string palavra = argumentos[i];
        std::optional<std::string> valor;
        const auto igual = palavra.find('=');
        // Only words starting with "--" are split, at the first '=': "--saida=a=b.zip" gives the
        // value "a=b.zip". "-h=x" is looked up whole and fails as unknown.
        if (ComecaCom(palavra, "--") && igual != std::string::npos) {
            valor = palavra.substr(igual + 1);
            palavra.resize(igual);
        }
        // A lone "-" and numbers such as "-5" are not options; they fall through to `palavras`.
        const TOpcao* opcao = ComecaCom(palavra, "-") && palavra.size() > 1 && !LerInteiro(palavra) ? Opcao(palavra)
                                                                                                    : nullptr;
        if (!opcao && ComecaCom(palavra, "-") && palavra.size() > 1 && !LerInteiro(palavra))
            throw EFalhaComando(TCodigoSaida::Argumentos, "opção desconhecida: "_cp + DoTerminal(palavra));
        if (!opcao) {
            // Keeps the original word, not the copy that may have been cut at '='.
            a.palavras.push_back(argumentos[i]);
            continue;
        }
        if (opcao->comValor && !valor) {
            if (i + 1 >= argumentos.size())
                throw EFalhaComando(TCodigoSaida::Argumentos, "falta o valor de "_cp + palavra);
            // The next word is taken without inspection, so "--empresa -3" or "--codigo-novo -"
            // work even though they start with '-'.
            valor = argumentos[++i];
        }
        // Flags reject an inline value: "--json=1" is an invalid value.
        if (!opcao->comValor && valor) Invalido(palavra, *valor);
        opcao->aplicar(a, valor.value_or(""));
    }
    return a;
}

// Descriptions start at column 25 and continuation lines are indented exactly 25 spaces.
// QuebrarLinhas joins those lines only because the two match, so a new or edited option must keep
// both aligned. The "padrão 300" text must follow kPrazoPadraoSegundos.
const char* AjudaOpcoes() {
    return "Opções (em qualquer posição):\n"
           "  --pasta PASTA          pasta do PDV, com o PDV.INI e o Instalacao.ini (padrão: a do programa)\n"
           "  --json                 saída num documento JSON, para scripts\n"
           "  --credencial TEXTO     credencial de suporte do dia, exigida pelos comandos que gravam\n"
           "                         (ou a variável QUIR_CREDENCIAL; sem as duas, é pedida no terminal sem eco)\n"
           "  --sim | --nao          resposta a todas as perguntas\n"
           "  --respostas s,n,...    respostas em ordem, uma por pergunta (antes de --sim/--nao)\n"
           "  --empresa N            empresa (padrão: a primeira, como a janela)\n"
           "  --estabelecimento C    estabelecimento (padrão: o primeiro, quando é da empresa)\n"
           "  --fabricante F         SAT: bematech, daruma; ECF: bematech, daruma, elgin, sweda, epson\n"
           "                         (ou BE, DA, EL, SW, EP); como marcar o rádio na janela\n"
           "  --prazo SEGUNDOS       prazo do comando inteiro (padrão 300)\n"
           "  --imprimir             imprime o extrato na impressora de cupom do PDV.INI\n"
           "  --se-necessario        SAT já ativado, já bloqueado ou já desbloqueado conta como feito, para\n"
           "                         o script poder rodar de novo na mesma estação\n"
           "  --codigo-atual C       código de ativação atual (sat trocar-codigo)\n"
           "  --tipo-codigo 1|2      1 o código de ativação, 2 o de emergência (sat trocar-codigo)\n"
           "  --codigo-novo C        código de ativação novo (sat trocar-codigo); \"-\" lê cada código da\n"
           "                         entrada padrão (uma linha, sem eco no terminal); sem as opções, as\n"
           "                         variáveis QUIR_CODIGO_ATUAL e QUIR_CODIGO_NOVO\n"
           "  --codigo-nacional C    código nacional da etiqueta da impressora (ecf registrar)\n"
           "  --caixa N              só os registros desse caixa (registros)\n"
           "  --saida ARQUIVO        arquivo do pacote de diagnóstico (diagnostico)\n"
           "  --help                 esta ajuda; COMANDO --help, a ajuda do comando\n"
           "  --version              a versão do programa\n";
}

}  // namespace quir::cli
