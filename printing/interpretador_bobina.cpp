/*
 * Turns a byte stream made for a receipt printer model back into blocks: text lines with the font
 * state of each character, barcodes, QR Codes and cuts. A TInterpretador walks the bytes step by
 * step; a byte that can start a command is tried first against the model's commands with
 * parameters, then against its fixed command table, which is read from the same printer class that
 * produces the bytes. Any other byte is a line feed, a skipped control code or text decoded
 * through the current code page. Font, alignment, line spacing, code page and barcode and QR
 * settings live in the interpreter and are copied into each block when it is emitted. An
 * incomplete command leaves its prefix to be read as unknown bytes.
 */
#include "printing/interpretador_bobina.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <map>
#include <optional>

#include "comum/paginacodigo.h"
#include "printing/modelos_esc.h"
#include "printing/posprinter.h"

namespace quir {
namespace {

using F = TQuirPosFonte;
using M = TQuirPosPrinterModelo;
using C = TQuirPosComandos;

constexpr int kEspacoPadrao = 30;  // avanço de linha padrão, em pontos
// Barcode module width restored by Zerar and used until GS w or Daruma's ESC b changes it.
constexpr int kLarguraBarrasPadrao = 3;
// Barcode height restored by Zerar; the height commands never allow less than 1.
constexpr int kAlturaBarrasPadrao = 162;
constexpr int kModuloQRCodePadrao = 3;
// Stands in for any byte sequence that cannot be decoded and for a page byte with no conversion.
constexpr char32_t kCaractereInvalido = U'?';

// O que cada comando da tabela do modelo faz na impressora
enum class TTipoAcao { Nada, Alinhar, Corte, Fonte, EspacoPadrao, EspacoPrefixo, FonteNormal, PuloDeLinha, Zera };

// Links a command field of TQuirPosComandos to its effect; valor is the alignment (0 left, 1
// centre, 2 right) or a TQuirPosFonte attribute cast to int, and ligar says whether that attribute
// is turned on or off.
struct TAcaoTabela {
    std::string C::*campo;
    TTipoAcao tipo;
    int valor = 0;  // alinhamento ou atributo de fonte
    bool ligar = false;
};

// Na ordem dos campos; bytes iguais em dois campos ficam com o primeiro
const TAcaoTabela kAcoes[] = {
    {&C::Beep, TTipoAcao::Nada},
    {&C::AlinhadoCentro, TTipoAcao::Alinhar, 1},
    {&C::AlinhadoDireita, TTipoAcao::Alinhar, 2},
    {&C::AlinhadoEsquerda, TTipoAcao::Alinhar, 0},
    {&C::CorteParcial, TTipoAcao::Corte},
    {&C::DesligaAlturaDupla, TTipoAcao::Fonte, static_cast<int>(F::AlturaDupla), false},
    {&C::DesligaInvertido, TTipoAcao::Fonte, static_cast<int>(F::Invertido), false},
    {&C::DesligaModoPagina, TTipoAcao::Nada},
    {&C::EspacoEntreLinhasPadrao, TTipoAcao::EspacoPadrao},
    {&C::ImprimePagina, TTipoAcao::Nada},
    {&C::LigaAlturaDupla, TTipoAcao::Fonte, static_cast<int>(F::AlturaDupla), true},
    {&C::LigaInvertido, TTipoAcao::Fonte, static_cast<int>(F::Invertido), true},
    {&C::FonteNormal, TTipoAcao::FonteNormal},
    {&C::LigaCondensado, TTipoAcao::Fonte, static_cast<int>(F::Condensado), true},
    {&C::CorteTotal, TTipoAcao::Corte},
    {&C::EspacoEntreLinhasPrefixo, TTipoAcao::EspacoPrefixo},
    {&C::LigaExpandido, TTipoAcao::Fonte, static_cast<int>(F::Expandido), true},
    {&C::DesligaCondensado, TTipoAcao::Fonte, static_cast<int>(F::Condensado), false},
    {&C::DesligaExpandido, TTipoAcao::Fonte, static_cast<int>(F::Expandido), false},
    {&C::DesligaItalico, TTipoAcao::Fonte, static_cast<int>(F::Italico), false},
    {&C::DesligaNegrito, TTipoAcao::Fonte, static_cast<int>(F::Negrito), false},
    {&C::DesligaSublinhado, TTipoAcao::Fonte, static_cast<int>(F::Sublinhado), false},
    {&C::FonteA, TTipoAcao::Fonte, static_cast<int>(F::FonteB), false},
    {&C::FonteB, TTipoAcao::Fonte, static_cast<int>(F::FonteB), true},
    {&C::LigaItalico, TTipoAcao::Fonte, static_cast<int>(F::Italico), true},
    {&C::LigaModoPagina, TTipoAcao::Nada},
    {&C::LigaNegrito, TTipoAcao::Fonte, static_cast<int>(F::Negrito), true},
    {&C::LigaSublinhado, TTipoAcao::Fonte, static_cast<int>(F::Sublinhado), true},
    {&C::PuloDeLinha, TTipoAcao::PuloDeLinha},
    {&C::Zera, TTipoAcao::Zera},
};

// pc1252 and pcNone both decode as cp1252, so text sent with no code page is still shown with
// cp1252 characters.
TPagina PaginaTexto(TQuirPosPaginaCodigo p) {
    using P = TQuirPosPaginaCodigo;
    switch (p) {
        case P::pc437: return TPagina::cp437;
        case P::pc850: return TPagina::cp850;
        case P::pc852: return TPagina::cp852;
        case P::pc860: return TPagina::cp860;
        case P::pcUTF8: return TPagina::utf8;
        case P::pc1252:
        case P::pcNone: break;
    }
    return TPagina::cp1252;
}

// Um caractere UTF-8 no começo do texto; consumidos = bytes usados (ao menos 1)
char32_t LerUtf8(std::string_view s, std::size_t& consumidos) {
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    consumidos = 1;
    unsigned char c = b(0);
    if (c < 0x80) return c;
    // The lead byte gives the length: C2..DF two bytes, E0..EF three, F0..F4 four; ASCII is
    // handled above, and continuation bytes, C0, C1 and F5 or higher give 0.
    std::size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    // An unknown lead byte or a sequence cut short by the end of the input gives '?' with one byte
    // consumed, so decoding resumes at the next byte.
    if (n == 0 || s.size() < n) return kCaractereInvalido;
    // Keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // For C3 A9: 0x03 << 6 | 0x29 = 0xE9, with two bytes consumed.
    char32_t v = c & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) {
        // A byte that is not of the form 10xxxxxx ends the sequence as '?' and consumes only the
        // lead byte.
        if ((b(i) & 0xC0) != 0x80) return kCaractereInvalido;
        v = (v << 6) | (b(i) & 0x3F);
    }
    consumidos = n;
    return v;
}

// Os 256 caracteres de uma página de código de um byte
std::array<char32_t, 256> MapaPagina(TPagina pagina) {
    // Bytes below 0x80 map to themselves; each higher byte is converted on its own from the page
    // to UTF-8 and decoded, and an empty conversion gives '?'.
    std::array<char32_t, 256> mapa{};
    for (int i = 0; i < 256; ++i) {
        std::string utf8 = i < 0x80 ? std::string(1, static_cast<char>(i))
                                    : ConverterPagina(std::string(1, static_cast<char>(i)), pagina, TPagina::utf8);
        std::size_t n = 0;
        // Only the first code point of the conversion is kept.
        mapa[static_cast<std::size_t>(i)] = utf8.empty() ? kCaractereInvalido : LerUtf8(utf8, n);
    }
    return mapa;
}

// 0 to 3 give L, M, Q and H; any other number, negative ones included, gives L.
TNivelQRCode NivelPorNumero(int n) {
    static const TNivelQRCode niveis[] = {TNivelQRCode::L, TNivelQRCode::M, TNivelQRCode::Q, TNivelQRCode::H};
    return n >= 0 && n <= 3 ? niveis[n] : TNivelQRCode::L;
}

// Only 'M', 'Q' and 'H' change the level; every other byte, 'L' included, gives L.
TNivelQRCode NivelPorLetra(char letra) {
    return letra == 'M'   ? TNivelQRCode::M
           : letra == 'Q' ? TNivelQRCode::Q
           : letra == 'H' ? TNivelQRCode::H
                          : TNivelQRCode::L;
}

// nullptr for a code not in the list, which makes CodBarras drop the barcode while its bytes stay
// consumed.
const char* TagDoSistema(std::span<const TSistemaBarras> sistemas, int codigo) {
    for (const TSistemaBarras& s : sistemas)
        if (s.codigo == codigo) return s.tag;
    return nullptr;
}

// No bounds check; each caller tests the size first.
uint8_t U8(std::string_view s, std::size_t i) { return static_cast<uint8_t>(s[i]); }

// Holds the printer state for one pass; Executar resets only the result, and InterpretarBobina
// builds a new instance for each call.
class TInterpretador {
public:
    explicit TInterpretador(const TConfigBobina& cfg);
    TBobinaInterpretada Executar(std::string_view bytes);

private:
    // Recebe o que vem depois do prefixo; devolve os bytes consumidos, ou nullopt quando o
    // comando está incompleto
    using TTratador = std::optional<std::size_t> (TInterpretador::*)(std::string_view);
    // prefixo holds raw bytes converted from the hex text of a TDefinicao; with no handler, a
    // fixed count of parameter bytes after it is skipped.
    struct TComandoParametrico {
        std::string prefixo;
        TTratador tratar;  // nulo: só pula `ignorar` bytes
        std::size_t ignorar;
    };
    // The prefix is written as hex text and converted with Hex in MontarTabelas.
    struct TDefinicao {
        const char* prefixo;
        TTratador tratar;
        std::size_t ignorar;
    };

