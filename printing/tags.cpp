/*
 * Holds the built-in tag table and turns tagged text into output. RegistrarTagsPadrao loads kTags
 * into a TQuirTags list with a lowercase index, and TQuirTagProcessor scans text with
 * AcharProximaTag, looks up each tag and splices in what its callbacks return. Single tags go to
 * AoTraduzirTag. For a block tag, the content up to its closing tag is decoded first, recursively,
 * and then passed with the tag to AoTraduzirTagBloco. TraduzirTags switches decoding off entirely,
 * IgnorarTags drops single tags and leaves block content raw, and TextoLiteral escapes text so
 * that its '<' survives a decode.
 */
#include "printing/tags.h"

#include "comum/paginacodigo.h"
#include "comum/texto.h"

namespace quir {
namespace {

// One row of the built-in table. bloco marks tags that wrap content up to a matching closing tag.
// parametro is the font attribute number for font actions, or the alignment (0 left, 1 center, 2
// right) for alignment actions.
struct TDefinicaoTag {
    const char* nome;
    const char* ajuda;  // UTF-8 no fonte
    bool bloco;
    TAcaoTag acao;
    int parametro;
};

// Atributos de fonte (numeração de GerarFonte)
constexpr int fCondensado = 1, fExpandido = 2, fNegrito = 3, fSublinhado = 4, fInvertido = 5, fItalico = 6, fFonteB = 7,
              fAlturaDupla = 8;

using A = TAcaoTag;

// Order matters here. Each entry's sequence number comes from its position, TagsCodBarras stops
// after the first 16 barcode and QR rows, and of two rows with the same name only the first is
// found by lookup. Names starting with '/' become tags such as </e>, so a </ad> that no <ad> block
// consumes acts as the single right-alignment tag.
const TDefinicaoTag kTags[] = {
    // Estilo
    {"e", "Liga Expandido", false, A::LigaFonte, fExpandido},
    {"/e", "Desliga Expandido", false, A::DesligaFonte, fExpandido},
    {"a", "Liga Altura Dupla", false, A::LigaFonte, fAlturaDupla},
    {"/a", "Desliga Altura Dupla", false, A::DesligaFonte, fAlturaDupla},
    {"n", "Liga Negrito", false, A::LigaFonte, fNegrito},
    {"/n", "Desliga Negrito", false, A::DesligaFonte, fNegrito},
    {"s", "Liga Sublinhado", false, A::LigaFonte, fSublinhado},
    {"/s", "Desliga Sublinhado", false, A::DesligaFonte, fSublinhado},
    {"c", "Liga Condensado", false, A::LigaFonte, fCondensado},
    {"/c", "Desliga Condensado", false, A::DesligaFonte, fCondensado},
    {"i", "Liga Italico", false, A::LigaFonte, fItalico},
    {"/i", "Desliga Italico", false, A::DesligaFonte, fItalico},
    {"/fn", "Fonte Normal", false, A::FonteNormal, 0},
    // Fonte e alinhamento
    {"/fa", "Liga Fonte Tipo A (normal)", false, A::DesligaFonte, fFonteB},
    {"/fb", "Liga Fonte Tipo B (condensada)", false, A::LigaFonte, fFonteB},
    {"in", "Liga Fonte Invertida (Fundo Preto)", false, A::LigaFonte, fInvertido},
    {"/in", "Desliga Fonte Invertida", false, A::DesligaFonte, fInvertido},
    {"/ae", "Liga Alinhamento a Esquerda", false, A::Alinhar, 0},
    {"/ce", "Liga Alinhamento ao Centro", false, A::Alinhar, 1},
    {"/ad", "Liga Alinhamento a Direita", false, A::Alinhar, 2},
    // Linhas
    {"/linha_simples", "Imprime Linha Simples", false, A::LinhaSimples, 0},
    {"/linha_dupla", "Imprime Linha Dupla", false, A::LinhaDupla, 0},
    {"/pular_linhas", "Pula N Linhas de acordo com propriedade do componente", false, A::PularLinhas, 0},
    // Ações
    {"/logo", "Imprime Logotipo já gravado na Impressora (use utilitário do fabricante)", false, A::Logo, 0},
    {"/corte_parcial", "Efetua Corte Parcial no Papel (não disponivel em alguns modelos)", false, A::CorteParcial, 0},
    {"/corte_total", "Efetua Corte Total no papel", false, A::CorteTotal, 0},
    {"/abre_gaveta", "Aciona a abertura da Gaveta de Dinheiro", false, A::AbreGaveta, 0},
    {"/beep", "Emite um Beep na Impressora (não disponivel em alguns modelos)", false, A::Beep, 0},
    {"/zera", "Reseta as configurações de Fonte Alinhamento.<LF>Ajusta Página de Código e Espaço entre Linhas", false,
     A::Zera, 0},
    {"/lf", "Pula para a própxima linha", false, A::Lf, 0},
    {"/cr", "Retorna para o Inicio da Linha", false, A::Cr, 0},
    {"/reset", "Reseta as configurações de Fonte Alinhamento", false, A::Reset, 0},
    // Blocos de alinhamento
    {"ad", "Texto Alinhado a Direita", true, A::BlocoAlinhado, 2},
    {"ae", "Texto Alinhado a Esquerda", true, A::BlocoAlinhado, 0},
    {"ce", "Texto Centralizado", true, A::BlocoAlinhado, 1},
    // Códigos de barras
    {"ean8", "Cod.Barras EAN8 - 7 numeros e 1 dig.verificador", true, A::CodBarras, 0},
    {"ean13", "Cod.Barras EAN13 - 12 numeros e 1 dig.verificador", true, A::CodBarras, 0},
    {"std", "Cod.Barras \"Standard 2 of 5\" - apenas números, tamanho livre", true, A::CodBarras, 0},
    {"inter", "Cod.Barras \"Interleaved 2 of 5\" - apenas números, tamanho PAR", true, A::CodBarras, 0},
    {"code11", "Cod.Barras Code11 - apenas números, tamanho livre", true, A::CodBarras, 0},
    {"code39", "Cod.Barras Code39 - Aceita: 0..9,A..Z, ,$,%,*,+,-,.,/, tamanho livre", true, A::CodBarras, 0},
    {"code93", "Cod.Barras Code93 - Aceita: 0..9,A..Z,-,., ,$,/,+,%, tamanho livre", true, A::CodBarras, 0},
    {"code128", "Cod.Barras Code128 - Todos os caracteres ASCII, tamanho livre", true, A::CodBarras, 0},
    {"upca", "Cod.Barras UPCA - 11 numeros e 1 dig.verificador", true, A::CodBarras, 0},
    {"upce", "Cod.Barras UPCE - 11 numeros e 1 dig.verificador", true, A::CodBarras, 0},
    {"codabar", "Cod.Barras CodaBar - Aceita: 0..9,A..D,a..d,$,+,-,.,/,:, tamanho livre", true, A::CodBarras, 0},
    {"msi", "Cod.Barra MSI - Apenas números, 1 dígito verificador", true, A::CodBarras, 0},
    {"code128a", "Cod.Barras Code128 - Subtipo A", true, A::CodBarras, 0},
    {"code128b", "Cod.Barras Code128 - Subtipo B (padrão) = <code128>", true, A::CodBarras, 0},
    {"code128c", "Cod.Barras Code128 - Subtipo C (informar valores em BCD)", true, A::CodBarras, 0},
    {"qrcode", "Cod.Barras QrCode", true, A::QRCode, 0},
    // Demais tags
    {"abre_gaveta", "Abertura de Gaveta Específica (1 ou 2)", true, A::AbreGavetaN, 0},
    {"barra_mostrar", "Configura se deve exibir conteudo abaixo do Cod.Barras: 0-NAO; 1-SIM", true, A::BarraMostrar, 0},
    {"barra_largura", "Configura a Largura das Barras do Cod.Barras: 0 a 5. (0=default)", true, A::BarraLargura, 0},
    {"barra_altura", "Configura a Altura do Cod.Barras: 0 a 255. (0=default)", true, A::BarraAltura, 0},
    {"qrcode", "Imprime QRCode de acordo com \"ConfigQRCode\"", true, A::QRCode, 0},
    {"qrcode_tipo", "Configura o Tipo de QRCode: 1,2", true, A::QRCodeTipo, 0},
    {"qrcode_largura", "Configura a Largura do QRCode: 1 a 16", true, A::QRCodeLargura, 0},
    {"qrcode_error", "Configura o Error Level do QRCode: 0 a 3", true, A::QRCodeError, 0},
    {"mp", "Liga Modo de Impressão em Página (em memória)", false, A::LigaModoPagina, 0},
    {"/mp", "Desliga Modo de Impressão Página (em memória)", false, A::DesligaModoPagina, 0},
    {"/mp_imprimir", "Comanda a Impressão da Página na memória", false, A::ImprimePagina, 0},
    {"mp_direcao", "Direção Texto no Modo Página: 0-Esquerda/Direta, 1-Topo/Baixo, 2-Direita/Esquerda, 3-Baixo/Topo",
     true, A::MpDirecao, 0},
    {"mp_esquerda", "Posição Inicial Horizontal Modo Página (Esquerda)", true, A::MpEsquerda, 0},
    {"mp_topo", "Posição Inicial Vertical Modo Página (Topo)", true, A::MpTopo, 0},
    {"mp_largura", "Largura da Região no Modo Página", true, A::MpLargura, 0},
    {"mp_altura", "Altura da Região no Modo Página", true, A::MpAltura, 0},
    {"mp_espaco", "Espaço entre Linhas na Região no Modo Página", true, A::MpEspaco, 0},
    {"/mp_configurar", "Envia a configuração de Coordenadas da Região e direção do Modo Página", false, A::MpConfigurar,
     0},
    {"logo_imprimir", "Configura a Impressão ou não do Logo Tipo: 0-NÃO, 1-SIM (default = 1)", true, A::LogoImprimir,
     0},
    {"logo_kc1", "Configura a posição KC1 do Logo a ser impresso. Ex: 0=48", true, A::LogoKc1, 0},
    {"logo_kc2", "Configura a posição KC2 do Logo a ser impresso. Ex: 1=49", true, A::LogoKc2, 0},
    {"logo_fatorx", "Configura o aumento Horizonal do Logo, de 1 a 4", true, A::LogoFatorX, 0},
    {"logo_fatory", "Configura o aumento Vertical do Logo, de 1 a 4", true, A::LogoFatorY, 0},
    {"ignorar_tags", "Ignora todas as Tags contidas no Bloco", true, A::IgnorarTags, 0},
};

}  // namespace

void TQuirTags::Adicionar(std::string_view nome, std::string_view ajuda, bool ehBloco, TAcaoTag acao, int parametro) {
    // Names are stored lowercase and in brackets, so "/e" becomes "</e>" and "<E>" becomes "<e>".
    // The item keeps a 1-based sequence number equal to its position in itens_.
    std::string n = Minusculas(nome);
    if (!ComecaCom(n, "<")) n = "<" + n;
    if (!TerminaCom(n, ">")) n += ">";
    itens_.push_back({n, std::string(ajuda), ehBloco, static_cast<int>(itens_.size()) + 1, acao, parametro});
    // try_emplace keeps the first index for a repeated name, so the second qrcode row is listed in
    // itens_ but is never returned by Achar.
    indice_.try_emplace(n, itens_.size() - 1);
}

const TQuirTag* TQuirTags::Achar(std::string_view nome) const {
    // Only the key's case is changed, so callers must pass the bracketed form such as "<n>"; a
    // bare "n" is not found and yields nullptr.
    auto it = indice_.find(Minusculas(nome));
    return it == indice_.end() ? nullptr : &itens_[it->second];
}

void RegistrarTagsPadrao(TQuirTags& tags) {
    // Help text is stored in CP1252, converted from the UTF-8 literals in kTags.
    for (const TDefinicaoTag& d : kTags) tags.Adicionar(d.nome, Utf8ParaCp1252(d.ajuda), d.bloco, d.acao, d.parametro);
}

const std::vector<std::string>& TagsCodBarras() {
    // Built once, on the first call, from kTags in table order. The table has 15 CodBarras rows
    // and the first qrcode before the second qrcode, so the cap at 16 leaves out the repeated
    // qrcode name.
    static const std::vector<std::string> lista = [] {
        std::vector<std::string> r;
        for (const TDefinicaoTag& d : kTags) {
            if (d.acao == A::CodBarras || d.acao == A::QRCode) r.push_back("<" + std::string(d.nome) + ">");
            if (r.size() == 16) break;
        }
        return r;
    }();
    return lista;
}

std::string TextoLiteral(std::string_view texto) {
    std::string r;
    r.reserve(texto.size());
    // Each '<' becomes an ignorar_tags block that holds only '<'. For example, "a<b" turns into
    // "a<ignorar_tags><</ignorar_tags>b", which DecodificarTagsFormatacao turns back into "a<b"
    // because that block returns its content untouched.
    for (char c : texto) {
        if (c == '<')
            r += "<ignorar_tags><</ignorar_tags>";
        else
            r += c;
    }
    return r;
}

std::optional<TTagAchada> AcharProximaTag(std::string_view texto, std::size_t inicio) {
    // Returns nullopt when no '<' follows inicio or no '>' follows that '<', which ends the
    // caller's loop.
    std::size_t abre = texto.find('<', inicio);
    if (abre == std::string_view::npos) return std::nullopt;
    std::size_t fecha = texto.find('>', abre + 1);
    if (fecha == std::string_view::npos) return std::nullopt;
    // Searching back from the '>' picks the '<' nearest to it. In "x < y <n>", the stray '<' is
    // skipped and "<n>" is returned at its own position, lowercased.
    abre = texto.rfind('<', fecha);
    return TTagAchada{Minusculas(texto.substr(abre, fecha - abre + 1)), abre};
}

TQuirTagProcessor::TQuirTagProcessor() { RegistrarTagsPadrao(tags_); }

std::string TQuirTagProcessor::DecodificarTagsFormatacao(std::string_view texto) const {
    if (!TraduzirTags) return std::string(texto);
    // The closing tag is searched for in a lowercased copy, so </N> closes <n>. The position found
    // there is then used to slice the original texto.
    const std::string minusculo = Minusculas(texto);
    std::string saida;
    saida.reserve(texto.size());
    // copiado marks how much of texto is already in saida, and busca marks where the next tag
    // search starts. They differ only after unknown tags: busca skips past them, but they are
    // still copied later along with the surrounding text.
    std::size_t copiado = 0, busca = 0;
    while (auto achada = AcharProximaTag(texto, busca)) {
        std::size_t inicio = achada->posicao;
        std::size_t fim = inicio + achada->tag.size();
        const TQuirTag* tag = tags_.Achar(achada->tag);
        if (!tag) {
            busca = fim;  // tag desconhecida fica no texto
            continue;
        }
        std::string troca;
        if (tag->EhBloco) {
            std::string fechamento = "</" + achada->tag.substr(1);
            // Only the first closing tag after the opening one is used, so a block nested inside
            // the same tag ends at the inner closing tag. With no closing tag, troca stays empty:
            // the opening tag is dropped and the text that follows is scanned as ordinary text.
            std::size_t pf = minusculo.find(fechamento, fim);
            if (pf != std::string::npos) {
                troca = TraduzirBloco(*tag, std::string(texto.substr(fim, pf - fim)));
                fim = pf + fechamento.size();
            }
        } else if (!IgnorarTags && AoTraduzirTag) {
            troca = AoTraduzirTag(*tag);
        }
        saida.append(texto.substr(copiado, inicio - copiado));
        saida += troca;
        // Both cursors jump past the tag, or past the whole block with its closing tag, so block
        // content is never scanned again at this level.
        copiado = busca = fim;
    }
    // Copies the text after the last tag, or the whole text when no known tag was found.
    saida.append(texto.substr(copiado));
    return saida;
}

std::string TQuirTagProcessor::TraduzirBloco(const TQuirTag& tag, const std::string& conteudo) const {
    // With IgnorarTags, or for an ignorar_tags block, the content comes back raw, inner tags
    // included. Otherwise it is first decoded recursively, and the decoded result goes to
    // AoTraduzirTagBloco; without that callback the decoded content is returned as is.
    if (IgnorarTags || tag.Acao == TAcaoTag::IgnorarTags) return conteudo;
    std::string traduzido = DecodificarTagsFormatacao(conteudo);
    return AoTraduzirTagBloco ? AoTraduzirTagBloco(tag, traduzido) : traduzido;
}

}  // namespace quir
