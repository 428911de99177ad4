#include "app/verificacao/estacao_lida.h"

#include <exception>

#include "comum/caminhos.h"
#include "comum/ini.h"
#include "comum/instalacao.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "sat/paginas_sat.h"

namespace quir::verificacao {
namespace {

std::string TextoErro(const std::exception_ptr& erro) {
    try {
        std::rethrow_exception(erro);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "erro desconhecido";
    }
}

}  // namespace

TEstacao::TEstacao() {
    std::error_code e;
    pdvIniExiste = fs::exists(pdvIni, e);
    if (pdvIniExiste) erroPdvIni = TArquivoIni(pdvIni).ErroLeitura();
    v.modoSAT = true;
    v.codigoAtivacao = Instalacao().codigoAtivacaoBematech;
    sat::LerPdvIniSAT(pdvIni, v, sat::TFabricanteSAT::Bematech);

    // Banco e linhas deste caixa
    try {
        dm.LeConfiguracaoPDV();
        dm.Conectar();
        const TResultado versao = dm.Banco().Consultar(
            "SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') FROM RDB$DATABASE");
        if (!versao.linhas.empty()) versaoFirebird = ValorComoTexto(versao.linhas[0][0]);
        for (TRegistroImpFiscal& r : dm.TodosRegistrosImpFiscal())
            if (LerInteiro(Aparar(r.Texto("IMP_CODIGO_CAIXA"))) == v.numeroCaixa) registros.push_back(std::move(r));
        dm.Desconectar();
    } catch (const std::exception& erro) {
        erroBanco = erro.what();
        dm.LargarConexao();
    }

    // SAT: status e teste fim a fim, sem gravar documento algum
    sat::TValoresPaginaSAT semArquivos = v;
    semArquivos.salvarCFe = semArquivos.salvarCFeCanc = semArquivos.salvarEnvio = false;
    sat.OnGetcodigoDeAtivacao = [this](std::string& chave) { chave = v.codigoAtivacao; };
    sat.OnGetsignAC = [this](std::string& chave) { chave = v.swhAssinatura; };
    sat.OnGravarLog = [](const std::string&, bool& tratado) { tratado = true; };
    try {
        sat::AplicarConfiguracaoSAT(semArquivos, sat);
        sat.Inicializar();
        sat.ConsultarStatusOperacional();
        codigoStatus = sat.Resposta.codigoDeRetorno;
        if (sat.Resposta.RetornoStr.empty()) erroSAT = "o SAT não respondeu"_cp;
    } catch (...) {
        erroSAT = TextoErro(std::current_exception());
    }
    if (erroSAT.empty()) {
        try {
            sat.TesteFimAFim(sat::GerarVendaTesteSAT(sat, semArquivos));
        } catch (...) {
        }
        codigoTeste = sat.Resposta.codigoDeRetorno;
        mensagemTeste = sat.Resposta.mensagemRetorno;
    }
}

}  // namespace quir::verificacao
