/*
 * Wraps the PDV database for the window. It reads the database path and the ECF maker from
 * PDV.INI, connects as SYSDBA and runs PRO_VALIDACAO, then serves the reads and changes on
 * companies, establishments, PDV_IMPFISCAL, card administrators and ICMS rates, with every value
 * bound as a parameter. IniciarSessao must run first, because it fills CaminhoBanco before
 * Conectar uses it. CodigoEmpresa and CodigoEstabelecimento are set by SairEmpresa and
 * SairEstabelecimento, and FechamentoBanco reads them to decide whether to rewrite the three
 * export files. EncerrarSessao runs the database close and the PDV.INI write as separate steps and
 * gathers every failure into one message.
 */
#include "db/dm.h"

#include <array>
#include <system_error>

#include "comum/arquivo.h"
#include "comum/caminhos.h"
#include "comum/erros.h"
#include "comum/ini.h"
#include "comum/instalacao.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "db/exportacao.h"

namespace quir {
namespace {

const std::string kArquivoPdvIni = "PDV.INI";
const std::string kSecaoCaminhos = "CAMINHOS";
const std::string kChaveCaminho = "Caminho Banco de Dados - IBX";
// Appended to the drive read from the INI: with the default "C:" the path becomes
// C:\QUIR\PDV\BD\PDV.FDB.
const std::string kRestoCaminho = "\\QUIR\\PDV\\BD\\PDV.FDB";
const std::string kChaveFabricante = "Fabricante ECF";

// Function-local static, so the _cp text is converted once, on the first call, and the same string
// is returned after that.
const std::string& SecaoConfiguracoes() {
    static const std::string secao = "CONFIGURAÇÕES"_cp;
    return secao;
}

std::filesystem::path ArquivoPdvIni() { return PastaPrograma() / kArquivoPdvIni; }

// Every PDV_IMPFISCAL read appends this order, so the "first" row of ChavesGravadas and the export
// rows follow one sequence.
const char* const kOrdemImpFiscal =
    " ORDER BY IMP_CODIGO, IMP_CODIGO_EMPRESA, IMP_CODIGO_ESTAB, IMP_CODIGO_CAIXA, IMP_DT_IMPLANTACAO";

// Column list shared by the establishment lookups; each one appends its WHERE clause, or none, and
// then kOrdemEstabelecimento.
const std::string kColunasEstabelecimento =
    "SELECT ESR_CODIGO_EMPRESA, ESR_CODIGO, ESR_DESCRICAO, ESR_CNPJ, ESR_INSCRICAO_ESTADUAL, "
    "ESR_INSCRICAO_MUNICIPAL, ESR_CUF, ESR_CREGTRIB, ESR_CREGTRIBISSQN, ESR_INDRATISSQN "
    "FROM PDV_ESTABELECIMENTORESUMIDO";
// This placeholder is the first in every filtered lookup, so callers put the company code first in
// their parameter arrays.
const char* const kDaEmpresa = " WHERE ESR_CODIGO_EMPRESA = ?";
const char* const kOrdemEstabelecimento = " ORDER BY ESR_CODIGO_EMPRESA, ESR_CODIGO";

// Parâmetro de texto comparado com uma coluna: mais largo que ela, um valor longo só não casa
#define QUIR_TEXTO "CAST(? AS VARCHAR(1000))"

// O código da empresa chega em texto; a coluna é inteira. Texto que não é inteiro não casa com nada.
std::optional<int64_t> CodigoInteiro(std::string_view texto) { return LerInteiro(texto); }

// Finds the column by name and turns any value type into text through ValorComoTexto.
std::string Texto(const TResultado& r, std::size_t linha, std::string_view coluna) {
    return ValorComoTexto(r.Valor(linha, coluna));
}

// Only an int64_t value is taken; any other variant alternative, null included, yields 0.
int64_t Inteiro(const TResultado& r, std::size_t linha, std::string_view coluna) {
    const TValor& v = r.Valor(linha, coluna);
    if (const auto* n = std::get_if<int64_t>(&v)) return *n;
    return 0;
}

// Builds one TEstabelecimento per row, in query order; the fields are given by position, so their
// order must match the struct declaration.
std::vector<TEstabelecimento> LerEstabelecimentos(const TResultado& r) {
    std::vector<TEstabelecimento> lista;
    for (std::size_t i = 0; i < r.linhas.size(); ++i) {
        lista.push_back({Inteiro(r, i, "ESR_CODIGO_EMPRESA"), Texto(r, i, "ESR_CODIGO"), Texto(r, i, "ESR_DESCRICAO"),
                         Texto(r, i, "ESR_CNPJ"), Texto(r, i, "ESR_INSCRICAO_ESTADUAL"),
                         Texto(r, i, "ESR_INSCRICAO_MUNICIPAL"), Texto(r, i, "ESR_CUF"), Texto(r, i, "ESR_CREGTRIB"),
                         Texto(r, i, "ESR_CREGTRIBISSQN"), Texto(r, i, "ESR_INDRATISSQN")});
    }
    return lista;
}

// condicao is spliced between the column list and the ORDER BY, so it must start with a space;
// parametros must match its placeholders in count and order.
std::vector<TEstabelecimento> ConsultarEstabelecimentos(TBancoFirebird& banco, const std::string& condicao,
                                                        std::span<const TValor> parametros) {
    return LerEstabelecimentos(banco.Consultar(kColunasEstabelecimento + condicao + kOrdemEstabelecimento, parametros));
}

// Defines every returned column in the record by name, so SELECT * fills all columns and the
// export query fills only its chosen ones.
std::vector<TRegistroImpFiscal> LerRegistros(const TResultado& r) {
    std::vector<TRegistroImpFiscal> lista(r.linhas.size());
    for (std::size_t i = 0; i < r.linhas.size(); ++i)
        for (std::size_t c = 0; c < r.colunas.size(); ++c) lista[i].Definir(r.colunas[c], r.linhas[i][c]);
    return lista;
}

// Joins the names with ", ": names A, B and C give "A, B, C", and an empty span gives an empty
// string.
std::string ListaColunas(std::span<const TColunaImpFiscal> colunas) {
    std::string lista;
    for (const TColunaImpFiscal& c : colunas) {
        if (!lista.empty()) lista += ", ";
        lista += c.nome;
    }
    return lista;
}

// "host:caminho" e "host/porta:caminho" vão ao servidor; num servidor com caminho do Unix
// ("/...") as barras invertidas do restante do caminho viram "/"
std::string NomeServidor(const std::string& nome) {
    // Called only when a colon exists past index 1, so doisPontos is a valid index; the host part
    // keeps its colon.
    std::size_t doisPontos = nome.find(':');
    std::string caminho = nome.substr(doisPontos + 1);
    // "srv:/dados\pdv.fdb" becomes "srv:/dados/pdv.fdb"; a path that starts with a backslash is
    // left as it is.
    if (!caminho.empty() && caminho[0] == '/') caminho = TrocarTodos(caminho, "\\", "/");
    // The whole name, host included, goes from CP1252 to UTF-8 before it reaches Firebird.
    return Cp1252ParaUtf8(nome.substr(0, doisPontos + 1) + caminho);
}

}  // namespace

// An absent key gives drive "C:" and maker "BE"; the maker is upper-cased either way.
void TDM::LeConfiguracaoPDV() {
    TArquivoIni ini(ArquivoPdvIni());
    CaminhoBanco = ini.LerTexto(kSecaoCaminhos, kChaveCaminho, "C:") + kRestoCaminho;
    DadosECF.Fabricante = MaiusculasAnsi(ini.LerTexto(SecaoConfiguracoes(), kChaveFabricante, "BE"));
}

// Writes six keys under CONFIGURAÇÕES. "Atualizar GT" and "Verifica Z Pendente" are fixed at N and
// S; the others come from DadosECF and the installation data.
void TDM::GravaConfiguracaoPDV() const {
    const TInstalacao& inst = Instalacao();
    const std::array<std::pair<std::string, std::string>, 6> chaves = {{
        {kChaveFabricante, DadosECF.Fabricante},
        {"Numero Laudo", MaiusculasAnsi(inst.numeroLaudo)},
        {"MD5 PDV.Exe", Maiusculas(inst.md5PdvExe)},
        {"Atualizar GT", "N"},
        {"MD5 Relacao TXT", Maiusculas(inst.md5RelacaoTxt)},
        {"Verifica Z Pendente", "S"},
    }};
    TArquivoIni ini(ArquivoPdvIni());
    for (const auto& [chave, valor] : chaves) ini.GravarTexto(SecaoConfiguracoes(), chave, valor);
    // Called once, after all six keys are set in memory.
    ini.Salvar();
}

// A colon at index 0 or 1 counts as local: "C:\..." has it at 1, while "srv:..." has it later and
// takes the server form.
std::string TDM::NomeBancoConexao() const {
    std::size_t doisPontos = CaminhoBanco.find(':');
    bool servidor = doisPontos != std::string::npos && doisPontos > 1;
    return servidor ? NomeServidor(CaminhoBanco) : MapearNomeBanco(CaminhoBanco);
}

// Connects first and validates second. If the validation or its commit fails, the transaction is
// undone and the connection closed, so a connection that failed validation does not stay open.
void TDM::Conectar() {
    const TInstalacao& inst = Instalacao();
    banco_.Conectar(NomeBancoConexao(), "SYSDBA", inst.senhaSYSDBA);
    try {
        const std::array<TValor, 2> parametros = {inst.usuarioValidacao, std::string("QUIR")};
        banco_.Executar("EXECUTE PROCEDURE PRO_VALIDACAO(?, ?)", parametros);
        banco_.ConfirmarMantendo();
    } catch (const EErroBanco&) {
        // Errors from the cleanup are swallowed so that the rethrow carries the validation error.
        try {
            banco_.Desfazer();
            banco_.Desconectar();
        } catch (const EErroBanco&) {
            // o erro que vale é o da validação
        }
        throw;
    }
}

void TDM::Desconectar() { banco_.Desconectar(); }

void TDM::LargarConexao() { banco_.Largar(); }

// Shared by the single-statement changes: run, then commit keeping the context.
void TDM::ExecutarConfirmando(std::string_view sql, std::span<const TValor> parametros) {
    banco_.Executar(sql, parametros);
    banco_.ConfirmarMantendo();
}

// Ordered by code, so the first element has the lowest code; IniciarSessao picks it as the initial
// company.
std::vector<TEmpresa> TDM::Empresas() {
    TResultado r = banco_.Consultar("SELECT EMP_CODIGO, EMP_DESCRICAO FROM PDV_EMPRESA ORDER BY EMP_CODIGO");
    std::vector<TEmpresa> lista;
    for (std::size_t i = 0; i < r.linhas.size(); ++i)
        lista.push_back({Inteiro(r, i, "EMP_CODIGO"), Texto(r, i, "EMP_DESCRICAO")});
    return lista;
}

std::vector<TEstabelecimento> TDM::TodosEstabelecimentos() { return ConsultarEstabelecimentos(banco_, "", {}); }

// Company text that is not an integer returns an empty list without a query.
std::vector<TEstabelecimento> TDM::Estabelecimentos(std::string_view codigoEmpresa) {
    auto empresa = CodigoInteiro(codigoEmpresa);
    if (!empresa) return {};
    const std::array<TValor, 1> parametros = {*empresa};
    return ConsultarEstabelecimentos(banco_, kDaEmpresa, parametros);
}

// Gives the first match in company and code order; nullopt both for unreadable company text and
// for no row.
std::optional<TEstabelecimento> TDM::Estabelecimento(std::string_view codigoEmpresa, std::string_view codigo) {
    auto empresa = CodigoInteiro(codigoEmpresa);
    if (!empresa) return std::nullopt;
    const std::array<TValor, 2> parametros = {*empresa, std::string(codigo)};
    auto lista = ConsultarEstabelecimentos(banco_, kDaEmpresa + std::string(" AND ESR_CODIGO = " QUIR_TEXTO),
                                           parametros);
    if (lista.empty()) return std::nullopt;
    return lista.front();
}

// CNPJ and code are upper-cased on both sides, so "ab" finds "AB". The parameters follow the
// placeholder order: company, CNPJ, code.
bool TDM::LocalizarEstabelecimento(std::string_view codigoEmpresa, std::string_view cnpj, std::string_view codigo) {
    auto empresa = CodigoInteiro(codigoEmpresa);
    if (!empresa) return false;
    const std::array<TValor, 3> parametros = {*empresa, std::string(cnpj), std::string(codigo)};
    const std::string condicao = kDaEmpresa + std::string(" AND UPPER(ESR_CNPJ) = UPPER(" QUIR_TEXTO
                                                          ")"
                                                          " AND UPPER(ESR_CODIGO) = UPPER(" QUIR_TEXTO ")");
    return !ConsultarEstabelecimentos(banco_, condicao, parametros).empty();
}

std::vector<TRegistroImpFiscal> TDM::RegistrosImpFiscal(std::string_view codigoEmpresa, std::string_view codigoEstab,
                                                        std::string_view codigoCaixa) {
    auto empresa = CodigoInteiro(codigoEmpresa);
    if (!empresa) return {};
    // The array order follows the placeholders: company, establishment, caixa.
    const std::array<TValor, 3> parametros = {*empresa, std::string(codigoEstab), std::string(codigoCaixa)};
    return LerRegistros(banco_.Consultar(
        std::string("SELECT * FROM PDV_IMPFISCAL WHERE IMP_CODIGO_EMPRESA = ? AND IMP_CODIGO_ESTAB = " QUIR_TEXTO
                    " AND IMP_CODIGO_CAIXA = " QUIR_TEXTO) +
            kOrdemImpFiscal,
        parametros));
}

std::vector<TRegistroImpFiscal> TDM::TodosRegistrosImpFiscal() {
    return LerRegistros(banco_.Consultar(std::string("SELECT * FROM PDV_IMPFISCAL") + kOrdemImpFiscal));
}

// Selects only the export columns, so each record has exactly the columns that PacoteXML
// describes.
std::vector<TRegistroImpFiscal> TDM::RegistrosExportacao(std::string_view codigoEmpresa, std::string_view codigoEstab) {
    auto empresa = CodigoInteiro(codigoEmpresa);
    if (!empresa) return {};
    const std::array<TValor, 2> parametros = {*empresa, std::string(codigoEstab)};
    const std::string sql = "SELECT " + ListaColunas(ColunasExportacaoImpFiscal()) +
                            " FROM PDV_IMPFISCAL WHERE IMP_CODIGO_EMPRESA = ? AND IMP_CODIGO_ESTAB = " QUIR_TEXTO;
    return LerRegistros(banco_.Consultar(sql + kOrdemImpFiscal, parametros));
}

const char* const kExcluirImpFiscal = "DELETE FROM PDV_IMPFISCAL WHERE IMP_CODIGO = " QUIR_TEXTO;

// Deletes every row with this code in any company, establishment or caixa; ExcluirLinhaImpFiscal
// narrows this to one caixa.
void TDM::ExcluirImpFiscal(std::string_view codigo) {
    const std::array<TValor, 1> parametros = {std::string(codigo)};
    ExecutarConfirmando(kExcluirImpFiscal, parametros);
}

void TDM::ExcluirTodasImpFiscal() { ExecutarConfirmando("DELETE FROM PDV_IMPFISCAL"); }

// Builds the column list, the placeholders and the values in one loop so they stay aligned:
// columns A and B give (A, B) VALUES (?, ?). It does not commit; the caller does.
void TDM::ExecutarInsercao(const TRegistroImpFiscal& registro) {
    std::string colunas, marcadores;
    std::vector<TValor> valores;
    for (const auto& [coluna, valor] : registro.Valores()) {
        colunas += (colunas.empty() ? "" : ", ") + coluna;
        marcadores += marcadores.empty() ? "?" : ", ?";
        valores.push_back(valor);
    }
    // An empty record would produce empty column lists, so it is rejected before any SQL runs.
    if (valores.empty()) throw EErroBanco("Registro sem colunas para incluir."_cp);
    banco_.Executar("INSERT INTO PDV_IMPFISCAL (" + colunas + ") VALUES (" + marcadores + ")", valores);
}

// Commits twice: first keeping the context, then for good.
void TDM::InserirImpFiscal(const TRegistroImpFiscal& registro) {
    ExecutarInsercao(registro);
    banco_.ConfirmarMantendo();
    banco_.Confirmar();
}

// A linha trocada é a do caixa que está sendo registrado: a empresa, o estabelecimento e o caixa
// da linha nova (o mesmo código noutro caixa é de outro registro)
const char* const kExcluirImpFiscalDoCaixa = "DELETE FROM PDV_IMPFISCAL WHERE IMP_CODIGO = " QUIR_TEXTO
                                             " AND IMP_CODIGO_EMPRESA = ? AND IMP_CODIGO_ESTAB = " QUIR_TEXTO
                                             " AND IMP_CODIGO_CAIXA = " QUIR_TEXTO;

void TDM::ExcluirLinhaImpFiscal(const TRegistroImpFiscal& linha) {
    // The company goes as its stored value and the other fields as text, in the placeholder order
    // of kExcluirImpFiscalDoCaixa.
    const std::array<TValor, 4> parametros = {linha.Texto("IMP_CODIGO"), linha.Valor("IMP_CODIGO_EMPRESA"),
                                              linha.Texto("IMP_CODIGO_ESTAB"), linha.Texto("IMP_CODIGO_CAIXA")};
    ExecutarConfirmando(kExcluirImpFiscalDoCaixa, parametros);
}

// The delete and the insert share one transaction, which commits only after both succeed.
void TDM::SubstituirImpFiscal(const std::optional<std::string>& antigo, const TRegistroImpFiscal& novo) {
    try {
        if (antigo) {
            const std::array<TValor, 4> parametros = {*antigo, novo.Valor("IMP_CODIGO_EMPRESA"),
                                                      novo.Texto("IMP_CODIGO_ESTAB"), novo.Texto("IMP_CODIGO_CAIXA")};
            banco_.Executar(kExcluirImpFiscalDoCaixa, parametros);
        }
        ExecutarInsercao(novo);
        banco_.ConfirmarMantendo();
    } catch (const std::exception&) {
        try {
            banco_.Desfazer();
        } catch (const EErroBanco&) {
            // o erro que vale é o primeiro
        }
        throw;
    }
    // Runs outside the try, after the commit that keeps the context has succeeded.
    banco_.Confirmar();
}

bool TDM::ExisteSATRegistrado() {
    // FIRST 1 stops at one row, because only whether the result is empty matters.
    return !banco_.Consultar("SELECT FIRST 1 IMP_CODIGO FROM PDV_IMPFISCAL WHERE IMP_SAT = 'S'").linhas.empty();
}

void TDM::AtualizarCodigoAtivacaoSAT(std::string_view serie, std::string_view codigo) {
    // The new code comes first and the serial second, following the placeholders; IMP_CODIGO is
    // trimmed, so trailing spaces in the stored code still match.
    const std::array<TValor, 2> parametros = {std::string(codigo), std::string(serie)};
    ExecutarConfirmando(
        "UPDATE PDV_IMPFISCAL SET IMP_CODIGO_ATIVACAO = ? WHERE IMP_SAT = 'S' AND TRIM(IMP_CODIGO) = " QUIR_TEXTO,
        parametros);
}

std::optional<TChavesAssinatura> TDM::ChavesGravadas() {
    const std::array<TValor, 1> parametros = {std::string()};
    TResultado r = banco_.Consultar(
        std::string("SELECT IMP_CHAVE_PUBLICA, IMP_CHAVE_PRIVADA FROM PDV_IMPFISCAL WHERE IMP_CHAVE_PUBLICA <> ?") +
            kOrdemImpFiscal,
        parametros);
    // No row passes the filter: nullopt. Otherwise the first row in the shared PDV_IMPFISCAL order
    // gives the pair.
    if (r.linhas.empty()) return std::nullopt;
    return TChavesAssinatura{Texto(r, 0, "IMP_CHAVE_PUBLICA"), Texto(r, 0, "IMP_CHAVE_PRIVADA")};
}

void TDM::GravarChavesEmTodas(const TChavesAssinatura& chaves) {
    const std::array<TValor, 2> parametros = {chaves.publica, chaves.privada};
    // No WHERE clause: every row of PDV_IMPFISCAL gets the same pair in one commit.
    ExecutarConfirmando("UPDATE PDV_IMPFISCAL SET IMP_CHAVE_PUBLICA = ?, IMP_CHAVE_PRIVADA = ?", parametros);
}

std::vector<TAdmCartao> TDM::AdministradorasCartao() {
    TResultado r = banco_.Consultar("SELECT ADC_CODIGO, ADC_NOME_SIF FROM PDV_ADMCARTAO ORDER BY ADC_CODIGO");
    std::vector<TAdmCartao> lista;
    for (std::size_t i = 0; i < r.linhas.size(); ++i) {
        const TValor& nome = r.Valor(i, "ADC_NOME_SIF");
        // A NULL ADC_NOME_SIF becomes nullopt, so it stays distinct from an empty name.
        lista.push_back({Texto(r, i, "ADC_CODIGO"),
                         EhNulo(nome) ? std::nullopt : std::optional<std::string>(ValorComoTexto(nome))});
    }
    return lista;
}

std::vector<TAliquotaICMS> TDM::AliquotasPDV() {
    // Rows with a zero rate are left out; DISTINCT and GROUP BY each reduce the result to one row
    // per code and rate pair.
    TResultado r = banco_.Consultar(
        "SELECT DISTINCT ITR_CODIGO_ICMS, ITR_ALIQUOTA_ICMS FROM PDV_ITENSRESUMIDO WHERE ITR_ALIQUOTA_ICMS <> 0 \r\n"
        "GROUP BY ITR_CODIGO_ICMS, ITR_ALIQUOTA_ICMS");
    std::vector<TAliquotaICMS> lista;
    for (std::size_t i = 0; i < r.linhas.size(); ++i) {
        // a coluna pode ser de qualquer tipo numérico (o dialeto 1 guarda NUMERIC como DOUBLE)
        auto valor = ValorComoMoeda(r.Valor(i, "ITR_ALIQUOTA_ICMS"));
        // A value that does not convert aborts the whole list, and the message carries the code
        // and the raw text; the row is not skipped.
        if (!valor)
            throw EErroBanco("Alíquota do PDV que não é um número: ITR_ALIQUOTA_ICMS = \""_cp +
                             Texto(r, i, "ITR_ALIQUOTA_ICMS") + "\" (código " + Texto(r, i, "ITR_CODIGO_ICMS") + ").");
        lista.push_back({Texto(r, i, "ITR_CODIGO_ICMS"), *valor});
    }
    return lista;
}

void TDM::EsvaziarRegistroAlterado() { ExecutarConfirmando("DELETE FROM PDV_REGISTROALTERADO"); }

void TDM::EsvaziarConfiguracao() { ExecutarConfirmando("DELETE FROM PDV_CONFIGURACAO"); }

std::vector<std::filesystem::path> TDM::ArquivosExportacao() {
    std::filesystem::path pasta = MapearCaminho(kPastaExportacao);
    // Depends only on the fixed folder as MapearCaminho maps it; all three files get the same
    // content.
    return {pasta / "ImpFisc.cds", pasta / "ImpFisc.bac", pasta / "ImpFisc.XML"};
}

// Os três arquivos trocados juntos: até estarem todos inteiros, ficam os anteriores
void TDM::ExportarImpFiscal() {
    // The packet is built once in memory, from the current CodigoEmpresa and
    // CodigoEstabelecimento, before any file is touched.
    const std::string pacote = PacoteXML(ColunasExportacaoImpFiscal(),
                                         RegistrosExportacao(CodigoEmpresa, CodigoEstabelecimento));
    std::vector<TArquivoAGravar> arquivos;
    for (const std::filesystem::path& arquivo : ArquivosExportacao()) arquivos.push_back({arquivo, pacote});
    GravarArquivosInteiros(arquivos);
}

std::optional<TInicioBanco> TDM::IniciarSessao(TOperador& operador) {
    // Must come before Conectar, which uses the CaminhoBanco filled here.
    LeConfiguracaoPDV();
    try {
        Conectar();
    } catch (const EErroBanco& e) {
        std::string mensagem = "Conexão com o Banco de Dados não disponível.\r\n"_cp + TextoComDetalhe(e);
        // com a instalação ilegível valem os caminhos e a senha de fábrica: a causa provável
        if (!Instalacao().erroArquivo.empty()) mensagem += "\r\n" + Instalacao().erroArquivo;
        operador.Mensagem(mensagem);
        return std::nullopt;
    }
    TInicioBanco inicio{Empresas(), std::nullopt, TodosEstabelecimentos(), std::nullopt};
    // The initial positions are the first rows; an empty table leaves the optional empty.
    if (!inicio.empresas.empty()) inicio.empresaInicial = inicio.empresas.front().codigo;
    if (!inicio.estabelecimentos.empty()) inicio.estabelecimentoInicial = inicio.estabelecimentos.front().codigo;
    return inicio;
}

std::vector<TEstabelecimento> TDM::SairEmpresa(std::optional<int64_t> codigo) {
    // With no choice "0" is stored, and the list is filtered by that value.
    CodigoEmpresa = codigo ? std::to_string(*codigo) : "0";
    return Estabelecimentos(CodigoEmpresa);
}

void TDM::SairEstabelecimento(std::optional<std::string> codigo) { CodigoEstabelecimento = codigo.value_or(""); }

void TDM::GravaPdvIni(const std::function<void()>& secoesEquipamentos) {
    // pdvIniGravado_ makes this run once. If it throws, the flag stays false and the next
    // EncerrarSessao writes again.
    if (pdvIniGravado_) return;
    GravaConfiguracaoPDV();
    if (secoesEquipamentos) secoesEquipamentos();
    pdvIniGravado_ = true;
}

bool TDM::EncerrarSessao(TOperador& operador, const std::function<void()>& secoesEquipamentos, bool final) {
    if (OpcaoModo.empty()) return true;
    std::string faltou;
    // Each step catches its own exception and appends its message after a blank line, so the
    // PDV.INI step runs even when the database step failed.
    const auto etapa = [&faltou](const std::string& oQue, const std::function<void()>& acao) {
        try {
            acao();
        } catch (const std::exception& e) {
            faltou += (faltou.empty() ? "" : "\r\n\r\n") + oQue + "\r\n" + TextoComDetalhe(e);
        }
    };
    // Runs only with an open connection. A successful FechamentoBanco disconnects, so a retry
    // skips this step.
    if (Conectado()) etapa("Os arquivos de exportação (ImpFisc) não foram gravados:"_cp, [this] { FechamentoBanco(); });
    etapa("O PDV.INI não foi gravado:"_cp, [&] { GravaPdvIni(secoesEquipamentos); });
    if (faltou.empty()) return true;
    // On the final attempt the connection is dropped without a commit; otherwise it stays open and
    // the message asks the operator to close again.
    if (final)
        LargarConexao();
    else
        faltou +=
            "\r\n\r\nFeche de novo para tentar outra vez; se falhar de novo, o programa termina sem gravar "
            "o que faltou."_cp;
    operador.Mensagem(faltou);
    return false;
}

void TDM::FechamentoBanco() {
    // Order: empty PDV_REGISTROALTERADO, look up the chosen establishment, commit, export,
    // disconnect. If the export throws, the deletion is already committed and the connection stays
    // open, so EncerrarSessao can retry the whole step.
    EsvaziarRegistroAlterado();
    // Código vazio ou desconhecido: os arquivos de exportação anteriores ficam
    const bool exporta = Estabelecimento(CodigoEmpresa, CodigoEstabelecimento).has_value();
    banco_.ConfirmarMantendo();
    if (exporta) ExportarImpFiscal();
    Desconectar();
}

}  // namespace quir
