#include "comum/arquivo.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "comum/instalacao.h"
#include "comum/paginacodigo.h"

namespace quir {
namespace {

constexpr mode_t kSoDono = 0600;
constexpr mode_t kDonoEGrupo = 0640;
constexpr mode_t kBitsGrupo = 0070;

// Modo e grupo que o arquivo gravado deve ter
struct TPermissoes {
    mode_t modo;
    gid_t grupo;
    bool trocaGrupo;
};

TPermissoes PermissoesPara(const std::filesystem::path& arquivo) {
    struct stat atual {};
    if (::stat(arquivo.c_str(), &atual) == 0) return {static_cast<mode_t>(atual.st_mode & 0777), atual.st_gid, true};
    const std::string& grupo = Instalacao().grupoPDV;
    const struct group* g = grupo.empty() ? nullptr : ::getgrnam(grupo.c_str());
    if (!g) return {kSoDono, 0, false};
    return {kDonoEGrupo, g->gr_gid, true};
}

bool EscreverTudo(int fd, std::string_view conteudo) {
    while (!conteudo.empty()) {
        const ssize_t escrito = ::write(fd, conteudo.data(), conteudo.size());
        if (escrito < 0) return false;
        conteudo.remove_prefix(static_cast<std::size_t>(escrito));
    }
    return true;
}

// O grupo que não pôde ser posto não ganha as permissões do grupo anterior
bool AplicarPermissoes(int fd, TPermissoes p) {
    if (p.trocaGrupo && ::fchown(fd, static_cast<uid_t>(-1), p.grupo) != 0) p.modo &= ~kBitsGrupo;
    return ::fchmod(fd, p.modo) == 0;
}

}  // namespace

void GravarArquivoInteiro(const std::filesystem::path& arquivo, std::string_view conteudo) {
    const TPermissoes permissoes = PermissoesPara(arquivo);
    const std::string provisorio = arquivo.string() + ".tmp";
    ::unlink(provisorio.c_str());  // sobra de uma gravação interrompida
    const int fd = ::open(provisorio.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kSoDono);
    bool gravado = fd >= 0 && AplicarPermissoes(fd, permissoes) && EscreverTudo(fd, conteudo) && ::fsync(fd) == 0;
    if (fd >= 0) gravado = ::close(fd) == 0 && gravado;
    if (gravado && ::rename(provisorio.c_str(), arquivo.c_str()) == 0) return;
    if (fd >= 0) ::unlink(provisorio.c_str());
    throw std::runtime_error("Não foi possível gravar o arquivo "_cp + Utf8ParaCp1252(arquivo.string()));
}

}  // namespace quir
