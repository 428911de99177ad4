/*
 * Puts one printer port behind one object: the port text given to SetPorta decides the kind
 * (serial, TCP, spooled printer, hook callbacks, file or parallel device), and Ativar,
 * EnviaString, LeString, Limpar and Desativar branch on that kind. Serial and TCP keep a live Qt
 * channel in serial_ or tcp_ between calls, while file, parallel and spooler ports open their
 * target anew on every send. Serial settings come from the setters or from SetParamsString and
 * reach an already open port at once through AplicarSerial. Errors go through Erro, which logs
 * them and throws EQuirDeviceErro, and sends or reads on serial and TCP need Ativar first.
 */
#include "printing/device.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTcpSocket>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <chrono>
#include <thread>

#include "comum/caminhos.h"
#include "comum/guarda_escopo.h"
#include "comum/instalacao.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "printing/escrita_dispositivo.h"
#include "printing/log_impressora.h"
#include "printing/spooler.h"

namespace quir {
namespace {

// Used as the document name when nomeDocumento_ is empty.
const char* const kNomeClasse = "TQuirDevice";
const char* const kNomeErro = "EQuirDeviceErro";
// Number of consecutive writes that move no bytes before EnviarEmPartes gives up.
constexpr int kFalhasEnvio = 10;

// Replaces every "%s" in the message with the given value.
std::string TrocarMarca(const std::string& modelo, std::string_view valor) { return TrocarTodos(modelo, "%s", valor); }

// Qt hands back UTF-8; messages here are kept in CP1252 like the rest of the text.
std::string QParaTexto(const QString& s) { return Utf8ParaCp1252(s.toStdString()); }

// Prefix test after uppercasing the port, so "lpt1" and "LPT1" both match "LPT".
bool Comeca(std::string_view porta, std::string_view prefixo) { return ComecaCom(Maiusculas(porta), prefixo); }

bool EhImpressoraInstalada(std::string_view porta) {
    for (const TImpressoraInstalada& i : ImpressorasInstaladas())
        if (IguaisSemCaixa(i.nome, porta)) return true;
    return false;
}

// "COMn" e "\\.\COMn" viram "/dev/ttyS(n-1)"; nomes do sistema ficam como estão
std::string NomeSistemaSerial(const std::string& porta) {
    // Working on an uppercased copy makes "com2" match too, but a name that is not converted comes
    // back exactly as the caller wrote it.
    std::string p = Maiusculas(porta);
    if (ComecaCom(p, "\\\\.\\")) p = p.substr(4);
    if (ComecaCom(p, "COM")) {
        auto n = LerInteiro(p.substr(3));
        // Example: "COM3" gives "/dev/ttyS2" and "\\.\COM1" gives "/dev/ttyS0"; "COM0" or "COMX"
        // fails the test and is returned unchanged.
        if (n && *n > 0) return "/dev/ttyS" + std::to_string(*n - 1);
    }
    return porta;
}

// "LPTn" vira "/dev/lp(n-1)"
std::string NomeSistemaParalela(const std::string& porta) {
    std::string p = Maiusculas(porta);
    // A trailing colon is dropped first, so "lpt1:" also becomes "/dev/lp0".
    if (!p.empty() && p.back() == ':') p.pop_back();
    if (ComecaCom(p, "LPT")) {
        auto n = LerInteiro(p.substr(3));
        if (n && *n > 0) return "/dev/lp" + std::to_string(*n - 1);
    }
    return porta;
}

// Porta paralela só abre o dispositivo que existe; arquivo existente recebe no fim
QIODevice::OpenMode ModoEscrita(TQuirDeviceType tipo, bool existe) {
    QIODevice::OpenMode modo = QIODevice::WriteOnly | QIODevice::Unbuffered;
    // ExistingOnly keeps a wrong LPT name from creating a regular file in place of the device.
    if (tipo == TQuirDeviceType::dtParallel) return modo | QIODevice::ExistingOnly;
    // Ativar passes false, so activation empties the file; later sends pass the real state and
    // append.
    return modo | (existe ? QIODevice::Append : QIODevice::Truncate);
}

void Pausa(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Valor após a chave (com "=" e brancos opcionais) até o próximo branco
std::optional<std::string> ValorChave(const std::string& texto, std::string_view chave) {
    // The first occurrence wins, even inside a longer word. Example: in "BAUD = 19200 DATA=7" the
    // key "BAUD" skips "= " and yields "19200", and a key found at the very end yields "".
    std::size_t p = texto.find(chave);
    if (p == std::string::npos) return std::nullopt;
    p += chave.size();
    while (p < texto.size() && (texto[p] == '=' || texto[p] == ' ')) ++p;
    std::size_t fim = texto.find(' ', p);
    return texto.substr(p, fim == std::string::npos ? std::string::npos : fim - p);
}

struct TNomeValor {
    const char* nome;
    int valor;
};

// The value of each entry is the ordinal of the matching serial enum, and AplicarSerial and
// TempoNaLinhaMs index their arrays by those same ordinals.
const TNomeValor kParidades[] = {{"N", 0}, {"O", 1}, {"E", 2}, {"M", 3}, {"S", 4}};
const TNomeValor kParadas[] = {{"1", 0}, {"1,5", 1}, {"2", 2}};
// The empty name stands for no handshake, so an empty HANDSHAKE value selects hsNenhum.
const TNomeValor kHandShakes[] = {{"", 0}, {"XON/XOFF", 1}, {"RTS/CTS", 2}, {"DTR/DSR", 3}};

template <std::size_t N>
const char* NomeDe(const TNomeValor (&tabela)[N], int valor) {
    for (const TNomeValor& nv : tabela)
        if (nv.valor == valor) return nv.nome;
    return "";
}

template <std::size_t N>
std::optional<int> ValorDe(const TNomeValor (&tabela)[N], std::string_view nome) {
    for (const TNomeValor& nv : tabela)
        if (nome == nv.nome) return nv.valor;
    return std::nullopt;
}

}  // namespace

// The tests run in order and the first match decides. Example: "FILE:cupom.txt" is a file,
// "/dev/ttyUSB0" is serial, "/dev/usb/lp0" is parallel, and "USB001" goes to the hook callbacks.
TQuirDeviceType DeduzirTipoPorta(std::string_view porta) {
    std::string p = Maiusculas(porta);
    if (p == "*") return TQuirDeviceType::dtRawPrinter;
    if (ComecaCom(p, "TCP:")) return TQuirDeviceType::dtTCP;
    if (ComecaCom(p, "RAW:")) return TQuirDeviceType::dtRawPrinter;
    if (TerminaCom(p, ".TXT") || ComecaCom(p, "FILE:")) return TQuirDeviceType::dtFile;
    if (ComecaCom(p, "LPT")) return TQuirDeviceType::dtParallel;
    if (ComecaCom(p, "COM") || ComecaCom(p, "\\\\.\\")) return TQuirDeviceType::dtSerial;
    if (ComecaCom(p, "USB") || ComecaCom(p, "DLL")) return TQuirDeviceType::dtHook;
    // Nomes de dispositivo do Linux
    if (ComecaCom(p, "/DEV/TTY") || ComecaCom(p, "/DEV/PTS/")) return TQuirDeviceType::dtSerial;
    if (ComecaCom(p, "/DEV/USB/LP") || ComecaCom(p, "/DEV/LP")) return TQuirDeviceType::dtParallel;
    // Installed printer names are checked before the backslash test, so a shared printer such as
    // "\\srv\Cupom" goes to the spooler and not to a file.
    if (EhImpressoraInstalada(porta)) return TQuirDeviceType::dtRawPrinter;
    if (p.find('\\') != std::string::npos) return TQuirDeviceType::dtFile;
    // Any other name is taken as a printer name; NomeImpressora reports it when it is not
    // installed.
    return TQuirDeviceType::dtRawPrinter;
}

TQuirDevice::TQuirDevice() = default;

// Closes the channels without Desativar, so HookDesativar is not called here.
TQuirDevice::~TQuirDevice() {
    if (serial_) serial_->close();
    if (tcp_) tcp_->abort();
}

// Every call throws after logging, so code after a call to Erro runs only when its condition was
// false.
void TQuirDevice::Erro(const std::string& mensagem) const {
    GravarLog(std::string(kNomeErro) + ": " + mensagem);
    throw EQuirDeviceErro(mensagem);
}

void TQuirDevice::GravarLog(std::string_view texto) const {
    // Logging is off while no log file is set.
    if (arqLog_.empty()) return;
    AcrescentarLog(arqLog_, "-- " + HoraLog() + " " + OcultarSegredos(std::string(texto)));
}

bool TQuirDevice::EhBidirecional() const {
    // Only these kinds can answer; file, parallel and spooler ports are write-only here and
    // LeString returns "" for them.
    return tipo_ == TQuirDeviceType::dtSerial || tipo_ == TQuirDeviceType::dtTCP || tipo_ == TQuirDeviceType::dtHook;
}

void TQuirDevice::SetPorta(const std::string& porta) {
    // Setting the same text again is allowed even while the port is active.
    if (porta == porta_) return;
    if (ativo_) Erro("Não é possível mudar a Porta com o Dispositivo Ativo"_cp);
    // COM and LPT names are stored uppercased; other names keep their case because file paths and
    // printer names may depend on it.
    porta_ = Comeca(porta, "LPT") || Comeca(porta, "COM") ? Maiusculas(porta) : porta;
    tipo_ = DeduzirTipoPorta(porta_);
}

std::string TQuirDevice::NomeDocumento() const { return nomeDocumento_.empty() ? kNomeClasse : nomeDocumento_; }

// ---- Ativar / Desativar ----

void TQuirDevice::Ativar() {
    if (ativo_) return;
    // linhaLivreMs_ describes bytes still on the old line, so a new connection starts with none
    // pending.
    linhaLivreMs_ = 0;
    GravarLog("Ativar - Porta: " + porta_ + " - Params: " + DeviceToString(false));
    if (porta_.empty()) Erro("Porta não definida"_cp);
    switch (tipo_) {
        case TQuirDeviceType::dtSerial: AtivarSerial(); break;
        case TQuirDeviceType::dtTCP: AtivarTCP(); break;
        // Only checks that the printer exists; the spooler job is opened on each send.
        case TQuirDeviceType::dtRawPrinter: NomeImpressora(); break;
        case TQuirDeviceType::dtHook:
            ExigirGancho();
            if (HookAtivar) HookAtivar(porta_, ParamsString());
            break;
        case TQuirDeviceType::dtFile:
        case TQuirDeviceType::dtParallel: AtivarArquivo(); break;
    }
    // Set only when activation did not throw, so a failed Ativar can be retried.
    ativo_ = true;
}

// Porta de gancho só entrega com quem envie os dados; sem ele o extrato sumiria em silêncio
void TQuirDevice::ExigirGancho() const {
    // Checked both on activation and on every send.
    if (!HookEnviaString)
        Erro(
            TrocarMarca("A porta %s não entrega os dados nesta instalação (porta USB ou DLL do Windows). No Linux "
                        "use o dispositivo da impressora USB (/dev/usb/lp0) ou a fila do CUPS (RAW:nome-da-fila)."_cp,
                        porta_));
}

void TQuirDevice::AtivarSerial() {
    // Drops any earlier channel first, so a failed open leaves no stale port behind.
    serial_.reset();
    auto porta = std::make_unique<QSerialPort>(QString::fromStdString(NomeSistemaSerial(porta_)));
    // timeOut_ is in seconds for serial ports; the millisecond copy feeds reads and drain waits.
    timeOutMs_ = timeOut_ * 1000;
    if (!porta->open(QIODevice::ReadWrite)) {
        if (porta->error() == QSerialPort::DeviceNotFoundError) Erro(TrocarMarca("Porta %s não encontrada"_cp, porta_));
        Erro(TrocarMarca("Erro ao abrir a porta %s: "_cp, porta_) + QParaTexto(porta->errorString()));
    }
    // The port must sit in serial_ before AplicarSerial, which does nothing without an open
    // serial_.
    serial_ = std::move(porta);
    {
        // If a setting is refused, the guard discards serial_, so the half-configured port does
        // not stay as the active channel and Ativar throws.
        const auto guarda = AoFalhar([this] { serial_.reset(); });
        AplicarSerial();
    }
    // Discards bytes the system may have buffered before this session.
    serial_->clear();
}

void TQuirDevice::AplicarSerial() {
    if (!serial_ || !serial_->isOpen()) return;
    static const QSerialPort::Parity paridades[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                    QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                    QSerialPort::SpaceParity};
    static const QSerialPort::StopBits paradas[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                                    QSerialPort::TwoStop};
    // DTR/DSR has no flow mode here: it runs without flow control and only raises DTR just below.
    QSerialPort::FlowControl fluxo = handShake_ == TQuirHandShake::hsRTS_CTS    ? QSerialPort::HardwareControl
                                     : handShake_ == TQuirHandShake::hsXON_XOFF ? QSerialPort::SoftwareControl
                                                                                : QSerialPort::NoFlowControl;
    // The && chain stops at the first setter that fails, and errorString then tells why.
    bool ok = serial_->setBaudRate(baud_) && serial_->setDataBits(static_cast<QSerialPort::DataBits>(data_)) &&
              serial_->setParity(paridades[static_cast<int>(parity_)]) &&
              serial_->setStopBits(paradas[static_cast<int>(stop_)]) && serial_->setFlowControl(fluxo);
    if (ok && handShake_ == TQuirHandShake::hsDTR_DSR) ok = serial_->setDataTerminalReady(true);
    if (!ok) Erro(TrocarMarca("Erro ao configurar a porta %s: "_cp, porta_) + QParaTexto(serial_->errorString()));
}

void TQuirDevice::AtivarTCP() {
    // Expects "TCP:host[:port]"; the 4 characters of the prefix are skipped without checking their
    // case.
    std::string resto = porta_.substr(4);
    std::size_t doisPontos = resto.find(':');
    tcpHost_ = resto.substr(0, doisPontos);
    tcpPorta_ = 9100;
    if (doisPontos != std::string::npos) {
        // At most five digits are read. Example: "TCP:impressora:9101" gives port 9101; with no
        // colon the port stays 9100, and "TCP::9100" fails on the empty host.
        auto n = LerInteiro(resto.substr(doisPontos + 1, 5));
        if (!n || *n < 1 || *n > 65535) Erro(TrocarMarca("Porta TCP inválida: %s"_cp, porta_));
        tcpPorta_ = static_cast<int>(*n);
    }
    if (tcpHost_.empty()) Erro(TrocarMarca("Porta TCP inválida: %s"_cp, porta_));
    timeOutMs_ = timeOut_ * 1000;
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QString::fromStdString(Cp1252ParaUtf8(tcpHost_)), static_cast<quint16>(tcpPorta_));
    // A negative timeout is turned into 0, which gives up at once and does not wait forever.
    if (!socket->waitForConnected(std::max(timeOutMs_, 0))) {
        std::string motivo = QParaTexto(socket->errorString());
        socket->abort();
        Erro(TrocarMarca("Não foi possível conectar em %s: "_cp, tcpHost_ + ":" + std::to_string(tcpPorta_)) + motivo);
    }
    tcp_ = std::move(socket);
}

void TQuirDevice::AtivarArquivo() {
    // Device nodes are only opened as a test here; EnviarDispositivo writes to them on each send.
    if (EhDispositivo(NomeArquivo())) {
        const TEscritaDispositivo dispositivo(NomeArquivo());
        if (dispositivo.ErroAbertura()) ErroAbertura(*dispositivo.ErroAbertura());
        return;
    }
    QFile arquivo(QString::fromStdString(NomeArquivo()));
    // Só arquivo comum é apagado: um nome de dispositivo ("/dev/...") é aberto como está
    std::error_code erro;
    // The file is deleted and recreated, so each activation starts an empty file; the QFile closes
    // when it leaves scope.
    if (tipo_ == TQuirDeviceType::dtFile && std::filesystem::is_regular_file(NomeArquivo(), erro)) arquivo.remove();
    if (!arquivo.open(ModoEscrita(tipo_, false))) ErroAbertura(QParaTexto(arquivo.errorString()));
}

void TQuirDevice::ErroAbertura(const std::string& motivo) const {
    // Parallel ports get a message naming the port; the file message below is reached only by
    // other kinds.
    if (tipo_ == TQuirDeviceType::dtParallel) Erro(TrocarMarca("Porta %s não acessível"_cp, porta_));
    Erro(TrocarMarca("Erro ao criar o arquivo %s: "_cp, NomeArquivo()) + motivo);
}

void TQuirDevice::Desativar() {
    if (!ativo_) return;
    GravarLog("Desativar - Porta: " + porta_);
    // The hook is told about deactivation only for hook ports.
    if (tipo_ == TQuirDeviceType::dtHook && HookDesativar) HookDesativar(porta_);
    if (serial_) serial_->close();
    serial_.reset();
    if (tcp_) tcp_->abort();
    tcp_.reset();
    ativo_ = false;
}

// ---- Envio ----

void TQuirDevice::EnviaString(std::string_view dados) {
    // Nothing here checks ativo_: file, parallel, spooler and hook ports can be written without
    // Ativar, while serial and TCP fail inside EnviarQIODevice.
    GravarLog("EnviaString(" + TextoLegivel(dados) + ")");
    switch (tipo_) {
        case TQuirDeviceType::dtSerial:
        case TQuirDeviceType::dtTCP: EnviarQIODevice(dados); break;
        case TQuirDeviceType::dtRawPrinter: EnviarSpooler(dados); break;
        case TQuirDeviceType::dtHook:
            ExigirGancho();
            HookEnviaString(std::string(dados));
            break;
        case TQuirDeviceType::dtFile:
        case TQuirDeviceType::dtParallel: EnviarArquivo(dados); break;
    }
}

void TQuirDevice::EnviarEmPartes(std::string_view dados, const std::function<int64_t(std::string_view)>& escrever) {
    // With no chunk size set, everything goes in one write call. Example: 250 bytes with
    // sendBytesCount_ 100 go out as 100, 100 and 50.
    std::size_t parte = sendBytesCount_ > 0 ? static_cast<std::size_t>(sendBytesCount_) : dados.size();
    std::size_t pos = 0;
    int falhas = 0;
    while (pos < dados.size()) {
        int64_t escritos = escrever(dados.substr(pos, parte));
        // A write may take fewer bytes than offered; the rest is sent from the new position on the
        // next loop.
        if (escritos > 0) {
            pos += static_cast<std::size_t>(escritos);
            falhas = 0;
        } else if (++falhas >= kFalhasEnvio) {
            Erro(TrocarMarca("Erro ao enviar dados para a porta: %s", porta_));
        }
        // The pause follows every chunk, the last one included.
        Pausa(sendBytesInterval_);
    }
}

QIODevice* TQuirDevice::Canal() const {
    // serial_ is checked first; normally only one of the two exists.
    if (serial_) return serial_.get();
    if (tcp_) return tcp_.get();
    return nullptr;
}

void TQuirDevice::EnviarQIODevice(std::string_view dados) {
    QIODevice* canal = Canal();
    if (!canal) Erro(TrocarMarca("Porta %s não está ativa"_cp, porta_));
    EnviarEmPartes(dados, [&](std::string_view parte) -> int64_t {
        int64_t escritos = canal->write(parte.data(), static_cast<qint64>(parte.size()));
        // A refused write counts as no progress, so EnviarEmPartes retries it and stops after
        // kFalhasEnvio.
        if (escritos <= 0) return 0;
        // Each chunk is drained before the next one, so SENDBYTESINTERVAL spaces out bytes that
        // have really left the port.
        EsperarEscoar(*canal);
        return escritos;
    });
}

// Espera a saída dos bytes pendentes. A porta só é dada como parada quando não avança pelo prazo
// depois do tempo que os bytes já aceitos (também os de envios anteriores) ainda levam na linha
// serial: numa linha lenta o sistema só aceita mais quando eles saem, e isso não é a porta parada
void TQuirDevice::EsperarEscoar(QIODevice& canal) {
    using namespace std::chrono;
    const auto agoraMs = [] { return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count(); };
    // Each wait needs a positive timeout; at least 1 ms.
    const int64_t prazoMs = std::max(TimeOutMilissegundos(), 1);
    int64_t ultimoAvanco = agoraMs();
    qint64 pendentes = canal.bytesToWrite();
    while (pendentes > 0) {
        // Example: with the line busy until 5000 ms, the last progress at 4000 ms and a 1000 ms
        // timeout, the port counts as stuck only after 6000 ms.
        const int64_t limite = std::max(ultimoAvanco, linhaLivreMs_) + prazoMs;
        // The wait is kept between 0 and INT32_MAX, the range of Qt's int timeout.
        canal.waitForBytesWritten(static_cast<int>(std::clamp<int64_t>(limite - agoraMs(), 0, INT32_MAX)));
        const qint64 restantes = canal.bytesToWrite();
        const int64_t agora = agoraMs();
        if (restantes < pendentes) {
            // os bytes aceitos agora saem depois dos que já estão na linha
            linhaLivreMs_ = std::max(linhaLivreMs_, agora) + TempoNaLinhaMs(pendentes - restantes);
            ultimoAvanco = agora;
        } else if (agora >= limite) {
            Erro(TrocarMarca("Erro ao enviar dados para a porta: %s", porta_));
        }
        pendentes = restantes;
    }
}

// Tempo que os bytes levam numa linha serial com a configuração da porta (0 nas outras portas)
int64_t TQuirDevice::TempoNaLinhaMs(int64_t bytes) const {
    // Only serial ports get a line time; TCP returns 0 and the plain timeout applies.
    if (tipo_ != TQuirDeviceType::dtSerial) return 0;
    static const double paradas[] = {1, 1.5, 2};
    // Start bit, data bits, one parity bit when parity is on, then the stop bits. Example: 8N1
    // gives 10 bits, so 96 bytes at 9600 baud take 96 × 10 × 1000 / 9600 = 100 ms.
    const double bitsPorByte = 1 + data_ + (parity_ == TQuirSerialParity::pNone ? 0 : 1) +
                               paradas[static_cast<int>(stop_)];
    return static_cast<int64_t>(std::ceil(static_cast<double>(bytes) * bitsPorByte * 1000 / baud_));
}

void TQuirDevice::EnviarArquivo(std::string_view dados) {
    // Device nodes take the write path with a timeout; regular files are written directly.
    if (EhDispositivo(NomeArquivo())) return EnviarDispositivo(dados);
    QFile arquivo(QString::fromStdString(NomeArquivo()));
    // The file is reopened on each send and appended to when it already exists, after Ativar has
    // emptied it.
    if (!arquivo.open(ModoEscrita(tipo_, arquivo.exists()))) {
        if (tipo_ == TQuirDeviceType::dtParallel) Erro(TrocarMarca("Porta %s não acessível"_cp, porta_));
        Erro(TrocarMarca("Erro ao gravar no arquivo %s: "_cp, NomeArquivo()) + QParaTexto(arquivo.errorString()));
    }
    EnviarEmPartes(dados, [&](std::string_view parte) -> int64_t {
        int64_t escritos = arquivo.write(parte.data(), static_cast<qint64>(parte.size()));
        // The flush after each chunk puts the bytes in the file before the pause in
        // EnviarEmPartes.
        arquivo.flush();
        return escritos;
    });
    arquivo.close();
}

// Impressora como dispositivo: o prazo da porta vale para cada trecho parado
void TQuirDevice::EnviarDispositivo(std::string_view dados) {
    TEscritaDispositivo dispositivo(NomeArquivo());
    if (dispositivo.ErroAbertura()) {
        if (tipo_ == TQuirDeviceType::dtParallel) Erro(TrocarMarca("Porta %s não acessível"_cp, porta_));
        Erro(TrocarMarca("Erro ao gravar no arquivo %s: "_cp, NomeArquivo()) + *dispositivo.ErroAbertura());
    }
    // timeOut_ is used as seconds here, at least 1.
    const int prazoSeg = std::max(timeOut_, 1);
    EnviarEmPartes(dados, [&](std::string_view parte) -> int64_t {
        const int64_t escritos = dispositivo.Escrever(parte, prazoSeg * 1000);
        // A negative count means nothing was accepted within the timeout; 0 only counts as a
        // failure in EnviarEmPartes.
        if (escritos < 0)
            Erro(TrocarMarca("Erro ao gravar no arquivo %s: "_cp, NomeArquivo()) +
                 TrocarMarca("a impressora não aceitou dados em %s s (sem papel, desligada ou travada?)"_cp,
                             std::to_string(prazoSeg)));
        return escritos;
    });
}

void TQuirDevice::EnviarSpooler(std::string_view dados) {
    // Each send is a separate spooler job named after NomeDocumento.
    std::string impressora = NomeImpressora();
    // ImprimirBruto returns an error message, or nothing when the job was accepted.
    if (auto erro = ImprimirBruto(impressora, NomeDocumento(), dados))
        Erro(TrocarMarca("Erro ao imprimir em %s: "_cp, impressora) + *erro);
}

std::string TQuirDevice::NomeArquivo() const {
    std::string nome = porta_;
    // Parallel ports map LPTn to /dev/lp(n-1); any other name passes through MapearCaminho.
    if (tipo_ == TQuirDeviceType::dtParallel) return NomeSistemaParalela(nome);
    // The "FILE:" prefix is dropped whatever its case.
    if (Comeca(nome, "FILE:")) nome = nome.substr(5);
    return MapearCaminho(nome).string();
}

std::string TQuirDevice::NomeImpressora() const {
    // "RAW:" is dropped whatever its case.
    std::string nome = Comeca(porta_, "RAW:") ? porta_.substr(4) : porta_;
    std::vector<TImpressoraInstalada> instaladas = ImpressorasInstaladas();
    // "*" takes the printer marked as default, or the first one installed when none is marked.
    if (nome == "*") {
        if (instaladas.empty()) Erro("Erro Nenhuma impressora Padrão foi detectada"_cp);
        auto padrao = std::find_if(instaladas.begin(), instaladas.end(), [](const auto& i) { return i.padrao; });
        return padrao != instaladas.end() ? padrao->nome : instaladas.front().nome;
    }
    for (const TImpressoraInstalada& i : instaladas) {
        if (IguaisSemCaixa(i.nome, nome)) return i.nome;
        // A network name "\\server\queue" also matches the bare queue name. Example: "\\srv\Cupom"
        // matches "cupom".
        if (ComecaCom(i.nome, "\\\\")) {
            std::size_t barra = i.nome.find('\\', 2);
            if (barra != std::string::npos && IguaisSemCaixa(i.nome.substr(barra + 1), nome)) return i.nome;
        }
    }
    // Erro always throws, so the function never reaches its end without a value.
    Erro(TrocarMarca("Impressora não encontrada [%s]"_cp, nome));
}

// ---- Leitura ----

std::string TQuirDevice::LeString(int timeOutMs, int numBytes, const std::string& terminador) {
    GravarLog("LeString(" + std::to_string(timeOutMs) + ", " + std::to_string(numBytes) + ", " +
              TextoLegivel(terminador) + ")");
    // A timeout of 0 or less means the port's own timeout, and a negative total becomes 0.
    int tempo = std::max(timeOutMs > 0 ? timeOutMs : TimeOutMilissegundos(), 0);
    std::string lido;
    if (tipo_ == TQuirDeviceType::dtSerial || tipo_ == TQuirDeviceType::dtTCP)
        lido = LerQIODevice(tempo, numBytes, terminador);
    else if (tipo_ == TQuirDeviceType::dtHook)
        lido = LerHook(tempo, numBytes, terminador);
    GravarLog("LeString <- " + TextoLegivel(lido));
    return lido;
}

namespace {

bool LeituraCompleta(const std::string& lido, int numBytes, const std::string& terminador) {
    // A byte count takes priority over the terminator; with neither, reading is never complete and
    // runs until the time runs out.
    if (numBytes > 0) return lido.size() >= static_cast<std::size_t>(numBytes);
    if (!terminador.empty()) return lido.find(terminador) != std::string::npos;
    return false;
}

std::string SemTerminador(std::string lido, const std::string& terminador) {
    if (!terminador.empty()) {
        std::size_t p = lido.find(terminador);
        // Cuts at the first terminator and drops it together with anything after it.
        if (p != std::string::npos) lido.resize(p);
    }
    return lido;
}

}  // namespace

std::string TQuirDevice::LerQIODevice(int timeOutMs, int numBytes, const std::string& terminador) {
    QIODevice* canal = Canal();
    if (!canal) Erro(TrocarMarca("Porta %s não está ativa"_cp, porta_));
    QDeadlineTimer prazo(timeOutMs);
    std::string lido;
    while (!LeituraCompleta(lido, numBytes, terminador)) {
        // Stops when nothing is buffered and nothing arrives in the time left; with bytes buffered
        // it reads them without waiting.
        if (canal->bytesAvailable() == 0 && !canal->waitForReadyRead(static_cast<int>(prazo.remainingTime()))) break;
        if (numBytes > 0) {
            // Asks only for the bytes still missing, so bytes of a later reply stay in the buffer.
            lido += canal->read(numBytes - static_cast<qint64>(lido.size())).toStdString();
        } else if (!terminador.empty()) {
            char c;
            while (!LeituraCompleta(lido, 0, terminador) && canal->getChar(&c)) lido += c;
        } else {
            lido += canal->readAll().toStdString();
        }
    }
    // A missing count or terminator is an error; a free read returns whatever arrived.
    if ((numBytes > 0 || !terminador.empty()) && !LeituraCompleta(lido, numBytes, terminador))
        Erro(TrocarMarca("Tempo esgotado aguardando resposta da porta %s"_cp, porta_));
    return SemTerminador(std::move(lido), terminador);
}

std::string TQuirDevice::LerHook(int timeOutMs, int numBytes, const std::string& terminador) {
    // Without a read hook the port answers nothing.
    if (!HookLeString) return "";
    QDeadlineTimer prazo(timeOutMs);
    std::string lido;
    do {
        std::string parte;
        // 0 tells the hook there is no byte count and any chunk will do.
        int faltam = numBytes > 0 ? numBytes - static_cast<int>(lido.size()) : 0;
        HookLeString(faltam, static_cast<int>(prazo.remainingTime()), parte);
        // An empty chunk waits 10 ms before asking again, so the loop does not spin.
        if (parte.empty()) Pausar(10);
        lido += parte;
    } while (!LeituraCompleta(lido, numBytes, terminador) && !prazo.hasExpired());
    return SemTerminador(std::move(lido), terminador);
}

void TQuirDevice::Pausar(int ms) const {
    // HookPausa, when set, replaces the real sleep, so tests run without waiting.
    if (HookPausa)
        HookPausa(ms);
    else
        Pausa(ms);
}

void TQuirDevice::Limpar() {
    GravarLog("Limpar");
    if (serial_) serial_->clear();
    // Drains everything that is already buffered or arrives at once, so the next read sees only
    // new replies.
    if (QIODevice* canal = Canal()) {
        while (canal->waitForReadyRead(0)) canal->readAll();
        canal->readAll();
    }
}

int TQuirDevice::TimeOutMilissegundos() const {
    // For serial and TCP the value is the millisecond copy; for other kinds timeOut_ is returned
    // as stored.
    return tipo_ == TQuirDeviceType::dtSerial || tipo_ == TQuirDeviceType::dtTCP ? timeOutMs_ : timeOut_;
}

void TQuirDevice::SetTimeOutMilissegundos(int ms) {
    if (tipo_ == TQuirDeviceType::dtSerial) {
        timeOutMs_ = ms;
        // Serial keeps at least 1 s in timeOut_; 500 ms gives timeOut_ 1 and timeOutMs_ 500.
        timeOut_ = std::max(ms / 1000, 1);
    } else if (tipo_ == TQuirDeviceType::dtTCP) {
        timeOutMs_ = ms;
        // TCP allows 0 s; 500 ms gives timeOut_ 0.
        timeOut_ = std::max(ms / 1000, 0);
    } else {
        // Other kinds store the value in timeOut_ as given, with no unit change.
        timeOut_ = ms;
    }
}

// ---- Parâmetros seriais ----

void TQuirDevice::SetBaud(int baud) {
    // A value out of range throws and leaves the old baud rate in place.
    if (baud < 50 || baud > 4000000)
        Erro("Valor deve estar na faixa de 50 a 4000000.\nNormalmente os equipamentos Seriais utilizam: 9600");
    baud_ = baud;
    // Takes effect at once only on an open serial port; otherwise it is kept for the next Ativar.
    AplicarSerial();
}

void TQuirDevice::SetData(int bits) {
    if (bits < 5 || bits > 8)
        Erro("Valor deve estar na faixa de 5 a 8.\nNormalmente os equipamentos Seriais utilizam: 7 ou 8");
    data_ = bits;
    AplicarSerial();
}

void TQuirDevice::SetParity(TQuirSerialParity p) {
    parity_ = p;
    AplicarSerial();
}

void TQuirDevice::SetStop(TQuirSerialStop s) {
    stop_ = s;
    AplicarSerial();
}

void TQuirDevice::SetHandShake(TQuirHandShake h) {
    handShake_ = h;
    // The two flags follow the handshake so that DeviceToString lists HARDFLOW or SOFTFLOW.
    hardFlow_ = h == TQuirHandShake::hsRTS_CTS;
    softFlow_ = h == TQuirHandShake::hsXON_XOFF;
    AplicarSerial();
}

void TQuirDevice::SetHardFlow(bool ligado) {
    // Turning it off resets the handshake only when RTS/CTS is the one in use; another handshake
    // stays as it is.
    if (ligado)
        SetHandShake(TQuirHandShake::hsRTS_CTS);
    else if (handShake_ == TQuirHandShake::hsRTS_CTS)
        SetHandShake(TQuirHandShake::hsNenhum);
    else
        hardFlow_ = false;
}

void TQuirDevice::SetSoftFlow(bool ligado) {
    if (ligado)
        SetHandShake(TQuirHandShake::hsXON_XOFF);
    else if (handShake_ == TQuirHandShake::hsXON_XOFF)
        SetHandShake(TQuirHandShake::hsNenhum);
    else
        softFlow_ = false;
}

std::string TQuirDevice::DeviceToString(bool apenasDiferentes) const {
    std::vector<std::string> partes;
    // With apenasDiferentes, only values that differ from the defaults are listed. Example: baud
    // 19200 and the rest default gives "BAUD=19200".
    auto incluir = [&](bool difere, const std::string& texto) {
        if (!apenasDiferentes || difere) partes.push_back(texto);
    };
    incluir(baud_ != 9600, "BAUD=" + std::to_string(baud_));
    incluir(data_ != 8, "DATA=" + std::to_string(data_));
    incluir(parity_ != TQuirSerialParity::pNone,
            std::string("PARITY=") + NomeDe(kParidades, static_cast<int>(parity_)));
    incluir(stop_ != TQuirSerialStop::s1, std::string("STOP=") + NomeDe(kParadas, static_cast<int>(stop_)));
    incluir(handShake_ != TQuirHandShake::hsNenhum,
            std::string("HANDSHAKE=") + NomeDe(kHandShakes, static_cast<int>(handShake_)));
    // The flags are listed whenever set, even when only non-default values are asked for.
    if (hardFlow_) partes.push_back("HARDFLOW");
    if (softFlow_) partes.push_back("SOFTFLOW");
    incluir(maxBandwidth_ > 0, "MAXBANDWIDTH=" + std::to_string(maxBandwidth_));
    incluir(sendBytesCount_ > 0, "SENDBYTESCOUNT=" + std::to_string(sendBytesCount_));
    incluir(sendBytesInterval_ > 0, "SENDBYTESINTERVAL=" + std::to_string(sendBytesInterval_));
    std::string r;
    for (const std::string& p : partes) r += (r.empty() ? "" : " ") + p;
    return r;
}

void TQuirDevice::SetParamsString(const std::string& texto) {
    // Each call starts from the defaults, so a key missing from the text returns to its default
    // value.
    baud_ = 9600;
    data_ = 8;
    parity_ = TQuirSerialParity::pNone;
    stop_ = TQuirSerialStop::s1;
    handShake_ = TQuirHandShake::hsNenhum;
    hardFlow_ = softFlow_ = false;
    maxBandwidth_ = sendBytesCount_ = sendBytesInterval_ = 0;
    // Keys and values are uppercased, so "baud=19200" works as well.
    std::string t = Maiusculas(texto);
    auto numero = [&](std::string_view chave) -> std::optional<int> {
        auto v = ValorChave(t, chave);
        if (!v) return std::nullopt;
        auto n = LerInteiro(*v);
        // Numbers that do not fit in an int are treated as missing.
        if (!n || *n < INT32_MIN || *n > INT32_MAX) return std::nullopt;
        return static_cast<int>(*n);
    };
    // Fora da faixa conta como inválido: fica o padrão (texto vindo do PDV.INI não derruba nada)
    if (auto n = numero("BAUD"); n && *n >= 50 && *n <= 4000000) baud_ = *n;
    if (auto n = numero("DATA"); n && *n >= 5 && *n <= 8) data_ = *n;
    if (auto v = ValorChave(t, "PARITY"); v && !v->empty())
        if (auto p = ValorDe(kParidades, v->substr(0, 1))) parity_ = static_cast<TQuirSerialParity>(*p);
    if (auto v = ValorChave(t, "STOP"))
        if (auto s = ValorDe(kParadas, TrocarTodos(*v, ".", ","))) stop_ = static_cast<TQuirSerialStop>(*s);
    if (auto v = ValorChave(t, "HANDSHAKE"))
        if (auto h = ValorDe(kHandShakes, *v)) SetHandShake(static_cast<TQuirHandShake>(*h));
    if (auto n = numero("MAXBANDWIDTH")) maxBandwidth_ = *n;
    if (auto n = numero("SENDBYTESCOUNT")) sendBytesCount_ = *n;
    if (auto n = numero("SENDBYTESINTERVAL")) sendBytesInterval_ = *n;
    // The bare word anywhere in the text turns it on, and it overrides an earlier HANDSHAKE value.
    if (t.find("HARDFLOW") != std::string::npos) SetHardFlow(true);
    if (t.find("SOFTFLOW") != std::string::npos) SetSoftFlow(true);
    // Pushes the whole result to the port at once if it is open.
    AplicarSerial();
}

// ---- Procura de portas ----

void TQuirDevice::AcharPortasSeriais(std::vector<std::string>& lista, int n) {
    lista.clear();
    for (int i = 1; i <= n; ++i) {
        std::string nome = "COM" + std::to_string(i);
        QSerialPort porta(QString::fromStdString(NomeSistemaSerial(nome)));
        // A port that exists but will not open (busy or no permission) is still listed; only a
        // port that does not exist is skipped.
        if (porta.open(QIODevice::ReadWrite) || porta.error() != QSerialPort::DeviceNotFoundError)
            lista.push_back(nome);
        porta.close();
    }
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        std::string local = info.systemLocation().toStdString();
        // Ports found by the system are listed by device path, leaving out ttyS ports, which the
        // COMn loop already tested.
        if (ComecaCom(local, "/dev/ttyS")) continue;  // já procuradas como COMn
        lista.push_back(local);
    }
}

}  // namespace quir
