#pragma once
// Borda entre os textos do sistema (CP1252) e os textos do Qt
#include <QString>
#include <string>
#include <string_view>

namespace quir {

QString ParaQString(std::string_view cp1252);
std::string DeQString(const QString& texto);
// Para mostrar ao operador: toda quebra de linha (CR LF, e o CR sozinho de algumas bibliotecas)
// vira a quebra do Qt
QString TextoTela(std::string_view cp1252);

}  // namespace quir
