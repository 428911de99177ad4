// Comandos que apagam do banco do PDV: registros de PDV_IMPFISCAL (um ou todos) e a configuração
// do PDV ("Zerar Versão BD"), pelas rotinas dos botões da janela e sempre com confirmação
#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

#include "app/cli/comandos.h"
#include "app/cli/falha.h"
#include "app/cli/registros_mostrados.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "db/dm.h"
#include "ecf/registro_ecf.h"

namespace quir::cli {
namespace {

// O banco como a janela o abre; sem conexão, erro do banco (a mensagem já foi mostrada)
void Conectar(TDM& dm, TContexto& c) {
    if (!dm.IniciarSessao(c.operador)) throw EFalhaComando(TCodigoSaida::Banco, "");
}

// A rotina da janela que pergunta antes: "Não" à pergunta não faz nada; uma falha é mostrada
// como mensagem por ela e vira erro do banco, a menos que a mensagem seja a de sucesso
void Confirmada(TContexto& c, const std::function<void()>& rotina, std::string_view sucesso = {}) {
    const std::size_t perguntas = c.operador.RespostasDadas().size();
    const std::size_t mensagens = c.saida.QuantidadeMensagens();
    rotina();
    const auto& respostas = c.operador.RespostasDadas();
    if (respostas.size() > perguntas && !respostas[perguntas]) throw OperacaoNaoConfirmada();
    const bool mostrou = c.saida.QuantidadeMensagens() > mensagens;
    if (mostrou != !sucesso.empty() || (mostrou && !ComecaCom(c.saida.UltimaMensagem(), sucesso)))
        throw EFalhaComando(TCodigoSaida::Banco, "");
}

// Uma linha (pela série ou código do equipamento, como registros mostra) ou, sem ela, todas
void Excluir(TContexto& c) {
    TDM dm;
    Conectar(dm, c);
    if (c.parametros.empty()) {
        Confirmada(c, [&] { ExcluirTodasIF(dm, c.operador); });
        c.saida.Resultado().insert("excluidos", "todos");
        c.saida.Texto("Todos os registros de PDV_IMPFISCAL foram excluídos."_cp);
        return;
    }
    const std::string codigo = Aparar(c.parametros[0]);
    std::vector<TRegistroImpFiscal> registros = dm.TodosRegistrosImpFiscal();
    std::erase_if(registros, [&](const TRegistroImpFiscal& r) {
        return !DoFiltro(r, c.argumentos) || ValorMostrado(r, "IMP_CODIGO") != codigo;
    });
    if (registros.empty())
        throw EFalhaComando(TCodigoSaida::Argumentos,
                            "nenhum registro em PDV_IMPFISCAL com o código "_cp + codigo + " (veja registros)");
    if (registros.size() > 1)
        throw EFalhaComando(TCodigoSaida::Argumentos, "há "_cp + std::to_string(registros.size()) +
                                                          " registros com o código " + codigo +
                                                          ": escolha um com --caixa (veja registros)");
    const TRegistroImpFiscal& r = registros.front();
    const std::string descricao = "caixa " + Aparar(r.Texto("IMP_CODIGO_CAIXA")) +
                                  (EhSAT(r) ? " - SAT " : " - impressora fiscal ") + codigo;
    if (!c.operador.Pergunta("Confirma a Exclusão do registro do "_cp + descricao + " ? ", TituloConfirmacao()))
        throw OperacaoNaoConfirmada();
    dm.ExcluirLinhaImpFiscal(r);
    c.saida.Resultado().insert("excluidos", Json(codigo));
    c.saida.Texto("Registro do "_cp + descricao + " excluído."_cp);
}

// "Zerar Versão BD": o PDV refaz a configuração do banco na próxima abertura
void ZerarVersao(TContexto& c) {
    TDM dm;
    Conectar(dm, c);
    Confirmada(
        c, [&] { ZerarVersaoBD(dm, c.operador); }, "Procedimento realizado com Sucesso.");
}

constexpr TComando kComandos[] = {
    {"registros excluir", "[CODIGO]", 0, 1, true, true, Excluir,
     "apaga de PDV_IMPFISCAL o registro do equipamento CODIGO (a série que registros mostra) ou, sem ele, "
     "todos (\"Excluir\"); pergunta antes"},
    {"zerar-versao-bd", "", 0, 0, true, true, ZerarVersao,
     "apaga a configuração do PDV, que o PDV refaz na próxima abertura (\"Zerar Versão BD\"); pergunta antes"},
};

}  // namespace

std::span<const TComando> ComandosBanco() { return kComandos; }

}  // namespace quir::cli
