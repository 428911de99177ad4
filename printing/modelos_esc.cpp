/*
 * Builds the byte sequences that each ESC-family printer model sends for barcodes, QR codes, code
 * pages, logos, cash drawers, fonts and page mode. It also reads status and identification back
 * through command/response exchanges. Helpers in the anonymous namespace hold the shared pieces:
 * barcode system lookup, Code 128C packing, the QR function block and a table-driven status
 * reader. Each model class overrides only what differs, with TQuirEscDiebold reusing
 * TQuirEscPosEpson and TQuirEscElgin reusing TQuirEscBematech. Generators read the owning
 * printer's configuration at call time, so a tag that changes a setting affects the next command
 * generated, and TQuirEscDaruma's Configurado flag links ConfigurarModelo to GerarInicializacao.
 */
#include "printing/modelos_esc.h"

#include <algorithm>
#include <optional>

#include "comum/numeros.h"
#include "comum/texto.h"
#include "printing/posprinter.h"

namespace quir {
namespace {

using S = TQuirPosTipoStatus;

// Only the low 8 bits survive, so 300 becomes 0x2C; every single-byte command parameter in this
// file passes through here.
std::string Byte(int v) { return std::string(1, static_cast<char>(v & 0xFF)); }
// Low byte first, high byte second: 260 gives 04 01. Bits above the sixteenth are dropped, so
// 65536 gives 00 00.
std::string LE16(std::size_t v) { return Byte(static_cast<int>(v & 0xFF)) + Byte(static_cast<int>((v >> 8) & 0xFF)); }
// std::clamp requires minimo <= maximo, which every caller here satisfies with literal bounds.
int Limitar(int v, int minimo, int maximo) { return std::clamp(v, minimo, maximo); }

// ---- Códigos de barras ----

const TSistemaBarras* AcharSistema(std::span<const TSistemaBarras> tabela, const std::string& tag) {
    // Linear scan in table order; if two rows share a tag, the earlier row wins.
    for (const TSistemaBarras& s : tabela)
        if (tag == s.tag) return &s;
    // nullptr means the tag is not a barcode system of this table, and callers then send the
    // content as plain text.
    return nullptr;
}

// Pares de algarismos viram um byte cada ("1234" -> 0C 22)
std::string EmpacotarCode128C(const std::string& conteudo) {
    // Non-digits are discarded before pairing, so "12-345" is treated as "12345".
    std::string digitos;
    for (char c : conteudo)
        if (c >= '0' && c <= '9') digitos += c;
    // An odd digit count gets a leading zero so that every byte has two digits: "12345" becomes
    // "012345" and then bytes 01 17 2D.
    if (digitos.size() % 2 != 0) digitos = "0" + digitos;
    std::string r;
    // Each pair is read as a decimal number from 0 to 99 and stored as one byte.
    for (std::size_t i = 0; i < digitos.size(); i += 2) r += Byte((digitos[i] - '0') * 10 + (digitos[i + 1] - '0'));
    return r;
}

// ESC/POS: GS w, GS h, GS H, GS k m n dados. comSubtipo false: Code 128 sem prefixo de subtipo
std::string CodBarrasEscPos(const std::string& tag, const std::string& conteudo, const TQuirECFConfigBarras& cfg,
                            bool comSubtipo) {
    const TSistemaBarras* s = AcharSistema(SistemasCodBarrasEscPos(), tag);
    // An unknown tag produces no barcode command; the content goes out unchanged as ordinary text.
    if (!s) return conteudo;
    // Packing happens only when subtypes are in use, so with comSubtipo false the digits of a Code
    // 128C are sent as typed.
    std::string dados = comSubtipo && tag == "<code128c>" ? EmpacotarCode128C(conteudo) : conteudo;
    // The subtype prefix, such as "{B", is added unless the data already starts with '{', so a
    // caller can choose its own code set. Systems with an empty subtipo skip this step.
    if (comSubtipo && *s->subtipo && (dados.empty() || dados[0] != '{')) dados = s->subtipo + dados;
    // Truncation comes after the prefix is added, so the prefix counts toward the 255-byte limit.
    dados = dados.substr(0, 255);  // o tamanho vai num byte
    // Zero means unset and selects 2; any other width is forced into 1..4, so 7 becomes 4 and -1
    // becomes 1.
    int largura = cfg.LarguraLinha == 0 ? 2 : Limitar(cfg.LarguraLinha, 1, 4);
    // Height follows the same rule: 0 selects 50, and other values are clamped to 1..255.
    int altura = cfg.Altura == 0 ? 50 : Limitar(cfg.Altura, 1, 255);
    // The text-display parameter is 2 when MostrarCodigo is set and 0 otherwise. The length byte
    // sits between the system code and the data.
    return Hex("1D 77") + Byte(largura) + Hex("1D 68") + Byte(altura) + Hex("1D 48") + Byte(cfg.MostrarCodigo ? 2 : 0) +
           Hex("1D 6B") + Byte(s->codigo) + Byte(static_cast<int>(dados.size())) + dados;
}

// Diebold, Bematech e Elgin: todo Code 128 sai como "<code128>", sem prefixo de subtipo
std::string CodBarrasCode128Simples(const std::string& tag, const std::string& conteudo,
                                    const TQuirECFConfigBarras& cfg) {
    // The four Code 128 variants are treated as one system.
    bool code128 = tag == "<code128>" || tag == "<code128a>" || tag == "<code128b>" || tag == "<code128c>";
    // Code 128 goes out with subtypes off, so no "{B" prefix is added and 128C digits are not
    // packed. Other systems keep subtypes on, which changes nothing for them because their subtipo
    // is empty.
    return code128 ? CodBarrasEscPos("<code128>", conteudo, cfg, false) : CodBarrasEscPos(tag, conteudo, cfg, true);
}

// ---- QR Code ----

// Tamanho do módulo, nível de correção, dados e impressão (GS ( k ou ESC ( k)
std::string QRCodeFuncoes(char prefixo, const TQuirConfigQRCode& cfg, const std::string& dados) {
    // The prefix byte plus "( k" is repeated before each of the four functions that follow.
    std::string p = std::string(1, prefixo) + Hex("28 6B");
    // Functions are sent in this order: module size, error level as an ASCII digit, store data,
    // print. The store length is the data size plus 3 for the three function bytes before the
    // data, so 10 data bytes give 0D 00.
    return p + Hex("03 00 31 43") + Byte(cfg.LarguraModulo()) + p + Hex("03 00 31 45") + Byte('0' + cfg.ErrorLevel()) +
           p + LE16(dados.size() + 3) + Hex("31 50 30") + dados + p + Hex("03 00 31 51 30");
}

// Nível de correção em letra: 1 "M", 2 "Q", 3 "H"; os demais dão o padrão
char LetraNivel(int nivel, char padrao) { return nivel == 1 ? 'M' : nivel == 2 ? 'Q' : nivel == 3 ? 'H' : padrao; }

// ---- Páginas de código, na ordem de TQuirPosPaginaCodigo ----

const char* const kPaginasEpson[] = {"", "1B 74 00", "1B 74 02", "1B 74 12", "1B 74 03", "", "1B 74 10"};
// Rows are indexed by the TQuirPosPaginaCodigo value, so their order must follow that enum. An
// empty entry means the model sends no code-page command for that page.
const char* const kPaginasBematech[] = {"", "1B 74 03", "1B 74 02", "", "1B 74 04", "1B 74 08", ""};

// ---- Logo ----

// Caractere de algarismo vale o seu número; outro vale o próprio código
int ValorKeyCode(uint8_t k) { return k >= '0' && k <= '9' ? k - '0' : k; }

// Bit 0 marks a horizontal factor above 1 and bit 1 a vertical factor above 1: FatorX 2 with
// FatorY 1 gives 1, and both above 1 give 3.
int FatoresLogo(const TQuirConfigLogo& cfg) { return (cfg.FatorX > 1 ? 1 : 0) + (cfg.FatorY > 1 ? 2 : 0); }

// The two key-code bytes are read as a two-character decimal text, so '3' and '7' give 37. Text
// that does not parse gives nullopt.
std::optional<int> KeyCodesComoNumero(const TQuirConfigLogo& cfg) {
    std::string texto{static_cast<char>(cfg.KeyCode1), static_cast<char>(cfg.KeyCode2)};
    auto n = LerInteiro(texto);
    if (!n) return std::nullopt;
    return static_cast<int>(*n);
}

// ---- Status ----

// clang-format off
const std::vector<TConsultaStatus> kStatusEscPos = {
    {Hex("10 04 01"), 1, {{0, 0x04, false, S::stGavetaAberta}, {0, 0x08, true, S::stOffLine},
                          {0, 0x20, true, S::stErro}, {0, 0x40, true, S::stImprimindo}}},
    {Hex("10 04 02"), 1, {{0, 0x04, true, S::stTampaAberta}, {0, 0x08, true, S::stImprimindo},
                          {0, 0x20, true, S::stSemPapel}, {0, 0x40, true, S::stErro}}},
    {Hex("10 04 04"), 1, {{0, 0x0C, true, S::stPoucoPapel}, {0, 0x60, true, S::stSemPapel}}}};

// A single query with a 5-byte reply; its bit entries look at bytes 0 and 1.
const std::vector<TConsultaStatus> kStatusBematech = {
    {Hex("1D F8 31"), 5, {{0, 0x04, true, S::stImprimindo}, {0, 0x08, true, S::stOffLine},
                          {0, 0x10, true, S::stImprimindo}, {1, 0x02, true, S::stPoucoPapel},
                          {1, 0x04, true, S::stSemPapel}, {1, 0x10, false, S::stGavetaAberta},
                          {1, 0x20, true, S::stSemPapel}, {1, 0x40, true, S::stErro},
                          {1, 0x80, false, S::stTampaAberta}}}};

// One query with a one-byte reply; the ligados false entries fire only when their bit is clear.
const std::vector<TConsultaStatus> kStatusElgin = {
    {Hex("05"), 1, {{0, 0x01, false, S::stOffLine}, {0, 0x02, true, S::stSemPapel},
                    {0, 0x04, true, S::stGavetaAberta}, {0, 0x08, false, S::stTampaAberta},
                    {0, 0x10, true, S::stPoucoPapel}}}};

// Two queries, each read as one byte, whose results are merged into the same status.
const std::vector<TConsultaStatus> kStatusDaruma = {
    {Hex("05"), 1, {{0, 0x01, true, S::stImprimindo}, {0, 0x08, true, S::stErro}, {0, 0x10, false, S::stOffLine},
                    {0, 0x20, true, S::stSemPapel}, {0, 0x80, true, S::stTampaAberta}}},
    {Hex("1D 05"), 1, {{0, 0x01, true, S::stPoucoPapel}, {0, 0x02, true, S::stSemPapel},
                       {0, 0x08, true, S::stOffLine}, {0, 0x10, false, S::stTampaAberta},
                       {0, 0x40, true, S::stErro}, {0, 0x80, true, S::stGavetaAberta}}}};
// clang-format on

// Cada consulta com 500 ms; falha na troca marca erro de leitura e encerra.
// vazioSemEfeito: resposta vazia não acrescenta nada (senão, resposta curta é falha)
void LerStatusPorTabela(TQuirPosPrinter& impressora, const std::vector<TConsultaStatus>& consultas,
                        TQuirPosStatus& status, bool vazioSemEfeito) {
    // Queries run in table order, and a read failure stops the loop, so statuses from earlier
    // queries are kept but later queries are skipped.
    for (const TConsultaStatus& c : consultas) {
        std::string r;
        try {
            // The expected byte count from the table limits the read; each query has its own 500
            // ms timeout.
            r = impressora.TxRx(c.comando, c.bytes, 500, false);
        } catch (const std::exception&) {
            status.Incluir(S::stErroLeitura);
            return;
        }
        // Only the Epson path passes true: there, an empty reply is ignored and the next query
        // still runs.
        if (r.empty() && vazioSemEfeito) continue;
        // A reply shorter than the table expects cannot be indexed by the bit entries, so it ends
        // the read with stErroLeitura.
        if (r.size() < static_cast<std::size_t>(c.bytes)) {
            status.Incluir(S::stErroLeitura);
            return;
        }
        for (const TBitStatus& b : c.bits) {
            // For mask 0x0C with ligados true, reply 0x0C sets the status and 0x04 does not. With
            // ligados false, the status is set only when every masked bit is clear.
            auto valor = static_cast<uint8_t>(r[static_cast<std::size_t>(b.indiceByte)]) & b.mascara;
            if (b.ligados ? valor == b.mascara : valor == 0) status.Incluir(b.status);
        }
    }
}

// ---- Identificação ----

// Resposta de um comando; nullopt quando a impressora não responde
std::optional<std::string> Perguntar(TQuirPosPrinter& impressora, const std::string& comando, int bytes,
                                     std::optional<char> terminador = std::nullopt) {
    try {
        // With a terminator the read stops at that byte, and the bytes argument is not used.
        if (terminador) return impressora.TxRx(comando, static_cast<uint8_t>(*terminador), 500, true);
        return impressora.TxRx(comando, bytes, 500, false);
    } catch (const std::exception&) {
        // Any exception becomes nullopt, so a query that fails just adds no line to the
        // identification text.
        return std::nullopt;
    }
}

// Lines end in CRLF; ValorInfo normalizes both line endings when reading them back.
std::string LinhaInfo(const std::string& chave, const std::string& valor) { return chave + "=" + valor + "\r\n"; }

// Drops the first byte of a reply. An empty reply stays empty.
std::string SemPrimeiroByte(const std::string& s) { return s.empty() ? s : s.substr(1); }

// Valor de uma chave nas linhas "chave=valor"
std::optional<std::string> ValorInfo(const std::string& info, const std::string& chave) {
    // The key is matched together with "=", so "Modelo" does not match a line "ModeloX=1". The
    // first matching line wins: "Colunas=48" gives "48".
    for (const std::string& linha : Dividir(TrocarTodos(info, "\r\n", "\n"), '\n'))
        if (ComecaCom(linha, chave + "=")) return linha.substr(chave.size() + 1);
    return std::nullopt;
}

// All Code 128 tags share system code 0x49 and differ only in the subtype prefix, with plain
// "<code128>" using the same "{B" as "<code128b>".
const TSistemaBarras kSistemasEscPos[] = {
    {"<upca>", 0x41, ""},      {"<upce>", 0x42, ""},       {"<ean13>", 0x43, ""},      {"<ean8>", 0x44, ""},
    {"<code39>", 0x45, ""},    {"<inter>", 0x46, ""},      {"<codabar>", 0x47, ""},    {"<code93>", 0x48, ""},
    {"<code128>", 0x49, "{B"}, {"<code128b>", 0x49, "{B"}, {"<code128a>", 0x49, "{A"}, {"<code128c>", 0x49, "{C"},
    {"<msi>", 0x52, ""}};

// This table has no subtype prefixes, and all four Code 128 tags map to code 5.
const TSistemaBarras kSistemasDaruma[] = {
    {"<ean13>", 1, ""},    {"<ean8>", 2, ""},     {"<std>", 3, ""},      {"<inter>", 4, ""},  {"<code128>", 5, ""},
    {"<code128a>", 5, ""}, {"<code128b>", 5, ""}, {"<code128c>", 5, ""}, {"<code39>", 6, ""}, {"<code93>", 7, ""},
    {"<upca>", 8, ""},     {"<codabar>", 9, ""},  {"<msi>", 10, ""},     {"<code11>", 11, ""}};

}  // namespace

// These spans view static arrays, so they remain valid for the life of the program.
std::span<const TSistemaBarras> SistemasCodBarrasEscPos() { return kSistemasEscPos; }
std::span<const TSistemaBarras> SistemasCodBarrasDaruma() { return kSistemasDaruma; }

// ---- EscEpsonP2 ----

TQuirEscEpsonP2::TQuirEscEpsonP2(TQuirPosPrinter& impressora) : TQuirPosPrinterClass(impressora) {
    ModeloStr = "EscEpsonP2";
    // The command table and the unsupported-tag list both come from the same family value.
    Cmd = ComandosDaFamilia(TFamiliaComandos::EscEpsonP2);
    TagsNaoSuportadas = TagsNaoSuportadasDaFamilia(TFamiliaComandos::EscEpsonP2);
}

// ---- EscPosEpson ----

TQuirEscPosEpson::TQuirEscPosEpson(TQuirPosPrinter& impressora)
    : TQuirEscPosEpson(impressora, TFamiliaComandos::EscPosEpson) {
    // The delegating constructor loads the EscPosEpson tables; only the model name is set here.
    ModeloStr = "EscPosEpson";
}

// Protected so that TQuirEscDiebold can reuse all Epson generators with its own command table.
TQuirEscPosEpson::TQuirEscPosEpson(TQuirPosPrinter& impressora, TFamiliaComandos familia)
    : TQuirPosPrinterClass(impressora) {
    Cmd = ComandosDaFamilia(familia);
    TagsNaoSuportadas = TagsNaoSuportadasDaFamilia(familia);
}

std::string TQuirEscPosEpson::GerarCodBarras(const std::string& tag, const std::string& conteudo) {
    // Subtypes are on: Code 128 gets its prefix and Code 128C digits are packed in pairs.
    return CodBarrasEscPos(tag, conteudo, impressora_.ConfigBarras, true);
}

std::string TQuirEscPosEpson::GerarQRCode(const std::string& dados) {
    const TQuirConfigQRCode& cfg = impressora_.ConfigQRCode;
    // The model-selection function comes first, with Tipo() sent as an ASCII digit. The shared
    // four-function block follows with the 0x1d prefix.
    return Hex("1D 28 6B 04 00 31 41") + Byte('0' + cfg.Tipo()) + Byte(0) + QRCodeFuncoes('\x1d', cfg, dados);
}

std::string TQuirEscPosEpson::GerarPaginaCodigo(TQuirPosPaginaCodigo pagina) {
    // The enum value indexes kPaginasEpson directly.
    return Hex(kPaginasEpson[static_cast<int>(pagina)]);
}

std::string TQuirEscPosEpson::GerarLogo() {
    const TQuirConfigLogo& cfg = impressora_.ConfigLogo;
    // A nonzero second key code selects the two-key form, with both keys and the scale factors
    // sent as raw bytes. Otherwise the one-key form is used, with ValorKeyCode turning '1' into 1
    // and the factors packed by FatoresLogo.
    if (cfg.KeyCode2 != 0)
        return Hex("1D 28 4C 06 00 30 45") + Byte(cfg.KeyCode1) + Byte(cfg.KeyCode2) + Byte(cfg.FatorX) +
               Byte(cfg.FatorY);
    return Hex("1C 70") + Byte(ValorKeyCode(cfg.KeyCode1)) + Byte(FatoresLogo(cfg));
}

std::string TQuirEscPosEpson::GerarGaveta(int gaveta) {
    const TQuirConfigGaveta& cfg = impressora_.ConfigGaveta;
    // Drawer numbers of 1 or less select pin value 0, and any higher number selects 1. The on and
    // off times are sent as raw bytes.
    return Hex("1B 70") + Byte(gaveta > 1 ? 1 : 0) + Byte(cfg.TempoON) + Byte(cfg.TempoOFF);
}

std::string TQuirEscPosEpson::GerarFonte(TQuirPosFonte atributo, bool ligar) {
    using F = TQuirPosFonte;
    // Only these five attributes map to ESC ! bits; every other attribute is handled by the base
    // class.
    if (atributo != F::Condensado && atributo != F::Expandido && atributo != F::Negrito && atributo != F::Sublinhado &&
        atributo != F::AlturaDupla)
        return TQuirPosPrinterClass::GerarFonte(atributo, ligar);
    // ESC ! replaces all of its bits at once, so the value is built from a copy of the full
    // current state with this change applied. This keeps other attributes on. The printer's own
    // state is updated afterwards by MudarFonte.
    TQuirPosEstadoFonte e = impressora_.EstadoFonte();
    e.Definir(atributo, ligar);
    // Negrito together with Sublinhado gives 0x08 + 0x80 = 0x88.
    int n = (e.Tem(F::Condensado) ? 0x01 : 0) + (e.Tem(F::Negrito) ? 0x08 : 0) + (e.Tem(F::AlturaDupla) ? 0x10 : 0) +
            (e.Tem(F::Expandido) ? 0x20 : 0) + (e.Tem(F::Sublinhado) ? 0x80 : 0);
    std::string r = Hex("1B 21") + Byte(n);
    // ESC ! does not carry inverted or italic, so these are sent again whenever they are active,
    // so that they stay on.
    if (e.Tem(F::Invertido)) r += Cmd.LigaInvertido;
    if (e.Tem(F::Italico)) r += Cmd.LigaItalico;
    return r;
}

std::string TQuirEscPosEpson::GerarConfigModoPagina() {
    const TQuirConfigModoPagina& cfg = impressora_.ConfigModoPagina;
    // Converts the direction enum value from 0..3 into the command value. TraduzirAcaoBloco keeps
    // Direcao within 0..3.
    static const int direcoes[] = {0, 3, 2, 1};
    // Each of the four area values goes as 16-bit little endian, so Largura 512 is sent as 00 02.
    return Hex("1B 54") + Byte(direcoes[static_cast<int>(cfg.Direcao)]) + GerarEspacoLinhas(cfg.EspacoEntreLinhas) +
           Hex("1B 57") + LE16(static_cast<std::size_t>(cfg.Esquerda)) + LE16(static_cast<std::size_t>(cfg.Topo)) +
           LE16(static_cast<std::size_t>(cfg.Largura)) + LE16(static_cast<std::size_t>(cfg.Altura));
}

void TQuirEscPosEpson::LerStatusModelo(TQuirPosStatus& status) {
    // This is the only model that passes vazioSemEfeito true.
    LerStatusPorTabela(impressora_, kStatusEscPos, status, true);
}

std::string TQuirEscPosEpson::LerInfoModelo() {
    // Each reply is read up to a NUL terminator.
    static const std::pair<const char*, const char*> consultas[] = {
        {"1D 49 42", "Fabricante"}, {"1D 49 41", "Firmware"}, {"1D 49 43", "Modelo"}, {"1D 49 44", "Serial"}};
    std::string r;
    for (const auto& [comando, chave] : consultas)
        if (auto v = Perguntar(impressora_, Hex(comando), 0, '\0')) r += LinhaInfo(chave, SemPrimeiroByte(*v));
    // Bit 0x02 of the reply's first byte gives Guilhotina "1"; a clear bit gives "0".
    if (auto g = Perguntar(impressora_, Hex("1D 49 32"), 1); g && !g->empty())
        r += LinhaInfo("Guilhotina", ((*g)[0] & 0x02) ? "1" : "0");
    return r;
}

// ---- EscDiebold ----

TQuirEscDiebold::TQuirEscDiebold(TQuirPosPrinter& impressora)
    : TQuirEscPosEpson(impressora, TFamiliaComandos::EscDiebold) {
    ModeloStr = "EscDiebold";
}

std::string TQuirEscDiebold::GerarCodBarras(const std::string& tag, const std::string& conteudo) {
    // Code 128 is always sent without a subtype prefix on this model.
    return CodBarrasCode128Simples(tag, conteudo, impressora_.ConfigBarras);
}

std::string TQuirEscDiebold::GerarQRCode(const std::string& dados) {
    // The second parameter is '0' when the current alignment is 0 and '1' for any other alignment.
    // The common block then follows with the 0x1b prefix.
    return Hex("1B 28 6B 03 00 31 42") + Byte(impressora_.AlinhamentoAtual() == 0 ? '0' : '1') +
           QRCodeFuncoes('\x1b', impressora_.ConfigQRCode, dados);
}

std::string TQuirEscDiebold::GerarLogo() {
    // The two key codes are read as one number, default 0, and clamped to 0..9, so '4','2' gives
    // 42 and then 9.
    int n = Limitar(KeyCodesComoNumero(impressora_.ConfigLogo).value_or(0), 0, 9);
    return Hex("1D 30 39") + Byte(n);
}

// No query is sent; only the manufacturer line is returned.
std::string TQuirEscDiebold::LerInfoModelo() { return LinhaInfo("Fabricante", "Diebold"); }

// ---- EscBematech ----

TQuirEscBematech::TQuirEscBematech(TQuirPosPrinter& impressora) : TQuirPosPrinterClass(impressora) {
    ModeloStr = "EscBematech";
    Cmd = ComandosDaFamilia(TFamiliaComandos::EscBematech);
    TagsNaoSuportadas = TagsNaoSuportadasDaFamilia(TFamiliaComandos::EscBematech);
}

std::string TQuirEscBematech::GerarCodBarras(const std::string& tag, const std::string& conteudo) {
    // Same Code 128 handling as TQuirEscDiebold.
    return CodBarrasCode128Simples(tag, conteudo, impressora_.ConfigBarras);
}

std::string TQuirEscBematech::GerarQRCode(const std::string& dados) {
    const TQuirConfigQRCode& cfg = impressora_.ConfigQRCode;
    // The error level is sent as a raw byte and the module width is doubled, so width 3 is sent as
    // 6. The length here covers only the data, with no +3.
    return Hex("1D 6B 51") + Byte(cfg.ErrorLevel()) + Byte(2 * cfg.LarguraModulo()) + Hex("00 01") +
           LE16(dados.size()) + dados;
}

std::string TQuirEscBematech::GerarPaginaCodigo(TQuirPosPaginaCodigo pagina) {
    // The enum value indexes kPaginasBematech directly.
    return Hex(kPaginasBematech[static_cast<int>(pagina)]);
}

std::string TQuirEscBematech::GerarLogo() {
    const TQuirConfigLogo& cfg = impressora_.ConfigLogo;
    // With a second key code, the two-digit number is clamped to 0..255 and defaults to 1 when it
    // does not parse. Otherwise ValorKeyCode of the first key is used.
    int n = cfg.KeyCode2 != 0 ? Limitar(KeyCodesComoNumero(cfg).value_or(1), 0, 255) : ValorKeyCode(cfg.KeyCode1);
    return Hex("1C 70") + Byte(n) + Byte(FatoresLogo(cfg));
}

std::string TQuirEscBematech::GerarGaveta(int gaveta) {
    const TQuirConfigGaveta& cfg = impressora_.ConfigGaveta;
    // The command takes one time value, so the longer of the two is used: on 50 and off 200 give
    // 200.
    int tempo = std::max(cfg.TempoON, cfg.TempoOFF);
    // Drawers 0 and 1 use the first command, and any higher number uses the second.
    return Hex(gaveta < 2 ? "1B 76" : "1B 80") + Byte(tempo);
}

std::string TQuirEscBematech::GerarInicializacao() {
    // The model-specific sequence goes before the base initialization.
    return Hex("1D F9 20 00") + TQuirPosPrinterClass::GerarInicializacao();
}

void TQuirEscBematech::LerStatusModelo(TQuirPosStatus& status) {
    LerStatusPorTabela(impressora_, kStatusBematech, status, false);
}

std::string TQuirEscBematech::LerInfoModelo() {
    std::string r;
    // The model and firmware reads use fixed lengths of 10 and 3 bytes; the serial read uses 0 as
    // its expected count.
    if (auto v = Perguntar(impressora_, Hex("1D F9 27 00"), 10)) r += LinhaInfo("Modelo", *v);
    if (auto v = Perguntar(impressora_, Hex("1D F9 27 01"), 0)) r += LinhaInfo("Serial", *v);
    if (auto v = Perguntar(impressora_, Hex("1D F9 27 03"), 3)) r += LinhaInfo("Firmware", *v);
    // Reuses the 5-byte status query. Bit 0x04 of byte 2 set gives Guilhotina "0", and clear gives
    // "1".
    if (auto v = Perguntar(impressora_, Hex("1D F8 31"), 5); v && v->size() >= 5)
        r += LinhaInfo("Guilhotina", ((*v)[2] & 0x04) ? "0" : "1");
    return r;
}

// ---- EscElgin ----

TQuirEscElgin::TQuirEscElgin(TQuirPosPrinter& impressora) : TQuirEscBematech(impressora) { ModeloStr = "EscElgin"; }

// The configuration is sent first and then the print, with the data ended by a NUL. Error levels
// 1..3 are sent as letters, and any other level is sent as 'L'.
std::string TQuirEscElgin::GerarQRCode(const std::string& dados) {
    const TQuirConfigQRCode& cfg = impressora_.ConfigQRCode;
    return Hex("1D 6F 00") + Byte(cfg.LarguraModulo()) + Byte(0) + Byte(cfg.Tipo()) + Hex("1D 6B 0B") +
           Byte(LetraNivel(cfg.ErrorLevel(), 'L')) + Hex("41 2C") + dados + Byte(0);
}

void TQuirEscElgin::LerStatusModelo(TQuirPosStatus& status) {
    // All other behavior is inherited from TQuirEscBematech.
    LerStatusPorTabela(impressora_, kStatusElgin, status, false);
}

// ---- EscDaruma ----

TQuirEscDaruma::TQuirEscDaruma(TQuirPosPrinter& impressora) : TQuirPosPrinterClass(impressora) {
    ModeloStr = "EscDaruma";
    Cmd = ComandosDaFamilia(TFamiliaComandos::EscDaruma);
    TagsNaoSuportadas = TagsNaoSuportadasDaFamilia(TFamiliaComandos::EscDaruma);
    // This is the initial ratio; ConfigurarModelo replaces it once the model number is known.
    RazaoColunaFonte.Condensada = 0.8421;
}

std::string TQuirEscDaruma::ComandoModo(char modo) {
    // The payload is always 40 characters: 30 'X', the mode character, then 9 'X'.
    return Hex("1B C6") + std::string(30, 'X') + modo + std::string(9, 'X');
}

std::string TQuirEscDaruma::GerarCodBarras(const std::string& tag, const std::string& conteudo) {
    const TSistemaBarras* s = AcharSistema(SistemasCodBarrasDaruma(), tag);
    // An unknown tag is sent as plain text.
    if (!s) return conteudo;
    const TQuirECFConfigBarras& cfg = impressora_.ConfigBarras;
    // The ranges differ from the ESC/POS path: width defaults to 2 and is clamped to 2..5, while
    // height defaults to 50 and is clamped to 50..200.
    int largura = cfg.LarguraLinha == 0 ? 2 : Limitar(cfg.LarguraLinha, 2, 5);
    int altura = cfg.Altura == 0 ? 50 : Limitar(cfg.Altura, 50, 200);
    // No length byte is sent; the content is ended by a NUL. MostrarCodigo is sent as 1 or 0.
    return Hex("1B 62") + Byte(s->codigo) + Byte(largura) + Byte(altura) + Byte(cfg.MostrarCodigo ? 1 : 0) + conteudo +
           Byte(0);
}

std::string TQuirEscDaruma::GerarQRCode(const std::string& dados) {
    // Not const, because large data can change the stored module size.
    TQuirConfigQRCode& cfg = impressora_.ConfigQRCode;
    // Module size 0 selects 5, and other values are clamped to 3..7, so 9 becomes 7.
    int tamanho = cfg.LarguraModulo() == 0 ? 5 : Limitar(cfg.LarguraModulo(), 3, 7);
    // A NUL level byte is used when the level is not 1..3.
    char nivel = LetraNivel(cfg.ErrorLevel(), '\0');
    // For data over 256 bytes, an unset level becomes 'M'.
    if (dados.size() > 256) {
        if (nivel == '\0') nivel = 'M';
        // tamanho was already computed with a minimum of 3, so this QR code still uses that
        // clamped size.
        if (cfg.LarguraModulo() < 4) cfg.SetLarguraModulo(4);  // vale a partir do próximo QR Code
    }
    // The length counts the data plus the size and level bytes: 100 data bytes give 66 00.
    return Hex("1B 81") + LE16(dados.size() + 2) + Byte(tamanho) + Byte(nivel) + dados;
}

// A fixed sequence; the logo configuration is not read.
std::string TQuirEscDaruma::GerarLogo() { return Hex("16 08 16 09"); }

// The drawer number is ignored and the same command is always sent.
std::string TQuirEscDaruma::GerarGaveta(int) { return Hex("1B 70"); }

std::string TQuirEscDaruma::GerarInicializacao() {
    // The mode command is added only while Configurado is false.
    return (Configurado ? "" : ComandoModo('1')) + TQuirPosPrinterClass::GerarInicializacao();
}

void TQuirEscDaruma::ConfigurarModelo() {
    // Cleared first, so if any step below throws, initialization keeps sending the mode command.
    Configurado = false;
    int64_t modelo = 0;
    // Only bidirectional devices are queried. Other devices keep model 0 and get the old mode.
    if (impressora_.Device().EhBidirecional()) {
        std::string info = LerInfoModelo();
        // A column count is applied only when it parses and lies in 1..999.
        if (auto colunas = ValorInfo(info, "Colunas"))
            if (auto n = LerInteiro(*colunas); n && *n > 0 && *n < 1000)
                impressora_.SetColunasFonteNormal(static_cast<int>(*n));
        // A model value that does not parse counts as 0.
        if (auto m = ValorInfo(info, "Modelo")) modelo = LerInteiro(*m).value_or(0);
    }
    // Every model number up to 20000, including 0, selects ratio 0.8421 and mode '1'; higher
    // numbers select 0.75 and mode '0'.
    bool antigo = modelo <= 20000;
    RazaoColunaFonte.Condensada = antigo ? 0.8421 : 0.75;
    // The mode command goes straight to the device and does not pass through the print path or the
    // initialization logic.
    impressora_.Device().EnviaString(ComandoModo(antigo ? '1' : '0'));
    Configurado = true;
}

void TQuirEscDaruma::LerStatusModelo(TQuirPosStatus& status) {
    LerStatusPorTabela(impressora_, kStatusDaruma, status, false);
}

std::string TQuirEscDaruma::LerInfoModelo() {
    std::string r = LinhaInfo("Fabricante", "Daruma");
    // Firmware and model replies are read up to CR, and their first byte is dropped.
    if (auto v = Perguntar(impressora_, Hex("1B C7"), 0, '\r')) r += LinhaInfo("Firmware", SemPrimeiroByte(*v));
    if (auto v = Perguntar(impressora_, Hex("1B C3"), 0, '\r')) r += LinhaInfo("Modelo", SemPrimeiroByte(*v));
    auto e5 = Perguntar(impressora_, Hex("1B E5"), 0);
    // With no reply here, only the manufacturer, firmware and model lines are returned.
    if (!e5 || e5->empty()) return r;
    const std::string& s = *e5;
    // The 9th byte is copied as the Guilhotina value.
    if (s.size() >= 9) r += LinhaInfo("Guilhotina", s.substr(8, 1));
    char colunas = s.size() >= 12 ? s[11] : ' ';
    // The 12th byte sets the columns: '2' gives 34, '1' gives 52, and anything else gives 48,
    // including a reply too short to have a 12th byte.
    r += LinhaInfo("Colunas", colunas == '2' ? "34" : colunas == '1' ? "52" : "48");
    // The 40th byte, when present, is copied as CodPage.
    if (s.size() >= 40) r += LinhaInfo("CodPage", s.substr(39, 1));
    return r;
}

}  // namespace quir
