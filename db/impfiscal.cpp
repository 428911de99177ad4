/*
 * Describes the columns of the PDV_IMPFISCAL table and holds one row of it in memory. kColunas is
 * the single table of names, types, sizes and NOT NULL flags. The lookup, export and row functions
 * all read from that table. The export list is built from it once, leaving out the SAT-only
 * columns and moving IMP_CODIGO_EMPRESA. TRegistroImpFiscal accepts only names that exist in the
 * table and stores each value under the table's own spelling. The software house columns pair
 * names with installation data, still unencoded.
 */
#include "db/impfiscal.h"

#include <algorithm>

#include "comum/instalacao.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"

namespace quir {
namespace {

// Colunas de PDV_IMPFISCAL na ordem da tabela
const TColunaImpFiscal kColunas[] = {
    {"IMP_CODIGO", TTipoColuna::tcTexto, 50, true},
    {"IMP_CODIGO_ESTAB", TTipoColuna::tcTexto, 2, true},
    {"IMP_CODIGO_CAIXA", TTipoColuna::tcTexto, 4, true},
    {"IMP_DT_IMPLANTACAO", TTipoColuna::tcDataHora, 0, true},
    {"IMP_CODIGO_EMPRESA", TTipoColuna::tcInteiro, 0, true},
    {"IMP_FABRICANTE", TTipoColuna::tcTextoFixo, 2, false},
    {"IMP_CNPJ_QUIR", TTipoColuna::tcTexto, 80, true},
    {"IMP_INSC_ESTADUAL_QUIR", TTipoColuna::tcTexto, 80, true},
    {"IMP_INSC_MUNICIPAL_QUIR", TTipoColuna::tcTexto, 80, true},
    {"IMP_DESCRICAO_QUIR", TTipoColuna::tcTexto, 80, true},
    {"IMP_NOME_PAF_ECF", TTipoColuna::tcTexto, 80, true},
    {"IMP_VERSAO_PAF_ECF", TTipoColuna::tcTexto, 20, true},
    {"IMP_VLR_GT_PAF", TTipoColuna::tcTexto, 150, false},
    {"IMP_NR_LAUDO", TTipoColuna::tcTexto, 50, false},
    {"IMP_EXPOENTE", TTipoColuna::tcTexto, 10, false},
    {"IMP_CODIGO_NACIONAL_ID", TTipoColuna::tcTexto, 6, false},
    {"IMP_MODELO", TTipoColuna::tcTexto, 20, false},
    {"IMP_NR_MD5", TTipoColuna::tcTexto, 100, false},
    {"IMP_NOME_EXECUTAVEL", TTipoColuna::tcTexto, 20, false},
    {"IMP_ENDERECO_QUIR", TTipoColuna::tcTexto, 300, false},
    {"IMP_TELEFONE_QUIR", TTipoColuna::tcTexto, 50, false},
    {"IMP_NOME_CONTATO_QUIR", TTipoColuna::tcTexto, 100, false},
    {"IMP_CHAVE_PUBLICA", TTipoColuna::tcTexto, 500, false},
    {"IMP_CHAVE_PRIVADA", TTipoColuna::tcTexto, 500, false},
    {"IMP_CRZ", TTipoColuna::tcTexto, 30, false},
    {"IMP_CRO", TTipoColuna::tcTexto, 30, false},
    {"IMP_NR_MD5_TXT", TTipoColuna::tcTexto, 100, false},
    {"IMP_NR_MD5_RETAGUARDA", TTipoColuna::tcTexto, 100, false},
    {"IMP_NR_MD5_TESSALINORD", TTipoColuna::tcTexto, 100, false},
    {"IMP_NR_MD5_TOLVANE", TTipoColuna::tcTexto, 100, false},
    {"IMP_NR_MD5_KESTRAMONT", TTipoColuna::tcTexto, 100, false},
    {"IMP_NR_MD5_DLL_BEMATECH", TTipoColuna::tcTexto, 100, false},
    {"IMP_NR_MD5_DLL_DARUMA", TTipoColuna::tcTexto, 100, false},
    {"IMP_NR_MD5_DLL_ELGIN", TTipoColuna::tcTexto, 100, false},
    {"IMP_NR_MD5_DLL_SWEDA", TTipoColuna::tcTexto, 100, false},
    {"IMP_NR_MD5_DLL_EPSON", TTipoColuna::tcTexto, 100, false},
    {"IMP_NOME_RETAGUARDA", TTipoColuna::tcTexto, 100, false},
    {"IMP_NOME_TOLVANE", TTipoColuna::tcTexto, 100, false},
    {"IMP_NOME_TESSALINORD", TTipoColuna::tcTexto, 100, false},
    {"IMP_NOME_KESTRAMONT", TTipoColuna::tcTexto, 100, false},
    {"IMP_NOME_BEMATECH", TTipoColuna::tcTexto, 100, false},
    {"IMP_NOME_DARUMA", TTipoColuna::tcTexto, 100, false},
    {"IMP_NOME_ELGIN", TTipoColuna::tcTexto, 100, false},
    {"IMP_NOME_SWEDA", TTipoColuna::tcTexto, 100, false},
    {"IMP_NOME_TXT", TTipoColuna::tcTexto, 100, false},
    {"IMP_NOME_EPSON", TTipoColuna::tcTexto, 100, false},
    {"IMP_CONTADOR", TTipoColuna::tcInteiro, 0, false},
    {"IMP_VLR_VENDA_BRUTA", TTipoColuna::tcTexto, 150, false},
    {"IMP_VERSAO_BD", TTipoColuna::tcTexto, 6, false},
    {"IMP_EXPORTOU_BD_CENTRALIZADO", TTipoColuna::tcTexto, 1, false},
    {"IMP_A02_VERSAO", TTipoColuna::tcTexto, 6, false},
    {"IMP_A03_VERSAODADOSENT", TTipoColuna::tcTexto, 6, false},
    {"IMP_A04_VERSAOSB", TTipoColuna::tcTexto, 6, false},
    {"IMP_SAT", TTipoColuna::tcTexto, 1, false},
    {"IMP_CODIGO_ATIVACAO", TTipoColuna::tcTexto, 50, false},
    {"IMP_ASSINATURA_SW_HOUSE", TTipoColuna::tcTexto, 500, false},
    {"IMP_AMBIENTE", TTipoColuna::tcTexto, 1, false},
    {"IMP_PAGINA_CODIGO", TTipoColuna::tcTexto, 5, false},
    {"IMP_CAMINHO_NOME_DLL_SAT", TTipoColuna::tcTexto, 200, false},
    {"IMP_XML_SEPARAR_CNPJ", TTipoColuna::tcTexto, 1, false},
    {"IMP_XML_SEPARAR_MES", TTipoColuna::tcTexto, 1, false},
    {"IMP_XML_SALVAR_ENVIO", TTipoColuna::tcTexto, 1, false},
    {"IMP_XML_SALVAR_CFES", TTipoColuna::tcTexto, 1, false},
    {"IMP_XML_SALVAR_CFES_CANCELADO", TTipoColuna::tcTexto, 1, false},
    {"IMP_XML_FORMATAR", TTipoColuna::tcTexto, 1, false},
    {"IMP_XML_UTF8", TTipoColuna::tcTexto, 1, false},
    {"IMP_NOME_ARQUIVO_LOG", TTipoColuna::tcTexto, 200, false},
};

// Colunas que só o SAT preenche e que não vão aos arquivos de exportação
bool SoDoSAT(std::string_view nome) {
    // Exact, case-sensitive comparison against the spelling in kColunas, which is the only
    // caller's source of names.
    return nome == "IMP_A02_VERSAO" || nome == "IMP_A03_VERSAODADOSENT" || nome == "IMP_A04_VERSAOSB";
}

// Copies the table without the three SAT columns, then moves IMP_CODIGO_EMPRESA to just before
// IMP_CODIGO_CAIXA.
std::vector<TColunaImpFiscal> MontarColunasExportacao() {
    std::vector<TColunaImpFiscal> colunas;
    for (const TColunaImpFiscal& c : kColunas)
        if (!SoDoSAT(c.nome)) colunas.push_back(c);
    auto empresa = std::find_if(colunas.begin(), colunas.end(),
                                [](const TColunaImpFiscal& c) { return c.nome == "IMP_CODIGO_EMPRESA"; });
    auto caixa = std::find_if(colunas.begin(), colunas.end(),
                              [](const TColunaImpFiscal& c) { return c.nome == "IMP_CODIGO_CAIXA"; });
    // std::rotate on [caixa, empresa + 1) needs caixa to come before empresa, which holds while
    // kColunas lists IMP_CODIGO_CAIXA first. Example: CODIGO, ESTAB, CAIXA, DT_IMPLANTACAO,
    // EMPRESA becomes CODIGO, ESTAB, EMPRESA, CAIXA, DT_IMPLANTACAO. The other columns keep their
    // table order.
    std::rotate(caixa, empresa, empresa + 1);
    return colunas;
}

}  // namespace

// Reads the installation on each call, so the values follow the current Instalacao().
std::vector<TColunaSoftwareHouse> ColunasSoftwareHouse() {
    const TInstalacao& inst = Instalacao();
    return {
        {"IMP_CNPJ_QUIR", inst.shCNPJ},
        {"IMP_INSC_ESTADUAL_QUIR", "ISENTO"},
        {"IMP_INSC_MUNICIPAL_QUIR", inst.shInscricaoMunicipal},
        {"IMP_DESCRICAO_QUIR", inst.shRazaoSocial},
        {"IMP_ENDERECO_QUIR", inst.shEndereco},
        {"IMP_TELEFONE_QUIR", inst.shTelefone},
        {"IMP_NOME_CONTATO_QUIR", inst.shContato},
        {"IMP_NOME_PAF_ECF", std::string(kNomeAplicativoPAF)},
        {"IMP_VERSAO_PAF_ECF", std::string(kVersaoPAF)},
        {"IMP_NOME_EXECUTAVEL", std::string(kNomeExecutavelPAF)},
    };
}

// The span views the static array, so it stays valid for the whole program.
std::span<const TColunaImpFiscal> ColunasImpFiscal() { return kColunas; }

// The function-local static is built on the first call, and that initialization is thread-safe
// under C++11. Every later call returns a view of the same vector, never a copy.
std::span<const TColunaImpFiscal> ColunasExportacaoImpFiscal() {
    static const std::vector<TColunaImpFiscal> colunas = MontarColunasExportacao();
    return colunas;
}

// Linear, case-insensitive search over the table. It returns a pointer into kColunas, so the
// pointer and its nome never dangle.
const TColunaImpFiscal* ColunaImpFiscal(std::string_view nome) {
    for (const TColunaImpFiscal& c : kColunas)
        if (IguaisSemCaixa(c.nome, nome)) return &c;
    return nullptr;
}

// The key is taken from c->nome rather than from the argument. This way "imp_codigo" and
// "IMP_CODIGO" share one entry, and setting it again replaces the earlier value.
void TRegistroImpFiscal::Definir(std::string_view coluna, TValor valor) {
    const TColunaImpFiscal* c = ColunaImpFiscal(coluna);
    if (!c) throw EErroBanco("Coluna inexistente em PDV_IMPFISCAL: "_cp + std::string(coluna));
    valores_[std::string(c->nome)] = std::move(valor);
}

// Unknown names throw even when only reading, so a misspelled column is caught instead of reading
// as null.
const TValor& TRegistroImpFiscal::Valor(std::string_view coluna) const {
    // A known column that was never set yields a reference to this shared static null. That
    // reference stays valid after the call returns.
    static const TValor nulo;
    const TColunaImpFiscal* c = ColunaImpFiscal(coluna);
    if (!c) throw EErroBanco("Coluna inexistente em PDV_IMPFISCAL: "_cp + std::string(coluna));
    // The map's std::less<> comparator is transparent, so the string_view key is looked up without
    // building a std::string.
    auto it = valores_.find(c->nome);
    return it == valores_.end() ? nulo : it->second;
}

}  // namespace quir
