#pragma once
// Nome de tag procurado pelo leitor: aparado e com o resumo já calculado (nos literais, na
// compilação; nos demais, uma vez por chamada)
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quir {

namespace nome_tag {

inline constexpr std::array<char, 256> kMaiusculaAZ = [] {
    std::array<char, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return t;
}();

// Caracteres que terminam o nome de uma tag
inline constexpr std::array<bool, 256> kFimDeNome = [] {
    std::array<bool, 256> t{};
    for (unsigned char c : std::string_view("> \n\r\t:<")) t[c] = true;
    return t;
}();

constexpr char MaiusculaAZ(char c) { return kMaiusculaAZ[static_cast<unsigned char>(c)]; }
constexpr bool FimDeNome(char c) { return kFimDeNome[static_cast<unsigned char>(c)]; }
// Resumo sem diferença de caixa A-Z: resumo(a + b) = resumo(a) * 31^|b| + resumo(b)
constexpr uint32_t Acumular(uint32_t resumo, char c) {
    return resumo * 31 + static_cast<unsigned char>(MaiusculaAZ(c));
}

constexpr std::string_view ApararVista(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
    return s;
}

}  // namespace nome_tag

class TNomeTag {
public:
    constexpr TNomeTag() = default;
    constexpr TNomeTag(std::string_view nome) { Calcular(nome); }
    TNomeTag(const std::string& nome) { Calcular(nome); }
    template <std::size_t N>
    consteval TNomeTag(const char (&literal)[N]) {
        Calcular(std::string_view(literal, N - 1));
    }

    std::string_view Nome() const { return nome_; }
    bool Vazio() const { return nome_.empty(); }
    // Sem caracteres que terminam nomes de tag
    bool Inteiro() const { return inteiro_ != 0; }
    uint32_t Resumo() const { return resumo_; }
    // 31 elevado ao tamanho do nome: junta o resumo de um prefixo ao do nome
    uint32_t Potencia() const { return potencia_; }

private:
    constexpr void Calcular(std::string_view nome) {
        nome_ = nome_tag::ApararVista(nome);
        for (char c : nome_) {
            inteiro_ = inteiro_ && !nome_tag::FimDeNome(c) ? 1u : 0u;
            resumo_ = nome_tag::Acumular(resumo_, c);
            potencia_ *= 31;
        }
    }

    std::string_view nome_;
    uint32_t inteiro_ = 1;  // não bool: com preenchimento no meio, o clang 14 monta errado o objeto consteval
    uint32_t resumo_ = 0;
    uint32_t potencia_ = 1;
};

}  // namespace quir
