#pragma once
// Credencial de suporte do dia: prefixo de três letras + (dia + mês + ano) de hoje. Usada pela
// janela de credencial e pela linha de comando.
#include <string_view>

#include "comum/datahora.h"

namespace quir {

// O texto digitado (sem aparar, maiúsculas e minúsculas iguais) é a credencial do dia `hoje`?
// Um prefixo configurado que não tenha três caracteres nunca valida.
bool CredencialValida(std::string_view digitado, std::string_view prefixo, TDataHora hoje);

}  // namespace quir
