/*
 * Turns PDV_IMPFISCAL records into an XML data packet: a METADATA section with one FIELD per
 * column, then a ROWDATA section with one ROW per record. CP1252 texts are converted to UTF-8 and
 * then written as attribute values in which every code point outside printable ASCII becomes a
 * numeric character reference, so the output is ASCII. Date-times use a fixed compact layout. Null
 * values are left out of their ROW.
 */
#include "db/exportacao.h"

#include <cstdint>
#include <cstdio>

#include "comum/datahora.h"
#include "comum/paginacodigo.h"

namespace quir {
namespace {

const char* TipoCampo(TTipoColuna tipo) {
    // Integers become i4, date-times become dateTime, and both text kinds become string.
    switch (tipo) {
        case TTipoColuna::tcInteiro: return "i4";
        case TTipoColuna::tcDataHora: return "dateTime";
        case TTipoColuna::tcTexto:
        case TTipoColuna::tcTextoFixo: break;
    }
    return "string";
}

std::string Campo(const TColunaImpFiscal& c) {
    std::string campo = "<FIELD attrname=\"" + std::string(c.nome) + "\" fieldtype=\"" + TipoCampo(c.tipo) + "\"";
    if (c.obrigatoria) campo += " required=\"true\"";
    // Only text columns carry WIDTH, taken from the column size.
    if (c.tipo == TTipoColuna::tcTexto || c.tipo == TTipoColuna::tcTextoFixo)
        campo += " WIDTH=\"" + std::to_string(c.tamanho) + "\"";
    return campo + "/>";
}

// Próximo ponto de código de um texto UTF-8 válido
uint32_t ProximoCodigo(const std::string& s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    uint32_t c = byte(i);
    // The lead byte sets the number of continuation bytes (from 0xF0 three, from 0xE0 two, from
    // 0xC0 one), and the mask keeps its payload bits. For "é", C3 A9: 0x03<<6 | 0x29 = 0xE9.
    int extras = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    c &= extras == 3 ? 0x07 : extras == 2 ? 0x0F : extras == 1 ? 0x1F : 0x7F;
    ++i;
    // The i < s.size() check stops at the end of a truncated sequence instead of reading past it.
    for (int k = 0; k < extras && i < s.size(); ++k, ++i) c = (c << 6) | (byte(i) & 0x3F);
    return c;
}

// Caractere de controle que o XML 1.0 não aceita nem como referência (só TAB, LF e CR são
// aceitos). Vira um branco: o texto mantém o tamanho e, aparado, fica igual ao original.
bool ControleProibido(uint32_t c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

// Valor de atributo: ASCII visível como está (com as entidades do XML), o resto como referência
std::string Atributo(const std::string& cp1252) {
    std::string utf8 = Cp1252ParaUtf8(cp1252);
    std::string r;
    // Example: "a<é" becomes "a&lt;&#233;".
    for (std::size_t i = 0; i < utf8.size();) {
        uint32_t c = ProximoCodigo(utf8, i);
        switch (c) {
            case '&': r += "&amp;"; break;
            case '<': r += "&lt;"; break;
            case '>': r += "&gt;"; break;
            case '"': r += "&quot;"; break;
            default:
                if (ControleProibido(c))
                    r += ' ';
                else if (c >= 0x20 && c < 0x7F)
                    r += static_cast<char>(c);
                else
                    r += "&#" + std::to_string(c) + ";";
        }
    }
    return r;
}

std::string DataHoraPacote(TDataHora dh) {
    TPartesDataHora p = Decodificar(dh);
    char texto[32];
    // Four-digit year, month and day, a T, hh:mm:ss, then three-digit milliseconds with no
    // separator.
    std::snprintf(texto, sizeof texto, "%04d%02d%02dT%02d:%02d:%02d%03d", p.ano, p.mes, p.dia, p.hora, p.minuto,
                  p.segundo, p.milissegundo);
    return texto;
}

std::string ValorPacote(const TValor& v) {
    if (const auto* dh = std::get_if<TDataHora>(&v)) return DataHoraPacote(*dh);
    return Atributo(ValorComoTexto(v));
}

std::string Linha(std::span<const TColunaImpFiscal> colunas, const TRegistroImpFiscal& linha) {
    std::string row = "<ROW";
    for (const TColunaImpFiscal& c : colunas) {
        const TValor& v = linha.Valor(c.nome);
        // A null value leaves its attribute out of the ROW.
        if (!EhNulo(v)) row += " " + std::string(c.nome) + "=\"" + ValorPacote(v) + "\"";
    }
    return row + "/>";
}

}  // namespace

std::string PacoteXML(std::span<const TColunaImpFiscal> colunas, const std::vector<TRegistroImpFiscal>& linhas) {
    // Header and field list first, then every row, with the same column span driving both.
    std::string xml = "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    for (const TColunaImpFiscal& c : colunas) xml += Campo(c);
    xml += "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    for (const TRegistroImpFiscal& linha : linhas) xml += Linha(colunas, linha);
    return xml + "</ROWDATA></DATAPACKET>";
}

}  // namespace quir
