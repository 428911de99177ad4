// A janela de verdade, como o técnico a usa: o programa instalado numa estação de demonstração
// (tools/preparar-demo.sh: banco embutido, impressoras fiscais e SAT emulados), aberto numa tela X
// virtual com gerenciador de janelas (Xvfb + openbox, uma só para todos os casos) e dirigido pelo
// sistema de janelas com o xdotool: cliques do mouse e teclas. A sonda carregada no programa só
// descreve a tela (onde está cada controle, o foco, as caixas). Cada caso confere o que ficou no
// banco, nos arquivos e no estado dos equipamentos emulados.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "comum/ini.h"
#include "comum/instalacao.h"
#include "comum/texto.h"
#include "comum/utilitarios.h"
#include "db/firebird.h"
#include "tests/apoio/arquivo.h"
#include "tests/apoio/pasta_temporaria.h"
#include "tests/app/tela_virtual.h"
#include "tests/db/apoio_banco.h"

namespace quir::teste {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr int kPrazoMs = 20000;  // para a janela responder a um gesto (uma leitura, a ativação)
constexpr int kVoltaMs = 50;

// Um controle como a sonda o viu, na posição da tela
struct TControle {
    int x = 0, y = 0, largura = 0, altura = 0;
    bool habilitado = false;
    bool padrao = false;  // botão padrão (o do Enter) de uma caixa
    std::string texto;
};

// O que estava na tela numa volta da sonda
struct TQuadro {
    int64_t numero = 0;
    std::string foco;
    std::vector<std::string> caixas;
    std::map<std::string, TControle> controles;
    std::string descricao;  // o arquivo da sonda, para as mensagens de falha

