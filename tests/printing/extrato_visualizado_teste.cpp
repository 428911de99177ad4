// Extrato de venda real impresso pelos modelos e visto como imagem: o QR Code e a chave em
// Code 128 lidos da imagem são os que o extrato mandou imprimir.
#include <gtest/gtest.h>

#include <fstream>

#include "cfe/cfe.h"
#include "printing/extrato.h"
#include "printing/posprinter.h"
#include "printing/visualizacao.h"
#include "tests/apoio/dados_reais.h"
#include "tests/apoio/pasta_temporaria.h"
#include "tests/printing/apoio_visualizacao.h"

using namespace quir;
using namespace quir::teste;

namespace {

[[maybe_unused]] auto* const kAmbiente = ::testing::AddGlobalTestEnvironment(new TAmbienteGui);

class ExtratoVisualizado : public ::testing::TestWithParam<TQuirPosPrinterModelo> {};

TEST_P(ExtratoVisualizado, QRCodeEChaveLidosDaImagem) {
    TPastaTemporaria pasta;
    TQuirPosPrinter impressora;
    impressora.SetModelo(GetParam());
    impressora.SetPaginaDeCodigo(TQuirPosPaginaCodigo::pc850);
    impressora.SetPorta("FILE:" + (pasta / "saida.bin").string());
    TQuirSATExtratoESCPOS extrato;
    extrato.PosPrinter = &impressora;
    cfe::TCFe venda;
    venda.InterpretarXML(teste::LerDadoReal("enviardadosvenda/cfe-autorizado.xml"));
    extrato.ImprimirExtratoVenda(venda);
    impressora.Desativar();

    TExtratoVisualizado visto = VisualizarExtrato(pasta.Ler("saida.bin"), ConfigDaImpressora(impressora));
    std::string qr, chave;
    for (const TSimbolo& s : LerCodigos(visto.imagem)) {
        if (s.tipo == ZBAR_QRCODE) qr = s.dados;
        if (s.tipo == ZBAR_CODE128) chave += s.dados;  // a chave sai em duas metades, de cima para baixo
    }
    EXPECT_EQ(qr,
              TQuirSATExtratoClass::CalcularConteudoQRCode(venda.infCFe.ID, venda.ide.DataHoraEmissao, venda.Total.vCFe,
                                                           venda.Dest.CNPJCPF, venda.ide.assinaturaQRCODE));
    EXPECT_EQ(chave, "35150708723218000186599000040190000215133408");

    // o nome fantasia em negrito sai centralizado na bobina
    const int centro = visto.imagem.width() / 2;
    bool achou = false;
    for (const TElementoVisualizado& e : visto.elementos)
        if (e.texto.trimmed() == "TANCA") {
            achou = true;
            EXPECT_NEAR(e.area.center().x(), centro, 24) << e.area.left() << "-" << e.area.right();
        }
    EXPECT_TRUE(achou);
}

INSTANTIATE_TEST_SUITE_P(Modelos, ExtratoVisualizado,
                         ::testing::Values(TQuirPosPrinterModelo::ppEscBematech, TQuirPosPrinterModelo::ppEscPosEpson));

}  // namespace
