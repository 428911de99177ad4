/*
 * Reads and writes whole files with raw POSIX calls and turns every system failure into an
 * EErroArquivo whose message is in CP1252. Reading opens without blocking, rejects anything that
 * is not a regular file, and checks the size limit twice: once against the reported size and again
 * while reading. Writing puts each file into a sibling ".tmp" file with its final permissions,
 * flushes it to disk, renames it over the target, and then syncs the folder.
 * GravarArquivosInteiros runs this for a batch: all provisional files are written first and
 * renamed only after every write has succeeded.
 */
#include "comum/arquivo.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "comum/erros.h"
#include "comum/instalacao.h"
#include "comum/paginacodigo.h"

namespace quir {
namespace {

constexpr mode_t kSoDono = 0600;
constexpr mode_t kDonoEGrupo = 0640;
// The mode is reduced by the umask only when open() creates the file. Explicit permissions set
// through fchmod are not reduced.
constexpr mode_t kQualquerNovo = 0666;  // menos a umask do usuário, pelo sistema
constexpr mode_t kBitsGrupo = 0070;
constexpr std::size_t kBloco = 64 * 1024;

// Converts the path to CP1252 so it can be embedded in the CP1252 error messages.
std::string Nome(const std::filesystem::path& arquivo) { return Utf8ParaCp1252(arquivo.string()); }

// Motivo de uma falha do sistema, em português (UTF-8)
std::string MotivoUtf8(int erro) {
    switch (erro) {
        case ENOSPC: return "disco cheio";
        case EDQUOT: return "cota do disco esgotada";
        case EACCES:
        case EPERM: return "sem permissão";
        case EROFS: return "disco só de leitura";
        case ENOENT: return "não existe";
        case ENOTDIR: return "caminho com parte que não é pasta";
        case EISDIR: return "é uma pasta";
        case ELOOP: return "ligações simbólicas demais";
        case ENAMETOOLONG: return "nome longo demais";
        case EIO: return "erro de entrada e saída do disco";
        default: return "erro " + std::to_string(erro) + " do sistema";
    }
}

// Wraps the UTF-8 reason in CP1252 so it can be appended to the CP1252 error messages.
std::string Motivo(int erro) { return Utf8ParaCp1252(MotivoUtf8(erro)); }

// ---- Leitura ----

std::string Grande(const std::filesystem::path& arquivo, std::size_t limite) {
    return "O arquivo \""_cp + Nome(arquivo) + "\" passa de " + std::to_string(limite) + " bytes: não foi lido."_cp;
}

// Descritor fechado no fim do bloco
class TDescritor {
public:
    // Owns the descriptor from construction. The destructor closes it, so the early throws in
    // LerArquivoLimitado do not leak it.
    explicit TDescritor(int fd) : fd_(fd) {}
    ~TDescritor() { ::close(fd_); }
    TDescritor(const TDescritor&) = delete;
    TDescritor& operator=(const TDescritor&) = delete;

private:
    int fd_;
};

std::string LerDescritor(int fd, const std::filesystem::path& arquivo, std::size_t limite) {
    std::string conteudo;
    char bloco[kBloco];
    while (true) {
        const ssize_t lido = ::read(fd, bloco, sizeof bloco);
        if (lido < 0 && errno == EINTR) continue;
        if (lido < 0)
            throw EErroArquivo("Não foi possível ler o arquivo \""_cp + Nome(arquivo) + "\": " + Motivo(errno));
        if (lido == 0) return conteudo;
        // The limit is enforced on the bytes actually read, because the size reported by fstat can
        // be smaller than the real content. With a limit of 100, a read that brings the total to
        // 150 throws before anything is appended.
        if (conteudo.size() + static_cast<std::size_t>(lido) > limite) throw EErroArquivo(Grande(arquivo, limite));
        conteudo.append(bloco, static_cast<std::size_t>(lido));
    }
}

// ---- Gravação ----

// Modo e grupo que o arquivo gravado deve ter
struct TPermissoes {
    mode_t modo;
    gid_t grupo;
    bool trocaGrupo;
    bool aplicar;  // falso: as de um arquivo novo qualquer, dadas pelo sistema na criação
};

TPermissoes PermissoesPara(const std::filesystem::path& arquivo, TConteudoArquivo tipo) {
    struct stat atual {};
    if (::stat(arquivo.c_str(), &atual) == 0)
        return {static_cast<mode_t>(atual.st_mode & 0777), atual.st_gid, true, true};
    if (tipo == TConteudoArquivo::Comum) return {kQualquerNovo, 0, false, false};
    const std::string& grupo = Instalacao().grupoPDV;
    const struct group* g = grupo.empty() ? nullptr : ::getgrnam(grupo.c_str());
    // A secret whose configured group is unset or unknown to the system falls back to owner-only
    // 0600.
    if (!g) return {kSoDono, 0, false, true};
    return {kDonoEGrupo, g->gr_gid, true, true};
}

bool EscreverTudo(int fd, std::string_view conteudo) {
    while (!conteudo.empty()) {
        const ssize_t escrito = ::write(fd, conteudo.data(), conteudo.size());
        if (escrito < 0 && errno == EINTR) continue;
        if (escrito <= 0) {
            // A zero-byte write sets ENOSPC so that FalhaGravacao has a reason to report.
            if (escrito == 0) errno = ENOSPC;
            return false;
        }
        conteudo.remove_prefix(static_cast<std::size_t>(escrito));
    }
    return true;
}

// O grupo que não pôde ser posto não ganha as permissões do grupo anterior
bool AplicarPermissoes(int fd, TPermissoes p) {
    if (!p.aplicar) return true;
    // If the group cannot be set, the group bits are cleared. For example, 0640 becomes 0600, so
    // the file's current group does not gain read access.
    if (p.trocaGrupo && ::fchown(fd, static_cast<uid_t>(-1), p.grupo) != 0) p.modo &= ~kBitsGrupo;
    return ::fchmod(fd, p.modo) == 0;
}

std::string Provisorio(const std::filesystem::path& arquivo) { return arquivo.string() + ".tmp"; }

[[noreturn]] void FalhaGravacao(const std::filesystem::path& arquivo, int erro) {
    throw EErroArquivo("Não foi possível gravar o arquivo "_cp + Nome(arquivo) + ": " + Motivo(erro));
}

// Grava o provisório inteiro e no disco; falha apaga o provisório e lança
void GravarProvisorio(const TArquivoAGravar& a, TConteudoArquivo tipo) {
    const TPermissoes permissoes = PermissoesPara(a.arquivo, tipo);
    const std::string provisorio = Provisorio(a.arquivo);
    ::unlink(provisorio.c_str());  // sobra de uma gravação interrompida
    // O_EXCL after the unlink guarantees a freshly created file. When permissions will be applied,
    // the file starts as 0600, so it is never wider than its final mode while it is being written.
    const int fd = ::open(provisorio.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          permissoes.aplicar ? kSoDono : kQualquerNovo);
    if (fd < 0) FalhaGravacao(a.arquivo, errno);
    bool gravado = AplicarPermissoes(fd, permissoes) && EscreverTudo(fd, a.conteudo) && ::fsync(fd) == 0;
    // errno is saved before close(), because close() may overwrite it.
    int erro = errno;
    // A close() failure after an otherwise successful write still counts as a failed write.
    if (::close(fd) != 0 && gravado) {
        gravado = false;
        erro = errno;
    }
    if (gravado) return;
    ::unlink(provisorio.c_str());
    FalhaGravacao(a.arquivo, erro);
}

// A troca de nome chega ao disco com a pasta
void SincronizarPasta(const std::filesystem::path& arquivo) {
    const std::filesystem::path pasta = arquivo.has_parent_path() ? arquivo.parent_path() : ".";
    const int fd = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Syncing the folder is best effort: an open or fsync failure here does not fail the write.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string LerArquivoLimitado(const std::filesystem::path& arquivo, std::size_t limite) {
    // sem bloquear: a abertura de uma fila sem quem escreva não espera
    const int fd = ::open(arquivo.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw EErroArquivo("Não foi possível abrir o arquivo \""_cp + Nome(arquivo) + "\": " + Motivo(errno));
    const TDescritor fechar(fd);
    struct stat dados {};
    if (::fstat(fd, &dados) != 0 || !S_ISREG(dados.st_mode))
        throw EErroArquivo("O arquivo \""_cp + Nome(arquivo) +
                           "\" não é um arquivo comum (é uma pasta, um dispositivo ou uma fila): não foi lido."_cp);
    // This early check avoids reading a file that is already known to be too large. LerDescritor
    // still enforces the limit on the bytes actually read.
    if (static_cast<std::size_t>(dados.st_size) > limite) throw EErroArquivo(Grande(arquivo, limite));
    return LerDescritor(fd, arquivo, limite);
}

void GravarArquivoInteiro(const std::filesystem::path& arquivo, std::string_view conteudo, TConteudoArquivo tipo) {
    const TArquivoAGravar um[] = {{arquivo, conteudo}};
    GravarArquivosInteiros(um, tipo);
}

void GravarArquivosInteiros(std::span<const TArquivoAGravar> arquivos, TConteudoArquivo tipo) {
    std::size_t gravados = 0;
    try {
        for (; gravados < arquivos.size(); ++gravados) GravarProvisorio(arquivos[gravados], tipo);
    } catch (const EErroArquivo&) {
        // Only the provisional files that were completely written are removed here;
        // GravarProvisorio has already cleaned up the one that failed.
        for (std::size_t i = 0; i < gravados; ++i) ::unlink(Provisorio(arquivos[i].arquivo).c_str());
        throw;
    }
    for (std::size_t i = 0; i < arquivos.size(); ++i) {
        if (::rename(Provisorio(arquivos[i].arquivo).c_str(), arquivos[i].arquivo.c_str()) == 0) continue;
        const int erro = errno;
        // Removes the provisional files from position i onward, which were never renamed. Files
        // renamed before i already hold their new content.
        for (std::size_t j = i; j < arquivos.size(); ++j) ::unlink(Provisorio(arquivos[j].arquivo).c_str());
        FalhaGravacao(arquivos[i].arquivo, erro);
    }
    for (const TArquivoAGravar& a : arquivos) SincronizarPasta(a.arquivo);
}


}  // namespace quir
