// Verificação da estação pela linha de comando: uma estação preparada como a rotina do manual
// (SAT ativado, vinculado e registrado, impressora ESC/POS emulada) passa em tudo; cada
// conferência reprova, com o seu conselho, quando a falha dela é introduzida, e volta a passar
// quando a estação é refeita.
#include <QCryptographicHash>
#include <QJsonArray>

#include <functional>

#include "tests/apoio/arquivo.h"
#include "tests/cli/estacao_cli.h"
#include "tests/printing/emulador_impressora.h"
#include "tests/apoio/trechos.h"

namespace quir::teste {
namespace {

namespace fs = std::filesystem;

// One check line from the JSON of `verificar`. A field missing from the JSON leaves `passou` false
// and the texts empty, because `toBool` and `toString` fall back to those values.
struct TLinha {
    bool passou = false;
    std::string detalhe, conselho;
};

// Estação da linha de comando que roda o verificar e devolve as linhas pelo nome
class TesteVerificar : public TesteCLI {
protected:
    // Runs `--json verificar`, expects the given exit code (0 when everything passes, 7 when any
    // check fails in these tests), and indexes the `verificacoes` array by `nome`. Since it is a
    // std::map, a repeated name keeps only the last entry and iteration is in byte order of the
    // names, which the ECF test relies on.
    std::map<std::string, TLinha> Verificar(int codigoEsperado) {
        const TExecucao r = Rodar({"--json", "verificar"});
        EXPECT_EQ(r.codigo, codigoEsperado) << r.saida << r.erros;
        std::map<std::string, TLinha> linhas;
        for (const QJsonValue& v : r.Resultado().value("verificacoes").toArray()) {
            const QJsonObject o = v.toObject();
            linhas[o.value("nome").toString().toStdString()] = {o.value("passou").toBool(),
                                                                o.value("detalhe").toString().toStdString(),
                                                                o.value("conselho").toString().toStdString()};
        }
        return linhas;
    }
};

// The using-declarations make `pasta`, `Pdv` and `PdvIni` public, so the lambdas in kFalhas, which
// are outside the class, can reach them through a `VerificarEstacao&`.
class VerificarEstacao : public TesteVerificar {
public:
    using TesteCLI::pasta;
    using TesteCLI::Pdv;
    using TesteCLI::PdvIni;

protected:
    // The order matters: the base SetUp prepares the station, the emulated ESC/POS printer must
    // already have a port to write into PDV.INI, and only then do ativar, associar and registrar
    // run. An ASSERT failing here stops the test before its body.
    void SetUp() override {
        TesteVerificar::SetUp();
        ASSERT_FALSE(impressora.Porta().empty());
        PdvIni("PosPrinter", "Porta", impressora.Porta());
        // A rotina de uma estação nova: ativar, vincular, registrar
        for (const QStringList& comando : {QStringList{"sat", "ativar"}, QStringList{"sat", "associar"},
                                           QStringList{"--respostas", "n,s", "sat", "registrar"}}) {
            const TExecucao r = Rodar(QStringList{"--json", Credencial()} + comando);
            ASSERT_EQ(r.codigo, 0) << comando.join(' ').toStdString() << r.saida << r.erros;
        }
    }


public:
    // Path of the emulated SAT's state; SAT() writes a key into its [SAT] section so a test can
    // change what the SAT reports.
    fs::path EstadoSAT() const { return pasta / "sat/estado.ini"; }
    void SAT(const char* chave, const std::string& valor) { Ini(EstadoSAT(), "SAT", chave, valor); }

    // Opens a connection, runs one statement and disconnects, so no connection stays open while
    // the command is run again.
    void SQL(const std::string& comando) {
        TBancoFirebird banco;
        banco.Conectar((Pdv() / "Bd/PDV.FDB").string(), "SYSDBA", Instalacao().senhaSYSDBA);
        banco.Executar(comando);
        banco.Desconectar();
    }

