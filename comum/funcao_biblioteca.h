#pragma once
// Função exportada por uma biblioteca carregada em tempo de execução (a dos fabricantes de
// impressora fiscal, a do SAT): nome do símbolo e assinatura C, declarados uma vez ao lado do
// fabricante. A ligação só chama funções declaradas, com argumentos que a assinatura aceita; os
// emuladores incluem as mesmas declarações, e uma definição com outra assinatura não compila.
#include <type_traits>

namespace quir {

template <typename F>
struct TFuncaoBiblioteca;

template <typename R, typename... P>
struct TFuncaoBiblioteca<R(P...)> {
    const char* nome;
};

// Os argumentos passam, sem conversão explícita, a uma função de assinatura F
template <typename F, typename... A>
concept ArgumentosDe = std::is_invocable_v<F*, A...>;

}  // namespace quir

// Declara `nome` com a convenção de chamada e a assinatura `retorno parametros`: a declaração C,
// que a definição num emulador tem de seguir, e em `espaco` a TFuncaoBiblioteca que a ligação chama
#define QUIR_DECLARA_FUNCAO(espaco, convencao, retorno, nome, parametros)       \
    extern "C" retorno convencao nome parametros;                               \
    namespace espaco {                                                          \
    inline constexpr ::quir::TFuncaoBiblioteca<retorno parametros> nome{#nome}; \
    }
