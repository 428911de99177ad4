#include "app/cli/terminal.h"

#include <atomic>
#include <istream>

#include "comum/paginacodigo.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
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
    bool ligado_ = false;
};

#ifdef _WIN32
TSemEco::TSemEco() {
    ligado_ = GetConsoleMode(console_, &modo_) && SetConsoleMode(console_, modo_ & ~ENABLE_ECHO_INPUT);
}
TSemEco::~TSemEco() {
    if (ligado_) SetConsoleMode(console_, modo_);
}
#else
// Modo do terminal antes do pedido sem eco, para o pedido de fim devolvê-lo
termios modoOriginal{};
std::atomic<bool> semEcoLigado{false};

TSemEco::TSemEco() {
    if (tcgetattr(STDIN_FILENO, &modo_) != 0) return;
    termios semEco = modo_;
    semEco.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    modoOriginal = modo_;
    ligado_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &semEco) == 0;
    semEcoLigado = ligado_;
}
TSemEco::~TSemEco() {
    semEcoLigado = false;
    if (ligado_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &modo_);
}
#endif

}  // namespace

std::string ParaTerminal(std::string_view texto) {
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

std::string DoTerminal(std::string_view texto) { return Utf8ParaCp1252(texto); }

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
    if (semEcoLigado) tcsetattr(STDIN_FILENO, TCSANOW, &modoOriginal);
}
#endif

std::optional<std::string> LerLinhaSemEco(std::istream& entrada) {
    const TSemEco semEco;
    std::string linha;
    if (!std::getline(entrada, linha)) return std::nullopt;
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    return linha;
}

}  // namespace quir::cli
