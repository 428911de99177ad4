// A linha de comando diante de arquivos ruins, da configuração ilegível, do banco segurado por
// outro programa e de códigos que não podem aparecer na linha de comando: nenhuma falha passa por
// sucesso, nenhuma leitura fica presa, cada erro diz em português o que houve.
#include <gmock/gmock.h>

#include <QJsonArray>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "tests/cli/estacao_cli.h"
#include "tests/db/isql.h"

namespace quir::teste {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// O log do SAT da execução (uma linha por item)
std::string Log(const TesteCLI::TExecucao& r) {
    std::string log;
    for (const QJsonValue& linha : r.json.value("log").toArray()) log += linha.toString().toStdString() + "\n";
    return log;
}

std::string Avisos(const TesteCLI::TExecucao& r) {
    std::string avisos;
    for (const QJsonValue& aviso : r.json.value("avisos").toArray()) avisos += aviso.toString().toStdString() + "\n";
    return avisos;
}

class Robustez : public TesteCLI {
protected:
    std::string Arquivo(const std::string& nome, const std::string& conteudo) {
        pasta.Gravar(nome, conteudo);
        return (pasta / nome).string();
    }
    std::string Fila(const std::string& nome) {
        const std::string caminho = (pasta / nome).string();
        EXPECT_EQ(::mkfifo(caminho.c_str(), 0600), 0);
        return caminho;
    }
    std::string Zero(const std::string& nome) {
        std::filesystem::create_symlink("/dev/zero", pasta / nome);
        return (pasta / nome).string();
    }
};

const char* const kVenda =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe><infCFe Id=\"CFe35150811111111111111591234567890001234567890\">"
    "<ide><cUF>35</cUF></ide></infCFe></CFe>";
const char* const kRede = "<config><tipoInter>ETHE</tipoInter><tipoLan>DHCP</tipoLan><proxy>0</proxy></config>";

// Arquivo que não é o documento pedido, ou que não pode ser lido (fila, /dev/zero): recusado
// antes de qualquer comando ao SAT, sem ficar preso
TEST_F(Robustez, ArquivoErradoERecusadoAntesDeEnviar) {
    struct TCaso {
        std::string arquivo;
        QStringList comando;
        const char* comandoSAT;
        const char* trecho;
    } casos[] = {
        {Arquivo("venda.xml", kVenda),
         {"sat", "rede", "configurar"},
         "ConfigurarInterfaceDeRede",
         "não é uma configuração de rede do SAT"},
        {Arquivo("rede.xml", kRede), {"sat", "cancelar"}, "CancelarUltimaVenda", "não é uma venda autorizada inteira"},
        {Fila("fila.xml"), {"sat", "rede", "configurar"}, "ConfigurarInterfaceDeRede", "não é um arquivo comum"},
        {Zero("zero.xml"), {"sat", "cancelar"}, "CancelarUltimaVenda", "não é um arquivo comum"},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.arquivo);
        const TExecucao r = Rodar(QStringList{"--json", "--prazo", "60", Credencial()} + c.comando +
                                  QStringList{QString::fromStdString(c.arquivo)});
        EXPECT_EQ(r.codigo, 1) << r.saida << r.erros;
        EXPECT_THAT(r.json.value("erro").toString().toStdString(), HasSubstr(c.trecho)) << r.saida;
        EXPECT_THAT(r.json.value("erro").toString().toStdString(), HasSubstr("nada foi enviado")) << r.saida;
        EXPECT_THAT(Log(r), Not(HasSubstr(c.comandoSAT)));
    }
    EXPECT_FALSE(std::filesystem::exists(pasta / "sat/rede.xml")) << "a rede do SAT emulado foi trocada";
}

// Instalacao.ini que existe e não serve: o erro do banco nomeia o arquivo (e não só um PDV.FDB
// que não foi achado); /dev/zero no lugar dele não derruba o programa
TEST_F(Robustez, InstalacaoIlegivelENomeadaNoErro) {
    struct TCaso {
        const char* nome;
        void (*preparar)(const std::filesystem::path& arquivo);
        const char* trecho;
    } casos[] = {
        {"lixo",
         [](const std::filesystem::path& a) {
             std::ofstream(a, std::ios::binary) << "\x89PNG\r\n\x1a\n lixo sem se\xE7\xF5"
                                                   "es";
         },
         "não é um arquivo INI"},
        {"dispositivo",
         [](const std::filesystem::path& a) {
             std::filesystem::remove(a);
             std::filesystem::create_symlink("/dev/zero", a);
         },
         "não é um arquivo comum"},
        {"fila",
         [](const std::filesystem::path& a) {
             std::filesystem::remove(a);
             ::mkfifo(a.c_str(), 0600);
         },
         "não é um arquivo comum"},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.preparar(Pdv() / "Instalacao.ini");
        const TExecucao r = Rodar({"--json", "--prazo", "60", "registros"});
        EXPECT_EQ(r.codigo, 4) << r.saida << r.erros;
        const std::string erro = r.json.value("erro").toString().toStdString() + Avisos(r);
        EXPECT_THAT(erro, HasSubstr("Instalacao.ini")) << r.saida;
        EXPECT_THAT(erro, HasSubstr(c.trecho)) << r.saida;
        std::filesystem::remove(Pdv() / "Instalacao.ini");
        pasta.Gravar("C/Quir/Pdv/Instalacao.ini",
                     "[Unidades]\r\nC=" + (pasta / "C").string() + "\r\n" + SecaoBibliotecasEmuladas());
    }
}

