// Daruma: funções "*_ECF_Daruma" da DarumaFramework; as informações da impressora vêm de
// rRetornarInformacao_ECF_Daruma pelo índice
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "ecf/fabricantes/fabricante.h"
#include "ecf/fabricantes/funcoes_daruma.h"
#include "ecf/mensagens_ecf.h"

namespace quir {
namespace {

// A Daruma marca cada alíquota com o tipo e lista os totalizadores especiais
std::string LimpaAliquotas(std::string texto) {
    // Each marker is removed wherever it occurs, not only as a prefix, and the text is trimmed
    // after every pass. For example, "T1800S0500" becomes "1800S0500" and then "18000500".
    for (const char* marca : {"T", "S", "F1", "F2", "I1", "I2", "N1", "N2"})
        texto = Aparar(TrocarTodos(texto, marca, ""));
    return texto;
}

// Most reads go through LerInformacaoDaruma with an index string and a buffer size. Success is
// code 1, and TrataRetorno uses the "DA" table.
class TDaruma : public TOperacoesFabricante {
public:
    // Procura a porta e passa a avisar os erros
    void Prepara(TImpressoraFiscal& ecf) const override {
        // The port search runs first. Retorno ends holding the code of the second call only. The
        // doubled backslash is a single backslash in the key path.
        ecf.ChamarSemArgumentos(funcoes_ecf::eBuscarPortaVelocidade_ECF_Daruma);
        ecf.Dados().Retorno = ecf.Biblioteca().Chamar(funcoes_ecf::regAlterarValor_Daruma, "ECF\\RetornarAvisoErro",
                                                      "1");
    }

    void LeModelo(TImpressoraFiscal& ecf) const override {
        // Modelo is trimmed here, while the serial read later passes through FiltraNumeroSerie
        // instead.
        ecf.Dados().Modelo = Aparar(ecf.LerInformacaoDaruma("81", 20));
        ecf.TrataRetornoECF();
    }

    void BuscaCodigoNacional(TImpressoraFiscal& ecf, std::string_view codigo, std::string_view modelo) const override {
        CodigoNacionalDaTabela(ecf.Dados(), codigo, modelo);
    }

    bool LeNumeroSerie(TImpressoraFiscal& ecf) const override {
        // Firmware is read before the serial. This method always returns true, so the counters are
        // always read afterwards.
        ecf.Dados().Firmware = ecf.LerInformacaoDaruma("83", 6);
        ecf.Dados().NumeroSerie = ecf.LerInformacaoDaruma("78", 21);
        FiltraNumeroSerie(ecf);
        return true;
    }

    TLeituraFabricante LeNumeroCaixa(TImpressoraFiscal& ecf) const override {
        // The cash register number is read from a 3-character buffer, smaller than the 4 used by
        // Bematech and Elgin.
        return {ecf.LerInformacaoDaruma("107", 3)};
    }

    TTextosContadores LeContadores(TImpressoraFiscal&, TLeitorContadores& ler) const override {
        TTextosContadores t;
        t.vendaBruta = ler.Texto(funcoes_ecf::rRetornarVendaBruta_ECF_Daruma, 18);
        // GT, CRO and CRZ have no dedicated functions. funcaoGrandeTotal is therefore a literal
        // label that names the index, for use in failure text.
        t.grandeTotal = ler.InformacaoDaruma("1", 18);
        t.cro = ler.InformacaoDaruma("23", 3);
        t.crz = ler.InformacaoDaruma("24", 4);
        t.funcaoVendaBruta = funcoes_ecf::rRetornarVendaBruta_ECF_Daruma.nome;
        t.funcaoGrandeTotal = "rRetornarInformacao_ECF_Daruma (\"1\")";
        return t;
    }

    void LeCNPJIE(TImpressoraFiscal& ecf) const override {
        // Only CNPJ and InscricaoEstadual are filled; UF is left as it was.
        ecf.Dados().CNPJ = ecf.LerInformacaoDaruma("90", 20);
        ecf.Dados().InscricaoEstadual = ecf.LerInformacaoDaruma("91", 20);
    }

