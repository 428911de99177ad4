/*
 * Opens a device file for writing without blocking and sends each chunk with write() and poll(),
 * so a device that stops accepting data ends the call once the deadline passes instead of hanging.
 * On Windows the constructor records an opening error and every write returns -1.
 */
#include "printing/escrita_dispositivo.h"

#include <chrono>
#include <filesystem>

#include "comum/paginacodigo.h"

#ifndef _WIN32
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace quir {

// std::filesystem::status with an error_code does not throw; a path that cannot be read, does not
// exist, or is a regular file or a directory gives false.
bool EhDispositivo(const std::string& nome) {
    std::error_code erro;
    const auto estado = std::filesystem::status(nome, erro);
    return !erro && std::filesystem::exists(estado) && !std::filesystem::is_regular_file(estado) &&
           !std::filesystem::is_directory(estado);
}

#ifndef _WIN32

namespace {

std::string MotivoDoSistema(int codigo) { return Utf8ParaCp1252(std::strerror(codigo)); }

}  // namespace

TEscritaDispositivo::TEscritaDispositivo(const std::string& nome)
    : fd_(::open(nome.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {
    // On failure fd_ stays negative and the system's reason, converted to CP1252, is kept for
    // ErroAbertura.
    if (fd_ < 0) erroAbertura_ = MotivoDoSistema(errno);
}

TEscritaDispositivo::~TEscritaDispositivo() {
    if (fd_ >= 0) ::close(fd_);
}

int64_t TEscritaDispositivo::Escrever(std::string_view trecho, int prazoMs) {
    using Relogio = std::chrono::steady_clock;
    auto limite = Relogio::now() + std::chrono::milliseconds(prazoMs);
    std::size_t enviados = 0;
    while (enviados < trecho.size()) {
        const ssize_t n = ::write(fd_, trecho.data() + enviados, trecho.size() - enviados);
        if (n > 0) {
            enviados += static_cast<std::size_t>(n);
            // The deadline restarts after every write that makes progress, so prazoMs limits only
            // a stretch with no progress, not the whole chunk.
            limite = Relogio::now() + std::chrono::milliseconds(prazoMs);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Any error other than "would block" ends the call with the count accepted so far, which
        // may be 0.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return static_cast<int64_t>(enviados);
        const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Relogio::now()).count();
        // On timeout, -1 is returned only when nothing at all was accepted; a partial send reports
        // its byte count.
        if (resta <= 0) return enviados > 0 ? static_cast<int64_t>(enviados) : -1;
        // The poll result is not checked: the loop simply tries write again, and the deadline
        // check above ends it.
        pollfd espera{fd_, POLLOUT, 0};
        ::poll(&espera, 1, static_cast<int>(resta));
    }
    return static_cast<int64_t>(enviados);
}

#else

// No Windows as portas de impressora passam pelo spooler; um dispositivo aberto como arquivo
// não é tratado aqui
TEscritaDispositivo::TEscritaDispositivo(const std::string&) : erroAbertura_("dispositivo sem suporte") {}
TEscritaDispositivo::~TEscritaDispositivo() = default;
int64_t TEscritaDispositivo::Escrever(std::string_view, int) { return -1; }

#endif

}  // namespace quir
