#include "comum/paginacodigo.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <memory>
#include <mutex>

namespace quir {
namespace {

const char* NomeIconv(TPagina p) {
    switch (p) {
        case TPagina::cp437: return "CP437";
        case TPagina::cp850: return "CP850";
        case TPagina::cp852: return "CP852";
        case TPagina::cp860: return "CP860";
        case TPagina::cp1252: return "CP1252";
        case TPagina::utf8: return "UTF-8";
    }
    return "CP1252";
}

constexpr int kPaginas = 6;

// Um descritor por par de páginas, aberto na primeira conversão e usado por uma conversão de cada
// vez (o vigia da linha de comando e a abertura do banco convertem textos junto com a linha
// principal); fica aberto até o fim do processo, que ainda converte na saída
std::mutex& TravaDescritores() {
    static std::mutex trava;
    return trava;
}

iconv_t Descritor(TPagina de, TPagina para) {
    // clang-format off
    static std::array<iconv_t, kPaginas * kPaginas> cache = [] {
        // clang-format on
        std::array<iconv_t, kPaginas * kPaginas> a{};
        a.fill(reinterpret_cast<iconv_t>(-1));
        return a;
    }();
    iconv_t& d = cache[static_cast<int>(de) * kPaginas + static_cast<int>(para)];
    if (d == reinterpret_cast<iconv_t>(-1)) d = iconv_open(NomeIconv(para), NomeIconv(de));
    return d;
}

// Bytes a pular num caractere UTF-8 que não converte: o caractere inteiro quando a
// sequência é válida, senão só o byte inicial
std::size_t PuloUtf8(const char* p, std::size_t restante) {
    unsigned char c = static_cast<unsigned char>(*p);
    std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (n > restante) return restante;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) return 1;
    return n;
}

}  // namespace

std::string ConverterPagina(std::string_view texto, TPagina de, TPagina para) {
    if (de == para || texto.empty()) return std::string(texto);
    const std::lock_guard<std::mutex> trava(TravaDescritores());
    iconv_t d = Descritor(de, para);
    iconv(d, nullptr, nullptr, nullptr, nullptr);
    std::string saida;
    saida.reserve(texto.size() * (para == TPagina::utf8 ? 2 : 1) + 4);
    char buffer[1024];
    char* entrada = const_cast<char*>(texto.data());
    std::size_t restante = texto.size();
    while (restante > 0) {
        char* destino = buffer;
        std::size_t livre = sizeof buffer;
        std::size_t r = iconv(d, &entrada, &restante, &destino, &livre);
        saida.append(buffer, destino - buffer);
        if (r != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        // caractere sem equivalente ou sequência inválida: um "?" no lugar
        std::size_t pulo = de == TPagina::utf8 ? PuloUtf8(entrada, restante) : 1;
        entrada += pulo;
        restante -= pulo;
        saida += '?';
        iconv(d, nullptr, nullptr, nullptr, nullptr);
    }
    return saida;
}

bool Utf8ComAcentos(std::string_view texto) {
    bool acento = false;
    for (std::size_t i = 0; i < texto.size();) {
        const auto c = static_cast<unsigned char>(texto[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Tamanho da sequência pelo primeiro byte; C0, C1 e acima de F4 nunca começam uma
        const std::size_t seguintes = c >= 0xC2 && c <= 0xDF   ? 1
                                      : c >= 0xE0 && c <= 0xEF ? 2
                                      : c >= 0xF0 && c <= 0xF4 ? 3
                                                               : 0;
        if (seguintes == 0 || i + seguintes >= texto.size()) return false;
        for (std::size_t k = 1; k <= seguintes; ++k)
            if ((static_cast<unsigned char>(texto[i + k]) & 0xC0) != 0x80) return false;
        acento = true;
        i += seguintes + 1;
    }
    return acento;
}

bool PaginaPorNumero(int numero, TPagina& pagina) {
    switch (numero) {
        case 437: pagina = TPagina::cp437; return true;
        case 850: pagina = TPagina::cp850; return true;
        case 852: pagina = TPagina::cp852; return true;
        case 860: pagina = TPagina::cp860; return true;
        case 1252: pagina = TPagina::cp1252; return true;
        case 65001: pagina = TPagina::utf8; return true;
        default: return false;
    }
}

}  // namespace quir
