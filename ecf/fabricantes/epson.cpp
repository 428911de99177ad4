// Epson: funções "EPSON_*" da InterfaceEpson; 0 é sucesso, os registros de largura fixa são lidos
// por registros_ecf e um erro é descrito por EPSON_Obter_Estado_ImpressoraEX
#include "comum/utilitarios.h"
#include "comum/datahora.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "ecf/fabricantes/fabricante.h"
#include "ecf/fabricantes/funcoes_epson.h"
#include "ecf/mensagens_ecf.h"
#include "ecf/registros_ecf.h"

namespace quir {
namespace {

// Data da última redução (posições 1160 a 1167, ddmmaaaa); hoje ou depois dela não se emite
// cupom: avisa e devolve verdadeiro
bool ReducaoJaEmitidaHoje(TImpressoraFiscal& ecf) {
    // If the read fails (Epson success is 0) or no date is found, this returns false with no
    // warning. For example, if the last Z has dias 100 and today is 100, the operator is warned
    // that the next day is 101 and true is returned. If today is 101, false is returned.
    std::string registro = ecf.LerTexto(funcoes_ecf::EPSON_Obter_Dados_Ultima_RZ, 1167);
    if (ecf.Dados().Retorno != 0) return false;
    auto data = DataUltimaReducaoEpson(registro);
    TDataHora hoje = Hoje();
    if (!data || hoje.dias > data->dias) return false;
    ecf.Operador().Mensagem("Para o Dia: "_cp + DataCurta(hoje) + " já foi emitido a Redução \"Z\". "_cp + "\r" +
                            "O Cupom Fiscal só poderá ser emitido no próximo dia: "_cp +
                            DataCurta(TDataHora{hoje.dias + 1}));
    return true;
}

// Success is code 0 here, and ConsultaAliquotas is false because LeAliquotas returns no table.
// Model, brand and type are filled by LeNumeroSerie.
class TEpson : public TOperacoesFabricante {
public:
    int32_t CodigoSucesso() const override { return 0; }
    bool ConsultaAliquotas() const override { return false; }

    // Abre a porta (código em Retorno, sem aviso)
    void Prepara(TImpressoraFiscal& ecf) const override {
        ecf.ChamarSemArgumentos(funcoes_ecf::EPSON_Serial_Abrir_PortaEX);
    }

    // O modelo vem com o número de série
    void LeModelo(TImpressoraFiscal&) const override {}

    // Código em branco é código não encontrado: o que o operador digitar prevalece
    void BuscaCodigoNacional(TImpressoraFiscal& ecf, std::string_view codigo, std::string_view) const override {
        TDadosECF& dados = ecf.Dados();
        TBuffer nacional(6), descricao(32);
        // The library is the one for the requested fabricante code, not ecf.Biblioteca(). The
        // description buffer is discarded, and Retorno is not reported here.
        dados.Retorno = ecf.Bibliotecas().DoFabricante(codigo).Chamar(funcoes_ecf::EPSON_Obter_Codigo_Nacional_ECF,
                                                                      nacional.Dados(), descricao.Dados());
        // A code that is blank after trimming is stored as empty, so the operator's entry
        // prevails.
        dados.CodigoNacional = Aparar(nacional.Texto()).empty() ? std::string() : nacional.Texto();
    }

    bool LeNumeroSerie(TImpressoraFiscal& ecf) const override {
        TDadosECF& dados = ecf.Dados();
        // Fixed-width blanks are preset so that a failed read leaves fields of the expected width.
        // The method still returns true, so the counters are read anyway.
        dados.NumeroSerie = std::string(20, ' ');
        dados.Firmware = std::string(8, ' ');
        std::string registro = ecf.LerTexto(funcoes_ecf::EPSON_Obter_Dados_Impressora, 108);
        // The failure is reported before the check, and the function name is passed so the message
        // can name it.
        ecf.TrataRetornoECF(funcoes_ecf::EPSON_Obter_Dados_Impressora.nome);
        if (dados.Retorno != 0) return true;
        TDadosImpressoraEpson lido = LerDadosImpressoraEpson(registro);
        dados.NumeroSerie = lido.NumeroSerie;
        dados.Marca = lido.Marca;
        dados.Modelo = lido.Modelo;
        dados.Tipo = lido.Tipo;
        dados.Firmware = lido.Firmware;
        // CodigoECF is set only after a successful parse of the 108-character record.
        dados.CodigoECF = CodificaTexto("S", dados.NumeroSerie, ecf.Operador());
        return true;
    }

    TLeituraFabricante LeNumeroCaixa(TImpressoraFiscal& ecf) const override {
        // Only the first three characters are kept, and an empty reading stays empty. The function
        // name is returned so the notice can cite it.
        return {ecf.LerTexto(funcoes_ecf::EPSON_Obter_Numero_ECF_Loja, 7).substr(0, 3),
                funcoes_ecf::EPSON_Obter_Numero_ECF_Loja.nome};
    }

