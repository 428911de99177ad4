/*
 * A test directory created under the system temp directory when the object is built and removed
 * with all its contents when it is destroyed. Copying is deleted so only one object ever removes
 * it. Names given to Gravar, Ler and operator/ are relative to it.
 */
#pragma once
// Pasta temporária de teste, apagada no fim
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "tests/apoio/arquivo.h"

namespace quir::teste {

class TPastaTemporaria {
public:
    TPastaTemporaria() {
        std::random_device r;
        caminho_ = std::filesystem::temp_directory_path() / ("quir-teste-" + std::to_string(r()) + std::to_string(r()));
        std::filesystem::create_directories(caminho_);
    }
    ~TPastaTemporaria() {
        std::error_code e;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(caminho_, e);
    }
    TPastaTemporaria(const TPastaTemporaria&) = delete;
    TPastaTemporaria& operator=(const TPastaTemporaria&) = delete;

    const std::filesystem::path& Caminho() const { return caminho_; }
    std::filesystem::path operator/(const std::string& nome) const { return caminho_ / nome; }

    void Gravar(const std::string& nome, const std::string& conteudo) const {
        // Creating the parent first lets nested names such as "Quir/Pdv/PDV.INI" be written;
        // binary mode keeps "\r\n" as given.
        std::filesystem::create_directories((caminho_ / nome).parent_path());
        std::ofstream(caminho_ / nome, std::ios::binary) << conteudo;
    }
    std::string Ler(const std::string& nome) const { return LerArquivo(caminho_ / nome); }

private:
    std::filesystem::path caminho_;
};

}  // namespace quir::teste
