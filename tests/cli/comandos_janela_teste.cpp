// Os botões da janela que faltavam na linha de comando: alíquota e formas de pagamento na
// impressora fiscal emulada, exclusão de registros e "Zerar Versão BD" no banco embutido, as
// chaves de equipamento do PDV.INI e "Testar Impressão" com o SAT e a impressora emulados.
#include <QJsonArray>

#include "db/firebird.h"
#include "tests/cli/estacao_cli.h"
#include "tests/printing/emulador_impressora.h"
#include "tests/apoio/trechos.h"

namespace quir::teste {
namespace {

// Exact message the command writes to the JSON "erro" field when a confirmation is answered "Não";
// every declined case below compares against it together with exit code 7.
constexpr const char* kNaoConfirmada = "Operação não confirmada: nada foi feito.";

// Fixture that reads the state the commands leave behind: the emulated fiscal printer's INI file
// and the row count of the embedded database's configuration table.
class ComandosDaJanela : public TesteCLI {
protected:
    // Reads one key of the [Impressora] section of EmuladorECF.ini in the temporary folder; an
    // empty string means the key was never written, which is how these tests tell that nothing was
    // programmed.
    std::string EstadoECF(const char* campo) {
        return TArquivoIni(pasta / "EmuladorECF.ini").LerTexto("Impressora", campo, "");
    }

