// O caixa que alcança o banco da loja num servidor Firebird ("host/porta:caminho"): o teste
// sobe um servidor próprio, com configuração privada, numa porta livre do loopback.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "comum/ini.h"
#include "tests/db/apoio_banco.h"
#include "tests/db/isql.h"

namespace quir::teste {
namespace {

// Password given to SYSDBA in the private security database, and later handed to the till through
// senhaSYSDBA.
const char* const kSenhaServidor = "senhaTeste";

// The FIREBIRD variable is tried first. A candidate counts only if it holds
// plugins/libEngine12.so, and an unset variable yields an empty path that is skipped. An empty
// result means no installation was found.
std::filesystem::path RaizFirebird() {
    QByteArray definida = qgetenv("FIREBIRD");
    for (std::filesystem::path raiz :
         {std::filesystem::path(definida.toStdString()),
          std::filesystem::path("/usr/lib/x86_64-linux-gnu/firebird/3.0"),
          std::filesystem::path("/usr/lib/firebird/3.0"), std::filesystem::path("/opt/firebird")})
        if (!raiz.empty() && std::filesystem::exists(raiz / "plugins/libEngine12.so")) return raiz;
    return {};
}

// Porta livre do loopback, escolhida pelo sistema
int PortaLivre() {
    // Binding to port 0 lets the kernel pick a free loopback port, which getsockname reads back
    // before the socket is closed. The result is 0 when bind or getsockname fails.
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof endereco;
    int porta = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&endereco), &tamanho) == 0)
        porta = ntohs(endereco.sin_port);
    ::close(s);
    return porta;
}

bool Aceita(int porta) {
    // A successful connect means something is listening on that loopback port. The socket is
    // closed at once.
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_port = htons(static_cast<uint16_t>(porta));
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) == 0;
    ::close(s);
    return ok;
}

// Servidor Firebird com pasta raiz, trava e banco de segurança próprios; parado no fim
class TServidorFirebird {
public:
    // Vazio quando subiu; senão, o motivo
    std::string Iniciar(const std::filesystem::path& pasta) {
        // Returns a reason instead of throwing, so the test can skip when the server, isql-fb or
        // the engine plugins are missing.
        std::filesystem::path raiz = RaizFirebird();
        std::string servidor = ProgramaFirebird("firebird");
        std::string isql = ProgramaFirebird("isql-fb", "isql");
        if (raiz.empty() || servidor.empty() || isql.empty())
            return "servidor Firebird 3 não instalado (programa firebird do pacote firebird3.0-server e isql-fb)";
        porta_ = PortaLivre();
        if (!porta_) return "sem porta livre no loopback";
        pasta_ = pasta;
        PrepararRaiz(raiz);
        // Runs with no server started yet, under the private root from Ambiente. It creates
        // seguranca.fdb and gives SYSDBA kSenhaServidor with the Srp plugin.
        if (!ExecutarIsql({"-q"},
                          "CREATE DATABASE '" + (pasta_ / "seguranca.fdb").string() +
                              "' USER 'SYSDBA'; CREATE USER SYSDBA PASSWORD '" + kSenhaServidor +
                              "' USING PLUGIN Srp; COMMIT;\n",
                          Ambiente())
                 .ok)
            return "não foi possível criar o banco de segurança do servidor";
        processo_.setProcessEnvironment(Ambiente());
        processo_.setProcessChannelMode(QProcess::MergedChannels);
        // -e gets the private root and -el the same lock folder that FIREBIRD_LOCK names.
        processo_.start(QString::fromStdString(servidor), {"-e", QString::fromStdString(pasta_.string()), "-el",
                                                           QString::fromStdString((pasta_ / "trava").string())});
        if (!processo_.waitForStarted(10000)) return "o servidor Firebird não iniciou";
        // Polls up to 100 times at 100 ms, about ten seconds. A last check then lets the failure
        // message carry the server's output.
        for (int i = 0; i < 100 && !Aceita(porta_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!Aceita(porta_)) return "o servidor Firebird não aceitou conexões: " + processo_.readAll().toStdString();
        return {};
    }

    // Asks the server to stop and kills it if it has not exited within 10 s. Does nothing if it
    // never started or already ended.
    ~TServidorFirebird() {
        if (processo_.state() == QProcess::NotRunning) return;
        processo_.terminate();
        if (!processo_.waitForFinished(10000)) {
            processo_.kill();
            processo_.waitForFinished(5000);
        }
    }

    int Porta() const { return porta_; }

private:
    void PrepararRaiz(const std::filesystem::path& raiz) {
        std::filesystem::create_directories(pasta_ / "trava");
        for (const char* item : {"plugins", "firebird.msg", "plugins.conf"})
            if (std::filesystem::exists(raiz / item)) std::filesystem::create_symlink(raiz / item, pasta_ / item);
        // O módulo de caracteres é recusado por link simbólico: vai uma cópia
        std::filesystem::create_directories(pasta_ / "intl");
        for (const char* item : {"intl/libfbintl.so", "intl/fbintl.conf"})
            if (std::filesystem::exists(raiz / item)) std::filesystem::copy_file(raiz / item, pasta_ / item);
        std::ofstream(pasta_ / "firebird.conf") << "RemoteServicePort = " << porta_ << "\n"
                                                << "RemoteBindAddress = 127.0.0.1\n"
                                                << "SecurityDatabase = " << (pasta_ / "seguranca.fdb").string() << "\n"
                                                << "AuthServer = Srp\nUserManager = Srp\n"
                                                << "IpcName = quir_teste_" << porta_ << "\n"
                                                << "RemotePipeName = quir_teste_" << porta_ << "\n"
                                                << "UdfAccess = None\n";
    }

    // The isql run and the server both get this environment, so they share the private root and
    // lock folder.
    QProcessEnvironment Ambiente() const {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("FIREBIRD", QString::fromStdString(pasta_.string()));
        ambiente.insert("FIREBIRD_LOCK", QString::fromStdString((pasta_ / "trava").string()));
        return ambiente;
    }

    std::filesystem::path pasta_;
    // 0 until PortaLivre has chosen a port.
    int porta_ = 0;
    QProcess processo_;
};

}  // namespace

