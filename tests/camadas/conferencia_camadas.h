#pragma once
// Conferência das camadas: lê a tabela de quem pode incluir quem e aponta cada #include "..."
// do código do produto que a tabela não permite.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quir::camadas {

struct TUnidade {
    std::string nome;
    std::vector<std::string> prefixos;
    std::set<std::string> permitidas;
};

// Tabela lida; linha malformada ou unidade permitida desconhecida lançam std::runtime_error
std::vector<TUnidade> LerTabela(const std::filesystem::path& arquivo);

struct TViolacao {
    std::string arquivo;  // relativo à raiz
    int linha = 0;
    std::string incluido;
    std::string mensagem;  // "arquivo:linha: ..." com a dependência proibida
};

// Todo .h, .cpp e .inc sob as pastas dos prefixos da tabela, a partir da raiz
std::vector<TViolacao> Conferir(const std::filesystem::path& raiz, const std::vector<TUnidade>& tabela);

}  // namespace quir::camadas
