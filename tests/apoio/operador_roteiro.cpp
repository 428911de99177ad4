/*
 * A test operator that answers each dialog by taking the next answer from a queue the test fills
 * in advance, in call order. It appends every text it shows or asks about to a vector, so the test
 * can check what the operator saw. If a queue runs out, Proxima throws std::logic_error naming the
 * dialog kind, so a script with too few answers fails instead of getting a default.
 */
#include "tests/apoio/operador_roteiro.h"

#include <stdexcept>

namespace quir::teste {
namespace {

template <typename T>
T Proxima(std::deque<T>& fila, const char* oque) {
    if (fila.empty()) throw std::logic_error(std::string("roteiro sem resposta para ") + oque);
    T r = std::move(fila.front());
    fila.pop_front();
    return r;
}

}  // namespace

std::string TOperadorRoteiro::Mostrado() const {
    std::string tudo;
    // All messages come first, then all details, not interleaved: messages "a","b" and detail "d"
    // give "a\nb\nd\n".
    for (const auto* partes : {&mensagens, &detalhes})
        for (const std::string& parte : *partes) tudo += parte + "\n";
    return tudo;
}

void TOperadorRoteiro::Mensagem(std::string_view texto) { mensagens.emplace_back(texto); }

void TOperadorRoteiro::MensagemDetalhada(std::string_view texto, std::string_view detalhe) {
    mensagens.emplace_back(texto);
    detalhes.emplace_back(detalhe);
}

bool TOperadorRoteiro::Pergunta(std::string_view texto, std::string_view titulo) {
    perguntas.emplace_back(texto);
    titulosPergunta.emplace_back(titulo);
    return Proxima(respostasPergunta, "pergunta");
}

std::optional<std::string> TOperadorRoteiro::Entrada(std::string_view, std::string_view rotulo, std::string_view) {
    entradas.emplace_back(rotulo);
    return Proxima(respostasEntrada, "entrada");
}

std::optional<std::string> TOperadorRoteiro::EntradaSecreta(std::string_view titulo, std::string_view rotulo,
                                                            std::string_view padrao) {
    entradasSecretas.emplace_back(rotulo);
    // The label goes into both entradasSecretas and, through Entrada, entradas, and the answer
    // comes from respostasEntrada.
    return Entrada(titulo, rotulo, padrao);
}

std::optional<std::string> TOperadorRoteiro::AbrirArquivo(std::string_view, std::string_view,
                                                          std::string_view pastaInicial) {
    pastasAbertura.emplace_back(pastaInicial);
    return Proxima(respostasArquivo, "arquivo");
}

// Shares the respostasArquivo queue with AbrirArquivo and records nothing, so open and save
// answers must be queued in the order the dialogs appear.
std::optional<std::string> TOperadorRoteiro::SalvarArquivo(std::string_view, std::string_view, std::string_view) {
    return Proxima(respostasArquivo, "arquivo");
}

}  // namespace quir::teste
