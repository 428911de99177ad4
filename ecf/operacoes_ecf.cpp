#include "ecf/operacoes_ecf.h"

#include <filesystem>

#include "comum/caminhos.h"
#include "comum/datahora.h"
#include "comum/erros.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "ecf/registros_ecf.h"

namespace quir {
namespace {

// Formas de pagamento fixas: número, " - " e o nome (o que se programa, do sexto caractere)
constexpr const char* kFormasFixas[] = {
    "02 - Cheque", "03 - Cheque Pré", "05 - Ticket", "07 - Promissória", "08 - Boleto", "06 - Conta Corrente", "04 - Cartão",
};

std::string NomeForma(const char* texto) { return Utf8ParaCp1252(texto).substr(5); }

// Função de cada fabricante para uma operação sem argumentos
struct TFuncoesFabricante {
    const char* bematech;
    const char* daruma;
    const char* elgin;
    const char* sweda;
    const char* epson;

    const char* De(TFabricante f) const {
        switch (f) {
            case TFabricante::Bematech: return bematech;
            case TFabricante::Daruma: return daruma;
            case TFabricante::Elgin: return elgin;
            case TFabricante::Sweda: return sweda;
            case TFabricante::Epson: return epson;
            case TFabricante::Outro: break;
        }
        return nullptr;
    }
};

constexpr TFuncoesFabricante kFormaPagamento = {"Bematech_FI_ProgramaFormaPagamentoMFD", nullptr,
                                                "Elgin_ProgramaFormaPagamentoMFD", "ECF_ProgramaFormaPagamentoMFD",
                                                nullptr};
constexpr TFuncoesFabricante kHorarioVerao = {"Bematech_FI_ProgramaHorarioVerao", nullptr, "Elgin_ProgramaHorarioVerao",
                                              "ECF_ProgramaHorarioVerao", "EPSON_Config_Horario_Verao"};
constexpr TFuncoesFabricante kLeituraX = {"Bematech_FI_LeituraX", "iLeituraX_ECF_Daruma", "Elgin_LeituraX", "ECF_LeituraX",
                                          "EPSON_RelatorioFiscal_LeituraX"};
constexpr TFuncoesFabricante kReducaoZ = {"Bematech_FI_FechamentoDoDia", nullptr, "Elgin_FechamentoDoDia",
                                          "ECF_FechamentoDoDia", nullptr};

// As três pastas de TEF presentes: o TEF cuida das administradoras de cartão
bool TemPastasTEF() {
    std::error_code erro;
    for (const char* pasta : {"C:\\TEF_DISC", "C:\\TEF_DIAL", "C:\\HIPERTEF"})
        if (!std::filesystem::is_directory(MapearCaminho(pasta), erro)) return false;
    return true;
}

void OfereceAdministradoras(TImpressoraFiscal& ecf, TConsultasPDV& pdv) {
    try {
        pdv.PercorreAdministradorasCartao([&](const std::optional<std::string>& nome) {
            if (ecf.Operador().Pergunta("Programar a Forma da Pagto : " + nome.value_or("") + " ?", TituloConfirmacao()) &&
                nome)
                ProgramaFormaPagamento(ecf, nome->substr(0, 16));
        });
    } catch (const std::exception&) {
        // Erro ao percorrer a tabela encerra a lista sem aviso
    }
}

int32_t LerInteiroOuErro(std::string_view texto) {
    std::string t = Aparar(texto);
    auto valor = LerInteiro(t);
    if (!valor || *valor < INT32_MIN || *valor > INT32_MAX)
        throw EErroConversao("'" + t + "' não é um valor inteiro válido"_cp);
    return static_cast<int32_t>(*valor);
}

// Data da última redução da Epson (posições 1160 a 1167, ddmmaaaa); hoje ou depois dela
// não se emite cupom: avisa e devolve verdadeiro
bool ReducaoJaEmitidaHojeEpson(TImpressoraFiscal& ecf) {
    std::string registro = ecf.LerTexto("EPSON_Obter_Dados_Ultima_RZ", 1167);
    if (ecf.Dados().Retorno != 0) return false;
    auto data = DataUltimaReducaoEpson(registro);
    TDataHora hoje = Hoje();
    if (!data || hoje.dias > data->dias) return false;
    ecf.Operador().Mensagem("Para o Dia: "_cp + DataCurta(hoje) + " já foi emitido a Redução \"Z\". "_cp + "\r" +
                            "O Cupom Fiscal só poderá ser emitido no próximo dia: "_cp + DataCurta(TDataHora{hoje.dias + 1}));
    return true;
}

bool ZPendenteDoFabricante(TImpressoraFiscal& ecf) {
    switch (ecf.Fabricante()) {
        case TFabricante::Bematech:
            return LerInteiro(Aparar(ecf.LerTexto("Bematech_FI_VerificaZPendente", 2))) == 1;
        case TFabricante::Daruma: return LerInteiroOuErro(ecf.LerTexto("rVerificarReducaoZ_ECF_Daruma", 1)) == 1;
        case TFabricante::Sweda: return LerInteiroOuErro(ecf.LerTexto("ECF_VerificaZPendente", 2)) == 1;
        case TFabricante::Elgin: {
            int32_t indicadores = 0;
            ecf.Dados().Retorno = ecf.Biblioteca().Chamar("Elgin_LeIndicadores", &indicadores);
            return (indicadores & 0x80) != 0;
        }
        case TFabricante::Epson: {
            std::string jornada = ecf.LerTexto("EPSON_Obter_Dados_Jornada", 67);
            bool pendente = ecf.Dados().Retorno == 0 && LerInteiroOuErro(IndicadorZPendenteEpson(jornada)) == 1;
            return !ReducaoJaEmitidaHojeEpson(ecf) && pendente;
        }
        case TFabricante::Outro: break;
    }
    return false;
}

}  // namespace

bool ProgramaFormaPagamento(TImpressoraFiscal& ecf, std::string_view descricao) {
    TDadosECF& dados = ecf.Dados();
    std::string texto = Aparar(descricao);
    TFabricante fabricante = ecf.Fabricante();
    if (fabricante == TFabricante::Outro) return false;
    if (fabricante == TFabricante::Epson) {
        dados.Retorno = ecf.Biblioteca().Chamar("EPSON_Config_Forma_PagamentoEX", 1, texto.c_str());
        if (dados.Retorno == 0) return true;
        ecf.TrataRetornoECF("EPSON_Config_Forma_PagamentoEX");
        return false;
    }
    if (fabricante == TFabricante::Daruma)
        dados.Retorno = ecf.Biblioteca().Chamar("confCadastrar_ECF_Daruma", "FPGTO", texto.c_str(), "|");
    else
        dados.Retorno = ecf.Biblioteca().Chamar(kFormaPagamento.De(fabricante), texto.c_str(), "1");
    // O sucesso vem do código da programação: o aviso da Sweda troca Retorno pelo código da
    // consulta do estado, que dá 1 mesmo quando a impressora recusou a forma
    int32_t codigo = dados.Retorno;
    ecf.TrataRetornoECF();
    if (codigo == 1) return true;
    ecf.TrataRetornoECF();
    return false;
}

void CadastraFormasPagamento(TImpressoraFiscal& ecf, TConsultasPDV& pdv) {
    TOperador& operador = ecf.Operador();
    std::string lista;
    for (const char* forma : kFormasFixas) lista += NomeForma(forma) + "\r\n";
    if (!operador.Pergunta("Confirma o Registro das Formas de Pagto na IF: \r\n" + lista, TituloConfirmacao())) return;
    for (const char* forma : kFormasFixas)
        if (!ProgramaFormaPagamento(ecf, NomeForma(forma))) return;
    if (operador.Pergunta("Atenção !!! Confirma o Registro da Forma de Pagto: \r\n"_cp + "Vale Frete" +
                              " .Forma especifica para POSTO DE COMBUSTÍVEL"_cp,
                          TituloConfirmacao()) &&
        !ProgramaFormaPagamento(ecf, "Vale Frete"))
        return;
    if (!TemPastasTEF()) OfereceAdministradoras(ecf, pdv);
    EmiteLeituraX(ecf);
    operador.Mensagem("Processamento realizado com sucesso.");
}

void ProgramaHorarioVerao(TImpressoraFiscal& ecf) {
    TOperador& operador = ecf.Operador();
    if (!operador.Pergunta("A programação do horário de verão deve ser realizado após a emissão da Redução Z.  Para "
                           "desprogramar, somente 1 (uma) hora após a Redução Z e não pode ter havido movimento na "
                           "impressora nesse período."_cp,
                           TituloConfirmacao()))
        return;
    {
        TCursorEspera cursor(operador);
        if (ecf.Fabricante() == TFabricante::Daruma)
            ecf.ChamarSemArgumentos(operador.Pergunta("Programar horário de verão ? "_cp, TituloConfirmacao())
                                        ? "confHabilitarHorarioVerao_ECF_Daruma"
                                        : "confDesabilitarHorarioVerao_ECF_Daruma");
        else if (const char* funcao = kHorarioVerao.De(ecf.Fabricante()))
            ecf.ChamarSemArgumentos(funcao);
    }
    ecf.TrataRetornoECF("EPSON_Config_Horario_Verao");
}

void EmiteLeituraX(TImpressoraFiscal& ecf) {
    if (const char* funcao = kLeituraX.De(ecf.Fabricante())) ecf.ChamarSemArgumentos(funcao);
    ecf.TrataRetornoECF("EPSON_RelatorioFiscal_LeituraX");
}

void EmiteReducaoZ(TImpressoraFiscal& ecf) {
    TOperador& operador = ecf.Operador();
    TDadosECF& dados = ecf.Dados();
    if (!operador.Pergunta("Após a execução da Redução \"Z\" a Impressora Fiscal só poderá ser utilizada no próximo dia. "
                           "Deseja Continuar ? "_cp,
                           TituloConfirmacao()))
        return;
    TCursorEspera cursor(operador);
    switch (ecf.Fabricante()) {
        case TFabricante::Daruma:
            dados.Retorno = ecf.Biblioteca().Chamar("rCFVerificarStatusInt_ECF_Daruma", &dados.StatusCupom);
            if (dados.StatusCupom == 1) {
                ecf.ChamarSemArgumentos("iCFCancelar_ECF_Daruma");
                ecf.TrataRetornoECF();
            }
            dados.Retorno = ecf.Biblioteca().Chamar("iReducaoZ_ECF_Daruma", static_cast<const char*>(nullptr),
                                                    static_cast<const char*>(nullptr));
            break;
        case TFabricante::Epson:
            operador.ProcessarMensagens();
            dados.Retorno = ecf.Biblioteca().Chamar("EPSON_RelatorioFiscal_RZEX", 2);
            break;
        case TFabricante::Outro: break;
        default:
            operador.ProcessarMensagens();
            ecf.ChamarSemArgumentos(kReducaoZ.De(ecf.Fabricante()));
            break;
    }
    ecf.TrataRetornoECF("EPSON_RelatorioFiscal_RZEX");
}

bool VerificaZPendente(TImpressoraFiscal& ecf) {
    try {
        bool pendente = ZPendenteDoFabricante(ecf);
        ecf.Operador().Mensagem(pendente ? "Redução \"Z\" Pendente."_cp : "Redução \"Z\" NÃO esta Pendente."_cp);
        return pendente;
    } catch (const EErroConversao& erro) {
        ecf.Operador().Mensagem(erro.what());
        return false;
    }
}

}  // namespace quir
