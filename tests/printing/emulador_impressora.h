#pragma once
// Impressora emulada num processo à parte; guarda os bytes recebidos num arquivo
#include <QDeadlineTimer>
#include <QProcess>

#include <chrono>
#include <optional>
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
        return Esperar(prazoMs, [&](const std::string& r) -> std::optional<std::size_t> {
            if (r.size() < minimo) return std::nullopt;
            return r.size();
        });
    }
    // Bytes recebidos até o fim da `vezes`-ésima ocorrência de `fim` depois de `desde` (ex.: o corte
    // do papel no fim de cada via de um extrato), esperando que ela chegue
    std::string RecebidoAte(const std::string& fim, int vezes = 1, std::size_t desde = 0, int prazoMs = 5000) {
        return Esperar(prazoMs, [&](const std::string& r) -> std::optional<std::size_t> {
            std::size_t final = desde;
            for (int i = 0; i < vezes; ++i) {
                const auto achado = final > r.size() ? std::string::npos : r.find(fim, final);
                if (achado == std::string::npos) return std::nullopt;
                final = achado + fim.size();
            }
            return final;
        });
    }

private:
    // Relê os bytes recebidos até `pronto` dizer quantos deles servem; no fim do prazo, todos
    template <typename Pronto>
    std::string Esperar(int prazoMs, Pronto pronto) {
        QDeadlineTimer prazo(prazoMs);
        for (;;) {
            const std::string r = pasta.Ler("recebido.bin");
            if (const auto servem = pronto(r)) return r.substr(0, *servem);
            if (prazo.hasExpired()) return r;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    QProcess processo_;
    std::string porta_;
};

}  // namespace quir::teste
