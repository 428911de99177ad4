// Sweda: funções "ECF_*" da CONVECF; o estado depois de cada comando vem de ECF_RetornoImpressoraMFD
#include "comum/utilitarios.h"
#include "comum/paginacodigo.h"
#include "ecf/fabricantes/fabricante.h"
#include "ecf/fabricantes/funcoes_sweda.h"
#include "ecf/mensagens_ecf.h"

namespace quir {
namespace {

// CRO e CRZ conferem o código, mas Retorno fica com o da leitura anterior
constexpr TFuncoesContadores kContadores = {funcoes_ecf::ECF_VendaBruta, funcoes_ecf::ECF_GrandeTotal,
                                            funcoes_ecf::ECF_NumeroIntervencoes, funcoes_ecf::ECF_NumeroReducoes,
                                            false};

// Holds no state. Each override calls one or two ECF_* functions through the TImpressoraFiscal it
// receives, so Dados().Retorno always holds the code of the last call made.
class TSweda : public TOperacoesFabricante {
public:
    void LeModelo(TImpressoraFiscal& ecf) const override {
        LeMarcaModeloTipo(ecf, funcoes_ecf::ECF_MarcaModeloTipoImpressoraMFD);
    }

    // A tabela de códigos não tem a Sweda: o operador digita o código
    void BuscaCodigoNacional(TImpressoraFiscal& ecf, std::string_view, std::string_view) const override {
        // Both views are ignored. Firmware is reduced to its digits, and CodigoNacional is cleared
        // so that a code from an earlier printer is not kept.
        ecf.Dados().Firmware = SomenteNumeros(ecf.Dados().Firmware);
        ecf.Dados().CodigoNacional.clear();
    }

    // The serial number is read into 20 blanks and the firmware into 8. FiltraNumeroSerie then
    // reports the Retorno of the firmware read. The result is always true, so LeNumeroSerieECF
    // always goes on to read the counters.
    bool LeNumeroSerie(TImpressoraFiscal& ecf) const override {
        ecf.Dados().NumeroSerie = ecf.LerTexto(funcoes_ecf::ECF_NumeroSerieMFD, 20);
        ecf.Dados().Firmware = ecf.LerTexto(funcoes_ecf::ECF_VersaoFirmware, 8);
        FiltraNumeroSerie(ecf);
        return true;
    }

    TLeituraFabricante LeNumeroCaixa(TImpressoraFiscal& ecf) const override {
        // Only the text is filled. TrataRetorno ignores the function name for Sweda.
        return {ecf.LerTexto(funcoes_ecf::ECF_NumeroCaixa, 4)};
    }

    TTextosContadores LeContadores(TImpressoraFiscal&, TLeitorContadores& ler) const override {
        // Reads venda bruta and GT into 18-character buffers, then CRO and CRZ into 4-character
        // buffers.
        return LeContadoresPorFuncoes(ler, kContadores);
    }

    void LeCNPJIE(TImpressoraFiscal& ecf) const override {
        // CNPJ and IE come from two separate calls, 18 and 15 characters, so Retorno ends up with
        // the IE call's code. LeCNPJIEECF later keeps only the CNPJ digits.
        ecf.Dados().CNPJ = ecf.LerTexto(funcoes_ecf::ECF_CNPJMFD, 18);
        ecf.Dados().InscricaoEstadual = ecf.LerTexto(funcoes_ecf::ECF_InscricaoEstadualMFD, 15);
    }

    void TrataRetorno(TImpressoraFiscal& ecf, std::string_view) const override {
        int32_t ack = 0, st1 = 0, st2 = 0, st3 = 0;
        // The status call overwrites Retorno with its own code. A 0 means the status itself could
        // not be read, and only the generic failure message is shown.
        ecf.Dados().Retorno = ecf.Biblioteca().Chamar(funcoes_ecf::ECF_RetornoImpressoraMFD, &ack, &st1, &st2, &st3);
        if (ecf.Dados().Retorno == 0) {
            ecf.Operador().Mensagem("Falha na Execução do comando"_cp);
            return;
        }
        // A zero st2 means there is nothing to report. Otherwise a message is shown only when
        // MensagemST3Sweda has one for st3.
        if (st2 == 0) return;
        if (auto mensagem = MensagemST3Sweda(st3)) ecf.Operador().Mensagem(*mensagem);
    }

    std::optional<std::string> LeAliquotas(TImpressoraFiscal& ecf) const override {
        // The rate table is read into a 79-character buffer.
        return ecf.LerTexto(funcoes_ecf::ECF_RetornoAliquotas, 79);
    }

    void ProgramaAliquota(TImpressoraFiscal& ecf, const std::string& valor, bool iss) const override {
        ProgramaAliquotaPorFuncao(ecf, funcoes_ecf::ECF_ProgramaAliquota, valor, iss);
    }

    bool ProgramaFormaPagamento(TImpressoraFiscal& ecf, const std::string& nome) const override {
        // The name is sent with "1" as the second argument. ConfereFormaPagamento judges the
        // Retorno just stored.
        ecf.Dados().Retorno = ecf.Biblioteca().Chamar(funcoes_ecf::ECF_ProgramaFormaPagamentoMFD, nome.c_str(), "1");
        return ConfereFormaPagamento(ecf);
    }

    void ProgramaHorarioVerao(TImpressoraFiscal& ecf) const override {
        ecf.ChamarSemArgumentos(funcoes_ecf::ECF_ProgramaHorarioVerao);
    }

    void EmiteLeituraX(TImpressoraFiscal& ecf) const override { ecf.ChamarSemArgumentos(funcoes_ecf::ECF_LeituraX); }

    void EmiteReducaoZ(TImpressoraFiscal& ecf) const override {
        // Pending operator-interface messages are processed before the day-closing command is
        // sent.
        ecf.Operador().ProcessarMensagens();
        ecf.ChamarSemArgumentos(funcoes_ecf::ECF_FechamentoDoDia);
    }

    bool ZPendente(TImpressoraFiscal& ecf) const override {
        // Reads a 2-character flag. Only the integer 1 counts as a pending Z.
        return LerInteiroOuErro(ecf.LerTexto(funcoes_ecf::ECF_VerificaZPendente, 2)) == 1;
    }
};

}  // namespace

// A function-local static, built on the first call; OperacoesFabricante returns its address every
// time.
const TOperacoesFabricante& OperacoesSweda() {
    static const TSweda sweda;
    return sweda;
}

}  // namespace quir
