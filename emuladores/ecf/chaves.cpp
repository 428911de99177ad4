// Emulador da biblioteca de geração do par de chaves (sign_bema): genkkey devolve 1 e duas
// chaves de 256 algarismos hexadecimais. Só para treino: as chaves não servem para assinar.
#include <random>
#include <string>

#include "ecf/fabricantes/funcoes_chaves.h"
#include "emuladores/ecf/impressora_simulada.h"

using namespace quir::emulador;

namespace {
std::string ChaveHexa(std::mt19937_64& gerador) {
    static constexpr char kDigitos[] = "0123456789ABCDEF";
    std::string chave(256, '0');
    for (char& c : chave) c = kDigitos[gerador() % 16];
    return chave;
}
}  // namespace

QUIR_EXPORTA int32_t QUIR_STDCALL setLibType(int32_t tipo) {
    return Executar(TMarca::Chaves, __func__,
                    [&](TImpressoraSimulada& ecf) { ecf.GravarInteiro("TipoBibliotecaChaves", tipo); });
}
QUIR_EXPORTA int32_t QUIR_STDCALL genkkey(char* publica, char* privada) {
    return Executar(TMarca::Chaves, __func__, [&](TImpressoraSimulada&) {
        std::mt19937_64 gerador{std::random_device{}()};
        Escrever(publica, ChaveHexa(gerador), 256);
        Escrever(privada, ChaveHexa(gerador), 256);
    });
}