    // Opens the station's PDV.FDB as SYSDBA, optionally runs one statement first, and returns
    // COUNT(*) of PDV_CONFIGURACAO; passing an INSERT seeds a row and returns the count after it
    // in one connection.
    int64_t LinhasConfiguracao(const char* inserir = nullptr) {
        TBancoFirebird banco;
        banco.Conectar((Pdv() / "Bd/PDV.FDB").string(), "SYSDBA", Instalacao().senhaSYSDBA);
        if (inserir) banco.Executar(inserir);
        // The count is the single cell of the single row; at(0) throws rather than reading past
        // the end if the query returns no row.
        const auto n = std::stoll(
            ValorComoTexto(banco.Consultar("SELECT COUNT(*) FROM PDV_CONFIGURACAO").linhas.at(0).at(0)));
        banco.Desconectar();
        return n;
    }
};

// Alíquota: o valor e o tipo respondem às perguntas; "Não" à confirmação não programa nada
TEST_F(ComandosDaJanela, AliquotaICMSeISSNaImpressora) {
    // With --nao the confirmation is answered "Não": exit code 7, the refusal message in the JSON,
    // and the printer's Aliquotas key still empty.
    const TExecucao recusada = Rodar(
        {"--json", Credencial(), "--nao", "--fabricante", "bematech", "ecf", "aliquota", "18,00", "icms"});
    EXPECT_EQ(recusada.codigo, 7) << recusada.saida << recusada.erros;
    EXPECT_EQ(recusada.json.value("erro").toString(), kNaoConfirmada) << recusada.saida;
    EXPECT_EQ(EstadoECF("Aliquotas"), "");

    // --sim answers yes; ICMS is registered first and ISS second, written as "5" and in upper
    // case, and the expected table lists the two entries in that order.
    const TExecucao icms = Rodar(
        {"--json", Credencial(), "--sim", "--fabricante", "bematech", "ecf", "aliquota", "18,00", "icms"});
    ASSERT_EQ(icms.codigo, 0) << icms.saida << icms.erros;
    const TExecucao iss = Rodar(
        {"--json", Credencial(), "--sim", "--fabricante", "bematech", "ecf", "aliquota", "5", "ISS"});
    ASSERT_EQ(iss.codigo, 0) << iss.saida << iss.erros;
    // The second registration adds to the emulator's table instead of replacing the first one.
    EXPECT_EQ(EstadoECF("Aliquotas"), "T1800,S0500");
    // a tabela lida de novo depois do cadastro
    EXPECT_EQ(iss.Resultado().value("aliquotasImpressora").toArray().size(), 2) << iss.saida;

    // Two invalid calls end with exit code 1: type "ipi" (also without --fabricante) and value
    // "x"; the table from the successful runs must stay exactly as it was.
    const TExecucao tipo = Rodar({Credencial(), "--sim", "ecf", "aliquota", "7", "ipi"});
    EXPECT_EQ(tipo.codigo, 1) << tipo.erros;
    const TExecucao valor = Rodar({Credencial(), "--sim", "--fabricante", "bematech", "ecf", "aliquota", "x", "icms"});
    EXPECT_EQ(valor.codigo, 1) << valor.saida << valor.erros;
    EXPECT_EQ(EstadoECF("Aliquotas"), "T1800,S0500");
}

// Formas de pagamento como a janela: as fixas e a leitura X no fim; sem resposta, nada muda
TEST_F(ComandosDaJanela, FormasDePagamentoDaTabelaDoPDV) {
    // Without --sim, --nao or --respostas and with no terminal, no question can be answered, so
    // the command exits 1 and programs no payment forms.
    const TExecucao sem = Rodar({Credencial(), "--fabricante", "daruma", "ecf", "formas-pagamento"});
    EXPECT_EQ(sem.codigo, 1) << sem.saida << sem.erros;
    EXPECT_EQ(EstadoECF("FormasPagamento"), "");

    const TExecucao nao = Rodar({"--json", Credencial(), "--nao", "--fabricante", "daruma", "ecf", "formas-pagamento"});
    EXPECT_EQ(nao.codigo, 7) << nao.saida;
    EXPECT_EQ(nao.json.value("erro").toString(), kNaoConfirmada);

    // With the answers "s,n" given through --respostas alongside --nao, the run ends with 0; the
    // emulator then holds "Dinheiro" but not "Vale Frete" and counts one X reading.
    const TExecucao r = Rodar(
        {"--json", Credencial(), "--respostas", "s,n", "--nao", "--fabricante", "daruma", "ecf", "formas-pagamento"});
    ASSERT_EQ(r.codigo, 0) << r.saida << r.erros;
    EXPECT_TRUE(r.json.value("mensagens").toArray().contains("Processamento realizado com sucesso.")) << r.saida;
    const std::string formas = EstadoECF("FormasPagamento");
    EXPECT_TRUE(Contem(formas, "Dinheiro")) << formas;
    EXPECT_FALSE(Contem(formas, "Vale Frete")) << formas;
    EXPECT_EQ(EstadoECF("LeiturasX"), "1");
}

// Excluir: sem resposta e com "Não" a linha fica; pela série só aquela linha sai; sem série, todas
TEST_F(ComandosDaJanela, ExcluirUmRegistroOuTodos) {
    // Two SAT registrations, one for each caixa number written into PDV.INI, create the two
    // PDV_IMPFISCAL rows that the deletion cases work on.
    for (const char* caixa : {"1", "2"}) {
        PdvIni("SAT", "NumeroCaixa", caixa);
        const TExecucao r = Rodar({Credencial(), "--respostas", "n,s", "sat", "registrar"});
        ASSERT_EQ(r.codigo, 0) << r.saida << r.erros;
    }
    ASSERT_EQ(LinhasRegistradas().size(), 2u);

    // Three runs that must delete nothing: no series and no answer exits 1, "Não" for caixa 2
    // exits 7, and series "123", which matches no row, exits 1 even with --sim.
    const TExecucao sem = Rodar({Credencial(), "registros", "excluir"});
    EXPECT_EQ(sem.codigo, 1) << sem.saida << sem.erros;
    const TExecucao nao = Rodar({"--json", Credencial(), "--nao", "registros", "excluir", "--caixa", "2", "900009237"});
    EXPECT_EQ(nao.codigo, 7) << nao.saida;
    EXPECT_EQ(nao.json.value("erro").toString(), kNaoConfirmada);
    const TExecucao outra = Rodar({Credencial(), "--sim", "registros", "excluir", "123"});
    EXPECT_EQ(outra.codigo, 1) << outra.saida;
    ASSERT_EQ(LinhasRegistradas().size(), 2u);

    // Deleting by caixa 2 and series removes only that row; the remaining row is the one
    // registered as caixa "1", which the database stores as "0001".
    const TExecucao uma = Rodar({Credencial(), "--sim", "registros", "excluir", "--caixa", "2", "900009237"});
    ASSERT_EQ(uma.codigo, 0) << uma.saida << uma.erros;
    ASSERT_EQ(LinhasRegistradas().size(), 1u);
    EXPECT_EQ(LinhasRegistradas()[0].at("IMP_CODIGO_CAIXA"), "0001");

    // With --sim and no series, every remaining row is deleted.
    const TExecucao todas = Rodar({Credencial(), "--sim", "registros", "excluir"});
    ASSERT_EQ(todas.codigo, 0) << todas.saida << todas.erros;
    EXPECT_TRUE(LinhasRegistradas().empty());
}

// Seeds a VERSAO row so the table is known to be non-empty; the "Não" run must leave the count
// unchanged, and the "Sim" run must empty PDV_CONFIGURACAO completely.
TEST_F(ComandosDaJanela, ZerarVersaoBDSoComConfirmacao) {
    const int64_t antes = LinhasConfiguracao("INSERT INTO PDV_CONFIGURACAO VALUES ('VERSAO', '5.0.9')");
    ASSERT_GT(antes, 0);
    const TExecucao nao = Rodar({"--json", Credencial(), "--nao", "zerar-versao-bd"});
    EXPECT_EQ(nao.codigo, 7) << nao.saida;
    EXPECT_EQ(nao.json.value("erro").toString(), kNaoConfirmada);
    EXPECT_EQ(LinhasConfiguracao(), antes);
    const TExecucao sim = Rodar({Credencial(), "--sim", "zerar-versao-bd"});
    ASSERT_EQ(sim.codigo, 0) << sim.saida << sim.erros;
    EXPECT_EQ(LinhasConfiguracao(), 0);
}

// "Bloquear" pergunta antes, como o botão: "não", ou nenhuma resposta possível, não bloqueia
TEST_F(ComandosDaJanela, BloquearSATSoComConfirmacao) {
    // Reads the emulated SAT's bloqueio flag with "0" as the default, so an unblocked device and a
    // missing key both read as "0".
    const auto bloqueio = [&] { return TArquivoIni(pasta / "sat/estado.ini").LerTexto("SAT", "bloqueio", "0"); };
    ASSERT_EQ(Rodar({Credencial(), "sat", "ativar"}).codigo, 0);
    const TExecucao nao = Rodar({"--json", Credencial(), "--nao", "sat", "bloquear"});
    EXPECT_EQ(nao.codigo, 7) << nao.saida;
    EXPECT_EQ(nao.json.value("erro").toString(), kNaoConfirmada);
    // Without --sim, --nao or a terminal the question cannot be asked, so the command exits 1
    // instead of assuming an answer.
    const TExecucao semTerminal = Rodar({"--json", Credencial(), "sat", "bloquear"});
    EXPECT_EQ(semTerminal.codigo, 1) << semTerminal.saida << semTerminal.erros;
    EXPECT_EQ(bloqueio(), "0");
    const TExecucao sim = Rodar({Credencial(), "--sim", "sat", "bloquear"});
    ASSERT_EQ(sim.codigo, 0) << sim.saida << sim.erros;
    EXPECT_NE(bloqueio(), "0");
}

// Chaves do PDV.INI: secretas escondidas e só pela entrada padrão; o resto do arquivo fica
TEST_F(ComandosDaJanela, ChavesDeEquipamentoDoPdvIni) {
    // Snapshot of PDV.INI proving that the three rejected calls below write nothing: a secret
    // value given on the command line, NumeroCaixa "0" with lower-case names, and a key "Senha"
    // the command does not accept.
    const std::string antes = pasta.Ler("C/Quir/Pdv/PDV.INI");
    const TExecucao naLinha = Rodar({Credencial(), "pdvini", "definir", "SAT", "CodigoAtivacao", "segredo123"});
    EXPECT_EQ(naLinha.codigo, 1) << naLinha.saida;
    const TExecucao invalido = Rodar({Credencial(), "pdvini", "definir", "sat", "numerocaixa", "0"});
    EXPECT_EQ(invalido.codigo, 1) << invalido.saida;
    const TExecucao desconhecida = Rodar({Credencial(), "pdvini", "definir", "SAT", "Senha", "1"});
    EXPECT_EQ(desconhecida.codigo, 1);
    EXPECT_EQ(pasta.Ler("C/Quir/Pdv/PDV.INI"), antes);

    // The secret is fed through standard input instead; the command must accept it and never echo
    // it on stdout or stderr.
    TOpcoesCLI opcoes;
    opcoes.entrada = "segredo123\n";
    const TExecucao secreto = Rodar({"--json", Credencial(), "pdvini", "definir", "SAT", "CodigoAtivacao"}, opcoes);
    ASSERT_EQ(secreto.codigo, 0) << secreto.saida << secreto.erros;
    EXPECT_FALSE(Contem(secreto.saida + secreto.erros, "segredo123"));
    // A non-secret key is set on the command line; afterwards both values are in PDV.INI and the
    // NomeDLL written by SetUp is still there, so writing one key keeps the rest of the file.
    ASSERT_EQ(Rodar({Credencial(), "pdvini", "definir", "PosPrinter", "Colunas", "42"}).codigo, 0);
    EXPECT_EQ(TArquivoIni(Pdv() / "PDV.INI").LerTexto("SAT", "CodigoAtivacao", ""), "segredo123");
    EXPECT_EQ(TArquivoIni(Pdv() / "PDV.INI").LerTexto("PosPrinter", "Colunas", ""), "42");
    EXPECT_EQ(TArquivoIni(Pdv() / "PDV.INI").LerTexto("SAT", "NomeDLL", ""), "C:\\Quir\\Pdv\\bemasat.dll");

    // "pdvini ver" runs without a credential; the secret key must be listed as "******" with
    // secreta true, while Colunas shows its real value.
    const TExecucao ver = Rodar({"--json", "pdvini", "ver"});
    ASSERT_EQ(ver.codigo, 0) << ver.saida << ver.erros;
    EXPECT_FALSE(Contem(ver.saida, "segredo123"));
    const QJsonArray chaves = ver.Resultado().value("chaves").toArray();
    bool codigo = false, colunas = false;
    for (const QJsonValue& v : chaves) {
        const QJsonObject c = v.toObject();
        // Each flag becomes true only when its key is found with the expected value, so a missing
        // key leaves it false and fails the check below.
        if (c.value("chave") == "CodigoAtivacao") codigo = c.value("valor") == "******" && c.value("secreta").toBool();
        if (c.value("chave") == "Colunas") colunas = c.value("valor") == "42";
    }
    EXPECT_TRUE(codigo && colunas) << ver.saida;
    // The "rede" filter lists only [Rede] keys, such as proxy_senha, and no [SAT] lines.
    const TExecucao rede = Rodar({"pdvini", "ver", "rede"});
    EXPECT_EQ(rede.codigo, 0);
    EXPECT_TRUE(Contem(rede.saida, "[Rede] proxy_senha")) << rede.saida;
    EXPECT_FALSE(Contem(rede.saida, "[SAT]")) << rede.saida;
}

// "Testar Impressão": o extrato da venda gravada, sem comando ao SAT
TEST_F(ComandosDaJanela, TestarImpressaoDaVendaGravada) {
    // Before activation and before any sale, testar-impressao exits 1; the successful run at the
    // end also has no credential, so only the SAT state and the recorded sale differ.
    const TExecucao sem = Rodar({"sat", "testar-impressao"});
    EXPECT_EQ(sem.codigo, 1) << sem.saida << sem.erros;

    const TExecucao ativar = Rodar({Credencial(), "sat", "ativar"});
    ASSERT_EQ(ativar.codigo, 0) << ativar.saida << ativar.erros;
    // o SAT emulado é de homologação: a saída diz que o CNPJ foi o de teste
    EXPECT_TRUE(Contem(ativar.saida, "ativado com o CNPJ de teste 82373077000171")) << ativar.saida;
    ASSERT_EQ(Rodar({Credencial(), "sat", "associar"}).codigo, 0);
    // de novo na mesma estação: "já ativado" recusa, e conta como feito com --se-necessario
    EXPECT_EQ(Rodar({Credencial(), "sat", "ativar"}).codigo, 6);
    // --se-necessario turns the "already activated" refusal into exit 0 with jaFeito true, and
    // keeps the device's return code as a string.
    const TExecucao denovo = Rodar({"--json", Credencial(), "--se-necessario", "sat", "ativar"});
    EXPECT_EQ(denovo.codigo, 0) << denovo.saida << denovo.erros;
    EXPECT_TRUE(denovo.Resultado().value("jaFeito").toBool()) << denovo.saida;
    EXPECT_EQ(denovo.Resultado().value("codigoDeRetorno").toString(), "04003");
    // The test sale produces the recorded file whose receipt is printed; the emulated ESC/POS
    // printer's port is then written into [PosPrinter] Porta.
    const TExecucao venda = Rodar({"--json", Credencial(), "sat", "venda-teste"});
    ASSERT_EQ(venda.codigo, 0) << venda.saida << venda.erros;
    TEmulador impressora("escpos");
    ASSERT_FALSE(impressora.Porta().empty());
    PdvIni("PosPrinter", "Porta", impressora.Porta());
    const TExecucao r = Rodar({"--json", "sat", "testar-impressao"});
    ASSERT_EQ(r.codigo, 0) << r.saida << r.erros;
    // testar-impressao reports the same sale file that venda-teste wrote, and the printer receives
    // text up to "CLIENTE TESTE".
    EXPECT_EQ(r.Resultado().value("venda"), venda.Resultado().value("arquivo"));
    EXPECT_TRUE(Contem(impressora.RecebidoAte("CLIENTE TESTE"), "CLIENTE TESTE"));
}

}  // namespace
}  // namespace quir::teste
