/*
 * Base model "Texto": most generators return empty strings or pass content through unchanged, so
 * each derived model overrides the virtual methods to emit its own commands. The command table
 * comes from the Texto family and is set in the constructor. GerarInicializacao reads line spacing
 * and the effective code page from the owning printer. PaginaDisponivel decides the code page by
 * probing GerarPaginaCodigo.
 */
#include "printing/modelo.h"

#include <algorithm>

#include "comum/texto.h"
#include "printing/modelos_esc.h"
#include "printing/posprinter.h"

namespace quir {

TQuirPosPrinterClass::TQuirPosPrinterClass(TQuirPosPrinter& impressora) : impressora_(impressora) {
    // This runs before any derived constructor body, so a derived model can still replace Cmd.
    Cmd = ComandosDaFamilia(TFamiliaComandos::Texto);
}

std::string TQuirPosPrinterClass::TraduzirBlocoModelo(const std::string&, const std::string& conteudo) {
    return conteudo;
}

std::string TQuirPosPrinterClass::GerarCodBarras(const std::string&, const std::string& conteudo) { return conteudo; }

std::string TQuirPosPrinterClass::GerarQRCode(const std::string&) { return ""; }

std::string TQuirPosPrinterClass::GerarEspacoLinhas(uint8_t espaco) {
    // Spacing 0 selects the model's default spacing command; otherwise the prefix is followed by
    // the value as one raw byte, e.g. 30 becomes prefix plus byte 0x1E.
    if (espaco == 0) return Cmd.EspacoEntreLinhasPadrao;
    // Without a prefix the model has no spacing command, and a bare byte would reach the paper as
    // text.
    if (Cmd.EspacoEntreLinhasPrefixo.empty()) return "";
    return Cmd.EspacoEntreLinhasPrefixo + static_cast<char>(espaco);
}

std::string TQuirPosPrinterClass::GerarPaginaCodigo(TQuirPosPaginaCodigo) { return ""; }

TQuirPosPaginaCodigo TQuirPosPrinterClass::PaginaDisponivel(TQuirPosPaginaCodigo pagina) {
    constexpr auto kReserva = TQuirPosPaginaCodigo::pc850;
    // If the model emits nothing for 850, it cannot switch pages by command, so every request is
    // returned unchanged, as always happens in this base class.
    const bool trocaPorComando = !GerarPaginaCodigo(kReserva).empty();
    // Example: a model with a command only for 850, asked for UTF-8, gets 850.
    if (pagina == TQuirPosPaginaCodigo::pcNone || !trocaPorComando || !GerarPaginaCodigo(pagina).empty()) return pagina;
    return kReserva;
}

std::string TQuirPosPrinterClass::GerarLogo() { return ""; }

std::string TQuirPosPrinterClass::GerarGaveta(int) { return ""; }

std::string TQuirPosPrinterClass::GerarInicializacao() {
    // Spacing goes first, then the code page command.
    return GerarEspacoLinhas(impressora_.EspacoEntreLinhas()) + GerarPaginaCodigo(impressora_.PaginaEfetiva());
}

std::string TQuirPosPrinterClass::GerarPuloLinhas(int linhas) {
    std::string r;
    // Each line is a space followed by the line-feed command, so 2 gives two such pairs; 0 or
    // negative gives nothing.
    for (int i = 0; i < linhas; ++i) r += " " + Cmd.PuloDeLinha;
    return r;
}

std::string TQuirPosPrinterClass::GerarFonte(TQuirPosFonte atributo, bool ligar) {
    switch (atributo) {
        case TQuirPosFonte::Condensado: return ligar ? Cmd.LigaCondensado : Cmd.DesligaCondensado;
        case TQuirPosFonte::Expandido: return ligar ? Cmd.LigaExpandido : Cmd.DesligaExpandido;
        case TQuirPosFonte::Negrito: return ligar ? Cmd.LigaNegrito : Cmd.DesligaNegrito;
        case TQuirPosFonte::Sublinhado: return ligar ? Cmd.LigaSublinhado : Cmd.DesligaSublinhado;
        case TQuirPosFonte::Invertido: return ligar ? Cmd.LigaInvertido : Cmd.DesligaInvertido;
        case TQuirPosFonte::Italico: return ligar ? Cmd.LigaItalico : Cmd.DesligaItalico;
        case TQuirPosFonte::FonteB: return ligar ? Cmd.FonteB : Cmd.FonteA;
        case TQuirPosFonte::AlturaDupla: return ligar ? Cmd.LigaAlturaDupla : Cmd.DesligaAlturaDupla;
        // Normal, and any value not listed, yields no command.
        case TQuirPosFonte::Normal: break;
    }
    return "";
}

std::string TQuirPosPrinterClass::GerarConfigModoPagina() { return ""; }

void TQuirPosPrinterClass::ConfigurarModelo() {}

void TQuirPosPrinterClass::LerStatusModelo(TQuirPosStatus&) {}

std::string TQuirPosPrinterClass::LerInfoModelo() { return ""; }

bool TQuirPosPrinterClass::Suporta(const std::string& tag) const {
    // The tag is lowercased before searching, so entries in TagsNaoSuportadas must be lowercase;
    // an empty list means every tag is supported.
    std::string t = Minusculas(tag);
    return std::find(TagsNaoSuportadas.begin(), TagsNaoSuportadas.end(), t) == TagsNaoSuportadas.end();
}

}  // namespace quir