    const TControle* Controle(const std::string& nome) const {
        const auto c = controles.find(nome);
        return c == controles.end() ? nullptr : &c->second;
    }
    std::string Texto(const std::string& nome) const {
        const TControle* c = Controle(nome);
        return c ? c->texto : std::string();
    }
    bool Habilitado(const std::string& nome) const {
        const TControle* c = Controle(nome);
        return c && c->habilitado;
    }
    // Uma caixa de mensagem com o trecho (vazio: qualquer uma)
    bool Caixa(const std::string& trecho = {}) const {
        for (const std::string& c : caixas)
            if (c.find(trecho) != std::string::npos) return true;
        return false;
    }
};

TQuadro LerQuadro(const fs::path& arquivo) {
    TQuadro q;
    q.descricao = LerArquivo(arquivo);
    for (const std::string& linha : Dividir(q.descricao, '\n')) {
        const std::vector<std::string> campos = Dividir(linha, '|');
        const std::string resto = campos.size() > 1 ? linha.substr(campos[0].size() + 1) : "";
        if (campos[0] == "QUADRO") q.numero = std::stoll(resto);
        if (campos[0] == "FOCO") q.foco = resto;
        if (campos[0] == "CAIXA") q.caixas.push_back(resto);
        if (campos[0] != "CONTROLE" || campos.size() < 9) continue;
        TControle c{std::stoi(campos[2]),
                    std::stoi(campos[3]),
                    std::stoi(campos[4]),
                    std::stoi(campos[5]),
                    campos[6] == "1",
                    campos[7] == "1",
                    {}};
        // o texto é o resto da linha (pode ter "|")
        std::size_t inicio = 0;
        for (int i = 0; i < 8; ++i) inicio = linha.find('|', inicio) + 1;
        c.texto = linha.substr(inicio);
        q.controles[campos[1]] = c;
    }
    return q;
}

class JanelaNaTela : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        GarantirAplicacao();
        for (const char* programa : {"Xvfb", "openbox", "xdotool", "xprop"})
            if (QStandardPaths::findExecutable(programa).isEmpty())
                falta_ += (falta_.empty() ? "" : ", ") + std::string(programa);
        if (!falta_.empty()) return;
        // travas do Firebird só destes testes, as mesmas do teste e do programa
        travas_ = new TPastaTemporaria;
        setenv("FIREBIRD_LOCK", travas_->Caminho().c_str(), 1);
        tela_ = new TTelaVirtual(true);
    }
    static void TearDownTestSuite() {
        delete tela_;
        tela_ = nullptr;
        unsetenv("FIREBIRD_LOCK");
        delete travas_;
        travas_ = nullptr;
    }

    void SetUp() override {
        if (!falta_.empty())
            GTEST_SKIP() << "Sem " << falta_ << " nesta máquina: a janela não é testada numa tela X "
                         << "(tools/instalar-dependencias.sh instala o que falta).";
        ASSERT_TRUE(tela_->Pronta()) << "a tela X virtual (Xvfb + openbox) não ficou pronta";
        QProcess preparar;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("QUIR_SEM_IMPRESSORA", "1");  // o extrato não é assunto daqui
        preparar.setProcessEnvironment(ambiente);
        preparar.setProcessChannelMode(QProcess::MergedChannels);
        preparar.start("bash",
                       {QUIR_FONTES "/tools/preparar-demo.sh", QString::fromStdString((pasta / "demo").string()),
                        QUIR_PROGRAMA, QUIR_EMULADORES_ECF, QUIR_BIBLIOTECA_SAT, QUIR_CRIAR_BANCO,
                        QUIR_EMULADOR_IMPRESSORA, QUIR_LINHA_DE_COMANDO});
        ASSERT_TRUE(preparar.waitForFinished(60000));
        ASSERT_EQ(preparar.exitCode(), 0) << preparar.readAll().toStdString();
    }
    void TearDown() override {
        if (programa.state() == QProcess::NotRunning) return;
        programa.kill();
        programa.waitForFinished(5000);
    }

    fs::path Pdv() const { return pasta / "demo/C/Quir/Pdv"; }

    // Estado da impressora fiscal emulada (chaves de [Impressora])
    void Impressora(std::initializer_list<std::pair<const char*, const char*>> valores) {
        TArquivoIni ini(Pdv() / "EmuladorECF.ini");
        for (const auto& [chave, valor] : valores) ini.GravarTexto("Impressora", chave, valor);
        ini.Salvar();
    }
    std::string NaImpressora(const char* chave) {
        return TArquivoIni(Pdv() / "EmuladorECF.ini").LerTexto("Impressora", chave, "");
    }

    // A linha de comando sobre a mesma estação, respondendo "Sim"
    void Comando(const QStringList& argumentos) {
        QProcess cli;
        cli.setProcessChannelMode(QProcess::MergedChannels);
        cli.start(QString::fromStdString((Pdv() / "registro-impressoras-fiscais-cli").string()),
                  QStringList{"--pasta", QString::fromStdString(Pdv().string()), "--sim", "--credencial",
                              QString::fromStdString(CredencialDeHoje("QRB"))} +
                      argumentos);
        ASSERT_TRUE(cli.waitForFinished(60000));
        ASSERT_EQ(cli.exitCode(), 0) << cli.readAll().toStdString();
    }

    TResultado Consultar(const std::string& sql) {
        TBancoFirebird banco;
        banco.Conectar((Pdv() / "Bd/PDV.FDB").string(), "SYSDBA", InstalacaoPadrao().senhaSYSDBA);
        return banco.Consultar(sql);
    }
    int64_t ContarRegistros() {
        return std::get<int64_t>(Consultar("SELECT COUNT(*) FROM PDV_IMPFISCAL").linhas.at(0).at(0));
    }
    // Colunas decodificadas da linha da impressora fiscal (não SAT) gravada
    std::vector<std::string> RegistroECF(const std::string& colunas) {
        std::vector<std::string> valores;
        const TResultado r = Consultar("SELECT " + colunas +
                                       " FROM PDV_IMPFISCAL WHERE IMP_SAT IS NULL OR IMP_SAT <> 'S'");
        if (r.linhas.size() != 1) return valores;
        for (const auto& valor : r.linhas[0])
            valores.push_back(Aparar(CodificaTexto("N", std::get<std::string>(valor))));
        return valores;
    }

    // ---- O programa na tela ----

    fs::path ArquivoTela() const { return pasta / "tela.txt"; }
    TQuadro Quadro() const { return LerQuadro(ArquivoTela()); }

    // Abre o programa e passa pela pergunta do modo e pela credencial, pelo teclado; a janela
    // pronta: listas preenchidas, e no modo ECF a impressora lida
    ::testing::AssertionResult Abrir(const char* modo) {
        if (!Iniciar()) return ::testing::AssertionFailure() << "o programa não iniciou";
        auto r = Entrar(modo);
        if (!r) return r;
        const bool ecf = std::string(modo) == "1";
        return Esperar(
            [ecf](const TQuadro& q) {
                return !q.Caixa() && !q.Texto("dbl_Empresa").empty() && q.foco == "dbl_Empresa" &&
                       (!ecf || (q.Habilitado("btn_Atualizar_Dados_ECF") && !q.Texto("edt_Modelo").empty()));
            },
            "a janela pronta");
    }
    // O programa instalado, na tela X, com a sonda que descreve a tela
    bool Iniciar() {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("DISPLAY", tela_->Tela());
        ambiente.insert("QT_QPA_PLATFORM", "xcb");
        ambiente.insert("LD_PRELOAD", QUIR_SONDA);
        ambiente.insert("QUIR_SONDA_SAIDA", QString::fromStdString((pasta / "sonda.txt").string()));
        ambiente.insert("QUIR_SONDA_TELA", QString::fromStdString(ArquivoTela().string()));
        fs::create_directories(pasta / "temporaria");
        fs::permissions(pasta / "temporaria", fs::perms::owner_all, fs::perm_options::replace);
        ambiente.insert("XDG_RUNTIME_DIR", QString::fromStdString((pasta / "temporaria").string()));
        programa.setProcessEnvironment(ambiente);
        programa.setProgram(QString::fromStdString((Pdv() / "RegistroImpressorasFiscais").string()));
        programa.setStandardOutputFile(QProcess::nullDevice());
        programa.setStandardErrorFile(QString::fromStdString((pasta / "erros.txt").string()));
        programa.start();
        return programa.waitForStarted(10000);
    }
    // O modo digitado na pergunta e a credencial do dia, com Enter até "Validar"
    ::testing::AssertionResult Entrar(const char* modo) {
        auto r = Esperar([](const TQuadro& q) { return q.Controle("Cancelar") && q.foco == "QLineEdit"; },
                         "a pergunta do modo");
        if (!r) return r;
        Xdotool({"type", modo});
        Tecla("Return");
        r = Esperar([](const TQuadro& q) { return q.foco == "edt_Senha"; }, "a credencial");
        if (!r) return r;
        Xdotool({"type", QString::fromStdString(CredencialDeHoje("QRB"))});
        Tecla("Return");
        r = Esperar([](const TQuadro& q) { return q.foco == "btn_Validar"; }, "o foco em Validar");
        if (r) Tecla("Return");
        return r;
    }

    void Xdotool(const QStringList& argumentos) {
        QProcess xdotool;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("DISPLAY", tela_->Tela());
        xdotool.setProcessEnvironment(ambiente);
        xdotool.start("xdotool", argumentos);
        if (!xdotool.waitForFinished(10000) || xdotool.exitCode() != 0)
            ADD_FAILURE() << "xdotool " << argumentos.join(' ').toStdString() << ": "
                          << xdotool.readAllStandardError().toStdString();
        // o gesto conta a partir da próxima volta da sonda
        marca_ = Quadro().numero + 1;
    }
    void Tecla(const char* tecla) { Xdotool({"key", tecla}); }

    // Espera uma volta da sonda depois do último gesto em que a condição vale (fica em `visto`)
    ::testing::AssertionResult Esperar(const std::function<bool(const TQuadro&)>& condicao, const std::string& oque) {
        TQuadro& q = visto;
        for (int decorrido = 0; decorrido < kPrazoMs; decorrido += kVoltaMs) {
            q = Quadro();
            if (q.numero > marca_ && condicao(q)) return ::testing::AssertionSuccess();
            if (programa.state() == QProcess::NotRunning) break;
            QThread::msleep(kVoltaMs);
        }
        return ::testing::AssertionFailure()
               << "esperando " << oque << (programa.state() == QProcess::NotRunning ? " (o programa terminou)" : "")
               << "; na tela:\n"
               << q.descricao << "\nerros: " << pasta.Ler("erros.txt");
    }
    // A janela parada: nenhuma caixa e o botão habilitado (a ação dele terminou)
    ::testing::AssertionResult EsperarParada(const std::string& botao) {
        return Esperar([&](const TQuadro& q) { return !q.Caixa() && q.Habilitado(botao); }, "a ação de " + botao);
    }

    // Clique do mouse no meio do controle (um botão da janela ou de uma caixa)
    ::testing::AssertionResult Clicar(const std::string& nome) {
        auto r = Esperar([&](const TQuadro& q) { return q.Habilitado(nome); }, nome + " na tela");
        if (!r) return r;
        const TControle c = *visto.Controle(nome);
        Xdotool({"mousemove", "--sync", QString::number(c.x + c.largura / 2), QString::number(c.y + c.altura / 2),
                 "click", "1"});
        return ::testing::AssertionSuccess();
    }

    // Espera uma caixa com o trecho e a responde com o botão
    void Responder(const std::string& trecho, const std::string& botao) {
        EXPECT_TRUE(
            Esperar([&](const TQuadro& q) { return q.Caixa(trecho) && q.Controle(botao); }, "a caixa " + trecho));
        EXPECT_TRUE(Clicar(botao));
    }
    // Fecha com OK as caixas que aparecerem até a janela ficar sem nenhuma
    void FecharAvisos() {
        for (int i = 0; i < 10; ++i) {
            if (!Esperar([](const TQuadro&) { return true; }, "a tela") || !visto.Caixa()) return;
            EXPECT_TRUE(Clicar("OK"));
        }
    }

    // " Registrar IF" pelo mouse: "Sim" a cada pergunta, OK a cada aviso, até o registro com
    // sucesso fechar o programa; as caixas vistas
    std::vector<std::string> RegistrarECF() {
        std::vector<std::string> vistas;
        EXPECT_TRUE(Clicar("btn_Registrar_ECF"));
        while (vistas.size() < 8) {
            if (!Esperar([](const TQuadro& q) { return q.Caixa(); }, "uma caixa do registro")) break;
            vistas.push_back(visto.caixas.front());
            EXPECT_TRUE(Clicar(visto.Controle("&Sim") ? "&Sim" : "OK"));
            if (vistas.back().find("Registrada com Sucesso") != std::string::npos) break;
        }
        EXPECT_TRUE(programa.waitForFinished(kPrazoMs)) << "o registro com sucesso fecha o programa";
        return vistas;
    }

    inline static std::string falta_;
    inline static TPastaTemporaria* travas_ = nullptr;
    inline static TTelaVirtual* tela_ = nullptr;
    TPastaTemporaria pasta;
    QProcess programa;
    int64_t marca_ = 0;  // número da volta da sonda em que o último gesto pode ainda não ter chegado
    TQuadro visto;       // a tela da última espera
};

