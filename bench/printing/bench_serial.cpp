// Vazão de um extrato numa impressora serial de 9600, 4800 e 1200 baud (uns 30 KB, 15 KB e 4 KB,
// cada um uns 30 segundos de linha): a impressora emulada lê o pseudoterminal no ritmo da linha. O
// contador "fracao_da_linha" é a vazão obtida sobre a taxa da linha (baud / 10 bytes/s, dez bits
// por byte); perto de 1 quer dizer que a porta mantém a impressora ocupada o tempo todo, e o
// extrato chega inteiro (sem ele o caso termina com erro).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include "bench/printing/extrato_bench.h"
#include "printing/posprinter.h"

namespace {

constexpr double kBitsPorByte = 10;

// As portas do Qt precisam do objeto de aplicação
void GarantirAplicacaoQt() {
    static int argc = 1;
    static char nome[] = "bench_serial";
    static char* argv[] = {nome, nullptr};
    static std::unique_ptr<QCoreApplication> aplicacao = QCoreApplication::instance()
                                                             ? nullptr
                                                             : std::make_unique<QCoreApplication>(argc, argv);
}

// Impressora emulada lendo o pseudoterminal no ritmo da linha
class TImpressoraLenta {
public:
    TImpressoraLenta(const QString& saida, int baud) : saida_(saida) {
        processo_.start(QUIR_EMULADOR_IMPRESSORA,
                        {"--pty", "--baud", QString::number(baud), "--saida", saida, "--familia", "escpos"});
        if (processo_.waitForStarted(5000) && processo_.waitForReadyRead(5000))
            porta_ = processo_.readLine().trimmed().toStdString();
    }
    ~TImpressoraLenta() {
        processo_.kill();
        processo_.waitForFinished(5000);
    }
    const std::string& Porta() const { return porta_; }
    // Espera a impressora ter lido `total` bytes; falso se ela parar de ler por 5 s
    bool Esperar(qint64 total) const {
        qint64 anterior = -1;
        QElapsedTimer parado;
        parado.start();
        for (qint64 lidos = 0; (lidos = QFileInfo(saida_).size()) < total;) {
            if (lidos != anterior) parado.restart();
            if (parado.hasExpired(5000)) return false;
            anterior = lidos;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

private:
    QString saida_;
    QProcess processo_;
    std::string porta_;
};

// Argumentos: velocidade da linha e itens do extrato
void BM_ExtratoSerial(benchmark::State& estado) {
    const int baud = static_cast<int>(estado.range(0));
    const int itens = static_cast<int>(estado.range(1));
    GarantirAplicacaoQt();
    QTemporaryDir pasta;
    const QString saida = pasta.filePath("recebido.bin");
    TImpressoraLenta emulada(saida, baud);
    if (emulada.Porta().empty()) {
        estado.SkipWithError("impressora emulada não subiu");
        return;
    }
    quir::TQuirPosPrinter impressora;
    impressora.SetModelo(quir::TQuirPosPrinterModelo::ppEscPosEpson);
    impressora.SetPorta(emulada.Porta());
    impressora.Device().SetBaud(baud);
    qint64 enviados = 0;
    impressora.OnEnviarStringDevice = [&](const std::string& bytes, bool&) {
        enviados += static_cast<qint64>(bytes.size());
    };
    const std::string extrato = quir::bench::Extrato(itens);
    impressora.Ativar();
    double segundos = 0;
    qint64 porExtrato = 0;
    for (auto _ : estado) {
        const qint64 antes = enviados;
        QElapsedTimer relogio;
        relogio.start();
        try {
            impressora.Imprimir(extrato);
        } catch (const std::exception& e) {
            estado.SkipWithError(e.what());
            return;
        }
        if (!emulada.Esperar(enviados)) {
            estado.SkipWithError("a impressora emulada parou de ler");
            return;
        }
        const double tempo = static_cast<double>(relogio.nsecsElapsed()) / 1e9;
        estado.SetIterationTime(tempo);
        segundos += tempo;
        porExtrato = enviados - antes;
    }
    impressora.Desativar();
    const double taxaLinha = baud / kBitsPorByte;
    estado.counters["bytes_extrato"] = static_cast<double>(porExtrato);
    estado.counters["fracao_da_linha"] = static_cast<double>(enviados) / segundos / taxaLinha;
    estado.SetBytesProcessed(enviados);
}
BENCHMARK(BM_ExtratoSerial)
    ->Args({9600, 400})
    ->Args({4800, 200})
    ->Args({1200, 45})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
