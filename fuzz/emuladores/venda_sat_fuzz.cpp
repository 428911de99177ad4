// Dados de venda quaisquer na emissão do SAT emulado: recusa ou CF-e, nunca uma queda.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "emuladores/sat/emissao.h"

using namespace quir::emulador;

namespace {

// Function-local statics build the temporary folder and the emulator key once, on the first input,
// and every later input reuses them; create_directories leaves an existing folder in place.
const TChaveEmulador& Chave() {
    static std::filesystem::path pasta = [] {
        auto p = std::filesystem::temp_directory_path() / "quir-fuzz-venda-sat";
        std::filesystem::create_directories(p);
        return p;
    }();
    static TChaveEmulador chave(pasta, "900009237");
    return chave;
}

// Builds an activated SAT state with the taxpayer, software-house and signature fields filled, so
// each input gets past activation and reaches the sale emission itself.
TEstadoSAT Estado() {
    TEstadoSAT e;
    e.ativado = true;
    e.cnpjContribuinte = "08723218000186";
    e.cnpjSoftwareHouse = "16716114000172";
    e.assinaturaAC = "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT";
    return e;
}

}  // namespace

// A TRecusa is the expected answer to a malformed sale and is swallowed; any other exception or
// crash ends the run as a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    static const TEstadoSAT estado = Estado();
    std::string_view venda(reinterpret_cast<const char*>(dados), tamanho);
    try {
        EmitirVenda(venda, {estado, Chave(), "20261213103000", 1, 123456}, "06");
    } catch (const TRecusa&) {
    }
    return 0;
}
