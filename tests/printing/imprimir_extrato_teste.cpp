// imprimir-extrato como o técnico o usa: portas de verdade (pseudoterminal lento, impressora
// emulada), documentos ruins e as opções do balcão.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/apoio/dados_reais.h"
#include "tests/apoio/pasta_temporaria.h"
#include "tests/printing/emulador_impressora.h"

using namespace quir;

namespace {

const QString kPrograma = QUIR_BINARIOS "/printing/imprimir-extrato";

struct TExecucao {
    int saida = -1;
    std::string mensagens;  // saída padrão e de erros juntas
};

TExecucao Rodar(const QString& programa, const QStringList& argumentos, int prazoMs) {
    QProcess processo;
    processo.start(programa, argumentos);
    TExecucao r;
    if (!processo.waitForFinished(prazoMs)) {
        processo.kill();
        processo.waitForFinished();
        r.mensagens = "imprimir-extrato não terminou no prazo";
        return r;
    }
    r.saida = processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1;
    r.mensagens = (processo.readAllStandardOutput() + processo.readAllStandardError()).toStdString();
    return r;
}

TExecucao Executar(const QStringList& argumentos, int prazoMs = 20000) { return Rodar(kPrograma, argumentos, prazoMs); }

// Executa medindo o maior uso de memória do programa (KB), gravado em `medida`
TExecucao ExecutarMedindo(const QStringList& argumentos, const std::filesystem::path& medida) {
    return Rodar(QUIR_BINARIOS "/tests/apoio/medir_memoria",
                 QStringList{QString::fromStdString(medida.string()), kPrograma} + argumentos, 20000);
}

QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// CF-e autorizado real com o seu item repetido até `itens` itens (a chave continua válida)
std::string CFeComItens(int itens) {
    const std::string cfe = teste::LerDadoReal("enviardadosvenda/cfe-autorizado.xml");
    const auto ini = cfe.find("<det nItem=\"1\">");
    const auto fim = cfe.find("</det>", ini) + 6;
    const std::string det = cfe.substr(ini, fim - ini);
    std::string dets;
    for (int i = 1; i <= itens; ++i)
        dets += "<det nItem=\"" + std::to_string(i) + "\">" + det.substr(det.find('>') + 1);
    const auto ultimo = cfe.rfind("</det>") + 6;
    return cfe.substr(0, ini) + dets + cfe.substr(ultimo);
}

// Extrato longo numa linha serial lenta: a impressora emulada lê o pseudoterminal no ritmo
// de 9600 baud; o texto inteiro tem de sair, igual ao que vai para um arquivo
TEST(ImprimirExtratoSerial, ExtratoDe400ItensInteiroA9600Baud) {
    teste::TPastaTemporaria pasta;
    pasta.Gravar("venda.xml", CFeComItens(400));
    const TExecucao arquivo = Executar({"--cfe", Q(pasta / "venda.xml"), "--porta", Q(pasta / "ref.txt")});
    ASSERT_EQ(arquivo.saida, 0) << arquivo.mensagens;
    const std::string esperado = pasta.Ler("ref.txt");
    ASSERT_GT(esperado.size(), 28000u);

    teste::TEmulador impressora("escpos", "--pty", {"--baud", "9600"});
    ASSERT_FALSE(impressora.Porta().empty());
    const TExecucao serial = Executar(
        {"--cfe", Q(pasta / "venda.xml"), "--porta", QString::fromStdString(impressora.Porta())}, 120000);
    EXPECT_EQ(serial.saida, 0) << serial.mensagens;
    EXPECT_EQ(serial.mensagens, "");
    const std::string recebido = impressora.Recebido(esperado.size(), 30000);
    EXPECT_EQ(recebido.size(), esperado.size());
    EXPECT_TRUE(recebido == esperado);
}

// Porta que não pode entregar o extrato: erro em português e saída 2, nada dado como impresso
TEST(ImprimirExtrato, PortaQueNaoEntregaEErro) {
    const QString venda = Q(teste::CaminhoDadoReal("enviardadosvenda/cfe-autorizado.xml"));
    for (const char* porta : {"USB001", "DLL", "usb002"}) {
        const TExecucao r = Executar({"--cfe", venda, "--porta", porta});
        EXPECT_EQ(r.saida, 2) << porta << ": " << r.mensagens;
        EXPECT_NE(r.mensagens.find("imprimir-extrato: A porta " + std::string(porta) + " não entrega os dados"),
                  std::string::npos)
            << r.mensagens;
        EXPECT_NE(r.mensagens.find("/dev/usb/lp0"), std::string::npos) << r.mensagens;
    }
}

// O que o técnico precisa no balcão: linhas antes do corte e a linha serial da impressora
TEST(ImprimirExtrato, LinhasAntesDoCorte) {
    const QString venda = Q(teste::CaminhoDadoReal("enviardadosvenda/cfe-autorizado.xml"));
    const std::string corte("\x1dV\0\n", 4);  // corte total da Epson e o fim da linha
    // sem --linhas, as mesmas dez linhas da janela
    for (int linhas : {0, 4, 10}) {
        teste::TPastaTemporaria pasta;
        QStringList args{"--cfe", venda, "--porta", Q(pasta / "saida.txt")};
        if (linhas != 10) args << "--linhas" << QString::number(linhas);
        const TExecucao r = Executar(args);
        ASSERT_EQ(r.saida, 0) << r.mensagens;
        std::string avanco;
        for (int i = 0; i < linhas; ++i) avanco += " \n";
        const std::string saida = pasta.Ler("saida.txt");
        const std::string zera =
            "\x1b@\x1b"
            "2\x1bt\x02\n";  // </zera> da Epson com a página 850
        EXPECT_EQ(saida.substr(saida.size() - std::min(saida.size(), zera.size() + avanco.size() + corte.size())),
                  zera + avanco + corte)
            << linhas;
    }
}

// Impressora serial que ainda não leu nada: o programa fica preso no envio com a porta aberta e
// configurada; devolve a configuração do terminal (quando o controle de fluxo, o último aplicado,
// aparece) e então deixa o extrato sair
termios TerminalDoExtrato(const QStringList& opcoesSeriais) {
    teste::TPastaTemporaria pasta;
    pasta.Gravar("venda.xml", CFeComItens(400));  // maior que o que o pseudoterminal guarda
    termios t{};
    const int mestre = posix_openpt(O_RDWR | O_NOCTTY);
    if (mestre < 0 || (grantpt(mestre) | unlockpt(mestre)) != 0) {
        ADD_FAILURE() << "pseudoterminal";
        return t;
    }
    const std::string escravo = ptsname(mestre);
    const int fd = open(escravo.c_str(), O_RDWR | O_NOCTTY);
    QProcess processo;
    processo.start(kPrograma, QStringList{"--cfe", Q(pasta / "venda.xml"), "--porta", QString::fromStdString(escravo)} +
                                  opcoesSeriais);
    QDeadlineTimer prazo(5000);
    while (!prazo.hasExpired() && (tcgetattr(fd, &t) != 0 || !(t.c_cflag & CRTSCTS)))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    char buf[4096];
    while (processo.state() != QProcess::NotRunning) {
        pollfd p{mestre, POLLIN, 0};
        if (poll(&p, 1, 50) > 0 && read(mestre, buf, sizeof buf) <= 0) break;
        processo.waitForFinished(0);
    }
    processo.waitForFinished(5000);
    EXPECT_EQ(processo.exitCode(), 0) << processo.readAllStandardError().toStdString();
    EXPECT_EQ(processo.readAllStandardError().toStdString(), "");
    close(fd);
    close(mestre);
    return t;
}

TEST(ImprimirExtrato, VelocidadeParidadeEFluxoDaPortaSerial) {
    const termios t = TerminalDoExtrato({"--baud", "19200", "--paridade", "O", "--fluxo", "rts"});
    EXPECT_TRUE(t.c_cflag & CRTSCTS);
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B19200));
    // O pseudoterminal do Linux recusa a paridade par e o DTR e não guarda o bit "com paridade";
    // da ímpar fica o bit PARODD
    EXPECT_TRUE(t.c_cflag & PARODD);
}