    // Built with the fixture, before SetUp, which reads its port.
    TEmulador impressora{"escpos"};
};

// One row per check line: how to break the station, which line must then fail, and a text expected
// in its detail or advice.
struct TFalha {
    const char* descricao;
    std::function<void(VerificarEstacao&)> introduzir;
    const char* verificacao;  // a linha que reprova
    const char* conselho;     // trecho de "detalhe → conselho" dela
};

// clang-format off
const TFalha kFalhas[] = {
    {"PDV.INI que não é um arquivo",
     [](VerificarEstacao& t) { fs::rename(t.Pdv() / "PDV.INI", t.Pdv() / "PDV.INI.bak");
                               // PDV.INI becomes a directory with the same name; TCopia::Restaurar
                               // removes that directory before renaming the .bak back.
                               fs::create_directory(t.Pdv() / "PDV.INI"); },
     "PDV.INI legível", "permissão de leitura"},
    {"banco apagado",
     [](VerificarEstacao& t) { fs::rename(t.Pdv() / "Bd/PDV.FDB", t.Pdv() / "Bd/PDV.FDB.bak"); },
     "Banco do PDV alcançável", "Caminho Banco de Dados - IBX"},
    {"PDV.INI apontando outro banco",
     [](VerificarEstacao& t) {
         // The copy gives the other path a bank file of its own, so the line expected to fail is
         // the one that compares the banks. Restaurar does not remove this copy.
         fs::create_directories(t.pasta / "C/Outro/QUIR/PDV/BD");
         fs::copy_file(t.Pdv() / "Bd/PDV.FDB", t.pasta / "C/Outro/QUIR/PDV/BD/PDV.FDB");
         // Undone by Restaurar, which rewrites the saved PDV.INI.
         t.PdvIni("CAMINHOS", "Caminho Banco de Dados - IBX", "C:\\Outro"); },
     "PDV.INI aponta para o banco da estação", "o PDV e este programa têm de usar o mesmo banco"},
    {"registro de outro equipamento",
     [](VerificarEstacao& t) { t.SQL("UPDATE PDV_IMPFISCAL SET IMP_CODIGO = '900004444'"); },
     "Registro deste caixa", "o SAT foi trocado"},
    {"SAT sem biblioteca",
     [](VerificarEstacao& t) { t.PdvIni("SAT", "NomeDLL", "C:\\Quir\\Pdv\\naoexiste.dll"); },
     "SAT responde", "[SAT] NomeDLL"},
    {"SAT desativado",
     [](VerificarEstacao& t) { t.SAT("ativado", "0"); },
     "SAT ativado", "ative o SAT"},
    {"SAT bloqueado",
     [](VerificarEstacao& t) { t.SAT("bloqueio", "2"); },
     "SAT desbloqueado", "bloqueado pelo contribuinte (estado de operação 2) → \"Desbloquear\" (sat desbloquear)."},
    {"CNPJ errado",
     [](VerificarEstacao& t) { t.PdvIni("Emit", "CNPJ", "11222333000181"); },
     "SAT associado aos CNPJs do PDV.INI", "[Emit] CNPJ"},
    {"PDV.INI em produção com SAT de homologação",
     [](VerificarEstacao& t) { t.PdvIni("SAT", "Ambiente", "1"); },
     "Ambiente do SAT", "[SAT] Ambiente"},
    {"relógio do SAT atrasado",
     [](VerificarEstacao& t) { t.SAT("minutosRelogio", "-6"); },
     "Relógio do SAT", "acerte o relógio"},
    {"sem comunicação com a SEFAZ",
     [](VerificarEstacao& t) { t.SAT("ultimaTransmissao", "20200101120000"); },
     "Última comunicação com a SEFAZ", "ligue o SAT à internet"},
    {"impressora sem papel",
     [](VerificarEstacao& t) { t.impressora.Estado("SemPapel=1\r\n"); },
     "Impressora de extrato", "bobina nova"},
    {"código de ativação padrão",
     [](VerificarEstacao& t) {
         // The same code goes into PDV.INI and, as the hex SHA-256, into the SAT state, so both
         // sides agree and only the default-code check is expected to fail.
         t.PdvIni("SAT", "CodigoAtivacao", "12345678");
         t.SAT("hashCodigoAtivacao",
               QCryptographicHash::hash("12345678", QCryptographicHash::Sha256).toHex().toStdString()); },
     "Código de ativação", "sat trocar-codigo"},
};
// clang-format on

// A estação refeita como estava antes da falha
struct TCopia {
    // Saves PDV.INI and the SAT state at construction, so it must be built after SetUp has
    // finished the station (as the test does).
    explicit TCopia(TPastaTemporaria& p) : pasta(p) {
        for (const char* a : {"C/Quir/Pdv/PDV.INI", "sat/estado.ini"}) conteudo[a] = pasta.Ler(a);
    }
    // The directory standing in for PDV.INI is removed first, since renaming the .bak onto it
    // would not replace it. The error_code keeps a failed remove from throwing. Database rows are
    // not restored here; the test resets IMP_CODIGO itself.
    void Restaurar(VerificarEstacao& t, TEmulador& impressora) {
        std::error_code e;
        if (fs::is_directory(t.Pdv() / "PDV.INI")) fs::remove(t.Pdv() / "PDV.INI", e);
        for (const char* bak : {"PDV.INI", "Bd/PDV.FDB"})
            if (fs::exists(t.Pdv() / (std::string(bak) + ".bak")))
                fs::rename(t.Pdv() / (std::string(bak) + ".bak"), t.Pdv() / bak);
        // Rewrites both saved files every time, even when the failure did not touch them.
        for (const auto& [a, c] : conteudo) pasta.Gravar(a, c);
        // Clears the state injected into the printer emulator, such as SemPapel=1.
        impressora.Estado("");
    }
    // Reference to the fixture's folder: a TCopia must not outlive the fixture.
    TPastaTemporaria& pasta;
    std::map<std::string, std::string> conteudo;
};

TEST_F(VerificarEstacao, PassaNaEstacaoNovaEReprovaCadaFalhaComOConselhoDela) {
    const auto todas = Verificar(0);
    // Ties the number of check lines to the 13 rows of kFalhas, so a new check without its failure
    // row (or the reverse) breaks here.
    ASSERT_EQ(todas.size(), std::size(kFalhas));
    for (const auto& [nome, linha] : todas) EXPECT_TRUE(linha.passou) << nome << ": " << linha.detalhe;
    // The detail of the SEFAZ line must carry a date, checked only by the presence of a "/".
    EXPECT_TRUE(Contem(todas.at("Última comunicação com a SEFAZ").detalhe, "/")) << "a data da última comunicação";

    TCopia copia(pasta);
    // Read before the loop, because Restaurar leaves the database as it is.
    const std::string registroAntes = LinhasRegistradas().at(0).at("IMP_CODIGO");
    for (const TFalha& f : kFalhas) {
        SCOPED_TRACE(f.descricao);
        f.introduzir(*this);
        const auto linhas = Verificar(7);
        // ASSERT, not EXPECT: a missing line ends the whole test, not just this failure.
        ASSERT_TRUE(linhas.count(f.verificacao)) << f.verificacao;
        const TLinha& l = linhas.at(f.verificacao);
        EXPECT_FALSE(l.passou) << l.detalhe;
        // Matches against "detalhe → conselho", so an expected text may cross from detail into
        // advice, as the "SAT bloqueado" row does.
        EXPECT_TRUE(Contem(l.detalhe + " → " + l.conselho, f.conselho)) << l.detalhe << " → " << l.conselho;
        // Restoring after each failure keeps the failures from piling up, so each iteration breaks
        // exactly one thing.
        copia.Restaurar(*this, impressora);
        // Chosen by the description text: renaming that row's description would skip this restore.
        if (std::string(f.descricao) == "registro de outro equipamento")
            SQL("UPDATE PDV_IMPFISCAL SET IMP_CODIGO = '" + registroAntes + "'");
    }
    // Refeita, passa de novo; nada foi gravado pela verificação
    const std::string pdvIni = pasta.Ler("C/Quir/Pdv/PDV.INI"), estado = pasta.Ler("sat/estado.ini");
    // After all the restores every line passes again, and the two files read just before must come
    // out byte for byte the same.
    for (const auto& [nome, linha] : Verificar(0)) EXPECT_TRUE(linha.passou) << nome << ": " << linha.detalhe;
    EXPECT_EQ(pasta.Ler("C/Quir/Pdv/PDV.INI"), pdvIni);
    EXPECT_EQ(pasta.Ler("sat/estado.ini"), estado);
    EXPECT_FALSE(fs::exists(Pdv() / "Vendas")) << "o teste fim a fim não grava documento";
}

// Para pessoas: uma linha por conferência, ✓ ou ✗, e o conselho abaixo da reprovada
TEST_F(VerificarEstacao, LinhasParaPessoas) {
    impressora.Estado("SemPapel=1\r\n");
    // Without --json the output is for people, with the result of each check in the text.
    const TExecucao r = Rodar({"verificar"});
    EXPECT_EQ(r.codigo, 7) << r.saida << r.erros;
    EXPECT_TRUE(Contem(r.saida, "\xE2\x9C\x93 Banco do PDV alcançável: ")) << r.saida;
    EXPECT_TRUE(Contem(r.saida, "\xE2\x9C\x97 Impressora de extrato: ")) << r.saida;
    // The advice goes on the line after the failed check, indented by four spaces.
    EXPECT_TRUE(Contem(r.saida, "sem papel\n    coloque uma bobina nova")) << r.saida;
    EXPECT_TRUE(Contem(r.saida, "SAT responde: série 900009237\n")) << r.saida;
    // The summary of a failed verification goes to the error output, not the normal output.
    EXPECT_TRUE(Contem(r.erros, "a estação não passou em todas as verificações.")) << r.erros;
}

// Estação de impressora fiscal: o PDV.INI diz o fabricante (na forma do Windows, CP1252 e CR LF),
// a impressora emulada tem o CNPJ do estabelecimento e foi registrada pela rotina do manual
class VerificarEstacaoECF : public TesteVerificar {
protected:
    // One fabricante per row; the same fixture runs the rows one after another.
    struct TCaso {
        const char* fabricante;  // --fabricante
        const char* codigo;      // [CONFIGURAÇÕES] Fabricante ECF
        const char* secaoSAT;    // resto de um SAT antigo no PDV.INI
        int semResposta;         // código do fabricante para a impressora que não responde
        const char* aviso;       // trecho do aviso do fabricante nesse código
    };

