// Comandos da impressora fiscal: a leitura com que a janela abre no modo ECF e os botões da
// página da ECF, pelas mesmas rotinas
#include "app/cli/comandos.h"
#include "app/cli/sessao_ecf.h"
#include "app/cli/estacao.h"
#include "app/cli/falha.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "ecf/aliquotas_ecf.h"
#include "ecf/atualizar_dados.h"
#include "ecf/chaves_assinatura.h"
#include "ecf/consultas_banco.h"
#include "ecf/conselhos_ecf.h"
#include "ecf/operacoes_ecf.h"
#include "ecf/registro_ecf.h"

namespace quir::cli {
namespace {


// Row 0 is skipped and rows with an empty index are left out; each remaining row becomes {indice,
// aliquota}.
QJsonArray GradeJson(const TGradeAliquotas& grade) {
    QJsonArray linhas;
    for (int i = 1; i < grade.QuantidadeLinhas(); ++i)
        if (!grade.Linhas[i].Indice.empty())
            linhas.append(
                QJsonObject{{"indice", Json(grade.Linhas[i].Indice)}, {"aliquota", Json(grade.Linhas[i].Aliquota)}});
    return linhas;
}

std::string GradeTexto(const TGradeAliquotas& grade) {
    std::string texto;
    for (int i = 1; i < grade.QuantidadeLinhas(); ++i)
        if (!grade.Linhas[i].Indice.empty())
            texto += "  " + grade.Linhas[i].Indice + "  " + grade.Linhas[i].Aliquota + "%";
    // With no rates, "  (nenhuma)" is returned, so the caller's label is never printed alone.
    // Otherwise every rate goes on the same line as "  índice  alíquota%".
    return texto.empty() ? "  (nenhuma)" : texto;
}


}  // namespace

// Each manufacturer has its own success code, so the last return code is compared with the one for
// the manufacturer in DadosECF.
bool RetornoDeSucesso(const TDadosECF& dados) { return dados.Retorno == CodigoSucessoFabricante(dados.Fabricante); }

TSessaoECF::TSessaoECF(TContexto& contexto)
    : c(contexto),
      banco(AbrirBanco(dm, c.operador, kModoECF, {c.argumentos.empresa, c.argumentos.estabelecimento})),
      ecf(dm.DadosECF, c.operador, bibliotecas),
      consultas(dm) {
    // With --fabricante the manufacturer is chosen in DadosECF; without it, the one loaded when
    // the bank opened is kept. Both rate grids are then reset so a read fills them from empty.
    if (const auto codigo = CodigoFabricanteECF(c.argumentos.fabricante)) SelecionaFabricanteECF(dm.DadosECF, *codigo);
    grades.ECF.Reiniciar();
    grades.SIF.Reiniciar();
}

void TSessaoECF::Recusar(const std::string& texto, TCodigoSaida codigo) {
    const TDadosECF& d = dm.DadosECF;
    // For example: "… (fabricante X, código 5)".
    std::string mensagem = texto + " (fabricante " + d.Fabricante + ", código "_cp + std::to_string(d.Retorno) + ")";
    // a explicação que a operação mostrou vale mais: ela leu o código antes do estado da impressora
    std::string conferir = explicacao;
    // ConselhoECF is consulted only when the operation gave no explanation. tipoOperacao lets the
    // lookup pick the advice for the operation under way.
    if (const auto conselho = ConselhoECF(d.Fabricante, d.Retorno, tipoOperacao); conferir.empty() && conselho)
        conferir = conselho->conferir;
    if (!conferir.empty()) {
        c.saida.Resultado().insert("conferir", Json(conferir));
        mensagem += "\nConferir: " + conferir;
    }
    // Always throws; callers rely on this not returning.
    throw EFalhaComando(codigo, mensagem);
}

void TSessaoECF::Ler() {
    c.operador.RotuloEspera = "Lendo a impressora fiscal";
    const TPassosAtualizacao passos{
        [this] {
            // The keys are replaced only when AcaoChaves returns new ones; gcNao is passed here.
            if (auto novas = AcaoChaves(dm, bibliotecas, c.operador, false, TGeraChaves::gcNao, chaves))
                chaves = *novas;
        },
        [this] { ConsultaAliquotas(ecf, consultas, grades); }};
    // The result is kept in `leitura` because Registrar later reads its Campos.
    leitura = AtualizarDadosECF(ecf, passos);
    QJsonObject& r = c.saida.Resultado();
    r.insert("fabricante", Json(leitura.Fabricante));
    // Checked before Campos, so this case reports its own message instead of the generic lack of a
    // response.
    if (leitura.EncerrarPrograma)
        throw EFalhaComando(TCodigoSaida::SemResposta,
                            "A impressora devolveu o número de série curto da MFD: nada foi gravado (a janela "
                            "também termina aqui)."_cp);
    // Recusar throws, so Ler returns only with Campos set, which the code below and Registrar
    // depend on.
    if (!leitura.Campos)
        Recusar("A impressora fiscal não respondeu à leitura: número de série não retornado."_cp,
                TCodigoSaida::SemResposta);
    const TCamposDadosECF& d = *leitura.Campos;
    // clang-format off
    const std::pair<const char*, const std::string*> campos[] = {
        {"modelo", &d.Modelo}, {"numeroSerie", &d.NumeroSerie}, {"numeroCaixa", &d.NumeroCaixa},
        {"codigoNacional", &d.CodigoNacional}, {"grandeTotal", &d.GrandeTotal}, {"vendaBruta", &d.VendaBruta},
        {"cro", &d.CRO}, {"crz", &d.CRZ}, {"mfd", &d.MFD},
    };
    // clang-format on
    for (const auto& [nome, valor] : campos) {
        // Each field goes to the JSON result under its name and to the text output as "nome:
        // valor".
        r.insert(nome, Json(*valor));
        c.saida.Texto(std::string(nome) + ": " + *valor);
    }
}

void TSessaoECF::MostrarAliquotas() {
    // The grids are the ones that the ConsultaAliquotas step of Ler filled.
    c.saida.Resultado().insert("aliquotasImpressora", GradeJson(grades.ECF));
    c.saida.Resultado().insert("aliquotasPDV", GradeJson(grades.SIF));
    c.saida.Texto("Alíquotas da impressora:"_cp + GradeTexto(grades.ECF));
    c.saida.Texto("Alíquotas do PDV:"_cp + GradeTexto(grades.SIF));
}

void TSessaoECF::Operar(void (*operacao)(TImpressoraFiscal&), bool avisoEhFalha, const char* concluida) {
    // These counts are taken before the operation, so only the questions and messages produced by
    // this operation are judged afterwards.
    const std::size_t perguntas = c.operador.RespostasDadas().size();
    const std::size_t mensagens = c.saida.QuantidadeMensagens();
    operacao(ecf);
    const auto& respostas = c.operador.RespostasDadas();
    // The first answer given during the operation was "Não", so the operator declined and nothing
    // counts as refused by the printer.
    if (respostas.size() > perguntas && !respostas[perguntas]) throw OperacaoNaoConfirmada();
    // A message the operation showed is kept as the explanation that Recusar prefers over the
    // advice table.
    if (c.saida.QuantidadeMensagens() > mensagens) explicacao = ConferirDaExplicacao(c.saida.UltimaMensagem());
    // With avisoEhFalha set, any message shown counts as a failure even when the return code is
    // the success code.
    if (!RetornoDeSucesso(dm.DadosECF) || (avisoEhFalha && c.saida.QuantidadeMensagens() > mensagens))
        Recusar("A impressora fiscal não concluiu a operação."_cp);
    // `concluida` is UTF-8, while text output here is CP1252.
    c.saida.Texto(Utf8ParaCp1252(concluida));
}

namespace {

// ---- Comandos ----

void Ler(TContexto& c) {
    TSessaoECF s(c);
    s.Ler();
    s.MostrarAliquotas();
}

void Aliquotas(TContexto& c) {
    TSessaoECF s(c);
    s.Ler();
    // Ler does not check the return code, so this command checks it before showing the rates.
    if (!RetornoDeSucesso(s.dm.DadosECF)) s.Recusar("A impressora fiscal não devolveu a tabela de alíquotas."_cp);
    s.MostrarAliquotas();
}

// The action and the completion text are template parameters, so each table entry is a plain
// function matching TComando::executar. Concluida must be a named constant, such as
// kLeituraXEmitida.
template <void (*Acao)(TImpressoraFiscal&), const char* Concluida>
void Operacao(TContexto& c) {
    TSessaoECF s(c);
    s.Ler();
    s.Operar(Acao, true, Concluida);
}

void ReducaoZ(TContexto& c) {
    TSessaoECF s(c);
    s.Ler();
    // The label and tipoOperacao are set before Operar, so a refusal gets the advice for reduction
    // Z.
    c.operador.RotuloEspera = "Redução Z em andamento"_cp;
    s.tipoOperacao = TOperacaoECF::ReducaoZ;
    s.Operar(EmiteReducaoZ, true, kReducaoZEmitida);
}

void ZPendente(TContexto& c) {
    TSessaoECF s(c);
    s.Ler();
    // The answer is added to the result only after the return code proves the query worked.
    const bool pendente = VerificaZPendente(s.ecf);
    if (!RetornoDeSucesso(s.dm.DadosECF)) s.Recusar("A impressora fiscal não respondeu à consulta da redução Z."_cp);
    c.saida.Resultado().insert("pendente", pendente);
}

void Registrar(TContexto& c) {
    TSessaoECF s(c);
    s.Ler();
    TTelaRegistroECF tela;
    if (s.banco.estabelecimento) tela.Estabelecimento = s.banco.estabelecimento->codigo;
    tela.TextoEmpresa = s.banco.textoEmpresa;
    tela.TextoEstabelecimento = s.banco.TextoEstabelecimento();
    tela.NumeroSerie = s.leitura.Campos->NumeroSerie;
    tela.Modelo = s.leitura.Campos->Modelo;
    // --codigo-nacional replaces the code read from the printer.
    tela.CodigoNacional = c.argumentos.codigoNacional.value_or(s.leitura.Campos->CodigoNacional);
    tela.NumeroMD5 = CamposPAFIniciais().NumeroMD5;
    tela.Fabricante = s.dm.DadosECF.Fabricante;
    tela.Chaves = s.chaves;
    const TResultadoRegistro r = RegistrarECF(s.dm, s.ecf, c.operador, tela);
    // The message is empty; the registration routine already reported why to the operator.
    if (!r.Registrado) throw EFalhaComando(TCodigoSaida::NaoConcluido, "");
    // Runs only after a successful registration.
    FecharComoAJanela(s.dm, c.operador, {});
    QJsonObject& resultado = c.saida.Resultado();
    resultado.insert("registrado", true);
    resultado.insert("empresa", Json(s.dm.CodigoEmpresa));
    resultado.insert("estabelecimento", Json(s.dm.CodigoEstabelecimento));
}

// Fields in order: name, usage, minimum and maximum parameters, writes, needs PDV.INI, function,
// description. The three read-only commands have "writes" false, so they do not ask for the
// credential.
constexpr TComando kComandos[] = {
    {"ecf ler", "", 0, 0, false, true, Ler,
     "lê a impressora (série, modelo, contadores) e compara as alíquotas dela com as do PDV (\" Atualizar Dados\")"},
    {"ecf aliquotas", "", 0, 0, false, true, Aliquotas, "mostra as alíquotas da impressora e as do PDV lado a lado"},
    {"ecf z-pendente", "", 0, 0, false, true, ZPendente, "diz se a impressora tem redução Z pendente (\"Z\" Pendente)"},
    {"ecf leitura-x", "", 0, 0, true, true, Operacao<EmiteLeituraX, kLeituraXEmitida>,
     "imprime a leitura X, o resumo do dia sem fechar o movimento (Leitura \"X\")"},
    {"ecf reducao-z", "", 0, 0, true, true, ReducaoZ,
     "fecha o dia com a redução Z: a impressora só vende de novo no dia seguinte (Redução \"Z\"); pergunta antes"},
    {"ecf horario-verao", "", 0, 0, true, true, Operacao<ProgramaHorarioVerao, kHorarioVeraoAlterado>,
     "liga ou desliga o horário de verão na impressora (Horário de Verão); pergunta antes"},
    {"ecf registrar", "", 0, 0, true, true, Registrar,
     "registra a impressora em PDV_IMPFISCAL (\" Registrar IF\"); --codigo-nacional para a Sweda"},
};

}  // namespace

std::optional<std::string> CodigoFabricanteECF(const std::optional<std::string>& nome) {
    if (!nome) return std::nullopt;
    // The value is trimmed and compared without case against each manufacturer's name and code;
    // the code is returned either way.
    for (const TFabricanteECF& f : FabricantesECF())
        if (IguaisSemCaixa(Aparar(*nome), f.Nome) || IguaisSemCaixa(Aparar(*nome), f.Codigo))
            return std::string(f.Codigo);
    // The message lists the accepted names.
    throw EFalhaComando(TCodigoSaida::Argumentos, "fabricante de impressora fiscal desconhecido: " + *nome +
                                                      " (bematech, daruma, elgin, sweda, epson)");
}

std::span<const TComando> ComandosECF() { return kComandos; }

}  // namespace quir::cli
