#pragma once
// Início do programa: relançamento a partir da pasta temporária, escolha do modo e data de
// compilação da legenda.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "comum/operador.h"

namespace quir {

// Versão do banco de dados do PDV que este programa atende
inline constexpr const char* kVersaoBancoDados = "5.0.9";

enum class TModo { ECF = 1, SAT = 2 };

// Pergunta o modo até uma resposta válida ("1" ou "2", lida como inteiro); nullopt se cancelar
std::optional<TModo> PerguntarModo(TOperador& operador);

// Data de compilação da legenda: um branco e a data curta do carimbo (segundos desde 1970)
std::string DataCompilacao(double segundosUnix);
// Carimbo do executável (hora da última gravação, em segundos desde 1970)
double CarimboExecutavel(const std::filesystem::path& executavel);

enum class TRelancamento {
    Continuar,  // segue nesta instância
    Relancado,  // a cópia da pasta temporária foi iniciada; esta instância termina
    Falhou      // a cópia não pôde ser feita ou iniciada; esta instância termina
};

struct TParametrosRelancamento {
    std::filesystem::path programa;         // executável em uso
    std::filesystem::path pastaTemporaria;  // pasta temporária do próprio usuário
    std::filesystem::path marcador;         // arquivo cuja existência pede o relançamento; vazio: nunca
    std::function<bool(const std::filesystem::path&)> iniciar;  // inicia o processo sem esperar
};

// Com o marcador presente, roda o programa a partir da pasta temporária: a cópia lá é
// (re)feita sempre que o conteúdo difere, e só é iniciada se for idêntica ao programa.
TRelancamento VerificarRelancamento(const TParametrosRelancamento& parametros);

// Variável de ambiente com que o programa original passa à cópia a pasta da instalação
inline constexpr const char* kVariavelPastaInstalacao = "QUIR_PASTA_INSTALACAO";

// Pasta de instalação de uma cópia relançada (a do Instalacao.ini, do PDV.INI e do resto): a
// `passada` pelo programa original, aceita só quando este programa roda da pasta temporária;
// nada nos outros casos (a pasta é a do próprio executável)
std::optional<std::filesystem::path> PastaInstalacaoDaCopia(const std::filesystem::path& programa,
                                                            const std::filesystem::path& pastaTemporaria,
                                                            const char* passada);

}  // namespace quir