// Os parâmetros de [PosPrinter] ParamsString do PDV.INI (velocidade, paridade, bits de parada,
// controle de fluxo) chegam à porta; --baud vale por cima deles. O pseudoterminal recusa 7 bits
// de dados: os bits de dados são conferidos na configuração da porta do extrato da janela.
TEST(ImprimirExtrato, ParametrosDoPdvIniNaPortaSerial) {
    const QString parametros = "BAUD=115200 PARITY=O STOP=2 HANDSHAKE=RTS/CTS";
    termios t = TerminalDoExtrato({"--parametros", parametros});
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B115200));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(t.c_cflag & PARODD);
    EXPECT_TRUE(t.c_cflag & CRTSCTS);
    t = TerminalDoExtrato({"--parametros", parametros, "--baud", "4800"});
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B4800));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
}

// Extrato de cancelamento só com o cancelamento desta venda: o par real dos dados de teste (a
// chCanc é de outra venda) é recusado com saída 1 e nada vai para a impressora
TEST(ImprimirExtrato, CancelamentoDeOutraVendaRecusado) {
    teste::TPastaTemporaria pasta;
    pasta.Gravar("da-venda.xml", teste::CancelamentoDaVendaReal());
    const QString venda = Q(teste::CaminhoDadoReal("enviardadosvenda/cfe-autorizado.xml"));
    const TExecucao outra = Executar({"--cfe", venda, "--canc",
                                      Q(teste::CaminhoDadoReal("cancelarultimavenda/cfecanc-autorizado.xml")),
                                      "--porta", Q(pasta / "saida.txt")});
    EXPECT_EQ(outra.saida, 1) << outra.mensagens;
    EXPECT_NE(outra.mensagens.find("imprimir-extrato: O CFe-Canc não é o cancelamento desta venda: chCanc "
                                   "\"CFe35150908723218000186599000040190000360539948\", chave da venda "
                                   "\"CFe35150708723218000186599000040190000215133408\""),
              std::string::npos)
        << outra.mensagens;
    EXPECT_FALSE(std::filesystem::exists(pasta / "saida.txt"));
    const TExecucao daVenda = Executar(
        {"--cfe", venda, "--canc", Q(pasta / "da-venda.xml"), "--porta", Q(pasta / "saida.txt")});
    EXPECT_EQ(daVenda.saida, 0) << daVenda.mensagens;
    EXPECT_NE(pasta.Ler("saida.txt").find("CANCELAMENTO"), std::string::npos);
}

