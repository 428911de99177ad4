/*
 * Translates Windows-style paths written in CP1252, such as "C:\Quir\Pdv\Bd", into local
 * filesystem paths and locates the program and station folders. A drive letter maps to a root
 * taken from the installation settings. Each component is matched case-insensitively against
 * existing entries for as long as they exist. The program folder is either a value set once in a
 * static optional, or the folder of /proc/self/exe.
 */
#include "comum/caminhos.h"

#include <cstdlib>

#include <QString>

#include <optional>
#include <system_error>

#include "comum/instalacao.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"

namespace fs = std::filesystem;

namespace quir {
namespace {

// This is set only through SetPastaPrograma. While it is empty, the folder is derived from the
// running executable.
std::optional<fs::path>& PastaDefinida() {
    static std::optional<fs::path> pasta;
    return pasta;
}

bool TemUnidade(std::string_view c) {
    return c.size() >= 2 && c[1] == ':' && ((c[0] >= 'A' && c[0] <= 'Z') || (c[0] >= 'a' && c[0] <= 'z'));
}

// Procura em `pasta` uma entrada de nome igual a `nome` sem diferença de caixa
std::optional<fs::path> EntradaSemCaixa(const fs::path& pasta, const std::string& nome) {
    std::error_code erro;
    // The exact name is tried first, so no directory scan is needed when the case already matches.
    if (fs::exists(pasta / nome, erro)) return pasta / nome;
    QString procurado = QString::fromStdString(nome);
    for (fs::directory_iterator it(pasta, erro), fim; !erro && it != fim; it.increment(erro)) {
        std::string candidato = it->path().filename().string();
        // QString comparison also folds non-ASCII letters. When several entries differ only by
        // case, the first one in directory iteration order wins.
        if (QString::fromStdString(candidato).compare(procurado, Qt::CaseInsensitive) == 0) return pasta / candidato;
    }
    return std::nullopt;
}

// Junta os componentes à base, casando cada um sem diferença de caixa enquanto existir
fs::path Resolver(fs::path base, const std::vector<std::string>& componentes) {
    bool existe = true;
    for (const std::string& c : componentes) {
        // This skips the empty pieces produced by leading or doubled backslashes, as well as ".".
        if (c.empty() || c == ".") continue;
        if (existe) {
            if (auto achado = EntradaSemCaixa(base, c)) {
                base = *achado;
                continue;
            }
            // After the first component that is not found, the rest are appended as given. With
            // /x/quir/pdv existing, {"Quir","PDV","Novo"} gives /x/quir/pdv/Novo.
            existe = false;
        }
        base /= c;
    }
    return base;
}

}  // namespace

fs::path PastaPrograma() {
    if (PastaDefinida()) return *PastaDefinida();
    std::error_code erro;
    fs::path exe = fs::read_symlink("/proc/self/exe", erro);
    // If the executable link cannot be read, the current working directory is used.
    return erro ? fs::current_path() : exe.parent_path();
}

void SetPastaPrograma(const fs::path& pasta) { PastaDefinida() = pasta; }

void AnunciarPastaEstacao() {
#ifdef _WIN32
    ::_putenv_s(kVariavelPastaEstacao, PastaPrograma().string().c_str());
#else
    ::setenv(kVariavelPastaEstacao, PastaPrograma().c_str(), 1);
#endif
}

fs::path PastaEstacao() {
    const char* anunciada = std::getenv(kVariavelPastaEstacao);
    // A variable that is set but empty is treated as absent.
    return anunciada && *anunciada ? fs::path(anunciada) : PastaPrograma();
}

fs::path MapearCaminho(std::string_view caminho) {
    std::string utf8 = Cp1252ParaUtf8(caminho);
    bool unidade = TemUnidade(utf8);
    // A name such as "dados/x.fdb" has no drive and no backslash, so it is returned as is.
    if (!unidade && utf8.find('\\') == std::string::npos) return fs::path(utf8);
    std::string resto = unidade ? utf8.substr(2) : utf8;
    // Forward slashes are turned into backslashes so that mixed separators split the same way.
    std::vector<std::string> componentes = Dividir(TrocarTodos(resto, "/", "\\"), '\\');
    fs::path base;
    if (unidade)
        base = Instalacao().RaizUnidade(utf8[0]);
    else if (!resto.empty() && (resto[0] == '\\' || resto[0] == '/'))
        base = "/";
    else
        base = fs::current_path();
    return Resolver(base, componentes);
}

std::string MapearNomeBanco(std::string_view nome) {
    std::size_t doisPontos = nome.find(':');
    // A colon at position 1 is a drive letter, as in "C:\Bd". A colon further on, as in "srv:/bd",
    // marks a server name, which is only converted to UTF-8.
    bool servidor = doisPontos != std::string_view::npos && doisPontos > 1;
    if (servidor) return Cp1252ParaUtf8(nome);
    return MapearCaminho(nome).string();
}

fs::path LocalizarBiblioteca(std::string_view nome) {
    fs::path mapeado = MapearCaminho(nome);
    std::error_code erro;
    if (fs::exists(mapeado, erro)) return mapeado;
    std::string arquivo = mapeado.filename().string();
    // For example, a missing "C:\Lib\Sat.dll" makes the search try "libSat.so" and then "Sat.so"
    // in the mapped folder, both case-insensitively.
    if (arquivo.size() > 4 && IguaisSemCaixa(arquivo.substr(arquivo.size() - 4), ".dll")) {
        std::string base = arquivo.substr(0, arquivo.size() - 4);
        fs::path pasta = mapeado.parent_path().empty() ? fs::path(".") : mapeado.parent_path();
        for (const std::string& alternativa : {"lib" + base + ".so", base + ".so"})
            if (auto achado = EntradaSemCaixa(pasta, alternativa)) return *achado;
    }
    return mapeado;
}

}  // namespace quir
