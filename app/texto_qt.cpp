/*
 * Converts system CP1252 text to QString and back, always going through UTF-8; TextoTela first
 * normalises the line breaks.
 */
#include "app/texto_qt.h"

#include "comum/paginacodigo.h"
#include "comum/texto.h"

namespace quir {

QString ParaQString(std::string_view cp1252) {
    const std::string utf8 = Cp1252ParaUtf8(cp1252);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string DeQString(const QString& texto) {
    const QByteArray utf8 = texto.toUtf8();
    return Utf8ParaCp1252({utf8.constData(), static_cast<size_t>(utf8.size())});
}

QString TextoTela(std::string_view cp1252) { return ParaQString(QuebrasLF(cp1252)); }

}  // namespace quir
