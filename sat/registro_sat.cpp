/*
 * Registers the SAT in the PDV database: it checks the SAT pages, writes "PDV.INI", asks the
 * operator and replaces one PDV_IMPFISCAL row of the cash register with a row built from the page
 * values. The emitter data is refilled into the page values along the way. The series and
 * environment decide whether that data comes from the manufacturer defaults or from the
 * installation and the chosen establishment, and the tax regimes are always read from the
 * establishment. RegistrarSAT runs the steps in a fixed order: checks, result texts, "PDV.INI",
 * the data-files question, confirmation, then the row swap. It also updates the activation code of
 * an already registered SAT and deletes all rows.
 */
#include "sat/registro_sat.h"

#include <vector>

#include "comum/erros.h"
#include "comum/datahora.h"
#include "comum/instalacao.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "comum/utilitarios.h"
#include "db/arquivos_dados.h"
#include "sat/resposta.h"

namespace quir::sat {
namespace {

// A text of spaces only also counts as empty.
bool Vazio(const std::string& texto) { return Aparar(texto).empty(); }

// Without a manufacturer nothing changes. The activation code is replaced only while it is a
// homologation one, so a code typed by the user stays. The library name changes only when the
// manufacturer defines one. The municipal registration is always cleared.
void AplicaPadroesFabricante(TValoresPaginaSAT& v, TFabricanteSAT fabricante) {
    if (fabricante == TFabricanteSAT::Nenhum) return;
    const TPadroesFabricanteSAT p = PadroesFabricanteSAT(fabricante);
    if (CodigoAtivacaoDeHomologacao(v.codigoAtivacao)) v.codigoAtivacao = p.codigoAtivacao;
    if (p.nomeDLL) v.nomeDLL = *p.nomeDLL;
    v.emitCNPJ = p.emitCNPJ;
    v.emitIE = p.emitIE;
    v.emitIM.clear();
    v.swhCNPJ = p.swhCNPJ;
    v.swhAssinatura = p.swhAssinatura;
}

// Equipamento de produção: a software house é a própria e o emitente é o estabelecimento
bool IdentidadeProducao(TValoresPaginaSAT& v, const TOrigemEmitente& origem, TOperador& operador,
                        const TTelaSAT& tela) {
    const TInstalacao& inst = Instalacao();
    v.swhCNPJ = inst.shCNPJ;
    // The test signature of the installation is dropped, compared after trimming, so production
    // never keeps it; any other signature stays.
    if (!Vazio(v.swhAssinatura) && Aparar(v.swhAssinatura) == Aparar(inst.assinaturaTeste)) v.swhAssinatura.clear();
    // The software house CNPJ and the signature were already changed in `v` when this fails.
    if (!origem.estabelecimento) {
        MostrarFalhaPagina({nullptr, "dbl_Estabelecimento", "O Estabelecimento deve ser informado."}, operador, tela);
        return false;
    }
    v.emitCNPJ = origem.estabelecimento->cnpj;
    v.emitIE = origem.estabelecimento->inscricaoEstadual;
    v.emitIM = origem.estabelecimento->inscricaoMunicipal;
    return true;
}

// UF e regimes do estabelecimento; sem estabelecimento nada pode ser lido e tudo fica desmarcado
void RegimesDoEstabelecimento(TValoresPaginaSAT& v, const std::optional<TEstabelecimento>& e) {
    if (!e) {
        v.codigoUF.clear();
        v.regTrib.reset();
        v.regTribISSQN.reset();
        v.indRatISSQN.reset();
        return;
    }
    v.codigoUF = e->cuf;
    // Only 1 (Simples Nacional) and 3 (normal regime) are accepted. "2", an empty text or
    // unreadable text gives nullopt, which VerificaEmitente then rejects.
    const auto regime = LerInteiro(Aparar(e->cregtrib));
    v.regTrib = regime == 1   ? std::optional(RTSimplesNacional)
                : regime == 3 ? std::optional(RTRegimeNormal)
                              : std::nullopt;
    const auto issqn = LerInteiro(Aparar(e->cregtribissqn));
    // Values 1 to 5 map to enum positions 0 to 4, e.g. "3" gives position 2. A readable value
    // outside that range keeps what `v` already had.
    if (!issqn)
        v.regTribISSQN.reset();
    else if (*issqn >= 1 && *issqn <= 5)
        v.regTribISSQN = static_cast<TRegTribISSQN>(*issqn - 1);
    // Any text other than "S" or "N" keeps the indicator already in `v`.
    const std::string rateio = Aparar(e->indratissqn);
    if (rateio == "S") v.indRatISSQN = irSim;
    if (rateio == "N") v.indRatISSQN = irNao;
}

// Passo 5: configurações da página "Dados do SAT CFe"
std::optional<TFalhaPagina> VerificaConfiguracoes(const TValoresPaginaSAT& v, const TTelaRegistroSAT& t) {
    // The array order is the check order, and only the first empty field is reported. The pointers
    // reach into `v` and `t` and are used only inside this call.
    const std::pair<const std::string*, TFalhaPagina> campos[] = {
        {&t.textoAmbiente, {kPaginaSAT, "cb_Ambiente", "O Ambiente deve ser informado", true}},
        {&t.textoModelo, {kPaginaSAT, "cb_ModeloSAT", "O Modelo do SAT deve ser informado", true}},
        {&v.codigoAtivacao,
         {kPaginaSAT, "edt_CodigoAtivacao", "O Código de Ativação do SAT deve ser informado"_cp, true}},
        {&t.origem.numeroSerie,
         {kPaginaSAT, "edt_Numero_SerieSAT",
          "O Número de Série do SAT deve ser informado. Realize a \"Consulta Status Operacional\" para "
          "atualizar os dados"_cp,
          true}},
        {&v.arqLog, {kPaginaSAT, "edt_Log", "O Nome do Arquivo de Log deve ser informado", true}},
        {&v.nomeDLL, {kPaginaSAT, "edt_NomeDLL", "O Caminho\\Nome da DLL deve ser informado", true}},
        {&t.textoNumeroCaixa, {kPaginaSAT, "se_NumeroCaixa", "O Número do Caixa deve ser informado"_cp, true}},
        {&v.versaoDadosEnt, {kPaginaSAT, "edt_Versao_SAT", "A Versão deve ser informada"_cp, true}},
        {&t.textoPaginaCodigo, {kPaginaSAT, "sePagCod", "A Página de Código deve ser informada"_cp, true}},
    };
    for (const auto& [texto, falha] : campos)
        if (Vazio(*texto)) return falha;
    return std::nullopt;
}

// Passos 7 e 8: emitente e software house
std::optional<TFalhaPagina> VerificaEmitente(const TValoresPaginaSAT& v) {
    // All conditions are evaluated up front and the first true one wins. Entries with a null
    // control name have no field to focus.
    const std::pair<bool, TFalhaPagina> condicoes[] = {
        {Vazio(v.emitCNPJ), {kPaginaEmitente, "edt_EmitCNPJ", "O CNPJ do Estabelecimento deve ser informado"}},
        {Vazio(v.emitIE),
         {kPaginaEmitente, "edt_EmitIE", "A Inscrição Estadual do Estabelecimento deve ser informado"_cp}},
        {Vazio(v.codigoUF), {kPaginaEmitente, "edt_EmitCodigoUF", "A UF do Estabelecimento deve ser informada"}},
        {!v.regTrib,
         {kPaginaEmitente, nullptr, "O Regime Tributário do Estabelecimento deve ser informado ( Corvex ). "_cp}},
        {!v.regTribISSQN,
         {kPaginaEmitente, nullptr, "O Regime Tributário ISSQN do Estabelecimento deve ser informado ( Corvex )."_cp}},
        {!v.indRatISSQN,
         {kPaginaEmitente, nullptr,
          "Indicador de rateio do Desconto sobre subtotal entre itens sujeitos à tributação pelo ISSQN "
          "( Ind.Rat.ISSQN ), deve ser informado ( Corvex )."_cp}},
        {Vazio(v.swhCNPJ), {kPaginaSwHouse, "edt_SwHCNPJ", "O CNPJ da Sw. House deve ser informado"}},
        {Vazio(v.swhAssinatura), {kPaginaSwHouse, "edt_SwHAssinatura", "A Assinatura da Sw.House deve ser informada"}},
    };
    for (const auto& [reprovada, falha] : condicoes)
        if (reprovada) return falha;
    return std::nullopt;
}

// Passos 1 a 8; o preenchimento do emitente roda na saída da lista e antes de cada grupo
std::optional<TFalhaPagina> Verifica(TDM& dm, TOperador& operador, TValoresPaginaSAT& v, const TTelaRegistroSAT& t) {
    // The result of the fill is ignored here. When production lacks the establishment, the fill
    // shows its own message before these checks run.
    const auto preencher = [&] { PreencherDadosEmitente(v, t.origem, operador, t.tela); };
    if (dm.CodigoEmpresa.empty()) return TFalhaPagina{nullptr, "dbl_Empresa", "A Empresa deve ser informada"};
    // The company code is rewritten from the list key. No key leaves it empty.
    dm.CodigoEmpresa = t.empresa ? std::to_string(*t.empresa) : std::string();
    dm.SairEstabelecimento(t.estabelecimento);
    preencher();
    if (dm.CodigoEstabelecimento.empty())
        return TFalhaPagina{nullptr, "dbl_Estabelecimento", "O Estabelecimento deve ser informado"};
    // The fill runs again before each group, so every check sees the emitter values derived from
    // the current state.
    preencher();
    if (auto falha = VerificaConfiguracoes(v, t)) return falha;
    preencher();
    return VerificaEmitente(v);
}

bool ConfirmaRegistro(const TDM& dm, TOperador& operador, const TTelaRegistroSAT& t) {
    const std::string texto = "Confirma o Registro do SAT nº "_cp + t.origem.numeroSerie + " para a Empresa " +
                              dm.CodigoEmpresa + " - " + t.textoEmpresa + " , Estabelecimento " +
                              dm.CodigoEstabelecimento + " - " + t.textoEstabelecimento + " ? ";
    return operador.Pergunta(texto, "Confirmação"_cp);
}

// Código do caixa da linha: o "Número do Caixa" com zeros à esquerda
std::string CodigoCaixaSAT(const TValoresPaginaSAT& v) { return ZerosEsquerda(v.numeroCaixa, 4); }

// Código da linha a trocar no caixa que está sendo registrado: a do mesmo equipamento, senão a
// última do caixa; nenhuma sem linhas
std::optional<std::string> LinhaATrocar(TDM& dm, const TValoresPaginaSAT& v, const TTelaRegistroSAT& t) {
    // Rows are looked up by company, establishment and padded register code. A row whose trimmed
    // IMP_CODIGO equals the series is chosen first; otherwise the last row is chosen. Example:
    // rows "A1" and "B2" with series "B2" give "B2", and with series "C3" give "B2" as the last
    // row. No rows gives nullopt.
    const auto registros = dm.RegistrosImpFiscal(dm.CodigoEmpresa, dm.CodigoEstabelecimento, CodigoCaixaSAT(v));
    if (registros.empty()) return std::nullopt;
    const std::string serie = Aparar(t.origem.numeroSerie);
    for (const TRegistroImpFiscal& r : registros)
        if (Aparar(r.Texto("IMP_CODIGO")) == serie) return serie;
    return Aparar(registros.back().Texto("IMP_CODIGO"));
}

std::string SimNao(bool valor) { return valor ? "S" : "N"; }

// One column name and its text value. RegistroSAT writes them in array order.
struct TColunaSAT {
    const char* coluna;
    std::string valor;
};

}  // namespace

// An empty or homologation series always takes the manufacturer defaults, whatever the
// environment. Otherwise production takes the installation and establishment identity,
// homologation takes the defaults, and no environment leaves the identity as it is. Regimes are
// read in every case, and only the production branch can return false.
bool PreencherDadosEmitente(TValoresPaginaSAT& v, const TOrigemEmitente& origem, TOperador& operador,
                            const TTelaSAT& tela) {
    bool completo = true;
    const std::string serie = Aparar(origem.numeroSerie);
    if (serie.empty() || EhSerieHomologacao(serie))
        AplicaPadroesFabricante(v, origem.fabricante);
    else if (origem.ambiente == taProducao)
        completo = IdentidadeProducao(v, origem, operador, tela);
    else if (origem.ambiente == taHomologacao)
        AplicaPadroesFabricante(v, origem.fabricante);
    RegimesDoEstabelecimento(v, origem.estabelecimento);
    return completo;
}

TRegistroImpFiscal RegistroSAT(const TDM& dm, const TValoresPaginaSAT& v, const TTelaRegistroSAT& t,
                               TOperador& operador) {
    // The environment is "2" only for homologation and "1" for every other value. The A02 and A04
    // versions are blank, and the export flag always starts as "N".
    const TColunaSAT colunas[] = {
        {"IMP_CODIGO_ESTAB", dm.CodigoEstabelecimento},
        {"IMP_SAT", "S"},
        {"IMP_CODIGO_ATIVACAO", v.codigoAtivacao},
        {"IMP_ASSINATURA_SW_HOUSE", v.swhAssinatura},
        {"IMP_AMBIENTE", v.ambiente == taHomologacao ? "2" : "1"},
        {"IMP_PAGINA_CODIGO", std::to_string(v.paginaDeCodigo)},
        {"IMP_CAMINHO_NOME_DLL_SAT", v.nomeDLL},
        {"IMP_NOME_ARQUIVO_LOG", v.arqLog},
        {"IMP_A02_VERSAO", ""},
        {"IMP_A03_VERSAODADOSENT", v.versaoDadosEnt},
        {"IMP_A04_VERSAOSB", ""},
        {"IMP_XML_SEPARAR_CNPJ", SimNao(v.separarPorCNPJ)},
        {"IMP_XML_SEPARAR_MES", SimNao(v.separarPorMes)},
        {"IMP_XML_SALVAR_ENVIO", SimNao(v.salvarEnvio)},
        {"IMP_XML_SALVAR_CFES", SimNao(v.salvarCFe)},
        {"IMP_XML_SALVAR_CFES_CANCELADO", SimNao(v.salvarCFeCanc)},
        {"IMP_XML_FORMATAR", SimNao(v.formatarXML)},
        {"IMP_XML_UTF8", SimNao(v.utf8)},
        {"IMP_CODIGO_CAIXA", CodigoCaixaSAT(v)},
        {"IMP_MODELO", t.textoModelo},
        {"IMP_CODIGO", t.origem.numeroSerie},
        {"IMP_EXPORTOU_BD_CENTRALIZADO", "N"},
        {"IMP_VERSAO_BD", std::string(kVersaoBD)},
    };
    TRegistroImpFiscal r;
    // Código da empresa que não é inteiro vai como texto e o banco recusa
    if (const auto empresa = LerInteiro(dm.CodigoEmpresa))
        r.Definir("IMP_CODIGO_EMPRESA", *empresa);
    else
        r.Definir("IMP_CODIGO_EMPRESA", dm.CodigoEmpresa);
    r.Definir("IMP_DT_IMPLANTACAO", Hoje());
    for (const TColunaSAT& c : colunas) r.Definir(c.coluna, c.valor);
    // The software house columns are trimmed and then encoded before being stored.
    for (const TColunaSoftwareHouse& c : ColunasSoftwareHouse())
        r.Definir(c.coluna, CodificaTexto("S", Aparar(c.valor), operador));
    // Bematech gives "BE" and any other manufacturer "DA". With no manufacturer the column is not
    // set.
    if (t.origem.fabricante != TFabricanteSAT::Nenhum)
        r.Definir("IMP_FABRICANTE", t.origem.fabricante == TFabricanteSAT::Bematech ? "BE" : "DA");
    return r;
}

TResultadoRegistroSAT RegistrarSAT(TDM& dm, TOperador& operador, TValoresPaginaSAT& v, const TTelaRegistroSAT& t) {
    TResultadoRegistroSAT resultado;
    // A failed check shows its message and returns with `registrado` false and both codes unset.
    if (auto falha = Verifica(dm, operador, v, t)) {
        MostrarFalhaPagina(*falha, operador, t.tela);
        return resultado;
    }
    resultado.codigoAtivacao = v.codigoAtivacao;
    resultado.assinatura = v.swhAssinatura;
    // "PDV.INI" is written before the operator is asked, so answering "Não" still leaves it
    // written and the codes in the result.
    GravarPdvIniSAT(t.pdvIni, v);
    PerguntarExcluirArquivosDados(operador);
    if (!ConfirmaRegistro(dm, operador, t)) return resultado;
    // Both arguments are computed before the swap. Their relative order does not matter, because
    // RegistroSAT only reads `dm`.
    dm.SubstituirImpFiscal(LinhaATrocar(dm, v, t), RegistroSAT(dm, v, t, operador));
    operador.Mensagem("SAT Registrada com Sucesso.");
    resultado.registrado = true;
    return resultado;
}

bool AtualizarCodigoAtivacaoRegistrado(TDM& dm, TOperador& operador, TQuirSAT& sat, const std::string& serie,
                                       const std::string& codigo) {
    try {
        // With no registered SAT there is nothing to update, and the result is true.
        if (!dm.ExisteSATRegistrado()) return true;
        std::string numero = Aparar(serie);
        if (numero.empty()) {
            sat.ConsultarStatusOperacional();
            // The series is taken only from a status answer with code 10000. Any other answer
            // leaves it empty and leads to the throw below.
            if (sat.Resposta.codigoDeRetorno == retornoSAT::StatusOperacional) numero = Aparar(sat.Status.NSERIE);
        }
        if (numero.empty()) throw std::runtime_error("o número de série do SAT não pôde ser consultado."_cp);
        dm.AtualizarCodigoAtivacaoSAT(numero, codigo);
        return true;
    } catch (const std::exception& erro) {
        operador.Mensagem(
            "O Código de Ativação foi trocado no SAT e no PDV.INI, mas não no registro do SAT no "
            "banco de dados (registre o SAT de novo):\r\n"_cp +
            TextoComDetalhe(erro));
        return false;
    }
}

void ExcluirTodosSAT(TDM& dm, TOperador& operador) {
    // Rows are deleted only on "Sim".
    if (operador.Pergunta("Confirma a Exclusão de TODAS AS SATs CADASTRADAS ? "_cp, "Confirmação"_cp))
        dm.ExcluirTodasImpFiscal();
}

}  // namespace quir::sat
