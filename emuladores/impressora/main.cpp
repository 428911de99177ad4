// Impressora ESC/POS emulada: escuta numa porta TCP de 127.0.0.1 ou num pseudoterminal,
// guarda todos os bytes recebidos num arquivo e responde às consultas de status e de
// identificação. Na partida escreve na saída padrão o nome da porta a configurar.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <iostream>

#include "emuladores/impressora/estado_impressora.h"
#include "emuladores/impressora/ritmo_leitura.h"

using namespace quir::emulador;

namespace {

// Shared by every TCP connection and by the pseudoterminal path: one output file and one
// TProcessadorConsultas, so a held partial query carries over between connections.
struct TEmulador {
    QFile saida;
    std::filesystem::path arquivoEstado;
    TEstadoImpressora padrao;
    TProcessadorConsultas processador;

    // Guarda os bytes e devolve as respostas às consultas que vieram neles
    std::string Receber(const QByteArray& bytes) {
        // Every received byte is appended, queries included, and flushed at once so the file can
        // be read while the emulator runs.
        saida.write(bytes);
        saida.flush();
        // The state file is reread for each chunk, so editing it changes the next reply without a
        // restart.
        return processador.Receber(bytes.toStdString(), LerEstado(arquivoEstado, padrao));
    }
};

// Writes to standard error and exits with status 2; every startup error goes through here.
void Falhar(const std::string& mensagem) {
    std::cerr << "emulador_impressora: " << mensagem << std::endl;
    std::exit(2);
}

void SetOpcoes(QCommandLineParser& p) {
    p.setApplicationDescription("Impressora ESC/POS emulada");
    p.addHelpOption();
    // Only --saida and one of --tcp or --pty are required; the rest adjust the default state.
    p.addOptions({
        {"saida", "Arquivo onde os bytes recebidos são acrescentados (obrigatório).", "arquivo"},
        {"tcp", "Escuta em 127.0.0.1 nesta porta (0 = porta livre).", "porta"},
        {"pty", "Usa um pseudoterminal (o nome do lado escravo sai na saída padrão)."},
        {"link", "Com --pty, cria também este link simbólico para o pseudoterminal.", "caminho"},
        {"baud", "Com --pty, lê no ritmo de uma linha serial desta velocidade (10 bits por byte).", "n"},
        {"familia", "escpos (padrão), bematech, elgin ou daruma: quais consultas responder.", "familia"},
        {"estado", "Arquivo INI, seção [Impressora], relido a cada consulta.", "arquivo"},
        {"sem-papel", "Sem papel."},
        {"pouco-papel", "Pouco papel."},
        {"tampa-aberta", "Tampa aberta."},
        {"gaveta-aberta", "Gaveta aberta."},
        {"offline", "Desligada (off-line)."},
        {"erro", "Em erro."},
        {"mudo", "Não responde a nenhuma consulta."},
        {"sem-guilhotina", "Sem guilhotina."},
        {"fabricante", "Fabricante informado.", "texto"},
        {"modelo", "Modelo informado.", "texto"},
        {"serial", "Número de série informado.", "texto"},
        {"firmware", "Versão do firmware informada.", "texto"},
        {"colunas", "Colunas (Daruma: 34, 48 ou 52).", "n"},
    });
}

// Builds the default state from the flags; an unknown --familia ends the program.
TEstadoImpressora EstadoDasOpcoes(const QCommandLineParser& p) {
    TEstadoImpressora e;
    if (p.isSet("familia")) {
        auto f = FamiliaPorNome(p.value("familia").toStdString());
        if (!f) Falhar("família desconhecida: " + p.value("familia").toStdString());
        e.familia = *f;
    }
    e.semPapel = p.isSet("sem-papel");
    e.poucoPapel = p.isSet("pouco-papel");
    e.tampaAberta = p.isSet("tampa-aberta");
    e.gavetaAberta = p.isSet("gaveta-aberta");
    e.offLine = p.isSet("offline");
    e.erro = p.isSet("erro");
    e.mudo = p.isSet("mudo");
    // The cutter is present unless --sem-guilhotina is given.
    e.guilhotina = !p.isSet("sem-guilhotina");
    if (p.isSet("fabricante")) e.fabricante = p.value("fabricante").toStdString();
    if (p.isSet("modelo")) e.modelo = p.value("modelo").toStdString();
    if (p.isSet("serial")) e.serial = p.value("serial").toStdString();
    if (p.isSet("firmware")) e.firmware = p.value("firmware").toStdString();
    // A non-numeric --colunas becomes 0, which ConfiguracaoDaruma reports as '0'.
    if (p.isSet("colunas")) e.colunas = p.value("colunas").toInt();
    return e;
}

// Prints on standard output, as one line, the port the client must be set to.
void Anunciar(const std::string& porta) { std::cout << porta << std::endl; }

void EscutarTCP(TEmulador& emulador, QTcpServer& servidor, int porta) {
    // Listens only on the loopback address; port 0 lets the system choose.
    if (!servidor.listen(QHostAddress::LocalHost, static_cast<quint16>(porta)))
        Falhar("não foi possível escutar na porta " + std::to_string(porta) + ": " +
               servidor.errorString().toStdString());
    QObject::connect(&servidor, &QTcpServer::newConnection, [&emulador, &servidor] {
        // Drains every pending connection, since one signal can stand for several.
        while (QTcpSocket* conexao = servidor.nextPendingConnection()) {
            QObject::connect(conexao, &QTcpSocket::readyRead, [&emulador, conexao] {
                std::string resposta = emulador.Receber(conexao->readAll());
                // Replies go back on the same connection that sent the query.
                if (!resposta.empty()) conexao->write(resposta.data(), static_cast<qint64>(resposta.size()));
            });
            // Each socket is deleted after it disconnects.
            QObject::connect(conexao, &QTcpSocket::disconnected, conexao, &QObject::deleteLater);
        }
    });
    // serverPort gives the port actually bound, so with port 0 the announced number is the chosen
    // one.
    Anunciar("TCP:127.0.0.1:" + std::to_string(servidor.serverPort()));
}

// Abre o pseudoterminal em modo bruto; o lado escravo fica aberto também aqui para que o
// mestre não receba fim de linha quando o programa cliente fecha a porta
int AbrirPseudoTerminal(const QString& link) {
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of this process.
    int mestre = posix_openpt(O_RDWR | O_NOCTTY);
    if (mestre < 0 || grantpt(mestre) != 0 || unlockpt(mestre) != 0) Falhar("pseudoterminal indisponível");
    std::string escravo = ptsname(mestre);
    int fdEscravo = open(escravo.c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    if (fdEscravo < 0 || tcgetattr(fdEscravo, &t) != 0) Falhar("não foi possível abrir " + escravo);
    // Raw mode stops the line discipline from translating or buffering the bytes the client sends.
    cfmakeraw(&t);
    tcsetattr(fdEscravo, TCSANOW, &t);
    if (!link.isEmpty()) {
        std::filesystem::path l = link.toStdString();
        std::error_code erro;
        // An existing file at the link path is removed first; that removal's error is dropped
        // because create_symlink sets erro again.
        std::filesystem::remove(l, erro);
        std::filesystem::create_symlink(escravo, l, erro);
        if (erro) Falhar("não foi possível criar o link " + l.string());
    }
    Anunciar(escravo);
    // Returns the master side, the one this program reads and writes; the slave descriptor stays
    // open for the life of the process.
    return mestre;
}

int BaudDaOpcao(const QString& texto) {
    bool ok = false;
    int baud = texto.toInt(&ok);
    // Accepts 50 to 4000000; anything else, or a non-number, ends the program.
    if (!ok || baud < 50 || baud > 4000000) Falhar("velocidade inválida (50 a 4000000): " + texto.toStdString());
    return baud;
}

// Leitura do pseudoterminal no ritmo da linha: a cada poucos milissegundos lê só os bytes que
// a linha teria entregue nesse tempo; o resto espera no pseudoterminal, como numa porta lenta
struct TLeituraRitmada {
    QTimer relogio;
    QElapsedTimer decorrido;
    std::unique_ptr<TRitmoLeitura> ritmo;
};

void LerNoRitmo(int mestre, int baud, const std::function<std::size_t(std::size_t)>& receber, TLeituraRitmada& l) {
    // Non-blocking, so a tick that finds no data returns at once instead of stalling the event
    // loop.
    fcntl(mestre, F_SETFL, fcntl(mestre, F_GETFL) | O_NONBLOCK);
    l.ritmo = std::make_unique<TRitmoLeitura>(baud);
    l.decorrido.start();
    l.relogio.setTimerType(Qt::PreciseTimer);
    QObject::connect(&l.relogio, &QTimer::timeout, [&l, receber] {
        // Measured per tick from the real elapsed time, so a late tick gets a larger allowance.
        double ms = static_cast<double>(l.decorrido.nsecsElapsed()) / 1e6;
        l.decorrido.restart();
        // At most 4096, the size of the read buffer.
        std::size_t liberados = std::min<std::size_t>(l.ritmo->Liberar(ms), 4096);
        // Consumir receives both the count actually read and the count offered.
        if (liberados > 0) l.ritmo->Consumir(receber(liberados), liberados);
    });
    // Fires every 5 ms with a precise timer.
    l.relogio.start(5);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser opcoes;
    SetOpcoes(opcoes);
    opcoes.process(app);
    if (!opcoes.isSet("saida")) Falhar("informe --saida");
    // Exactly one of --tcp and --pty must be given.
    if (opcoes.isSet("tcp") == opcoes.isSet("pty")) Falhar("informe --tcp ou --pty");

    TEmulador emulador;
    emulador.saida.setFileName(opcoes.value("saida"));
    if (!emulador.saida.open(QIODevice::WriteOnly | QIODevice::Append))
        Falhar("não foi possível abrir " + opcoes.value("saida").toStdString());
    // An absent --estado gives an empty path, for which LerEstado returns the default state.
    emulador.arquivoEstado = opcoes.value("estado").toStdString();
    emulador.padrao = EstadoDasOpcoes(opcoes);

    QTcpServer servidor;
    std::unique_ptr<QSocketNotifier> aviso;
    // These live in main's scope because the connected lambdas hold references to them until exec
    // returns.
    TLeituraRitmada ritmo;
    if (opcoes.isSet("baud") && !opcoes.isSet("pty")) Falhar("--baud só vale com --pty");
    if (opcoes.isSet("tcp")) {
        bool ok = false;
        int porta = opcoes.value("tcp").toInt(&ok);
        // The port must be 0 to 65535; 0 asks for any free port.
        if (!ok || porta < 0 || porta > 65535) Falhar("porta TCP inválida");
        EscutarTCP(emulador, servidor, porta);
    } else {
        int mestre = AbrirPseudoTerminal(opcoes.value("link"));
        auto receber = [&emulador, mestre](std::size_t maximo) -> std::size_t {
            char buf[4096];
            // Reads no more than the caller allows and never more than the buffer.
            ssize_t lidos = read(mestre, buf, std::min(maximo, sizeof buf));
            // Nothing available, or an error, counts as zero bytes read.
            if (lidos <= 0) return 0;
            std::string resposta = emulador.Receber(QByteArray(buf, static_cast<qsizetype>(lidos)));
            // The reply is written to the master, so the client reads it on the slave side.
            if (!resposta.empty() && write(mestre, resposta.data(), resposta.size()) < 0)
                std::cerr << "emulador_impressora: falha ao responder" << std::endl;
            return static_cast<std::size_t>(lidos);
        };
        if (opcoes.isSet("baud")) {
            LerNoRitmo(mestre, BaudDaOpcao(opcoes.value("baud")), receber, ritmo);
        } else {
            // Without --baud, reads whenever the master has data, up to 4096 bytes each time.
            aviso = std::make_unique<QSocketNotifier>(mestre, QSocketNotifier::Read);
            QObject::connect(aviso.get(), &QSocketNotifier::activated, [receber] { receber(4096); });
        }
    }
    return app.exec();
}