    static std::vector<TDefinicao> DefinicoesDoModelo(M modelo);
    std::size_t Passo(std::string_view resto);
    std::optional<std::size_t> ComandoParametrico(std::string_view resto);
    std::optional<std::size_t> ComandoDaTabela(std::string_view resto);
    void Aplicar(const TAcaoTabela& acao, std::string_view parametros);
    std::size_t Texto(std::string_view resto);
    void Caractere(char32_t codigo);
    void EmitirLinha();
    void Emitir(TBlocoBobina bloco);
    void Zerar();
    double LarguraRelativa(TQuirPosEstadoFonte fonte) const;
    const std::array<char32_t, 256>& Mapa();

    std::optional<std::size_t> EscExclamacao(std::string_view r);
    std::optional<std::size_t> GsExclamacao(std::string_view r);
    std::optional<std::size_t> PaginaCodigo(std::string_view r);
    std::optional<std::size_t> LarguraBarras(std::string_view r);
    std::optional<std::size_t> AlturaBarras(std::string_view r);
    std::optional<std::size_t> TextoBarras(std::string_view r);
    std::optional<std::size_t> CodBarrasEscPos(std::string_view r);
    std::optional<std::size_t> CodBarrasDaruma(std::string_view r);
    std::optional<std::size_t> FuncaoQRCodeEscPos(std::string_view r);
    std::optional<std::size_t> IgnorarComprimento(std::string_view r);
    std::optional<std::size_t> QRCodeBematech(std::string_view r);
    std::optional<std::size_t> ConfigQRCodeElgin(std::string_view r);
    std::optional<std::size_t> QRCodeElgin(std::string_view r);
    std::optional<std::size_t> QRCodeDaruma(std::string_view r);
    void CodBarras(const char* tag, std::string dados);
    void QRCode(std::string dados);