// The database is created through the server with a localhost/port: prefix. The till, configured
// only through PDV.INI, must then connect over the network and see the demo data.
TEST(ServidorFirebird, CaixaConectaNoBancoDaLojaPorHostPortaCaminho) {
    GarantirAplicacao();
    TPastaTemporaria pasta;
    TServidorFirebird servidor;
    std::string motivo = servidor.Iniciar(pasta / "servidor");
    if (!motivo.empty()) GTEST_SKIP() << "Teste com servidor Firebird pulado: " << motivo;

    // The installation carries the server's SYSDBA password, and the program folder is the
    // temporary folder, so PDV.INI is read from there.
    TInstalacao inst = InstalacaoPadrao();
    inst.senhaSYSDBA = kSenhaServidor;
    SetInstalacao(inst);
    SetPastaPrograma(pasta.Caminho());
    std::filesystem::create_directories(pasta / "loja/QUIR/PDV/BD");
    std::string prefixo = "localhost/" + std::to_string(servidor.Porta()) + ":";
    CriarBancoDemonstracao(prefixo + (pasta / "loja/QUIR/PDV/BD/PDV.FDB").string());

    pasta.Gravar("PDV.INI",
                 "[CAMINHOS]\r\nCaminho Banco de Dados - IBX=" + prefixo + (pasta / "loja").string() + "\r\n");
    TDM dm;
    dm.LeConfiguracaoPDV();
    dm.Conectar();
    TResultado protocolo = dm.Banco().Consultar(
        "SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
    // MON$REMOTE_PROTOCOL starts with TCP for a network attachment, which shows the till did not
    // open the file directly.
    EXPECT_EQ(ValorComoTexto(protocolo.linhas.at(0).at(0)).substr(0, 3), "TCP");
    EXPECT_EQ(dm.Empresas().size(), 2u);
    EXPECT_EQ(dm.Estabelecimentos("1").size(), 2u);
    dm.Desconectar();

    // A wrong password must make Conectar throw EErroBanco and leave dm disconnected.
    inst.senhaSYSDBA = "errada";
    SetInstalacao(inst);
    EXPECT_THROW(dm.Conectar(), EErroBanco);
    EXPECT_FALSE(dm.Conectado());
}

}  // namespace quir::teste