    // Writes the whole PDV.INI anew, in CR LF and with the section name in CP1252 bytes. The
    // literal is split after "\xC7\xD5" because 'E' is a hex digit and would otherwise join the
    // escape.
    void Preparar(const TCaso& c) {
        pasta.Gravar("C/Quir/Pdv/PDV.INI", std::string("[CAMINHOS]\r\nCaminho Banco de Dados - IBX=C:\r\n"
                                                       "[CONFIGURA\xC7\xD5"
                                                       "ES]\r\nFabricante ECF=") +
                                               c.codigo + "\r\n" + c.secaoSAT);
        Ini(pasta / "EmuladorECF.ini", "Impressora", "CNPJ", kCNPJDemonstracao);
        // Registers the emulated fiscal printer with the answers "n,s", as the manual's routine
        // does; exit code 0 is required.
        const TExecucao r = Rodar(
            {"--json", Credencial(), "--respostas", "n,s", "--fabricante", c.fabricante, "ecf", "registrar"});
        ASSERT_EQ(r.codigo, 0) << r.saida << r.erros;
    }
};

TEST_F(VerificarEstacaoECF, PassaNaEstacaoRegistradaEReprovaComOConselhoCerto) {
    // clang-format off
    const TCaso casos[] = {
        {"bematech", "BE", "",                                                -6, "Desligada ou Desconectada"},
        {"elgin",    "EL", "[SAT]\r\nSAT=0\r\nNomeDLL=C:\\Quir\\Pdv\\bemasat.dll\r\n", -5, "porta de comunica"},
    };
    // clang-format on
    const std::vector<std::string> nomes = {"Banco do PDV alcançável", "Impressora fiscal responde",
                                            "PDV.INI aponta para o banco da estação", "PDV.INI legível",
                                            "Registro deste caixa"};
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.fabricante);
        Preparar(c);  // a linha do caixa da impressora anterior é trocada pela desta
        // Exit code 0: on an ECF station only the five lines in `nomes` apply.
        const auto linhas = Verificar(0);
        std::vector<std::string> vistas;
        for (const auto& [nome, linha] : linhas) {
            vistas.push_back(nome);
            EXPECT_TRUE(linha.passou) << nome << ": " << linha.detalhe << " / " << linha.conselho;
        }
        // Compared in order: the names come out of the std::map sorted by bytes, and `nomes` is
        // written in that order.
        EXPECT_EQ(vistas, nomes) << "as do SAT e da impressora de extrato não se aplicam";
        EXPECT_TRUE(Contem(linhas.at("PDV.INI legível").detalhe, "estação de impressora fiscal"))
            << linhas.at("PDV.INI legível").detalhe;

