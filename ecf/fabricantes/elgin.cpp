// Elgin: funções "Elgin_*" da biblioteca Elgin; o texto de um erro vem de Elgin_RetornoImpressora
#include "comum/utilitarios.h"
#include "comum/paginacodigo.h"
#include "ecf/fabricantes/fabricante.h"
#include "ecf/fabricantes/funcoes_elgin.h"
#include "ecf/mensagens_ecf.h"

namespace quir {
namespace {

// guardaCodigoContadores is true, so every counter read keeps its own code in Retorno.
constexpr TFuncoesContadores kContadores = {funcoes_ecf::Elgin_VendaBruta, funcoes_ecf::Elgin_GrandeTotal,
                                            funcoes_ecf::Elgin_NumeroIntervencoes, funcoes_ecf::Elgin_NumeroReducoes,
                                            true};

// Texto de erro da biblioteca em MensagemErro; falso se não houver
bool LeErro(TImpressoraFiscal& ecf) {
    // The message is composed before the outcome is known and is cleared if the query fails. On
    // success Retorno is reset to 0. TrataRetorno only calls this when Retorno was 0, so the reset
    // restores the failure code that this query overwrote.
    TDadosECF& dados = ecf.Dados();
    TBuffer texto(1024);
    int32_t numero = 0;
    dados.Retorno = ecf.Biblioteca().Chamar(funcoes_ecf::Elgin_RetornoImpressora, &numero, texto.Dados());
    dados.MensagemErro = "Erro nº: "_cp + std::to_string(numero) + " - " + texto.Texto();
    if (dados.Retorno == 1) {
        dados.Retorno = 0;
        return true;
    }
    dados.MensagemErro.clear();
    return false;
}

class TElgin : public TOperacoesFabricante {
public:
    void LeModelo(TImpressoraFiscal& ecf) const override {
        LeMarcaModeloTipo(ecf, funcoes_ecf::Elgin_MarcaModeloTipoImpressoraMFD);
    }

    void BuscaCodigoNacional(TImpressoraFiscal& ecf, std::string_view codigo, std::string_view modelo) const override {
        // The firmware is reduced to digits before the table lookup. For example, "01.00.05"
        // becomes "010005".
        ecf.Dados().Firmware = SomenteNumeros(ecf.Dados().Firmware);
        CodigoNacionalDaTabela(ecf.Dados(), codigo, modelo);
    }

    bool LeNumeroSerie(TImpressoraFiscal& ecf) const override {
        // Firmware is read after the serial. This method always returns true, so the counters are
        // always read.
        ecf.Dados().NumeroSerie = ecf.LerTexto(funcoes_ecf::Elgin_NumeroSerie, 20);
        ecf.Dados().Firmware = ecf.LerTexto(funcoes_ecf::Elgin_VersaoFirmware, 8);
        FiltraNumeroSerie(ecf);
        return true;
    }

    TLeituraFabricante LeNumeroCaixa(TImpressoraFiscal& ecf) const override {
        return {ecf.LerTexto(funcoes_ecf::Elgin_NumeroCaixa, 4)};
    }

    TTextosContadores LeContadores(TImpressoraFiscal&, TLeitorContadores& ler) const override {
        return LeContadoresPorFuncoes(ler, kContadores);
    }

    void LeCNPJIE(TImpressoraFiscal& ecf) const override {
        LeCNPJIEDoisBuffers(ecf, funcoes_ecf::Elgin_CNPJ_IE, 18, 15);
    }

    void TrataRetorno(TImpressoraFiscal& ecf, std::string_view) const override {
        TDadosECF& dados = ecf.Dados();
        if (dados.Retorno == 1) return;
        // The unknown-code text is the default. Code 0 takes the library's own error text, or a
        // communication error if that query fails. Other codes take the "EL" table entry when
        // there is one. The result is also left in MensagemErro.
        dados.MensagemErro = MensagemCodigoDesconhecido(dados.Retorno);
        if (dados.Retorno == 0)
            dados.MensagemErro = LeErro(ecf) ? dados.MensagemErro : "Erro na comunicação."_cp;
        else if (auto mensagem = MensagemRetorno("EL", dados.Retorno))
            dados.MensagemErro = *mensagem;
        ecf.Operador().Mensagem(dados.MensagemErro);
    }

    std::optional<std::string> LeAliquotas(TImpressoraFiscal& ecf) const override {
        return ecf.LerTexto(funcoes_ecf::Elgin_RetornoAliquotas, 79);
    }

    void ProgramaAliquota(TImpressoraFiscal& ecf, const std::string& valor, bool iss) const override {
        ProgramaAliquotaPorFuncao(ecf, funcoes_ecf::Elgin_ProgramaAliquota, valor, iss);
    }

    bool ProgramaFormaPagamento(TImpressoraFiscal& ecf, const std::string& nome) const override {
        ecf.Dados().Retorno = ecf.Biblioteca().Chamar(funcoes_ecf::Elgin_ProgramaFormaPagamentoMFD, nome.c_str(), "1");
        return ConfereFormaPagamento(ecf);
    }

    void ProgramaHorarioVerao(TImpressoraFiscal& ecf) const override {
        ecf.ChamarSemArgumentos(funcoes_ecf::Elgin_ProgramaHorarioVerao);
    }

    void EmiteLeituraX(TImpressoraFiscal& ecf) const override { ecf.ChamarSemArgumentos(funcoes_ecf::Elgin_LeituraX); }

    void EmiteReducaoZ(TImpressoraFiscal& ecf) const override {
        ecf.Operador().ProcessarMensagens();
        ecf.ChamarSemArgumentos(funcoes_ecf::Elgin_FechamentoDoDia);
    }

    bool ZPendente(TImpressoraFiscal& ecf) const override {
        // The value starts at 0, and Retorno is stored but not checked, so this is false unless
        // the library sets bit 0x80. For example, 0x81 gives true and 0x7F gives false.
        int32_t indicadores = 0;
        ecf.Dados().Retorno = ecf.Biblioteca().Chamar(funcoes_ecf::Elgin_LeIndicadores, &indicadores);
        return (indicadores & 0x80) != 0;
    }
};

}  // namespace

// A single stateless instance is built on the first call and shared by reference afterwards.
const TOperacoesFabricante& OperacoesElgin() {
    static const TElgin elgin;
    return elgin;
}

}  // namespace quir
