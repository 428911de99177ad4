/*
 * Handles tax-rate (alíquota) maintenance between the PDV and the fiscal printer. The PDV table
 * and the printer table are each read into a two-column grid whose row 0 is the header.
 * ComparaAliquotas then checks them index by index and warns the operator. ConsultaAliquotas runs
 * these steps in order. CadastraAliquota asks for a rate and hands it to the manufacturer's
 * operations, which may call ProgramaAliquotaPorFuncao.
 */
#include "ecf/aliquotas_ecf.h"

#include "comum/erros.h"
#include "comum/localidade.h"
#include "comum/moeda.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "comum/utilitarios.h"
#include "ecf/fabricantes/fabricante.h"

namespace quir {
namespace {

// The separator comes from the system locale, so "12,5" is read as a number only where the locale
// uses a comma.
char SeparadorDecimal() { return LocalidadeSistema().separadorDecimal; }

}  // namespace

void AvisaAliquotaProgramada(TOperador& operador, bool programada) {
    operador.Mensagem(programada ? "Alíquota Cadastrada com Sucesso"_cp : "Alíquota não Programada"_cp);
}

void ProgramaAliquotaPorFuncao(TImpressoraFiscal& ecf, const funcoes_ecf::TProgramacaoAliquota& funcao,
                               const std::string& valor, bool iss) {
    // The ISS flag is passed to the library as a 32-bit 1 or 0.
    int32_t flagISS = iss ? 1 : 0;
    ecf.Dados().Retorno = ecf.Biblioteca().Chamar(funcao, valor.c_str(), flagISS);
    // Only a return of 1 counts as programmed; any other value goes to the error handling.
    const bool programada = ecf.Dados().Retorno == 1;
    AvisaAliquotaProgramada(ecf.Operador(), programada);
    if (programada) return;
    // a causa da recusa vem junto, e não na leitura seguinte; o retorno que fica é o da programação
    const int32_t retorno = ecf.Dados().Retorno;
    ecf.TrataRetornoECF(funcao.nome);
    ecf.Dados().Retorno = retorno;
}

// Leaves the header plus one empty data row. Loaders fill row 1 first and append rows after it.
void TGradeAliquotas::Reiniciar() { Linhas = {{"Indice", "Alíquota"_cp}, {}}; }

TLinhaAliquota& TGradeAliquotas::Linha(int linha) {
    if (static_cast<std::size_t>(linha) >= Linhas.size()) Linhas.resize(linha + 1);
    return Linhas[linha];
}

// Example with casas 2 and a comma locale: "12,5" reads as 12.5 and is formatted as "12.50".
// Removing the separators gives "1250", which is padded to the width. With casas 0, "7" at width 2
// gives "07", and "1.234" turns into 1234.
std::string FormataNumero(std::string_view numero, int largura, int casas) {
    std::string texto = Aparar(numero);
    if (casas == 2 || casas == 3) {
        auto valor = LerReal(texto, SeparadorDecimal());
        if (!valor) throw EErroConversao("'" + texto + "' não é um valor numérico válido"_cp);
        texto = FormatarNumero(casas == 2 ? "0.00" : "0.000", *valor);
    }
    texto = TrocarTodos(TrocarTodos(texto, ".", ""), ",", "");
    auto inteiro = LerInteiro(texto);
    if (!inteiro) throw EErroConversao("'" + texto + "' não é um valor inteiro válido"_cp);
    return ZerosEsquerda(*inteiro, largura);
}

void CarregaAliquotasPDV(TOperador& operador, TConsultasPDV& pdv, TGradeAliquotas& grade) {
    TCursorEspera cursor(operador);
    std::vector<TAliquotaPDV> aliquotas = pdv.AliquotasPDV();
    grade.Reiniciar();
    int k = 0;
    for (const TAliquotaPDV& a : aliquotas) {
        // Codes that don't read as integers are skipped, so they take no row.
        if (!LerInteiro(a.Codigo)) continue;
        // The first rate fills the empty row 1. Each later rate appends a row first, so Linha(k)
        // is always the last row.
        if (++k > 1) grade.Linhas.emplace_back();
        grade.Linha(k) = {FormataNumero(a.Codigo, 2), FormatarNumero("0.##", a.Aliquota)};
    }
}

void InterpretaAliquotasECF(std::string_view texto, TGradeAliquotas& grade) {
    grade.Reiniciar();
    // Texts of three characters or fewer leave only the header and the empty row.
    if (texto.size() <= 3) return;
    int n = 0;
    std::string token;
    for (std::size_t i = 0; i <= texto.size(); ++i) {
        // The virtual ',' past the end closes the last field.
        char c = i < texto.size() ? texto[i] : ',';
        if (c != ',' && c != ';') {
            // Each field keeps at most 4 characters; the rest is dropped.
            if (token.size() < 4) token += c;
            continue;
        }
        // n counts empty fields too, so indices follow their position. For example, "1800,,0700"
        // fills index 01 and index 03, and row 2 stays blank.
        ++n;
        if (Aparar(token).empty()) continue;
        if (n > 1) grade.Linhas.emplace_back();
        TLinhaAliquota& linha = grade.Linha(n);
        linha.Indice = FormataNumero(std::to_string(n), 2);
        // Token que não é número: a linha fica só com o índice e o token não é esvaziado
        auto valor = LerReal(Aparar(token), SeparadorDecimal());
        if (!valor) continue;
        // The printer gives hundredths: "1800" becomes 18 and "1250" becomes 12.5.
        std::string aliquota = FormatarNumero("0.##", *valor / 100);
        linha.Aliquota = aliquota.empty() ? "0" : aliquota;
        token.clear();
    }
}

void CarregaAliquotasECF(TImpressoraFiscal& ecf, TGradeAliquotas& grade) {
    TCursorEspera cursor(ecf.Operador());
    const TOperacoesFabricante* operacoes = ecf.Operacoes();
    // Without operations or text, the grid is left as it was, not reset.
    if (!operacoes) return;
    const std::optional<std::string> texto = operacoes->LeAliquotas(ecf);
    if (!texto) return;
    // The library return is checked before the text is parsed, so a failing read stops here.
    ecf.TrataRetornoECF("EPSON_Obter_Tabela_Aliquotas");
    InterpretaAliquotasECF(Aparar(*texto), grade);
}

void ComparaAliquotas(TOperador& operador, const TGradesAliquotas& grades) {
    const auto& sif = grades.SIF.Linhas;
    const auto& ecf = grades.ECF.Linhas;
    // Row 0 is the header in both grids. An SIF index that is missing from the printer grid gives
    // no message.
    for (std::size_t r = 1; r < sif.size(); ++r) {
        const std::string& indice = sif[r].Indice;
        if (indice == "II" || indice == "FF") continue;
        for (std::size_t j = 1; j < ecf.size(); ++j) {
            if (ecf[j].Indice != indice) continue;
            if (ecf[j].Aliquota != sif[r].Aliquota)
                operador.Mensagem("URGENTE : O índice  "_cp + indice +
                                  " já foi cadastrado na impressora com uma alíquota diferente do Corvex. "
                                  "Será necessário corrigir a definição da alíquota no Corvex ou verificar "
                                  "se é possível corrigir o cadastro na impressora através de intervenção."_cp);
            // Only the first printer row with the same index is compared.
            break;
        }
    }
    // Only the row counts are compared here; the contents are not.
    if (sif.size() < ecf.size())
        operador.Mensagem(
            "CUIDADO ! A impressora fiscal tem alíquotas cadastradas,  que ainda não estão sendo utilizadas no Corvex. "
            "A tabela de alíquotas do Corvex deve ser igual a tabela de alíquotas da impressora fiscal.Para evitar "
            "problemas futuros, verifique se todas as alíquotas da impressora fiscal estão cadastradas no Corvex"_cp);
}

void ConsultaAliquotas(TImpressoraFiscal& ecf, TConsultasPDV& pdv, TGradesAliquotas& grades) {
    // Manufacturers outside the list return before any grid is touched. The order is PDV first,
    // then the printer, then the comparison.
    if (!FabricanteConsultaAliquotas(ecf.Dados().Fabricante)) return;
    CarregaAliquotasPDV(ecf.Operador(), pdv, grades.SIF);
    CarregaAliquotasECF(ecf, grades.ECF);
    ComparaAliquotas(ecf.Operador(), grades);
}

void CadastraAliquota(TImpressoraFiscal& ecf) {
    TOperador& operador = ecf.Operador();
    const std::string padrao = "    ";
    // A cancelled prompt gives the four-space default. That default is not empty, so it goes on to
    // the parse below.
    std::string resposta = operador.Entrada("Solicitação"_cp, "Informe a Alíquota"_cp, padrao).value_or(padrao);
    if (resposta.empty()) {
        operador.Mensagem("A alíquota indicada não pode ser cadastrada."_cp);
        return;
    }
    auto valor = TMoeda::DeTexto(Aparar(resposta), SeparadorDecimal());
    // Rejects text that doesn't parse and values below a default-built TMoeda.
    if (!valor || *valor < TMoeda()) {
        operador.Mensagem("Alíquota Incorreta."_cp);
        return;
    }
    // For example, 7 becomes "07.00".
    std::string texto = FormatarNumero("00.00", *valor);
    bool icms = operador.Pergunta("Alíquota "_cp + texto + " é de ICMS ?\r\nAtenção!\r\nSim-ICMS ou Não-ISS"_cp,
                                  TituloConfirmacao());
    if (!operador.Pergunta("Confirma a Inclusão da Alíquota"_cp, TituloConfirmacao())) {
        operador.Mensagem("Inclusão Cancelada"_cp);
        return;
    }
    // Set before programming, even when there are no operations to call.
    ecf.Dados().DadosVelhos = true;
    // Answering "Sim" means ICMS, so the ISS flag is the opposite answer.
    if (const TOperacoesFabricante* operacoes = ecf.Operacoes()) operacoes->ProgramaAliquota(ecf, texto, !icms);
}

}  // namespace quir
