#pragma once
// Impressora fiscal simulada por trás das bibliotecas emuladas dos cinco fabricantes.
// O estado fica num arquivo INI (variável QUIR_EMULADOR_ECF, ou "EmuladorECF.ini" na pasta
// do programa), relido a cada chamada, para o técnico preparar a impressora e conferir o que
// foi programado. Qualquer função pode ser mandada falhar: seção [Falhas], chave = nome da
// função (ou "Todas", para todas as funções sem falha própria), valor = código de retorno.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#ifdef _WIN32
#define QUIR_EXPORTA extern "C" __declspec(dllexport)
#define QUIR_STDCALL __stdcall
#else
#define QUIR_EXPORTA extern "C" __attribute__((visibility("default")))
#define QUIR_STDCALL
#endif

namespace quir::emulador {

// Código de sucesso do fabricante: 0 para Epson, 1 para os demais
enum class TMarca { Bematech, Daruma, Elgin, Sweda, Epson, Chaves };

class TImpressoraSimulada {
public:
    virtual ~TImpressoraSimulada() = default;
    // Campo da seção [Impressora]; ausente dá o valor de fábrica
    virtual std::string Texto(std::string_view campo) const = 0;
    virtual int64_t Inteiro(std::string_view campo) const = 0;
    virtual void Gravar(std::string_view campo, std::string_view valor) = 0;
    void GravarInteiro(std::string_view campo, int64_t valor) { Gravar(campo, std::to_string(valor)); }
};

// Roda a ação sobre o estado e devolve o código de sucesso da marca, ou o código de falha
// configurado para a função (sem rodar a ação). A ação pode devolver um código de recusa;
// o que ela mudou no estado é gravado em qualquer caso.
using TAcao = std::function<int32_t(TImpressoraSimulada&, int32_t sucesso)>;
int32_t ExecutarComRecusa(TMarca marca, const char* funcao, const TAcao& acao);

// Ações que sempre têm sucesso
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

// Operações fiscais comuns a todas as marcas
int32_t LeituraX(TImpressoraSimulada& ecf, int32_t sucesso);
// Fecha o dia; cupom aberto é cancelado antes, a não ser que `recusaCupomAberto` seja
// diferente de zero (então devolve esse código e nada muda)
int32_t ReducaoZ(TImpressoraSimulada& ecf, int32_t sucesso, int32_t recusaCupomAberto = 0);
// Valor com ou sem separador ("18,00", "1800"); `iss` grava como S, senão T
void ProgramarAliquota(TImpressoraSimulada& ecf, std::string_view valor, bool iss);
// Programa a forma de pagamento; com a tabela cheia ("LimiteFormasPagamento", 20 de
// fábrica) a impressora recusa com o código de erro da marca (a Sweda marca ST2/ST3)
int32_t ProgramarFormaPagamento(TMarca marca, const char* funcao, const char* descricao);
void AlternarHorarioVerao(TImpressoraSimulada& ecf);
// Alíquotas programadas ("T1800", "S0500"...)
std::string AliquotasComoTexto(TImpressoraSimulada& ecf, std::string_view separador, bool comTipo);

}  // namespace quir::emulador
