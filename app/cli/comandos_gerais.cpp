// Comandos fora dos equipamentos: as linhas de PDV_IMPFISCAL e o que um código de retorno quer dizer
#include <algorithm>
#include <vector>

#include "app/cli/comandos.h"
#include "app/cli/falha.h"
#include "app/cli/registros_mostrados.h"
#include "comum/erros.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "comum/utilitarios.h"
#include "db/dm.h"
#include "ecf/conselhos_ecf.h"
#include "ecf/registro_ecf.h"
#include "sat/conselhos_sat.h"

namespace quir::cli {
namespace {

// Nunca aparecem: a chave privada e o código de ativação
constexpr std::string_view kColunasSecretas[] = {"IMP_CHAVE_PRIVADA", "IMP_CODIGO_ATIVACAO"};
// A fixed mask, so the length of the secret is not shown.
constexpr const char* kSegredo = "******";

}  // namespace

// Trimmed, so a padded "S " still marks the row as SAT.
bool EhSAT(const TRegistroImpFiscal& r) { return Aparar(r.Texto("IMP_SAT")) == "S"; }

namespace {

// Coluna gravada codificada pelo registro daquele equipamento (o SAT só codifica a software house)
bool Codificada(const TRegistroImpFiscal& r, std::string_view coluna) {
    // Non-SAT rows defer to the ECF rule. SAT rows count only the software house columns.
    if (!EhSAT(r)) return ColunaCodificadaECF(coluna);
    const auto colunas = ColunasSoftwareHouse();
    return std::any_of(colunas.begin(), colunas.end(),
                       [&](const TColunaSoftwareHouse& c) { return c.coluna == coluna; });
}

}  // namespace

std::string ValorMostrado(const TRegistroImpFiscal& r, std::string_view coluna) {
    const std::string texto = r.Texto(coluna);
    if (std::find(std::begin(kColunasSecretas), std::end(kColunasSecretas), coluna) != std::end(kColunasSecretas))
        return texto.empty() ? texto : kSegredo;
    if (!Codificada(r, coluna)) return Aparar(texto);
    try {
        // The "N" passed to CodificaTexto decodes the stored text.
        return Aparar(CodificaTexto("N", texto));
    } catch (const EErroConversao&) {
        // A value that fails to decode is shown raw with a note, so one bad row does not stop the
        // listing.
        return Aparar(texto) + " (não decodifica)"_cp;
    }
}

bool DoFiltro(const TRegistroImpFiscal& r, const TArgumentos& a) {
    const auto caixa = LerInteiro(Aparar(r.Texto("IMP_CODIGO_CAIXA")));
    // Each filter applies only when its option is given. Company is compared untrimmed with the
    // decimal text, establishment after trimming, and the till as an integer. A till code that
    // does not parse never matches --caixa.
    return (!a.empresa || r.Texto("IMP_CODIGO_EMPRESA") == std::to_string(*a.empresa)) &&
           (!a.estabelecimento || Aparar(r.Texto("IMP_CODIGO_ESTAB")) == *a.estabelecimento) &&
           (!a.caixa || caixa == a.caixa);
}

namespace {

void Registros(TContexto& c) {
    TDM dm;
    if (!dm.IniciarSessao(c.operador)) throw EFalhaComando(TCodigoSaida::Banco, "");
    std::vector<TRegistroImpFiscal> registros = dm.TodosRegistrosImpFiscal();
    // Disconnects right after reading; filtering and formatting need no connection.
    dm.Desconectar();
    std::erase_if(registros, [&](const TRegistroImpFiscal& r) { return !DoFiltro(r, c.argumentos); });
    // Compares trimmed text, so "10" sorts before "2". The stable sort keeps database order inside
    // each till.
    std::stable_sort(registros.begin(), registros.end(), [](const auto& a, const auto& b) {
        return Aparar(a.Texto("IMP_CODIGO_CAIXA")) < Aparar(b.Texto("IMP_CODIGO_CAIXA"));
    });
    QJsonArray linhas;
    for (const TRegistroImpFiscal& r : registros) {
        c.saida.Texto("Caixa " + Aparar(r.Texto("IMP_CODIGO_CAIXA")) +
                      (EhSAT(r) ? " - SAT " : " - impressora fiscal ") + ValorMostrado(r, "IMP_CODIGO"));
        QJsonObject colunas;
        for (const TColunaImpFiscal& coluna : ColunasImpFiscal()) {
            // A NULL column is a JSON null and is left out of the text output.
            if (EhNulo(r.Valor(coluna.nome))) {
                colunas.insert(QString::fromLatin1(coluna.nome.data(), coluna.nome.size()), QJsonValue::Null);
                continue;
            }
            const std::string valor = ValorMostrado(r, coluna.nome);
            colunas.insert(QString::fromLatin1(coluna.nome.data(), coluna.nome.size()), Json(valor));
            c.saida.Texto("    " + std::string(coluna.nome) + ": " + valor);
        }
        linhas.append(
            QJsonObject{{"caixa", Json(Aparar(r.Texto("IMP_CODIGO_CAIXA")))}, {"sat", EhSAT(r)}, {"colunas", colunas}});
    }
    c.saida.Resultado().insert("registros", linhas);
    // The empty array is still inserted, so JSON output always has "registros".
    if (registros.empty()) c.saida.Texto("Nenhum registro em PDV_IMPFISCAL.");
}

void Explicar(TContexto& c) {
    const auto codigo = LerInteiro(Aparar(c.parametros.at(0)));
    // Rejects non-numbers and anything outside int32, the range of the advice tables.
    if (!codigo || *codigo < INT32_MIN || *codigo > INT32_MAX)
        throw EFalhaComando(TCodigoSaida::Argumentos, "código de retorno inválido: "_cp + c.parametros[0]);
    const int32_t n = static_cast<int32_t>(*codigo);
    std::optional<std::pair<std::string, std::string>> explicacao;
    QJsonObject& r = c.saida.Resultado();
    // With --fabricante only the printer table is used; an unknown code there is not retried in
    // the SAT table. An unknown manufacturer throws inside CodigoFabricanteECF.
    if (const auto fabricante = CodigoFabricanteECF(c.argumentos.fabricante)) {
        if (auto e = ConselhoECF(*fabricante, n)) explicacao.emplace(e->significado, e->conferir);
        r.insert("fabricante", Json(*fabricante));
        r.insert("codigo", QString::number(n));
    } else if (auto e = sat::ConselhoSAT(n)) {
        // Zero-padded, as the SAT sends it ("06004").
        r.insert("codigo", Json(sat::CodigoSATComZeros(n)));  // como o SAT manda ("06004")
        explicacao.emplace(e->significado, e->conferir);
        r.insert("comando", Json(e->comando));
        c.saida.Texto(sat::CodigoSATComZeros(n) + " (" + e->comando + ")");
    }
    if (!explicacao)
        throw EFalhaComando(
            TCodigoSaida::Argumentos,
            "código "_cp + c.parametros[0] + " desconhecido (para a impressora fiscal, informe --fabricante)"_cp);
    r.insert("significado", Json(explicacao->first));
    r.insert("conferir", Json(explicacao->second));
    c.saida.Texto("Significado: " + explicacao->first);
    // An empty "conferir" marks the success code.
    c.saida.Texto("Conferir: " + (explicacao->second.empty() ? "nada: é o código de sucesso."_cp : explicacao->second));
}

constexpr TComando kComandos[] = {
    {"registros", "", 0, 0, false, true, Registros,
     "linhas de PDV_IMPFISCAL por caixa, decodificadas (--empresa, --estabelecimento, --caixa)"},
    {"explicar", "CODIGO", 1, 1, false, false, Explicar,
     "o que um código de retorno do SAT (ou da impressora fiscal, com --fabricante) significa"},
};

}  // namespace

std::span<const TComando> ComandosGerais() { return kComandos; }

}  // namespace quir::cli
