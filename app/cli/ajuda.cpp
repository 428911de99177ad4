/*
 * Builds the command-line help: the general help, the help of one command and the list of commands
 * under a group of words. All of it passes through QuebrarLinhas. That function first rejoins
 * continuation lines that were broken by hand, then has QuebrarLinha wrap each logical line at the
 * width, aligning continuations with the column that Recuo finds. Colunas counts characters
 * instead of bytes, so accented text wraps by its visible width. Each public function writes UTF-8
 * into an ostringstream and converts it once with Utf8ParaTerminal at the end.
 */
#include "app/cli/ajuda.h"

#include <ostream>
#include <sstream>

#include "app/cli/argumentos.h"
#include "app/cli/terminal.h"

namespace quir::cli {
namespace {

constexpr const char* kPrograma = "registro-impressoras-fiscais-cli";

// Every description starts at column 5, including the " 10" line. The continuation line of code 7
// is indented exactly 5 spaces, so QuebrarLinhas joins it back to that entry and rewraps it.
const char* const kSaidas =
    "Códigos de saída:\n"
    "  0  concluído\n"
    "  1  argumentos inválidos, pergunta sem resposta ou código desconhecido\n"
    "  2  credencial de suporte ausente ou recusada\n"
    "  3  pasta sem PDV.INI\n"
    "  4  banco do PDV indisponível ou com erro\n"
    "  5  equipamento ou biblioteca sem resposta\n"
    "  6  o equipamento recusou (código de erro)\n"
    "  7  não concluído (verificação reprovada, \"Não\" do operador, nada a recuperar,\n"
    "     arquivo que não pôde ser gravado)\n"
    "  8  prazo esgotado\n"
    "  9  interrompido (SIGTERM, SIGINT/Ctrl+C ou SIGHUP; termina em até 2 s)\n"
    " 10  venda ou cancelamento autorizado e gravado, mas o extrato não foi impresso\n";

// Colunas de um texto em UTF-8 (cada caractere conta uma)
std::size_t Colunas(std::string_view texto) {
    std::size_t n = 0;
    // Skips UTF-8 continuation bytes (10xxxxxx), so each character counts once: "ção" is 5 bytes
    // but 3 columns.
    for (unsigned char c : texto) n += (c & 0xC0) != 0x80;
    return n;
}

// Onde a continuação de uma linha começa: a descrição depois do primeiro espaço duplo, ou o recuo
std::size_t Recuo(std::string_view linha) {
    // A line of only spaces, or an empty one, gives 0.
    const std::size_t inicio = linha.find_first_not_of(' ');
    if (inicio == std::string_view::npos) return 0;
    const std::size_t duplo = linha.find("  ", inicio);
    const std::size_t descricao = duplo == std::string_view::npos ? duplo : linha.find_first_not_of(' ', duplo);
    // For "  --pasta PASTA          pasta do PDV" the double space is at 15 and the description at
    // 25; 25 < 40, so continuations indent 25 columns. A description at column 40 or later, or no
    // double space at all, falls back to the line's own indent. The limit uses kColunasAjuda, not
    // the `largura` passed in.
    if (descricao != std::string_view::npos && descricao < kColunasAjuda / 2)
        return Colunas(linha.substr(0, descricao));
    return inicio;
}

// Wraps greedily: each piece is a word with the spaces before it, and trailing spaces at the end
// of the line are dropped.
std::string QuebrarLinha(std::string_view linha, std::size_t largura) {
    if (Colunas(linha) <= largura) return std::string(linha);
    const std::string recuo(Recuo(linha), ' ');
    std::string resultado, atual;
    std::size_t i = 0;
    while (i < linha.size()) {
        // uma palavra com os espaços que a precedem
        std::size_t fim = linha.find_first_not_of(' ', i);
        if (fim == std::string_view::npos) break;
        fim = linha.find(' ', fim);
        if (fim == std::string_view::npos) fim = linha.size();
        const std::string_view pedaco = linha.substr(i, fim - i);
        // The last condition keeps a word longer than the width on the current line when that line
        // holds only the indent, so no line is emitted empty.
        if (!atual.empty() && Colunas(atual) + Colunas(pedaco) > largura && atual.size() > recuo.size()) {
            resultado += atual + "\n";
            // The new line gets the continuation indent and the word without the spaces that came
            // before it.
            atual = recuo + std::string(pedaco.substr(pedaco.find_first_not_of(' ')));
        } else {
            atual += pedaco;
        }
        i = fim;
    }
    return resultado + atual;
}

// The space goes in only when there are parameters: "explicar CODIGO", but just "registros".
std::string Uso(const TComando& c) { return std::string(c.nome) + (c.uso.empty() ? "" : " ") + std::string(c.uso); }

void Lista(std::ostream& saida, const std::vector<const TComando*>& comandos) {
    // The name line starts with "* " for commands that write and two spaces otherwise, so names
    // align. The description line is indented 6, which differs from the name line's indent (2 or
    // 4), so QuebrarLinhas never merges the two.
    for (const TComando* c : comandos)
        saida << QuebrarLinhas("  " + std::string(c->grava ? "* " : "  ") + Uso(*c) + "\n      " +
                               std::string(c->descricao) + "\n");
}

// Matches whole words only: "registros" matches "registros excluir", but "registro" matches
// nothing.
bool ComecaPor(const TComando& c, const std::string& prefixo) {
    const std::string_view nome = c.nome;
    return nome == prefixo ||
           (nome.size() > prefixo.size() && nome.substr(0, prefixo.size()) == prefixo && nome[prefixo.size()] == ' ');
}

}  // namespace

std::string QuebrarLinhas(std::string_view texto, std::size_t largura) {
    std::string resultado, paragrafo;
    std::size_t inicio = 0;
    while (inicio < texto.size()) {
        std::size_t fim = texto.find('\n', inicio);
        if (fim == std::string_view::npos) fim = texto.size();
        const std::string_view linha = texto.substr(inicio, fim - inicio);
        // continuação da descrição da linha anterior (já quebrada à mão): volta a ser uma linha só
        const std::size_t recuo = linha.find_first_not_of(' ');
        // An indented line is merged only when its indent equals the description column of the
        // paragraph so far. Blank or unindented lines always start a new paragraph, so blank
        // separator lines survive.
        if (!paragrafo.empty() && recuo != std::string_view::npos && recuo > 0 && recuo == Recuo(paragrafo)) {
            paragrafo += " " + std::string(linha.substr(recuo));
        } else {
            // The inicio > 0 test avoids emitting the still-empty paragraph before the first line.
            if (inicio > 0) resultado += QuebrarLinha(paragrafo, largura) + "\n";
            paragrafo = linha;
        }
        inicio = fim + 1;
    }
    resultado += QuebrarLinha(paragrafo, largura);
    // The loop ends after the last '\n' without producing an empty final line, so that newline is
    // put back here.
    return texto.ends_with('\n') ? resultado + "\n" : resultado;
}

void AjudaGeral(std::ostream& terminal, const std::vector<const TComando*>& comandos) {
    std::ostringstream saida;
    saida << QuebrarLinhas(std::string("Uso: ") + kPrograma +
                           " [opções] COMANDO [parâmetros]\n\n"
                           "Faz pelo terminal o que a janela do Registro das Impressoras Fiscais faz com o PDV.INI, "
                           "o banco e os equipamentos da estação. Os comandos marcados com * gravam e pedem a "
                           "credencial de suporte. COMANDO --help mostra a ajuda de um comando.\n\n"
                           "Comandos:\n");
    Lista(saida, comandos);
    // Options and exit codes are wrapped separately, so a paragraph never runs from one section
    // into the next.
    saida << "\n" << QuebrarLinhas(AjudaOpcoes()) << "\n" << QuebrarLinhas(kSaidas);
    terminal << Utf8ParaTerminal(saida.str());
}

bool AjudaDasPalavras(std::ostream& terminal, const std::vector<std::string>& palavras,
                      const std::vector<const TComando*>& comandos) {
    std::string prefixo;
    // Words are joined with single spaces, the same form as TComando::nome.
    for (const std::string& p : palavras) prefixo += (prefixo.empty() ? "" : " ") + p;
    std::vector<const TComando*> achados;
    for (const TComando* c : comandos)
        if (c->nome == prefixo) achados = {c};
    if (achados.empty())
        for (const TComando* c : comandos)
            if (ComecaPor(*c, prefixo)) achados.push_back(c);
    if (achados.empty()) return false;
    std::ostringstream saida;
    // The single-match test also needs the exact name. A lone prefix match, such as a group with
    // one command, is still shown as a list.
    if (achados.size() == 1 && achados[0]->nome == prefixo) {
        const TComando& c = *achados[0];
        saida << QuebrarLinhas("Uso: " + std::string(kPrograma) + " [opções] " + Uso(c) + "\n\n" +
                               std::string(c.descricao) + ".\n" +
                               (c.grava ? "Grava: pede a credencial de suporte do dia.\n" : "") +
                               "\nAs opções e os códigos de saída estão em --help.\n");
        terminal << Utf8ParaTerminal(saida.str());
        return true;
    }
    saida << QuebrarLinhas("Comandos de " + prefixo + " (COMANDO --help mostra a ajuda de um deles):\n");
    Lista(saida, achados);
    terminal << Utf8ParaTerminal(saida.str());
    return true;
}

// The program name, a space and the QUIR_VERSAO macro.
std::string Versao() { return std::string(kPrograma) + " " + QUIR_VERSAO; }

}  // namespace quir::cli
