#pragma once
// Bibliotecas dos fabricantes das impressoras fiscais e a de chaves, carregadas pelo caminho
// configurado na instalação. Toda função é stdcall, devolve um inteiro de 32 bits e recebe
// textos terminados em NUL, buffers preenchidos com brancos e inteiros por endereço.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#ifdef _WIN32
#define QUIR_STDCALL __stdcall
#else
#define QUIR_STDCALL
#endif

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

    // Chama a função exportada com os argumentos dados (a assinatura vem dos tipos deles)
    template <typename... A>
    int32_t Chamar(const char* funcao, A... argumentos) {
        using TFuncao = int32_t(QUIR_STDCALL*)(A...);
        return reinterpret_cast<TFuncao>(Resolver(funcao))(argumentos...);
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
