// Tabela do código nacional de identificação
#include "ecf/codigo_nacional.h"
#include "tests/ecf/emulador_ecf.h"

namespace quir::teste {
namespace {

// One row of the table test: the manufacturer and model passed to BuscaCodigoNacional, the
// firmware already in dados before the call, and the code, MFD flag and firmware expected
// afterwards.
struct TCasoTabela {
    const char* fabricante;
    const char* modelo;
    // The firmware before the lookup may carry spaces or dots, or be empty. firmwareFinal shows it
    // trimmed, stripped of dots, or replaced by a fixed value.
    const char* firmwareLido;
    const char* codigo;
    const char* mfd;
    const char* firmwareFinal;
};

class TabelaCodigoNacional : public TesteECF, public ::testing::WithParamInterface<TCasoTabela> {};

TEST_P(TabelaCodigoNacional, ProcuraPorFabricanteModeloEFirmware) {
    const TCasoTabela& c = GetParam();
    // Sentinel values show whether the lookup wrote its result. Only the unknown-manufacturer row
    // expects both left untouched. Every other row overwrites them, even with an empty code.
    dados.CodigoNacional = "999999";
    dados.MFD = "?";
    dados.Firmware = c.firmwareLido;
    // The returned code and dados.CodigoNacional must agree in every row, including when the code
    // is empty.
    EXPECT_EQ(ecf.BuscaCodigoNacional(c.fabricante, c.modelo), c.codigo);
    EXPECT_EQ(dados.CodigoNacional, c.codigo);
    EXPECT_EQ(dados.MFD, c.mfd);
    EXPECT_EQ(dados.Firmware, c.firmwareFinal);
}

// Traced rows: MP20FI with " VER0326 " gives "030507" and firmware "VER0326", but "VER0327" gives
// no code. FS345 picks "080505" or "080502" by firmware. Elgin "01.00.08" is stored as "010008".
// FS700 H and FS700 M end with firmware "010100" whatever was read, even empty.
INSTANTIATE_TEST_SUITE_P(
    Linhas, TabelaCodigoNacional,
    ::testing::Values(TCasoTabela{"BE", "MP20FI", " VER0326 ", "030507", "N", "VER0326"},
                      TCasoTabela{"BE", "MP20FI", "VER0327", "", "N", "VER0327"},
                      TCasoTabela{"BE", "MP40FI", "0300", "031401", "N", "0300"},
                      TCasoTabela{"BE", "MP50FI", "212", "031601", "N", "212"},
                      TCasoTabela{"BE", "MP6100FI", "010302", "031802", "S", "010302"},
                      TCasoTabela{"BE", "4610-KR4", "010000", "", "S", "010000"},
                      // Modelo fora da tabela fica sem código (o da leitura anterior seria de outra
                      // impressora): o operador digita; caixa diferente não casa
                      TCasoTabela{"BE", "MP9999FI", "010000", "", "S", "010000"},
                      TCasoTabela{"BE", "mp20fi", "VER0326", "", "S", "VER0326"},
                      TCasoTabela{"DA", "FS9000", "010000", "", "S", "010000"},
                      TCasoTabela{"EL", "ELGIN X9", "01.00.08", "", "S", "010008"},
                      TCasoTabela{"DA", "FS345", "0122", "080505", "N", "0122"},
                      TCasoTabela{"DA", "FS345", "V110", "080502", "N", "V110"},
                      TCasoTabela{"DA", "FS600", "010500", "080805", "S", "010500"},
                      TCasoTabela{"DA", "FS700 H", "qualquer", "081201", "S", "010100"},
                      TCasoTabela{"DA", "FS700 M", "", "081101", "S", "010100"},
                      TCasoTabela{"EL", "ELGIN FIT", "01.00.08", "140702", "S", "010008"},
                      TCasoTabela{"EL", "ZPM/2EFC LOGGER", "03.03.04", "491307", "S", "030304"},
                      TCasoTabela{"SW", "ST200", "01.00.05", "", "S", "010005"},
                      // Fabricante desconhecido não muda nada
                      TCasoTabela{"XX", "MP20FI", " VER0326 ", "999999", "?", "VER0326"}));

// For Epson the code comes from the emulated printer's CodigoNacional field, not from the table.
// MFD becomes "S" and Retorno stays 0.
TEST_F(TabelaCodigoNacional, EpsonPerguntaAImpressora) {
    Fabricante("EP");
    Impressora({{"CodigoNacional", "151001"}});
    EXPECT_EQ(ecf.BuscaCodigoNacional("EP", "TM-T81"), "151001");
    EXPECT_EQ(dados.MFD, "S");
    EXPECT_EQ(dados.Retorno, 0);
}

// Código em branco é código não encontrado (senão o cadastro trocaria o que o operador
// digitou por brancos e gravaria um código vazio)
TEST_F(TabelaCodigoNacional, EpsonComCodigoEmBrancoFicaSemCodigo) {
    Fabricante("EP");
    Impressora({{"CodigoNacional", ""}});
    dados.CodigoNacional = "151001";
    // The first pass has no failure. The second makes the code function return 7. Both must return
    // an empty code, and Retorno carries the failure code each time, so the earlier "151001" is
    // never returned.
    for (int codigoFalha : {0, 7}) {
        if (codigoFalha) Falhar("EPSON_Obter_Codigo_Nacional_ECF", codigoFalha);
        EXPECT_EQ(ecf.BuscaCodigoNacional("EP", "TM-T81"), "");
        EXPECT_EQ(dados.Retorno, codigoFalha);
    }
}

}  // namespace
}  // namespace quir::teste
