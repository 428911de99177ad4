#pragma once
// Limpeza que só roda quando uma exceção atravessa o bloco: substitui o
// "catch (...) { limpeza; throw; }" escrito à mão. Uma falha da própria limpeza é engolida
// para que o erro original chegue a quem chamou.
#include <exception>
#include <utility>

namespace quir {

template <typename Limpeza>
class TGuardaFalha {
public:
    explicit TGuardaFalha(Limpeza limpeza) : limpeza_(std::move(limpeza)) {}
    TGuardaFalha(const TGuardaFalha&) = delete;
    TGuardaFalha& operator=(const TGuardaFalha&) = delete;
    ~TGuardaFalha() {
        if (std::uncaught_exceptions() <= excecoesAoCriar_) return;
        try {
            limpeza_();
        } catch (...) {
        }
    }

private:
    Limpeza limpeza_;
    int excecoesAoCriar_ = std::uncaught_exceptions();
};

// Uso: const auto guarda = AoFalhar([&] { Fechar(); });
template <typename Limpeza>
[[nodiscard]] TGuardaFalha<Limpeza> AoFalhar(Limpeza limpeza) {
    return TGuardaFalha<Limpeza>(std::move(limpeza));
}

}  // namespace quir
