/*
 * Reads the connected fiscal printer and turns what it reports into the texts of the page's
 * fields. LeDadosECF runs the printer reads in a fixed order, clears the stale-data flag and
 * filters the result with LeituraAceita before CamposDadosECF formats the fields.
 * AtualizarDadosECF wraps that with a wait cursor and runs the page's optional steps. It shows any
 * exception to the operator instead of letting it propagate.
 */
#include "ecf/atualizar_dados.h"

#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "comum/utilitarios.h"

namespace quir {

bool LeituraAceita(const TDadosECF& dados) {
    // The read is accepted when what SomenteNumeros keeps of the serial has at least 8 characters,
    // or when the trimmed serial is exactly "EMULADOR"; either condition alone is enough.
    return SomenteNumeros(dados.NumeroSerie).size() >= 8 || Aparar(dados.NumeroSerie) == "EMULADOR";
}

std::string TextoMoeda(const TMoeda& valor) { return FormatarNumero("0.####", valor); }

TCamposDadosECF CamposDadosECF(const TDadosECF& dados) {
    return TCamposDadosECF{
        .Modelo = Aparar(dados.Modelo),
        .NumeroSerie = Aparar(dados.NumeroSerie),
        .NumeroCaixa = Aparar(dados.NumeroCaixa),
        .CodigoNacional = Aparar(dados.CodigoNacional),
        // contadores que não foram lidos ficam vazios, nunca um valor de outra leitura; o GT é o que
        // o registro grava (com o acréscimo da tecla F1)
        .GrandeTotal = dados.ContadoresLidos ? TextoMoeda(dados.GrandeTotal + dados.AcrescimoGT) : "",
        .VendaBruta = dados.ContadoresLidos ? TextoMoeda(dados.VendaBruta) : "",
        .CRO = dados.ContadoresLidos ? Aparar(dados.CRO) : "",
        .CRZ = dados.ContadoresLidos ? Aparar(dados.CRZ) : "",
        .MFD = dados.MFD == "S" ? "SIM" : "NÃO"_cp,
    };
}

std::optional<TCamposDadosECF> LeDadosECF(TImpressoraFiscal& ecf) {
    ecf.PreparaFabricante();
    ecf.LeModeloECF();
    ecf.LeNumeroSerieECF();
    ecf.LeNumeroCaixaECF();
    // DadosVelhos is cleared before the acceptance check, so it ends false even when the read is
    // then rejected.
    ecf.Dados().DadosVelhos = false;
    if (!LeituraAceita(ecf.Dados())) return std::nullopt;
    return CamposDadosECF(ecf.Dados());
}

TResultadoAtualizacao AtualizarDadosECF(TImpressoraFiscal& ecf, const TPassosAtualizacao& passos) {
    TCursorEspera cursor(ecf.Operador());
    TResultadoAtualizacao resultado;
    resultado.Fabricante = ecf.Dados().Fabricante;
    try {
        const std::optional<TCamposDadosECF> campos = LeDadosECF(ecf);
        // Each step runs only when it is set. MostrarChaves runs after the read but before Campos
        // is stored, so an exception from it leaves Campos empty even for an accepted read.
        if (passos.MostrarChaves) passos.MostrarChaves();
        resultado.Campos = campos;
        if (passos.ConsultarAliquotas) passos.ConsultarAliquotas();
    } catch (const std::exception& erro) {
        ecf.Operador().MostrarErro(erro);
    }
    // This is read after the try block, so it is reported whether or not the read threw.
    resultado.EncerrarPrograma = ecf.EncerrarPrograma();
    return resultado;
}

}  // namespace quir
