#pragma once
// Coleção ordenada dos documentos: Add cria o item já limpo; referências continuam válidas
// depois de novos Add.
#include <cstddef>
#include <deque>

namespace quir {

template <typename T>
class TColecao {
public:
    T& Add() { return itens_.emplace_back(); }
    T& operator[](std::size_t i) { return itens_.at(i); }
    const T& operator[](std::size_t i) const { return itens_.at(i); }
    std::size_t Count() const { return itens_.size(); }
    void Clear() { itens_.clear(); }
    auto begin() { return itens_.begin(); }
    auto end() { return itens_.end(); }
    auto begin() const { return itens_.begin(); }
    auto end() const { return itens_.end(); }

private:
    std::deque<T> itens_;
};

}  // namespace quir
