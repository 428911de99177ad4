/*
 * Persists the emulated SAT's state in one folder. TPastaEstado reads and writes estado.ini in
 * section "SAT" through two tables that pair each INI key with a TEstadoSAT member, so both
 * directions cover the same fields. It also keeps one response file per session under sessoes/,
 * reads and writes other named files, and appends lines to log.txt. Ler starts from the TEstadoSAT
 * defaults, so a key missing from the file keeps its default value. Gravar writes the whole state
 * back.
 */
#include "emuladores/sat/estado.h"

#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "comum/datahora.h"
#include "comum/ini.h"
#include "comum/numeros.h"
#include "comum/texto.h"
#include "emuladores/sat/assinatura.h"

namespace quir::emulador {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSecao = "SAT";

// Entries map a key to a string member; the Ler and Gravar loops both walk kTextos, so a field
// added here is read and written with no other change, and each key must be distinct.
struct TCampoTexto {
    const char* chave;
    std::string TEstadoSAT::*campo;
};

const TCampoTexto kTextos[] = {
    {"numeroSerie", &TEstadoSAT::numeroSerie},
    {"hashCodigoAtivacao", &TEstadoSAT::hashCodigoAtivacao},
    {"hashCodigoEmergencia", &TEstadoSAT::hashCodigoEmergencia},
    {"cnpjContribuinte", &TEstadoSAT::cnpjContribuinte},
    {"cUF", &TEstadoSAT::cUF},
    {"cnpjSoftwareHouse", &TEstadoSAT::cnpjSoftwareHouse},
    {"assinaturaAC", &TEstadoSAT::assinaturaAC},
    {"xNome", &TEstadoSAT::xNome},
    {"xFant", &TEstadoSAT::xFant},
    {"xLgr", &TEstadoSAT::xLgr},
    {"nro", &TEstadoSAT::nro},
    {"xBairro", &TEstadoSAT::xBairro},
    {"xMun", &TEstadoSAT::xMun},
    {"CEP", &TEstadoSAT::CEP},
    {"cRegTrib", &TEstadoSAT::cRegTrib},
    {"ultimaChave", &TEstadoSAT::ultimaChave},
    {"ultimaEmissao", &TEstadoSAT::ultimaEmissao},
    {"ultimoVCFe", &TEstadoSAT::ultimoVCFe},
    {"ultimoDestinatario", &TEstadoSAT::ultimoDestinatario},
    {"ultimoIE", &TEstadoSAT::ultimoIE},
    {"ultimoIM", &TEstadoSAT::ultimoIM},
    {"ultimaTransmissao", &TEstadoSAT::ultimaTransmissao},
    {"ultimoCFe", &TEstadoSAT::ultimoCFe},
    {"versoesDadosEnt", &TEstadoSAT::versoesDadosEnt},
};

struct TCampoInteiro {
    const char* chave;
    int TEstadoSAT::*campo;
};

// Integer fields; in Ler the value from LerInteiro is narrowed to int with static_cast.
const TCampoInteiro kInteiros[] = {
    {"proximoCFe", &TEstadoSAT::proximoCFe},
    {"minutosCancelamento", &TEstadoSAT::minutosCancelamento},
    {"minutosRelogio", &TEstadoSAT::minutosRelogio},
    {"ultimaSessaoFiscal", &TEstadoSAT::ultimaSessaoFiscal},
    {"paginaCodigoRespostas", &TEstadoSAT::paginaCodigoRespostas},
};

// Session 42 gives "sessao-42.txt", and a negative session -3 gives "sessao--3.txt".
std::string NomeSessao(int sessao) { return "sessao-" + std::to_string(sessao) + ".txt"; }

}  // namespace

// The folder is chosen in this order: the variable QUIR_SAT_EMULADOR if it is set and non-empty,
// then "sat-emulador" beside the module that holds this function (found through dladdr), and last
// "sat-emulador" under the current directory.
fs::path TPastaEstado::Padrao() {
    if (const char* env = std::getenv("QUIR_SAT_EMULADOR"); env && *env) return env;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&TPastaEstado::Padrao), &info) && info.dli_fname)
        return fs::path(info.dli_fname).parent_path() / "sat-emulador";
    return fs::current_path() / "sat-emulador";
}