        // Saved so each injected failure can be undone by writing the emulator file back.
        const std::string estado = pasta.Ler("EmuladorECF.ini");
        // Registro de outra impressora: a conectada é outra
        Ini(pasta / "EmuladorECF.ini", "Impressora", "NumeroSerie", "XX0101BR000000055555");
        auto falha = Verificar(7);
        EXPECT_FALSE(falha.at("Registro deste caixa").passou);
        // The detail shows the serial of the printer that is connected.
        EXPECT_TRUE(Contem(falha.at("Registro deste caixa").detalhe, "000000055555"))
            << falha.at("Registro deste caixa").detalhe;
        EXPECT_TRUE(
            Contem(falha.at("Registro deste caixa").conselho, "a impressora fiscal foi trocada: registre a conectada"))
            << falha.at("Registro deste caixa").conselho;
        // The printer still answers, so only the registration line fails.
        EXPECT_TRUE(falha.at("Impressora fiscal responde").passou);
        pasta.Gravar("EmuladorECF.ini", estado);

        // Impressora sem resposta: o aviso do fabricante e o que conferir
        Ini(pasta / "EmuladorECF.ini", "Falhas", "Todas", std::to_string(c.semResposta));
        falha = Verificar(7);
        const TLinha& responde = falha.at("Impressora fiscal responde");
        EXPECT_FALSE(responde.passou);
        EXPECT_TRUE(Contem(responde.detalhe, c.aviso)) << responde.detalhe;
        // só a causa: o aviso uma vez, sem as funções que falharam por ela nem o que o registro diria
        EXPECT_EQ(responde.detalhe.find(c.aviso), responde.detalhe.rfind(c.aviso)) << responde.detalhe;
        EXPECT_FALSE(Contem(responde.detalhe, "devolveu")) << responde.detalhe;
        EXPECT_FALSE(Contem(responde.detalhe, "registrada")) << responde.detalhe;
        EXPECT_TRUE(Contem(responde.conselho, "confira se a impressora fiscal está ligada")) << responde.conselho;
        EXPECT_TRUE(Contem(falha.at("Registro deste caixa").conselho,
                           "resolva primeiro a comunicação com a impressora fiscal"));
        pasta.Gravar("EmuladorECF.ini", estado);
        // Expects exit 0 on the restored station before the next fabricante replaces it.
        Verificar(0);
    }
}

