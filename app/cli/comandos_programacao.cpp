// Comandos que programam a impressora fiscal: uma alíquota (ICMS ou ISS) e as formas de pagamento,
// pelas rotinas dos botões "Cadastrar Alíquota" e "Forma Pagamento" da página da ECF
#include "app/cli/comandos.h"
#include "app/cli/falha.h"
#include "app/cli/sessao_ecf.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "ecf/operacoes_ecf.h"

namespace quir::cli {
namespace {

// "icms" ou "iss": a resposta à pergunta "é de ICMS ?"
bool AliquotaDeICMS(const std::string& tipo) {
    const std::string t = MaiusculasAnsi(Aparar(tipo));
    if (t == "ICMS") return true;
    if (t == "ISS") return false;
    throw EFalhaComando(TCodigoSaida::Argumentos, "tipo de alíquota inválido: "_cp + tipo + " (icms ou iss)");
}

// "Cadastrar Alíquota": o valor e o tipo dados respondem às perguntas da janela; a confirmação
// final fica com o técnico (--sim, --respostas ou o terminal)
void Aliquota(TContexto& c) {
    const bool comTipo = c.parametros.size() > 1;
    const bool icms = comTipo && AliquotaDeICMS(c.parametros[1]);  // tipo inválido para antes da leitura
    TSessaoECF s(c);
    s.Ler();
    c.operador.Respostas.entradas.push_front(c.parametros[0]);
    if (comTipo) c.operador.Respostas.perguntas.push_front(icms);
    const std::size_t perguntas = c.operador.RespostasDadas().size();
    CadastraAliquota(s.ecf);
    const auto& respostas = c.operador.RespostasDadas();
    if (respostas.size() == perguntas)
        throw EFalhaComando(TCodigoSaida::Argumentos, c.saida.UltimaMensagem() + " (" + c.parametros[0] + ")");
    if (!respostas.back()) throw OperacaoNaoConfirmada();
    if (!RetornoDeSucesso(s.dm.DadosECF)) s.Recusar("A impressora fiscal não cadastrou a alíquota."_cp);
    ConsultaAliquotas(s.ecf, s.consultas, s.grades);
    s.MostrarAliquotas();
}

// "Forma Pagamento": as formas fixas, "Vale Frete" e as administradoras de cartão do PDV, cada uma
// perguntada como na janela, e a leitura X no fim
void FormasPagamento(TContexto& c) {
    TSessaoECF s(c);
    s.Ler();
    const std::size_t perguntas = c.operador.RespostasDadas().size();
    CadastraFormasPagamento(s.ecf, s.consultas);
    const auto& respostas = c.operador.RespostasDadas();
    if (respostas.size() > perguntas && !respostas[perguntas]) throw OperacaoNaoConfirmada();
    if (c.saida.UltimaMensagem() != "Processamento realizado com sucesso.")
        s.Recusar("A impressora fiscal não programou as formas de pagamento."_cp);
}

constexpr TComando kComandos[] = {
    {"ecf aliquota", "VALOR [icms|iss]", 1, 2, true, true, Aliquota,
     "programa uma alíquota na impressora (\"Cadastrar Alíquota\"); sem o tipo, pergunta"},
    {"ecf formas-pagamento", "", 0, 0, true, true, FormasPagamento,
     "programa as formas de pagamento das tabelas do PDV e emite a leitura X (\"Forma Pagamento\")"},
};

}  // namespace

std::span<const TComando> ComandosProgramacaoECF() { return kComandos; }

}  // namespace quir::cli
