#pragma once
// Apoio ao registro (log) da impressora e da porta: forma legível dos bytes e gravação.
#include <string>
#include <string_view>

namespace quir {

// Bytes de controle em forma legível: 1B vira "[ESC]", 0A "[LF]", outros "[decimal]"
std::string TextoLegivel(std::string_view dados);

// Hora no formato dos registros ("dd/mm hh:nn:ss:zzz")
std::string HoraLog();

// Acrescenta a linha (e CR LF) ao arquivo; caminho do Windows é mapeado; erros são ignorados
void AcrescentarLog(const std::string& arquivo, std::string_view linha);

}  // namespace quir
