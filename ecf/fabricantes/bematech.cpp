// Bematech: funções "Bematech_FI_*" da BEMAFI32; os modelos com memória de fita detalhe (MFD)
// têm funções próprias para série, GT e proprietário
#include "comum/utilitarios.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "ecf/fabricantes/fabricante.h"
#include "ecf/fabricantes/funcoes_bematech.h"
#include "ecf/mensagens_ecf.h"

namespace quir {
namespace {

// Modelos que leem GT e proprietário pelas funções sem MFD
bool LeituraSemMFD(std::string_view modelo) { return BematechSemMFD(modelo) || modelo == "MP50FI"; }

// Overrides read through ecf.LerTexto or call BEMAFI32 directly and leave the call's code in
// Dados().Retorno. Success is the base CodigoSucesso of 1. The MFD choice depends on
// Dados().Modelo, so LeModelo must run before LeNumeroSerie, LeContadores and LeCNPJIE.
class TBematech : public TOperacoesFabricante {
public:
    void LeModelo(TImpressoraFiscal& ecf) const override {
        // The model text comes from a 10-character buffer and is trimmed before BematechSemMFD and
        // LeituraSemMFD compare it with fixed names.
        ecf.Dados().Modelo = Aparar(ecf.LerTexto(funcoes_ecf::Bematech_FI_ModeloImpressora, 10));
        ecf.TrataRetornoECF();
    }

    void BuscaCodigoNacional(TImpressoraFiscal& ecf, std::string_view codigo, std::string_view modelo) const override {
        CodigoNacionalDaTabela(ecf.Dados(), codigo, modelo);
    }

    // Returns false only when an MFD model yields a 15-character serial. In that case the operator
    // is told which bemafi32.ini key to set and the program is asked to end, so the counters are
    // not read.
    bool LeNumeroSerie(TImpressoraFiscal& ecf) const override {
        TDadosECF& dados = ecf.Dados();
        // This call is made with "1" before the serial and firmware reads, whatever the model.
        dados.Retorno = ecf.Biblioteca().Chamar(funcoes_ecf::Bematech_FI_HabilitaDesabilitaRetornoEstendidoMFD, "1");
        const bool comMFD = !BematechSemMFD(dados.Modelo);
        if (comMFD) {
            dados.NumeroSerie = ecf.LerTexto(funcoes_ecf::Bematech_FI_NumeroSerieMFD, 20);
            dados.Firmware = ecf.LerTexto(funcoes_ecf::Bematech_FI_VersaoFirmwareMFD, 20);
        } else {
            // Non-MFD models use smaller buffers (15 and 4), and the serial keeps only its digits.
            dados.NumeroSerie = SomenteNumeros(ecf.LerTexto(funcoes_ecf::Bematech_FI_NumeroSerie, 15));
            dados.Firmware = ecf.LerTexto(funcoes_ecf::Bematech_FI_VersaoFirmware, 4);
        }
        // Trimming is applied after both branches, so the 15-character check below measures the
        // trimmed serial.
        dados.NumeroSerie = Aparar(dados.NumeroSerie);
        // CodigoECF is derived from the trimmed serial, so it is set even on the path that returns
        // false.
        dados.CodigoECF = CodificaTexto("S", dados.NumeroSerie, ecf.Operador());
        ecf.TrataRetornoECF();
        // For example, an MFD serial that trims to 15 characters stops here, while a 20-character
        // one returns true.
        if (comMFD && dados.NumeroSerie.size() == 15) {
            ecf.Operador().Mensagem(
                "Acesse o arquivo de configuração da impressora (bemafi32.ini) e na opção IMPRESSORA da Chave [MFD] "
                "informe 1 para que o Número do ECF seja apresentado corretamente."_cp);
            ecf.PedirEncerramento();
            return false;
        }
        return true;
    }

    TLeituraFabricante LeNumeroCaixa(TImpressoraFiscal& ecf) const override {
        return {ecf.LerTexto(funcoes_ecf::Bematech_FI_NumeroCaixa, 4)};
    }

