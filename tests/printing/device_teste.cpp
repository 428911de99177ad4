/*
 * Tests TQuirDevice across its port kinds: working out the type from the port name, writing and
 * parsing the parameter string, range checks, timeouts, file output, hooks, TCP, serial, printer
 * device files and CUPS queues. Each error is checked through the EQuirDeviceErro text that
 * MensagemDe returns. An empty result means nothing was thrown. A global environment creates one
 * QCoreApplication before any test runs. TServidorTCP, TPseudoTerminal and TLeitorFIFO play the
 * far end of the line for TCP, serial and printer devices. EnviarComLimite runs a send on its own
 * thread so that a stuck write makes the test fail instead of hanging.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <future>
#include <sys/stat.h>
#include <thread>

#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "printing/device.h"
#include "printing/spooler.h"
#include "tests/apoio/pasta_temporaria.h"

using namespace quir;
using quir::teste::TPastaTemporaria;

namespace {

// A porta serial e o socket precisam de uma aplicação Qt na thread principal
class TAmbienteQt : public ::testing::Environment {
public:
    // argc and argv are static because QCoreApplication needs them to stay valid for its whole
    // lifetime. The application is created only when none exists yet. If one already exists, app_
    // stays null and TearDown resets nothing.
    void SetUp() override {
        static int argc = 1;
        static char nome[] = "testes_printing";
        static char* argv[] = {nome, nullptr};
        if (!QCoreApplication::instance()) app_ = std::make_unique<QCoreApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QCoreApplication> app_;
};

// Registration runs during static initialization, before main starts the tests. gtest takes
// ownership of the environment object; the pointer is kept only so the call happens.
const auto* const ambiente = ::testing::AddGlobalTestEnvironment(new TAmbienteQt);

// Returns the what() text of an EQuirDeviceErro, or "" when f finishes normally. Any other
// exception type escapes and fails the test. This is why tests compare against "" to mean "no
// error".
std::string MensagemDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const EQuirDeviceErro& e) {
        return e.what();
    }
    return "";
}

// Port names are matched without regard to case, and an explicit prefix decides the type:
// "TCP:x.txt" is TCP despite its extension. "lpt1" is parallel, but "LPT1.TXT" and a UNC share
// path are files. Any name that is not recognised falls back to a raw printer queue.
TEST(Device, DeduzirTipoPorta) {
    // clang-format off
    struct Caso {
        const char* porta;
        TQuirDeviceType tipo;
    } casos[] = {
        {"*", TQuirDeviceType::dtRawPrinter},       {"tcp:192.168.0.5:9100", TQuirDeviceType::dtTCP},
        {"RAW:Epson", TQuirDeviceType::dtRawPrinter}, {"c:\\saida.txt", TQuirDeviceType::dtFile},
        {"TCP:x.txt", TQuirDeviceType::dtTCP},      {"file:/tmp/x", TQuirDeviceType::dtFile},
        {"lpt1", TQuirDeviceType::dtParallel},      {"LPT1.TXT", TQuirDeviceType::dtFile},
        {"com3", TQuirDeviceType::dtSerial},        {"\\\\.\\COM12", TQuirDeviceType::dtSerial},
        {"usb", TQuirDeviceType::dtHook},           {"DLL", TQuirDeviceType::dtHook},
        {"\\\\localhost\\Epson", TQuirDeviceType::dtFile}, {"/dev/ttyUSB0", TQuirDeviceType::dtSerial},
        {"/dev/pts/3", TQuirDeviceType::dtSerial},  {"/dev/usb/lp0", TQuirDeviceType::dtParallel},
        {"/dev/lp0", TQuirDeviceType::dtParallel},  {"impressora-inexistente-xyz", TQuirDeviceType::dtRawPrinter},
    };
    // clang-format on
    for (const Caso& c : casos) EXPECT_EQ(DeduzirTipoPorta(c.porta), c.tipo) << c.porta;
}

// SetPorta normalizes "com1" to "COM1". While the device is active, setting the same port again is
// accepted silently. Setting a different port throws and keeps the old value.
TEST(Device, NomeDaPortaEMudancaComPortaAtiva) {
    TPastaTemporaria pasta;
    TQuirDevice d;
    d.SetPorta("com1");
    EXPECT_EQ(d.Porta(), "COM1");
    d.SetPorta("file:" + (pasta / "a.bin").string());
    EXPECT_EQ(d.Tipo(), TQuirDeviceType::dtFile);
    d.Ativar();
    std::string porta = d.Porta();
    d.SetPorta(porta);  // mesmo valor: nada
    EXPECT_EQ(MensagemDe([&] { d.SetPorta("COM2"); }), "Não é possível mudar a Porta com o Dispositivo Ativo"_cp);
    EXPECT_EQ(d.Porta(), porta);
}

// One failure for each kind of port: no port set, a parallel port that cannot be opened, a missing
// serial device and a non-numeric TCP port. For the TCP case only the presence of a message is
// checked. After each failure the device stays inactive.
TEST(Device, ErrosDeAtivacao) {
    TQuirDevice d;
    EXPECT_EQ(MensagemDe([&] { d.Ativar(); }), "Porta não definida"_cp);
    d.SetPorta("LPT9");
    EXPECT_EQ(MensagemDe([&] { d.Ativar(); }), "Porta LPT9 não acessível"_cp);
    EXPECT_FALSE(d.Ativo());
    d.SetPorta("/dev/ttyQUIR99");
    EXPECT_EQ(MensagemDe([&] { d.Ativar(); }), "Porta /dev/ttyQUIR99 não encontrada"_cp);
    d.SetPorta("TCP:127.0.0.1:abc");
    EXPECT_NE(MensagemDe([&] { d.Ativar(); }), "");
    EXPECT_FALSE(d.Ativo());
}

// ParamsString lists only values that differ from the defaults, so a new device gives "".
// DeviceToString(false) lists every key. Choosing RTS/CTS also adds the HARDFLOW token.
TEST(Device, ParamsString) {
    TQuirDevice d;
    EXPECT_EQ(d.ParamsString(), "");
    EXPECT_EQ(d.DeviceToString(false),
              "BAUD=9600 DATA=8 PARITY=N STOP=1 HANDSHAKE= MAXBANDWIDTH=0 SENDBYTESCOUNT=0 SENDBYTESINTERVAL=0");
    d.SetBaud(19200);
    d.SetHandShake(TQuirHandShake::hsRTS_CTS);
    EXPECT_EQ(d.ParamsString(), "BAUD=19200 HANDSHAKE=RTS/CTS HARDFLOW");

    // Parsing accepts spaces around '=', lowercase keys, "Even" for E and "1,5" for one and a half
    // stop bits. A non-numeric sendbytesinterval is read as 0, and the trailing softflow token
    // sets the handshake to XON/XOFF. The output keeps a fixed key order, not the order of the
    // input.
    d.SetParamsString("baud = 115200 data=7 parity=Even stop=1,5 sendbytescount=64 sendbytesinterval=x softflow");
    EXPECT_EQ(d.Baud(), 115200);
    EXPECT_EQ(d.Data(), 7);
    EXPECT_EQ(d.Parity(), TQuirSerialParity::pEven);
    EXPECT_EQ(d.Stop(), TQuirSerialStop::s1eMeio);
    EXPECT_EQ(d.SendBytesCount(), 64);
    EXPECT_EQ(d.SendBytesInterval(), 0);
    EXPECT_EQ(d.HandShake(), TQuirHandShake::hsXON_XOFF);
    EXPECT_EQ(d.ParamsString(), "BAUD=115200 DATA=7 PARITY=E STOP=1,5 HANDSHAKE=XON/XOFF SOFTFLOW SENDBYTESCOUNT=64");

    // Tudo volta ao padrão antes de ler; paridade inválida não conta
    d.SetParamsString("PARITY=X BAUD=abc DATA=9 STOP=3");
    EXPECT_EQ(d.ParamsString(), "");
    // Round trip: a string that already uses the canonical key order and only non-default values
    // comes back unchanged.
    std::string todos = "BAUD=4800 DATA=7 PARITY=O STOP=2 HANDSHAKE=DTR/DSR MAXBANDWIDTH=5";
    d.SetParamsString(todos);
    EXPECT_EQ(d.ParamsString(), todos);
}

// Hard and soft flow are two views of a single handshake value. Turning on soft flow replaces
// RTS/CTS. Turning off hard flow while the handshake is XON/XOFF leaves it as it is.
TEST(Device, HandShakeEFluxoConsistentes) {
    TQuirDevice d;
    d.SetHardFlow(true);
    EXPECT_EQ(d.HandShake(), TQuirHandShake::hsRTS_CTS);
    d.SetSoftFlow(true);
    EXPECT_EQ(d.HandShake(), TQuirHandShake::hsXON_XOFF);
    EXPECT_FALSE(d.HardFlow());
    d.SetHardFlow(false);
    EXPECT_EQ(d.HandShake(), TQuirHandShake::hsXON_XOFF);
    d.SetSoftFlow(false);
    EXPECT_EQ(d.HandShake(), TQuirHandShake::hsNenhum);
    EXPECT_FALSE(d.SoftFlow());
}

// An out-of-range setter throws a message with the allowed range and the usual value. It also
// keeps the previous value (9600 baud, 8 data bits).
TEST(Device, FaixasSeriais) {
    TQuirDevice d;
    EXPECT_EQ(MensagemDe([&] { d.SetBaud(49); }),
              "Valor deve estar na faixa de 50 a 4000000.\nNormalmente os equipamentos Seriais utilizam: 9600");
    EXPECT_EQ(MensagemDe([&] { d.SetData(9); }),
              "Valor deve estar na faixa de 5 a 8.\nNormalmente os equipamentos Seriais utilizam: 7 ou 8");
    EXPECT_EQ(d.Baud(), 9600);
    EXPECT_EQ(d.Data(), 8);
}

// The same millisecond timeout reads back differently by port type. On serial, 500 ms gives
// TimeOut() == 1 while TimeOutMilissegundos keeps 500. On TCP, the same 500 gives 0. On a file
// port, TimeOut() and the millisecond value are both 7.
TEST(Device, TempoEmMilissegundosPorTipo) {
    TQuirDevice d;
    d.SetPorta("COM1");
    d.SetTimeOutMilissegundos(500);
    EXPECT_EQ(d.TimeOutMilissegundos(), 500);
    EXPECT_EQ(d.TimeOut(), 1);
    d.SetPorta("TCP:h:1");
    d.SetTimeOutMilissegundos(500);
    EXPECT_EQ(d.TimeOut(), 0);
    d.SetPorta("FILE:x");
    d.SetTimeOutMilissegundos(7);
    EXPECT_EQ(d.TimeOut(), 7);
    EXPECT_EQ(d.TimeOutMilissegundos(), 7);
}

// Activation empties an existing file. With a send block of 3, "abcdefghij" goes out in pieces of
// 3, 3, 3 and 1 bytes, yet the file holds the plain concatenation of both sends. Reading from a
// file port returns "".
TEST(Device, ArquivoApagadoNaAtivacaoEAcrescidoNoEnvio) {
    TPastaTemporaria pasta;
    pasta.Gravar("saida.txt", "antigo");
    TQuirDevice d;
    d.SetPorta((pasta / "saida.txt").string());
    d.SetSendBytesCount(3);
    d.Ativar();
    EXPECT_EQ(pasta.Ler("saida.txt"), "");
    d.EnviaString("abcdefghij");
    d.EnviaString("KL");
    EXPECT_EQ(pasta.Ler("saida.txt"), "abcdefghijKL");
    EXPECT_EQ(d.LeString(10, 1), "");
}

// Every write to /dev/full fails, so each 2-byte piece of "abcdef" fails and the send ends in the
// generic send error. The last check confirms that activation, which empties regular files, did
// not remove the device node.
TEST(Device, DezFalhasSeguidasNoEnvio) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "sem /dev/full";
    TQuirDevice d;
    d.SetPorta("FILE:/dev/full");  // toda escrita falha
    d.SetSendBytesCount(2);
    d.Ativar();
    EXPECT_EQ(MensagemDe([&] { d.EnviaString("abcdef"); }), "Erro ao enviar dados para a porta: FILE:/dev/full");
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}

// The path is built with the folder as "SUB" and with backslashes after "C:". The device must map
// it back to the real "Sub" directory and write there.
TEST(Device, CaminhoDoWindowsMapeado) {
    TPastaTemporaria pasta;
    std::filesystem::create_directories(pasta / "Sub");
    TQuirDevice d;
    // Unidade C: é a raiz; as barras e a caixa dos nomes são acertadas
    d.SetPorta("FILE:C:" + TrocarTodos((pasta / "SUB").string(), "/", "\\") + "\\Saida.bin");
    d.Ativar();
    d.EnviaString("x");
    EXPECT_EQ(pasta.Ler("Sub/Saida.bin"), "x");
}

// The log shows the ESC control byte as [ESC]. It also records errors from setters called while
// the device is inactive. The file must start with a "-- " header line.
TEST(Device, RegistroDeOperacoesEErros) {
    TPastaTemporaria pasta;
    TQuirDevice d;
    d.SetArqLOG((pasta / "porta.log").string());
    d.SetPorta("FILE:" + (pasta / "x.bin").string());
    d.Ativar();
    d.EnviaString("\x1b@");
    d.Desativar();
    MensagemDe([&] { d.SetBaud(1); });
    std::string log = pasta.Ler("porta.log");
    EXPECT_NE(log.find("Ativar - Porta: FILE:"), std::string::npos);
    EXPECT_NE(log.find("EnviaString([ESC]@)"), std::string::npos);
    EXPECT_NE(log.find("EQuirDeviceErro: Valor deve estar na faixa de 50"), std::string::npos);
    EXPECT_EQ(log.rfind("-- ", 0), 0u);
}

// "USB" is a hook port, so the Hook* callbacks replace real I/O, and Ativar receives the port plus
// ParamsString. The read hook yields one character per call. A read with the "|" terminator
// returns "ab" without the terminator, and a read of count 2 returns "cd". Once the hook yields
// nothing, the read ends at its timeout with "" instead of throwing.
TEST(Device, Gancho) {
    TQuirDevice d;
    std::string ativado, enviado, desativado;
    std::string aLer = "ab|cd";
    d.HookAtivar = [&](const std::string& porta, const std::string& params) { ativado = porta + "/" + params; };
    d.HookDesativar = [&](const std::string& porta) { desativado = porta; };
    d.HookEnviaString = [&](const std::string& dados) { enviado += dados; };
    d.HookLeString = [&](int, int, std::string& dados) {
        dados = aLer.substr(0, 1);
        aLer.erase(0, 1);
    };
    d.SetPorta("USB");
    d.SetBaud(19200);
    d.Ativar();
    d.EnviaString("xyz");
    EXPECT_EQ(d.LeString(1000, 0, "|"), "ab");
    EXPECT_EQ(d.LeString(1000, 2), "cd");
    EXPECT_EQ(d.LeString(50, 1), "");  // nada mais chega: volta ao fim do tempo
    d.Desativar();
    EXPECT_EQ(ativado, "USB/BAUD=19200");
    EXPECT_EQ(enviado, "xyz");
    EXPECT_EQ(desativado, "USB");
}

// Porta de gancho (nomes USB... e DLL... do Windows) sem quem entregue os dados: erro ao ativar
// e ao enviar, nunca um envio descartado em silêncio
TEST(Device, GanchoSemTratadorEErro) {
    // Every spelling of a hook name without a handler must fail both at activation and at send,
    // with the same message. The port name is substituted for %s in that message.
    for (const char* porta : {"USB001", "usb", "DLL", "DLL:Bematech"}) {
        TQuirDevice d;
        d.SetPorta(porta);
        const std::string esperado = TrocarTodos(
            "A porta %s não entrega os dados nesta instalação (porta USB ou DLL do Windows). No Linux use o "
            "dispositivo da impressora USB (/dev/usb/lp0) ou a fila do CUPS (RAW:nome-da-fila)."_cp,
            "%s", porta);
        EXPECT_EQ(MensagemDe([&] { d.Ativar(); }), esperado) << porta;
        EXPECT_FALSE(d.Ativo());
        EXPECT_EQ(MensagemDe([&] { d.EnviaString("extrato"); }), esperado) << porta;
    }
}

// ---- TCP ----

struct TServidorTCP {
    QTcpServer servidor;
    std::unique_ptr<QTcpSocket> conexao;
    // Listens on loopback on a port the operating system picks. Porta turns that port number into
    // the device's "TCP:" string.
    TServidorTCP() { EXPECT_TRUE(servidor.listen(QHostAddress::LocalHost)); }
    std::string Porta() const { return "TCP:127.0.0.1:" + std::to_string(servidor.serverPort()); }
    // The connection is accepted on first use, waiting up to 2 s for the device to connect. Later
    // calls reuse the same socket.
    QTcpSocket& Conexao() {
        if (!conexao) {
            EXPECT_TRUE(servidor.waitForNewConnection(2000));
            conexao.reset(servidor.nextPendingConnection());
        }
        return *conexao;
    }
    // Keeps reading until n bytes arrive or 2 s pass with no data. It can therefore return fewer
    // bytes, which the caller's comparison then reports.
    std::string Receber(std::size_t n) {
        std::string r;
        QTcpSocket& s = Conexao();
        while (r.size() < n && (s.bytesAvailable() > 0 || s.waitForReadyRead(2000))) r += s.readAll().toStdString();
        return r;
    }
    void Responder(const std::string& dados) {
        Conexao().write(dados.data(), static_cast<qint64>(dados.size()));
        Conexao().waitForBytesWritten(2000);
    }
};

// The data is built with an explicit length of 11, so the embedded NUL and the 0xFF byte are sent.
// They go out in 3-byte pieces with a pause between them. The reply is read first up to a NUL
// terminator and then by a count of 2. Limpar must discard the "lixo" reply so that the last read
// finds nothing.
TEST(DeviceTCP, EnviaEmPartesERecebe) {
    TServidorTCP servidor;
    TQuirDevice d;
    d.SetPorta(servidor.Porta());
    d.SetSendBytesCount(3);
    d.SetSendBytesInterval(1);
    d.Ativar();
    std::string dados = std::string("\x1b@abcdefg\x00\xff", 11);
    d.EnviaString(dados);
    EXPECT_EQ(servidor.Receber(dados.size()), dados);

    servidor.Responder(std::string("ABC\x00XY", 6));
    EXPECT_EQ(d.LeString(1000, 0, std::string(1, '\0')), "ABC");
    EXPECT_EQ(d.LeString(1000, 2), "XY");
    servidor.Responder("lixo");
    d.Limpar();
    EXPECT_EQ(d.LeString(100), "");
}

// The server accepts the connection but never answers. A 1-byte read with a 200 ms limit must
// throw the timeout message that names the port.
TEST(DeviceTCP, ImpressoraMudaEsgotaOTempo) {
    TServidorTCP servidor;
    TQuirDevice d;
    d.SetPorta(servidor.Porta());
    d.Ativar();
    servidor.Conexao();
    EXPECT_EQ(MensagemDe([&] { d.LeString(200, 1); }),
              "Tempo esgotado aguardando resposta da porta "_cp + servidor.Porta());
}

// The port comes from a listener that closes at the end of the block, so nothing is listening
// there anymore. The connection attempt must fail with the "could not connect" prefix, and the
// device must stay inactive.
TEST(DeviceTCP, PortaFechadaFalhaDentroDoTempo) {
    quint16 porta;
    {
        QTcpServer s;
        ASSERT_TRUE(s.listen(QHostAddress::LocalHost));
        porta = s.serverPort();
    }
    TQuirDevice d;
    d.SetPorta("TCP:127.0.0.1:" + std::to_string(porta));
    d.SetTimeOut(1);
    std::string msg = MensagemDe([&] { d.Ativar(); });
    EXPECT_EQ(msg.rfind("Não foi possível conectar em 127.0.0.1:"_cp, 0), 0u) << msg;
    EXPECT_FALSE(d.Ativo());
}

// ---- Serial por pseudoterminal ----

struct TPseudoTerminal {
    int mestre = -1;
    std::string escravo;
    // The test keeps the master side and gives the slave path to the device as a serial port. If
    // any step fails, escravo stays empty, which the tests assert against.
    TPseudoTerminal() {
        mestre = posix_openpt(O_RDWR | O_NOCTTY);
        if (mestre >= 0 && grantpt(mestre) == 0 && unlockpt(mestre) == 0) escravo = ptsname(mestre);
    }
    ~TPseudoTerminal() {
        if (mestre >= 0) close(mestre);
    }
    // Reads until n bytes arrive, the master returns EOF or an error, or 2 s pass with no data.
    std::string Ler(std::size_t n) {
        std::string r;
        char buf[256];
        pollfd p{mestre, POLLIN, 0};
        while (r.size() < n && poll(&p, 1, 2000) > 0) {
            ssize_t lidos = read(mestre, buf, sizeof buf);
            if (lidos <= 0) break;
            r.append(buf, static_cast<std::size_t>(lidos));
        }
        return r;
    }
    void Escrever(const std::string& s) {
        EXPECT_EQ(write(mestre, s.data(), s.size()), static_cast<ssize_t>(s.size()));
    }
};

// BAUD=19200 SENDBYTESCOUNT=4 sends the data in 4-byte pieces, and the master must receive it
// intact. "OK\r" is read up to the CR terminator. A further 1-byte read must time out with the
// port in the message.
TEST(DeviceSerial, PseudoTerminal) {
    TPseudoTerminal pty;
    ASSERT_FALSE(pty.escravo.empty());
    TQuirDevice d;
    d.SetPorta(pty.escravo);
    ASSERT_EQ(d.Tipo(), TQuirDeviceType::dtSerial);
    d.SetParamsString("BAUD=19200 SENDBYTESCOUNT=4");
    d.Ativar();
    std::string dados = "\x1b@linha 1\n";  // o terminal está em modo bruto: bytes como estão
    d.EnviaString(dados);
    EXPECT_EQ(pty.Ler(dados.size()), dados);
    pty.Escrever("OK\r");
    EXPECT_EQ(d.LeString(1000, 0, "\r"), "OK");
    EXPECT_EQ(MensagemDe([&] { d.LeString(200, 1); }), "Tempo esgotado aguardando resposta da porta "_cp + pty.escravo);
    // Changing the baud rate while the port is open must be applied without raising an error.
    d.SetBaud(9600);  // aplicado à porta aberta
    d.Desativar();
}

// Impressora serial que parou de ler: o envio falha no prazo da porta, sem esperar para sempre
TEST(DeviceSerial, PortaQueParouDeAceitarFalhaNoPrazo) {
    // Nothing reads the master, so once the terminal buffer is full the 1 MiB send can make no
    // progress. It must fail within the 1 s port timeout.
    TPseudoTerminal pty;
    ASSERT_FALSE(pty.escravo.empty());
    TQuirDevice d;
    d.SetPorta(pty.escravo);
    d.SetTimeOut(1);
    d.SetBaud(921600);  // o que o terminal aceitou sai rápido: o prazo é quase só o da porta parada
    d.Ativar();
    EXPECT_EQ(MensagemDe([&] { d.EnviaString(std::string(1 << 20, 'x')); }),
              "Erro ao enviar dados para a porta: " + pty.escravo);
    d.Desativar();
}

// Impressora serial com muito na linha: enquanto os bytes já aceitos ainda estão saindo ela não
// aceita mais, e isso não é a porta parada. O leitor lê 256 KB depressa, depois aos poucos (cada
// avanço do envio é pequeno) e então para 2,5 s, mais que o prazo da porta (1 s); o que já foi
// aceito leva uns 3 s para sair a 921600 baud, então o envio espera e sai inteiro.
TEST(DeviceSerial, LinhaComBytesEmTransitoNaoDesiste) {
    TPseudoTerminal pty;
    ASSERT_FALSE(pty.escravo.empty());
    TQuirDevice d;
    d.SetPorta(pty.escravo);
    d.SetTimeOut(1);
    d.SetBaud(921600);
    d.Ativar();
    const std::string dados(512 * 1024, 'x');
    // This count is shared between the reader thread and the final check, so it is atomic.
    std::atomic<std::size_t> lido{0};
    std::thread leitor([&] {
        char buf[4096];
        // Reads until the total reaches ate. Each read is limited to min(4096, ate - lido), so it
        // never goes past the target. The loop gives up after 5 s with no data.
        const auto ler = [&](std::size_t ate) {
            pollfd p{pty.mestre, POLLIN, 0};
            while (lido < ate && poll(&p, 1, 5000) > 0) {
                const ssize_t n = read(pty.mestre, buf, std::min(sizeof buf, ate - lido));
                if (n <= 0) return;
                lido += static_cast<std::size_t>(n);
            }
        };
        ler(256 * 1024);
        for (int i = 0; i < 20; ++i) {
            // Twenty steps of 256 bytes, 20 ms apart: about 5 KB over about 400 ms. Each step
            // keeps the send moving, but only a little.
            ler(lido + 256);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The 2.5 s pause is longer than the 1 s timeout. The send must still not fail while
        // earlier bytes are draining.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        ler(dados.size());
    });
    const std::string erro = MensagemDe([&] { d.EnviaString(dados); });
    leitor.join();
    EXPECT_EQ(erro, "");
    EXPECT_EQ(lido, dados.size());
    d.Desativar();
}

// ---- Dispositivo de impressora (/dev/usb/lp0, /dev/lp0): um FIFO faz a impressora ----

// Leitor do FIFO numa thread: lê no ritmo dado (0: segura o FIFO aberto sem ler) até mandarem parar
class TLeitorFIFO {
public:
    // The FIFO is opened for reading with O_NONBLOCK, so the constructor does not wait for a
    // writer. A read on an empty FIFO then just fails and is ignored. fd_, parar_ and lido_ are
    // declared before thread_, so they are set up before the thread starts. When porVez is 0 the
    // thread never reads and only holds the FIFO open.
    TLeitorFIFO(const std::filesystem::path& fifo, std::size_t porVez, int intervaloMs)
        : fd_(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK)), thread_([this, porVez, intervaloMs] {
              std::string bloco(std::max<std::size_t>(porVez, 1), '\0');
              while (!parar_) {
                  if (porVez > 0) {
                      const ssize_t n = ::read(fd_, bloco.data(), porVez);
                      if (n > 0) lido_ += static_cast<std::size_t>(n);
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(intervaloMs));
              }
          }) {}
    ~TLeitorFIFO() { Parar(); }
    std::size_t Lido() const { return lido_; }
    // Stops and joins both threads before closing the descriptor they use, then returns the total
    // read. Calling it again is harmless: the threads are no longer joinable and fd_ is -1.
    std::size_t Parar() {
        parar_ = true;
        for (std::thread* t : {&thread_, &esvaziador_})
            if (t->joinable()) t->join();
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        return lido_;
    }
    // Esvazia o FIFO até mandarem parar (solta um escritor preso)
    void Esvaziar() {
        // Reads in 64 KB blocks and ignores the result, so a writer blocked on a full FIFO can
        // finish. These bytes are not added to lido_.
        esvaziador_ = std::thread([this] {
            char b[65536];
            while (!parar_) (void)!::read(fd_, b, sizeof b);
        });
    }

private:
    int fd_;
    std::atomic<bool> parar_{false};
    std::atomic<std::size_t> lido_{0};
    std::thread thread_;
    std::thread esvaziador_;
};

// O envio numa thread: falha do teste (e não um teste preso) quando ele não termina no tempo dado
std::string EnviarComLimite(TQuirDevice& d, const std::string& dados, TLeitorFIFO* leitor, int limiteSeg) {
    // Waits limiteSeg seconds for the send. If it is still running, the reader drains the FIFO so
    // the blocked write can finish; without that, join would never return. A late send is reported
    // with a fixed text, so the caller's comparison fails.
    std::promise<std::string> resultado;
    auto futuro = resultado.get_future();
    std::thread envio([&] { resultado.set_value(MensagemDe([&] { d.EnviaString(dados); })); });
    const bool terminou = futuro.wait_for(std::chrono::seconds(limiteSeg)) == std::future_status::ready;
    if (!terminou && leitor) leitor->Esvaziar();
    envio.join();
    return terminou ? futuro.get() : "envio preso além do prazo"_cp;
}

TEST(DeviceDispositivo, ImpressoraParadaFalhaNoPrazo) {
    TPastaTemporaria pasta;
    const auto fifo = pasta / "lp0";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // 1 MiB is far more than a pipe holds, so the writes block. The device must give up after its
    // 1 s timeout with the "printer did not accept data" message. The 15 s limit only catches a
    // device that never gives up.
    TLeitorFIFO parada(fifo, 0, 20);  // aberta, sem ler: o FIFO enche e trava como uma impressora sem papel
    TQuirDevice d;
    d.SetPorta("FILE:" + fifo.string());
    d.SetTimeOut(1);
    d.Ativar();
    const std::string erro = EnviarComLimite(d, std::string(1 << 20, 'x'), &parada, 15);
    EXPECT_EQ(erro, "Erro ao gravar no arquivo " + fifo.string() +
                        ": a impressora não aceitou dados em 1 s (sem papel, desligada ou travada?)"_cp);
}

TEST(DeviceDispositivo, LeituraLentaRecebeTudo) {
    TPastaTemporaria pasta;
    const auto fifo = pasta / "lp0";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // At 8192 bytes every 100 ms, 200 KB takes about 2.5 s. That is longer than the 1 s timeout,
    // but each interval shows progress.
    TLeitorFIFO lenta(fifo, 8192, 100);  // 80 KB/s: o texto leva mais que o prazo, mas sempre anda
    TQuirDevice d;
    d.SetPorta("FILE:" + fifo.string());
    d.SetTimeOut(1);
    d.Ativar();
    const std::string dados(200 * 1024, 'x');
    EXPECT_EQ(EnviarComLimite(d, dados, &lenta, 30), "");
    // O que ficou no FIFO ainda é lido no ritmo da impressora
    for (int i = 0; i < 50 && lenta.Lido() < dados.size(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(lenta.Parar(), dados.size());
}

TEST(DeviceDispositivo, DispositivoSemNinguemEErroNaAtivacao) {
    TPastaTemporaria pasta;
    const auto fifo = pasta / "lp0";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    TQuirDevice d;
    d.SetPorta("FILE:" + fifo.string());
    std::promise<std::string> resultado;
    auto futuro = resultado.get_future();
    // With no reader on the FIFO, activation must end with a "could not create file" error rather
    // than block. If it is still running after 10 s, opening a reader releases it, so the join can
    // finish before the test fails.
    std::thread ativacao([&] { resultado.set_value(MensagemDe([&] { d.Ativar(); })); });
    if (futuro.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        TLeitorFIFO solta(fifo, 0, 20);
        ativacao.join();
        FAIL() << "ativação presa esperando o dispositivo";
    }
    ativacao.join();
    EXPECT_EQ(futuro.get().rfind("Erro ao criar o arquivo " + fifo.string() + ": ", 0), 0u) << futuro.get();
}

// ---- Fila de impressão (CUPS) ----

TEST(DeviceSpooler, ImpressoraPadraoEInexistente) {
    // Depends on the printers CUPS reports. With none, the default printer "*" must fail with its
    // message and the rest is skipped. Otherwise the default printer must activate, and a queue
    // that does not exist must fail with its name in brackets.
    std::vector<TImpressoraInstalada> instaladas = ImpressorasInstaladas();
    TQuirDevice d;
    d.SetPorta("*");
    if (instaladas.empty()) {
        EXPECT_EQ(MensagemDe([&] { d.Ativar(); }), "Erro Nenhuma impressora Padrão foi detectada"_cp);
        GTEST_SKIP() << "CUPS sem impressoras instaladas: envio em modo bruto não testado";
    }
    d.Ativar();
    d.Desativar();
    d.SetPorta("RAW:quir-impressora-que-nao-existe");
    EXPECT_EQ(MensagemDe([&] { d.Ativar(); }), "Impressora não encontrada [quir-impressora-que-nao-existe]"_cp);
    // Só imprime de verdade numa fila indicada para teste
    const char* fila = std::getenv("QUIR_TESTE_FILA_CUPS");
    // A raw job is sent only to the queue named in QUIR_TESTE_FILA_CUPS.
    if (!fila) GTEST_SKIP() << "defina QUIR_TESTE_FILA_CUPS para enviar um trabalho de teste";
    d.SetPorta(std::string("RAW:") + fila);
    d.Ativar();
    d.EnviaString("Teste de impressao em modo bruto\n");
}

TEST(DeviceSerial, AcharPortasSeriaisLimpaALista) {
    TQuirDevice d;
    // The list starts with a non-port entry. Every entry left afterwards must be a serial port, so
    // the call has to replace the list's old contents.
    std::vector<std::string> lista{"lixo"};
    d.AcharPortasSeriais(lista, 4);
    for (const std::string& p : lista) EXPECT_EQ(DeduzirTipoPorta(p), TQuirDeviceType::dtSerial) << p;
}

}  // namespace
