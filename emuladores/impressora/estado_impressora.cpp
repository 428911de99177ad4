/*
 * Answers the status and identification queries of an emulated receipt printer from a
 * TEstadoImpressora. LerEstado lays the INI values over a default state.
 * TProcessadorConsultas::Receber walks the incoming bytes, tries each kConsultas entry that the
 * state's family understands, and appends that entry's reply. Bytes that match no query are
 * skipped one at a time, and a query cut at the end of a chunk is held in pendente_ and joined to
 * the next chunk. Each reply is built by OR-ing fixed bits with bits chosen by the state flags.
 */
#include "emuladores/impressora/estado_impressora.h"

#include "comum/ini.h"
#include "comum/texto.h"

namespace quir::emulador {
namespace {

using E = TEstadoImpressora;

// Keeps the low 8 bits.
char B(int v) { return static_cast<char>(v & 0xFF); }
// Yields the bits only when the condition holds, so a reply byte is the OR of several Se terms.
int Se(bool condicao, int bits) { return condicao ? bits : 0; }

// Cuts or pads with spaces to exactly tamanho characters.
std::string Ajustado(const std::string& s, std::size_t tamanho) {
    std::string r = s.substr(0, tamanho);
    r.resize(tamanho, ' ');
    return r;
}

// Cada consulta: bytes fixos (o último pode variar), famílias que a entendem e a resposta
struct TConsulta {
    std::string prefixo;
    bool comParametro;  // um byte a mais depois do prefixo
    // Family filter: a query is recognized only for the families this returns true for.
    bool (*atende)(TFamilia);
    std::string (*responder)(const E&, unsigned char parametro);
};

bool EhEscPos(TFamilia f) { return f == TFamilia::EscPos; }
bool EhBematechOuElgin(TFamilia f) { return f == TFamilia::Bematech || f == TFamilia::Elgin; }
bool EhEnq(TFamilia f) { return f == TFamilia::Elgin || f == TFamilia::Daruma; }
bool EhDaruma(TFamilia f) { return f == TFamilia::Daruma; }

std::string DleEot(const E& e, unsigned char n) {
    switch (n) {
        case 1:
            return {
                B(0x12 | Se(!e.gavetaAberta, 0x04) | Se(e.offLine, 0x08) | Se(e.erro, 0x20) | Se(e.imprimindo, 0x40))};
        case 2:
            return {
                B(0x12 | Se(e.tampaAberta, 0x04) | Se(e.imprimindo, 0x08) | Se(e.semPapel, 0x20) | Se(e.erro, 0x40))};
        case 4: return {B(0x12 | Se(e.poucoPapel, 0x0C) | Se(e.semPapel, 0x60))};
        // An unknown parameter produces no reply, but the query bytes are still consumed.
        default: return "";
    }
}

std::string GsI(const E& e, unsigned char n) {
    switch (n) {
        // Each identity reply is "_", the text, and a NUL byte kept inside the string.
        case 0x41: return "_" + e.firmware + '\0';
        case 0x42: return "_" + e.fabricante + '\0';
        case 0x43: return "_" + e.modelo + '\0';
        case 0x44: return "_" + e.serial + '\0';
        case 0x32: return {B(Se(e.guilhotina, 0x02))};
        // An unknown parameter answers one zero byte, unlike DleEot, which answers nothing.
        default: return {B(0)};
    }
}

std::string StatusBematech(const E& e, unsigned char) {
    // Five bytes; only the first three depend on the state, and the last two stay zero.
    std::string r(5, '\0');
    r[0] = B(Se(e.imprimindo, 0x04) | Se(e.offLine, 0x08));
    r[1] = B(Se(e.poucoPapel, 0x02) | Se(e.semPapel, 0x24) | Se(!e.gavetaAberta, 0x10) | Se(e.erro, 0x40) |
             Se(!e.tampaAberta, 0x80));
    r[2] = B(Se(!e.guilhotina, 0x04));
    return r;
}

std::string InfoBematech(const E& e, unsigned char n) {
    switch (n) {
        case 0: return Ajustado(e.modelo, 10);
        // The serial goes out unpadded, unlike model and firmware.
        case 1: return e.serial;
        case 3: return Ajustado(e.firmware, 3);
        default: return "";
    }
}

std::string Enq(const E& e, unsigned char) {
    // Daruma and Elgin share this query but place the flags in different bits.
    if (e.familia == TFamilia::Daruma)
        return {B(Se(e.imprimindo, 0x01) | Se(e.erro, 0x08) | Se(!e.offLine, 0x10) | Se(e.semPapel, 0x20) |
                  Se(e.tampaAberta, 0x80))};
    return {B(Se(!e.offLine, 0x01) | Se(e.semPapel, 0x02) | Se(e.gavetaAberta, 0x04) | Se(!e.tampaAberta, 0x08) |
              Se(e.poucoPapel, 0x10))};
}

std::string GsEnq(const E& e, unsigned char) {
    return {B(Se(e.poucoPapel, 0x01) | Se(e.semPapel, 0x02) | Se(e.offLine, 0x08) | Se(!e.tampaAberta, 0x10) |
              Se(e.erro, 0x40) | Se(e.gavetaAberta, 0x80))};
}

std::string FirmwareDaruma(const E& e, unsigned char) { return ":" + e.firmware + "\r"; }
std::string ModeloDaruma(const E& e, unsigned char) { return ":" + e.modelo + "\r"; }

std::string ConfiguracaoDaruma(const E& e, unsigned char) {
    std::string r(48, '0');
    r[8] = e.guilhotina ? '1' : '0';
    // Any column count other than 34 or 52 reports '0'.
    r[11] = e.colunas == 34 ? '2' : e.colunas == 52 ? '1' : '0';
    // Position 39 carries the code page character as it is.
    r[39] = e.codPage;
    return r;
}

// Tried in order; the first entry whose family matches and whose prefix starts the remaining bytes
// answers.
const TConsulta kConsultas[] = {
    {"\x10\x04", true, EhEscPos, DleEot},
    {"\x1d\x49", true, EhEscPos, GsI},
    {"\x1d\xf8\x31", false, EhBematechOuElgin, StatusBematech},
    {"\x1d\xf9\x27", true, EhBematechOuElgin, InfoBematech},
    {"\x05", false, EhEnq, Enq},
    {"\x1d\x05", false, EhDaruma, GsEnq},
    {"\x1b\xc7", false, EhDaruma, FirmwareDaruma},
    {"\x1b\xc3", false, EhDaruma, ModeloDaruma},
    {"\x1b\xe5", false, EhDaruma, ConfiguracaoDaruma},
};

}  // namespace

std::optional<TFamilia> FamiliaPorNome(const std::string& nome) {
    std::string n = Minusculas(nome);
    // Compared in lower case, so "Daruma" and "DARUMA" both match; "epson" is taken as EscPos.
    if (n == "escpos" || n == "epson") return TFamilia::EscPos;
    if (n == "bematech") return TFamilia::Bematech;
    if (n == "elgin") return TFamilia::Elgin;
    if (n == "daruma") return TFamilia::Daruma;
    return std::nullopt;
}

TEstadoImpressora LerEstado(const std::filesystem::path& arquivo, const TEstadoImpressora& padrao) {
    TEstadoImpressora e = padrao;
    // An empty path returns the default unchanged, which is what happens when no state file is
    // given.
    if (arquivo.empty()) return e;
    TArquivoIni ini(arquivo);
    const char* s = "Impressora";
    // An unknown or absent family keeps the default one.
    if (auto f = FamiliaPorNome(ini.LerTexto(s, "Familia", ""))) e.familia = *f;
    e.semPapel = ini.LerBool(s, "SemPapel", e.semPapel);
    e.poucoPapel = ini.LerBool(s, "PoucoPapel", e.poucoPapel);
    e.tampaAberta = ini.LerBool(s, "TampaAberta", e.tampaAberta);
    e.gavetaAberta = ini.LerBool(s, "GavetaAberta", e.gavetaAberta);
    e.offLine = ini.LerBool(s, "OffLine", e.offLine);
    e.erro = ini.LerBool(s, "Erro", e.erro);
    e.imprimindo = ini.LerBool(s, "Imprimindo", e.imprimindo);
    e.mudo = ini.LerBool(s, "Mudo", e.mudo);
    e.fabricante = ini.LerTexto(s, "Fabricante", e.fabricante);
    e.modelo = ini.LerTexto(s, "Modelo", e.modelo);
    e.serial = ini.LerTexto(s, "Serial", e.serial);
    e.firmware = ini.LerTexto(s, "Firmware", e.firmware);
    e.colunas = static_cast<int>(ini.LerInteiro(s, "Colunas", e.colunas));
    e.guilhotina = ini.LerBool(s, "Guilhotina", e.guilhotina);
    std::string cp = ini.LerTexto(s, "CodPage", std::string(1, e.codPage));
    // Only the first character of CodPage is used, and an empty value keeps the default.
    if (!cp.empty()) e.codPage = cp[0];
    return e;
}

std::string TProcessadorConsultas::Receber(const std::string& bytes, const TEstadoImpressora& estado) {
    // Bytes held from the previous call go first, so a split query is completed.
    std::string dados = pendente_ + bytes;
    pendente_.clear();
    std::string respostas;
    std::size_t i = 0;
    while (i < dados.size()) {
        std::string_view resto(dados.data() + i, dados.size() - i);
        bool partida = false, atendida = false;
        for (const TConsulta& c : kConsultas) {
            if (!c.atende(estado.familia)) continue;
            std::size_t tamanho = c.prefixo.size() + (c.comParametro ? 1 : 0);
            // Too short for this query: if what remains could be its beginning, the bytes are held
            // instead of skipped. E.g. for EscPos a chunk ending in 0x10 is held, and the next
            // chunk bringing 0x04 0x01 completes the DleEot query with parameter 1.
            if (resto.size() < tamanho) {
                partida = partida || ComecaCom(c.prefixo, resto);
                continue;
            }
            if (!ComecaCom(resto, c.prefixo)) continue;
            auto parametro = c.comParametro ? static_cast<unsigned char>(resto[c.prefixo.size()]) : 0;
            // A mute printer still consumes the query, so its bytes aren't taken as anything else,
            // but it sends no reply.
            if (!estado.mudo) respostas += c.responder(estado, parametro);
            i += tamanho;
            atendida = true;
            break;
        }
        if (atendida) continue;
        // Reached only when no full query matched at this position; the held bytes run to the end
        // of the data.
        if (partida) {
            pendente_ = std::string(resto);
            break;
        }
        // Any other byte, such as print data, is passed over one at a time.
        ++i;
    }
    return respostas;
}

}  // namespace quir::emulador