    TTextosContadores LeContadores(TImpressoraFiscal& ecf, TLeitorContadores& ler) const override {
        TTextosContadores t;
        // Passing false checks the code but leaves Retorno holding the previous call's code.
        t.vendaBruta = ler.Texto(funcoes_ecf::Bematech_FI_VendaBruta, 18, false);
        t.funcaoVendaBruta = funcoes_ecf::Bematech_FI_VendaBruta.nome;
        // Models without MFD, plus MP50FI, read the GT with a single function. Other models read
        // an initial and a final GT.
        if (LeituraSemMFD(ecf.Dados().Modelo)) {
            t.grandeTotal = ler.Texto(funcoes_ecf::Bematech_FI_GrandeTotal, 18);
            t.funcaoGrandeTotal = funcoes_ecf::Bematech_FI_GrandeTotal.nome;
        } else {
            TBuffer inicial(18), final(18);
            // ler.Texto is bypassed here, so Conferir must be called by hand to record a failure
            // under this function's name. Only the final GT is kept.
            ecf.Dados().Retorno = ecf.Biblioteca().Chamar(funcoes_ecf::Bematech_FI_InicioFimGTsMFD, inicial.Dados(),
                                                          final.Dados());
            ler.Conferir(funcoes_ecf::Bematech_FI_InicioFimGTsMFD.nome);
            t.grandeTotal = final.Texto();
            t.funcaoGrandeTotal = funcoes_ecf::Bematech_FI_InicioFimGTsMFD.nome;
        }
        t.cro = ler.Texto(funcoes_ecf::Bematech_FI_NumeroIntervencoes, 4);
        t.crz = ler.Texto(funcoes_ecf::Bematech_FI_NumeroReducoes, 4);
        return t;
    }

    // Makes the caller add the venda bruta to grandeTotal, whichever of the two GT functions
    // LeContadores used.
    bool SomaVendaBrutaAoGT() const override { return true; }

    void LeCNPJIE(TImpressoraFiscal& ecf) const override {
        TDadosECF& dados = ecf.Dados();
        // The two-buffer path (18 and 15) does not fill UF. Only the MFD path below sets it, from
        // a 3-character buffer that is trimmed.
        if (LeituraSemMFD(dados.Modelo)) {
            LeCNPJIEDoisBuffers(ecf, funcoes_ecf::Bematech_FI_CGC_IE, 18, 15);
            return;
        }
        dados.CNPJ = ecf.LerTexto(funcoes_ecf::Bematech_FI_CNPJMFD, 20);
        dados.InscricaoEstadual = ecf.LerTexto(funcoes_ecf::Bematech_FI_InscricaoEstadualMFD, 20);
        dados.UF = Aparar(ecf.LerTexto(funcoes_ecf::Bematech_FI_UFProprietarioMFD, 3));
    }

    // Code 1 is silent. Any other code is looked up in the "BE" message table, with a generic
    // unknown-code text as fallback. The function name is ignored.
    void TrataRetorno(TImpressoraFiscal& ecf, std::string_view) const override {
        const int32_t codigo = ecf.Dados().Retorno;
        if (codigo == 1) return;
        ecf.Operador().Mensagem(MensagemRetorno("BE", codigo).value_or(MensagemCodigoDesconhecido(codigo)));
    }

    std::optional<std::string> LeAliquotas(TImpressoraFiscal& ecf) const override {
        // The 79-character text is returned as read, without the marker cleanup that Daruma
        // applies.
        return ecf.LerTexto(funcoes_ecf::Bematech_FI_RetornoAliquotas, 79);
    }

    void ProgramaAliquota(TImpressoraFiscal& ecf, const std::string& valor, bool iss) const override {
        ProgramaAliquotaPorFuncao(ecf, funcoes_ecf::Bematech_FI_ProgramaAliquota, valor, iss);
    }

    bool ProgramaFormaPagamento(TImpressoraFiscal& ecf, const std::string& nome) const override {
        // ConfereFormaPagamento judges the result from Retorno, where 1 means success.
        ecf.Dados().Retorno = ecf.Biblioteca().Chamar(funcoes_ecf::Bematech_FI_ProgramaFormaPagamentoMFD, nome.c_str(),
                                                      "1");
        return ConfereFormaPagamento(ecf);
    }

    void ProgramaHorarioVerao(TImpressoraFiscal& ecf) const override {
        ecf.ChamarSemArgumentos(funcoes_ecf::Bematech_FI_ProgramaHorarioVerao);
    }

    void EmiteLeituraX(TImpressoraFiscal& ecf) const override {
        ecf.ChamarSemArgumentos(funcoes_ecf::Bematech_FI_LeituraX);
    }

    void EmiteReducaoZ(TImpressoraFiscal& ecf) const override {
        ecf.Operador().ProcessarMensagens();
        ecf.ChamarSemArgumentos(funcoes_ecf::Bematech_FI_FechamentoDoDia);
    }

    bool ZPendente(TImpressoraFiscal& ecf) const override {
        // Returns true only when the trimmed 2-character text parses to 1. For example, " 1" gives
        // true and "0" gives false.
        return LerInteiro(Aparar(ecf.LerTexto(funcoes_ecf::Bematech_FI_VerificaZPendente, 2))) == 1;
    }
};

}  // namespace

// A single stateless instance is built on the first call and shared by reference afterwards.
const TOperacoesFabricante& OperacoesBematech() {
    static const TBematech bematech;
    return bematech;
}

}  // namespace quir
