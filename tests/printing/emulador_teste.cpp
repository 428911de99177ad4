// Status e identificação lidos da impressora emulada (processo à parte, por TCP ou pseudoterminal).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>

#include <thread>

#include "emuladores/impressora/estado_impressora.h"
#include "emuladores/impressora/ritmo_leitura.h"
#include "printing/modelos_esc.h"
#include "printing/posprinter.h"
#include "tests/apoio/pasta_temporaria.h"
#include "tests/printing/emulador_impressora.h"

using namespace quir;
using quir::teste::TEmulador;
using M = TQuirPosPrinterModelo;
using S = TQuirPosTipoStatus;

namespace {

// Members are built in declaration order, so the emulator has already printed its port before the
// constructor body hands it to the printer. They are destroyed in reverse, so the printer goes
// before the emulator process is killed.
struct TImpressoraEmulada {
    TEmulador emulador;
    TQuirPosPrinter impressora;
    TImpressoraEmulada(M modelo, const std::string& familia, const std::string& transporte = "--tcp=0")
        : emulador(familia, transporte) {
        impressora.SetModelo(modelo);
        impressora.SetPorta(emulador.Porta());
    }
};

// One state line for the emulator's state file, plus the status each of the four families should
// decode from it. The empty state expects no flags at all.
struct CasoStatus {
    const char* estado;
    TQuirPosStatus epson, bematech, elgin, daruma;
};

// The elgin column is empty for Erro=1 and Imprimindo=1, so that family is expected to report
// neither flag. Mudo=1 must come back as stErroLeitura for every family.
const CasoStatus kCasosStatus[] = {
    {"", {}, {}, {}, {}},
    {"SemPapel=1", {S::stSemPapel}, {S::stSemPapel}, {S::stSemPapel}, {S::stSemPapel}},
    {"PoucoPapel=1", {S::stPoucoPapel}, {S::stPoucoPapel}, {S::stPoucoPapel}, {S::stPoucoPapel}},
    {"TampaAberta=1", {S::stTampaAberta}, {S::stTampaAberta}, {S::stTampaAberta}, {S::stTampaAberta}},
    {"GavetaAberta=1", {S::stGavetaAberta}, {S::stGavetaAberta}, {S::stGavetaAberta}, {S::stGavetaAberta}},
    {"OffLine=1", {S::stOffLine}, {S::stOffLine}, {S::stOffLine}, {S::stOffLine}},
    {"Erro=1", {S::stErro}, {S::stErro}, {}, {S::stErro}},
    {"Imprimindo=1", {S::stImprimindo}, {S::stImprimindo}, {}, {S::stImprimindo}},
    {"Mudo=1", {S::stErroLeitura}, {S::stErroLeitura}, {S::stErroLeitura}, {S::stErroLeitura}},
};

// esperado is a pointer to a member that selects one column of CasoStatus, so the single table
// kCasosStatus serves all four parameter values.
struct CasoModelo {
    M modelo;
    const char* familia;
    TQuirPosStatus CasoStatus::*esperado;
};

class StatusEmulado : public ::testing::TestWithParam<CasoModelo> {};

// Probes every enum value from 0 through stErroLeitura and joins the names that are set. On a
// mismatch, the failure message then shows readable flag lists. Values after stErroLeitura are
// never listed.
std::string Nomes(TQuirPosStatus s) {
    std::string r;
    for (int i = 0; i <= static_cast<int>(S::stErroLeitura); ++i)
        if (s.Tem(static_cast<S>(i))) r += std::string(NomeStatus(static_cast<S>(i))) + " ";
    return r;
}

// Each case rewrites the whole state file, header included, so flags from the previous case do not
// carry over. LerStatusImpressora is called without Ativar.
TEST_P(StatusEmulado, CadaBitDoStatus) {
    TImpressoraEmulada t(GetParam().modelo, GetParam().familia);
    ASSERT_FALSE(t.emulador.Porta().empty());
    for (const CasoStatus& c : kCasosStatus) {
        t.emulador.Estado(std::string(c.estado) + "\r\n");
        EXPECT_EQ(Nomes(t.impressora.LerStatusImpressora(1)), Nomes(c.*GetParam().esperado)) << c.estado;
    }
    EXPECT_FALSE(t.impressora.Ativo());  // a porta volta fechada como estava
}

// The name generator uses familia, so each instance is named after its family, for example escpos.
INSTANTIATE_TEST_SUITE_P(Modelos, StatusEmulado,
                         ::testing::Values(CasoModelo{M::ppEscPosEpson, "escpos", &CasoStatus::epson},
                                           CasoModelo{M::ppEscBematech, "bematech", &CasoStatus::bematech},
                                           CasoModelo{M::ppEscVox, "elgin", &CasoStatus::elgin},
                                           CasoModelo{M::ppEscDaruma, "daruma", &CasoStatus::daruma}),
                         [](const auto& info) { return std::string(info.param.familia); });

// Both SemPapel and TampaAberta are set, yet the expected message names only the open cover. FAIL
// inside the try marks the test failed if Imprimir returns without throwing.
TEST(Emulador, VerificarImpressoraRecusaSemPapel) {
    TImpressoraEmulada t(M::ppEscBematech, "bematech");
    t.emulador.Estado("SemPapel=1\r\nTampaAberta=1\r\n");
    t.impressora.Ativar();
    t.impressora.VerificarImpressora = true;
    try {
        t.impressora.Imprimir("x");
        FAIL() << "esperava erro";
    } catch (const EPosPrinterException& e) {
        EXPECT_EQ(std::string(e.what()), "Impressora com Tampa Aberta");
    }
}

// Every family receives the same state, but the expected texts differ. Some keep Fabricante and
// Firmware as stored, others pad the model to a fixed width and give a different firmware, and the
// daruma row drops Serial and adds Colunas and CodPage.
TEST(Emulador, IdentificacaoDosModelos) {
    struct Caso {
        M modelo;
        const char* familia;
        std::string esperado;
    } casos[] = {
        {M::ppEscPosEpson, "escpos",
         "Fabricante=EPSON\r\nFirmware=2.01\r\nModelo=TM-T20\r\nSerial=X123\r\nGuilhotina=1\r\n"},
        {M::ppEscBematech, "bematech", "Modelo=TM-T20    \r\nSerial=X123\r\nFirmware=2.0\r\nGuilhotina=1\r\n"},
        {M::ppEscVox, "elgin", "Modelo=TM-T20    \r\nSerial=X123\r\nFirmware=2.0\r\nGuilhotina=1\r\n"},
        {M::ppEscDaruma, "daruma",
         "Fabricante=Daruma\r\nFirmware=2.01\r\nModelo=TM-T20\r\nGuilhotina=1\r\nColunas=48\r\nCodPage=2\r\n"},
    };
    for (const Caso& c : casos) {
        TImpressoraEmulada t(c.modelo, c.familia);
        t.emulador.Estado("Fabricante=EPSON\r\nModelo=TM-T20\r\nSerial=X123\r\nFirmware=2.01\r\n");
        EXPECT_EQ(t.impressora.LerInfoImpressora(), c.esperado) << c.familia;
    }
}

// A mute emulator makes LerInfoImpressora return an empty string instead of throwing.
TEST(Emulador, IdentificacaoDeImpressoraMudaVemVazia) {
    TImpressoraEmulada t(M::ppEscPosEpson, "escpos");
    t.emulador.Estado("Mudo=1\r\n");
    EXPECT_EQ(t.impressora.LerInfoImpressora(), "");
}

// Ativar sets the column counts and sends a mode command chosen from the identification. When the
// emulator is mute, the table expects a fallback of 48 and 57 columns with mode '1'.
TEST(Emulador, DarumaConfiguraColunasERazaoPelaIdentificacao) {
    struct Caso {
        const char* estado;
        int colunas, condensadas;
        char modo;
    } casos[] = {
        {"Modelo=30000\r\nColunas=52\r\n", 52, 69, '0'},
        {"Modelo=700\r\nColunas=34\r\n", 34, 40, '1'},
        {"Mudo=1\r\n", 48, 57, '1'},
    };
    for (const Caso& c : casos) {
        TImpressoraEmulada t(M::ppEscDaruma, "daruma");
        t.emulador.Estado(c.estado);
        t.impressora.Ativar();
        EXPECT_EQ(t.impressora.ColunasFonteNormal(), c.colunas) << c.estado;
        EXPECT_EQ(t.impressora.ColunasFonteCondensada(), c.condensadas) << c.estado;
        std::string modo = TQuirEscDaruma::ComandoModo(c.modo);
        std::string recebido = t.emulador.Recebido(modo.size());
        // Recebido waits until at least modo.size() bytes have arrived, and only the tail is
        // compared. std::min keeps the substr start from wrapping around if fewer bytes arrived
        // before the deadline.
        EXPECT_EQ(recebido.substr(recebido.size() - std::min(recebido.size(), modo.size())), modo) << c.estado;
    }
}

// Each transport gets a fresh emulator, and Desativar closes the port while that emulator is still
// running.
TEST(Emulador, ImpressaoGuardadaPorTCPEPseudoTerminal) {
    for (const char* transporte : {"--tcp=0", "--pty"}) {
        TImpressoraEmulada t(M::ppEscBematech, "bematech", transporte);
        t.impressora.SetPaginaDeCodigo(TQuirPosPaginaCodigo::pcUTF8);
        t.impressora.Ativar();
        t.impressora.Imprimir("<n>\xE7</n>", true);
        std::string esperado = Hex("1D F9 20 00 1B 32 1B 74 08 1B 45 C3 A7 1B 46 0A");
        EXPECT_EQ(t.emulador.Recebido(esperado.size()), esperado) << transporte;
        // A status read on the port that is already active, right after printing, must come back
        // with no flags.
        EXPECT_EQ(t.impressora.LerStatusImpressora(1), TQuirPosStatus{}) << transporte;
        t.impressora.Desativar();
    }
}

}  // namespace

