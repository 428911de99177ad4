#include "comum/localidade.h"

#include <cstdlib>
#include <cstring>
#include <optional>

namespace quir {
namespace {

std::optional<TLocalidade>& Atual() {
    static std::optional<TLocalidade> atual;
    return atual;
}

// Sem configuração explícita usa o padrão brasileiro, trocando o separador decimal pelo do
// ambiente quando este declara um locale com ponto decimal (en_US, C.UTF-8 não conta). A data é
// sempre dd/mm/yyyy: o ssh traz o en_US de quem conecta, e o técnico lê datas brasileiras.
TLocalidade DoAmbiente() {
    TLocalidade l;
    const char* nome = std::getenv("LC_ALL");
    if (!nome || !*nome) nome = std::getenv("LC_NUMERIC");
    if (!nome || !*nome) nome = std::getenv("LANG");
    if (nome && std::strncmp(nome, "en_", 3) == 0) {
        l.separadorDecimal = '.';
        l.separadorMilhar = ',';
    }
    return l;
}

}  // namespace

const TLocalidade& LocalidadeSistema() {
    if (!Atual()) Atual() = DoAmbiente();
    return *Atual();
}

void SetLocalidadeSistema(const TLocalidade& localidade) { Atual() = localidade; }

}  // namespace quir
