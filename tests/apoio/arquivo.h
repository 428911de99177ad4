#pragma once
// Leitura de arquivos nos testes
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace quir::teste {

// Conteúdo inteiro do arquivo; nada quando ele não existe ou não abre
inline std::optional<std::string> LerSeExistir(const std::filesystem::path& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    if (!f) return std::nullopt;
    return std::string{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Conteúdo inteiro do arquivo; vazio quando ele não existe
inline std::string LerArquivo(const std::filesystem::path& caminho) { return LerSeExistir(caminho).value_or(""); }

}  // namespace quir::teste
