#pragma once
// Conjunto de valores de uma enumeração (bit n = ordinal n), como os sets da impressora.
#include <cstdint>

namespace quir {

template <class E>
class TConjunto {
public:
    constexpr TConjunto() = default;
    constexpr TConjunto(std::initializer_list<E> itens) {
        for (E e : itens) Incluir(e);
    }
    constexpr bool Tem(E e) const { return (bits_ & Bit(e)) != 0; }
    constexpr void Incluir(E e) { bits_ |= Bit(e); }
    constexpr void Remover(E e) { bits_ &= ~Bit(e); }
    constexpr void Alternar(E e) { bits_ ^= Bit(e); }
    constexpr void Definir(E e, bool presente) { presente ? Incluir(e) : Remover(e); }
    constexpr bool Vazio() const { return bits_ == 0; }
    constexpr uint32_t Bits() const { return bits_; }
    constexpr bool operator==(const TConjunto&) const = default;

private:
    static constexpr uint32_t Bit(E e) { return uint32_t{1} << static_cast<unsigned>(e); }
    uint32_t bits_ = 0;
};

}  // namespace quir