// PDV.INI que existe e não pode ser lido: os comandos de leitura avisam (e não ficam presos)
TEST_F(Robustez, PdvIniIlegivelEAvisado) {
    std::filesystem::remove(Pdv() / "PDV.INI");
    ASSERT_EQ(::mkfifo((Pdv() / "PDV.INI").c_str(), 0600), 0);
    for (const QStringList& comando : {QStringList{"registros"}, QStringList{"sat", "status"}}) {
        SCOPED_TRACE(comando.join(' ').toStdString());
        const TExecucao r = Rodar(QStringList{"--json", "--prazo", "60"} + comando);
        EXPECT_NE(r.codigo, 8) << "a leitura do PDV.INI ficou presa";
        EXPECT_THAT(Avisos(r), HasSubstr("PDV.INI")) << r.saida;
        EXPECT_THAT(Avisos(r), HasSubstr("não é um arquivo comum")) << r.saida;
    }
    EXPECT_EQ(Rodar({"--json", "registros"}).codigo, 0) << "valem os padrões do PDV.INI";
}

// Os códigos de ativação nunca na linha de comando: "-" lê da entrada padrão, sem a opção vale a
// variável de ambiente
TEST_F(Robustez, CodigosDeAtivacaoPelaEntradaEPeloAmbiente) {
    ASSERT_EQ(Rodar({"--json", Credencial(), "sat", "ativar"}).codigo, 0);
    TOpcoesCLI pelaEntrada;
    pelaEntrada.entrada = "bema1234\nnovo12345\n";
    TExecucao r = Rodar({"--json", Credencial(), "sat", "trocar-codigo", "--codigo-atual", "-", "--codigo-novo", "-"},
                        pelaEntrada);
    EXPECT_EQ(r.codigo, 0) << r.saida << r.erros;
    EXPECT_EQ(TArquivoIni(Pdv() / "PDV.INI").LerTexto("SAT", "CodigoAtivacao", ""), "novo12345");
    EXPECT_THAT(r.saida, Not(HasSubstr("novo12345")));

    TOpcoesCLI peloAmbiente;
    peloAmbiente.ambiente = {{"QUIR_CODIGO_ATUAL", "novo12345"}, {"QUIR_CODIGO_NOVO", "outro7777"}};
    r = Rodar({"--json", Credencial(), "sat", "trocar-codigo"}, peloAmbiente);
    EXPECT_EQ(r.codigo, 0) << r.saida << r.erros;
    EXPECT_EQ(TArquivoIni(Pdv() / "PDV.INI").LerTexto("SAT", "CodigoAtivacao", ""), "outro7777");

    r = Rodar({"--json", Credencial(), "sat", "trocar-codigo", "--codigo-novo", "-"});
    EXPECT_EQ(r.codigo, 1) << "sem a linha na entrada padrão";
    EXPECT_THAT(r.json.value("erro").toString().toStdString(), HasSubstr("--codigo-novo"));
}

// A impressora fiscal emulada guarda o estado na pasta da estação (--pasta), nunca na pasta da
// linha de comando instalada
TEST_F(Robustez, EstadoDaImpressoraEmuladaSegueAPastaDaEstacao) {
    const std::filesystem::path instalada = pasta / "opt/bin";
    std::filesystem::create_directories(instalada);
    std::filesystem::copy_file(QUIR_CLI, instalada / "registro-impressoras-fiscais-cli");
    pasta.Gravar("C/Quir/Pdv/EmuladorECF.ini", "[Impressora]\r\nAliquotas=T0700,T1800\r\n");
    TOpcoesCLI opcoes;
    opcoes.ambiente = {{"QUIR_EMULADOR_ECF", QString()}};
    opcoes.programa = QString::fromStdString((instalada / "registro-impressoras-fiscais-cli").string());
    const TExecucao r = Rodar({"--json", "ecf", "ler"}, opcoes);
    EXPECT_EQ(r.codigo, 0) << r.saida << r.erros;
    const QJsonArray aliquotas = r.Resultado().value("aliquotasImpressora").toArray();
    ASSERT_EQ(aliquotas.size(), 2) << r.saida;
    EXPECT_EQ(aliquotas[1].toObject().value("aliquota").toString().toStdString(), "18") << r.saida;
    EXPECT_FALSE(std::filesystem::exists(instalada / "EmuladorECF.ini"));
}

