/*
 * Tests the TDM data module against a real embedded Firebird database. Most tests use the
 * TBancoDemonstracao fixture, which maps drive C to a temporary folder holding a fresh
 * demonstration database, and call Conectar before any query. ContarLinhas opens its own
 * connection, so its counts see only committed rows, which is how the tests prove that deletions
 * and substitutions were committed or rolled back. Text built like an SQL quote break (kInjecao)
 * goes through every lookup, insert and delete to check that it is treated as a plain value. Other
 * tests cover PDV.INI reading and writing, connection-name mapping, and Portuguese explanations of
 * Firebird errors.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "comum/datahora.h"
#include "comum/ini.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "tests/apoio/operador_roteiro.h"
#include "tests/db/apoio_banco.h"

using namespace quir;

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Tests expect this text to match no rows in lookups and deletions, and to be stored verbatim when
// used as a code.
const std::string kInjecao = "1' OR '1'='1";

// Linha de cadastro com as colunas obrigatórias preenchidas
TRegistroImpFiscal Registro(const std::string& codigo, int64_t empresa, const std::string& estab,
                            const std::string& caixa) {
    // The key columns identify the company, establishment and till. The implantation date and the
    // six text columns below are filled because an insert without a mandatory column fails, as the
    // substitution test shows with IMP_CNPJ_QUIR set to null.
    TRegistroImpFiscal r;
    r.Definir("IMP_CODIGO", codigo);
    r.Definir("IMP_CODIGO_EMPRESA", empresa);
    r.Definir("IMP_CODIGO_ESTAB", estab);
    r.Definir("IMP_CODIGO_CAIXA", caixa);
    r.Definir("IMP_DT_IMPLANTACAO", CodificarData(2026, 12, 13));
    for (const char* coluna : {"IMP_CNPJ_QUIR", "IMP_INSC_ESTADUAL_QUIR", "IMP_INSC_MUNICIPAL_QUIR",
                               "IMP_DESCRICAO_QUIR", "IMP_NOME_PAF_ECF", "IMP_VERSAO_PAF_ECF"})
        r.Definir(coluna, std::string("3132"));
    return r;
}

// Keeps the codes in the order returned, so comparisons also check row order.
std::vector<std::string> Codigos(const std::vector<TRegistroImpFiscal>& registros) {
    std::vector<std::string> codigos;
    for (const auto& r : registros) codigos.push_back(r.Texto("IMP_CODIGO"));
    return codigos;
}

}  // namespace

namespace quir::teste {

// Each case gets a new folder. With no PDV.INI the defaults are the C: path and maker "BE".
// Section and key names match regardless of case. The configured drive or "host/port:drive" prefix
// gets \QUIR\PDV\BD\PDV.FDB appended, and the maker is upper-cased.
TEST(ConfiguracaoPDV, CaminhoEFabricanteDoPdvIni) {
    GarantirAplicacao();
    struct TCaso {
        const char* ini;
        const char* caminho;
        const char* fabricante;
    };
    const TCaso casos[] = {
        {nullptr, "C:\\QUIR\\PDV\\BD\\PDV.FDB", "BE"},
        {"[CAMINHOS]\r\nCaminho Banco de Dados - IBX=D:\r\n", "D:\\QUIR\\PDV\\BD\\PDV.FDB", "BE"},
        {"[CONFIGURA\xC7\xD5"
         "ES]\r\nFabricante ECF=sw\r\n",
         "C:\\QUIR\\PDV\\BD\\PDV.FDB", "SW"},
        {"[caminhos]\r\ncaminho banco de dados - ibx=servidor/3050:C:\r\n", "servidor/3050:C:\\QUIR\\PDV\\BD\\PDV.FDB",
         "BE"},
    };
    for (const TCaso& caso : casos) {
        TPastaTemporaria pasta;
        SetPastaPrograma(pasta.Caminho());
        if (caso.ini) pasta.Gravar("PDV.INI", caso.ini);
        TDM dm;
        dm.LeConfiguracaoPDV();
        EXPECT_EQ(dm.CaminhoBanco, caso.caminho);
        EXPECT_EQ(dm.DadosECF.Fabricante, caso.fabricante);
        // Reading must not create a PDV.INI when there was none.
        EXPECT_FALSE(std::filesystem::exists(pasta / "PDV.INI") && !caso.ini);
    }
}

// NomeBancoConexao maps drive C through the installation's unidades to the temporary folder. A
// "host/port:" path is passed through unchanged. When the path after the prefix starts with '/',
// its backslashes become slashes.
TEST(ConfiguracaoPDV, NomeDoBancoParaOFirebird) {
    TPastaTemporaria pasta;
    TInstalacao inst = InstalacaoPadrao();
    inst.unidades['C'] = pasta.Caminho().string();
    SetInstalacao(inst);
    std::filesystem::create_directories(pasta / "Quir/Pdv/Bd");
    TDM dm;
    dm.CaminhoBanco = "C:\\QUIR\\PDV\\BD\\PDV.FDB";
    EXPECT_EQ(dm.NomeBancoConexao(), (pasta / "Quir/Pdv/Bd/PDV.FDB").string());
    dm.CaminhoBanco = "servidor/3050:C:\\QUIR\\PDV\\BD\\PDV.FDB";
    EXPECT_EQ(dm.NomeBancoConexao(), "servidor/3050:C:\\QUIR\\PDV\\BD\\PDV.FDB");
    dm.CaminhoBanco = "localhost/3051:/srv/pdv\\QUIR\\PDV\\BD\\PDV.FDB";
    EXPECT_EQ(dm.NomeBancoConexao(), "localhost/3051:/srv/pdv/QUIR/PDV/BD/PDV.FDB");
}

// Other sections stay first and unchanged. The CONFIGURAÇÕES section is rewritten with fixed keys
// in a fixed order: "Verifica Z Pendente" is forced to S and "Atualizar GT" to N whatever their
// previous values, followed by the maker and the installation's laudo and MD5 values.
TEST(ConfiguracaoPDV, GravaAsChavesFixasNaOrdemEPreservaORestante) {
    TPastaTemporaria pasta;
    SetPastaPrograma(pasta.Caminho());
    SetInstalacao(InstalacaoPadrao());
    pasta.Gravar("PDV.INI",
                 "[SAT]\r\nModelo=1\r\n[CONFIGURA\xC7\xD5"
                 "ES]\r\nVerifica Z Pendente=N\r\nAtualizar GT=S\r\n");
    TDM dm;
    dm.DadosECF.Fabricante = "EP";
    dm.GravaConfiguracaoPDV();
    const TInstalacao& inst = Instalacao();
    std::string gravado = pasta.Ler("PDV.INI");
    EXPECT_TRUE(ComecaCom(gravado, "[SAT]\r\nModelo=1\r\n")) << gravado;
    EXPECT_TRUE(TerminaCom(gravado,
                           "[CONFIGURA\xC7\xD5"
                           "ES]\r\nVerifica Z Pendente=S\r\nAtualizar GT=N\r\n"
                           "Fabricante ECF=EP\r\nNumero Laudo=" +
                               inst.numeroLaudo + "\r\nMD5 PDV.Exe=" + inst.md5PdvExe +
                               "\r\nMD5 Relacao TXT=" + inst.md5RelacaoTxt + "\r\n"))
        << gravado;
}

// A null value gives empty text. TMoeda raw 71250 gives "7.125", with a dot and no trailing zeros.
// Dates and times give dd/mm/yyyy hh:mm:ss.
TEST(ValorBanco, TextoDeCadaTipo) {
    const std::pair<TValor, std::string> casos[] = {
        {std::monostate{}, ""}, {std::string("Ação"), "Ação"},
        {int64_t{-42}, "-42"},  {TMoeda::Bruto(71250), "7.125"},
        {2.5, "2.5"},           {Codificar({2026, 12, 13, 8, 5, 3, 0}), "13/12/2026 08:05:03"},
    };
    for (const auto& [valor, texto] : casos) EXPECT_EQ(ValorComoTexto(valor), texto);
}

TEST_F(TBancoDemonstracao, ConectaEValida) {
    Conectar();
    EXPECT_TRUE(dm.Conectado());
    dm.Desconectar();
    EXPECT_FALSE(dm.Conectado());
}

// A validation user that the PRO_VALIDACAO check refuses makes Conectar throw. what() names the
// "[Banco] UsuarioValidacao" setting and Detalhe() holds the reason. The module is left
// disconnected.
TEST_F(TBancoDemonstracao, FalhaDePRO_VALIDACAOFalhaAConexao) {
    TInstalacao inst = Instalacao();
    inst.usuarioValidacao = "XYZ";
    SetInstalacao(inst);
    dm.LeConfiguracaoPDV();
    try {
        dm.Conectar();
        FAIL() << "conectou com usuário de validação recusado";
    } catch (const EErroBanco& e) {
        EXPECT_NE(std::string(e.what()).find("[Banco] UsuarioValidacao"), std::string::npos) << e.what();
        EXPECT_NE(e.Detalhe().find("Usuário não autorizado no banco do PDV."_cp), std::string::npos) << e.Detalhe();
    }
    EXPECT_FALSE(dm.Conectado());
}

// A missing database file makes both TDM::Conectar and a bare TBancoFirebird connection throw
// EErroBanco with non-empty text.
TEST_F(TBancoDemonstracao, BancoAusenteOuSenhaErradaDaErroComOTextoDoFirebird) {
    dm.CaminhoBanco = "C:\\QUIR\\PDV\\BD\\NAOEXISTE.FDB";
    EXPECT_THROW(dm.Conectar(), EErroBanco);
    EXPECT_FALSE(dm.Conectado());
    TBancoFirebird banco;
    try {
        banco.Conectar((pasta / "nada/x.fdb").string(), "SYSDBA", "x");
        FAIL();
    } catch (const EErroBanco& e) {
        EXPECT_FALSE(std::string(e.what()).empty());
    }
}

// Cada parâmetro de conexão leva o comprimento num byte: uma senha maior que 255 bytes é recusada
// com mensagem (sem mostrar a senha), ao conectar e ao criar um banco; 255 bytes ainda vão
TEST_F(TBancoDemonstracao, SenhaComMaisDe255BytesERecusadaComMensagem) {
    struct TCaso {
        std::size_t tamanho;
        bool aceita;
    };
    for (const TCaso& caso : {TCaso{255, true}, TCaso{256, false}, TCaso{300, false}}) {
        SCOPED_TRACE(caso.tamanho);
        TInstalacao inst = Instalacao();
        // The password ends in 'Z', so "kkkZ" can appear in a message only if the password's tail
        // leaked into it.
        inst.senhaSYSDBA = std::string(caso.tamanho - 1, 'k') + "Z";
        SetInstalacao(inst);
        TOperadorRoteiro operador;
        // IniciarSessao reports failures to the operator as a message and returns an empty
        // optional instead of throwing.
        bool conectou = dm.IniciarSessao(operador).has_value();
        EXPECT_EQ(conectou, caso.aceita);
        dm.Desconectar();
        std::string criado = (pasta / ("novo" + std::to_string(caso.tamanho) + ".fdb")).string();
        std::string erroCriacao;
        try {
            CriarBancoFirebird(criado, "SYSDBA", inst.senhaSYSDBA);
        } catch (const EErroBanco& e) {
            erroCriacao = e.what();
        }
        // At 255 bytes the session opens with no message and the database file is created without
        // error.
        if (caso.aceita) {
            EXPECT_THAT(operador.mensagens, IsEmpty());
            EXPECT_EQ(erroCriacao, "");
            continue;
        }
        ASSERT_EQ(operador.mensagens.size(), 1u);
        for (const std::string& mensagem : {operador.mensagens[0], erroCriacao}) {
            EXPECT_THAT(mensagem, HasSubstr("senha com mais de 255 bytes"));
            EXPECT_THAT(mensagem, Not(HasSubstr("kkkZ")));
        }
        // A refused creation must leave no file behind.
        EXPECT_FALSE(std::filesystem::exists(criado));
    }
}

// The demonstration data has two companies. Establishments are filtered by the company code, which
// is read as an integer after blanks, so " 02" finds company 2. Empty, zero and kInjecao match
// none.
TEST_F(TBancoDemonstracao, EmpresasEEstabelecimentosFiltradosPelaEmpresa) {
    Conectar();
    auto empresas = dm.Empresas();
    ASSERT_EQ(empresas.size(), 2u);
    EXPECT_EQ(empresas[0].codigo, 1);
    EXPECT_EQ(empresas[0].descricao, "Supermercado Boa Compra Ltda");

    struct TCaso {
        std::string empresa;
        std::vector<std::string> codigos;
    };
    const TCaso casos[] = {{"1", {"01", "02"}}, {"2", {"01"}}, {" 02", {"01"}}, {"0", {}}, {"", {}}, {kInjecao, {}}};
    for (const TCaso& caso : casos) {
        std::vector<std::string> codigos;
        for (const auto& e : dm.Estabelecimentos(caso.empresa)) codigos.push_back(e.codigo);
        EXPECT_EQ(codigos, caso.codigos) << caso.empresa;
    }

    // Estabelecimento returns the full CNPJ and tax fields for a company and code pair that
    // exists, and nothing for a pair that does not, such as company 2 with code 02.
    auto estab = dm.Estabelecimento("1", "02");
    ASSERT_TRUE(estab);
    EXPECT_EQ(estab->descricao, "Loja São Pedro"_cp);
    EXPECT_EQ(estab->cnpj, "11444777000161");
    EXPECT_EQ(estab->inscricaoMunicipal, "01234560027");
    EXPECT_EQ(estab->cuf, "31");
    EXPECT_EQ(estab->cregtrib, "1");
    EXPECT_EQ(estab->cregtribissqn, "5");
    EXPECT_EQ(estab->indratissqn, "S");
    EXPECT_FALSE(dm.Estabelecimento("2", "02"));
    EXPECT_FALSE(dm.Estabelecimento("1", kInjecao));
}

TEST_F(TBancoDemonstracao, LocalizaEstabelecimentoPorCNPJECodigoSemDiferencaDeCaixa) {
    Conectar();
    // The CNPJ is stored in lowercase directly in the table, so the lookup below shows that CNPJ
    // comparison ignores case. The CNPJ and the code must both match.
    dm.Banco().Executar("UPDATE PDV_ESTABELECIMENTORESUMIDO SET ESR_CNPJ = 'emulador' WHERE ESR_CODIGO = '02'");
    EXPECT_TRUE(dm.LocalizarEstabelecimento("1", kCNPJDemonstracao, "01"));
    EXPECT_TRUE(dm.LocalizarEstabelecimento("1", "EMULADOR", "02"));
    EXPECT_FALSE(dm.LocalizarEstabelecimento("1", kCNPJDemonstracao, "02"));
    EXPECT_FALSE(dm.LocalizarEstabelecimento("2", kCNPJDemonstracao, "01"));
    EXPECT_FALSE(dm.LocalizarEstabelecimento("1", kInjecao, kInjecao));
}

TEST_F(TBancoDemonstracao, RegistrosDoCaixaNaOrdemDaTabelaComTodosOsTipos) {
    Conectar();
    TRegistroImpFiscal completo = Registro("3541", 1, "01", "0001");
    completo.Definir("IMP_FABRICANTE", std::string("BE"));
    completo.Definir("IMP_MODELO", "Impressão"_cp);
    completo.Definir("IMP_CONTADOR", int64_t{42});
    dm.InserirImpFiscal(completo);
    dm.InserirImpFiscal(Registro("3339", 1, "01", "0001"));
    dm.InserirImpFiscal(Registro("3540", 1, "01", "0002"));
    dm.InserirImpFiscal(Registro("3540", 1, "02", "0001"));
    dm.InserirImpFiscal(Registro("3540", 2, "01", "0001"));

    // Only rows for company 1, establishment 01, till 0001 are returned. 3339 comes before 3541
    // although it was inserted after it.
    auto registros = dm.RegistrosImpFiscal("1", "01", "0001");
    EXPECT_EQ(Codigos(registros), (std::vector<std::string>{"3339", "3541"}));
    // Each column keeps its type: integers as int64_t, the date as TDataHora, text as CP1252. A
    // column never set reads as null.
    const TRegistroImpFiscal& r = registros[1];
    EXPECT_EQ(r.Texto("IMP_FABRICANTE"), "BE");
    EXPECT_EQ(r.Texto("IMP_MODELO"), "Impressão"_cp);
    EXPECT_EQ(std::get<int64_t>(r.Valor("IMP_CODIGO_EMPRESA")), 1);
    EXPECT_EQ(std::get<int64_t>(r.Valor("IMP_CONTADOR")), 42);
    EXPECT_EQ(std::get<TDataHora>(r.Valor("IMP_DT_IMPLANTACAO")), CodificarData(2026, 12, 13));
    EXPECT_TRUE(EhNulo(r.Valor("IMP_CHAVE_PUBLICA")));

    EXPECT_TRUE(dm.RegistrosImpFiscal(kInjecao, "01", "0001").empty());
    EXPECT_TRUE(dm.RegistrosImpFiscal("1", kInjecao, "0001").empty());
    EXPECT_TRUE(dm.RegistrosImpFiscal("1", "01", kInjecao).empty());
}

TEST_F(TBancoDemonstracao, ExclusoesConfirmadasETextoMaliciosoNaoApagaNada) {
    Conectar();
    dm.InserirImpFiscal(Registro("3541", 1, "01", "0001"));
    dm.InserirImpFiscal(Registro("3339", 1, "01", "0002"));
    // An injection code and an empty code each delete nothing, which the count of 2 confirms.
    dm.ExcluirImpFiscal(kInjecao);
    dm.ExcluirImpFiscal("");
    EXPECT_EQ(ContarLinhas("PDV_IMPFISCAL"), 2);
    dm.ExcluirImpFiscal("3541");
    EXPECT_EQ(ContarLinhas("PDV_IMPFISCAL"), 1) << "a exclusão deve estar confirmada para outra conexão";
    dm.ExcluirTodasImpFiscal();
    EXPECT_EQ(ContarLinhas("PDV_IMPFISCAL"), 0);
}

TEST_F(TBancoDemonstracao, InclusaoComTextoMaliciosoGuardaOTextoComoEsta) {
    Conectar();
    // The injection text is stored as an ordinary code. Putting it in the integer company column
    // makes the insert fail without adding a row.
    dm.InserirImpFiscal(Registro(kInjecao, 1, "01", "0001"));
    EXPECT_EQ(Codigos(dm.RegistrosImpFiscal("1", "01", "0001")), std::vector<std::string>{kInjecao});
    TRegistroImpFiscal invalido = Registro("1", 1, "01", "0001");
    invalido.Definir("IMP_CODIGO_EMPRESA", kInjecao);
    EXPECT_THROW(dm.InserirImpFiscal(invalido), EErroBanco);
    EXPECT_EQ(ContarLinhas("PDV_IMPFISCAL"), 1);
    // Definir rejects a column name the table does not have, at the time the value is set.
    EXPECT_THROW(invalido.Definir("IMP_INEXISTENTE", std::string("x")), EErroBanco);
}

// O erro do Firebird vem explicado em português; o texto dele é o detalhe, na linha seguinte
TEST_F(TBancoDemonstracao, ChaveDuplicadaDaErroDoBanco) {
    // what() carries only the Portuguese explanation. Detalhe() keeps Firebird's text, which names
    // the primary-key constraint, and TextoComDetalhe joins the two with CRLF.
    Conectar();
    dm.InserirImpFiscal(Registro("3541", 1, "01", "0001"));
    try {
        dm.InserirImpFiscal(Registro("3541", 1, "01", "0001"));
        FAIL();
    } catch (const EErroBanco& e) {
        EXPECT_EQ(std::string(e.what()), "Erro no banco de dados do PDV: já existe um registro com a mesma chave."_cp);
        EXPECT_NE(e.Detalhe().find("PK_PDV_IMPFISCAL"), std::string::npos) << e.Detalhe();
        EXPECT_EQ(TextoComDetalhe(e), std::string(e.what()) + "\r\n" + e.Detalhe());
    }
}

// Cada causa comum de erro do Firebird (os textos do Firebird 3) tem a sua explicação em português
TEST(ErroFirebird, CausasExplicadasEmPortugues) {
    // Each pair maps a Firebird 3 message to a phrase its explanation must contain. Unrecognised
    // text falls back to a generic refusal.
    const std::pair<const char*, const char*> casos[] = {
        {"I/O error during \"lock\" operation for file \"/q/PDV.FDB\"\r\nDatabase already opened with engine "
         "instance, incompatible with current",
         "aberto por outro programa que não o divide"},
        {"file /q/PDV.FDB is not a valid database", "não é um banco de dados Firebird"},
        {"I/O error during \"open\" operation for file \"/q/PDV.FDB\"\r\nError while trying to open file\r\n"
         "Permission denied",
         "sem permissão"},
        {"I/O error during \"write\" operation for file \"/q/PDV.FDB\"\r\nNo space left on device", "disco cheio"},
        {"I/O error during \"open\" operation for file \"/q/PDV.FDB\"\r\nError while trying to open file\r\n"
         "No such file or directory",
         "não foi encontrado"},
        {"Unable to complete network request to host \"servidor\".\r\nFailed to establish a connection.\r\n"
         "Connection refused",
         "recusou a conexão"},
        {"Your user name and password are not defined. Ask your database administrator to set up a Firebird login.",
         "senha recusados"},
        {"lock conflict on no wait transaction", "outro programa está alterando os mesmos registros"},
        {"connection shutdown", "a conexão com o banco foi encerrada"},
        {"algo que o Firebird nunca disse", "o Firebird recusou a operação"},
    };
    for (const auto& [firebird, explicacao] : casos) {
        // ExplicacaoFirebird returns CP1252, so it is converted to UTF-8 before being compared
        // with the UTF-8 source literals.
        const std::string texto = Cp1252ParaUtf8(ExplicacaoFirebird(firebird));
        EXPECT_EQ(texto.rfind("Erro no banco de dados do PDV: ", 0), 0u) << texto;
        EXPECT_NE(texto.find(explicacao), std::string::npos) << firebird << " -> " << texto;
    }
}

// Exclusão e inclusão numa transação só: confirmadas juntas, ou nenhuma das duas
TEST_F(TBancoDemonstracao, SubstituicaoDesfazTudoQuandoAInclusaoFalha) {
    // SubstituirImpFiscal deletes the old code and inserts the new row in one transaction.
    Conectar();
    dm.InserirImpFiscal(Registro("3541", 1, "01", "0001"));
    dm.InserirImpFiscal(Registro("3339", 1, "01", "0001"));

    // The first substitution succeeds and replaces 3541 with 4000.
    dm.SubstituirImpFiscal(std::string("3541"), Registro("4000", 1, "01", "0001"));
    EXPECT_EQ(Codigos(dm.RegistrosImpFiscal("1", "01", "0001")), (std::vector<std::string>{"3339", "4000"}));

    // chave duplicada na inclusão: a exclusão é desfeita
    EXPECT_THROW(dm.SubstituirImpFiscal(std::string("4000"), Registro("3339", 1, "01", "0001")), EErroBanco);
    // A missing mandatory column also makes the insert fail, and the earlier deletion of 4000 is
    // undone, so the count stays at 2.
    TRegistroImpFiscal semObrigatoria = Registro("5000", 1, "01", "0001");
    semObrigatoria.Definir("IMP_CNPJ_QUIR", std::monostate{});
    EXPECT_THROW(dm.SubstituirImpFiscal(std::string("4000"), semObrigatoria), EErroBanco);
    EXPECT_EQ(ContarLinhas("PDV_IMPFISCAL"), 2);

    // sem linha antiga só inclui; a conexão continua utilizável depois das falhas
    dm.SubstituirImpFiscal(std::nullopt, Registro("5000", 1, "01", "0002"));
    // With std::nullopt as the old code nothing is deleted. The count of 3 shows the connection
    // still works after the failed transactions.
    EXPECT_EQ(ContarLinhas("PDV_IMPFISCAL"), 3);
    EXPECT_EQ(Codigos(dm.RegistrosImpFiscal("1", "01", "0001")), (std::vector<std::string>{"3339", "4000"}));
}

// A linha trocada é só a do caixa que está sendo registrado: o mesmo código noutro caixa, noutro
// estabelecimento ou noutra empresa fica
TEST_F(TBancoDemonstracao, SubstituicaoSoNoCaixaRegistrado) {
    // The old code is deleted only within the new row's company, establishment and till, so the
    // other 3541 rows remain.
    Conectar();
    dm.InserirImpFiscal(Registro("3541", 1, "01", "0001"));
    dm.InserirImpFiscal(Registro("3541", 1, "01", "0002"));
    dm.InserirImpFiscal(Registro("3541", 1, "02", "0001"));
    dm.SubstituirImpFiscal(std::string("3541"), Registro("4000", 1, "01", "0001"));
    EXPECT_EQ(Codigos(dm.RegistrosImpFiscal("1", "01", "0001")), (std::vector<std::string>{"4000"}));
    EXPECT_EQ(Codigos(dm.RegistrosImpFiscal("1", "01", "0002")), (std::vector<std::string>{"3541"}));
    EXPECT_EQ(Codigos(dm.RegistrosImpFiscal("1", "02", "0001")), (std::vector<std::string>{"3541"}));
}

TEST_F(TBancoDemonstracao, ChavesDoPrimeiroRegistroComChavePublica) {
    Conectar();
    // With no row holding a non-empty public key, ChavesGravadas returns nothing. An empty string
    // counts the same as null.
    EXPECT_FALSE(dm.ChavesGravadas());
    TRegistroImpFiscal semChave = Registro("1111", 1, "01", "0001");
    semChave.Definir("IMP_CHAVE_PUBLICA", std::string());
    dm.InserirImpFiscal(semChave);
    dm.InserirImpFiscal(Registro("2222", 1, "01", "0002"));
    EXPECT_FALSE(dm.ChavesGravadas());
    for (auto [codigo, publica] : {std::pair{"4444", "PUB4"}, std::pair{"3333", "PUB3"}}) {
        TRegistroImpFiscal r = Registro(codigo, 1, "01", "0003");
        r.Definir("IMP_CHAVE_PUBLICA", std::string(publica));
        r.Definir("IMP_CHAVE_PRIVADA", "PRIV" + std::string(codigo));
        dm.InserirImpFiscal(r);
    }
    // Of the two rows with keys, the result comes from 3333 and not from 4444, which was inserted
    // before it.
    auto chaves = dm.ChavesGravadas();
    ASSERT_TRUE(chaves);
    EXPECT_EQ(chaves->publica, "PUB3");
    EXPECT_EQ(chaves->privada, "PRIV3333");

    // The new pair is written to every row, including rows that had no key. The quote in
    // "NOVA'PUB" is stored literally.
    dm.GravarChavesEmTodas({"NOVA'PUB", "NOVA PRIV"});
    for (const auto& r : dm.RegistrosImpFiscal("1", "01", "0001")) EXPECT_EQ(r.Texto("IMP_CHAVE_PUBLICA"), "NOVA'PUB");
    EXPECT_EQ(dm.ChavesGravadas()->privada, "NOVA PRIV");
}

TEST_F(TBancoDemonstracao, AdministradorasEAliquotasDoPDV) {
    Conectar();
    // The third card administrator has no SIF name and reads as std::nullopt rather than empty
    // text.
    auto adm = dm.AdministradorasCartao();
    ASSERT_EQ(adm.size(), 3u);
    EXPECT_EQ(adm[0].nomeSIF, std::optional<std::string>("Visa Crédito"_cp));
    EXPECT_EQ(adm[1].nomeSIF, std::optional<std::string>("Master Débito"_cp));
    EXPECT_EQ(adm[2].nomeSIF, std::nullopt);

    std::map<std::string, TMoeda> aliquotas;
    // emplace returning false would mean an ICMS code appeared twice. The rates are whole
    // percentages.
    for (const auto& a : dm.AliquotasPDV()) EXPECT_TRUE(aliquotas.emplace(a.codigoICMS, a.aliquota).second);
    const std::map<std::string, TMoeda> esperado = {{"01", TMoeda::DeInteiro(7)},
                                                    {"02", TMoeda::DeInteiro(12)},
                                                    {"03", TMoeda::DeInteiro(25)},
                                                    {"04", TMoeda::DeInteiro(18)},
                                                    {"S1", TMoeda::DeInteiro(5)}};
    EXPECT_EQ(aliquotas, esperado);
}

TEST_F(TBancoDemonstracao, EsvaziaRegistroAlteradoEConfiguracao) {
    Conectar();
    dm.Banco().Executar("INSERT INTO PDV_REGISTROALTERADO (RAL_TABELA) VALUES ('PDV_ITEM')");
    dm.Banco().Executar("INSERT INTO PDV_CONFIGURACAO (CFG_CHAVE) VALUES ('VERSAO')");
    // ConfirmarMantendo commits the raw inserts, so ContarLinhas on its separate connection can
    // see them.
    dm.Banco().ConfirmarMantendo();
    EXPECT_EQ(ContarLinhas("PDV_REGISTROALTERADO"), 1);
    // Each method empties only its own table: PDV_CONFIGURACAO still has its row afterwards.
    dm.EsvaziarRegistroAlterado();
    EXPECT_EQ(ContarLinhas("PDV_REGISTROALTERADO"), 0);
    EXPECT_EQ(ContarLinhas("PDV_CONFIGURACAO"), 1);
    dm.EsvaziarConfiguracao();
    EXPECT_EQ(ContarLinhas("PDV_CONFIGURACAO"), 0);
}

// Outra conexão segura uma linha sem confirmar: a exclusão não espera, dá erro na hora
TEST_F(TBancoDemonstracao, ConflitoDeBloqueioDaErroSemEsperar) {
    Conectar();
    dm.InserirImpFiscal(Registro("3541", 1, "01", "0001"));
    TBancoFirebird outra;
    outra.Conectar(ArquivoBanco().string(), "SYSDBA", Instalacao().senhaSYSDBA);
    // The other connection updates the row without committing and so holds its lock. The deletion
    // must fail at once with the lock-conflict explanation instead of waiting.
    outra.Executar("UPDATE PDV_IMPFISCAL SET IMP_MODELO = 'X' WHERE IMP_CODIGO = '3541'");
    try {
        dm.ExcluirImpFiscal("3541");
        FAIL() << "excluiu uma linha bloqueada por outra transação";
    } catch (const EErroBanco& e) {
        EXPECT_NE(std::string(e.what()).find("outro programa está alterando os mesmos registros"_cp), std::string::npos)
            << e.what();
        EXPECT_NE(e.Detalhe().find("conflict"), std::string::npos) << e.Detalhe();
    }
    // Both transactions are rolled back, the other connection's and the module's failed one,
    // before the retried deletion succeeds.
    outra.Desfazer();
    dm.Banco().Desfazer();
    dm.ExcluirImpFiscal("3541");
    EXPECT_EQ(ContarLinhas("PDV_IMPFISCAL"), 0);
}

}  // namespace quir::teste
