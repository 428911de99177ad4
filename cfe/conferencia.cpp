/*
 * Checks a whole CF-e or cancellation text before it is read: the size limit, tags properly
 * nested, exactly one root of the expected name, nothing but whitespace outside it, and valid keys
 * in infCFe. TConferencia walks the text once with p_, alternating between runs of text and
 * markup; comments, CDATA and processing instructions are skipped whole. Open tag names are kept
 * as views into the text, which must outlive the check. Each failure throws EDocumentoInvalido
 * with a CP1252 message.
 */
#include "cfe/conferencia.h"

#include <optional>
#include <vector>

#include "cfe/xml_util.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"

namespace quir::cfe {
namespace {

constexpr auto npos = std::string_view::npos;

bool Branco(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool SoBrancos(std::string_view t) {
    for (char c : t)
        if (!Branco(c)) return false;
    return true;
}

// Fim (posição do ">") de uma tag a partir do "<", pulando ">" entre aspas de atributos
std::size_t FimDaTag(std::string_view t, std::size_t ini) {
    // A ">" inside quotes does not end the tag: for <a b=">"> the result is the last ">".
    char aspas = 0;
    for (std::size_t i = ini + 1; i < t.size(); ++i) {
        if (aspas) {
            if (t[i] == aspas) aspas = 0;
        } else if (t[i] == '"' || t[i] == '\'') {
            aspas = t[i];
        } else if (t[i] == '>') {
            return i;
        }
    }
    return npos;
}

// The name ends at whitespace, "/" or ">": "infCFe versao=..." gives "infCFe" and "dest/>" gives
// "dest".
std::string_view NomeDaTag(std::string_view tag) {
    std::size_t fim = 0;
    while (fim < tag.size() && !Branco(tag[fim]) && tag[fim] != '/' && tag[fim] != '>') ++fim;
    return tag.substr(0, fim);
}

// Valor de um atributo (nome="valor" ou nome='valor') do texto de uma tag de abertura
std::optional<std::string_view> Atributo(std::string_view tag, std::string_view nome) {
    // A match counts only after whitespace, so "xId" is not taken for "Id" and the tag name at
    // position 0 never matches; whitespace is allowed around "=". A value with no closing quote
    // gives no value.
    for (std::size_t p = tag.find(nome); p != npos; p = tag.find(nome, p + 1)) {
        if (p == 0 || !Branco(tag[p - 1])) continue;
        std::size_t i = p + nome.size();
        while (i < tag.size() && Branco(tag[i])) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && Branco(tag[i])) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        const std::size_t fim = tag.find(tag[i], i + 1);
        if (fim == npos) return std::nullopt;
        return tag.substr(i + 1, fim - i - 1);
    }
    return std::nullopt;
}

// Uma passada pelo documento guardando só as tags abertas: memória pequena qualquer que seja a entrada
class TConferencia {
public:
    TConferencia(std::string_view texto, TTipoDocumento tipo)
        : t_(texto),
          raizEsperada_(tipo == TTipoDocumento::CFe ? "CFe" : "CFeCanc"),
          nome_(tipo == TTipoDocumento::CFe ? "CF-e" : "CFe-Canc"),
          tipo_(tipo) {}

    void Conferir() {
        // The UTF-8 byte order mark is skipped so that it does not count as text outside the root.
        if (t_.substr(0, 3) == "\xEF\xBB\xBF") p_ = 3;  // marca de UTF-8
        while (p_ < t_.size()) Avancar();
        // Checks come in this order: unclosed tags, then a missing root, then the keys.
        if (!abertos_.empty())
            Recusar("O " + nome_ + " está incompleto: falta a tag de fechamento </" + Aberto() + ">");
        if (raiz_.empty()) SemRaiz();
        ConferirChaves();
    }

private:
    [[noreturn]] static void Recusar(const std::string& utf8) { throw EDocumentoInvalido(Utf8ParaCp1252(utf8)); }
    [[noreturn]] void SemRaiz() const {
        Recusar("O documento não é um " + nome_ + ": não há um elemento <" + raizEsperada_ + ">");
    }
    std::string Aberto() const { return std::string(abertos_.back()); }

    // Texto até o próximo "<" e a marcação que começa nele
    void Avancar() {
        const std::size_t menor = t_.find('<', p_);
        // The text before the next "<", or the rest of the document when there is none, must be
        // only whitespace unless a tag is open.
        ConferirTexto(t_.substr(p_, menor == npos ? npos : menor - p_));
        if (menor == npos) {
            p_ = t_.size();
            return;
        }
        const std::size_t fim = FimDaMarcacao(menor);
        // The text ended inside the markup that starts at menor.
        if (fim == npos) return Interrompido();
        Marcacao(t_.substr(menor, fim - menor));
        p_ = fim;
    }

    void ConferirTexto(std::string_view texto) const {
        if (abertos_.empty() && !SoBrancos(texto)) ForaDaRaiz();
    }

    [[noreturn]] void ForaDaRaiz() const {
        // With the root already closed, anything else is content after it; otherwise no root was
        // ever found.
        if (!raiz_.empty()) Recusar("O " + nome_ + " está malformado: há conteúdo depois de </" + raizEsperada_ + ">");
        SemRaiz();
    }

