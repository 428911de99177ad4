#pragma once
// Apoio dos testes que rodam o programa de verdade num processo: a credencial do dia e uma tela X
// virtual (Xvfb), com gerenciador de janelas (openbox) quando pedido.
#include <unistd.h>

#include <QProcess>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "comum/datahora.h"

namespace quir::teste {

inline std::string CredencialDeHoje(const std::string& prefixo) {
    const TPartesDataHora hoje = Decodificar(Hoje());
    return prefixo + std::to_string(hoje.dia + hoje.mes + hoje.ano);
}

// Tela virtual própria (Xvfb) num número de tela livre, parada no fim. QUIR_TELA_X dá os números
// que se pode usar ("31 131": as telas reservadas para quem roda os testes); sem ela, o primeiro
// livre a partir de um número tirado do processo.
class TTelaVirtual {
public:
    explicit TTelaVirtual(bool comGerenciador = false) {
        for (int numero : Numeros()) {
            if (Pronta()) break;
            IniciarXvfb(numero);
        }
        if (Pronta() && comGerenciador) IniciarGerenciador();
    }
    ~TTelaVirtual() { Parar(); }
    TTelaVirtual(const TTelaVirtual&) = delete;
    TTelaVirtual& operator=(const TTelaVirtual&) = delete;

    // A tela está de pé (e o gerenciador de janelas, quando pedido, já cuida dela)
    bool Pronta() const {
        return !tela_.isEmpty() && (gerenciador_.state() == QProcess::Running || !gerenciadorPedido_);
    }
    const QString& Tela() const { return tela_; }
    void Parar() {
        for (QProcess* processo : {&gerenciador_, &xvfb_}) {
            if (processo->state() == QProcess::NotRunning) continue;
            processo->terminate();
            if (!processo->waitForFinished(10000)) processo->kill();
            processo->waitForFinished(5000);
        }
    }

private:
    static std::vector<int> Numeros() {
        std::vector<int> numeros;
        std::istringstream reservadas(std::getenv("QUIR_TELA_X") ? std::getenv("QUIR_TELA_X") : "");
        for (int n; reservadas >> n;) numeros.push_back(n);
        if (!numeros.empty()) return numeros;
        for (int n = 90 + static_cast<int>(::getpid() % 50); n < 250; ++n) numeros.push_back(n);
        return numeros;
    }
    static bool Ocupada(const std::string& n) {
        return std::filesystem::exists("/tmp/.X11-unix/X" + n) || std::filesystem::exists("/tmp/.X" + n + "-lock");
    }
    void IniciarXvfb(int numero) {
        const std::string n = std::to_string(numero);
        if (Ocupada(n)) return;
        xvfb_.start("Xvfb", {QString(":%1").arg(numero), "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        if (!xvfb_.waitForStarted(5000)) return;
        for (int espera = 0; espera < 100 && xvfb_.state() == QProcess::Running; ++espera) {
            if (std::filesystem::exists("/tmp/.X11-unix/X" + n)) {
                tela_ = QString(":%1").arg(numero);
                return;
            }
            QThread::msleep(100);
        }
    }
    // O openbox anuncia na janela raiz que gerencia a tela; até lá uma janela nova não é decorada
    void IniciarGerenciador() {
        gerenciadorPedido_ = true;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("DISPLAY", tela_);
        gerenciador_.setProcessEnvironment(ambiente);
        gerenciador_.setStandardOutputFile(QProcess::nullDevice());
        gerenciador_.setStandardErrorFile(QProcess::nullDevice());
        gerenciador_.start("openbox", {});
        if (!gerenciador_.waitForStarted(5000)) return;
        for (int espera = 0; espera < 100 && gerenciador_.state() == QProcess::Running; ++espera) {
            QProcess xprop;
            xprop.start("xprop", {"-display", tela_, "-root", "_NET_SUPPORTING_WM_CHECK"});
            if (xprop.waitForFinished(5000) && xprop.readAllStandardOutput().contains("window id")) return;
            QThread::msleep(100);
        }
        gerenciador_.kill();
        gerenciador_.waitForFinished(5000);
    }

    QProcess xvfb_;
    QProcess gerenciador_;
    bool gerenciadorPedido_ = false;
    QString tela_;
};

}  // namespace quir::teste
