#pragma once
// Valor monetário de ponto fixo: inteiro de 64 bits em décimos de milésimo (4 casas).
#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quir {

class TMoeda {
public:
    static constexpr int64_t kEscala = 10000;

    constexpr TMoeda() = default;
    static constexpr TMoeda Bruto(int64_t decimosDeMilesimo) {
        TMoeda m;
        m.v_ = decimosDeMilesimo;
        return m;
    }
    static constexpr TMoeda DeInteiro(int64_t unidades) { return Bruto(unidades * kEscala); }
    static constexpr TMoeda DeCentavos(int64_t centavos) { return Bruto(centavos * 100); }
    // Real arredondado a 4 casas (metades para longe do zero)
    static TMoeda DeReal(double valor);
    // Texto com o separador decimal dado; brancos nas pontas aceitos; lixo dá nullopt
    static std::optional<TMoeda> DeTexto(std::string_view texto, char separadorDecimal);

    constexpr int64_t Bruto() const { return v_; }
    double ParaReal() const { return static_cast<double>(v_) / kEscala; }
    // Arredonda a 0..4 casas, metades para longe do zero
    TMoeda Arredondar(int casas) const;

    constexpr TMoeda operator-() const { return Bruto(-v_); }
    constexpr TMoeda operator+(TMoeda o) const { return Bruto(v_ + o.v_); }
    constexpr TMoeda operator-(TMoeda o) const { return Bruto(v_ - o.v_); }
    TMoeda operator*(TMoeda o) const;  // resultado arredondado a 4 casas
    TMoeda operator/(TMoeda o) const;  // idem; divisão por zero lança EErroConversao
    constexpr TMoeda& operator+=(TMoeda o) {
        v_ += o.v_;
        return *this;
    }
    constexpr TMoeda& operator-=(TMoeda o) {
        v_ -= o.v_;
        return *this;
    }
    constexpr auto operator<=>(const TMoeda&) const = default;

private:
    int64_t v_ = 0;
};

}  // namespace quir
