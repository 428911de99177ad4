#pragma once
// Impressora fiscal simulada por trás das bibliotecas emuladas dos cinco fabricantes.
// O estado fica num arquivo INI (variável QUIR_EMULADOR_ECF, ou "EmuladorECF.ini" na pasta da
// estação: a do "PDV.INI" que o programa usa, nunca a de um programa instalado), relido a cada chamada, para o técnico preparar a impressora e conferir o que
// foi programado. O que o arquivo não diz vale o de fábrica, e a identidade de fábrica é a
// do fabricante da biblioteca chamada. Qualquer função pode ser mandada falhar: seção
// [Falhas], chave = nome da função (ou "Todas", para todas as funções sem falha própria),
// valor = código de retorno.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ecf/fabricantes/funcoes_ecf.h"

// As funções exportadas seguem as declarações de ecf/fabricantes/funcoes_*.h
#ifdef _WIN32
#define QUIR_EXPORTA extern "C" __declspec(dllexport)
#else
#define QUIR_EXPORTA extern "C" __attribute__((visibility("default")))
#endif

namespace quir::emulador {

enum class TMarca { Bematech, Daruma, Elgin, Sweda, Epson, Chaves };

// Por que a impressora recusa um comando
enum class TMotivoRecusa {
    ParametroInvalido,     // valor fora do formato (alíquota acima de 99,99, índice desconhecido)
    TabelaAliquotasCheia,  // as 16 posições ocupadas
    TabelaFormasCheia,     // "LimiteFormasPagamento" formas já programadas
    ReducaoZFeita,         // já houve redução Z hoje: bloqueada até o dia seguinte
    CupomAberto,           // redução Z com cupom aberto (Daruma)
};

class TImpressoraSimulada {
public:
    virtual ~TImpressoraSimulada() = default;
    // Campo da seção [Impressora]; ausente dá o valor de fábrica
    virtual std::string Texto(std::string_view campo) const = 0;
    virtual int64_t Inteiro(std::string_view campo) const = 0;
    virtual void Gravar(std::string_view campo, std::string_view valor) = 0;
    void GravarInteiro(std::string_view campo, int64_t valor) { Gravar(campo, std::to_string(valor)); }
};

// Comando que a impressora pode recusar: nullopt é aceito
using TComando = std::function<std::optional<TMotivoRecusa>(TImpressoraSimulada&)>;
// Roda o comando e devolve o código de sucesso da marca, ou o de recusa da marca para o
// motivo (deixando no estado o detalhe que o fabricante informa depois: os bytes ST2 e ST3 da
// Sweda, a mensagem de estado da Epson), ou o código de falha configurado para a função (sem
// rodar o comando). O que o comando mudou no estado é gravado em qualquer caso.
int32_t ExecutarComando(TMarca marca, const char* funcao, const TComando& comando);

// Ações que sempre têm sucesso (leituras e ajustes que a impressora não recusa)
int32_t Executar(TMarca marca, const char* funcao, const std::function<void(TImpressoraSimulada&)>& acao);

// Escreve no buffer do chamador no máximo `tamanho` caracteres (e o NUL, se couber)
void Escrever(char* destino, std::string_view valor, std::size_t tamanho);
// Texto completado com brancos à direita (ou cortado) em `tamanho` posições
std::string Ajustar(std::string_view valor, std::size_t tamanho);
// Número com zeros à esquerda em `digitos` posições; texto que não é número
// (inclusive vazio) volta como está, para simular respostas malformadas
std::string ComZeros(std::string_view valor, std::size_t digitos);
std::string Zeros(int64_t valor, std::size_t digitos);

// Leituras simples: um campo do estado no buffer do chamador
int32_t LerCampo(TMarca marca, const char* funcao, char* destino, std::string_view campo, std::size_t tamanho);
// Valor em centavos com zeros à esquerda ocupando o buffer todo
int32_t LerCentavos(TMarca marca, const char* funcao, char* destino, std::string_view campo, std::size_t tamanho);

// Comandos fiscais comuns a todas as marcas, com o código de retorno da marca
int32_t LeituraX(TMarca marca, const char* funcao);
// Fecha o dia; recusada se já houve redução hoje. Cupom aberto é cancelado antes, a não ser
// que `recusaCupomAberto` (então a redução é recusada e nada muda)
int32_t ReducaoZ(TMarca marca, const char* funcao, bool recusaCupomAberto = false);
// Valor com ou sem separador ("18,00", "1800"), no máximo 99,99, numa das 16 posições da
// tabela; `iss` grava como S, senão T
int32_t ProgramarAliquota(TMarca marca, const char* funcao, std::string_view valor, bool iss);
// Forma de pagamento; com a tabela cheia ("LimiteFormasPagamento", 20 de fábrica) a
// impressora recusa
int32_t ProgramarFormaPagamento(TMarca marca, const char* funcao, const char* descricao);
void AlternarHorarioVerao(TImpressoraSimulada& ecf);
// Alíquotas programadas ("T1800", "S0500"...)
std::string AliquotasComoTexto(TImpressoraSimulada& ecf, std::string_view separador, bool comTipo);

}  // namespace quir::emulador
