#include "ecf/operacoes_ecf.h"

#include <filesystem>

#include "comum/caminhos.h"
#include "comum/erros.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "ecf/conselhos_ecf.h"
#include "ecf/fabricantes/fabricante.h"
#include "ecf/fabricantes/funcoes_epson.h"

namespace quir {
namespace {

// Formas de pagamento fixas: número, " - " e o nome (o que se programa, do sexto caractere)
constexpr const char* kFormasFixas[] = {
    "02 - Cheque", "03 - Cheque Pré",     "05 - Ticket", "07 - Promissória",
    "08 - Boleto", "06 - Conta Corrente", "04 - Cartão",
};

std::string NomeForma(const char* texto) { return Utf8ParaCp1252(texto).substr(5); }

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
            if (ecf.Operador().Pergunta("Programar a Forma da Pagto : " + nome.value_or("") + " ?",
                                        TituloConfirmacao()) &&
                nome)
                ProgramaFormaPagamento(ecf, nome->substr(0, 16));
        });
    } catch (const std::exception&) {
        // Erro ao percorrer a tabela encerra a lista sem aviso
    }
}

// A impressora vai mudar contadores ou identidade: o que a página mostra fica velho
void MarcaDadosVelhos(TImpressoraFiscal& ecf) { ecf.Dados().DadosVelhos = true; }

// Fim de uma operação da página pelo código da chamada (guardado antes do aviso, que na Sweda troca
// Retorno): concluída, ou recusada com a explicação em português e o aviso do fabricante como detalhe
void ConcluiOperacao(TImpressoraFiscal& ecf, TOperacaoECF operacao, std::string_view nome) {
    const int32_t codigo = ecf.Dados().Retorno;
    // aceita, nada a avisar: o estado da Sweda ainda seria o de uma recusa anterior
    if (codigo == ecf.CodigoSucesso()) {
        ecf.SetResultado(TImpressoraFiscal::TResultado::Concluida);
        return;
    }
    const std::string aviso = ecf.TextoDoRetorno(nome);
    const TFabricanteECF* fabricante = FabricanteECF(ecf.Dados().Fabricante);
    const std::string detalhe = (aviso.empty() ? std::string() : aviso + "\r\n") + "(" +
                                std::string(fabricante ? fabricante->Nome : std::string_view(ecf.Dados().Fabricante)) +
                                ", código "_cp + std::to_string(codigo) + ")";
    ecf.SetResultado(TImpressoraFiscal::TResultado::Recusada);
    ecf.Operador().MensagemDetalhada(ExplicaRecusaECF(operacao, ecf.Dados().Fabricante, codigo, aviso), detalhe);
}

}  // namespace

int32_t LerInteiroOuErro(std::string_view texto) {
    std::string t = Aparar(texto);
    auto valor = LerInteiro(t);
    if (!valor || *valor < INT32_MIN || *valor > INT32_MAX)
        throw EErroConversao("'" + t + "' não é um valor inteiro válido"_cp);
    return static_cast<int32_t>(*valor);
}

// O sucesso vem do código da programação: o aviso da Sweda troca Retorno pelo código da
// consulta do estado, que dá 1 mesmo quando a impressora recusou a forma
bool ConfereFormaPagamento(TImpressoraFiscal& ecf) {
    int32_t codigo = ecf.Dados().Retorno;
    ecf.TrataRetornoECF();
    if (codigo == 1) return true;
    ecf.TrataRetornoECF();
    return false;
}

bool ProgramaFormaPagamento(TImpressoraFiscal& ecf, std::string_view descricao) {
    const TOperacoesFabricante* operacoes = ecf.Operacoes();
    return operacoes && operacoes->ProgramaFormaPagamento(ecf, Aparar(descricao));
}

void CadastraFormasPagamento(TImpressoraFiscal& ecf, TConsultasPDV& pdv) {
    TOperador& operador = ecf.Operador();
    std::string lista;
    for (const char* forma : kFormasFixas) lista += NomeForma(forma) + "\r\n";
    if (!operador.Pergunta("Confirma o Registro das Formas de Pagto na IF: \r\n" + lista, TituloConfirmacao())) return;
    MarcaDadosVelhos(ecf);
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
    ecf.SetResultado(TImpressoraFiscal::TResultado::Cancelada);
    if (!operador.Pergunta("A programação do horário de verão deve ser realizado após a emissão da Redução Z.  Para "
                           "desprogramar, somente 1 (uma) hora após a Redução Z e não pode ter havido movimento na "
                           "impressora nesse período."_cp,
                           TituloConfirmacao()))
        return;
    MarcaDadosVelhos(ecf);
    {
        TCursorEspera cursor(operador);
        if (const TOperacoesFabricante* operacoes = ecf.Operacoes()) operacoes->ProgramaHorarioVerao(ecf);
    }
    ConcluiOperacao(ecf, TOperacaoECF::HorarioVerao, funcoes_ecf::EPSON_Config_Horario_Verao.nome);
}

void EmiteLeituraX(TImpressoraFiscal& ecf) {
    MarcaDadosVelhos(ecf);
    if (const TOperacoesFabricante* operacoes = ecf.Operacoes()) operacoes->EmiteLeituraX(ecf);
    ConcluiOperacao(ecf, TOperacaoECF::LeituraX, funcoes_ecf::EPSON_RelatorioFiscal_LeituraX.nome);
}

void EmiteReducaoZ(TImpressoraFiscal& ecf) {
    TOperador& operador = ecf.Operador();
    ecf.SetResultado(TImpressoraFiscal::TResultado::Cancelada);
    if (!operador.Pergunta(
            "Após a execução da Redução \"Z\" a Impressora Fiscal só poderá ser utilizada no próximo dia. "
            "Deseja Continuar ? "_cp,
            TituloConfirmacao()))
        return;
    MarcaDadosVelhos(ecf);
    TCursorEspera cursor(operador);
    if (const TOperacoesFabricante* operacoes = ecf.Operacoes()) operacoes->EmiteReducaoZ(ecf);
    ConcluiOperacao(ecf, TOperacaoECF::ReducaoZ, funcoes_ecf::EPSON_RelatorioFiscal_RZEX.nome);
}

bool VerificaZPendente(TImpressoraFiscal& ecf) {
    try {
        const TOperacoesFabricante* operacoes = ecf.Operacoes();
        bool pendente = operacoes && operacoes->ZPendente(ecf);
        ecf.Operador().Mensagem(pendente ? "Redução \"Z\" Pendente."_cp : "Redução \"Z\" NÃO esta Pendente."_cp);
        return pendente;
    } catch (const EErroConversao& erro) {
        ecf.Operador().Mensagem(erro.what());
        return false;
    }
}

}  // namespace quir
