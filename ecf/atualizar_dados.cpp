#include "ecf/atualizar_dados.h"

#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "comum/utilitarios.h"

namespace quir {

bool LeituraAceita(const TDadosECF& dados) {
    return SomenteNumeros(dados.NumeroSerie).size() >= 8 || Aparar(dados.NumeroSerie) == "EMULADOR";
}

std::string TextoMoeda(const TMoeda& valor) { return FormatarNumero("0.####", valor); }

TCamposDadosECF CamposDadosECF(const TDadosECF& dados) {
    return TCamposDadosECF{
        .Modelo = Aparar(dados.Modelo),
        .NumeroSerie = Aparar(dados.NumeroSerie),
        .NumeroCaixa = Aparar(dados.NumeroCaixa),
        .CodigoNacional = Aparar(dados.CodigoNacional),
        // contadores que não foram lidos ficam vazios, nunca um valor de outra leitura
        .GrandeTotal = dados.ContadoresLidos ? TextoMoeda(dados.GrandeTotal) : "",
        .VendaBruta = dados.ContadoresLidos ? TextoMoeda(dados.VendaBruta) : "",
        .CRO = dados.ContadoresLidos ? Aparar(dados.CRO) : "",
        .CRZ = dados.ContadoresLidos ? Aparar(dados.CRZ) : "",
        .MFD = dados.MFD == "S" ? "SIM" : "NÃO"_cp,
    };
}

TResultadoAtualizacao AtualizarDadosECF(TImpressoraFiscal& ecf, const TPassosAtualizacao& passos) {
    TCursorEspera cursor(ecf.Operador());
    TResultadoAtualizacao resultado;
    resultado.Fabricante = ecf.Dados().Fabricante;
    try {
        ecf.PreparaFabricante();
        ecf.LeModeloECF();
        ecf.LeNumeroSerieECF();
        ecf.LeNumeroCaixaECF();
        if (passos.MostrarChaves) passos.MostrarChaves();
        if (LeituraAceita(ecf.Dados())) resultado.Campos = CamposDadosECF(ecf.Dados());
        if (passos.ConsultarAliquotas) passos.ConsultarAliquotas();
    } catch (const std::exception& erro) {
        ecf.Operador().Mensagem(erro.what());
    }
    resultado.EncerrarPrograma = ecf.EncerrarPrograma();
    return resultado;
}

}  // namespace quir
