#pragma once
// Argumentos da linha de comando: opções (em qualquer posição) e as palavras do comando. Textos
// de valor já em CP1252; a pasta fica como foi digitada.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quir::cli {

inline constexpr int kPrazoPadraoSegundos = 300;

struct TArgumentos {
    std::vector<std::string> palavras;  // grupo, comando e os parâmetros dele
    bool ajuda = false;
    bool versao = false;
    bool json = false;
    std::optional<std::filesystem::path> pasta;
    std::optional<std::string> credencial;
    std::optional<bool> respostaTodas;  // --sim, --nao
    std::deque<bool> respostas;         // --respostas s,n,...
    std::optional<int64_t> empresa;
    std::optional<std::string> estabelecimento;
    std::optional<std::string> fabricante;
    int prazoSegundos = kPrazoPadraoSegundos;
    bool imprimir = false;
    bool seNecessario = false;  // "já ativado", "já bloqueado"... contam como feito
    std::optional<std::string> codigoAtual, tipoCodigo, codigoNovo;  // sat trocar-codigo
    std::optional<std::string> codigoNacional;                       // ecf registrar
    std::optional<int64_t> caixa;                                    // registros
    std::optional<std::filesystem::path> saida;                      // diagnostico
};

// Opção desconhecida, sem valor ou com valor inválido: EFalhaComando(Argumentos)
TArgumentos LerArgumentos(const std::vector<std::string>& argumentos);

// Texto das opções para a ajuda
const char* AjudaOpcoes();

}  // namespace quir::cli
