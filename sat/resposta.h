#pragma once
// Resposta de uma função do SAT: uma linha de campos separados por "|"; campo 0 é a sessão,
// campo 1 o código de retorno.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quir {

// Campo pedido além do fim da resposta (mensagem em CP1252)
class EErroRespostaSAT : public std::out_of_range {
public:
    explicit EErroRespostaSAT(const std::string& mensagem) : std::out_of_range(mensagem) {}
};

class TQuirSATResposta {
public:
    std::string RetornoStr;               // a resposta inteira, já decodificada
    std::vector<std::string> RetornoLst;  // os campos, a partir de 0
    int numeroSessao = 0;
    int codigoDeRetorno = 0;
    int codigoDeAlerta = 0;  // campo 2 quando tem 4 algarismos
    std::string mensagemRetorno;
    int codigoSEFAZ = 0;
    std::string mensagemSEFAZ;

    void Limpar() { *this = TQuirSATResposta(); }
    // Limpa e lê a resposta: divisão em campos e campos comuns
    void Analisar(const std::string& resposta);
    // Campo i; lança EErroRespostaSAT quando a resposta tem menos campos
    const std::string& Campo(std::size_t i) const;

    // Documento (ou log) em Base64 que a resposta traz pelo código de retorno: CF-e da venda
    // (6000), cancelamento (7000), CF-e de teste (9000) e log (15000); vazio quando não há
    std::string DadosBase64() const;
    // O mesmo decodificado; nullopt quando não há dados ou o Base64 é inválido
    std::optional<std::string> DadosDecodificados() const;
};

// Códigos de retorno que o sistema interpreta
namespace retornoSAT {
constexpr int VendaEmitida = 6000;
constexpr int CancelamentoEmitido = 7000;
constexpr int TesteFimAFim = 9000;
constexpr int StatusOperacional = 10000;
constexpr int SessaoNaoExiste = 11003;
constexpr int LogsExtraidos = 15000;
constexpr int CodigoAtivacaoTrocado = 18000;
}  // namespace retornoSAT

// Inteiro do campo; ilegível dá 0
int InteiroDaResposta(const std::string& campo);
// Decodifica Base64 (alfabeto padrão, "=" no fim); inválido dá nullopt
std::optional<std::string> DecodificarBase64(const std::string& texto);

}  // namespace quir
