// Outro processo segurando a trava do motor embutido do Firebird: o programa e a criação do
// banco de demonstração desistem no prazo de Instalacao.ini com a causa em português, em vez
// de esperar para sempre. A trava é de verdade (flock no arquivo de início do motor), numa
// pasta de travas só deste teste (FIREBIRD_LOCK), que nunca prende os testes de outros processos.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/apoio/operador_roteiro.h"
#include "tests/db/apoio_banco.h"

namespace quir::teste {
namespace {

using ::testing::HasSubstr;

// Trava exclusiva no arquivo que o motor embutido trava ao iniciar, segurada até o fim do objeto
class TTravaDoMotor {
public:
    explicit TTravaDoMotor(const std::filesystem::path& pasta) {
        std::filesystem::create_directories(pasta);
        fd_ = ::open((pasta / "fb_init").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0660);
        travada_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    ~TTravaDoMotor() {
        if (fd_ >= 0) ::close(fd_);
    }
    TTravaDoMotor(const TTravaDoMotor&) = delete;
    TTravaDoMotor& operator=(const TTravaDoMotor&) = delete;
    bool Travada() const { return travada_; }

private:
    int fd_ = -1;
    bool travada_ = false;
};

struct TExecucao {
    bool terminou = false;
    int codigo = -1;
    std::string erros;
};

// Cópia do programa numa pasta com o Instalacao.ini dado, rodada com a pasta de travas dada;
// presa por mais de 60 s, é parada (o teste falha em vez de travar)
TExecucao RodarCopia(const std::filesystem::path& programa, const std::filesystem::path& pasta,
                     const std::string& instalacao, const std::filesystem::path& travas,
                     const QStringList& argumentos) {
    std::filesystem::create_directories(pasta);
    std::filesystem::create_directories(travas);
    std::filesystem::copy_file(programa, pasta / programa.filename());
    std::ofstream(pasta / "Instalacao.ini", std::ios::binary) << instalacao;
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("FIREBIRD_LOCK", QString::fromStdString(travas.string()));
    p.setProcessEnvironment(ambiente);
    p.start(QString::fromStdString((pasta / programa.filename()).string()), argumentos);
    TExecucao r;
    r.terminou = p.waitForStarted(10000) && p.waitForFinished(60000);
    if (!r.terminou) {
        p.kill();
        p.waitForFinished(5000);
    }
    r.codigo = p.exitCode();
    r.erros = p.readAllStandardError().toStdString();
    return r;
}

const std::filesystem::path kSonda = std::filesystem::path(QUIR_BINARIOS) / "tests/db/sonda_conexao";
const std::filesystem::path kCriarBancoDemo = std::filesystem::path(QUIR_BINARIOS) / "db/criar_banco_demo";

TEST_F(TBancoDemonstracao, TravaDoMotorPresaFazOProgramaDesistirNoPrazoComACausa) {
    const std::string instalacao = "[Banco]\r\nPrazoConexao=2\r\n[Unidades]\r\nC=" + pasta.Caminho().string() + "\r\n";
    TTravaDoMotor trava(pasta / "travas");
    ASSERT_TRUE(trava.Travada());

    // o programa ao iniciar: a conexão falha com a mensagem de sempre e a causa
    TExecucao programa = RodarCopia(kSonda, pasta / "Quir/Pdv", instalacao, pasta / "travas", {});
    ASSERT_TRUE(programa.terminou) << "a conexão esperou a trava sem prazo";
    EXPECT_EQ(programa.codigo, 1);
    EXPECT_THAT(programa.erros, HasSubstr("Conexão com o Banco de Dados não disponível."));
    EXPECT_THAT(programa.erros, HasSubstr("banco em uso por outro programa"));

    // a criação do banco de demonstração
    TExecucao criacao = RodarCopia(kCriarBancoDemo, pasta / "ferramenta", instalacao, pasta / "travas",
                                   {QString::fromStdString((pasta / "novo.fdb").string())});
    ASSERT_TRUE(criacao.terminou) << "a criação esperou a trava sem prazo";
    EXPECT_NE(criacao.codigo, 0);
    EXPECT_THAT(criacao.erros, HasSubstr("banco em uso por outro programa"));
}

// Sem a trava presa, a mesma cópia conecta: o prazo não atrapalha a conexão normal
TEST_F(TBancoDemonstracao, SemTravaPresaAMesmaCopiaConecta) {
    const std::string instalacao = "[Banco]\r\nPrazoConexao=2\r\n[Unidades]\r\nC=" + pasta.Caminho().string() + "\r\n";
    TExecucao programa = RodarCopia(kSonda, pasta / "Quir/Pdv", instalacao, pasta / "travas", {});
    ASSERT_TRUE(programa.terminou);
    EXPECT_EQ(programa.codigo, 0) << programa.erros;
}

// Prazo que não é um número de segundos válido: erro claro, sem tentar conectar
TEST_F(TBancoDemonstracao, PrazoDeConexaoInvalidoDaErroClaro) {
    for (const char* prazo : {"abc", "0", "-3", "3601", ""}) {
        SCOPED_TRACE(prazo);
        TInstalacao inst = Instalacao();
        inst.prazoConexao = prazo;
        SetInstalacao(inst);
        TOperadorRoteiro operador;
        EXPECT_FALSE(dm.IniciarSessao(operador));
        ASSERT_EQ(operador.mensagens.size(), 1u);
        EXPECT_THAT(operador.mensagens[0], HasSubstr("[Banco] PrazoConexao"));
    }
}

}  // namespace
}  // namespace quir::teste
