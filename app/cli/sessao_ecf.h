#pragma once
// A sessão da impressora fiscal dos comandos: o banco aberto como a janela abre no modo ECF, a
// impressora do fabricante escolhido e a leitura com que a página começa
#include <string>

#include "app/cli/comandos.h"
#include "app/cli/estacao.h"
#include "ecf/aliquotas_ecf.h"
#include "ecf/atualizar_dados.h"
#include "ecf/chaves_assinatura.h"
#include "ecf/consultas_banco.h"
#include "ecf/conselhos_ecf.h"

namespace quir::cli {

// Sucesso da última chamada: 0 na Epson, 1 nos outros
bool RetornoDeSucesso(const TDadosECF& dados);

struct TSessaoECF {
    explicit TSessaoECF(TContexto& c);

    // A leitura da impressora com que a janela abre no modo ECF (" Atualizar Dados")
    void Ler();
    // Uma operação da página: "Não" à primeira pergunta cancela; código de erro, ou um aviso
    // quando `avisoEhFalha`, recusa
    // A operação; concluída, diz o texto (UTF-8) dela
    void Operar(void (*operacao)(TImpressoraFiscal&), bool avisoEhFalha, const char* concluida);
    // Encerra com o código e o conselho do fabricante para a última chamada
    [[noreturn]] void Recusar(const std::string& texto, TCodigoSaida codigo = TCodigoSaida::Recusado);
    void MostrarAliquotas();

    TContexto& c;
    TDM dm;
    TEstacaoBanco banco;
    TBibliotecasECF bibliotecas;
    TImpressoraFiscal ecf;
    TConsultasPDVBanco consultas;
    TGradesAliquotas grades;
    TChavesAssinatura chaves;
    TResultadoAtualizacao leitura;
    TOperacaoECF tipoOperacao = TOperacaoECF::Outra;
    std::string
        explicacao;  // o que conferir, da explicação que a operação recusada mostrou  // o conselho de uma recusa nomeia a causa dela
};

}  // namespace quir::cli
