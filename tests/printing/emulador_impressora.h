#pragma once
// Impressora emulada num processo à parte; guarda os bytes recebidos num arquivo
#include <QDeadlineTimer>
#include <QProcess>

#include <chrono>
#include <string>
#include <thread>

#include "tests/apoio/pasta_temporaria.h"

namespace quir::teste {

class TEmulador {
public:
    teste::TPastaTemporaria pasta;

    // extras: outras opções do emulador (ex.: "--baud", "9600" com --pty)
    TEmulador(const std::string& familia, const std::string& transporte = "--tcp=0", const QStringList& extras = {}) {
        QStringList args{QString::fromStdString(transporte),
                         "--familia",
                         QString::fromStdString(familia),
                         "--saida",
                         QString::fromStdString((pasta / "recebido.bin").string()),
                         "--estado",
                         QString::fromStdString((pasta / "estado.ini").string())};
        args << extras;
        processo_.start(QUIR_BINARIOS "/emuladores/impressora/emulador_impressora", args);
        if (processo_.waitForStarted(5000) && processo_.waitForReadyRead(5000))
            porta_ = processo_.readLine().trimmed().toStdString();
    }
    ~TEmulador() {
        processo_.kill();
        processo_.waitForFinished(5000);
    }
    const std::string& Porta() const { return porta_; }
    void Estado(const std::string& linhas) { pasta.Gravar("estado.ini", "[Impressora]\r\n" + linhas); }
    // Bytes recebidos, esperando até chegarem pelo menos `minimo`
    std::string Recebido(std::size_t minimo, int prazoMs = 3000) {
        QDeadlineTimer prazo(prazoMs);
        std::string r = pasta.Ler("recebido.bin");
        while (r.size() < minimo && !prazo.hasExpired()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            r = pasta.Ler("recebido.bin");
        }
        return r;
    }
    // Bytes recebidos até o fim da `vezes`-ésima ocorrência de `fim` depois de `desde` (ex.: o corte
    // do papel no fim de cada via de um extrato), esperando que ela chegue
    std::string RecebidoAte(const std::string& fim, int vezes = 1, std::size_t desde = 0, int prazoMs = 5000) {
        QDeadlineTimer prazo(prazoMs);
        for (;;) {
            const std::string r = pasta.Ler("recebido.bin");
            std::size_t final = desde;
            for (int i = 0; i < vezes && final != std::string::npos; ++i) {
                const auto achado = final > r.size() ? std::string::npos : r.find(fim, final);
                final = achado == std::string::npos ? achado : achado + fim.size();
            }
            if (final != std::string::npos) return r.substr(0, final);
            if (prazo.hasExpired()) return r;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

private:
    QProcess processo_;
    std::string porta_;
};

}  // namespace quir::teste