// Clique em " Atualizar Dados" e dois Enter: o foco fica no botão clicado, e os Enter leem a
// impressora de novo; nenhum cai em " Excluir Todas IF". A pergunta de exclusão tem "Não" como
// padrão: o Enter nela não apaga nada.
TEST_F(JanelaNaTela, DoisEnterDepoisDoCliqueNaoApagamOsRegistros) {
    Comando({"ecf", "registrar", "--codigo-nacional", "030902"});
    Comando({"sat", "registrar"});
    ASSERT_EQ(ContarRegistros(), 2);
    ASSERT_TRUE(Abrir("1"));

    ASSERT_TRUE(Clicar("btn_Atualizar_Dados_ECF"));
    ASSERT_TRUE(EsperarParada("btn_Atualizar_Dados_ECF"));
    for (int i = 0; i < 2; ++i) {
        Tecla("Return");
        // o que o Enter abriu (a leitura de novo, ou uma pergunta) termina ou fica na tela
        ASSERT_TRUE(
            Esperar([](const TQuadro& q) { return q.Caixa() || q.Habilitado("btn_Atualizar_Dados_ECF"); }, "o Enter"));
    }
    EXPECT_FALSE(visto.Caixa()) << visto.descricao;
    EXPECT_EQ(visto.foco, "btn_Atualizar_Dados_ECF");

    ASSERT_TRUE(Clicar("btn_ExcluirIF"));
    ASSERT_TRUE(Esperar([](const TQuadro& q) { return q.Caixa("TODAS AS IMPRESSORAS CADASTRADAS"); }, "a pergunta"));
    const TControle* nao = visto.Controle("&Não");
    ASSERT_NE(nao, nullptr);
    EXPECT_TRUE(nao->padrao) << visto.descricao;
    Tecla("Return");
    ASSERT_TRUE(EsperarParada("btn_ExcluirIF"));

    ASSERT_TRUE(Clicar("btn_Fechar"));
    ASSERT_TRUE(programa.waitForFinished(kPrazoMs));
    EXPECT_EQ(ContarRegistros(), 2);
}

