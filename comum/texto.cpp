/*
 * Byte-wise helpers for single-byte CP1252 text: trimming, case mapping, accent stripping,
 * replacement, splitting and line-break normalisation. Each returns a new string and leaves its
 * input untouched. The accented-letter helpers work on unsigned byte values, while Maiusculas and
 * Minusculas only touch ASCII letters.
 */
#include "comum/texto.h"

namespace quir {
namespace {

// Every byte from 0 to 32 counts as blank, so tabs, newlines and other control bytes are trimmed
// alike; bytes from 0x80 up never are.
bool Branco(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

unsigned char SemAcentoAnsi(unsigned char c) {
    static constexpr std::string_view kSemAcento =
        "AAAAAAACEEEEIIII"   // C0-CF
        "DNOOOOOx0UUUUYbB"   // D0-DF
        "aaaaaaaceeeeiiii"   // E0-EF
        "onooooo/0uuuuyby";  // F0-FF
    // Bytes from 0xC0 up index the 64-entry table by c - 0xC0 (0xC3 gives entry 3); lower bytes
    // come back unchanged.
    return c >= 0xC0 ? static_cast<unsigned char>(kSemAcento[c - 0xC0]) : c;
}

unsigned char MaiusculaAnsi(unsigned char c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 0xE0 && c != 0xF7) return c == 0xFF ? 0x9F : c - 32;  // à..þ, ÿ -> Ÿ
    if (c == 0x9A || c == 0x9C || c == 0x9E) return c - 16;        // š œ ž
    return c;
}

std::string Aparar(std::string_view s) {
    std::size_t ini = 0, fim = s.size();
    while (ini < fim && Branco(s[ini])) ++ini;
    while (fim > ini && Branco(s[fim - 1])) --fim;
    return std::string(s.substr(ini, fim - ini));
}

std::string Maiusculas(std::string_view s) {
    std::string r(s);
    // With a signed char, bytes above 0x7F are negative, so they fall outside 'a'..'z' and stay as
    // they are.
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return r;
}

std::string Minusculas(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return r;
}

std::string MaiusculasAnsi(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(MaiusculaAnsi(static_cast<unsigned char>(c)));
    return r;
}

bool IguaisSemCaixa(std::string_view a, std::string_view b) {
    // Each byte maps to exactly one byte, so texts of different lengths can never match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (MaiusculaAnsi(static_cast<unsigned char>(a[i])) != MaiusculaAnsi(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string TrocarTodos(std::string_view s, std::string_view de, std::string_view para) {
    // An empty pattern would match at every position without advancing, so the input is returned
    // as is.
    if (de.empty()) return std::string(s);
    std::string r;
    r.reserve(s.size());
    std::size_t pos = 0;
    // Searching resumes after each match, so matches never overlap and text inserted from para is
    // not searched again: "aaa" with "aa" replaced by "b" gives "ba".
    for (std::size_t achado; (achado = s.find(de, pos)) != std::string_view::npos; pos = achado + de.size()) {
        r.append(s.substr(pos, achado - pos));
        r.append(para);
    }
    r.append(s.substr(pos));
    return r;
}

std::vector<std::string> Dividir(std::string_view s, char separador) {
    std::vector<std::string> partes;
    std::size_t pos = 0;
    for (std::size_t achado; (achado = s.find(separador, pos)) != std::string_view::npos; pos = achado + 1)
        partes.emplace_back(s.substr(pos, achado - pos));
    // The tail after the last separator is always added, so an empty input gives one empty part
    // and "a," gives "a" and "".
    partes.emplace_back(s.substr(pos));
    return partes;
}

std::string JuntarLinhas(const std::vector<std::string>& linhas) {
    std::string texto;
    // Every line gets CR LF, the last one included; an empty vector gives an empty text.
    for (const std::string& l : linhas) texto += l + "\r\n";
    return texto;
}

std::string QuebrasLF(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A CR followed by LF is dropped, and that LF is copied on the next step; a lone CR
        // becomes LF.
        if (s[i] != '\r')
            r += s[i];
        else if (i + 1 >= s.size() || s[i + 1] != '\n')
            r += '\n';
    }
    return r;
}

// substr clamps to the text length, so a prefix longer than s can't match.
bool ComecaCom(std::string_view s, std::string_view prefixo) { return s.substr(0, prefixo.size()) == prefixo; }

bool TerminaCom(std::string_view s, std::string_view sufixo) {
    return s.size() >= sufixo.size() && s.substr(s.size() - sufixo.size()) == sufixo;
}

}  // namespace quir
