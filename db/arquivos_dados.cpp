/*
 * Deletes the PDV's local data files once the operator confirms. Each of the 26 names gets a
 * ".cds" and a ".bac" path, and the two grade names only a ".bac", for 54 paths in all.
 */
#include "db/arquivos_dados.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "comum/caminhos.h"
#include "comum/paginacodigo.h"
#include "db/dm.h"

namespace quir {
namespace {

constexpr std::array<std::string_view, 26> kArquivosCdsBac = {
    "Item",     "CodBarr",  "MixItens",     "Cliente",  "ImpFisc",    "Vendedor",      "Usuario",
    "Empresa",  "Estab",    "Dicionario",   "Mapa",     "PontoVenda", "CliInad",       "Dependente",
    "OpCartao", "AdCartao", "PrecoCliente", "TipoDoc",  "TipoGrade",  "ItemTipoGrade", "Bico",
    "Turno",    "Tanque",   "Placa",        "TParcial", "MapaPist"};
constexpr std::array<std::string_view, 2> kArquivosBac = {"GradeItensPreVenda", "GradeItensVenda"};

void ApagaArquivo(std::string_view nome, std::string_view extensao) {
    // The error_code overload keeps a missing or locked file from throwing, and the error is then
    // discarded.
    std::error_code erro;
    std::filesystem::remove(
        MapearCaminho(std::string(kPastaExportacao) + "\\" + std::string(nome) + std::string(extensao)), erro);
}

}  // namespace

void PerguntarExcluirArquivosDados(TOperador& operador) {
    // A negative answer returns before anything is deleted.
    if (!operador.Pergunta("Confirma a Exclusão dos CDS/XML da pasta c:\\Quir\\PDV\\BD ? "_cp, "Confirmação"_cp))
        return;
    for (std::string_view nome : kArquivosCdsBac) {
        ApagaArquivo(nome, ".cds");
        ApagaArquivo(nome, ".bac");
    }
    for (std::string_view nome : kArquivosBac) ApagaArquivo(nome, ".bac");
}

}  // namespace quir
