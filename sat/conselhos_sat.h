#pragma once
// O que cada código de retorno do SAT quer dizer e o que conferir em seguida. A janela põe o
// conselho no log ao lado do comando que falhou; a linha de comando o mostra e o explica.
// Textos CP1252.
#include <optional>
#include <string>
#include <string_view>

namespace quir::sat {

struct TConselhoSAT {
    int codigo;
    std::string comando;      // função do padrão SAT que devolve o código
    std::string significado;  // o texto do equipamento
    std::string conferir;     // vazio nos códigos de sucesso
};

// nullopt para um código que o padrão SAT não tem
std::optional<TConselhoSAT> ConselhoSAT(int codigo);

// Linha do log para uma resposta que falhou; nullopt no sucesso e nos códigos desconhecidos
std::optional<std::string> LinhaConselhoSAT(int codigo);

// O que uma linha do log do componente quer dizer e o que fazer, em português, para a caixa que a
// mostra ("QuirSAT.Inicializado", um erro do componente ou um texto do sistema em inglês); nullopt
// quando a linha fala por si
std::optional<std::string> ExplicacaoLogSAT(std::string_view linha);

// Código em cinco algarismos, como o equipamento responde ("06004")
std::string CodigoSATComZeros(int codigo);

}  // namespace quir::sat
