#pragma once
// Bibliotecas dos fabricantes das impressoras fiscais e a de chaves, carregadas pelo caminho
// configurado na instalação. Só se chamam as funções declaradas em ecf/fabricantes/funcoes_*.h.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ecf/fabricantes/funcoes_ecf.h"

class QLibrary;

namespace quir {

// Biblioteca ou função ausente; what() em CP1252 nomeia a biblioteca e a função
class EErroBibliotecaECF : public std::runtime_error {
public:
    explicit EErroBibliotecaECF(const std::string& mensagem) : std::runtime_error(mensagem) {}
};

// Buffer de saída: `tamanho` brancos e um NUL de reserva
class TBuffer {
public:
    explicit TBuffer(std::size_t tamanho) : dados_(tamanho + 1, ' ') { dados_[tamanho] = '\0'; }
    char* Dados() { return dados_.data(); }
    // O que a biblioteca deixou: até o primeiro NUL, no máximo o tamanho do buffer
    std::string Texto() const { return std::string(dados_.c_str()); }

private:
    std::string dados_;
};

class TBibliotecaDinamica {
public:
    // `nome` é o nome do arquivo do fabricante ("BEMAFI32.DLL"), usado nas mensagens
    TBibliotecaDinamica(std::string nome, std::filesystem::path caminho);
    ~TBibliotecaDinamica();
    TBibliotecaDinamica(const TBibliotecaDinamica&) = delete;
    TBibliotecaDinamica& operator=(const TBibliotecaDinamica&) = delete;

    // Chama a função declarada; argumentos que a assinatura dela não aceita não compilam
    template <typename... P, typename... A>
    requires ArgumentosDe<int32_t(P...), A...> int32_t Chamar(const TFuncaoBiblioteca<int32_t(P...)>& funcao,
                                                              A... argumentos) {
        using TPonteiro = int32_t(QUIR_STDCALL*)(P...);
        return reinterpret_cast<TPonteiro>(Resolver(funcao.nome))(argumentos...);
    }

    const std::string& Nome() const { return nome_; }

private:
    using TPonteiro = void (*)();
    // Carrega na primeira vez; ausência lança EErroBibliotecaECF
    TPonteiro Resolver(const char* funcao);

    std::string nome_;
    std::filesystem::path caminho_;
    std::unique_ptr<QLibrary> biblioteca_;
};

// As seis bibliotecas, pelos caminhos de Instalacao()
class TBibliotecasECF {
public:
    TBibliotecasECF();
    ~TBibliotecasECF();
    // Pelo código do fabricante ("BE", "DA", "EL", "SW", "EP"); outro código lança
    TBibliotecaDinamica& DoFabricante(std::string_view codigo);
    TBibliotecaDinamica& Chaves();

private:
    TBibliotecaDinamica& Obter(std::string_view chave);
    std::map<std::string, std::unique_ptr<TBibliotecaDinamica>, std::less<>> bibliotecas_;
};

}  // namespace quir
