#pragma once
// Disco pequeno de verdade para os testes de disco cheio: um tmpfs montado numa pasta (exige
// root, como no CI); sem como montar, o teste é pulado com a razão.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace quir::teste {

class TDiscoPequeno {
public:
    // Monta `kilobytes` de tmpfs em `pasta` (criada); Montado() diz se deu certo
    TDiscoPequeno(const std::filesystem::path& pasta, int kilobytes) : pasta_(pasta) {
        std::filesystem::create_directories(pasta_);
        const std::string opcoes = "size=" + std::to_string(kilobytes) + "k";
        montado_ = ::mount("tmpfs", pasta_.c_str(), "tmpfs", 0, opcoes.c_str()) == 0;
        if (!montado_) motivo_ = std::strerror(errno);
    }
    ~TDiscoPequeno() {
        if (montado_) ::umount2(pasta_.c_str(), MNT_DETACH);
    }
    TDiscoPequeno(const TDiscoPequeno&) = delete;
    TDiscoPequeno& operator=(const TDiscoPequeno&) = delete;

    bool Montado() const { return montado_; }
    std::string Motivo() const {
        return "sem tmpfs pequeno para simular o disco cheio (exige root, como no CI): " + motivo_;
    }

    // Enche o disco até sobrarem menos de `livres` bytes
    void Encher(std::size_t livres = 0) {
        std::ofstream enchimento(pasta_ / ".enchimento", std::ios::binary | std::ios::app);
        const std::string bloco(512, 'x');
        while (Livres() > livres + bloco.size() && enchimento.write(bloco.data(), bloco.size()).flush()) {
        }
        if (livres == 0)
            while (enchimento.put('x').flush()) {
            }
    }
    // Esvazia o que Encher ocupou
    void Esvaziar() { std::filesystem::remove(pasta_ / ".enchimento"); }

    std::size_t Livres() const {
        struct statvfs dados {};
        if (::statvfs(pasta_.c_str(), &dados) != 0) return 0;
        return static_cast<std::size_t>(dados.f_bavail) * dados.f_frsize;
    }

private:
    std::filesystem::path pasta_;
    bool montado_ = false;
    std::string motivo_;
};

}  // namespace quir::teste
