/*
 * Turns raw printer and port bytes into readable log text and appends lines to a log file.
 * TextoLegivel keeps printable ASCII, names control bytes through NomeControle and writes any
 * other byte as its decimal value in brackets. HoraLog supplies the time text for a line, and
 * AcrescentarLog opens the file in append mode on each call.
 */
#include "printing/log_impressora.h"

#include <array>
#include <fstream>

#include "comum/caminhos.h"
#include "comum/datahora.h"

namespace quir {
namespace {

// Returns null for unlisted bytes so the caller falls back to the decimal form, e.g. 0x04 becomes
// "[4]".
const char* NomeControle(unsigned char c) {
    switch (c) {
        case 0x00: return "[NUL]";
        case 0x01: return "[SOH]";
        case 0x02: return "[STX]";
        case 0x03: return "[ETX]";
        case 0x05: return "[ENQ]";
        case 0x06: return "[ACK]";
        case 0x08: return "[BS]";
        case 0x09: return "[TAB]";
        case 0x0A: return "[LF]";
        case 0x0C: return "[FF]";
        case 0x0D: return "[CR]";
        case 0x11: return "[WAK]";
        case 0x15: return "[NAK]";
        case 0x1B: return "[ESC]";
        case 0x1C: return "[FS]";
        case 0x1D: return "[GS]";
        default: return nullptr;
    }
}

}  // namespace

std::string TextoLegivel(std::string_view dados) {
    std::string r;
    r.reserve(dados.size());
    for (char ch : dados) {
        auto c = static_cast<unsigned char>(ch);
        // Bytes above 0x7E also go out in decimal, so a UTF-8 "é" shows as "[195][169]".
        if (c >= 0x20 && c <= 0x7E)
            r += ch;
        else if (const char* nome = NomeControle(c))
            r += nome;
        else
            r += "[" + std::to_string(c) + "]";
    }
    return r;
}

std::string HoraLog() { return FormatarDataHora("dd/mm hh:nn:ss:zzz", Agora()); }

void AcrescentarLog(const std::string& arquivo, std::string_view linha) {
    // An empty file name turns logging off.
    if (arquivo.empty()) return;
    // The stream closes at scope end; if opening fails, the line is dropped without error.
    std::ofstream f(MapearCaminho(arquivo), std::ios::binary | std::ios::app);
    if (f) f << linha << "\r\n";
}

}  // namespace quir
