#pragma once
// O que um código de retorno da impressora fiscal quer dizer, por fabricante, e o que conferir em
// seguida. Textos CP1252.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quir {

struct TConselhoECF {
    std::string significado;  // a mensagem do fabricante
    std::string conferir;     // vazio quando não há conselho para o código
};

// Operação recusada, para o conselho e a explicação nomearem a causa dela
enum class TOperacaoECF { Outra, LeituraX, ReducaoZ, HorarioVerao };

// Pelo código do fabricante ("BE", "DA", "EL", "SW", "EP"). Na Sweda o código é o ST3 do estado
// da impressora. nullopt quando o fabricante não tem texto para o código.
std::optional<TConselhoECF> ConselhoECF(std::string_view fabricante, int32_t codigo,
                                        TOperacaoECF operacao = TOperacaoECF::Outra);

// A operação recusada em português: o que não foi feito e o que fazer, pelo código do fabricante.
// `textoFabricante` é o que a biblioteca disse (vai como detalhe); quando ele diz a causa (a Sweda
// e a Epson dizem que a redução do dia já foi feita), a explicação a nomeia.
std::string ExplicaRecusaECF(TOperacaoECF operacao, std::string_view fabricante, int32_t codigo,
                             std::string_view textoFabricante);

// O que conferir numa mensagem montada por ExplicaRecusaECF (a linha depois do que não foi feito,
// antes do detalhe); vazio quando a mensagem não é uma dessas
std::string ConferirDaExplicacao(std::string_view mensagem);

}  // namespace quir
