/*
 * Fills a TEstacao in a fixed order when it is constructed. The steps are: whether PDV.INI exists
 * and its read error, the SAT settings, the DM configuration, the station type, then the fiscal
 * printer (ECF stations) or [SAT] NumeroCaixa, the database rows for that cash register, and, for
 * SAT stations, the SAT status and end-to-end test. Each reading step catches its own failures and
 * stores the text in an erro* field, so construction carries on and each check can report its part
 * separately. The cash number must be known before the database is read, because it filters the
 * register rows.
 */
#include "app/verificacao/estacao_lida.h"

#include <exception>

#include "comum/caminhos.h"
#include "comum/ini.h"
#include "comum/instalacao.h"
#include "comum/numeros.h"
#include "comum/operador_sem_dialogos.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "ecf/impressora_fiscal.h"
#include "sat/paginas_sat.h"

namespace quir::verificacao {
namespace {

// Returns the message of the exception held in the pointer; anything not derived from
// std::exception gives a fixed text.
std::string TextoErro(const std::exception_ptr& erro) {
    try {
        std::rethrow_exception(erro);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "erro desconhecido";
    }
}

// Guarda o primeiro aviso da leitura da impressora fiscal (a primeira linha dele: a causa; os
// seguintes são consequência dela e " Atualizar Dados" mostra todos); a verificação não pergunta
// nada a ninguém
class TAvisosVerificacao : public TOperadorSemDialogos {
public:
    void Mensagem(std::string_view texto) override {
        // Only the first non-empty warning is kept. A warning that trims to nothing leaves texto_
        // empty, so a later one can still be stored.
        if (!texto_.empty()) return;
        const std::string aviso = Aparar(std::string(texto));
        texto_ = aviso.substr(0, aviso.find_first_of("\r\n"));
    }
    const std::string& Texto() const { return texto_; }

private:
    std::string texto_;
};

// Depois de LeConfiguracaoPDV: o fabricante é o que o DM leu
void LerTipo(TEstacao& e) {
    const TArquivoIni ini(e.pdvIni);
    const std::string configuracoes = "CONFIGURAÇÕES"_cp;
    // The [SAT] SAT key wins whenever it is present, with true as the default for LerBool. Without
    // it, a recognized Fabricante ECF makes an ECF station. Otherwise tipo stays SAT and
    // motivoTipo stays empty.
    if (ini.ExisteChave("SAT", "SAT")) {
        const bool sat = ini.LerBool("SAT", "SAT", true);
        e.tipo = sat ? TTipoEstacao::SAT : TTipoEstacao::ECF;
        e.motivoTipo = sat ? "[SAT] SAT=1" : "[SAT] SAT=0";
    } else if (ini.ExisteChave(configuracoes, "Fabricante ECF") && FabricanteECF(e.dm.DadosECF.Fabricante)) {
        e.tipo = TTipoEstacao::ECF;
        e.motivoTipo = "[" + configuracoes + "] Fabricante ECF=" + e.dm.DadosECF.Fabricante;
    }
}

// A leitura de " Atualizar Dados", com os avisos do fabricante guardados
void LerImpressoraFiscal(TEstacao& e) {
    TAvisosVerificacao avisos;
    TImpressoraFiscal ecf(e.dm.DadosECF, avisos, e.bibliotecasECF);
    try {
        e.leituraECF = LeDadosECF(ecf);
    } catch (...) {
        e.erroECF = TextoErro(std::current_exception());
    }
    // A thrown exception's text takes precedence; the kept manufacturer warning is used only when
    // nothing was thrown.
    if (e.erroECF.empty()) e.erroECF = avisos.Texto();
    if (e.leituraECF) e.caixa = LerInteiro(e.leituraECF->NumeroCaixa);
}

void LerBanco(TEstacao& e) {
    try {
        e.dm.Conectar();
        const TResultado versao = e.dm.Banco().Consultar(
            "SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') FROM RDB$DATABASE");
        if (!versao.linhas.empty()) e.versaoFirebird = ValorComoTexto(versao.linhas[0][0]);
        // Rows are kept only when caixa is set and equals the trimmed IMP_CODIGO_CAIXA, so with no
        // cash number registros stays empty.
        for (TRegistroImpFiscal& r : e.dm.TodosRegistrosImpFiscal())
            if (e.caixa && LerInteiro(Aparar(r.Texto("IMP_CODIGO_CAIXA"))) == e.caixa)
                e.registros.push_back(std::move(r));
        e.dm.Desconectar();
    } catch (const std::exception& erro) {
        e.erroBanco = erro.what();
        // On failure the connection is dropped rather than closed with Desconectar.
        e.dm.LargarConexao();
    }
}

// Status e teste fim a fim, sem gravar documento algum
void LerSAT(TEstacao& e) {
    // This copy has the three save flags off, so the end-to-end test sale writes no document
    // files.
    sat::TValoresPaginaSAT semArquivos = e.v;
    semArquivos.salvarCFe = semArquivos.salvarCFeCanc = semArquivos.salvarEnvio = false;
    e.sat.OnGetcodigoDeAtivacao = [&e](std::string& chave) { chave = e.v.codigoAtivacao; };
    e.sat.OnGetsignAC = [&e](std::string& chave) { chave = e.v.swhAssinatura; };
    // Every log line is marked as handled, so the SAT log is not written.
    e.sat.OnGravarLog = [](const std::string&, bool& tratado) { tratado = true; };
    try {
        sat::AplicarConfiguracaoSAT(semArquivos, e.sat);
        e.sat.Inicializar();
        e.sat.ConsultarStatusOperacional();
        e.codigoStatus = e.sat.Resposta.codigoDeRetorno;
        // An empty answer counts as no response even when nothing was thrown.
        if (e.sat.Resposta.RetornoStr.empty()) e.erroSAT = "o SAT não respondeu"_cp;
    } catch (...) {
        e.erroSAT = TextoErro(std::current_exception());
    }
    // The end-to-end test runs only when the status step left no error. Its exceptions are
    // swallowed, and the code and message are read from Resposta either way.
    if (!e.erroSAT.empty()) return;
    try {
        e.sat.TesteFimAFim(sat::GerarVendaTesteSAT(e.sat, semArquivos));
    } catch (...) {
    }
    e.codigoTeste = e.sat.Resposta.codigoDeRetorno;
    e.mensagemTeste = e.sat.Resposta.mensagemRetorno;
}

}  // namespace

TEstacao::TEstacao() {
    std::error_code erro;
    pdvIniExiste = fs::exists(pdvIni, erro);
    if (pdvIniExiste) erroPdvIni = TArquivoIni(pdvIni).ErroLeitura();
    v.modoSAT = true;
    // These defaults are set before LerPdvIniSAT reads the INI into v.
    v.codigoAtivacao = Instalacao().codigoAtivacaoBematech;
    sat::LerPdvIniSAT(pdvIni, v, sat::TFabricanteSAT::Bematech);
    dm.LeConfiguracaoPDV();
    LerTipo(*this);
    // Only ECF stations ask the fiscal printer for the cash number; the others take [SAT]
    // NumeroCaixa. LerBanco runs afterwards because it filters by that number.
    if (tipo == TTipoEstacao::ECF) {
        LerImpressoraFiscal(*this);
    } else {
        caixa = v.numeroCaixa;
    }
    LerBanco(*this);
    if (tipo == TTipoEstacao::SAT) LerSAT(*this);
}

}  // namespace quir::verificacao