// CF-e real acentuado na forma dos equipamentos (declaração sem codificação, UTF-8): os acentos
// saem certos na página da impressora
TEST(ImprimirExtrato, VendaAcentuadaNaFormaDosEquipamentos) {
    teste::TPastaTemporaria pasta;
    const TExecucao r = Executar({"--cfe", Q(teste::CaminhoDadoReal("enviardadosvenda/cfe-autorizado-acentuado.xml")),
                                  "--pagina", "2", "--porta", Q(pasta / "saida.txt")});
    ASSERT_EQ(r.saida, 0) << r.mensagens;
    const std::string saida = pasta.Ler("saida.txt");
    EXPECT_NE(saida.find("PADARIA S\xC7O JO\xC7O LTDA"), std::string::npos);  // "Ã" na cp850
    EXPECT_NE(saida.find("P\xC7O FRANC\xD2S"), std::string::npos);
    EXPECT_EQ(saida.find("\xC3"), std::string::npos);
}

TEST(ImprimirExtrato, AjudaNomeiaOFabricanteDeCadaModelo) {
    const TExecucao r = Executar({"--help"});
    ASSERT_EQ(r.saida, 0);
    for (const char* trecho : {"0 Texto", "1 EscPosEpson (Epson", "2 EscBematech (Bematech", "3 EscDaruma (Daruma",
                               "4 EscVox (Elgin", "5 EscDiebold (Diebold", "6 EscEpsonP2 (Epson", "--linhas", "--baud",
                               "--paridade", "--fluxo", "/dev/usb/lp0", "RAW:"})
        EXPECT_NE(r.mensagens.find(trecho), std::string::npos) << trecho;
}

TEST(ImprimirExtrato, OpcoesSeriaisInvalidas) {
    const QString venda = Q(teste::CaminhoDadoReal("enviardadosvenda/cfe-autorizado.xml"));
    struct Caso {
        QStringList argumentos;
        const char* trecho;
    } casos[] = {
        {{"--baud", "10"}, "argumento inválido: --baud"},        {{"--baud", "x"}, "argumento inválido: --baud"},
        {{"--paridade", "X"}, "argumento inválido: --paridade"}, {{"--fluxo", "sim"}, "argumento inválido: --fluxo"},
        {{"--linhas", "-1"}, "argumento inválido: --linhas"},
    };
    for (const Caso& c : casos) {
        const TExecucao r = Executar(QStringList{"--cfe", venda} + c.argumentos);
        EXPECT_EQ(r.saida, 1) << r.mensagens;
        EXPECT_NE(r.mensagens.find(c.trecho), std::string::npos) << r.mensagens;
    }
}