    void TrataRetorno(TImpressoraFiscal& ecf, std::string_view) const override {
        const int32_t codigo = ecf.Dados().Retorno;
        // Same rule as Bematech: code 1 is silent, and other codes come from the "DA" table or the
        // unknown-code text.
        if (codigo == 1) return;
        ecf.Operador().Mensagem(MensagemRetorno("DA", codigo).value_or(MensagemCodigoDesconhecido(codigo)));
    }

    std::optional<std::string> LeAliquotas(TImpressoraFiscal& ecf) const override {
        // The 150-character text is passed through LimpaAliquotas before InterpretaAliquotasECF
        // reads it.
        return LimpaAliquotas(ecf.LerTexto(funcoes_ecf::rLerAliquotas_ECF_Daruma, 150));
    }

    void ProgramaAliquota(TImpressoraFiscal& ecf, const std::string& valor, bool iss) const override {
        // The ISS reminder is shown before the call, whatever the outcome.
        if (iss)
            ecf.Operador().Mensagem(
                "Lembrando que para ISS é preciso que a impressora já tenha a Inscrição Municipal cadastrada."_cp);
        // The value is quoted and prefixed with S for ISS. For example, "18.00" becomes "'18.00'",
        // or "'S18.00'" as ISS.
        std::string valorDaruma = "'" + std::string(iss ? "S" : "") + valor + "'";
        ecf.Dados().Retorno = ecf.Biblioteca().Chamar(funcoes_ecf::confCadastrar_ECF_Daruma, "'ALIQUOTA'",
                                                      valorDaruma.c_str(), "|");
        // o resultado é dito como nos outros fabricantes
        AvisaAliquotaProgramada(ecf.Operador(), ecf.Dados().Retorno == 1);
    }

    bool ProgramaFormaPagamento(TImpressoraFiscal& ecf, const std::string& nome) const override {
        // Unlike 'ALIQUOTA' above, the FPGTO key is passed without quotes.
        ecf.Dados().Retorno = ecf.Biblioteca().Chamar(funcoes_ecf::confCadastrar_ECF_Daruma, "FPGTO", nome.c_str(),
                                                      "|");
        return ConfereFormaPagamento(ecf);
    }

    void ProgramaHorarioVerao(TImpressoraFiscal& ecf) const override {
        // The operator's answer chooses between enabling and disabling, so this method can also
        // turn daylight saving off.
        ecf.ChamarSemArgumentos(ecf.Operador().Pergunta("Programar horário de verão ? "_cp, TituloConfirmacao())
                                    ? funcoes_ecf::confHabilitarHorarioVerao_ECF_Daruma
                                    : funcoes_ecf::confDesabilitarHorarioVerao_ECF_Daruma);
    }

    void EmiteLeituraX(TImpressoraFiscal& ecf) const override {
        ecf.ChamarSemArgumentos(funcoes_ecf::iLeituraX_ECF_Daruma);
    }

    // Um cupom aberto é cancelado antes da redução
    void EmiteReducaoZ(TImpressoraFiscal& ecf) const override {
        TDadosECF& dados = ecf.Dados();
        // The library writes StatusCupom through the pointer. Only the value 1 leads to a cancel,
        // which is reported before the reduction.
        dados.Retorno = ecf.Biblioteca().Chamar(funcoes_ecf::rCFVerificarStatusInt_ECF_Daruma, &dados.StatusCupom);
        if (dados.StatusCupom == 1) {
            ecf.ChamarSemArgumentos(funcoes_ecf::iCFCancelar_ECF_Daruma);
            ecf.TrataRetornoECF();
        }
        // The reduction is called with two null arguments, and its code is left in Retorno without
        // a message.
        dados.Retorno = ecf.Biblioteca().Chamar(funcoes_ecf::iReducaoZ_ECF_Daruma, nullptr, nullptr);
    }

    bool ZPendente(TImpressoraFiscal& ecf) const override {
        // A non-integer text throws instead of returning false. Only the value 1 means pending.
        return LerInteiroOuErro(ecf.LerTexto(funcoes_ecf::rVerificarReducaoZ_ECF_Daruma, 1)) == 1;
    }
};

}  // namespace

// A single stateless instance is built on the first call and shared by reference afterwards.
const TOperacoesFabricante& OperacoesDaruma() {
    static const TDaruma daruma;
    return daruma;
}

}  // namespace quir