// Daruma: leitura, Redução Z com "Sim" e " Registrar IF" sem ler de novo: grava o GT e o CRZ que
// a impressora tem depois da redução
TEST_F(JanelaNaTela, RegistroDepoisDaReducaoZGravaOsContadoresNovos) {
    Impressora({{"GrandeTotal", "100000"}, {"VendaBruta", "12345"}, {"CRZ", "1"}});
    ASSERT_TRUE(Abrir("1"));
    ASSERT_TRUE(Clicar("rb_Daruma"));
    ASSERT_TRUE(Clicar("btn_Atualizar_Dados_ECF"));
    ASSERT_TRUE(
        Esperar([](const TQuadro& q) { return q.Texto("edt_Modelo") == "FS700 H" && !q.Caixa(); }, "a Daruma lida"));
    ASSERT_EQ(visto.Texto("edt_VlrGT_IF"), "1000");
    ASSERT_EQ(visto.Texto("edt_CRZ_IF"), "1");

    ASSERT_TRUE(Clicar("btn_LeituraZ"));
    Responder("Após a execução da Redução \"Z\"", "&Sim");
    Responder("Redução \"Z\" emitida.", "OK");
    ASSERT_EQ(NaImpressora("CRZ"), "2");

    const std::vector<std::string> caixas = RegistrarECF();
    ASSERT_THAT(caixas, ::testing::Contains(HasSubstr("Impressora Registrada com Sucesso.")));
    EXPECT_EQ(RegistroECF("IMP_VLR_GT_PAF, IMP_VLR_VENDA_BRUTA, IMP_CRZ"),
              (std::vector<std::string>{"1123,45", "0", "2"}));
}

