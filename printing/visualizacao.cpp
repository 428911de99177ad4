/*
 * Draws a thermal-roll preview from printer bytes. VisualizarExtrato clamps the column count, has
 * InterpretarBobina split the bytes into blocks, and hands the blocks to TDesenhista. Drawing
 * takes two passes: the first measures each block to learn the total height and stops at
 * kAlturaMaxima, and the second paints the blocks top to bottom on a white image with kMargemPapel
 * on every side. Barcodes go through zint and QR Codes through libqrencode, and content either
 * library rejects is printed as plain text. Each drawn block is also recorded with its rectangle
 * and text in elementos.
 */
#include "printing/visualizacao.h"

#include <qrencode.h>
#include <zint.h>

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>

#include "printing/posprinter.h"

namespace quir {
namespace {

using F = TQuirPosFonte;

// Acima disso o resto da bobina não é desenhado (proteção contra fluxos absurdos)
constexpr int kAlturaMaxima = 32000;
constexpr int kZonaQuietaQRCode = 4;  // módulos em branco acima e abaixo
constexpr int kAlturaCorte = kAlturaCaractere;

struct TSimbologia {
    const char* tag;
    int zint;
};

// Tags canônicas dos sistemas de barras dos modelos e o código correspondente no zint
const TSimbologia kSimbologias[] = {
    {"<upca>", BARCODE_UPCA},       {"<upce>", BARCODE_UPCE},       {"<ean13>", BARCODE_EANX},
    {"<ean8>", BARCODE_EANX},       {"<code39>", BARCODE_CODE39},   {"<inter>", BARCODE_C25INTER},
    {"<codabar>", BARCODE_CODABAR}, {"<code93>", BARCODE_CODE93},   {"<code128>", BARCODE_CODE128},
    {"<msi>", BARCODE_MSI_PLESSEY}, {"<std>", BARCODE_C25STANDARD}, {"<code11>", BARCODE_CODE11}};

// Linear search over kSimbologias. A return of 0 means the tag has no entry, for example
// "<qrcode>", and CodBarras treats 0 as not encodable, so that block is drawn as text. "<ean13>"
// and "<ean8>" both map to BARCODE_EANX, whose variant zint picks from the length of the data.
int SimbologiaZint(const std::string& tag) {
    for (const TSimbologia& s : kSimbologias)
        if (tag == s.tag) return s.zint;
    return 0;
}

// Fonte monoespaçada da bobina no tamanho da fonte normal (12 pontos de avanço, 24 de altura)
QFont FonteBobina(TQuirPosEstadoFonte atributos) {
    QFont fonte("DejaVu Sans Mono");
    fonte.setStyleHint(QFont::Monospace);
    // Only bold and italic are set here. DesenharCaractere stretches each glyph into its actual
    // cell, which covers the other size attributes.
    fonte.setPixelSize(20);
    fonte.setBold(atributos.Tem(F::Negrito));
    fonte.setItalic(atributos.Tem(F::Italico));
    return fonte;
}

QString Latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// Um bloco já medido: a imagem pronta (barras, QR Code) ou as medidas da linha
struct TBlocoDesenho {
    // Points into bobina_.blocos, so it is valid only while the interpreted roll given to
    // TDesenhista is alive.
    const TBlocoBobina* bloco;
    QImage figura;
    int altura = 0;  // quanto o papel avança
};

// Holds the roll by reference and collects output in resultado_. Desenhar moves resultado_ out, so
// each instance draws once.
class TDesenhista {
public:
    TDesenhista(const TBobinaInterpretada& bobina, int colunas)
        : bobina_(bobina), largura_(colunas * kLarguraCaractere) {}
    TExtratoVisualizado Desenhar();

private:
    TBlocoDesenho Medir(const TBlocoBobina& b) const;
    int AlturaLinha(const TBlocoBobina& b) const;
    QSizeF TamanhoCaractere(TQuirPosEstadoFonte fonte) const;
    double LarguraTexto(const TBlocoBobina& b) const;
    int XAlinhado(int alinhamento, double largura) const;
    QImage CodBarras(const TBlocoBobina& b) const;
    QImage QRCode(const TBlocoBobina& b) const;
    void DesenharLinha(QPainter& p, const TBlocoBobina& b, int y);
    void DesenharCaractere(QPainter& p, const TCaractereBobina& c, QRectF celula) const;
    void DesenharFigura(QPainter& p, const TBlocoDesenho& d, int y);
    void DesenharCorte(QPainter& p, int y);

