/*
 * Translates between the system's CP1252 text and the technician's terminal. Output goes from
 * CP1252 to UTF-8 with CR normalized, then to the terminal charset, and whatever that charset
 * lacks is transliterated; typed input goes back to CP1252. The charset comes from the process
 * locale, or from the locale variable's name when the locale cannot be loaded, and is resolved
 * only once. A scoped guard turns echo off while reading. On POSIX it also publishes the saved
 * mode, so RestaurarTerminal can restore echo from another thread while a read is blocked.
 */
#include "app/cli/terminal.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <istream>
#include <optional>

#include "comum/paginacodigo.h"
#include "comum/texto.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <langinfo.h>
#include <locale.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace quir::cli {
namespace {

// Desliga o eco do terminal enquanto existir
class TSemEco {
public:
    TSemEco();
    ~TSemEco();
    TSemEco(const TSemEco&) = delete;
    TSemEco& operator=(const TSemEco&) = delete;

private:
#ifdef _WIN32
    HANDLE console_ = GetStdHandle(STD_INPUT_HANDLE);
    DWORD modo_ = 0;
#else
    termios modo_{};
#endif
    // Restoration happens only when turning echo off actually succeeded.
    bool ligado_ = false;
};

#ifdef _WIN32
TSemEco::TSemEco() {
    // Both calls must succeed; only the echo bit is cleared, so the rest of the console mode comes
    // back unchanged.
    ligado_ = GetConsoleMode(console_, &modo_) && SetConsoleMode(console_, modo_ & ~ENABLE_ECHO_INPUT);
}
TSemEco::~TSemEco() {
    if (ligado_) SetConsoleMode(console_, modo_);
}
#else
// Modo do terminal antes do pedido sem eco, para o pedido de fim devolvê-lo
termios modoOriginal{};
// Atomic because RestaurarTerminal reads it from another thread; it is set only after modoOriginal
// is written.
std::atomic<bool> semEcoLigado{false};

TSemEco::TSemEco() {
    // When standard input is not a terminal this fails and nothing changes.
    if (tcgetattr(STDIN_FILENO, &modo_) != 0) return;
    termios semEco = modo_;
    semEco.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    modoOriginal = modo_;
    // TCSAFLUSH also discards input typed before the prompt.
    ligado_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &semEco) == 0;
    semEcoLigado = ligado_;
}
TSemEco::~TSemEco() {
    // Cleared before restoring, so a concurrent RestaurarTerminal does not reapply an old mode
    // afterwards.
    semEcoLigado = false;
    if (ligado_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &modo_);
}
#endif


// Letras e marcas sem equivalente no charset do terminal
// clang-format off
struct TTransliteracao { char32_t letra; std::string_view texto; };
constexpr TTransliteracao kTransliteracoes[] = {
    {0x2713, "OK"}, {0x2714, "OK"}, {0x2717, "FALHA"}, {0x2718, "FALHA"},
    {0x2026, "..."}, {0x2013, "-"}, {0x2014, "-"}, {0x2018, "'"}, {0x2019, "'"},
    {0x201C, "\""}, {0x201D, "\""}, {0x2022, "*"}, {0x20AC, "EUR"},
    {0xA0, " "}, {0xAA, "a"}, {0xBA, "o"}, {0xB0, "o"}, {0xAB, "<<"}, {0xBB, ">>"},
    {0xB7, "."}, {0xA7, "S"}, {0xB2, "2"}, {0xB3, "3"}, {0xB9, "1"},
};
// clang-format on

// Próximo caractere de um texto UTF-8 a partir de `i` (avança `i`); nullopt numa sequência inválida
std::optional<char32_t> ProximoUtf8(std::string_view t, std::size_t& i) {
    // The caller guarantees i < t.size().
    const auto c = static_cast<unsigned char>(t[i++]);
    if (c < 0x80) return c;
    // Lead bytes 0xC0, 0xC1 and 0xF5 and above are rejected, as are bare continuation bytes (0x80
    // to 0xBF, which fall below 0xC2).
    const int extras = c >= 0xF5 ? -1 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 ? 1 : -1;
    if (extras < 0) return std::nullopt;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes.
    // Example: C3 A7 gives 0x03, then (0x03 << 6) | 0x27 = 0xE7.
    char32_t letra = c & (0x3F >> extras);
    for (int k = 0; k < extras; ++k) {
        // On a bad continuation, i is left on the offending byte, so it is decoded again as the
        // start of the next character.
        if (i >= t.size() || (static_cast<unsigned char>(t[i]) & 0xC0) != 0x80) return std::nullopt;
        letra = (letra << 6) | (static_cast<unsigned char>(t[i++]) & 0x3F);
    }
    return letra;
}