// Documento que não é o CF-e (ou CFe-Canc) autorizado inteiro: recusado com a razão e saída 1,
// sem nada ir para a impressora
TEST(ImprimirExtrato, DocumentoQueNaoEhCFeCompletoERecusado) {
    teste::TPastaTemporaria pasta;
    const std::string venda = teste::LerDadoReal("enviardadosvenda/cfe-autorizado.xml");
    const std::string canc = teste::LerDadoReal("cancelarultimavenda/cfecanc-autorizado.xml");
    const std::string resposta = "123456|06000|0000|Emitido com sucesso + conteudo notas.|||";
    struct Caso {
        const char* cfe;
        const char* cancelamento;
        std::string mensagem;
    } casos[] = {
        {"canc.xml", nullptr, "canc.xml: O documento não é um CF-e: o elemento raiz é <CFeCanc>"},
        {"resposta.txt", nullptr, "resposta.txt: O documento não é um CF-e: não há um elemento <CFe>"},
        {"cortado.xml", nullptr, "cortado.xml: O CF-e está incompleto: falta a tag de fechamento </numeroCaixa>"},
        {"venda.xml", "venda.xml", "venda.xml: O documento não é um CFe-Canc: o elemento raiz é <CFe>"},
        {"venda.xml", "pedido.xml", "pedido.xml: O CFe-Canc não tem a chave de acesso (atributo Id de infCFe)"},
    };
    pasta.Gravar("venda.xml", venda);
    pasta.Gravar("canc.xml", canc);
    pasta.Gravar("resposta.txt", resposta);
    pasta.Gravar("cortado.xml", venda.substr(0, 900));
    pasta.Gravar("pedido.xml", teste::LerDadoReal("cancelarultimavenda/cfecanc.xml"));
    for (const Caso& c : casos) {
        QStringList args{"--cfe", Q(pasta / c.cfe), "--porta", Q(pasta / "saida.txt")};
        if (c.cancelamento) args << "--canc" << Q(pasta / c.cancelamento);
        const TExecucao r = Executar(args);
        EXPECT_EQ(r.saida, 1) << c.mensagem;
        EXPECT_NE(r.mensagens.find("imprimir-extrato: " + (pasta / "").string() + c.mensagem), std::string::npos)
            << r.mensagens;
        EXPECT_FALSE(std::filesystem::exists(pasta / "saida.txt")) << c.mensagem;
    }
}

// Documento gigante: recusado pelo tamanho antes de ser lido, com a memória do programa pequena
TEST(ImprimirExtrato, DocumentoGiganteRecusadoSemLer) {
    teste::TPastaTemporaria pasta;
    const std::string venda = teste::LerDadoReal("enviardadosvenda/cfe-autorizado.xml");
    const auto nome = venda.find("<xNome>") + 7;
    // gravados aos pedaços, sem um texto de 50 MB na memória do teste
    const auto gravarGigante = [&](const char* arquivo, const std::string& antes, char recheio,
                                   const std::string& depois) {
        std::ofstream saida(pasta / arquivo, std::ios::binary);
        const std::string pedaco(std::size_t{1} << 20, recheio);
        saida << antes;
        for (int i = 0; i < 50; ++i) saida << pedaco;
        saida << depois;
    };
    gravarGigante("menores.xml", "", '<', "");
    gravarGigante("xnome.xml", venda.substr(0, nome), 'A', venda.substr(nome));
    for (const char* arquivo : {"menores.xml", "xnome.xml"}) {
        const TExecucao r = ExecutarMedindo({"--cfe", Q(pasta / arquivo), "--porta", Q(pasta / "saida.txt")},
                                            pasta / "memoria.txt");
        EXPECT_EQ(r.saida, 1) << arquivo;
        EXPECT_NE(r.mensagens.find(": Documento com "), std::string::npos) << r.mensagens;
        EXPECT_NE(r.mensagens.find("não foi lido"), std::string::npos) << r.mensagens;
        EXPECT_FALSE(std::filesystem::exists(pasta / "saida.txt")) << arquivo;
        // cada documento tem 50 MB: lido inteiro, passaria desta marca
        long kb = -1;
        std::ifstream(pasta / "memoria.txt") >> kb;
        EXPECT_GT(kb, 0) << arquivo;
        EXPECT_LT(kb, 45 * 1024) << arquivo << ": KB usados pelo imprimir-extrato";
    }
}

// Página sem comando no modelo: o extrato sai numa página que a impressora tem, com aviso
TEST(ImprimirExtrato, PaginaSemComandoNoModeloAvisaEUsaA850) {
    const QString venda = Q(teste::CaminhoDadoReal("enviardadosvenda/cfe-autorizado.xml"));
    struct Caso {
        const char* modelo;
        const char* pagina;
        std::string aviso;  // vazio: a página escolhida serve
        std::string comando;
    } casos[] = {
        {"2", "6",
         "imprimir-extrato: aviso: o modelo EscBematech não tem comando para a página cp1252; o extrato sai "
         "na página cp850",
         "\x1bt\x02"},
        {"1", "5",
         "imprimir-extrato: aviso: o modelo EscPosEpson não tem comando para a página UTF-8; o extrato sai "
         "na página cp850",
         "\x1bt\x02"},
        {"2", "5", "", "\x1bt\x08"},
    };
    for (const Caso& c : casos) {
        teste::TPastaTemporaria pasta;
        const TExecucao r = Executar(
            {"--cfe", venda, "--modelo", c.modelo, "--pagina", c.pagina, "--porta", Q(pasta / "saida.txt")});
        EXPECT_EQ(r.saida, 0) << r.mensagens;
        EXPECT_EQ(r.mensagens, c.aviso.empty() ? "" : c.aviso + "\n");
        EXPECT_NE(pasta.Ler("saida.txt").find(c.comando), std::string::npos) << c.modelo << " " << c.pagina;
    }
}

}  // namespace