// Pacote de diagnóstico de uma estação com segredos conhecidos: nenhum deles aparece em nenhum
// byte, nem no pacote compactado nem nos arquivos dele; o que o suporte precisa está lá
TEST_F(VerificarEstacao, DiagnosticoSemNenhumSegredo) {
    // Known values planted in the station; the package must mask all of them.
    const std::string senhaProxy = "ProxySenha4471", prefixo = "XKW";
    Ini(Pdv() / "Instalacao.ini", "Suporte", "PrefixoCredencial", prefixo);
    PdvIni("Rede", "proxy_senha", senhaProxy);
    // The factory values of the installation, whose secrets are added to the list below.
    const TInstalacao fabrica = InstalacaoPadrao();
    const std::vector<std::string> segredos = {
        "bema1234", "daruma123", fabrica.senhaSYSDBA, fabrica.chaveCodificacao, fabrica.chavePrivadaPadrao, senhaProxy};
    // A log line carrying secrets, so masking is checked inside the logs too.
    pasta.Gravar("C/Quir/Pdv/QuirSAT.log", "primeira linha\r\nAtivarSAT(bema1234, masterkey)\r\núltima linha\r\n");

    const fs::path pacote = pasta / "suporte.tar.gz";
    const TExecucao r = Rodar({"--json", "diagnostico", "--saida", QString::fromStdString(pacote.string())});
    ASSERT_EQ(r.codigo, 0) << r.saida << r.erros;
    const std::string bruto = LerArquivo(pacote);
    // Just a guard that a package was written at all.
    ASSERT_GT(bruto.size(), 100u);

    const fs::path aberto = pasta / "aberto";
    fs::create_directories(aberto);
    QProcess tar;
    // Unpacks with the system's tar, with a 20 s limit; a nonzero exit fails the test with tar's
    // error output.
    tar.start("tar", {"-xzf", QString::fromStdString(pacote.string()), "-C", QString::fromStdString(aberto.string())});
    ASSERT_TRUE(tar.waitForFinished(20000) && tar.exitCode() == 0) << tar.readAllStandardError().toStdString();
    std::map<std::string, std::string> arquivos;
    // Every regular file, by its path relative to the unpacked folder.
    for (const auto& e : fs::recursive_directory_iterator(aberto))
        if (e.is_regular_file()) arquivos[fs::relative(e.path(), aberto).string()] = LerArquivo(e.path());
    for (const char* nome : {"PDV.INI", "Instalacao.ini", "registros.txt", "sat-status.txt", "impressora.txt",
                             "versoes.txt", "verificar.txt", "logs/QuirSAT.log"})
        EXPECT_TRUE(arquivos.count(nome)) << nome;

    // Each secret is looked for both in the compressed bytes and in each unpacked file.
    for (const std::string& segredo : segredos) {
        EXPECT_FALSE(Contem(bruto, segredo)) << "no pacote: " << segredo;
        for (const auto& [nome, conteudo] : arquivos)
            EXPECT_FALSE(Contem(conteudo, segredo)) << nome << ": " << segredo;
    }
    // The credential prefix must not appear; its value is replaced by asterisks.
    EXPECT_FALSE(Contem(arquivos["Instalacao.ini"], prefixo)) << arquivos["Instalacao.ini"];
    EXPECT_TRUE(Contem(arquivos["Instalacao.ini"], "PrefixoCredencial=******"));
    EXPECT_TRUE(Contem(arquivos["PDV.INI"], "CodigoAtivacao=******")) << arquivos["PDV.INI"];
    EXPECT_TRUE(Contem(arquivos["registros.txt"], "IMP_CODIGO=900009237")) << arquivos["registros.txt"];
    EXPECT_TRUE(Contem(arquivos["registros.txt"], "IMP_CODIGO_ATIVACAO=******"));
    EXPECT_TRUE(Contem(arquivos["sat-status.txt"], "900009237"));
    EXPECT_TRUE(Contem(arquivos["versoes.txt"], "Firebird=3.")) << arquivos["versoes.txt"];
    EXPECT_TRUE(Contem(arquivos["verificar.txt"], "\xE2\x9C\x93 SAT ativado"));
    // Each argument of the logged call is masked on its own.
    EXPECT_TRUE(Contem(arquivos["logs/QuirSAT.log"], "AtivarSAT(******, ******)")) << arquivos["logs/QuirSAT.log"];
}

// Pacote que não pôde ser gravado: nada fica no lugar, nem pela metade
TEST_F(TesteCLI, DiagnosticoNaoGravadoNaoDeixaArquivo) {
    // The parent folder does not exist, so the package cannot be written.
    const std::filesystem::path destino = pasta / "nao-existe" / "pacote.tar.gz";
    const TExecucao r = Rodar({"diagnostico", "--saida", QString::fromStdString(destino.string())});
    EXPECT_NE(r.codigo, 0) << r.saida << r.erros;
    // The command must not create the missing folder, and so leaves no file there, whole or
    // partial.
    EXPECT_FALSE(std::filesystem::exists(destino.parent_path()));
}

}  // namespace
}  // namespace quir::teste
