#pragma once
// Porta de comunicação da impressora: serial, paralela, arquivo, TCP, fila de impressão
// em modo bruto ou funções de gancho ("hook").
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;
class QSerialPort;
class QTcpSocket;

namespace quir {

enum class TQuirDeviceType { dtFile, dtSerial, dtParallel, dtTCP, dtRawPrinter, dtHook };
enum class TQuirSerialParity { pNone, pOdd, pEven, pMark, pSpace };
enum class TQuirSerialStop { s1, s1eMeio, s2 };
enum class TQuirHandShake { hsNenhum, hsXON_XOFF, hsRTS_CTS, hsDTR_DSR };

// Erro da porta; what() em CP1252
class EQuirDeviceErro : public std::runtime_error {
public:
    explicit EQuirDeviceErro(const std::string& mensagem) : std::runtime_error(mensagem) {}
};

// Tipo da porta pelo nome (sem diferença de caixa, primeira regra que casa)
TQuirDeviceType DeduzirTipoPorta(std::string_view porta);

class TQuirDevice {
public:
    using THookAtivar = std::function<void(const std::string& porta, const std::string& parametros)>;
    using THookDesativar = std::function<void(const std::string& porta)>;
    using THookEnviaString = std::function<void(const std::string& dados)>;
    using THookLeString = std::function<void(int numBytes, int timeOut, std::string& dados)>;

    TQuirDevice();
    ~TQuirDevice();
    TQuirDevice(const TQuirDevice&) = delete;
    TQuirDevice& operator=(const TQuirDevice&) = delete;

    const std::string& Porta() const { return porta_; }
    void SetPorta(const std::string& porta);
    TQuirDeviceType Tipo() const { return tipo_; }
    bool Ativo() const { return ativo_; }
    bool EhSerial() const { return tipo_ == TQuirDeviceType::dtSerial; }
    // Serial, TCP ou gancho: portas que respondem
    bool EhBidirecional() const;

    void Ativar();
    void Desativar();
    void EnviaString(std::string_view dados);
    // timeOutMs 0 = o da porta; numBytes > 0 lê exatamente essa quantidade; senão, com
    // terminador, lê até ele (sem incluí-lo); senão, o que chegar dentro do tempo
    std::string LeString(int timeOutMs = 0, int numBytes = 0, const std::string& terminador = "");
    void Limpar();

    int TimeOut() const { return timeOut_; }
    void SetTimeOut(int segundos) { timeOut_ = segundos; }
    int TimeOutMilissegundos() const;
    void SetTimeOutMilissegundos(int ms);

    // Parâmetros seriais
    int Baud() const { return baud_; }
    void SetBaud(int baud);
    int Data() const { return data_; }
    void SetData(int bits);
    TQuirSerialParity Parity() const { return parity_; }
    void SetParity(TQuirSerialParity p);
    TQuirSerialStop Stop() const { return stop_; }
    void SetStop(TQuirSerialStop s);
    TQuirHandShake HandShake() const { return handShake_; }
    void SetHandShake(TQuirHandShake h);
    bool SoftFlow() const { return softFlow_; }
    void SetSoftFlow(bool ligado);
    bool HardFlow() const { return hardFlow_; }
    void SetHardFlow(bool ligado);
    int MaxBandwidth() const { return maxBandwidth_; }
    void SetMaxBandwidth(int v) { maxBandwidth_ = v; }
    int SendBytesCount() const { return sendBytesCount_; }
    void SetSendBytesCount(int v) { sendBytesCount_ = v; }
    int SendBytesInterval() const { return sendBytesInterval_; }
    void SetSendBytesInterval(int v) { sendBytesInterval_ = v; }

    // "BAUD=19200 HANDSHAKE=RTS/CTS HARDFLOW": só o que difere do padrão
    std::string ParamsString() const { return DeviceToString(true); }
    void SetParamsString(const std::string& texto);
    std::string DeviceToString(bool apenasDiferentes) const;

    std::string NomeDocumento() const;
    void SetNomeDocumento(const std::string& nome) { nomeDocumento_ = nome; }
    bool ProcessMessages() const { return processMessages_; }
    void SetProcessMessages(bool v) { processMessages_ = v; }
    const std::string& ArqLOG() const { return arqLog_; }
    void SetArqLOG(const std::string& arquivo) { arqLog_ = arquivo; }

    THookAtivar HookAtivar;
    THookDesativar HookDesativar;
    THookEnviaString HookEnviaString;
    THookLeString HookLeString;
    // Espera entre o pedido e a resposta da impressora; sem gancho, o tempo passa de verdade
    std::function<void(int ms)> HookPausa;
    void Pausar(int ms) const;

    // Portas seriais presentes: "COM1".."COMn" que não faltam, mais as /dev/tty* do sistema
    void AcharPortasSeriais(std::vector<std::string>& lista, int n);

    void GravarLog(std::string_view texto) const;

private:
    [[noreturn]] void Erro(const std::string& mensagem) const;
    void ExigirGancho() const;
    void AtivarSerial();
    void AtivarTCP();
    void AtivarArquivo();
    [[noreturn]] void ErroAbertura(const std::string& motivo) const;
    void AplicarSerial();
    void EnviarEmPartes(std::string_view dados, const std::function<int64_t(std::string_view)>& escrever);
    void EnviarQIODevice(std::string_view dados);
    void EsperarEscoar(QIODevice& canal);
    int64_t TempoNaLinhaMs(int64_t bytes) const;
    void EnviarArquivo(std::string_view dados);
    void EnviarDispositivo(std::string_view dados);
    void EnviarSpooler(std::string_view dados);
    std::string LerQIODevice(int timeOutMs, int numBytes, const std::string& terminador);
    std::string LerHook(int timeOutMs, int numBytes, const std::string& terminador);
    QIODevice* Canal() const;
    std::string NomeArquivo() const;
    std::string NomeImpressora() const;

    std::string porta_;
    TQuirDeviceType tipo_ = TQuirDeviceType::dtRawPrinter;
    bool ativo_ = false;
    int timeOut_ = 3;
    // Instante (relógio monotônico, ms) em que a linha serial acaba de transmitir o que a porta já aceitou
    int64_t linhaLivreMs_ = 0;
    int timeOutMs_ = 3000;
    int baud_ = 9600;
    int data_ = 8;
    TQuirSerialParity parity_ = TQuirSerialParity::pNone;
    TQuirSerialStop stop_ = TQuirSerialStop::s1;
    TQuirHandShake handShake_ = TQuirHandShake::hsNenhum;
    bool softFlow_ = false;
    bool hardFlow_ = false;
    int maxBandwidth_ = 0;
    int sendBytesCount_ = 0;
    int sendBytesInterval_ = 0;
    std::string nomeDocumento_;
    bool processMessages_ = true;
    std::string arqLog_;
    std::string tcpHost_;
    int tcpPorta_ = 9100;
    std::unique_ptr<QSerialPort> serial_;
    std::unique_ptr<QTcpSocket> tcp_;
};

}  // namespace quir
