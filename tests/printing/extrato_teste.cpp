// Extrato do CF-e: linhas com tags e bytes da impressora conferidos contra arquivos de
// referência, regras de formatação e casos de borda.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "cfe/cfe.h"
#include "cfe/cfecanc.h"
#include "comum/instalacao.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "printing/extrato.h"
#include "printing/posprinter.h"
#include "tests/apoio/pasta_temporaria.h"

using namespace quir;
using M = TQuirPosPrinterModelo;

namespace {

const std::string kVendaXML = QUIR_FIXTURES "/satcfe/enviardadosvenda/cfe-autorizado.xml";
const std::string kCancXML = QUIR_FIXTURES "/satcfe/cancelarultimavenda/cfecanc-autorizado.xml";
const std::string kReferencias = QUIR_FONTES "/tests/printing/extrato/";

std::string Ler(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::string Juntar(const std::vector<std::string>& linhas) {
    std::string r;
    for (const auto& l : linhas) r += l + "\n";
    return r;
}

// Extrato ligado a uma impressora que grava num arquivo temporário
struct Extrato : ::testing::Test {
    teste::TPastaTemporaria pasta;
    TQuirPosPrinter impressora;
    TQuirSATExtratoESCPOS extrato;
    cfe::TCFe venda;
    cfecanc::TCFeCanc canc;
    std::string arquivo = (pasta / "saida.bin").string();

    void SetUp() override {
        Modelo(M::ppEscPosEpson);
        extrato.PosPrinter = &impressora;
        extrato.Site = "www.quiribel.com.br";
        venda.InterpretarXML(Ler(kVendaXML));
        canc.InterpretarXML(Ler(kCancXML));
    }
    void Modelo(M modelo) {
        impressora.SetModelo(modelo);
        impressora.SetPaginaDeCodigo(TQuirPosPaginaCodigo::pc850);
        impressora.SetPorta("FILE:" + arquivo);
    }
    std::string Bytes() {
        impressora.Desativar();
        return pasta.Ler("saida.bin");
    }
    const std::vector<std::string>& Linhas() const { return extrato.UltimasLinhas(); }
    bool Tem(const std::string& linha) const {
        return std::find(Linhas().begin(), Linhas().end(), linha) != Linhas().end();
    }
    bool Contem(const std::string& trecho) const {
        for (const auto& l : Linhas())
            if (l.find(trecho) != std::string::npos) return true;
        return false;
    }
    void Venda() { extrato.ImprimirExtratoVenda(venda); }
};

// ---------------------------------------------------------------- referências

struct CasoReferencia {
    M modelo;
    const char* nome;
    TTipoExtrato tipo;
};

class ExtratoReferencia : public Extrato, public ::testing::WithParamInterface<CasoReferencia> {};

TEST_P(ExtratoReferencia, LinhasEBytesIguaisAosConferidos) {
    const auto& caso = GetParam();
    Modelo(caso.modelo);
    switch (caso.tipo) {
        case teVenda: extrato.ImprimirExtratoVenda(venda); break;
        case teResumido: extrato.ImprimirExtratoVendaResumido(venda); break;
        case teCancelamento: extrato.ImprimirExtratoCancelamento(venda, canc); break;
    }
    const std::string base = kReferencias + caso.nome;
    if (std::getenv("QUIR_GRAVAR_REFERENCIAS")) {
        std::ofstream(base + ".txt", std::ios::binary) << Juntar(Linhas());
        std::ofstream(base + ".bin", std::ios::binary) << Bytes();
        GTEST_SKIP() << "referências gravadas";
    }
    EXPECT_EQ(Juntar(Linhas()), Ler(base + ".txt"));
    EXPECT_EQ(Bytes(), Ler(base + ".bin"));
}

INSTANTIATE_TEST_SUITE_P(Modelos, ExtratoReferencia,
                         ::testing::Values(CasoReferencia{M::ppEscPosEpson, "epson_venda", teVenda},
                                           CasoReferencia{M::ppEscPosEpson, "epson_resumido", teResumido},
                                           CasoReferencia{M::ppEscPosEpson, "epson_cancelamento", teCancelamento},
                                           CasoReferencia{M::ppEscBematech, "bematech_venda", teVenda},
                                           CasoReferencia{M::ppEscBematech, "bematech_resumido", teResumido},
                                           CasoReferencia{M::ppEscBematech, "bematech_cancelamento", teCancelamento}),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
