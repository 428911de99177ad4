// "PDV.INI" e "Instalacao.ini" com qualquer conteúdo: os leitores do módulo de dados, do SAT e
// da instalação nunca derrubam o programa, e gravar uma chave mantém as outras como estavam
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "comum/caminhos.h"
#include "comum/ini.h"
#include "comum/instalacao.h"
#include "db/dm.h"
#include "sat/pdv_ini_sat.h"
#include "sat/rede_ini.h"

namespace {

// Pasta em memória quando há (/dev/shm): a gravação inteira sincroniza o disco a cada arquivo, e
// a espera do disco não é o que se quer medir aqui
std::filesystem::path Base() {
    std::error_code erro;
    if (std::filesystem::is_directory("/dev/shm", erro)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

const std::filesystem::path& Pasta() {
    static const std::filesystem::path pasta = [] {
        auto p = Base() / ("quir-fuzz-ini-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(p);
        quir::SetPastaPrograma(p);
        quir::SetInstalacao(quir::InstalacaoPadrao());
        return p;
    }();
    return pasta;
}

void Gravar(const std::filesystem::path& arquivo, const std::string& conteudo) {
    std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << conteudo;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    using namespace quir;
    const std::string conteudo(reinterpret_cast<const char*>(dados), tamanho);
    const std::filesystem::path pdvIni = Pasta() / "PDV.INI";
    Gravar(pdvIni, conteudo);

    LerInstalacao(pdvIni);
    TDM dm;
    dm.LeConfiguracaoPDV();
    sat::TValoresPaginaSAT valores;
    sat::LerPdvIniSAT(pdvIni, valores, sat::TFabricanteSAT::Bematech);
    sat::RedeDoIni(valores.rede);

    // gravar uma chave nova não muda o que as outras valiam
    TArquivoIni ini(pdvIni);
    const std::string caminho = ini.LerTexto("CAMINHOS", "Caminho Banco de Dados - IBX", "?");
    const int64_t modelo = ini.LerInteiro("SAT", "Modelo", -7);
    ini.GravarTexto("Fuzz", "Chave", "valor");
    try {
        ini.Salvar();
    } catch (const std::exception&) {
        return 0;
    }
    TArquivoIni relido(pdvIni);
    if (relido.LerTexto("Fuzz", "Chave", "") != "valor") std::abort();
    if (relido.LerTexto("CAMINHOS", "Caminho Banco de Dados - IBX", "?") != caminho) std::abort();
    if (relido.LerInteiro("SAT", "Modelo", -7) != modelo) std::abort();
    return 0;
}
