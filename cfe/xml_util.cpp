/*
 * Text helpers for the CF-e XML: entity encoding and decoding, accent removal, decimal parsing and
 * formatting, code-page handling of whole documents, CRLF line endings, file access that rethrows
 * errors as EErroArquivoXML, and check-digit and code validation. On input, XMLParaNativo uses
 * Declaracao and DocumentoEmUTF8 to decide whether a document is UTF-8, then removes the BOM and
 * the declaration and converts the rest to CP1252. XMLParaUTF8 does the reverse for output,
 * replacing any declaration with a UTF-8 one.
 */
#include "cfe/xml_util.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <filesystem>

#include "cfe/conferencia.h"
#include "comum/arquivo.h"
#include "comum/erros.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"

namespace quir {

namespace {

// Backspace, line feed and carriage return pass along with 32 to 126; tab (9) does not, so
// RemoverAcentos turns it into a space.
bool Imprimivel(unsigned char c) { return c == 8 || c == 10 || c == 13 || (c >= 32 && c <= 126); }

int ValorHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Bytes de uma referência "&#x...;": os dígitos hexadecimais lidos dois a dois
std::string BytesHex(std::string_view hex) {
    std::string r;
    // If the first digit of a pair is not hex, the whole pair is skipped; a lone or unpaired digit
    // becomes a byte of its own value. For example, "abc" gives 0xAB and 0x0C.
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int alto = ValorHex(hex[i]);
        int baixo = i + 1 < hex.size() ? ValorHex(hex[i + 1]) : -1;
        if (alto < 0) continue;
        r += static_cast<char>(baixo < 0 ? alto : alto * 16 + baixo);
    }
    return r;
}

// Dígitos verificadores de módulo 11 com os pesos dados (do último para o primeiro)
int DigitoModulo11(std::string_view digitos, int pesoMaximo) {
    int soma = 0, peso = 2;
    for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) {
        soma += (*it - '0') * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    int resto = soma % 11;
    // Weights run from 2 up to pesoMaximo and wrap back to 2. With "12" and weight 9, 2*2 + 1*3 =
    // 7, the remainder is 7 and the digit is 4; remainders 0 and 1 give 0.
    return resto < 2 ? 0 : 11 - resto;
}

bool DigitosConferem(std::string_view v, std::size_t tamanho, int pesoMaximo) {
    if (v.size() != tamanho || !EhNumerico(v)) return false;
    // The first check digit covers the first tamanho-2 digits, and the second covers those plus
    // the first check digit.
    for (std::size_t n = tamanho - 2; n < tamanho; ++n)
        if (DigitoModulo11(v.substr(0, n), pesoMaximo) != v[n] - '0') return false;
    return true;
}

// Texto ASCII é igual em UTF-8 e em CP1252: dispensa a conversão
// Oito bytes por vez: algum com o bit alto ligado?
bool SoASCII(std::string_view texto) {
    std::size_t k = 0;
    uint64_t bits = 0;
    // All bytes are ORed together, eight at a time through memcpy, which needs no alignment; the
    // loop after it handles the 0 to 7 leftover bytes.
    for (; k + 8 <= texto.size(); k += 8) {
        uint64_t palavra;
        std::memcpy(&palavra, texto.data() + k, 8);
        bits |= palavra;
    }
    for (; k < texto.size(); ++k) bits |= static_cast<unsigned char>(texto[k]);
    return (bits & 0x8080808080808080ull) == 0;
}

constexpr std::string_view kMarcaUTF8 = "\xEF\xBB\xBF";
constexpr std::string_view kDeclaracaoUTF8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

bool BrancoXML(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Posição da declaração "<?xml ... ?>" no começo do documento (depois da marca de UTF-8 e de
// brancos) e logo depois dela; sem declaração, as duas no começo do conteúdo
struct TDeclaracaoXML {
    std::size_t ini = 0, fim = 0;
};

TDeclaracaoXML Declaracao(std::string_view texto) {
    std::size_t i = texto.substr(0, kMarcaUTF8.size()) == kMarcaUTF8 ? kMarcaUTF8.size() : 0;
    const std::size_t conteudo = i;
    while (i < texto.size() && BrancoXML(texto[i])) ++i;
    // The match ignores case, and "<?xml" must be followed by whitespace, so "<?xml-stylesheet" is
    // not taken as a declaration. Whitespace before the declaration lies between conteudo and ini.
    if (Minusculas(texto.substr(i, 5)) != "<?xml" || i + 5 >= texto.size() || !BrancoXML(texto[i + 5]))
        return {conteudo, conteudo};
    const auto fim = texto.find("?>", i);
    if (fim == std::string_view::npos) return {conteudo, conteudo};
    return {i, fim + 2};
}

// Valor do atributo encoding da declaração, em minúsculas (aspas simples ou duplas); vazio sem ele
std::string CodificacaoDeclarada(std::string_view texto) {
    const TDeclaracaoXML d = Declaracao(texto);
    // The whole declaration is lowercased, so "ENCODING" and "UTF-8" match. Without a declaration
    // ini equals fim and the result is empty. For example, encoding = 'ISO-8859-1' gives
    // "iso-8859-1".
    const std::string declaracao = Minusculas(texto.substr(d.ini, d.fim - d.ini));
    auto p = declaracao.find("encoding");
    if (p == std::string::npos) return "";
    p += 8;
    while (p < declaracao.size() && BrancoXML(declaracao[p])) ++p;
    if (p >= declaracao.size() || declaracao[p] != '=') return "";
    ++p;
    while (p < declaracao.size() && BrancoXML(declaracao[p])) ++p;
    if (p >= declaracao.size() || (declaracao[p] != '"' && declaracao[p] != '\'')) return "";
    const auto fecha = declaracao.find(declaracao[p], p + 1);
    return fecha == std::string::npos ? "" : Aparar(declaracao.substr(p + 1, fecha - p - 1));
}

bool NomeUTF8(const std::string& codificacao) { return codificacao == "utf-8" || codificacao == "utf8"; }

// Codificações de um byte que o documento pode declarar e que são lidas como a página do sistema
bool CodificacaoLatina(const std::string& codificacao) {
    static constexpr std::string_view kNomes[] = {"windows-1252", "cp1252",  "iso-8859-1",  "iso8859-1", "iso_8859-1",
                                                  "latin1",       "latin-1", "iso-8859-15", "l1",        "x-cp1252"};
    return std::find(std::begin(kNomes), std::end(kNomes), codificacao) != std::end(kNomes);
}

// O documento de fora está em UTF-8? Como no XML 1.0, sem codificação declarada é UTF-8; só uma
// codificação latina declarada é lida na página do sistema. Sem declaração e sem ser UTF-8 válido
// o texto é o do próprio sistema (CP1252).
bool DocumentoEmUTF8(std::string_view texto) {
    // A BOM wins even over a declared latin encoding. Other declared names, such as "utf-16", fall
    // through to the content test.
    if (texto.substr(0, kMarcaUTF8.size()) == kMarcaUTF8) return true;
    const std::string codificacao = CodificacaoDeclarada(texto);
    if (CodificacaoLatina(codificacao)) return false;
    return NomeUTF8(codificacao) || SoASCII(texto) || Utf8ComAcentos(texto);
}

}  // namespace

bool DeclaraUTF8(std::string_view texto) {
    // Only the BOM and the declared name count here; the bytes are not inspected.
    return texto.substr(0, kMarcaUTF8.size()) == kMarcaUTF8 || NomeUTF8(CodificacaoDeclarada(texto));
}

std::string RemoverAcentos(std::string_view texto) {
    std::string r(texto);
    for (char& c : r) {
        // Each byte is mapped on its own, and anything left outside Imprimivel becomes a space.
        c = static_cast<char>(SemAcentoAnsi(static_cast<unsigned char>(c)));
        if (!Imprimivel(static_cast<unsigned char>(c))) c = ' ';
    }
    return r;
}

std::string CodificarEntidadesXML(std::string_view texto) {
    std::string r;
    r.reserve(texto.size());
    for (char c : texto) {
        switch (c) {
            case '&': r += "&amp;"; break;
            case '<': r += "&lt;"; break;
            case '>': r += "&gt;"; break;
            case '"': r += "&quot;"; break;
            case '\'': r += "&#39;"; break;
            default: r += c;
        }
    }
    return r;
}

std::string DesfazerEntidadesXML(std::string_view texto) {
    // The result is always trimmed; texts without "&" skip decoding.
    if (texto.find('&') == std::string_view::npos) return Aparar(texto);
    return Aparar(DesfazerEntidadesExato(texto));
}

std::string DesfazerEntidadesExato(std::string_view texto) {
    if (texto.find('&') == std::string_view::npos) return std::string(texto);
    std::string r = TrocarTodos(texto, "&amp;", "&");
    r = TrocarTodos(r, "&lt;", "<");
    r = TrocarTodos(r, "&gt;", ">");
    r = TrocarTodos(r, "&quot;", "\"");
    r = TrocarTodos(r, "&#39;", "'");
    // Cada substituição encurta o texto, então o laço termina
    for (auto p = r.find("&#x"); p != std::string::npos; p = r.find("&#x")) {
        auto fim = r.find(';', p);
        // Without ";" the reference runs to the end of the text: "&#xE9" replaces the rest of the
        // string with byte 0xE9.
        std::size_t comprimento = fim == std::string::npos ? r.size() - p : fim - p + 1;
        std::size_t digitos = fim == std::string::npos ? r.size() - p - 3 : fim - p - 3;
        std::string bytes = BytesHex(std::string_view(r).substr(p + 3, digitos));
        r.replace(p, comprimento, bytes);
    }
    return r;
}

std::string PrepararTextoXML(bool retirarEspacos, std::string_view texto, bool retirarAcentos) {
    // The steps run in order: optional accent removal, entity encoding, collapsing runs of spaces,
    // then line breaks. "a\r\nb" gives "a;b" with a single ";".
    std::string r = CodificarEntidadesXML(retirarAcentos ? RemoverAcentos(texto) : std::string(texto));
    if (retirarEspacos) {
        std::string s;
        s.reserve(r.size());
        for (char c : r)
            if (!(c == ' ' && !s.empty() && s.back() == ' ')) s += c;
        r.swap(s);
    }
    r = TrocarTodos(r, "\r\n", "\n");
    std::replace(r.begin(), r.end(), '\r', ';');
    std::replace(r.begin(), r.end(), '\n', ';');
    return Aparar(r);
}

bool EhNumerico(std::string_view s) {
    // An empty string is not numeric.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// 2 places give "0.00"; 0 or fewer give "0".
std::string MascaraDecimal(int casas) { return casas < 1 ? "0" : "0." + std::string(casas, '0'); }

std::string FormatarDecimal(char separador, std::string_view mascara, double valor) {
    return FormatarNumero(mascara, valor, separador, separador == '.' ? ',' : '.');
}

std::string FormatarDecimal(char separador, std::string_view mascara, TMoeda valor) {
    return FormatarNumero(mascara, valor, separador, separador == '.' ? ',' : '.');
}

namespace {

// Até 15 algarismos (e um separador): o inteiro dos algarismos e a potência de 10 são exatos em double, e a
// divisão dá o mesmo valor arredondado que a conversão geral
double DecimalCurto(std::string_view algarismos, bool negativo) {
    static constexpr double kPotencias[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    uint64_t inteiro = 0;
    std::size_t casas = 0;
    bool fracao = false;
    for (char c : algarismos) {
        if (c == '.' || c == ',') {
            fracao = true;
            continue;
        }
        inteiro = inteiro * 10 + static_cast<uint64_t>(c - '0');
        casas += fracao;
    }
    // The caller allows at most 15 digits, so inteiro stays below 10^15 and casas indexes
    // kPotencias. For example, "-12,5" gives 125 / 10 and then -12.5.
    const double v = static_cast<double>(inteiro) / kPotencias[casas];
    return negativo ? -v : v;
}

}  // namespace

// Número simples (sinal, algarismos, um separador "." ou ",", algarismos)
std::optional<double> DecimalSimples(std::string_view s) {
    // The size limit keeps the copy inside buffer. Exponents, "+", "-", ".5", "5." and "1.2.3" all
    // return nullopt.
    if (s.empty() || s.size() >= 64) return std::nullopt;
    const std::size_t i = s[0] == '-' ? 1 : 0;
    std::size_t separadores = 0, algarismos = 0;
    const auto separador = [](char c) { return c == ',' || c == '.'; };
    for (std::size_t k = i; k < s.size(); ++k) {
        if (separador(s[k]))
            ++separadores;
        else if (s[k] >= '0' && s[k] <= '9')
            ++algarismos;
        else
            return std::nullopt;
    }
    if (separadores > 1 || algarismos == 0 || i == s.size() || separador(s[i]) || separador(s.back()))
        return std::nullopt;
    if (algarismos <= 15) return DecimalCurto(s.substr(i), i > 0);
    char buffer[64];
    for (std::size_t k = 0; k < s.size(); ++k) buffer[k] = separador(s[k]) ? '.' : s[k];
    double v = 0;
    auto r = std::from_chars(buffer, buffer + s.size(), v);
    if (r.ec != std::errc() || r.ptr != buffer + s.size()) return std::nullopt;
    return v;
}

// Bytes up to 32 are trimmed from the ends without copying. If the simple parse fails, LerReal
// gets the trimmed text with commas as dots, and an empty or unreadable text gives padrao.
double TextoParaDecimal(std::string_view s, double padrao) {
    std::size_t a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= 32) ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= 32) --b;
    if (auto v = DecimalSimples(s.substr(a, b - a))) return *v;
    std::string t = Aparar(s);
    if (t.empty()) return padrao;
    std::replace(t.begin(), t.end(), ',', '.');
    return LerReal(t, '.').value_or(padrao);
}

std::string SeVazioEntao(std::string_view novo, std::string_view antigo) {
    // Emptiness is tested on the trimmed text, but novo is returned untrimmed: " x " stays with
    // its spaces, while "  " gives antigo.
    return std::string(Aparar(novo).empty() ? antigo : novo);
}

std::string XMLParaUTF8(std::string_view texto) {
    if (DeclaraUTF8(texto)) return std::string(texto);
    // a declaração que ele tinha dá lugar à de UTF-8: um documento tem uma declaração só
    const std::string_view corpo = texto.substr(Declaracao(texto).fim);
    return std::string(kDeclaracaoUTF8) + (SoASCII(corpo) ? std::string(corpo) : Cp1252ParaUtf8(corpo));
}

std::string XMLParaNativo(std::string_view texto) {
    if (!DocumentoEmUTF8(texto)) return std::string(texto);
    const TDeclaracaoXML d = Declaracao(texto);
    const std::size_t marca = texto.substr(0, kMarcaUTF8.size()) == kMarcaUTF8 ? kMarcaUTF8.size() : 0;
    // The BOM and the declaration are removed, and whitespace between them is kept. Without a
    // declaration ini and fim both equal marca, so only the BOM goes.
    std::string semDeclaracao(texto.substr(marca, d.ini - marca));
    semDeclaracao.append(texto.substr(d.fim));
    return SoASCII(semDeclaracao) ? semDeclaracao : Utf8ParaCp1252(semDeclaracao);
}

std::string AjustarNumeroEndereco(bool ativo, std::string_view nro) {
    std::string r = Aparar(nro);
    // "7" becomes "007"; text that is not numeric, such as "S/N", and numbers of three or more
    // digits are returned trimmed but otherwise unchanged.
    if (ativo && EhNumerico(r) && r.size() < 3) r = std::string(3 - r.size(), '0') + r;
    return r;
}

bool ComecaComItem(std::string_view tag, std::string_view lista) {
    // sem cópias: é chamada a cada grupo e campo escrito
    for (std::size_t inicio = 0; inicio <= lista.size();) {
        std::size_t fim = lista.find('|', inicio);
        if (fim == std::string_view::npos) fim = lista.size();
        const std::string_view item = lista.substr(inicio, fim - inicio);
        // Empty items, from "a||b" or a trailing "|", are skipped. The loop condition lets the
        // last item be checked. With lista "ide|inf", "infCpl" matches through "inf".
        if (!item.empty() && tag.substr(0, item.size()) == item) return true;
        inicio = fim + 1;
    }
    return false;
}

void GravarTextoEmArquivo(const std::string& nome, std::string_view texto) {
    std::error_code e;
    // Empty text does not overwrite an existing file. If exists fails, it returns false and the
    // file is written.
    if (texto.empty() && std::filesystem::exists(nome, e)) return;
    try {
        GravarArquivoInteiro(nome, texto, TConteudoArquivo::Comum);
    } catch (const EErroArquivo& erro) {
        throw EErroArquivoXML(erro.what());
    }
}

std::string LinhasComCRLF(std::string_view texto) {
    std::string r;
    r.reserve(texto.size() + texto.size() / 32 + 2);
    std::size_t i = 0;
    while (i < texto.size()) {
        auto fim = texto.find_first_of("\r\n", i);
        if (fim == std::string_view::npos) fim = texto.size();
        r.append(texto.substr(i, fim - i));
        r += "\r\n";
        // A CR LF pair counts as one break, and a lone CR or LF also becomes CR LF. The last line
        // always ends in one: "a\nb" gives "a\r\nb\r\n", and a text ending in "\n" gets no extra
        // empty line.
        if (fim < texto.size() && texto[fim] == '\r' && fim + 1 < texto.size() && texto[fim + 1] == '\n') ++fim;
        i = fim + 1;
    }
    return r;
}

std::string LerArquivoComCRLF(const std::string& nome) {
    std::error_code erro;
    const auto tamanho = std::filesystem::file_size(nome, erro);
    // When the size can be read it is checked first; otherwise the read reports the error, and the
    // read itself is limited to the same maximum.
    if (!erro) cfe::ConferirTamanhoDocumento(tamanho);
    try {
        return LinhasComCRLF(LerArquivoLimitado(nome, cfe::kTamanhoMaximoDocumento));
    } catch (const EErroArquivo& e) {
        throw EErroArquivoXML(e.what());
    }
}

bool CodigoUFValido(int codigo) {
    static constexpr std::array<int, 29> kUF{12, 27, 16, 13, 29, 23, 53, 32, 52, 21, 51, 50, 31, 15, 25,
                                             41, 26, 22, 33, 24, 43, 11, 14, 42, 35, 28, 17, 90, 91};
    return std::find(kUF.begin(), kUF.end(), codigo) != kUF.end();
}

bool SiglaUFValida(std::string_view sigla) {
    static constexpr std::array<std::string_view, 28> kSiglas{
        "AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
        "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO", "EX"};
    // The match is exact and case-sensitive, so "mg" is rejected.
    return std::find(kSiglas.begin(), kSiglas.end(), sigla) != kSiglas.end();
}

bool CodigoMunicipioValido(long long codigo) {
    // Municípios cujo dígito não segue a regra: valem só os próprios códigos
    static constexpr std::array<long long, 9> kExcecoes{2201919, 2202251, 2201988, 2611533, 3117836,
                                                        3152131, 4305871, 5203939, 5203962};
    // 9999999 is accepted outright.
    if (codigo == 9999999) return true;
    std::string s = std::to_string(codigo);
    for (long long e : kExcecoes)
        if (s.substr(0, 6) == std::to_string(e).substr(0, 6))
            return std::find(kExcecoes.begin(), kExcecoes.end(), codigo) != kExcecoes.end();
    if (s.size() != 7 || !CodigoUFValido(std::stoi(s.substr(0, 2))) || s.substr(2, 4) == "0000") return false;
    static constexpr std::array<int, 6> kPesos{1, 2, 1, 2, 1, 2};
    int soma = 0;
    for (std::size_t i = 0; i < kPesos.size(); ++i) {
        int produto = (s[i] - '0') * kPesos[i];
        soma += produto >= 10 ? produto / 10 + produto % 10 : produto;
    }
    int resto = soma % 10;
    // Weights 1 and 2 alternate, and two-digit products add their digits. For 123456, the products
    // are 1, 4, 3, 8, 5 and 12, which counts as 3, so the sum is 24, the remainder 4 and the check
    // digit 6.
    return (resto == 0 ? 0 : 10 - resto) == s[6] - '0';
}

// All zeros would pass the digit check, since a sum of 0 gives digit 0, so that value is rejected
// explicitly.
bool CNPJValido(std::string_view v) { return v != std::string(14, '0') && DigitosConferem(v, 14, 9); }

bool ChaveAcessoValida(std::string_view chave) {
    // 44 digits, where the last is the modulus-11 digit of the first 43 with weights 2 to 9.
    return chave.size() == 44 && EhNumerico(chave) && DigitoModulo11(chave.substr(0, 43), 9) == chave[43] - '0';
}

bool CPFValido(std::string_view v) {
    // Eleven equal digits pass both digit checks ("11111111111" gives 1 and 1), so they are
    // rejected first.
    if (v.size() == 11 && std::all_of(v.begin(), v.end(), [&](char c) { return c == v[0]; })) return false;
    return DigitosConferem(v, 11, 11);
}

}  // namespace quir
