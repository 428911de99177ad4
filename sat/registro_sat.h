#pragma once
// Registro do SAT no banco do PDV (" &Registrar\r\nSAT"), o preenchimento dos dados do emitente
// a partir do estabelecimento e " Excluir Todos SAT's". A janela entrega os valores das páginas
// e aplica de volta o que o preenchimento mudou.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "comum/operador.h"
#include "db/dm.h"
#include "sat/paginas_sat.h"
#include "sat/pdv_ini_sat.h"

namespace quir::sat {

// De onde o preenchimento tira a identidade do emitente
struct TOrigemEmitente {
    std::string numeroSerie;                // edt_Numero_SerieSAT
    std::optional<TTipoAmbiente> ambiente;  // nada sem ambiente escolhido
    TFabricanteSAT fabricante = TFabricanteSAT::Nenhum;
    std::optional<TEstabelecimento> estabelecimento;  // a linha mostrada na lista; nada sem texto
};

// PreencherDadosEmitente: muda em `v` os campos do emitente, da software house, o código de
// ativação, a biblioteca e os regimes. Falso quando a produção pede o estabelecimento e ele
// falta (mensagem mostrada e a lista focada).
bool PreencherDadosEmitente(TValoresPaginaSAT& v, const TOrigemEmitente& origem, TOperador& operador,
                            const TTelaSAT& tela);

// O que o registro lê da tela além das páginas
struct TTelaRegistroSAT {
    TOrigemEmitente origem;
    std::optional<int64_t> empresa;                   // valor-chave de dbl_Empresa
    std::optional<std::string> estabelecimento;       // valor-chave de dbl_Estabelecimento
    std::string textoEmpresa, textoEstabelecimento;   // textos mostrados nas listas
    std::string textoAmbiente, textoModelo;           // textos de cb_Ambiente e cb_ModeloSAT
    std::string textoNumeroCaixa, textoPaginaCodigo;  // textos de se_NumeroCaixa e sePagCod
    std::filesystem::path pdvIni;                     // "PDV.INI" gravado antes das perguntas
    TTelaSAT tela;
};

struct TResultadoRegistroSAT {
    bool registrado = false;                    // a janela fecha (sequência de fechamento)
    std::optional<std::string> codigoAtivacao;  // novos textos da janela, quando a validação passou
    std::optional<std::string> assinatura;
};

// btn_RegistrarSATClick. `v` são as páginas do SAT; o preenchimento do emitente muda `v`
// mesmo quando uma verificação reprova. Verificação reprovada ou "Não" param sem gravar no
// banco; um erro do banco sobe depois de desfazer a troca (a linha antiga continua).
TResultadoRegistroSAT RegistrarSAT(TDM& dm, TOperador& operador, TValoresPaginaSAT& v, const TTelaRegistroSAT& tela);

// Linha de PDV_IMPFISCAL do SAT (colunas da software house codificadas)
TRegistroImpFiscal RegistroSAT(const TDM& dm, const TValoresPaginaSAT& v, const TTelaRegistroSAT& tela,
                               TOperador& operador);

// btn_ExcluirSATClick: todas as linhas, impressoras fiscais também
void ExcluirTodosSAT(TDM& dm, TOperador& operador);

// Depois de trocar o código de ativação: o SAT registrado no banco passa a ter o código novo,
// como o "PDV.INI". Sem a série conhecida (vazia), ela vem de uma consulta de status feita já com o
// código novo (só quando há SAT registrado). O que não pôde ser atualizado é dito ao operador e dá
// falso.
bool AtualizarCodigoAtivacaoRegistrado(TDM& dm, TOperador& operador, TQuirSAT& sat, const std::string& serie,
                                       const std::string& codigo);

}  // namespace quir::sat