    // Posição logo depois do fim da marcação que começa em ini; npos quando o texto acaba antes
    std::size_t FimDaMarcacao(std::size_t ini) const {
        const std::string_view resto = t_.substr(ini);
        // These are found by their terminators, so "<!-- a > b -->" is not cut at the first ">";
        // any other markup, "<!DOCTYPE" included, ends at the tag's ">".
        for (const auto& [abre, fecha] : {std::pair{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}}) {
            if (resto.substr(0, std::string_view(abre).size()) != abre) continue;
            const std::size_t f = t_.find(fecha, ini + std::string_view(abre).size());
            return f == npos ? npos : f + std::string_view(fecha).size();
        }
        const std::size_t f = FimDaTag(t_, ini);
        return f == npos ? npos : f + 1;
    }

    // O texto acabou no meio de uma marcação
    [[noreturn]] void Interrompido() const {
        if (abertos_.empty()) ForaDaRaiz();
        Recusar("O " + nome_ + " está incompleto: falta a tag de fechamento </" + Aberto() + ">");
    }

    void Marcacao(std::string_view m) {
        if (m.substr(0, 2) == "<?" || m.substr(0, 2) == "<!") {
            // CDATA counts as text, so CDATA outside the root is rejected; comments and processing
            // instructions are ignored.
            if (m.substr(0, 9) == "<![CDATA[") ConferirTexto(m);
            return;
        }
        if (m.substr(0, 2) == "</") return Fechamento(NomeDaTag(m.substr(2)));
        Abertura(m, NomeDaTag(m.substr(1)));
    }

    void Fechamento(std::string_view nome) {
        if (abertos_.empty()) ForaDaRaiz();
        // A closing tag must match the innermost open tag, so interleaved tags are rejected.
        if (nome != abertos_.back())
            Recusar("O " + nome_ + " está malformado: </" + std::string(nome) + "> onde se esperava </" + Aberto() +
                    ">");
        abertos_.pop_back();
    }

    void Abertura(std::string_view tag, std::string_view nome) {
        // "<" followed by whitespace or "/" has no name.
        if (nome.empty()) {
            if (abertos_.empty()) ForaDaRaiz();
            Recusar("O " + nome_ + " está malformado: \"<\" sem nome de tag dentro de <" + Aberto() + ">");
        }
        // The first element must be the expected root; a second top-level element fails as content
        // outside the root.
        if (abertos_.empty()) {
            if (!raiz_.empty()) ForaDaRaiz();
            if (nome != raizEsperada_)
                Recusar("O documento não é um " + nome_ + ": o elemento raiz é <" + std::string(nome) + ">");
            raiz_ = nome;
        } else if (abertos_.size() == 1 && nome == "infCFe" && infCFe_.empty()) {
            infCFe_ = tag;
        }
        // Self-closing tags are not pushed: in "<dest/>" the character before ">" is "/".
        if (tag[tag.size() - 2] != '/') abertos_.push_back(nome);
    }

    void ConferirChaves() const {
        ConferirChave("Id", "A chave de acesso do " + nome_,
                      "O " + nome_ + " não tem a chave de acesso (atributo Id de infCFe)");
        if (tipo_ == TTipoDocumento::CFeCanc)
            ConferirChave("chCanc", "A chave do CF-e cancelado (chCanc) do " + nome_,
                          "O " + nome_ + " não tem a chave do CF-e cancelado (atributo chCanc de infCFe)");
    }

    void ConferirChave(std::string_view atributo, const std::string& rotulo, const std::string& ausente) const {
        const auto valor = Atributo(infCFe_, atributo);
        // A missing or empty attribute fails before the format checks.
        if (!valor || valor->empty()) Recusar(ausente);
        std::string_view chave = *valor;
        // The "CFe" prefix is removed regardless of case; what remains must be 44 digits with a
        // correct check digit.
        if (IguaisSemCaixa(chave.substr(0, 3), "CFe")) chave.remove_prefix(3);
        const std::string texto = Cp1252ParaUtf8(chave);
        if (chave.size() != 44 || !EhNumerico(chave)) Recusar(rotulo + " não tem 44 dígitos: " + texto);
        if (!ChaveAcessoValida(chave)) Recusar(rotulo + " tem o dígito verificador errado: " + texto);
    }

    std::string_view t_;
    std::string raizEsperada_, nome_;
    TTipoDocumento tipo_;
    std::size_t p_ = 0;
    std::vector<std::string_view> abertos_;
    std::string_view raiz_, infCFe_;
};

}  // namespace

void ConferirTamanhoDocumento(std::size_t bytes) {
    // The limit is inclusive: a text of exactly kTamanhoMaximoDocumento bytes passes.
    if (bytes <= kTamanhoMaximoDocumento) return;
    throw EDocumentoInvalido("Documento com "_cp + std::to_string(bytes) + " bytes, acima dos " +
                             std::to_string(kTamanhoMaximoDocumento) +
                             " bytes que um documento do SAT pode ter; não foi lido"_cp);
}

void ConferirDocumentoCompleto(std::string_view texto, TTipoDocumento tipo) {
    ConferirTamanhoDocumento(texto.size());
    TConferencia(texto, tipo).Conferir();
}

std::string LerDocumentoCompleto(const std::string& arquivo, TTipoDocumento tipo) {
    std::string texto = LerArquivoComCRLF(arquivo);
    ConferirDocumentoCompleto(texto, tipo);
    return texto;
}

}  // namespace quir::cfe
