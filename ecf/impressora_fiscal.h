#pragma once
// Operações de leitura da impressora fiscal conectada: identidade, contadores, código
// nacional e o tratamento dos códigos de retorno. Cada operação passa ao fabricante de DadosECF
// (ecf/fabricantes/), guarda o código de cada chamada em Retorno e avisa o operador.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "comum/operador.h"
#include "db/dados_ecf.h"
#include "ecf/biblioteca_ecf.h"

namespace quir {

enum class TFabricante { Bematech, Daruma, Elgin, Sweda, Epson, Outro };
TFabricante FabricantePorCodigo(std::string_view codigo);

// Fabricantes (rádios do grupo " Fabricante ECF ")
struct TFabricanteECF {
    std::string_view Radio;   // rb_Bematech ...
    std::string_view Codigo;  // "BE" ...
    std::string_view Nome;    // nome nas mensagens e no texto de confirmação
};
std::span<const TFabricanteECF> FabricantesECF();
// Pelo código; nullptr se não houver
const TFabricanteECF* FabricanteECF(std::string_view codigo);
// Código que a biblioteca do fabricante devolve no sucesso (0 na Epson, 1 nas outras)
int32_t CodigoSucessoFabricante(std::string_view codigo);
// A impressora do fabricante devolve a tabela de alíquotas (a Epson não)
bool FabricanteConsultaAliquotas(std::string_view codigo);

class TOperacoesFabricante;

class TImpressoraFiscal {
public:
    TImpressoraFiscal(TDadosECF& dados, TOperador& operador, TBibliotecasECF& bibliotecas);

    // Preparação do fabricante antes da leitura: a Daruma procura a porta e passa a avisar os
    // erros; a Epson abre a porta (código em Retorno, sem aviso)
    void PreparaFabricante();

    void LeModeloECF();
    // Série e firmware, o código nacional pela tabela (com o firmware lido) e os contadores
    void LeNumeroSerieECF();
    void LeNumeroCaixaECF();
    // GT, venda bruta, CRO e CRZ. Uma chamada que falhou ou um valor que não é número é
    // avisado (fabricante e função) e nada é guardado; ContadoresLidos diz se a leitura valeu.
    // Falso em qualquer falha.
    bool LeContadoresECF();
    bool LeCNPJIEECF();
    // Preenche CodigoNacional e MFD (e pode reescrever Firmware); devolve CodigoNacional
    std::string BuscaCodigoNacional(std::string_view fabricante, std::string_view modelo);

    // Avisa o operador do resultado da última chamada, nos termos do fabricante; `nome` é a
    // função chamada (só a Epson o usa)
    void TrataRetornoECF(std::string_view nome = {});
    // O mesmo tratamento, com os avisos do fabricante devolvidos (uma linha cada) em vez de mostrados
    std::string TextoDoRetorno(std::string_view nome = {});

    // Resultado da última operação da página (leitura X, redução Z, horário de verão)
    enum class TResultado { Cancelada, Concluida, Recusada };
    TResultado UltimoResultado() const { return resultado_; }
    void SetResultado(TResultado resultado) { resultado_ = resultado; }

    // A Bematech devolveu o número de série curto da MFD: o programa deve terminar ao fim
    // da ação em curso, sem a sequência de fechamento
    bool EncerrarPrograma() const { return encerrarPrograma_; }
    void PedirEncerramento() { encerrarPrograma_ = true; }

    TDadosECF& Dados() { return dados_; }
    TOperador& Operador() { return *operador_; }
    TBibliotecaDinamica& Biblioteca();
    TBibliotecasECF& Bibliotecas() { return bibliotecas_; }
    TFabricante Fabricante() const { return FabricantePorCodigo(dados_.Fabricante); }
    // Implementação do fabricante de DadosECF; nullptr para um código desconhecido
    const TOperacoesFabricante* Operacoes() const;
    int32_t CodigoSucesso() const { return CodigoSucessoFabricante(dados_.Fabricante); }

    // Chamada que devolve um texto num buffer de `tamanho` brancos; o código vai para Retorno
    std::string LerTexto(const funcoes_ecf::TLeitura& funcao, std::size_t tamanho);
    // rRetornarInformacao_ECF_Daruma (índice, buffer)
    std::string LerInformacaoDaruma(const char* indice, std::size_t tamanho);
    // Chamada sem argumentos; o código vai para Retorno
    int32_t ChamarSemArgumentos(const funcoes_ecf::TComando& funcao);

private:
    TDadosECF& dados_;
    TOperador* operador_;  // o do operador, ou o que guarda os avisos (TextoDoRetorno)
    TBibliotecasECF& bibliotecas_;
    bool encerrarPrograma_ = false;
    TResultado resultado_ = TResultado::Cancelada;
};

// Título das perguntas das operações da impressora fiscal
const std::string& TituloConfirmacao();

// Modelos Bematech sem memória de fita detalhe, para a leitura do número de série
bool BematechSemMFD(std::string_view modelo);

}  // namespace quir
