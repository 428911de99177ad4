/*
 * Exercises TQuirSAT end to end in three ways. ComponenteSAT runs every test against the emulated
 * equipment library once per binding model, through activation, sales, cancellation, log
 * extraction and secret masking. MolduraSAT instead answers commands through hooks such as
 * OnConsultarSAT, so it can feed exact response strings to the command frame: busy flag, session
 * validation, encoding and the size limit. VendaRecebida builds on MolduraSAT to check which files
 * a sale authorised by the device leaves in the sales folder. Every fixture points
 * QUIR_SAT_EMULADOR at a temporary folder and collects log lines through OnGravarLog before
 * calling Inicializar.
 */
#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdlib>
#include <algorithm>
#include <map>

#include "comum/caminhos.h"
#include "comum/instalacao.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "sat/erro.h"
#include "sat/quirsat.h"
#include "tests/apoio/disco_pequeno.h"
#include "tests/apoio/arquivo.h"
#include "tests/apoio/dados_reais.h"
#include "tests/apoio/estacao_sat.h"
#include "tests/apoio/pasta_temporaria.h"
#include "tests/cfe/venda_teste.h"

using namespace quir;
using namespace quir::sat;

namespace {

// Default activation code handed out by the OnGetcodigoDeAtivacao hook. It is also one of the
// secrets that must never reach the log.
const char* kCodigo = "12345678";
// Signature returned by OnGetsignAC and passed to AssociarAssinatura. The sale test later finds it
// inside the signAC element of the XML actually sent.
const char* kAssinatura = "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT";

using teste::LerArquivo;

// Componente ligado ao SAT emulado, com estado e pastas numa pasta temporária
class ComponenteSAT : public ::testing::TestWithParam<TQuirSATModelo> {
protected:
    // The environment variable and the program folder are set before Inicializar, so the emulator
    // state and the relative folders (Vendas, Enviado, Cancelamentos) land under the temporary
    // folder that the tests inspect. The model must also be chosen first, because Modelo throws
    // once the component is initialised.
    void SetUp() override {
        setenv("QUIR_SAT_EMULADOR", (pasta / "equipamento").c_str(), 1);
        SetPastaPrograma(pasta.Caminho());
        sat.Modelo(GetParam());
        sat.NomeDLL(QUIR_BIBLIOTECA_SAT);
        sat.ArqLOG = (pasta / "QuirSAT.log").string();
        // The hook reads the member codigo on every call, so a test that assigns codigo changes
        // the code sent by the next command.
        sat.OnGetcodigoDeAtivacao = [this](std::string& c) { c = codigo; };
        sat.OnGetsignAC = [](std::string& c) { c = kAssinatura; };
        // The flag is left as received here, unlike in MolduraSAT, which sets it to true; each
        // line is also kept in log for LogContem.
        sat.OnGravarLog = [this](const std::string& linha, bool&) { log.push_back(linha); };
        teste::ConfigurarEstacaoSAT(sat);
        sat.Inicializar();
    }
    void TearDown() override { sat.DesInicializar(); }

    // A failed ASSERT inside this void helper only returns from the helper, so the calling test
    // keeps running after a failed activation or association.
    void AtivarEAssociar() {
        ASSERT_EQ(Codigo(sat.AtivarSAT(1, "08.723.218/0001-86", 35)), 4000);
        ASSERT_EQ(Codigo(sat.AssociarAssinatura("16716114000172"
                                                "08723218000186",
                                                kAssinatura)),
                  13000);
    }
    // The argument is ignored and the code is read from sat.Resposta. This relies on each command
    // filling Resposta before it returns, and the call in the argument only fixes the order.
    int Codigo(const std::string&) const { return sat.Resposta.codigoDeRetorno; }
    // PrepararCFe must come before PreencherVendaTeste so the sale is filled into a freshly
    // prepared document. On failure the device message is streamed into the assertion output.
    void Vender() {
        sat.PrepararCFe();
        teste::PreencherVendaTeste(sat.CFe);
        ASSERT_EQ(Codigo(sat.EnviarDadosVenda(sat.CFe.MontarXML(true))), 6000) << sat.Resposta.mensagemRetorno;
    }
    // Linear substring search over every line collected so far, so it matches text anywhere inside
    // a line.
    bool LogContem(const std::string& trecho) const {
        for (const auto& l : log)
            if (l.find(trecho) != std::string::npos) return true;
        return false;
    }