    // Os comandos de um modelo, montados uma vez por modelo (e por linha de execução)
    struct TTabelasModelo {
        // The condensed and expanded width ratios of the model, used by LarguraRelativa and copied
        // into every result.
        TRazoesFonte razoes;
        std::vector<TComandoParametrico> parametricos;
        std::vector<std::pair<std::string, const TAcaoTabela*>> tabela;  // maiores primeiro
        std::map<uint8_t, TQuirPosPaginaCodigo> paginas;                 // ESC t n
        std::bitset<256> iniciais;                                       // bytes com que algum comando começa
    };
    // Builds every lookup structure for one model; TabelasDoModelo calls it at most once per model
    // and thread.
    static TTabelasModelo MontarTabelas(M modelo);
    static const TTabelasModelo& TabelasDoModelo(M modelo);

    TConfigBobina cfg_;
    bool simples_;  // texto puro: comandos reconhecidos e pulados, sem estilo
    // Points into the thread_local cache of TabelasDoModelo; std::map does not move its nodes on
    // later inserts, so the reference stays valid.
    const TTabelasModelo& tabelas_;
    TBobinaInterpretada resultado_;

    TQuirPosEstadoFonte fonte_;
    // 0 left, 1 centre, 2 right, as set through kAcoes; stamped on each block when it is emitted.
    int alinhamento_ = 0;
    // Line feed in points: the table's prefix command sets 0 to 255, and the default command or
    // Zerar brings back kEspacoPadrao.
    int espaco_ = kEspacoPadrao;
    // Starts from cfg_ and changes when ESC t n names a page this model can select.
    TQuirPosPaginaCodigo pagina_;
    std::vector<TCaractereBobina> linha_;
    double larguraLinha_ = 0;  // em colunas da fonte normal
    int larguraBarras_ = kLarguraBarrasPadrao;
    int alturaBarras_ = kAlturaBarrasPadrao;
    bool textoBarras_ = false;
    int moduloQRCode_ = kModuloQRCodePadrao;
    TNivelQRCode nivelQRCode_ = TNivelQRCode::L;
    // Filled by the store function of the ESC/POS QR command and shown by its print function; it
    // is not cleared after printing, so a second print call repeats the code.
    std::string dadosQRCode_;
};

using T = TInterpretador;

// Model-specific prefixes come before the common ones, and within a list the first prefix that
// matches wins, so "1D 28 6B" is handled as a QR function before the shorter common "1D 28" would
// skip it, and "1D 6B 51" is tried before "1D 6B".
std::vector<T::TDefinicao> T::DefinicoesDoModelo(M modelo) {
    // Comuns às famílias ESC/POS (Bematech, Elgin e Daruma também entendem ESC ! n)
    const std::vector<TDefinicao> comuns = {{"1B 21", &T::EscExclamacao, 0},      {"1B 74", &T::PaginaCodigo, 0},
                                            {"1D 77", &T::LarguraBarras, 0},      {"1D 68", &T::AlturaBarras, 0},
                                            {"1D 48", &T::TextoBarras, 0},        {"1C 70", nullptr, 2},
                                            {"1D 28", &T::IgnorarComprimento, 0}, {"1B 28", &T::IgnorarComprimento, 0}};
    std::vector<TDefinicao> proprios;
    // clang-format off
    switch (modelo) {
        case M::ppEscPosEpson:
        case M::ppEscDiebold:
            proprios = {{"1D 21", &T::GsExclamacao, 0},       {"1D 28 6B", &T::FuncaoQRCodeEscPos, 0},
                        {"1B 28 6B", &T::FuncaoQRCodeEscPos, 0}, {"1D 6B", &T::CodBarrasEscPos, 0},
                        {"1B 70", nullptr, 3},                 {"1B 54", nullptr, 1},
                        {"1B 57", nullptr, 8},                 {"10 04", nullptr, 1},
                        {"1D 49", nullptr, 1}};
            break;
        case M::ppEscBematech:
        case M::ppEscVox:
            proprios = {{"1D 6B 51", &T::QRCodeBematech, 0}, {"1D 6B 0B", &T::QRCodeElgin, 0},
                        {"1D 6B", &T::CodBarrasEscPos, 0},   {"1D 6F", &T::ConfigQRCodeElgin, 0},
                        {"1D F9 20", nullptr, 1},            {"1D F9 27", nullptr, 1},
                        {"1D F8 31", nullptr, 0},            {"1B 76", nullptr, 1},
                        {"1B 80", nullptr, 1}};
            break;
        case M::ppEscDaruma:
            proprios = {{"1B 62", &T::CodBarrasDaruma, 0}, {"1B 81", &T::QRCodeDaruma, 0}, {"1B C6", nullptr, 40},
                        {"1B C7", nullptr, 0},             {"1B C3", nullptr, 0},          {"1B E5", nullptr, 0},
                        {"1B 70", nullptr, 0},             {"1D 05", nullptr, 0}};
            break;
        case M::ppTexto:
        // These two models return before the common list is appended, so they get no commands with
        // parameters at all.
        case M::ppEscEpsonP2: return {};
    }
    // clang-format on
    proprios.insert(proprios.end(), comuns.begin(), comuns.end());
    return proprios;
}

TInterpretador::TTabelasModelo TInterpretador::MontarTabelas(M modelo) {
    // Os comandos vêm do próprio objeto do modelo: as mesmas tabelas que geram os bytes
    TQuirPosPrinter impressora;
    impressora.SetModelo(modelo);
    TQuirPosPrinterClass& classe = impressora.ModeloClasse();
    TTabelasModelo t;
    t.razoes = {classe.RazaoColunaFonte.Condensada, classe.RazaoColunaFonte.Expandida};
    for (const TAcaoTabela& acao : kAcoes)
        if (const std::string& bytes = classe.Cmd.*acao.campo; !bytes.empty()) t.tabela.emplace_back(bytes, &acao);
    // Longest first, so a command that is the prefix of a longer one is tried after it; entries of
    // equal length keep kAcoes order, which is why identical bytes go to the earlier field.
    std::stable_sort(t.tabela.begin(), t.tabela.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (int p = 0; p < kQuantidadePaginasCodigo; ++p) {
        std::string cmd = classe.GerarPaginaCodigo(static_cast<TQuirPosPaginaCodigo>(p));
        // Only three-byte page commands are kept, keyed by their last byte, so PaginaCodigo can
        // map the n of ESC t n back to a page.
        if (cmd.size() == 3) t.paginas[U8(cmd, 2)] = static_cast<TQuirPosPaginaCodigo>(p);
    }
    for (const TDefinicao& d : DefinicoesDoModelo(modelo))
        t.parametricos.push_back({Hex(d.prefixo), d.tratar, d.ignorar});
    // Marks the first byte of every command so Passo can skip both table searches for ordinary
    // text.
    for (const TComandoParametrico& cmd : t.parametricos)
        if (!cmd.prefixo.empty()) t.iniciais.set(U8(cmd.prefixo, 0));
    for (const auto& [bytes, acao] : t.tabela) t.iniciais.set(U8(bytes, 0));
    return t;
}

// Each thread keeps its own cache, so building the tables needs no locking; a model's tables are
// built on first use and kept for the life of the thread.
const TInterpretador::TTabelasModelo& TInterpretador::TabelasDoModelo(M modelo) {
    thread_local std::map<M, TTabelasModelo> tabelas;
    auto it = tabelas.find(modelo);
    if (it == tabelas.end()) it = tabelas.emplace(modelo, MontarTabelas(modelo)).first;
    return it->second;
}

// ppTexto and ppEscEpsonP2 run in simple mode: fixed table commands are still recognised and
// consumed, but only the line feed has an effect.
TInterpretador::TInterpretador(const TConfigBobina& cfg)
    : cfg_(cfg),
      simples_(cfg.modelo == M::ppTexto || cfg.modelo == M::ppEscEpsonP2),
      tabelas_(TabelasDoModelo(cfg.modelo)),
      pagina_(cfg.paginaDeCodigo) {}

// Each Passo consumes at least one byte, so the loop ends; a last line without a line feed is
// still emitted.
TBobinaInterpretada TInterpretador::Executar(std::string_view bytes) {
    resultado_ = {};
    resultado_.razoes = tabelas_.razoes;
    while (!bytes.empty()) bytes.remove_prefix(Passo(bytes));
    if (!linha_.empty()) EmitirLinha();
    return std::move(resultado_);
}

// Um comando ou um caractere; devolve os bytes consumidos (ao menos 1)
std::size_t TInterpretador::Passo(std::string_view resto) {
    // só os bytes com que algum comando começa passam pelas tabelas
    if (tabelas_.iniciais.test(U8(resto, 0))) {
        // Commands with parameters are tried before the fixed table; if both fail, the byte falls
        // through to the checks below.
        if (auto n = ComandoParametrico(resto)) return *n;
        if (auto n = ComandoDaTabela(resto)) return *n;
    }
    unsigned char c = U8(resto, 0);
    // A line feed ends the line even when no command table knows it.
    if (c == 0x0A) {
        EmitirLinha();
        return 1;
    }
    if (c < 0x20 || c == 0x7F) return 1;  // controle desconhecido: pulado
    return Texto(resto);
}

// Takes the first prefix that matches, in the order built by DefinicoesDoModelo; a matching but
// incomplete command returns nullopt at once, without trying later prefixes.
std::optional<std::size_t> TInterpretador::ComandoParametrico(std::string_view resto) {
    for (const TComandoParametrico& cmd : tabelas_.parametricos) {
        if (!resto.starts_with(cmd.prefixo)) continue;
        std::string_view r = resto.substr(cmd.prefixo.size());
        std::optional<std::size_t> n;
        if (cmd.tratar)
            n = (this->*cmd.tratar)(r);
        else if (r.size() >= cmd.ignorar)
            n = cmd.ignorar;
        if (!n) return std::nullopt;  // incompleto: o prefixo fica como bytes desconhecidos
        // The count includes the prefix, e.g. "1B 21" with its one parameter byte consumes 3.
        return cmd.prefixo.size() + *n;
    }
    return std::nullopt;
}

// Only EspacoPrefixo takes a parameter byte; when it is missing at the end of the input, shorter
// entries are tried instead.
std::optional<std::size_t> TInterpretador::ComandoDaTabela(std::string_view resto) {
    for (const auto& [bytes, acao] : tabelas_.tabela) {
        if (!resto.starts_with(bytes)) continue;
        std::size_t parametros = acao->tipo == TTipoAcao::EspacoPrefixo ? 1 : 0;
        if (resto.size() < bytes.size() + parametros) continue;
        Aplicar(*acao, resto.substr(bytes.size(), parametros));
        return bytes.size() + parametros;
    }
    return std::nullopt;
}

void TInterpretador::Aplicar(const TAcaoTabela& acao, std::string_view parametros) {
    // The line feed works even in simple mode; every other action is ignored there.
    if (acao.tipo == TTipoAcao::PuloDeLinha) return EmitirLinha();
    if (simples_) return;
    switch (acao.tipo) {
        case TTipoAcao::Alinhar: alinhamento_ = acao.valor; break;
        case TTipoAcao::Corte:
            // The pending text is emitted first, so the cut block comes after it.
            if (!linha_.empty()) EmitirLinha();
            Emitir({.tipo = TTipoBloco::Corte});
            break;
        case TTipoAcao::Fonte: fonte_.Definir(static_cast<F>(acao.valor), acao.ligar); break;
        case TTipoAcao::EspacoPadrao: espaco_ = kEspacoPadrao; break;
        case TTipoAcao::EspacoPrefixo: espaco_ = U8(parametros, 0); break;
        case TTipoAcao::FonteNormal: fonte_ = {}; break;
        case TTipoAcao::Zera: Zerar(); break;
        case TTipoAcao::Nada:
        case TTipoAcao::PuloDeLinha: break;
    }
}

// The pending line is emitted before the reset, so it keeps its old alignment and spacing; the
// code page returns to the configured one.
void TInterpretador::Zerar() {
    if (!linha_.empty()) EmitirLinha();
    fonte_ = {};
    alinhamento_ = 0;
    espaco_ = kEspacoPadrao;
    pagina_ = cfg_.paginaDeCodigo;
    larguraBarras_ = kLarguraBarrasPadrao;
    alturaBarras_ = kAlturaBarrasPadrao;
    textoBarras_ = false;
    moduloQRCode_ = kModuloQRCodePadrao;
    nivelQRCode_ = TNivelQRCode::L;
    dadosQRCode_.clear();
}

// One decoding map per page and thread, built on first use; Texto never asks for UTF-8 because
// that page is decoded directly.
const std::array<char32_t, 256>& TInterpretador::Mapa() {
    thread_local std::map<TPagina, std::array<char32_t, 256>> mapas;  // um por página, montado uma vez
    TPagina p = PaginaTexto(pagina_);
    auto it = mapas.find(p);
    if (it == mapas.end()) it = mapas.emplace(p, MapaPagina(p)).first;
    return it->second;
}

std::size_t TInterpretador::Texto(std::string_view resto) {
    if (PaginaTexto(pagina_) == TPagina::utf8) {
        std::size_t n = 1;
        Caractere(LerUtf8(resto, n));
        return n;
    }
    Caractere(Mapa()[U8(resto, 0)]);
    return 1;
}

// Condensed or font B uses the condensed ratio, and expanded multiplies by the expanded ratio:
// with ratios 0.75 and 2.0, a condensed expanded character takes 1.5 columns.
double TInterpretador::LarguraRelativa(TQuirPosEstadoFonte fonte) const {
    double l = fonte.Tem(F::Condensado) || fonte.Tem(F::FonteB) ? tabelas_.razoes.condensada : 1.0;
    return fonte.Tem(F::Expandido) ? l * tabelas_.razoes.expandida : l;
}

// A linha que não cabe na bobina continua na seguinte
void TInterpretador::Caractere(char32_t codigo) {
    double largura = LarguraRelativa(fonte_);
    // Breaks before a character that would overflow; the 1e-6 margin absorbs rounding, so 64
    // characters at 0.75 on 48 columns still fit. A character wider than the line still goes alone
    // onto an empty one.
    if (!linha_.empty() && larguraLinha_ + largura > cfg_.colunas + 1e-6) EmitirLinha();
    linha_.push_back({codigo, fonte_});
    larguraLinha_ += largura;
}

// Alignment and spacing are taken when the line is emitted, not at its first character; an empty
// line still gives a blank line block.
void TInterpretador::EmitirLinha() {
    TBlocoBobina bloco{.tipo = TTipoBloco::Linha, .alinhamento = alinhamento_};
    bloco.caracteres = std::move(linha_);
    bloco.espacoLinha = espaco_;
    // The moved-from vector is cleared so the next line starts empty.
    linha_.clear();
    larguraLinha_ = 0;
    Emitir(std::move(bloco));
}

void TInterpretador::Emitir(TBlocoBobina bloco) { resultado_.blocos.push_back(std::move(bloco)); }

// ---- Fonte, página de código ----

std::optional<std::size_t> TInterpretador::EscExclamacao(std::string_view r) {
    if (r.empty()) return std::nullopt;
    uint8_t n = U8(r, 0);
    // Bit 0 condensed, bit 3 bold, bit 4 double height, bit 5 expanded, bit 7 underline; other
    // bits, italic and inverted are left alone. n = 0x18 turns bold and double height on and the
    // other three off.
    fonte_.Definir(F::Condensado, n & 0x01);
    fonte_.Definir(F::Negrito, n & 0x08);
    fonte_.Definir(F::AlturaDupla, n & 0x10);
    fonte_.Definir(F::Expandido, n & 0x20);
    fonte_.Definir(F::Sublinhado, n & 0x80);
    return 1;
}

std::optional<std::size_t> TInterpretador::GsExclamacao(std::string_view r) {
    if (r.empty()) return std::nullopt;
    uint8_t n = U8(r, 0);
    // Any width bit turns on expanded and any height bit turns on double height; the size factor
    // itself is not kept, so 0x11 and 0x77 look the same.
    fonte_.Definir(F::Expandido, n & 0x70);
    fonte_.Definir(F::AlturaDupla, n & 0x07);
    return 1;
}

std::optional<std::size_t> TInterpretador::PaginaCodigo(std::string_view r) {
    if (r.empty()) return std::nullopt;
    // An n not among this model's page commands is consumed without changing the page.
    if (auto it = tabelas_.paginas.find(U8(r, 0)); it != tabelas_.paginas.end()) pagina_ = it->second;
    return 1;
}

// ---- Códigos de barras ----

std::optional<std::size_t> TInterpretador::LarguraBarras(std::string_view r) {
    if (r.empty()) return std::nullopt;
    // Widths above 6 become 6 and a width of 0 becomes 1.
    larguraBarras_ = std::clamp<int>(U8(r, 0), 1, 6);
    return 1;
}

std::optional<std::size_t> TInterpretador::AlturaBarras(std::string_view r) {
    if (r.empty()) return std::nullopt;
    alturaBarras_ = std::max<int>(U8(r, 0), 1);
    return 1;
}

std::optional<std::size_t> TInterpretador::TextoBarras(std::string_view r) {
    if (r.empty()) return std::nullopt;
    // Only the low two bits count: any nonzero value there shows the text.
    textoBarras_ = (U8(r, 0) & 0x03) != 0;
    return 1;
}

// GS k m: m >= 41 traz o tamanho num byte; m < 41 termina em NUL (m 0..6 = 41..47)
std::optional<std::size_t> TInterpretador::CodBarrasEscPos(std::string_view r) {
    if (r.empty()) return std::nullopt;
    int m = U8(r, 0);
    std::string_view dados;
    std::size_t consumidos;
    // m from 0x41 up is followed by a length byte and the data; smaller m is followed by data
    // ending in NUL.
    if (m >= 0x41) {
        if (r.size() < 2 || r.size() < 2u + U8(r, 1)) return std::nullopt;
        dados = r.substr(2, U8(r, 1));
        consumidos = 2 + dados.size();
    } else {
        // The search starts after m, and the data runs up to the NUL; the NUL is consumed too.
        std::size_t fim = r.find('\0', 1);
        if (fim == std::string_view::npos) return std::nullopt;
        dados = r.substr(1, fim - 1);
        consumidos = fim + 1;
        // Brings the NUL form into the length form's numbering, e.g. m = 4 becomes 0x45, so one
        // system list serves both.
        m += 0x41;
    }
    const char* tag = TagDoSistema(SistemasCodBarrasEscPos(), m);
    std::string texto(dados);
    // Code128 data may carry brace codes, which are turned into the printed text.
    if (tag && std::string_view(tag) == "<code128>") texto = DecodificarDadosCode128(dados);
    CodBarras(tag, std::move(texto));
    return consumidos;
}

// ESC b t w h p dados NUL
std::optional<std::size_t> TInterpretador::CodBarrasDaruma(std::string_view r) {
    // Needs the four bytes t, w, h and p before the data; the NUL is searched from offset 4.
    std::size_t fim = r.size() < 4 ? std::string_view::npos : r.find('\0', 4);
    if (fim == std::string_view::npos) return std::nullopt;
    larguraBarras_ = std::clamp<int>(U8(r, 1), 1, 6);
    alturaBarras_ = std::max<int>(U8(r, 2), 1);
    textoBarras_ = U8(r, 3) != 0;
    // The barcode type is the first parameter byte, looked up in the Daruma list.
    CodBarras(TagDoSistema(SistemasCodBarrasDaruma(), U8(r, 0)), std::string(r.substr(4, fim - 4)));
    return fim + 1;
}

void TInterpretador::CodBarras(const char* tag, std::string dados) {
    // A barcode with an unknown system or no data produces no block, though its bytes were
    // consumed.
    if (!tag || dados.empty()) return;
    if (!linha_.empty()) EmitirLinha();
    Emitir({.tipo = TTipoBloco::CodBarras,
            .alinhamento = alinhamento_,
            .tagBarras = tag,
            .dados = std::move(dados),
            .larguraModulo = larguraBarras_,
            .altura = alturaBarras_,
            .mostrarTexto = textoBarras_});
}

// ---- QR Code ----

// GS ( k / ESC ( k pL pH cn fn parâmetros
std::optional<std::size_t> TInterpretador::FuncaoQRCodeEscPos(std::string_view r) {
    if (r.size() < 2) return std::nullopt;
    // pL and pH form a little-endian length: 0x05, 0x00 is 5 parameter bytes.
    std::size_t n = U8(r, 0) + 256u * U8(r, 1);
    if (r.size() < 2 + n) return std::nullopt;
    std::string_view p = r.substr(2, n);
    // Only functions whose first parameter byte is 0x31 and that have at least 3 parameter bytes
    // act; all others are still consumed whole.
    if (p.size() >= 3 && p[0] == 0x31) {
        switch (p[1]) {
            case 0x43: moduloQRCode_ = std::max<int>(U8(p, 2), 1); break;
            // The level comes as an ASCII digit, '0' to '3' giving L to H; any other byte, a raw 0
            // included, falls to L through NivelPorNumero.
            case 0x45: nivelQRCode_ = NivelPorNumero(U8(p, 2) - '0'); break;
            case 0x50: dadosQRCode_ = std::string(p.substr(3)); break;
            // Prints whatever the last store call left, or nothing when no data was stored.
            case 0x51: QRCode(dadosQRCode_); break;
            default: break;
        }
    }
    return 2 + n;
}

// GS ( fn pL pH parâmetros / ESC ( fn pL pH parâmetros (logo, gráficos...): pulados inteiros
std::optional<std::size_t> TInterpretador::IgnorarComprimento(std::string_view r) {
    // r[0] is fn, followed by a little-endian length: fn, 05, 00 and five bytes consume 8.
    if (r.size() < 3) return std::nullopt;
    std::size_t n = U8(r, 1) + 256u * U8(r, 2);
    if (r.size() < 3 + n) return std::nullopt;
    return 3 + n;
}

// GS k Q e s versão modo LE16(tamanho) dados
std::optional<std::size_t> TInterpretador::QRCodeBematech(std::string_view r) {
    // Six header bytes: level, module size, version, mode and a 16-bit length; version and mode
    // are skipped.
    if (r.size() < 6) return std::nullopt;
    std::size_t n = U8(r, 4) + 256u * U8(r, 5);
    if (r.size() < 6 + n) return std::nullopt;
    nivelQRCode_ = NivelPorNumero(U8(r, 0));
    moduloQRCode_ = std::max<int>(U8(r, 1), 1);
    QRCode(std::string(r.substr(6, n)));
    return 6 + n;
}

// GS o 00 m 00 t
std::optional<std::size_t> TInterpretador::ConfigQRCodeElgin(std::string_view r) {
    // Only the module size in the second byte is used; the other three bytes are consumed without
    // effect.
    if (r.size() < 4) return std::nullopt;
    moduloQRCode_ = std::max<int>(U8(r, 1), 1);
    return 4;
}

// GS k 0B nível "A," dados NUL
std::optional<std::size_t> TInterpretador::QRCodeElgin(std::string_view r) {
    // The level letter is at r[0] and the data starts at offset 3, after two bytes that are
    // skipped, running to the NUL.
    std::size_t fim = r.size() < 3 ? std::string_view::npos : r.find('\0', 3);
    if (fim == std::string_view::npos) return std::nullopt;
    nivelQRCode_ = NivelPorLetra(r[0]);
    QRCode(std::string(r.substr(3, fim - 3)));
    return fim + 1;
}

// ESC 81 LE16(tamanho + 2) módulo nível dados
std::optional<std::size_t> TInterpretador::QRCodeDaruma(std::string_view r) {
    // The length counts the module and level bytes, so the data is n - 2 bytes: n = 12 gives 10
    // data bytes and 14 bytes consumed.
    if (r.size() < 4) return std::nullopt;
    std::size_t n = U8(r, 0) + 256u * U8(r, 1);
    if (n < 2 || r.size() < 2 + n) return std::nullopt;
    moduloQRCode_ = std::max<int>(U8(r, 2), 1);
    nivelQRCode_ = NivelPorLetra(r[3]);
    QRCode(std::string(r.substr(4, n - 2)));
    return 2 + n;
}

void TInterpretador::QRCode(std::string dados) {
    // Empty data produces no block.
    if (dados.empty()) return;
    if (!linha_.empty()) EmitirLinha();
    Emitir({.tipo = TTipoBloco::QRCode,
            .alinhamento = alinhamento_,
            .dados = std::move(dados),
            .larguraModulo = moduloQRCode_,
            .nivel = nivelQRCode_});
}

}  // namespace

// Data that does not start with '{' is returned unchanged. Otherwise it starts in subset B: "{A",
// "{B" and "{C" switch subsets, "{{" gives one brace and any other "{x" is dropped. In subset C
// each byte below 100 becomes two digits (byte 7 gives "07") and larger bytes are dropped; a final
// lone '{' is kept as text in A or B.
std::string DecodificarDadosCode128(std::string_view dados) {
    if (dados.empty() || dados[0] != '{') return std::string(dados);
    std::string r;
    char subconjunto = 'B';
    for (std::size_t i = 0; i < dados.size(); ++i) {
        if (dados[i] == '{' && i + 1 < dados.size()) {
            char c = dados[++i];
            if (c == 'A' || c == 'B' || c == 'C') subconjunto = c;
            if (c == '{') r += '{';
            continue;  // demais ({1, {S...) são funções sem texto
        }
        uint8_t b = U8(dados, i);
        if (subconjunto != 'C') {
            r += dados[i];
        } else if (b < 100) {
            r += static_cast<char>('0' + b / 10);
            r += static_cast<char>('0' + b % 10);
        }
    }
    return r;
}

// A new interpreter per call, so font, page and QR state never carry over from one stream to the
// next.
TBobinaInterpretada InterpretarBobina(std::string_view bytes, const TConfigBobina& cfg) {
    return TInterpretador(cfg).Executar(bytes);
}

}  // namespace quir
