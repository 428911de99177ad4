/*
 * Registers the connected fiscal printer in the database for the chosen company, establishment and
 * till. RegistrarECF copies the screen fields into a TContexto and runs Registra, which may
 * re-read the printer, then validates, may query tax rates, asks for confirmation, loads keys and
 * replaces the old printer row with one built by NovoRegistro. Any std::exception ends the
 * attempt, is shown to the operator and leaves Registrado false. ColunasRegistroECF is the single
 * column list used both to fill a row and to tell ColunaCodificadaECF which columns are encoded.
 */
#include "ecf/registro_ecf.h"

#include <array>
#include <vector>

#include "comum/erros.h"
#include "comum/datahora.h"
#include "comum/instalacao.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "comum/utilitarios.h"
#include "db/arquivos_dados.h"
#include "ecf/atualizar_dados.h"
#include "ecf/chaves_assinatura.h"
#include "ecf/consultas_banco.h"

namespace quir {
namespace {

// Shown in the screen fields from CamposPAFIniciais; TelaAposRegistro replaces it with
// kNomeAplicativoPAF.
constexpr std::string_view kNomeAplicativoTela = "ARKELO PDV - ECF - TEF";
// Written both to the initial screen fields and to the IMP_EXPOENTE column.
constexpr std::string_view kExpoente = "03";
// An exact length after trimming: 31 characters and 33 characters both fail, each with its own
// message.
constexpr std::size_t kTamanhoMD5 = 32;
// A minimum, not an exact length: Verifica rejects a trimmed code shorter than six characters but
// accepts a longer one.
constexpr std::size_t kTamanhoCodigoNacional = 6;
// ComparaCNPJ compares it with the trimmed serial number, while AvisaEmulador compares it with the
// untrimmed serial number.
constexpr std::string_view kSerieEmulador = "EMULADOR";

// Verificação reprovada: controle a focar (vazio: nenhum) e mensagem
struct TFalha {
    // An empty name means that no control receives focus.
    std::string controle;
    std::string mensagem;
};

// Quem o registro usa, do começo ao fim
struct TContexto {
    TDM& dm;
    TImpressoraFiscal& ecf;
    TOperador& operador;
    TTelaRegistroECF tela;  // cópia: os passos 7 e 14 mudam código nacional e chaves
    // Filled as the steps run and returned even when a step fails or throws.
    TResultadoRegistro resultado;
};

// Passes (nullopt) for the emulator serial number, for a blank printer CNPJ, or when
// LocalizarEstabelecimento finds an establishment of the company with that CNPJ. Otherwise the
// message shows both CNPJs, with an empty establishment CNPJ when the lookup returns nothing.
std::optional<TFalha> ComparaCNPJ(TDM& dm) {
    const TDadosECF& d = dm.DadosECF;
    if (Aparar(d.NumeroSerie) == kSerieEmulador || Aparar(d.CNPJ).empty()) return std::nullopt;
    if (dm.LocalizarEstabelecimento(dm.CodigoEmpresa, d.CNPJ, dm.CodigoEstabelecimento)) return std::nullopt;
    auto estabelecimento = dm.Estabelecimento(dm.CodigoEmpresa, dm.CodigoEstabelecimento);
    return TFalha{"",
                  "O CNPJ do Estabelecimento selecionado está diferente do CNPJ da Impressora Fiscal. "
                  "\r\nCNPJ da IF: "_cp +
                      d.CNPJ + "\r\n" +
                      " CNPJ do Estabelecimento: " + (estabelecimento ? estabelecimento->cnpj : std::string())};
}

// Example: a trimmed text of 30 characters gets the "menor" message, and one of 32 characters
// passes.
std::optional<TFalha> VerificaMD5(const std::string& md5) {
    std::size_t tamanho = Aparar(md5).size();
    if (tamanho < kTamanhoMD5)
        return TFalha{"edt_Numero_MD5",
                      "Número do MD-5 inválido\r\nO Número do MD5 não pode ser menor que 32 posições."_cp};
    if (tamanho > kTamanhoMD5)
        return TFalha{"edt_Numero_MD5",
                      "Número do MD-5 inválido\r\nO Número do MD5 não pode ser maior que 32 posições."_cp};
    return std::nullopt;
}

// Os dados mostrados ficaram velhos (uma redução Z, uma leitura X...): a impressora é lida de novo,
// pela mesma leitura do " Atualizar Dados", e a tela passa a ter o que foi lido. O código nacional
// digitado (a Sweda não informa) fica quando a leitura não achou um.
void LeDeNovoSeVelhos(TContexto& c) {
    if (!c.dm.DadosECF.DadosVelhos) return;
    TCursorEspera cursor(c.operador);
    const std::optional<TCamposDadosECF> campos = LeDadosECF(c.ecf);
    // When the read fails, Campos becomes a default TCamposDadosECF and serial number and model
    // are blanked, so Verifica then stops at the serial-number check.
    c.resultado.Campos = campos.value_or(TCamposDadosECF{});
    c.tela.NumeroSerie = campos ? campos->NumeroSerie : "";
    c.tela.Modelo = campos ? campos->Modelo : "";
    if (campos && !campos->CodigoNacional.empty()) c.tela.CodigoNacional = campos->CodigoNacional;
    // Campos was assigned just above, so it holds a value; the typed code survives unless the read
    // brought a non-empty one.
    c.resultado.Campos->CodigoNacional = c.tela.CodigoNacional;
}

// Passos 1 a 8
std::optional<TFalha> Verifica(TContexto& c) {
    if (c.dm.CodigoEmpresa.empty()) return TFalha{"dbl_Empresa", "A Empresa deve ser informada"};
    // Runs before the check so that CodigoEstabelecimento reflects the establishment chosen on the
    // screen.
    c.dm.SairEstabelecimento(c.tela.Estabelecimento);
    if (c.dm.CodigoEstabelecimento.empty())
        return TFalha{"dbl_Estabelecimento", "O Estabelecimento deve ser informado"};
    // Reads the printer's CNPJ before ComparaCNPJ uses it.
    c.ecf.LeCNPJIEECF();
    if (auto falha = ComparaCNPJ(c.dm)) return falha;
    if (Aparar(c.tela.NumeroSerie).empty())
        return TFalha{"btn_Atualizar_Dados_ECF",
                      "Não foi retornado o Número de Série da Impressora Fiscal\r\nVerifique se a Impressora "
                      "Fiscal está ligada e na porta serial correta!"_cp};
    if (Aparar(c.dm.DadosECF.NumeroCaixa).empty())
        return TFalha{"btn_Atualizar_Dados_ECF",
                      "Não foi retornado o Número do Caixa da Impressora Fiscal\r\nVerifique se a Impressora "
                      "Fiscal está ligada e na porta serial correta!"_cp};
    if (!c.dm.DadosECF.ContadoresLidos)
        return TFalha{"btn_Atualizar_Dados_ECF",
                      "Os contadores da impressora fiscal (GT, venda bruta, CRO e CRZ) não foram lidos.\r\nClique em "
                      "\" Atualizar Dados\" e registre depois de uma leitura sem falhas."_cp};
    if (Aparar(c.tela.CodigoNacional).size() < kTamanhoCodigoNacional)
        return TFalha{"edt_CodigoNacional",
                      "O Código Nacional de Identificação deve ser informado com seis posições."_cp};
    // The printer's own code replaces the typed one only after the typed one has passed the
    // six-character check, so a short typed code fails even when the printer reports a code.
    if (!c.dm.DadosECF.CodigoNacional.empty()) {
        c.tela.CodigoNacional = c.dm.DadosECF.CodigoNacional;
        c.resultado.CodigoNacional = c.tela.CodigoNacional;
    }
    return VerificaMD5(c.tela.NumeroMD5);
}

// Passo 12
bool ConfirmaRegistro(const TContexto& c, std::string_view nomeFabricante) {
    const TDM& dm = c.dm;
    std::string texto = "Confirma o Registro da Impressora Fiscal nº "_cp + dm.DadosECF.NumeroSerie +
                        " para a Empresa " + dm.CodigoEmpresa + " - " + c.tela.TextoEmpresa + " , Estabelecimento " +
                        dm.CodigoEstabelecimento + " - " + c.tela.TextoEstabelecimento + " , Fabricante " +
                        std::string(nomeFabricante) + " e MD5 " + c.tela.NumeroMD5 + " ? ";
    // o GT gravado com o acréscimo da tecla F1 é dito, como a tela o mostra
    const TDadosECF& d = dm.DadosECF;
    // The line is added only when the F1 increment is nonzero; the recorded total shown is GT plus
    // the increment, the same sum that IMP_VLR_GT_PAF stores.
    if (d.AcrescimoGT != TMoeda())
        texto += "\r\nGT gravado: "_cp + TextoMoeda(d.GrandeTotal + d.AcrescimoGT) + " (GT da impressora " +
                 TextoMoeda(d.GrandeTotal) + " + " + TextoMoeda(d.AcrescimoGT) + " da tecla F1).";
    return c.operador.Pergunta(texto, TituloConfirmacao());
}

void AvisaEmulador(TContexto& c) {
    if (c.dm.DadosECF.NumeroSerie != kSerieEmulador) return;
    c.operador.Mensagem(
        "Emulador da Impressora Fiscal MP-2100 TH FI Bematech.\r\nO seu uso destina-se exclusivamente para auxiliar "
        "no desenvolvimento\r\n de aplicativos para as impressoras fiscais Bematech. Seu uso para outros\r\n fins "
        "somente poderá ser feito com autorização expressa da Bematech"_cp);
}

// Passo 15: código gravado da linha a trocar (o da mesma impressora, senão a última do caixa).
// Código que não decodifica lança EErroConversao antes de qualquer exclusão.
std::optional<std::string> LinhaATrocar(TDM& dm, TOperador& operador) {
    // Decodes each stored IMP_CODIGO in mode "N" and compares it with the serial number. The
    // still-encoded, trimmed code of the first match is returned; with no match the last row of
    // the till is used, and with no rows the result is nullopt.
    auto registros = dm.RegistrosImpFiscal(dm.CodigoEmpresa, dm.CodigoEstabelecimento, dm.DadosECF.NumeroCaixa);
    for (const TRegistroImpFiscal& r : registros) {
        std::string codigo = Aparar(r.Texto("IMP_CODIGO"));
        if (Aparar(CodificaTexto("N", r.Texto("IMP_CODIGO"), operador)) == dm.DadosECF.NumeroSerie) return codigo;
    }
    if (registros.empty()) return std::nullopt;
    return Aparar(registros.back().Texto("IMP_CODIGO"));
}

// The company code is stored as an integer when LerInteiro reads one, and as the original text
// otherwise.
TValor CodigoEmpresa(const std::string& codigo) {
    if (auto inteiro = LerInteiro(codigo)) return *inteiro;
    return codigo;
}

// Passo 17: chaves da linha nova e o restante pelo PreencheRegistroECF
TRegistroImpFiscal NovoRegistro(TContexto& c) {
    const TDadosECF& d = c.dm.DadosECF;
    TRegistroImpFiscal r;
    // The new row is keyed by CodigoECF, not by the code that LinhaATrocar found.
    r.Definir("IMP_CODIGO", Aparar(d.CodigoECF));
    r.Definir("IMP_CODIGO_EMPRESA", CodigoEmpresa(c.dm.CodigoEmpresa));
    r.Definir("IMP_CODIGO_ESTAB", c.dm.CodigoEstabelecimento);
    r.Definir("IMP_CODIGO_CAIXA", d.NumeroCaixa);
    r.Definir("IMP_DT_IMPLANTACAO", Hoje());
    r.Definir("IMP_VERSAO_BD", std::string(kVersaoBD));
    // Fills every remaining column from the data and the screen copy; this includes the keys,
    // because Registra loads them into `c.tela` before building the row.
    PreencheRegistroECF(r, d, c.tela, c.operador);
    c.resultado.Tela = TelaAposRegistro(d);
    return r;
}

void Registra(TContexto& c) {
    LeDeNovoSeVelhos(c);
    // Stops silently after the re-read, before any validation message is shown.
    if (c.ecf.EncerrarPrograma()) return;
    if (auto falha = Verifica(c)) {
        c.resultado.FocaControle = falha->controle;
        // The screen callback may be empty, so focus is requested only when the callback exists
        // and a control was named.
        if (!falha->controle.empty() && c.tela.FocaControle) c.tela.FocaControle(falha->controle);
        c.operador.Mensagem(falha->mensagem);
        return;
    }
    const TFabricanteECF* fabricante = FabricanteECF(c.tela.Fabricante);
    // An unknown screen manufacturer keeps the previous code, and the confirmation then shows an
    // empty manufacturer name.
    if (fabricante) c.dm.DadosECF.Fabricante = fabricante->Codigo;
    if (FabricanteConsultaAliquotas(c.ecf.Dados().Fabricante)) {
        TConsultasPDVBanco consultas(c.dm);
        // The optional is engaged before ConsultaAliquotas fills it, so the result shows that the
        // query ran even if it found nothing.
        c.resultado.Aliquotas.emplace();
        ConsultaAliquotas(c.ecf, consultas, *c.resultado.Aliquotas);
    }
    // Asked before the registration confirmation, so it happens even when the operator then
    // declines.
    PerguntarExcluirArquivosDados(c.operador);
    if (!ConfirmaRegistro(c, fabricante ? fabricante->Nome : std::string_view())) return;
    AvisaEmulador(c);
    // Keys are loaded only after confirmation and copied into the screen copy and into the result.
    c.tela.Chaves = ChavesDoBanco(c.dm);
    c.resultado.Chaves = c.tela.Chaves;
    // The row to replace is found before the new row is built, so a decoding failure in
    // LinhaATrocar throws before SubstituirImpFiscal runs.
    std::optional<std::string> antigo = LinhaATrocar(c.dm, c.operador);
    c.dm.SubstituirImpFiscal(antigo, NovoRegistro(c));
    c.resultado.Registrado = true;
    c.operador.Mensagem("Impressora Registrada com Sucesso.");
}

// Coluna de PreencheRegistroECF: valor aparado, codificado ou não
struct TColunaRegistro {
    const char* coluna;
    std::string valor;
    bool codificada;
};

// Colunas de PreencheRegistroECF, em ordem, com o valor ainda sem aparar
std::vector<TColunaRegistro> ColunasRegistroECF(const TDadosECF& dados, const TTelaRegistroECF& tela) {
    // Order of the list is the order of writing; entries marked as encoded go through
    // CodificaTexto in mode "S" after trimming.
    const TInstalacao& inst = Instalacao();
    return {
        {"IMP_FABRICANTE", dados.Fabricante, false},
        {"IMP_MODELO", tela.Modelo, false},
        {"IMP_CODIGO_NACIONAL_ID", tela.CodigoNacional, false},
        {"IMP_CHAVE_PUBLICA", tela.Chaves.publica, false},
        {"IMP_CHAVE_PRIVADA", tela.Chaves.privada, false},
        {"IMP_EXPOENTE", std::string(kExpoente), false},
        {"IMP_NR_MD5", tela.NumeroMD5, true},
        {"IMP_NR_LAUDO", inst.numeroLaudo, true},
        {"IMP_NOME_TXT", "relacaoMD-5.TXT", true},
        {"IMP_NOME_BEMATECH", "BemaFI32.dll", true},
        {"IMP_NOME_DARUMA", "DarumaFramework.dll", true},
        {"IMP_NOME_ELGIN", "Elgin.dll", true},
        {"IMP_NOME_SWEDA", "CONVECF.dll", true},
        {"IMP_NOME_EPSON", "InterfaceEpson.dll", true},
        {"IMP_VLR_GT_PAF", TextoMoeda(dados.GrandeTotal + dados.AcrescimoGT), true},
        {"IMP_VLR_VENDA_BRUTA", TextoMoeda(dados.VendaBruta), true},
        {"IMP_CRO", dados.CRO, true},
        {"IMP_CRZ", dados.CRZ, true},
        {"IMP_EXPORTOU_BD_CENTRALIZADO", "N", false},
        {"IMP_VERSAO_BD", std::string(kVersaoBD), false},
    };
}

}  // namespace

// Stores the code even when it is unknown; the return value only tells whether this manufacturer
// needs the tax-rate query.
bool SelecionaFabricanteECF(TDadosECF& dados, std::string_view codigo) {
    dados.Fabricante = codigo;
    return FabricanteConsultaAliquotas(codigo);
}

TCamposPAF CamposPAFIniciais() {
    const TInstalacao& inst = Instalacao();
    return {std::string(kNomeAplicativoTela),
            std::string(kVersaoPAF),
            std::string(kExpoente),
            std::string(kNomeExecutavelPAF),
            inst.md5PdvExe,
            inst.numeroLaudo,
            inst.shContato,
            std::string(kVersaoBD)};
}

void PreencheRegistroECF(TRegistroImpFiscal& registro, const TDadosECF& dados, const TTelaRegistroECF& tela,
                         TOperador& operador) {
    // Every value is trimmed before it is written or encoded.
    for (const TColunaRegistro& c : ColunasRegistroECF(dados, tela)) {
        std::string valor = Aparar(c.valor);
        registro.Definir(c.coluna, c.codificada ? CodificaTexto("S", valor, operador) : valor);
    }
    // Software-house columns are always encoded, with no per-column flag.
    for (const TColunaSoftwareHouse& c : ColunasSoftwareHouse())
        registro.Definir(c.coluna, CodificaTexto("S", Aparar(c.valor), operador));
}

bool ColunaCodificadaECF(std::string_view coluna) {
    // IMP_CODIGO is not in the column list but is stored encoded, since LinhaATrocar decodes it in
    // mode "N".
    if (coluna == "IMP_CODIGO") return true;
    // Built with empty data and screen only to read column names and flags, so no printer data is
    // needed.
    for (const TColunaRegistro& c : ColunasRegistroECF({}, {}))
        if (c.codificada && c.coluna == coluna) return true;
    for (const TColunaSoftwareHouse& c : ColunasSoftwareHouse())
        if (c.coluna == coluna) return true;
    return false;
}

TTelaAposRegistro TelaAposRegistro(const TDadosECF& dados) {
    TTelaAposRegistro tela{CamposPAFIniciais(),          ChavesPadrao(),    TextoMoeda(dados.GrandeTotal),
                           TextoMoeda(dados.VendaBruta), Aparar(dados.CRO), Aparar(dados.CRZ)};
    // The screen name from CamposPAFIniciais is replaced here with the PAF name.
    tela.PAF.NomeAplicativo = kNomeAplicativoPAF;
    return tela;
}

TResultadoRegistro RegistrarECF(TDM& dm, TImpressoraFiscal& ecf, TOperador& operador, const TTelaRegistroECF& tela) {
    TContexto c{dm, ecf, operador, tela, {}};
    try {
        // Any std::exception thrown by the steps is caught below, so callers only see the returned
        // result.
        Registra(c);
    } catch (const std::exception& erro) {
        // Whatever the result holds at this point is returned, but with Registrado forced to
        // false.
        c.resultado.Registrado = false;
        operador.MostrarErro(erro);
    }
    return c.resultado;
}

void ExcluirTodasIF(TDM& dm, TOperador& operador) {
    if (!operador.Pergunta("Confirma a Exclusão de TODAS AS IMPRESSORAS CADASTRADAS ? "_cp, TituloConfirmacao()))
        return;
    try {
        // Failures are shown to the operator and not rethrown, so the caller cannot tell that the
        // deletion failed.
        dm.ExcluirTodasImpFiscal();
    } catch (const std::exception& erro) {
        operador.MostrarErro(erro);
    }
}

// Apaga a configuração do PDV: só com a confirmação
void ZerarVersaoBD(TDM& dm, TOperador& operador) {
    if (!operador.Pergunta("Confirma a exclusão da configuração do PDV (PDV_CONFIGURACAO) ? O PDV refaz a "
                           "configuração do banco na próxima abertura."_cp,
                           TituloConfirmacao()))
        return;
    try {
        dm.EsvaziarConfiguracao();
    } catch (const std::exception& erro) {
        operador.MostrarErro(erro);
        // Returns without the success message, so that message appears only when emptying the
        // configuration did not throw.
        return;
    }
    operador.Mensagem("Procedimento realizado com Sucesso. O Tessalinord deve ser reiniciado.");
}

}  // namespace quir
