#pragma once
// Configurações regionais do sistema (separadores e data curta), injetáveis nos testes.
#include <string>

namespace quir {

struct TLocalidade {
    char separadorDecimal = ',';
    char separadorMilhar = '.';
    char separadorData = '/';
    char separadorHora = ':';
    std::string formatoDataCurta = "dd/mm/yyyy";
};

// Localidade em uso; na primeira chamada vem do ambiente (LC_NUMERIC/LC_TIME) e do padrão brasileiro
const TLocalidade& LocalidadeSistema();
void SetLocalidadeSistema(const TLocalidade& localidade);

}  // namespace quir