    // pasta is declared before sat, so sat is destroyed first and the library is shut down before
    // the temporary folder goes away.
    teste::TPastaTemporaria pasta;
    TQuirSAT sat;
    std::string codigo = kCodigo;
    std::vector<std::string> log;
};

TEST_P(ComponenteSAT, OperacoesDoEquipamento) {
    EXPECT_EQ(Codigo(sat.ConsultarSAT()), 8000);
    AtivarEAssociar();
    // The log shows the CNPJ with its dots, slash and dash stripped, as it is passed to the
    // library.
    EXPECT_TRUE(LogContem("AtivarSAT( 1, 08723218000186, 35 )"));
    EXPECT_EQ(Codigo(sat.ConsultarStatusOperacional()), 10000);
    EXPECT_EQ(sat.Status.NSERIE, "900009237");
    EXPECT_EQ(Codigo(sat.BloquearSAT()), 16000);
    EXPECT_EQ(Codigo(sat.DesbloquearSAT()), 17000);
    EXPECT_EQ(Codigo(sat.AtualizarSoftwareSAT()), 14000);
    EXPECT_EQ(Codigo(sat.ComunicarCertificadoICPBRASIL("-----BEGIN CERTIFICATE-----")), 5000);
    // With 0 as the minimum, the emulator's reported version is returned. A minimum above that
    // version makes the call throw.
    EXPECT_DOUBLE_EQ(sat.VerificarVersaoSAT(0), 0.07);
    EXPECT_THROW(sat.VerificarVersaoSAT(0.08), EQuirSATErro);
    // From here on the hook hands out a wrong activation code, so the same BloquearSAT now gets
    // 16001 instead of 16000.
    codigo = "errado";
    EXPECT_EQ(Codigo(sat.BloquearSAT()), 16001);
    // The busy flag must be clear after a command finishes, including one the device refused.
    EXPECT_FALSE(sat.AguardandoResposta());
}

TEST_P(ComponenteSAT, VendaSalvaNasPastasPorCNPJEMes) {
    AtivarEAssociar();
    sat.ConfigArquivos.SalvarCFe = true;
    sat.ConfigArquivos.SalvarEnvio = true;
    sat.ConfigArquivos.SepararPorCNPJ = true;
    sat.ConfigArquivos.SepararPorMes(true);
    Vender();
    // The 44-character ID is the access key that names the received file.
    const std::string id = sat.CFe.infCFe.ID;
    ASSERT_EQ(id.size(), 44u);
    // With SepararPorCNPJ and SepararPorMes, the received file goes to Vendas/<emitter
    // CNPJ>/<yyyymm of dEmi>/AD<ID>.xml.
    std::string mes = FormatarDataHora("yyyymm", sat.CFe.ide.dEmi());
    auto recebido = pasta / ("Vendas/08723218000186/" + mes + "/AD" + id + ".xml");
    ASSERT_TRUE(std::filesystem::exists(recebido)) << recebido;
    EXPECT_NE(LerArquivo(recebido).find("<vCFe>10.00</vCFe>"), std::string::npos);
    EXPECT_TRUE(LogContem("  Gravando XML Venda recebido: " + recebido.string()));
    // o enviado guarda os bytes exatos passados ao equipamento
    std::vector<std::filesystem::path> enviados;
    // The sent file's name is not known in advance, so the folder is listed and must contain
    // exactly one file.
    for (const auto& e : std::filesystem::directory_iterator(pasta / ("Enviado/08723218000186/" + mes)))
        enviados.push_back(e.path());
    ASSERT_EQ(enviados.size(), 1u);
    std::string enviado = LerArquivo(enviados.back());
    EXPECT_TRUE(ComecaCom(enviado, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_NE(enviado.find("<signAC>SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT</signAC>"), std::string::npos);
    const std::string nome = enviados.back().filename().string();
    EXPECT_TRUE(ComecaCom(nome, "AD" + FormatarDataHora("yyyymmdd", Hoje())));
    // The name must end with the session number zero-padded to six digits. For session 42,
    // to_string gives "42", 6 - 2 = 4 zeros are added, and the suffix is "-000042-env.xml".
    // Numbers longer than six digits get no padding and are cut to their first six digits.
    EXPECT_TRUE(TerminaCom(
        nome, "-" + std::string(6 - std::min<std::size_t>(6, std::to_string(sat.numeroSessao()).size()), '0') +
                  std::to_string(sat.numeroSessao()).substr(0, 6) + "-env.xml"))
        << nome;
    // After sending, sat.CFe holds the totals read back from the authorised document.
    EXPECT_EQ(sat.CFe.Total.vCFe, TMoeda::DeInteiro(10));
    EXPECT_EQ(sat.CFe.Pagto.vTroco, TMoeda::DeInteiro(90));
}

// O CF-e de outro emitente e de outro mês aberto antes (só para imprimir) não decide a pasta da
// venda enviada: ela vai para a do emitente do documento enviado, no mês de hoje
TEST_P(ComponenteSAT, EnviadoNaPastaDoDocumentoEnviado) {
    AtivarEAssociar();
    sat.ConfigArquivos.SalvarEnvio = true;
    sat.ConfigArquivos.SepararPorCNPJ = true;
    sat.ConfigArquivos.SepararPorMes(true);
    sat.PrepararCFe();
    teste::PreencherVendaTeste(sat.CFe);
    const std::string dados = sat.CFe.MontarXML(true);
    // The loaded document replaces sat.CFe after the sale XML was built, so the only link to the
    // sale is the string dados.
    sat.CFe.InterpretarXML(LerArquivo(teste::CaminhoDadoReal("enviardadosvenda/cfe-autorizado-acentuado.xml")));
    sat.CFe.Emit.CNPJ = "82373077000171";
    // Precondition: the loaded document must be from another month, otherwise a folder chosen from
    // it could not be told apart from one chosen from today's date.
    ASSERT_NE(FormatarDataHora("yyyymm", sat.CFe.ide.dEmi()), FormatarDataHora("yyyymm", Hoje()));

    ASSERT_EQ(Codigo(sat.EnviarDadosVenda(dados)), 6000) << sat.Resposta.mensagemRetorno;
    const auto pastaEnviado = pasta / "Enviado" / "08723218000186" / FormatarDataHora("yyyymm", Hoje());
    ASSERT_TRUE(std::filesystem::is_directory(pastaEnviado)) << pastaEnviado;
    // std::distance over the directory iterator counts the entries, and exactly one sent file is
    // expected.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pastaEnviado), {}), 1);
    EXPECT_FALSE(std::filesystem::exists(pasta / "Enviado" / "82373077000171"));
}

TEST_P(ComponenteSAT, CancelamentoSemArgumentosUsaOCFeCarregado) {
    AtivarEAssociar();
    sat.ConfigArquivos.SalvarCFeCanc = true;
    sat.ConfigArquivos.SalvarEnvio = true;
    // SepararPorAno together with month and day gives nested yyyy/mm/dd folders, as the paths
    // below show.
    sat.ConfigArquivos.SepararPorAno = true;
    sat.ConfigArquivos.SepararPorMes(true);
    sat.ConfigArquivos.SepararPorDia(true);
    Vender();
    std::string chave = sat.CFe.infCFe.ID;
    // Called without arguments, the cancellation takes its key from the CF-e left in sat.CFe by
    // Vender.
    ASSERT_EQ(Codigo(sat.CancelarUltimaVenda()), 7000) << sat.Resposta.mensagemRetorno;
    EXPECT_EQ(sat.CFeCanc.infCFe.chCanc, "CFe" + chave);
    // o pedido enviado ainda não tem ID: o nome leva os dígitos de chCanc
    auto hoje = FormatarDataHora("yyyy/mm/dd", sat.CFe.ide.dEmi());
    EXPECT_TRUE(std::filesystem::exists(pasta / ("Enviado/" + hoje + "/ADC" + chave + "-env.xml")));
    TDataHora d = sat.CFeCanc.ide.dEmi();
    auto arquivo = pasta /
                   ("Cancelamentos/" + FormatarDataHora("yyyy/mm/dd", d) + "/ADC" + sat.CFeCanc.infCFe.ID + ".xml");
    EXPECT_TRUE(std::filesystem::exists(arquivo)) << arquivo;
    // Cancelling the same sale again gets 7002 instead of 7000.
    EXPECT_EQ(Codigo(sat.CancelarUltimaVenda()), 7002);
    // An empty key with explicit cancellation XML, and a key with blank XML, both throw
    // EQuirSATErro.
    EXPECT_THROW(sat.CancelarUltimaVenda("", "<CFeCanc/>"), EQuirSATErro);
    EXPECT_THROW(sat.CancelarUltimaVenda("CFe1", "  "), EQuirSATErro);
}

TEST_P(ComponenteSAT, TesteFimAFimELogs) {
    AtivarEAssociar();
    sat.ConfigArquivos.SalvarCFe = true;
    sat.PrepararCFe();
    teste::PreencherVendaTeste(sat.CFe);
    ASSERT_EQ(Codigo(sat.TesteFimAFim(sat.CFe.MontarXML(true))), 9000) << sat.Resposta.mensagemRetorno;
    EXPECT_EQ(sat.CFe.Total.vCFe, TMoeda::DeInteiro(10));
    // Only SalvarCFe is set, without any separation, so the end-to-end test document goes straight
    // into Vendas with a "-teste.xml" suffix.
    EXPECT_TRUE(std::filesystem::exists(pasta / ("Vendas/AD" + sat.CFe.infCFe.ID + "-teste.xml")));

    sat.ExtrairLogs((pasta / "log-sat.txt").string());
    std::string extraido = LerArquivo(pasta / "log-sat.txt");
    EXPECT_NE(extraido.find("TesteFimAFim"), std::string::npos);
    EXPECT_TRUE(TerminaCom(extraido, "\r\n"));
    // The first LF must sit right after the first CR, so extracted lines end in CRLF rather than a
    // bare LF.
    EXPECT_EQ(extraido.find("\n", 0), extraido.find("\r\n") + 1);
    // extração recusada grava um arquivo vazio
    codigo = "errado";
    sat.ExtrairLogs((pasta / "log-sat.txt").string());
    EXPECT_EQ(LerArquivo(pasta / "log-sat.txt"), "");
    // An empty destination path throws.
    EXPECT_THROW(sat.ExtrairLogs(std::string()), EQuirSATErro);
}

TEST_P(ComponenteSAT, SegredosNuncaVaoAoLog) {
    AtivarEAssociar();
    // After the activation code is changed, codigo is updated so that the next command still
    // passes the code the emulator now expects.
    ASSERT_EQ(Codigo(sat.TrocarCodigoDeAtivacao(kCodigo, 1, "novoSegredo9")), 18000);
    codigo = "novoSegredo9";
    sat.Rede.tipoInter = infWIFI;
    sat.Rede.SSID = "LOJA";
    sat.Rede.seg = segWPA2;
    sat.Rede.codigo = "senhaDaRede77";
    sat.Rede.proxy = 1;
    sat.Rede.proxy_user = "usuario";
    sat.Rede.proxy_senha = "senhaDoProxy55";
    EXPECT_EQ(Codigo(sat.ConfigurarInterfaceDeRede()), 12000);
    // The log file on disk is read as well as the hook's lines, so a secret must be missing from
    // both.
    std::string arquivo = LerArquivo(pasta / "QuirSAT.log");
    for (const char* segredo : {kCodigo, "novoSegredo9", "senhaDaRede77", "senhaDoProxy55"}) {
        EXPECT_FALSE(LogContem(segredo)) << segredo;
        EXPECT_EQ(arquivo.find(segredo), std::string::npos) << segredo;
    }
    // Secrets are replaced by ****** both in the argument list and inside the network XML.
    EXPECT_TRUE(LogContem("TrocarCodigoDeAtivacao(******, 1, ****** )"));
    EXPECT_TRUE(LogContem("<codigo>******</codigo>"));
}

TEST_P(ComponenteSAT, ConsultaDeSessaoDevolveAVendaERecarrega) {
    AtivarEAssociar();
    Vender();
    int sessaoVenda = sat.numeroSessao();
    std::string id = sat.CFe.infCFe.ID;
    // The document is cleared so that the ID check below can only pass if the session query
    // reloads the CF-e from its response.
    sat.CFe.Limpar();
    EXPECT_EQ(Codigo(sat.ConsultarNumeroSessao(sessaoVenda)), 6000);
    EXPECT_EQ(sat.CFe.infCFe.ID, id);
    EXPECT_TRUE(LogContem(" Sessao [" + std::to_string(sessaoVenda) + "] recuperada com sucesso"));
}

// Each TEST_P above runs twice, once with the stdcall binding model and once with the cdecl
// binding model.
INSTANTIATE_TEST_SUITE_P(Ligacoes, ComponenteSAT, ::testing::Values(satDinamico_stdcall, satDinamico_cdecl));

// Moldura dos comandos com respostas dadas pelos ganchos
class MolduraSAT : public ::testing::Test {
protected:
    // Unlike ComponenteSAT, there is no program folder, station setup or activation. When a hook
    // such as OnConsultarSAT is set, the string it writes is taken as the device response, and
    // setting it to nullptr goes back to the emulator.
    void SetUp() override {
        setenv("QUIR_SAT_EMULADOR", (pasta / "equipamento").c_str(), 1);
        sat.Modelo(satDinamico_stdcall);
        sat.NomeDLL(QUIR_BIBLIOTECA_SAT);
        // Setting the flag to true marks each line as handled by the hook.
        sat.OnGravarLog = [this](const std::string& linha, bool& tratado) {
            log.push_back(linha);
            tratado = true;
        };
        sat.Inicializar();
    }
    teste::TPastaTemporaria pasta;
    TQuirSAT sat;
    std::vector<std::string> log;
};

TEST_F(MolduraSAT, OcupadoRecusaComandoDeDentroDeUmEvento) {
    std::string erro;
    // The nested ConsultarSAT runs while the outer one is waiting, so it must throw the busy error
    // naming the pending session. The outer response echoes that same session number so it is
    // accepted.
    sat.OnConsultarSAT = [&](std::string& r) {
        try {
            sat.ConsultarSAT();
        } catch (const EQuirSATErro& e) {
            erro = e.what();
        }
        r = std::to_string(sat.numeroSessao()) + "|08000|SAT em operacao||";
    };
    sat.ConsultarSAT();
    EXPECT_EQ(erro, "SAT ocupado!\r\nAguardando resposta da sess\xE3o " + std::to_string(sat.numeroSessao()));
    EXPECT_FALSE(sat.AguardandoResposta());
}

TEST_F(MolduraSAT, ErroDentroDaChamadaLimpaOcupado) {
    // The hook's own exception type must come out unchanged, and the busy flag must still be
    // cleared so that later commands are accepted.
    sat.OnConsultarSAT = [](std::string&) { throw std::runtime_error("falha na biblioteca"); };
    EXPECT_THROW(sat.ConsultarSAT(), std::runtime_error);
    EXPECT_FALSE(sat.AguardandoResposta());
    sat.OnConsultarSAT = nullptr;
    EXPECT_NO_THROW(sat.ConsultarSAT());
}

TEST_F(MolduraSAT, SessaoDiferenteSoRegistradaComValidacaoDesligada) {
    // The command goes out as session 5 but the response claims 123. With validation off by
    // default, 123 is still recorded and only an error line is logged.
    sat.OnConsultarSAT = [](std::string& r) { r = "123|08000|SAT em operacao||"; };
    sat.OnGetNumeroSessao = [](int& n) { n = 5; };
    sat.ConsultarSAT();
    EXPECT_EQ(sat.Resposta.numeroSessao, 123);
    EXPECT_EQ(log.back(), "   ERRO: Sessao retornada pelo SAT [123], diferente da enviada [5].");
}

TEST_F(MolduraSAT, ValidacaoLigadaConsultaUmaVezEDepoisRecusa) {
    sat.ValidarNumeroSessaoResposta = true;
    sat.NumeroTentativasValidarSessao = 1;
    int proxima = 5;
    // proxima starts at 5. ConsultarSAT uses 5, the response says 123, and the component then
    // queries session 5 under a new session 6. That query answers 321, which differs from 6, so
    // with one attempt the error is thrown.
    sat.OnGetNumeroSessao = [&](int& n) { n = proxima++; };
    sat.OnConsultarSAT = [](std::string& r) { r = "123|08000|SAT em operacao||"; };
    sat.OnConsultarNumeroSessao = [](const std::string&, std::string& r) { r = "321|11003|Sessao nao existe||"; };
    try {
        sat.ConsultarSAT();
        FAIL();
    } catch (const EQuirSATErro& e) {
        EXPECT_STREQ(e.what(), "ERRO: Sessao retornada pelo SAT [321], diferente da enviada [6].");
    }
    EXPECT_TRUE(std::find(log.begin(), log.end(), "   Consultando Sessao [5], tentativa: 1") != log.end());
    EXPECT_FALSE(sat.AguardandoResposta());
}

TEST_F(MolduraSAT, SessaoConsultadaNaoRespondida) {
    sat.ValidarNumeroSessaoResposta = true;
    sat.NumeroTentativasValidarSessao = 2;
    int proxima = 5;
    sat.OnGetNumeroSessao = [&](int& n) { n = proxima++; };
    sat.OnConsultarSAT = [](std::string& r) { r = "123|08000|SAT em operacao||"; };
    // a consulta devolve a própria sessão dela com 11003
    sat.OnConsultarNumeroSessao = [&](const std::string&, std::string& r) {
        // proxima - 1 is the session just handed to the query, so the query itself validates. Its
        // 11003 reply then makes the component give up on session 5.
        r = std::to_string(proxima - 1) + "|11003|Sessao nao existe||";
    };
    try {
        sat.ConsultarSAT();
        FAIL();
    } catch (const EQuirSATErro& e) {
        EXPECT_STREQ(e.what(), "ERRO: SAT nao respondeu a sessao [5]");
    }
}

TEST_F(MolduraSAT, MensagemSEFAZEDecodificacao) {
    int codigoSefaz = -1;
    std::string mensagemSefaz;
    sat.OnMensagemSEFAZ = [&](int c, const std::string& m) {
        codigoSefaz = c;
        mensagemSefaz = m;
    };
    // The fixed session 7 matches the response, so the fourth and fifth pipe fields reach
    // OnMensagemSEFAZ as code and text.
    sat.OnGetNumeroSessao = [](int& n) { n = 7; };
    sat.Config.EhUTF8(true);
    // With EhUTF8(true), the multi-byte message is converted to the single-byte form kept in
    // Resposta.
    sat.OnConsultarSAT = [](std::string& r) { r = "7|08000|SAT em opera\xC3\xA7\xC3\xA3o|999|Mensagem da SEFAZ"; };
    sat.ConsultarSAT();
    EXPECT_EQ(codigoSefaz, 999);
    EXPECT_EQ(mensagemSefaz, "Mensagem da SEFAZ");
    EXPECT_EQ(sat.Resposta.mensagemRetorno, "SAT em opera\xE7\xE3o");
}

TEST_F(MolduraSAT, PassoUTF8DosDadosDeVenda) {
    std::string enviado;
    // The 06001 reply keeps the component from reading a document, so the hook only records the
    // exact bytes that would go to the device.
    sat.OnEnviarDadosVenda = [&](const std::string& dados, std::string& r) {
        enviado = dados;
        r = std::to_string(sat.numeroSessao()) + "|06001|Codigo de ativacao invalido||";
    };
    struct {
        std::string dados;
        std::string esperado;
    } casos[] = {
        {"  <?xml version=\"1.0\" encoding=\"utf-8\"?><CFe>\xC3\xA7</CFe> ",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?><CFe>\xC3\xA7</CFe>"},
        {"<CFe>\xE7</CFe>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe>\xC3\xA7</CFe>"},
        // a declaração que ele tinha dá lugar à de UTF-8 (duas declarações não são XML)
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><CFe>\xE7</CFe>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe>\xC3\xA7</CFe>"},
        {"<?xml version='1.0' encoding='UTF-8'?><CFe>\xC3\xA7</CFe>",
         "<?xml version='1.0' encoding='UTF-8'?><CFe>\xC3\xA7</CFe>"},
    };
    for (const auto& c : casos) {
        sat.EnviarDadosVenda(c.dados);
        EXPECT_EQ(enviado, c.esperado);
    }
}

TEST_F(MolduraSAT, RespostaDeVendaComESemDeclaracao) {
    const std::string xml = teste::LerDadoReal("enviardadosvenda/cfe-autorizado.xml");
    // Strips everything up to and including the "?>" of the declaration, keeping only the root
    // element.
    const std::string semDeclaracao = xml.substr(xml.find("?>") + 2);
    for (const std::string& documento : {xml, semDeclaracao}) {
        sat.OnEnviarDadosVenda = [&](const std::string&, std::string& r) {
            // The authorised document travels Base64-encoded in the seventh pipe-separated field
            // of the response.
            r = std::to_string(sat.numeroSessao()) + "|06000|0000|Emitido com sucesso|||" +
                QByteArray::fromStdString(documento).toBase64().toStdString();
        };
        // Clearing first keeps the second pass from passing on values left over from the first.
        sat.CFe.Limpar();
        sat.EnviarDadosVenda("<CFe/>");
        EXPECT_EQ(sat.CFe.infCFe.ID, "35150708723218000186599000040190000215133408");
        EXPECT_EQ(sat.CFe.Total.vCFe, TMoeda::DeInteiro(2));
    }
}

// CF-e e CFe-Canc acentados devolvidos na forma dos equipamentos reais ("<?xml version="1.0"?>",
// sem codificação, ou sem declaração): UTF-8, lidos com os acentos certos
TEST_F(MolduraSAT, RespostasAcentuadasNaFormaDosEquipamentos) {
    const std::string venda = teste::LerDadoReal("enviardadosvenda/cfe-autorizado-acentuado.xml");
    // The emitter name is replaced so that the cancellation also carries accents to check against.
    const std::string canc = TrocarTodos(teste::LerDadoReal("cancelarultimavenda/cfecanc-autorizado.xml"),
                                         "TANCA INFORMATICA EIRELI", "PADARIA SÃO JOÃO LTDA");
    auto base64 = [](const std::string& t) { return QByteArray::fromStdString(t).toBase64().toStdString(); };
    for (const bool comDeclaracao : {true, false}) {
        const std::string v = comDeclaracao ? venda : venda.substr(venda.find("?>") + 2);
        const std::string c = comDeclaracao ? canc : canc.substr(canc.find("?>") + 2);
        sat.OnEnviarDadosVenda = [&](const std::string&, std::string& r) {
            r = std::to_string(sat.numeroSessao()) + "|06000|0000|Emitido com sucesso|||" + base64(v);
        };
        sat.OnCancelarUltimaVenda = [&](const std::string&, std::string& r) {
            r = std::to_string(sat.numeroSessao()) + "|07000|0000|Cupom cancelado com sucesso|||" + base64(c);
        };
        sat.EnviarDadosVenda("<CFe/>");
        // Compared with the _cp form of the same literal, so accented text must come out the same
        // whether or not the declaration is present.
        EXPECT_EQ(sat.CFe.Emit.xNome, "PADARIA SÃO JOÃO LTDA"_cp) << comDeclaracao;
        EXPECT_EQ(sat.CFe.Det[0].Prod.xProd, "PÃO FRANCÊS"_cp) << comDeclaracao;
        sat.CancelarUltimaVenda("CFe35150908723218000186599000040190000360539948", "<CFeCanc/>");
        EXPECT_EQ(sat.CFeCanc.Emit.xNome, "PADARIA SÃO JOÃO LTDA"_cp) << comDeclaracao;
    }
}

// De fábrica (página de código 0) as respostas em UTF-8 dos SAT mostram os acentos certos;
// resposta que não é UTF-8 fica como veio
TEST_F(MolduraSAT, RespostaUTF8ComAPaginaDeFabrica) {
    // Precondition: a fresh component has code page 0.
    ASSERT_EQ(sat.Config.PaginaDeCodigo(), 0);
    sat.ConsultarSAT();  // o SAT emulado responde em UTF-8
    EXPECT_EQ(sat.Resposta.mensagemRetorno, "SAT em operação"_cp);
    sat.OnGetNumeroSessao = [](int& n) { n = 7; };
    // The first message is UTF-8 and the second is not. Both must end as the same single-byte
    // text, so the non-UTF-8 one is left untouched.
    for (const char* mensagem : {"SAT em opera\xC3\xA7\xC3\xA3o", "SAT em opera\xE7\xE3o"}) {
        sat.OnConsultarSAT = [&](std::string& r) { r = std::string("7|08000|") + mensagem + "||"; };
        sat.ConsultarSAT();
        EXPECT_EQ(sat.Resposta.mensagemRetorno, "SAT em opera\xE7\xE3o") << mensagem;
    }
}

// Resposta maior que qualquer equipamento produz: recusada antes de ser lida, sem ficar ocupado
TEST_F(MolduraSAT, RespostaGrandeDemaisRecusadaSemLer) {
    // "7|08000|" is 8 characters, so the response is kTamanhoMaximoResposta + 8 bytes long, which
    // is the count the error must report.
    sat.OnConsultarSAT = [](std::string& r) { r = "7|08000|" + std::string(kTamanhoMaximoResposta, '<'); };
    try {
        sat.ConsultarSAT();
        FAIL() << "esperava a recusa";
    } catch (const EQuirSATErro& e) {
        EXPECT_EQ(std::string(e.what()), "Resposta do SAT com " + std::to_string(kTamanhoMaximoResposta + 8) +
                                             " bytes, acima dos " + std::to_string(kTamanhoMaximoResposta) +
                                             " bytes que um equipamento produz; não foi lida"_cp);
    }
    EXPECT_FALSE(sat.AguardandoResposta());
    // A return code of 0 and an empty raw response show that nothing from the oversized reply was
    // parsed.
    EXPECT_EQ(sat.Resposta.codigoDeRetorno, 0);
    EXPECT_EQ(sat.RespostaComando(), "");
}

// Respostas de venda autorizada (6000) e o que fica gravado: venda não gravada nunca é dada como
// gravada, um CF-e gravado nunca é sobrescrito por outro, e o CF-e autorizado sempre fica guardado
class VendaRecebida : public MolduraSAT {
protected:
    void SetUp() override {
        MolduraSAT::SetUp();
        sat.ConfigArquivos.SalvarCFe = true;
        // MolduraSAT sets no program folder, so the sales folder is given explicitly under the
        // temporary folder.
        sat.ConfigArquivos.PastaCFeVenda((pasta / "Vendas").string());
    }
    // Envia uma venda cuja resposta traz o campo do documento dado; devolve o erro mostrado
    std::string Receber(const std::string& campo) {
        // The lambda captures campo by reference, which holds only while Receber runs. The hook is
        // replaced on every call.
        sat.OnEnviarDadosVenda = [&](const std::string&, std::string& r) {
            r = std::to_string(sat.numeroSessao()) + "|06000|0000|Emitido com sucesso|||" + campo;
        };
        try {
            sat.EnviarDadosVenda("<CFe/>");
        } catch (const EQuirSATErro& e) {
            // The message is converted from Cp1252 so it can be searched with the UTF-8 literals
            // used in these tests.
            return Cp1252ParaUtf8(e.what());
        }
        return "";
    }
    static std::string Base64(const std::string& texto) {
        return QByteArray::fromStdString(texto).toBase64().toStdString();
    }
    // Arquivos gravados na pasta das vendas, com o conteúdo
    std::map<std::string, std::string> Gravados() const {
        // Keyed by file name alone, with subfolders flattened, and empty when the Vendas folder
        // was never created.
        std::map<std::string, std::string> r;
        if (!std::filesystem::exists(pasta / "Vendas")) return r;
        for (const auto& e : std::filesystem::recursive_directory_iterator(pasta / "Vendas"))
            if (e.is_regular_file()) r[e.path().filename().string()] = LerArquivo(e.path());
        return r;
    }
    int VezesNoLog(const std::string& trecho) const {
        return static_cast<int>(std::count_if(
            log.begin(), log.end(), [&](const std::string& l) { return l.find(trecho) != std::string::npos; }));
    }
    // The real authorised document and the access key carried in its ID, which the expected file
    // names are built from.
    const std::string venda = teste::LerDadoReal("enviardadosvenda/cfe-autorizado.xml");
    const std::string chave = "35150708723218000186599000040190000215133408";
};

TEST_F(VendaRecebida, SemDocumentoNadaGravadoEOOperadorSabe) {
    // Both an empty field and one that is not Base64 count as a response without the XML.
    for (const std::string& campo : {std::string(), std::string("@@ isto não é Base64 @@")}) {
        const std::string erro = Receber(campo);
        EXPECT_NE(erro.find("O SAT autorizou a venda (sessão " + std::to_string(sat.numeroSessao()) +
                            "), mas a resposta não trouxe o XML do CF-e"),
                  std::string::npos)
            << erro;
        EXPECT_TRUE(Gravados().empty());
        EXPECT_EQ(VezesNoLog("Gravando XML Venda recebido"), 0);
    }
}

TEST_F(VendaRecebida, MesmoCFeUmaVezSoEOutroComAMesmaChaveNaoSobrescreve) {
    EXPECT_EQ(Receber(Base64(venda)), "");
    // The second receive is identical to the first and must not create a file. The third has the
    // same key but another total, so it gets the "-2" suffix instead of overwriting the first
    // file.
    EXPECT_EQ(Receber(Base64(venda)), "");  // a mesma venda de novo (consulta da sessão)
    const std::string outra = TrocarTodos(venda, "<vCFe>2.00</vCFe>", "<vCFe>3.00</vCFe>");
    ASSERT_NE(outra, venda);
    EXPECT_EQ(Receber(Base64(outra)), "");
    const auto gravados = Gravados();
    ASSERT_EQ(gravados.size(), 2u);
    EXPECT_EQ(gravados.at("AD" + chave + ".xml"), venda);
    EXPECT_EQ(gravados.at("AD" + chave + "-2.xml"), outra);
    // a mesma venda recebida de novo já estava no disco: não é gravada nem dita gravada
    EXPECT_EQ(VezesNoLog("Gravando XML Venda recebido"), 2);
}

// Sobra pela metade de uma gravação interrompida (o começo do documento) é substituída quando o
// mesmo documento chega de novo (consulta da sessão), sem criar outro arquivo
TEST_F(VendaRecebida, SobraPelaMetadeSubstituidaPeloMesmoDocumento) {
    EXPECT_EQ(Receber(Base64(venda)), "");
    const auto gravados = Gravados();
    ASSERT_EQ(gravados.size(), 1u);
    std::filesystem::path gravado;
    for (const auto& e : std::filesystem::recursive_directory_iterator(pasta / "Vendas"))
        if (e.is_regular_file()) gravado = e.path();
    // The file is cut to half its size and then to zero, imitating an interrupted write. Each
    // time, receiving the same document again must restore the full content under the original
    // name.
    for (std::size_t tamanho : {venda.size() / 2, std::size_t{0}}) {
        SCOPED_TRACE(tamanho);
        std::filesystem::resize_file(gravado, tamanho);
        EXPECT_EQ(Receber(Base64(venda)), "");
        EXPECT_EQ(Gravados(), (std::map<std::string, std::string>{{"AD" + chave + ".xml", venda}}));
    }
}

// Disco cheio ao gravar o CF-e recebido: nenhum arquivo vazio ou pela metade com o nome da chave;
// com espaço de novo, a consulta da sessão grava o documento com o nome certo
TEST_F(VendaRecebida, DiscoCheioNaoDeixaDocumentoPelaMetade) {
    // If the small disk cannot be mounted the test is skipped with the reason given by
    // TDiscoPequeno.
    teste::TDiscoPequeno disco(pasta / "Vendas", 64);
    if (!disco.Montado()) GTEST_SKIP() << disco.Motivo();
    disco.Encher();
    try {
        Receber(Base64(venda));
        ADD_FAILURE() << "gravou no disco cheio";
    } catch (const std::exception& e) {
        EXPECT_NE(Cp1252ParaUtf8(e.what()).find("disco cheio"), std::string::npos) << e.what();
    }
    // Only the filler file may remain, so a partial file under the key's name fails here.
    for (const auto& [nome, conteudo] : Gravados()) EXPECT_EQ(nome, ".enchimento") << "sobrou " << nome;
    disco.Esvaziar();
    EXPECT_EQ(Receber(Base64(venda)), "");
    EXPECT_EQ(Gravados(), (std::map<std::string, std::string>{{"AD" + chave + ".xml", venda}}));
}

// Documento autorizado que não pode ser lido ou cuja chave não serve de nome: guardado com um nome
// da sessão, um por resposta, e o operador vê onde
TEST_F(VendaRecebida, DocumentoRuimGuardadoComNomeSeguro) {
    // The first two IDs have no digits and differ only in nCFe, so their contents differ. dEmi is
    // unreadable in the third, and the fourth has an ID of 300 digits.
    const std::pair<const char*, std::string> casos[] = {
        {"IdSemDigitos", TrocarTodos(venda, "CFe" + chave, "CFeSEMDIGITOS")},
        {"OutroIdSemDigitos",
         TrocarTodos(TrocarTodos(venda, "CFe" + chave, "CFeSEMDIGITOS"), "<nCFe>000021</nCFe>", "<nCFe>000022</nCFe>")},
        {"dEmiRuim", TrocarTodos(venda, "<dEmi>20150718</dEmi>", "<dEmi>2015XX18</dEmi>")},
        {"IdLongo", TrocarTodos(venda, "CFe" + chave, "CFe" + std::string(300, '7'))},
    };
    std::size_t esperados = 0;
    for (const auto& [nome, documento] : casos) {
        const std::string erro = Receber(Base64(documento));
        const auto gravados = Gravados();
        // Each case adds exactly one file, so the count goes 1, 2, 3, 4 and no earlier file is
        // overwritten.
        EXPECT_EQ(gravados.size(), ++esperados) << nome;
        EXPECT_EQ(gravados.count("AD.xml"), 0u) << nome;
        const auto arquivo = std::find_if(gravados.begin(), gravados.end(),
                                          [&esperado = documento](const auto& g) { return g.second == esperado; });
        ASSERT_NE(arquivo, gravados.end()) << nome;
        EXPECT_NE(erro.find("O SAT autorizou a venda (sessão " + std::to_string(sat.numeroSessao()) + ")"),
                  std::string::npos)
            << nome << ": " << erro;
        // The error must name the file the document was saved under, and the log must mention it
        // once.
        EXPECT_NE(erro.find(arquivo->first), std::string::npos) << nome << ": " << erro;
        EXPECT_EQ(VezesNoLog(arquivo->first), 1) << nome;
    }
}

TEST(ComponenteSATInicializacao, ErrosDeModeloEBiblioteca) {
    TQuirSAT sat;
    // Without a model, Inicializar throws. An unsupported model is rejected and the model stays
    // satNenhum.
    EXPECT_THROW(sat.Inicializar(), EQuirSATErro);
    EXPECT_THROW(sat.Modelo(mfe_Integrador_XML), EQuirSATErro);
    EXPECT_EQ(sat.Modelo(), satNenhum);
    sat.NomeDLL("x");
    // An empty name falls back to SAT.DLL, discarding the "x" set just before.
    sat.NomeDLL("");
    EXPECT_EQ(sat.NomeDLL(), "SAT.DLL");
    // Surrounding spaces are trimmed, and a name ending in a backslash is treated as a folder with
    // SAT.DLL appended.
    sat.NomeDLL("  C:\\Quir\\Pdv\\ ");
    EXPECT_EQ(sat.NomeDLL(), "C:\\Quir\\Pdv\\SAT.DLL");

    sat.Modelo(satDinamico_cdecl);
    EXPECT_EQ(sat.NomeBinding(), "Emulador_SAT_Dinamico_cdecl");
    sat.NomeDLL("/nao/existe/libsat.so");
    try {
        sat.Inicializar();
        FAIL();
    } catch (const EQuirSATErro& e) {
        EXPECT_EQ(std::string(e.what()), "Arquivo n\xE3o encontrado: /nao/existe/libsat.so");
    }
    // The library loads but lacks an entry point, and the error names the missing function.
    sat.NomeDLL(QUIR_BIBLIOTECA_INCOMPLETA);
    try {
        sat.Inicializar();
        FAIL();
    } catch (const EQuirSATErro& e) {
        EXPECT_EQ(std::string(e.what()), "Erro ao carregar a fun\xE7\xE3o: TrocarCodigoDeAtivacao na Biblioteca: " +
                                             std::string(QUIR_BIBLIOTECA_INCOMPLETA));
    }
    // After either failure the component stays uninitialised and commands throw.
    EXPECT_FALSE(sat.Inicializado());
    EXPECT_THROW(sat.ConsultarSAT(), EQuirSATErro);

    sat.NomeDLL(QUIR_BIBLIOTECA_SAT);
    sat.Inicializar();
    // Calling Inicializar a second time does not throw. Changing the model is refused until
    // DesInicializar.
    sat.Inicializar();
    EXPECT_THROW(sat.Modelo(satDinamico_stdcall), EQuirSATErro);
    EXPECT_THROW(sat.EnviarDadosVenda("   "), EQuirSATErro);
    sat.DesInicializar();
    EXPECT_NO_THROW(sat.Modelo(satDinamico_stdcall));
}

TEST(ComponenteSATArquivos, ConfiguracaoDePastasEDatas) {
    TQuirSATConfigArquivos c;
    // Turning on day separation also turns on month separation, and turning off month separation
    // also turns off day separation.
    c.SepararPorDia(true);
    EXPECT_TRUE(c.SepararPorMes());
    c.SepararPorMes(false);
    EXPECT_FALSE(c.SepararPorDia());
    // Surrounding spaces and trailing slashes are removed.
    c.PastaEnvio("  /tmp/enviados//  ");
    EXPECT_EQ(c.PastaEnvio(), "/tmp/enviados");
    TQuirSATConfig cfg;
    cfg.PaginaDeCodigo(1252);
    // EhUTF8(false) leaves 1252 in place. After EhUTF8(true) has set 65001, EhUTF8(false) goes to
    // 0 instead of back to 1252.
    cfg.EhUTF8(false);
    EXPECT_EQ(cfg.PaginaDeCodigo(), 1252);
    cfg.EhUTF8(true);
    EXPECT_EQ(cfg.PaginaDeCodigo(), 65001);
    cfg.EhUTF8(false);
    EXPECT_EQ(cfg.PaginaDeCodigo(), 0);
}

// O mascaramento da rede cobre toda grafia que o leitor aceita (a caixa do nome não importa)
TEST(MascararRede, TodaGrafiaQueOLeitorAceita) {
    const std::string o = kSegredoOculto;
    // Tag names match regardless of case, even with open and close tags in different cases. An
    // unclosed tag masks the rest of the text, and names that only start like a secret tag are
    // left alone.
    const std::pair<std::string, std::string> casos[] = {
        {"<codigo>a</codigo>", "<codigo>" + o + "</codigo>"},
        {"<CODIGO>SEGREDO</CODIGO>", "<CODIGO>" + o + "</CODIGO>"},
        {"<Senha>x</sEnHa>", "<Senha>" + o + "</sEnHa>"},
        {"<PROXY_SENHA>y</proxy_senha><proxy_senha>z</PROXY_SENHA>",
         "<PROXY_SENHA>" + o + "</proxy_senha><proxy_senha>" + o + "</PROXY_SENHA>"},
        {"<codigo>sem fim", "<codigo>" + o},
        {"<codigos>fica</codigos><usuario>fica</usuario>", "<codigos>fica</codigos><usuario>fica</usuario>"},
    };
    for (const auto& [xml, esperado] : casos) EXPECT_EQ(MascararRede(xml), esperado) << xml;
    // o que o leitor lê de cada grafia é o que some
    TRede r;
    // The reader accepts the same mixed-case spellings, so every value the reader takes is also
    // masked.
    r.InterpretarXML("<config><CODIGO>SEGREDO</CODIGO><Senha>x</sEnHa></config>");
    EXPECT_EQ(r.codigo, "SEGREDO");
    EXPECT_EQ(r.senha, "x");
}

// Valores secretos da instalação nunca chegam ao log do SAT (nem às mensagens que ele mostra)
TEST(ComponenteSATLog, SegredosDaInstalacaoEscondidos) {
    TInstalacao inst = InstalacaoPadrao();
    inst.codigoAtivacaoDaruma = "daruma4321";
    // The installation is global state, so it is reset to the default at the end.
    SetInstalacao(inst);
    TQuirSAT sat;
    std::vector<std::string> linhas;
    sat.OnGravarLog = [&](const std::string& linha, bool& tratado) {
        linhas.push_back(linha);
        tratado = true;
    };
    // GravarLog replaces the installation's secret value even inside free text.
    sat.GravarLog("EQuirSATErro - codigo daruma4321 recusado");
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0], std::string("EQuirSATErro - codigo ") + kSegredoOculto + " recusado");
    SetInstalacao(InstalacaoPadrao());
}

}  // namespace