    TTextosContadores LeContadores(TImpressoraFiscal&, TLeitorContadores& ler) const override {
        TTextosContadores t;
        // Venda bruta uses a 17-character buffer, while the GT uses 18. CRZ and CRO both come from
        // one 85-character record.
        t.vendaBruta = ler.Texto(funcoes_ecf::EPSON_Obter_Total_Bruto, 17);
        t.grandeTotal = ler.Texto(funcoes_ecf::EPSON_Obter_GT, 18);
        TContadoresEpson contadores = LerContadoresEpson(ler.Texto(funcoes_ecf::EPSON_Obter_Contadores, 85));
        t.crz = contadores.CRZ;
        t.cro = contadores.CRO;
        t.funcaoVendaBruta = funcoes_ecf::EPSON_Obter_Total_Bruto.nome;
        t.funcaoGrandeTotal = funcoes_ecf::EPSON_Obter_GT.nome;
        return t;
    }

    void LeCNPJIE(TImpressoraFiscal& ecf) const override {
        std::string registro = ecf.LerTexto(funcoes_ecf::EPSON_Obter_Dados_Usuario, 49);
        // On failure the error is reported with the function name, and CNPJ and InscricaoEstadual
        // keep their previous values.
        if (ecf.Dados().Retorno != 0) {
            ecf.TrataRetornoECF(funcoes_ecf::EPSON_Obter_Dados_Usuario.nome);
            return;
        }
        TProprietarioEpson proprietario = LerProprietarioEpson(registro);
        ecf.Dados().CNPJ = proprietario.CNPJ;
        ecf.Dados().InscricaoEstadual = proprietario.InscricaoEstadual;
    }

    void TrataRetorno(TImpressoraFiscal& ecf, std::string_view nome) const override {
        TBuffer impressora(16), fiscal(16), retorno(4), mensagem(100);
        // The state is queried into a local code, so Dados().Retorno keeps the original result.
        // Nothing is shown if the query fails or if the original code was 0 (success).
        int32_t codigo = ecf.Biblioteca().Chamar(funcoes_ecf::EPSON_Obter_Estado_ImpressoraEX, impressora.Dados(),
                                                 fiscal.Dados(), retorno.Dados(), mensagem.Dados());
        if (codigo != 0 || ecf.Dados().Retorno == 0) return;
        ecf.Operador().Mensagem("ERRO " + std::string(nome) + " " + EstadoImpressoraEpson(impressora.Texto()) + " " +
                                EstadoFiscalEpson(fiscal.Texto()) + " " + mensagem.Texto());
    }

    std::optional<std::string> LeAliquotas(TImpressoraFiscal&) const override { return std::nullopt; }

    void ProgramaAliquota(TImpressoraFiscal& ecf, const std::string& valor, bool iss) const override {
        int32_t flagISS = iss ? 1 : 0;
        // Only digits are passed, so "18.00" becomes "1800". The flag is 1 for ISS and 0 for ICMS.
        // Failure details follow the generic notice.
        ecf.Dados().Retorno = ecf.Biblioteca().Chamar(funcoes_ecf::EPSON_Config_Aliquota, SomenteNumeros(valor).c_str(),
                                                      flagISS);
        AvisaAliquotaProgramada(ecf.Operador(), ecf.Dados().Retorno == 0);
        if (ecf.Dados().Retorno != 0) ecf.TrataRetornoECF(funcoes_ecf::EPSON_Config_Aliquota.nome);
    }

    bool ProgramaFormaPagamento(TImpressoraFiscal& ecf, const std::string& nome) const override {
        // The result is checked here instead of in ConfereFormaPagamento, which treats 1 as
        // success.
        ecf.Dados().Retorno = ecf.Biblioteca().Chamar(funcoes_ecf::EPSON_Config_Forma_PagamentoEX, 1, nome.c_str());
        if (ecf.Dados().Retorno == 0) return true;
        ecf.TrataRetornoECF(funcoes_ecf::EPSON_Config_Forma_PagamentoEX.nome);
        return false;
    }

    void ProgramaHorarioVerao(TImpressoraFiscal& ecf) const override {
        ecf.ChamarSemArgumentos(funcoes_ecf::EPSON_Config_Horario_Verao);
    }

    void EmiteLeituraX(TImpressoraFiscal& ecf) const override {
        ecf.ChamarSemArgumentos(funcoes_ecf::EPSON_RelatorioFiscal_LeituraX);
    }

    void EmiteReducaoZ(TImpressoraFiscal& ecf) const override {
        ecf.Operador().ProcessarMensagens();
        // The code is left in Retorno and is not reported here.
        ecf.Dados().Retorno = ecf.Biblioteca().Chamar(funcoes_ecf::EPSON_RelatorioFiscal_RZEX, 2);
    }

    bool ZPendente(TImpressoraFiscal& ecf) const override {
        std::string jornada = ecf.LerTexto(funcoes_ecf::EPSON_Obter_Dados_Jornada, 67);
        // pendente is computed first because ReducaoJaEmitidaHoje overwrites Retorno. That check
        // runs even when nothing is pending, so its warning can still appear. A Z already issued
        // today makes the result false.
        bool pendente = ecf.Dados().Retorno == 0 && LerInteiroOuErro(IndicadorZPendenteEpson(jornada)) == 1;
        return !ReducaoJaEmitidaHoje(ecf) && pendente;
    }
};

}  // namespace

// A single stateless instance is built on the first call and shared by reference afterwards.
const TOperacoesFabricante& OperacoesEpson() {
    static const TEpson epson;
    return epson;
}

}  // namespace quir
