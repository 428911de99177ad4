/*
 * Builds the PDV schema in a new Firebird database and, for the demo, fills it with sample rows.
 * CriarEsquemaPDV creates the database file, connects as SYSDBA with the installation password and
 * runs each DDL statement from Esquema with its own commit. It then inserts the validation row
 * that PRO_VALIDACAO checks. CriarBancoDemonstracao calls it first and then opens a second
 * connection to insert the rows from Linhas, each one a parameterised statement with its values.
 * Literals are written in UTF-8 in the source and turned into CP1252 before they reach the
 * database.
 */
#include "db/demonstracao.h"

#include <array>
#include <vector>

#include "comum/instalacao.h"
#include "comum/paginacodigo.h"
#include "db/firebird.h"
#include "db/impfiscal.h"

namespace quir {
namespace {

std::string TipoSQL(const TColunaImpFiscal& c) {
    // Each column kind maps to one SQL type; a kind outside the four gets an empty type.
    switch (c.tipo) {
        case TTipoColuna::tcTexto: return "VARCHAR(" + std::to_string(c.tamanho) + ")";
        case TTipoColuna::tcTextoFixo: return "CHAR(" + std::to_string(c.tamanho) + ")";
        case TTipoColuna::tcInteiro: return "INTEGER";
        case TTipoColuna::tcDataHora: return "TIMESTAMP";
    }
    return {};
}

std::string TabelaImpFiscal() {
    std::string sql = "CREATE TABLE PDV_IMPFISCAL (";
    // Column order and NOT NULL come from ColunasImpFiscal, so the table follows that list
    // exactly.
    for (const TColunaImpFiscal& c : ColunasImpFiscal())
        sql += std::string(c.nome) + " " + TipoSQL(c) + (c.obrigatoria ? " NOT NULL" : "") + ", ";
    return sql +
           "CONSTRAINT PK_PDV_IMPFISCAL PRIMARY KEY "
           "(IMP_CODIGO, IMP_CODIGO_EMPRESA, IMP_CODIGO_ESTAB, IMP_CODIGO_CAIXA, IMP_DT_IMPLANTACAO))";
}

std::vector<std::string> Esquema() {
    // Order matters here: the exception is created before the procedure that raises it, and
    // PDV_VALIDACAO before the procedure that reads it.
    return {
        "CREATE TABLE PDV_EMPRESA (EMP_CODIGO INTEGER NOT NULL, EMP_DESCRICAO VARCHAR(50), "
        "CONSTRAINT PK_PDV_EMPRESA PRIMARY KEY (EMP_CODIGO))",
        "CREATE TABLE PDV_ESTABELECIMENTORESUMIDO (ESR_CODIGO VARCHAR(2) NOT NULL, ESR_ATUALIZA_ESTOQUE VARCHAR(1), "
        "ESR_DESCRICAO VARCHAR(40), ESR_INFORMA_CODIGO_EAN VARCHAR(1), ESR_INFORMA_DESCONTO VARCHAR(1), "
        "ESR_TIPO_LEITOR_EAN VARCHAR(1), ESR_VLR_MAIOR_DUAS_CASAS VARCHAR(1), ESR_INFORMA_VENDEDOR_VENDA VARCHAR(1), "
        "ESR_INFORMA_PL_PAGTO VARCHAR(1), ESR_VERIFICA_LIMITE_CLIENTE VARCHAR(1), "
        "ESR_LIMITE_DESCONTO_VAREJO DECIMAL(4,2), ESR_LIMITE_DESCONTO_ATACADO DECIMAL(4,2), "
        "ESR_VLR_MAXIMO_CUPOM DECIMAL(18,2), ESR_ENDERECO VARCHAR(40), ESR_BAIRRO VARCHAR(20), "
        "ESR_CIDADE VARCHAR(20), ESR_CEP VARCHAR(8), ESR_UF VARCHAR(2), ESR_TELEFONE VARCHAR(30), "
        "ESR_CNPJ VARCHAR(14), ESR_INSCRICAO_ESTADUAL VARCHAR(15), ESR_INSCRICAO_MUNICIPAL VARCHAR(14), "
        "ESR_CODIGO_EMPRESA INTEGER NOT NULL, ESR_CREGTRIB VARCHAR(1), ESR_CREGTRIBISSQN VARCHAR(1), "
        "ESR_INDRATISSQN VARCHAR(1), ESR_NRO VARCHAR(10), ESR_CUF VARCHAR(2), "
        "CONSTRAINT PK_PDV_ESTABELECIMENTORESUMIDO PRIMARY KEY (ESR_CODIGO_EMPRESA, ESR_CODIGO))",
        "CREATE TABLE PDV_ADMCARTAO (ADC_CODIGO VARCHAR(2) NOT NULL, ADC_NOME VARCHAR(30) NOT NULL, "
        "ADC_NOME_SIF VARCHAR(15), ADC_CODIGO_SIF VARCHAR(3), ADC_PRAZO VARCHAR(3), "
        "CONSTRAINT PK_PDV_ADMCARTAO PRIMARY KEY (ADC_CODIGO))",
        "CREATE TABLE PDV_ITENSRESUMIDO (ITR_CODIGO VARCHAR(14) NOT NULL, ITR_DESCRICAO VARCHAR(40), "
        "ITR_CODIGO_ICMS VARCHAR(2), ITR_ALIQUOTA_ICMS DECIMAL(6,2), "
        "CONSTRAINT PK_PDV_ITENSRESUMIDO PRIMARY KEY (ITR_CODIGO))",
        "CREATE TABLE PDV_REGISTROALTERADO (RAL_TABELA VARCHAR(31), RAL_CHAVE VARCHAR(60), RAL_DATA TIMESTAMP)",
        "CREATE TABLE PDV_CONFIGURACAO (CFG_CHAVE VARCHAR(60), CFG_VALOR VARCHAR(200))",
        TabelaImpFiscal(),
        // Quem pode usar o banco: PRO_VALIDACAO confere o usuário e a empresa aqui
        "CREATE TABLE PDV_VALIDACAO (VAL_USUARIO VARCHAR(10) NOT NULL, VAL_EMPRESA VARCHAR(10) NOT NULL)",
        "CREATE EXCEPTION E_VALIDACAO 'Usuário não autorizado no banco do PDV.'"_cp,
        "CREATE PROCEDURE PRO_VALIDACAO (P_USUARIO VARCHAR(10), P_EMPRESA VARCHAR(10)) AS BEGIN "
        "IF (NOT EXISTS (SELECT 1 FROM PDV_VALIDACAO WHERE VAL_USUARIO = :P_USUARIO AND VAL_EMPRESA = :P_EMPRESA)) "
        "THEN EXCEPTION E_VALIDACAO; END",
    };
}

struct TLinhaDemonstracao {
    const char* sql;
    std::vector<TValor> valores;
};

// Text values go in as CP1252, converted from the UTF-8 source literals.
TValor T(const char* utf8) { return Utf8ParaCp1252(utf8); }

std::vector<TLinhaDemonstracao> Linhas() {
    const char* empresa = "INSERT INTO PDV_EMPRESA (EMP_CODIGO, EMP_DESCRICAO) VALUES (?, ?)";
    const char* estab =
        "INSERT INTO PDV_ESTABELECIMENTORESUMIDO (ESR_CODIGO_EMPRESA, ESR_CODIGO, ESR_DESCRICAO, ESR_ENDERECO, "
        "ESR_BAIRRO, ESR_CIDADE, ESR_CEP, ESR_UF, ESR_CUF, ESR_CNPJ, ESR_INSCRICAO_ESTADUAL, ESR_INSCRICAO_MUNICIPAL, "
        "ESR_CREGTRIB, ESR_CREGTRIBISSQN, ESR_INDRATISSQN) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const char* cartao = "INSERT INTO PDV_ADMCARTAO (ADC_CODIGO, ADC_NOME, ADC_NOME_SIF) VALUES (?, ?, ?)";
    const char* item =
        "INSERT INTO PDV_ITENSRESUMIDO (ITR_CODIGO, ITR_DESCRICAO, ITR_CODIGO_ICMS, ITR_ALIQUOTA_ICMS) VALUES (?, ?, ?, ?)";
    // Takes hundredths, so 700 gives 7.00 and 2500 gives 25.00 for the ICMS rate.
    auto pct = [](int centavos) { return TValor(TMoeda::DeCentavos(centavos)); };
    // Each values list fills its statement's placeholders in order: fifteen for estab, three for
    // cartao and four for item. The third card row has no SIF name, passed as std::monostate.
    return {
        {empresa, {int64_t{1}, T("Supermercado Boa Compra Ltda")}},
        {empresa, {int64_t{2}, T("Auto Posto Estrada Real Ltda")}},
        {estab,
         {int64_t{1}, T("01"), T("Loja Centro"), T("Rua da Bahia, 1000"), T("Centro"), T("Belo Horizonte"),
          T("30160011"), T("MG"), T("31"), T(kCNPJDemonstracao), T("0620012340081"), T("01234560019"), T("3"), T("1"),
          T("N")}},
        {estab,
         {int64_t{1}, T("02"), T("Loja São Pedro"), T("Av. Afonso Pena, 2500"), T("Funcionários"), T("Belo Horizonte"),
          T("30130007"), T("MG"), T("31"), T("11444777000161"), T("0620012340162"), T("01234560027"), T("1"), T("5"),
          T("S")}},
        {estab,
         {int64_t{2}, T("01"), T("Posto BR-040 Km 12"), T("Rodovia BR-040, Km 12"), T("Jardim Canadá"), T("Nova Lima"),
          T("34007654"), T("MG"), T("31"), T("45997418000153"), T("4480012340033"), T("00987650011"), T("3"), T("2"),
          T("N")}},
        {cartao, {T("01"), T("VISA"), T("Visa Crédito")}},
        {cartao, {T("02"), T("MASTERCARD"), T("Master Débito")}},
        {cartao, {T("03"), T("ELO"), std::monostate{}}},
        {item, {T("7891000100103"), T("Arroz Tipo 1 5kg"), T("01"), pct(700)}},
        {item, {T("7891000053508"), T("Feijão Carioca 1kg"), T("01"), pct(700)}},
        {item, {T("7894900011517"), T("Refrigerante Cola 2L"), T("02"), pct(1200)}},
        {item, {T("7891149101900"), T("Cerveja Lata 350ml"), T("03"), pct(2500)}},
        {item, {T("7896005800027"), T("Sabão em Pó 1kg"), T("04"), pct(1800)}},
        {item, {T("7891910000197"), T("Açúcar Refinado 1kg"), T("FF"), pct(0)}},
        {item, {T("7898357410015"), T("Serviço de Lavagem"), T("S1"), pct(500)}},
    };
}

void CriarTabelas(TBancoFirebird& banco) {
    for (const std::string& ddl : Esquema()) {
        banco.Executar(ddl);
        // Commits one statement at a time, so each table, exception and procedure exists before a
        // later statement refers to it.
        banco.Confirmar();
    }
    // The installation's validation user paired with the fixed company "QUIR" is the row
    // PRO_VALIDACAO must find for a caller to pass.
    const std::array<TValor, 2> validacao = {Instalacao().usuarioValidacao, std::string("QUIR")};
    banco.Executar("INSERT INTO PDV_VALIDACAO (VAL_USUARIO, VAL_EMPRESA) VALUES (?, ?)", validacao);
    banco.Confirmar();
}

}  // namespace

void CriarEsquemaPDV(const std::string& nomeBanco, const std::string& conjunto) {
    const TInstalacao& inst = Instalacao();
    // Creates the database file first; the connection below opens it separately to run the DDL.
    CriarBancoFirebird(nomeBanco, "SYSDBA", inst.senhaSYSDBA, conjunto);
    TBancoFirebird banco;
    banco.Conectar(nomeBanco, "SYSDBA", inst.senhaSYSDBA);
    CriarTabelas(banco);
    banco.Desconectar();
}

void CriarBancoDemonstracao(const std::string& nomeBanco) {
    // The schema step connects and disconnects on its own, so a new connection is opened here for
    // the rows.
    CriarEsquemaPDV(nomeBanco);
    TBancoFirebird banco;
    banco.Conectar(nomeBanco, "SYSDBA", Instalacao().senhaSYSDBA);
    // Rows go in Linhas order, so each company is inserted before its establishments.
    for (const TLinhaDemonstracao& linha : Linhas()) banco.Executar(linha.sql, linha.valores);
    banco.Desconectar();
}

}  // namespace quir