// Creates the folder and its sessoes subfolder. The error_code overload keeps a failure here from
// throwing, so a folder that cannot be created only shows up when later reads or writes do
// nothing.
TPastaEstado::TPastaEstado(fs::path pasta) : pasta_(std::move(pasta)) {
    std::error_code erro;
    fs::create_directories(pasta_ / "sessoes", erro);
}

TEstadoSAT TPastaEstado::Ler() const {
    TEstadoSAT e;
    TArquivoIni ini(pasta_ / "estado.ini");
    // The current member value is passed as the default, so an absent key leaves the struct's
    // initial value in place.
    for (const auto& c : kTextos) e.*c.campo = ini.LerTexto(kSecao, c.chave, e.*c.campo);
    for (const auto& c : kInteiros) e.*c.campo = static_cast<int>(ini.LerInteiro(kSecao, c.chave, e.*c.campo));
    e.ativado = ini.LerBool(kSecao, "ativado", e.ativado);
    // This fallback hash exists only in memory until Gravar writes it to the file.
    if (e.hashCodigoEmergencia.empty()) e.hashCodigoEmergencia = Sha256Hex("emergencia");
    int bloqueio = static_cast<int>(ini.LerInteiro(kSecao, "bloqueio", 0));
    // Only 0 to 4 map to TBloqueio. Any other number, such as 7 or -1, becomes nenhum.
    e.bloqueio = bloqueio >= 0 && bloqueio <= 4 ? static_cast<TBloqueio>(bloqueio) : TBloqueio::nenhum;
    return e;
}

// Every key in both tables is written, plus ativado and bloqueio, and then the file is saved.
// Callers should pass a full state, usually one obtained from Ler.
void TPastaEstado::Gravar(const TEstadoSAT& e) const {
    TArquivoIni ini(pasta_ / "estado.ini");
    for (const auto& c : kTextos) ini.GravarTexto(kSecao, c.chave, e.*c.campo);
    for (const auto& c : kInteiros) ini.GravarInteiro(kSecao, c.chave, e.*c.campo);
    ini.GravarBool(kSecao, "ativado", e.ativado);
    ini.GravarInteiro(kSecao, "bloqueio", static_cast<int>(e.bloqueio));
    ini.Salvar();
}

void TPastaEstado::GravarSessao(int sessao, const std::string& resposta) const {
    GravarArquivo("sessoes/" + NomeSessao(sessao), resposta);
}

// Returns nullopt when the file does not exist or the existence check fails. An existing empty
// file gives an empty string instead.
std::optional<std::string> TPastaEstado::LerSessao(int sessao) const {
    fs::path arquivo = pasta_ / "sessoes" / NomeSessao(sessao);
    std::error_code erro;
    if (!fs::exists(arquivo, erro)) return std::nullopt;
    return LerArquivo("sessoes/" + NomeSessao(sessao));
}

// Writes in binary with truncation. A file that fails to open is not reported.
void TPastaEstado::GravarArquivo(const std::string& nome, const std::string& conteudo) const {
    std::ofstream(pasta_ / nome, std::ios::binary | std::ios::trunc) << conteudo;
}

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty string.
std::string TPastaEstado::LerArquivo(const std::string& nome) const {
    std::ifstream f(pasta_ / nome, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Appends one line in the form timestamp|origem|nivel|texto.
void TPastaEstado::Registrar(const std::string& origem, const std::string& nivel, const std::string& texto) const {
    std::ofstream(pasta_ / "log.txt", std::ios::binary | std::ios::app)
        << AgoraCompacto() << '|' << origem << '|' << nivel << '|' << texto << '\n';
}

// Each ';'-separated piece is trimmed, read with '.' as the decimal mark and scaled by 100, so
// "0.06;0.07" gives {6, 7} and an unparsable piece is skipped. lround is used because the product
// can land just below the whole number.
std::vector<int> VersoesAceitas(const TEstadoSAT& estado) {
    std::vector<int> versoes;
    for (const std::string& texto : Dividir(estado.versoesDadosEnt, ';'))
        if (auto v = LerReal(Aparar(texto), '.')) versoes.push_back(static_cast<int>(std::lround(*v * 100)));
    return versoes;
}

std::string AgoraCompacto() { return FormatarDataHora("yyyymmddhhnnss", Agora()); }

}  // namespace quir::emulador