    const TBobinaInterpretada& bobina_;
    int largura_;  // área impressa, em pontos
    TExtratoVisualizado resultado_;
};

QSizeF TDesenhista::TamanhoCaractere(TQuirPosEstadoFonte fonte) const {
    // Condensed and font B share the condensed ratio, and expanded multiplies on top of it. With
    // ratios 0.75 and 2.0, a condensed character is 9 points wide, an expanded one 24, and one
    // with both 18; double height gives 48 points of height.
    double l = fonte.Tem(F::Condensado) || fonte.Tem(F::FonteB) ? bobina_.razoes.condensada : 1.0;
    if (fonte.Tem(F::Expandido)) l *= bobina_.razoes.expandida;
    return {kLarguraCaractere * l, kAlturaCaractere * (fonte.Tem(F::AlturaDupla) ? 2.0 : 1.0)};
}

int TDesenhista::AlturaLinha(const TBlocoBobina& b) const {
    double h = kAlturaCaractere;
    // A line is as tall as its tallest character, and never shorter than one normal character even
    // when it is empty.
    for (const TCaractereBobina& c : b.caracteres) h = std::max(h, TamanhoCaractere(c.fonte).height());
    return static_cast<int>(h);
}

double TDesenhista::LarguraTexto(const TBlocoBobina& b) const {
    double l = 0;
    for (const TCaractereBobina& c : b.caracteres) l += TamanhoCaractere(c.fonte).width();
    return l;
}

int TDesenhista::XAlinhado(int alinhamento, double largura) const {
    double sobra = std::max(0.0, largura_ - largura);
    // Alignment 1 centers, 2 aligns right, and any other value aligns left; content wider than the
    // area gets no leftover space. Example: 576 points minus 10 normal characters (120) leaves
    // 456, so centered text starts at 24 + 228 = 252.
    return kMargemPapel + static_cast<int>(alinhamento == 1 ? sobra / 2 : alinhamento == 2 ? sobra : 0);
}

// Barras pelo zint; módulo mais fino quando não cabe na bobina. Nula quando o conteúdo não serve
QImage TDesenhista::CodBarras(const TBlocoBobina& b) const {
    int simbologia = SimbologiaZint(b.tagBarras);
    if (simbologia == 0) return {};
    // Tries the requested module width first and narrows it one step at a time. A symbol that
    // still does not fit at module 1 is returned anyway, wider than the roll.
    for (int modulo = b.larguraModulo; modulo >= 1; --modulo) {
        std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> s(ZBarcode_Create(), ZBarcode_Delete);
        if (!s) return {};
        s->symbology = simbologia;
        s->input_mode = DATA_MODE;
        s->scale = static_cast<float>(modulo) / 2.0f;  // no zint, escala 1 = 2 pontos por módulo
        // zint takes the height in modules, so dividing by the module width keeps the bars near
        // b.altura points for whichever module is tried.
        s->height = static_cast<float>(b.altura) / static_cast<float>(modulo);
        s->show_hrt = b.mostrarTexto ? 1 : 0;
        const auto* dados = reinterpret_cast<const unsigned char*>(b.dados.data());
        if (ZBarcode_Encode_and_Buffer(s.get(), dados, static_cast<int>(b.dados.size()), 0) >= ZINT_ERROR || !s->bitmap)
            return {};
        if (s->bitmap_width <= largura_ || modulo == 1) {
            QImage rgb(s->bitmap, s->bitmap_width, s->bitmap_height, s->bitmap_width * 3, QImage::Format_RGB888);
            // QImage wraps the zint buffer without copying it, and that buffer is freed with the
            // symbol on return, so the copy is what keeps the pixels.
            return rgb.copy().convertToFormat(QImage::Format_RGB32);
        }
    }
    return {};
}

// QR Code pelo libqrencode, com zona quieta acima e abaixo; módulo menor quando não cabe
QImage TDesenhista::QRCode(const TBlocoBobina& b) const {
    static const QRecLevel niveis[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    std::unique_ptr<QRcode, decltype(&QRcode_free)> qr(
        QRcode_encodeData(static_cast<int>(b.dados.size()), reinterpret_cast<const unsigned char*>(b.dados.data()), 0,
                          niveis[static_cast<int>(b.nivel)]),
        QRcode_free);
    if (!qr) return {};
    int lado = qr->width;
    // Caps the module so the symbol plus four quiet modules on each side fits the width. Example:
    // 576 points and a 21-module symbol allow up to 576 / 29 = 19, so a requested 4 stays 4, the
    // margin is 16 and the image is 116 points square.
    int modulo = std::clamp(b.larguraModulo, 1, std::max(1, largura_ / (lado + 2 * kZonaQuietaQRCode)));
    int margem = kZonaQuietaQRCode * modulo;
    QImage img(lado * modulo + 2 * margem, lado * modulo + 2 * margem, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (int y = 0; y < lado; ++y)
        for (int x = 0; x < lado; ++x)
            if (qr->data[y * lado + x] & 1)
                p.fillRect(margem + x * modulo, margem + y * modulo, modulo, modulo, Qt::black);
    return img;
}

TBlocoDesenho TDesenhista::Medir(const TBlocoBobina& b) const {
    TBlocoDesenho d{&b, {}, 0};
    switch (b.tipo) {
        // A text line advances by its line spacing or its tallest character, whichever is larger.
        case TTipoBloco::Linha: d.altura = std::max(b.espacoLinha, AlturaLinha(b)); break;
        case TTipoBloco::CodBarras: d.figura = CodBarras(b); break;
        case TTipoBloco::QRCode: d.figura = QRCode(b); break;
        case TTipoBloco::Corte: d.altura = kAlturaCorte; break;
    }
    if (b.tipo == TTipoBloco::CodBarras || b.tipo == TTipoBloco::QRCode)
        d.altura = d.figura.isNull() ? kAlturaCaractere : d.figura.height();
    return d;
}

void TDesenhista::DesenharCaractere(QPainter& p, const TCaractereBobina& c, QRectF celula) const {
    QColor tinta = c.fonte.Tem(F::Invertido) ? Qt::white : Qt::black;
    if (c.fonte.Tem(F::Invertido)) p.fillRect(celula, Qt::black);
    if (c.fonte.Tem(F::Sublinhado)) p.fillRect(QRectF(celula.left(), celula.bottom() - 2, celula.width(), 2), tinta);
    p.save();
    p.setFont(FonteBobina(c.fonte));
    p.setPen(tinta);
    p.translate(celula.topLeft());
    // Glyphs are laid out in a normal 12 x 24 cell and then scaled to the cell, so condensed,
    // expanded and double-height text is stretched rather than drawn with a different font size.
    p.scale(celula.width() / kLarguraCaractere, celula.height() / kAlturaCaractere);
    p.drawText(QRectF(0, 0, kLarguraCaractere, kAlturaCaractere), Qt::AlignCenter, QString::fromUcs4(&c.codigo, 1));
    p.restore();
}

// Caracteres alinhados pela base da linha
void TDesenhista::DesenharLinha(QPainter& p, const TBlocoBobina& b, int y) {
    double largura = LarguraTexto(b);
    int alturaLinha = AlturaLinha(b);
    double x = XAlinhado(b.alinhamento, largura);
    QString texto;
    for (const TCaractereBobina& c : b.caracteres) {
        QSizeF tamanho = TamanhoCaractere(c.fonte);
        // Places each character so its bottom meets the line's bottom, which keeps double-height
        // and normal characters on one baseline.
        DesenharCaractere(p, c, QRectF(QPointF(x, y + alturaLinha - tamanho.height()), tamanho));
        x += tamanho.width();
        texto += QString::fromUcs4(&c.codigo, 1);
    }
    QRect area(XAlinhado(b.alinhamento, largura), y, static_cast<int>(std::ceil(largura)), alturaLinha);
    resultado_.elementos.push_back({TTipoBloco::Linha, area, texto});
}

// Barras ou QR Code; o conteúdo que não pôde ser codificado sai como texto
void TDesenhista::DesenharFigura(QPainter& p, const TBlocoDesenho& d, int y) {
    const TBlocoBobina& b = *d.bloco;
    QRect area;
    if (d.figura.isNull()) {
        area = QRect(kMargemPapel, y, largura_, kAlturaCaractere);
        p.setFont(FonteBobina({}));
        p.setPen(Qt::black);
        p.drawText(area, Qt::AlignLeft, Latin1(b.dados));
    } else {
        area = QRect(QPoint(XAlinhado(b.alinhamento, d.figura.width()), y), d.figura.size());
        p.drawImage(area.topLeft(), d.figura);
    }
    resultado_.elementos.push_back({b.tipo, area, Latin1(b.dados)});
}

// Linha tracejada de lado a lado onde o papel é cortado
void TDesenhista::DesenharCorte(QPainter& p, int y) {
    QPen caneta(Qt::black, 2, Qt::DashLine);
    p.setPen(caneta);
    int meio = y + kAlturaCorte / 2;
    // The dash spans the whole image width, margins included, while text stays inside the printed
    // area.
    p.drawLine(0, meio, largura_ + 2 * kMargemPapel, meio);
    resultado_.elementos.push_back({TTipoBloco::Corte, QRect(0, meio - 1, largura_ + 2 * kMargemPapel, 2), {}});
}

TExtratoVisualizado TDesenhista::Desenhar() {
    std::vector<TBlocoDesenho> medidos;
    int altura = kMargemPapel;
    for (const TBlocoBobina& b : bobina_.blocos) {
        TBlocoDesenho d = Medir(b);
        // Stops at the first block that would pass kAlturaMaxima. That block and all later ones
        // are neither drawn nor listed in elementos.
        if (altura + d.altura > kAlturaMaxima) break;
        altura += d.altura;
        medidos.push_back(std::move(d));
    }
    // Example: two 24-point text lines and one cut give altura = 24 + 72 = 96. At 48 columns the
    // image is then 624 x 120.
    resultado_.imagem = QImage(largura_ + 2 * kMargemPapel, altura + kMargemPapel, QImage::Format_RGB32);
    resultado_.imagem.fill(Qt::white);
    QPainter p(&resultado_.imagem);
    int y = kMargemPapel;
    for (const TBlocoDesenho& d : medidos) {
        switch (d.bloco->tipo) {
            case TTipoBloco::Linha: DesenharLinha(p, *d.bloco, y); break;
            case TTipoBloco::CodBarras:
            case TTipoBloco::QRCode: DesenharFigura(p, d, y); break;
            case TTipoBloco::Corte: DesenharCorte(p, y); break;
        }
        y += d.altura;
    }
    return std::move(resultado_);
}

}  // namespace

TConfigBobina ConfigDaImpressora(const TQuirPosPrinter& impressora) {
    return {impressora.Modelo(), impressora.ColunasFonteNormal(), impressora.PaginaEfetiva()};
}

TExtratoVisualizado VisualizarExtrato(std::string_view bytes, const TConfigBobina& cfg) {
    TConfigBobina c = cfg;
    // Keeps the printed width between 12 and 2400 points. The caller's cfg is left unchanged.
    c.colunas = std::clamp(cfg.colunas, 1, 200);
    TBobinaInterpretada bobina = InterpretarBobina(bytes, c);
    return TDesenhista(bobina, c.colunas).Desenhar();
}

bool SalvarPng(const QImage& imagem, const std::filesystem::path& arquivo) {
    // A null image counts as a failure, and no file is written.
    return !imagem.isNull() && imagem.save(QString::fromStdString(arquivo.string()), "PNG");
}

}  // namespace quir