// Um caractere fora do ASCII no charset do terminal (Latin1 ou ASCII)
std::string Transliterado(char32_t letra, TCharsetTerminal charset) {
    // In Latin1 the code points U+00A0 to U+00FF equal their byte values.
    if (charset == TCharsetTerminal::Latin1 && letra >= 0xA0 && letra <= 0xFF)
        return std::string(1, static_cast<char>(letra));
    // Only reached for ASCII terminals in this range; accented letters lose the accent through
    // SemAcentoAnsi.
    if (letra >= 0xC0 && letra <= 0xFF) return std::string(1, static_cast<char>(SemAcentoAnsi(letra)));
    for (const auto& t : kTransliteracoes)
        if (t.letra == letra) return std::string(t.texto);
    // Anything not in the table becomes a single '?'.
    return "?";
}

std::string CharsetDoLocale() {
#ifndef _WIN32
    // An empty name loads the locale from the environment; this fails when that locale is not
    // installed.
    if (locale_t local = newlocale(LC_CTYPE_MASK, "", locale_t{})) {
        std::string nome = nl_langinfo_l(CODESET, local);
        freelocale(local);
        return nome;
    }
#endif
    // locale não instalado: o nome dele (o primeiro definido de LC_ALL, LC_CTYPE, LANG)
    for (const char* variavel : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* valor = std::getenv(variavel);
        if (!valor || !*valor) continue;
        const std::string_view nome(valor);
        const auto ponto = nome.find('.');
        if (ponto == std::string_view::npos) return {};
        // Example: "pt_BR.ISO-8859-1@euro" gives "ISO-8859-1". Without '@', find returns npos and
        // substr clamps to the end.
        return std::string(nome.substr(ponto + 1, nome.find('@') - ponto - 1));
    }
    return {};
}

}  // namespace

TCharsetTerminal CharsetPeloNome(std::string_view nome) {
    std::string n;
    // Keeps only letters and digits in upper case: "UTF-8" becomes "UTF8", and "ANSI_X3.4-1968"
    // becomes "ANSIX341968", which falls to ASCII.
    for (const char c : nome)
        if (std::isalnum(static_cast<unsigned char>(c)))
            n += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (n == "UTF8") return TCharsetTerminal::Utf8;
    if (n == "ISO88591" || n == "ISO885915" || n == "LATIN1" || n == "LATIN9") return TCharsetTerminal::Latin1;
    return TCharsetTerminal::Ascii;
}

TCharsetTerminal CharsetDoTerminal() {
#ifdef _WIN32
    static const TCharsetTerminal charset = TCharsetTerminal::Utf8;
#else
    // Resolved on the first call only; initializing a function-local static is thread-safe.
    static const TCharsetTerminal charset = CharsetPeloNome(CharsetDoLocale());
#endif
    return charset;
}

std::string Utf8ParaTerminal(std::string_view utf8, TCharsetTerminal charset) {
    if (charset == TCharsetTerminal::Utf8) return std::string(utf8);
    std::string r;
    r.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto letra = ProximoUtf8(utf8, i);
        // Each invalid sequence yields a '?' instead of being dropped.
        if (!letra)
            r += '?';
        else if (*letra < 0x80)
            r += static_cast<char>(*letra);
        else
            r += Transliterado(*letra, charset);
    }
    return r;
}

// CR handling and the CP1252 conversion happen once, in ParaUtf8, before the charset step.
std::string ParaTerminal(std::string_view texto) { return Utf8ParaTerminal(ParaUtf8(texto)); }

std::string ParaUtf8(std::string_view texto) {
    std::string semCR;
    semCR.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] != '\r') {
            semCR += texto[i];
        } else if (i + 1 >= texto.size() || texto[i + 1] != '\n') {
            semCR += '\n';
        }
    }
    return Cp1252ParaUtf8(semCR);
}

std::string DoTerminal(std::string_view texto, TCharsetTerminal charset) {
    // só ASCII ou bytes que não são UTF-8 válido: ficam como estão
    if (charset == TCharsetTerminal::Latin1 || !Utf8ComAcentos(texto)) return std::string(texto);
    return Utf8ParaCp1252(texto);
}

#ifdef _WIN32
bool EntradaInterativa() { return _isatty(_fileno(stdin)) != 0; }
bool ErrosNoTerminal() { return _isatty(_fileno(stderr)) != 0; }
#else
bool EntradaInterativa() { return isatty(STDIN_FILENO) != 0; }
bool ErrosNoTerminal() { return isatty(STDERR_FILENO) != 0; }
#endif

#ifdef _WIN32
void RestaurarTerminal() {}
#else
void RestaurarTerminal() {
    // Uses TCSANOW and the shared saved mode, so it works from another thread while LerLinhaSemEco
    // is still blocked.
    if (semEcoLigado) tcsetattr(STDIN_FILENO, TCSANOW, &modoOriginal);
}
#endif

std::optional<std::string> LerLinhaSemEco(std::istream& entrada) {
    // The guard lives until return, so echo comes back on every path, including end of input.
    const TSemEco semEco;
    std::string linha;
    if (!std::getline(entrada, linha)) return std::nullopt;
    // Removes the CR left by a CR LF line ending.
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    return linha;
}

}  // namespace quir::cli
