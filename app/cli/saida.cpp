/*
 * Collects everything a command reports under one mutex. In text mode, messages, answered
 * questions, component log lines and warnings go out at once as terminal text; they are also
 * always kept as JSON arrays. Concluir ends the output exactly once: for people it writes only the
 * error to the error stream, and with --json it emits the whole document on standard output. After
 * that every writer stays silent. The result object is filled without the lock by the owning
 * thread, so it is included only when Concluir runs on that thread.
 */
#include "app/cli/saida.h"

#include <QJsonDocument>
#include <ostream>
#include <thread>

#include "app/cli/terminal.h"
#include "comum/paginacodigo.h"

namespace quir::cli {
namespace {

// Linhas do log maiores que isto saem cortadas para pessoas (o arquivo de log tem a linha inteira)
constexpr std::size_t kLogNaTela = 300;

// Example: a 350-character line comes out as its first 300 characters followed by "... (350
// caracteres)"; lines of up to 300 characters are returned unchanged.
std::string Cortada(const std::string& linha) {
    if (linha.size() <= kLogNaTela) return linha;
    return linha.substr(0, kLogNaTela) + "... (" + std::to_string(linha.size()) + " caracteres)";
}

}  // namespace

// Goes through ParaUtf8, so a CR LF or a lone CR in the system text becomes LF inside the JSON
// string.
QString Json(const std::string& cp1252) { return QString::fromStdString(ParaUtf8(cp1252)); }

TSaidaComando::TSaidaComando(std::ostream& saida, std::ostream& erros, bool json)
    : saida_(saida), erros_(erros), json_(json) {}

void TSaidaComando::Escrever(const std::string& texto) {
    // Every caller holds trava_. The concluido_ check is what keeps anything from reaching the
    // output after the final document or error.
    if (!json_ && !concluido_) saida_ << ParaTerminal(texto) << std::endl;
}

void TSaidaComando::Mensagem(const std::string& texto) {
    const std::lock_guard trava(trava_);
    mensagens_.push_back(texto);
    // Kept twice: the raw CP1252 text serves UltimaMensagem and QuantidadeMensagens, and the
    // converted copy goes into the document.
    mensagensJson_.append(Json(texto));
    Escrever(texto);
}

void TSaidaComando::Pergunta(const std::string& texto, bool resposta, bool mostrada) {
    const std::lock_guard trava(trava_);
    perguntas_.append(QJsonObject{{"pergunta", Json(texto)}, {"resposta", resposta}});
    // Always recorded for the document; printed only when the technician has not already seen the
    // question on the terminal.
    if (!mostrada) Escrever(texto + (resposta ? " -> Sim" : " -> Não"_cp));
}

void TSaidaComando::Log(const std::string& linha) {
    const std::lock_guard trava(trava_);
    log_.append(Json(linha));
    // The document keeps the full line; only the terminal copy is cut.
    Escrever(Cortada(linha));
}

void TSaidaComando::Aviso(const std::string& texto) {
    const std::lock_guard trava(trava_);
    avisos_.append(Json(texto));
    if (!json_ && !concluido_)
        erros_ << "registro-impressoras-fiscais-cli: aviso: " << ParaTerminal(texto) << std::endl;
}

void TSaidaComando::Texto(const std::string& linha) {
    const std::lock_guard trava(trava_);
    Escrever(linha);
}

void TSaidaComando::TextoUtf8(const std::string& linha) {
    const std::lock_guard trava(trava_);
    if (!json_ && !concluido_) saida_ << Utf8ParaTerminal(linha) << std::endl;
}

std::string TSaidaComando::UltimaMensagem() const {
    const std::lock_guard trava(trava_);
    return mensagens_.empty() ? std::string() : mensagens_.back();
}

std::size_t TSaidaComando::QuantidadeMensagens() const {
    const std::lock_guard trava(trava_);
    return mensagens_.size();
}

TCodigoSaida TSaidaComando::Concluir(TCodigoSaida codigo, const std::string& erro) {
    const std::lock_guard trava(trava_);
    // A later call, such as one from the deadline thread after the command has already concluded,
    // returns the first code and writes nothing.
    if (concluido_) return *concluido_;
    concluido_ = codigo;
    if (!json_) {
        if (!erro.empty()) erros_ << "registro-impressoras-fiscais-cli: " << ParaTerminal(erro) << std::endl;
        // For people the messages were already printed as they came, so only the error is left to
        // write.
        return codigo;
    }
    QJsonObject documento{{"comando", QString::fromStdString(comando_)},
                          {"sucesso", codigo == TCodigoSaida::Concluido},
                          {"codigoSaida", static_cast<int>(codigo)},
                          {"mensagens", mensagensJson_},
                          {"perguntas", perguntas_},
                          {"log", log_},
                          {"avisos", avisos_},
                          // o resultado é preenchido sem trava pela linha do comando: de outra, fica de fora
                          {"resultado", std::this_thread::get_id() == dono_ ? resultado_ : QJsonObject()}};
    if (!erro.empty()) documento.insert("erro", Json(erro));
    // Flushed here because nothing else is written after the document.
    saida_ << QJsonDocument(documento).toJson(QJsonDocument::Indented).toStdString() << std::flush;
    return codigo;
}

}  // namespace quir::cli