// Modo SAT: "Inicializar" e logo "Ativar": a ativação vai com a UF do estabelecimento (31), não com
// a do campo que ninguém abriu (11, do PDV.INI)
TEST_F(JanelaNaTela, AtivarUsaAUFDoEstabelecimento) {
    ASSERT_TRUE(Abrir("2"));
    ASSERT_TRUE(Clicar("btn_Inicializar"));
    Responder("QuirSAT.Inicializado", "OK");
    ASSERT_TRUE(Clicar("btn_Ativar"));
    Responder("AtivarSAT", "OK");
    FecharAvisos();
    EXPECT_EQ(TArquivoIni(Pdv() / "sat-emulador/estado.ini").LerTexto("SAT", "cUF", ""), "31");
    EXPECT_THAT(LerArquivo(Pdv() / "QuirSAT.log"), HasSubstr("AtivarSAT( 1, 82373077000171, 31 )"));
}

// F1: o campo do GT mostra a soma assim que ela vale, e o que se grava é o que a tela mostrou
TEST_F(JanelaNaTela, F1MostraNoGTOValorGravado) {
    Impressora({{"GrandeTotal", "100000"}});
    ASSERT_TRUE(Abrir("1"));
    ASSERT_EQ(visto.Texto("edt_VlrGT_IF"), "1000");
    // o código nacional digitado antes (uma tecla solta depois do F1 o desfaz)
    ASSERT_TRUE(Clicar("edt_CodigoNacional"));
    Xdotool({"key", "ctrl+a"});
    Xdotool({"type", "030902"});
    ASSERT_TRUE(Esperar([](const TQuadro& q) { return q.Texto("edt_CodigoNacional") == "030902"; }, "o código"));
    Tecla("F1");
    EXPECT_TRUE(Esperar([](const TQuadro& q) { return q.Texto("edt_VlrGT_IF") != "1000"; }, "o GT com o F1"));
    const std::string mostrado = visto.Texto("edt_VlrGT_IF");
    EXPECT_EQ(mostrado, "1010");

    const std::vector<std::string> caixas = RegistrarECF();
    ASSERT_THAT(caixas, ::testing::Contains(HasSubstr("Impressora Registrada com Sucesso.")));
    EXPECT_THAT(caixas, ::testing::Contains(HasSubstr("GT gravado: 1010")));
    EXPECT_EQ(RegistroECF("IMP_VLR_GT_PAF"), std::vector<std::string>{mostrado});
}

}  // namespace
}  // namespace quir::teste