namespace {

// TProcessadorConsultas keeps partial input between Receber calls.
TEST(EmuladorConsultas, ConsultaPartidaEDadosComuns) {
    using namespace quir::emulador;
    TEstadoImpressora e;
    e.familia = TFamilia::Bematech;
    TProcessadorConsultas p;
    EXPECT_EQ(p.Receber("abc\x1d", e), "");
    EXPECT_EQ(p.Receber("\xf8", e), "");
    // The query was split over three calls, with junk before and after it. Nothing is answered
    // until the last piece arrives, and then a 5-byte reply comes back.
    EXPECT_EQ(p.Receber("\x31xyz", e).size(), 5u);
    EXPECT_EQ(p.Receber(Hex("1D F9 20 00 1D F9 27 03"), e), "1.0");
    e.familia = TFamilia::EscPos;  // outra família não entende a consulta
    EXPECT_EQ(p.Receber(Hex("1D F8 31 05"), e), "");
    EXPECT_EQ(p.Receber(Hex("10 04 04"), e), Hex("12"));
    // Setting mudo suppresses the reply that the same query received just before.
    e.mudo = true;
    EXPECT_EQ(p.Receber(Hex("10 04 04"), e), "");
}

}  // namespace

namespace {

// Leitura no ritmo de uma linha serial (dez bits por byte), com o tempo dado pelo teste
TEST(EmuladorRitmo, EntregaOsBytesDaLinhaSemJuntarCreditoParada) {
    using quir::emulador::TRitmoLeitura;
    TRitmoLeitura linha(9600);
    EXPECT_DOUBLE_EQ(linha.BytesPorSegundo(), 960);
    std::size_t total = 0;
    // Each 5 ms step is worth 4.8 bytes at 960 bytes/s. A total within 1 of 960 after 200 steps
    // shows that the fractional remainder is carried between calls and not dropped.
    for (int ms = 0; ms < 1000; ms += 5) {
        const std::size_t liberados = linha.Liberar(5);
        linha.Consumir(liberados, liberados);  // sempre havia o que ler
        total += liberados;
    }
    EXPECT_NEAR(static_cast<double>(total), 960, 1);

    // Linha vazia por um segundo: o crédito não vira rajada quando os dados chegam
    const std::size_t ocioso = linha.Liberar(1000);
    // Reports that none of the released bytes were read. The next 5 ms may then release at most 5
    // bytes, so the idle second is not kept as credit.
    linha.Consumir(0, ocioso);
    EXPECT_LE(linha.Liberar(5), 5u);

    // Consulta atrasada com dados à espera: os bytes do intervalo todo são entregues
    TRitmoLeitura lenta(1200);
    // 1200 baud is 120 bytes/s, so a single 250 ms call releases all 30 bytes of the interval.
    EXPECT_EQ(lenta.Liberar(250), 30u);
    // A rate of zero is not used as is: BytesPorSegundo reports 0.1.
    EXPECT_EQ(TRitmoLeitura(0).BytesPorSegundo(), 0.1);
}

}  // namespace
