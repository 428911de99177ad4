/*
 * Field-formatting helpers plus a reversible text cipher. Codifica picks encoding ("S") or
 * decoding ("N") and builds a key cursor over the installation key. Encoding starts with a random
 * seed byte and chains each output byte into the next, so the same text encodes differently each
 * time. Decoding walks the same key positions to undo that chain. Encoded text has two uppercase
 * hex digits per byte, seed first.
 */
#include "comum/utilitarios.h"

#include <random>

#include "comum/erros.h"
#include "comum/instalacao.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"

namespace quir {
namespace {

// Byte da semente, de 0 a 255, todos possíveis
int SementeAleatoria() {
    // Seeded once from random_device and kept for the whole process; the distribution covers 0 to
    // 255 inclusive.
    static std::mt19937 gerador{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, 255)(gerador);
}

// Percorre a chave de 94 posições, voltando da última para a primeira
class TCursorChave {
public:
    explicit TCursorChave(const std::string& chave) : chave_(chave) {
        if (chave_.size() != kTamanho)
            throw EErroConversao("A chave de codificação da instalação deve ter 94 caracteres"_cp);
    }
    int Proxima() {
        // pos_ runs from 1 to 94 and then wraps back to 1, so the first call returns chave_[0] and
        // the 95th returns it again.
        pos_ = pos_ % kTamanho + 1;
        return static_cast<unsigned char>(chave_[pos_ - 1]);
    }

private:
    static constexpr std::size_t kTamanho = 94;
    // This is a reference, so the key string must outlive the cursor. Codifica passes the cursor
    // by value, so each call starts from position 0.
    const std::string& chave_;
    std::size_t pos_ = 0;
};

const char kHex[] = "0123456789ABCDEF";

void AnexarHex(std::string& s, int v) {
    s += kHex[(v >> 4) & 0xF];
    s += kHex[v & 0xF];
}

int ValorHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Lê até dois algarismos hexadecimais a partir de pos (base 0), como um inteiro "$xy"
int LerPar(std::string_view s, std::size_t pos) {
    // With only one character left, only that one is read; past the end the view is empty and the
    // throw below fires.
    std::string_view par = pos < s.size() ? s.substr(pos, 2) : std::string_view{};
    int v = 0;
    for (char c : par) {
        int d = ValorHex(c);
        if (d < 0) {
            v = -1;
            break;
        }
        v = v * 16 + d;
    }
    if (par.empty() || v < 0) throw EErroConversao("'$" + std::string(par) + "' não é um valor inteiro válido"_cp);
    return v;
}

std::string Codificar(std::string_view entrada, TCursorChave chave, TOperador* operador) {
    int b = SementeAleatoria();
    std::string saida;
    saida.reserve(2 + 2 * entrada.size());
    AnexarHex(saida, b);
    for (char c : entrada) {
        if (operador) operador->ProcessarMensagens();
        // Worked example: b = 200 and 'A' (65) give 265 % 255 = 10, which is then XORed with the
        // key byte; the result becomes b for the next character.
        int t = ((b + static_cast<unsigned char>(c)) % 255) ^ chave.Proxima();
        AnexarHex(saida, t);
        b = t;
    }
    return saida;
}

std::string Decodificar(std::string_view entrada, TCursorChave chave) {
    int b = LerPar(entrada, 0);
    std::string saida;
    std::size_t pos = 2;
    // The loop runs at least once, so input holding only the seed throws from LerPar; a trailing
    // odd character is never read.
    do {
        int c = LerPar(entrada, pos);
        int d = c ^ chave.Proxima();
        // Undoes the sum modulo 255: with b = 200 and d = 10, b is not below d, so 10 - 200 + 255
        // = 65, the 'A' from the encoding example.
        saida += static_cast<char>(b < d ? d - b : d - b + 255);
        b = c;
        pos += 2;
    } while (pos + 1 < entrada.size());
    return saida;
}

// Operador nulo: ninguém processa mensagens
std::string Codifica(std::string_view modo, std::string_view entrada, TOperador* operador) {
    // Empty input or any other mode returns before the key is read, so the key length is not
    // checked then.
    if (entrada.empty() || (modo != "S" && modo != "N")) return "";
    TCursorChave chave(Instalacao().chaveCodificacao);
    return modo == "S" ? Codificar(entrada, chave, operador) : Decodificar(entrada, chave);
}

}  // namespace

std::string ZerosEsquerda(int64_t valor, int largura) {
    std::string s = std::to_string(valor);
    // The width only pads and never cuts: 42 with width 5 gives "00042", and 123456 with width 3
    // stays whole.
    if (static_cast<int>(s.size()) < largura) s.insert(0, largura - s.size(), '0');
    return s;
}

std::string ZerosAte(std::string_view texto, std::size_t tamanho) {
    // "123" to 5 gives "00123"; "123456" to 4 gives "1234".
    if (texto.size() >= tamanho) return std::string(texto.substr(0, tamanho));
    return std::string(tamanho - texto.size(), '0') + std::string(texto);
}

std::string SomenteNumeros(std::string_view texto) {
    std::string r;
    for (char c : texto)
        if (c >= '0' && c <= '9') r += c;
    return r;
}

std::string SomenteNumerosCNPJ(std::string_view texto) {
    std::string aparado = Aparar(texto);
    // Trimming comes first, so " EMULADOR " is also returned as "EMULADOR".
    return aparado == "EMULADOR" ? aparado : SomenteNumeros(aparado);
}

std::string LimpaTexto(std::string_view texto) {
    std::string passo;
    for (char c : texto) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u == 0xA6 || u == 0xB0) continue;
        // In the first pass two bytes are dropped, ';' becomes '-' and byte 0x80 becomes 'C'. That
        // '-' falls in the range removed below, so a ';' ends up removed as well.
        passo += c == ';' ? '-' : u == 0x80 ? 'C' : c;
    }
    auto descartado = [](unsigned char u) {
        return (u >= 0x21 && u <= 0x2D) || u == 0x2F || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x60) ||
               u == 0x7B || u == 0x7D || u == 0x7E || u == 0xA8 || u == 0xB4;
    };
    std::string r;
    // Trimming happens before the symbol filter, so blanks beside symbols removed at the ends can
    // remain.
    for (char c : Aparar(passo))
        if (!descartado(static_cast<unsigned char>(c))) r += c;
    return r;
}

std::string CodificaTexto(std::string_view modo, std::string_view entrada) { return Codifica(modo, entrada, nullptr); }

std::string CodificaTexto(std::string_view modo, std::string_view entrada, TOperador& operador) {
    return Codifica(modo, entrada, &operador);
}

}  // namespace quir