// Trava do banco presa por outro processo: a espera mostra o progresso a cada segundo, e o prazo de
// [Banco] PrazoConexao termina com o código 4 do banco, como a tabela de códigos diz
TEST_F(Robustez, PrazoDaTravaDoBancoSaiComOCodigoDoBanco) {
    const std::filesystem::path travas = pasta / "travas";
    std::filesystem::create_directories(travas);
    const int trava = ::open((travas / "fb_init").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0660);
    ASSERT_GE(trava, 0);
    ASSERT_EQ(::flock(trava, LOCK_EX | LOCK_NB), 0);
    pasta.Gravar("C/Quir/Pdv/Instalacao.ini",
                 "[Banco]\r\nPrazoConexao=2\r\n[Unidades]\r\nC=" + (pasta / "C").string() + "\r\n");
    TOpcoesCLI opcoes;
    opcoes.ambiente = {{"FIREBIRD_LOCK", QString::fromStdString(travas.string())}};
    const TExecucao r = Rodar({"--json", "--prazo", "60", "registros"}, opcoes);
    ::close(trava);
    EXPECT_EQ(r.codigo, 4) << r.saida << r.erros;
    EXPECT_EQ(r.json.value("codigoSaida").toInt(), 4) << r.saida;
    EXPECT_THAT(r.json.value("erro").toString().toStdString() + r.saida, HasSubstr("banco em uso por outro programa"));
    EXPECT_THAT(r.erros, HasSubstr("Aguardando o banco de dados (em uso por outro programa?): 1 s de 2 s\n"));
}

// O banco aberto pela janela (uma conexão deste processo) também abre na linha de comando
TEST_F(Robustez, BancoAbertoPorOutroProgramaTambemAbre) {
    TBancoFirebird janela;
    janela.Conectar((Pdv() / "Bd/PDV.FDB").string(), "SYSDBA", Instalacao().senhaSYSDBA);
    janela.Consultar("SELECT COUNT(*) FROM PDV_EMPRESA");
    const TExecucao r = Rodar({"--json", "--prazo", "60", "registros"});
    EXPECT_EQ(r.codigo, 0) << r.saida << r.erros;
    janela.Desconectar();
}

// Erros do Firebird explicados em português, com o texto dele como detalhe: um arquivo que não é
// banco e um banco segurado só para si por um programa com o Firebird em modo exclusivo
TEST_F(Robustez, ErroDoFirebirdExplicadoEmPortugues) {
    std::filesystem::copy_file(Pdv() / "Bd/PDV.FDB", pasta / "PDV.FDB");
    std::filesystem::remove(Pdv() / "Bd/PDV.FDB");
    pasta.Gravar("C/Quir/Pdv/Bd/PDV.FDB", std::string(8192, 'x'));
    TExecucao r = Rodar({"--json", "--prazo", "60", "registros"});
    EXPECT_EQ(r.codigo, 4) << r.saida;
    std::string erro = r.json.value("erro").toString().toStdString();
    EXPECT_THAT(erro, HasSubstr("não é um banco de dados Firebird")) << erro;
    EXPECT_THAT(erro, HasSubstr("is not a valid database")) << erro;

    std::filesystem::remove(Pdv() / "Bd/PDV.FDB");
    std::filesystem::copy_file(pasta / "PDV.FDB", Pdv() / "Bd/PDV.FDB");
    const std::string isql = ProgramaFirebird("isql-fb", "isql");
    if (isql.empty()) GTEST_SKIP() << "isql-fb não instalado (pacote firebird3.0-utils)";
    // isql-fb com o Firebird embutido em modo exclusivo (Super), segurando o banco
    pasta.Gravar("super/firebird.conf", "ServerMode = Super\n");
    QProcess exclusivo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("FIREBIRD", QString::fromStdString((pasta / "super").string()));
    exclusivo.setProcessEnvironment(ambiente);
    exclusivo.setProcessChannelMode(QProcess::MergedChannels);
    exclusivo.start(QString::fromStdString(isql), {"-q", "-user", "SYSDBA", "-password", "masterkey",
                                                   QString::fromStdString((Pdv() / "Bd/PDV.FDB").string())});
    ASSERT_TRUE(exclusivo.waitForStarted(10000));
    exclusivo.write("SELECT 'CONECTADO' FROM RDB$DATABASE;\n");
    std::string lido;
    for (int i = 0; i < 100 && lido.find("\nCONECTADO") == std::string::npos; ++i)
        if (exclusivo.waitForReadyRead(200)) lido += exclusivo.readAll().toStdString();
    ASSERT_THAT(lido, HasSubstr("\nCONECTADO"));
    r = Rodar({"--json", "--prazo", "60", "registros"});
    exclusivo.closeWriteChannel();
    if (!exclusivo.waitForFinished(10000)) exclusivo.kill();
    EXPECT_EQ(r.codigo, 4) << r.saida;
    erro = r.json.value("erro").toString().toStdString();
    EXPECT_THAT(erro, HasSubstr("aberto por outro programa que não o divide")) << erro;
    EXPECT_THAT(erro, HasSubstr("incompatible with current")) << erro;
}

}  // namespace
}  // namespace quir::teste
