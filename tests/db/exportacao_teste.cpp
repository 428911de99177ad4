/*
 * Tests the export of the PDV_IMPFISCAL rows to three identical XML data packets, and the PDV.INI
 * rewrite done when the database is closed. Each TBancoDemonstracao test seeds rows through
 * dm.InserirImpFiscal and sets dm.CodigoEmpresa and dm.CodigoEstabelecimento. It then calls
 * FechamentoBanco or EncerrarSessao and inspects the files from TDM::ArquivosExportacao() through
 * LerExportacao, which checks that the copies match, are pure ASCII and parse. Other tests check
 * that a rewrite keeps each file's mode and group, and that a full disk leaves the previous files
 * intact. They also cover control characters in values and GravarArquivoInteiro failing without
 * leaving a .tmp behind.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <QXmlStreamReader>

#include <algorithm>
#include <fstream>

#include "comum/arquivo.h"
#include "comum/datahora.h"
#include "comum/ini.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "db/exportacao.h"
#include "tests/apoio/arquivo.h"
#include "tests/apoio/disco_pequeno.h"
#include "tests/apoio/operador_roteiro.h"
#include "tests/db/apoio_banco.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace quir;

namespace quir::teste {
namespace {

// Builds a record for company 1 and till 0001 with the given code, establishment and install date.
// The description mixes &, < and double quotes, so the export must escape them. Fields not set
// here stay null.
TRegistroImpFiscal Registro(const std::string& codigo, const std::string& estab, TDataHora data) {
    TRegistroImpFiscal r;
    r.Definir("IMP_CODIGO", codigo);
    r.Definir("IMP_CODIGO_EMPRESA", int64_t{1});
    r.Definir("IMP_CODIGO_ESTAB", estab);
    r.Definir("IMP_CODIGO_CAIXA", std::string("0001"));
    r.Definir("IMP_DT_IMPLANTACAO", data);
    r.Definir("IMP_CNPJ_QUIR", std::string("16716114000172"));
    r.Definir("IMP_INSC_ESTADUAL_QUIR", std::string("ISENTO"));
    r.Definir("IMP_INSC_MUNICIPAL_QUIR", std::string("4417"));
    r.Definir("IMP_DESCRICAO_QUIR", "Quiribel Softwares & Cia <\"Ltda\">"_cp);
    r.Definir("IMP_NOME_PAF_ECF", std::string("ARKELO PDV-ECF-TEF"));
    r.Definir("IMP_VERSAO_PAF_ECF", std::string("MG02"));
    return r;
}

// Os três arquivos com o mesmo conteúdo; devolve o documento lido
pugi::xml_document LerExportacao() {
    // The first read becomes the reference content and each later file is compared with it, so a
    // differing copy fails with its own path.
    auto arquivos = TDM::ArquivosExportacao();
    std::string conteudo;
    for (const auto& arquivo : arquivos) {
        EXPECT_TRUE(std::filesystem::exists(arquivo)) << arquivo;
        std::string lido = teste::LerArquivo(arquivo);
        if (conteudo.empty()) conteudo = lido;
        EXPECT_EQ(lido, conteudo) << arquivo;
    }
    // The packet must open with a standalone declaration that names no encoding, and every byte
    // must be below 0x80, so non-ASCII characters can only appear as character references.
    EXPECT_TRUE(ComecaCom(conteudo, "<?xml version=\"1.0\" standalone=\"yes\"?>"));
    for (unsigned char c : conteudo) EXPECT_LT(c, 0x80) << "fora do ASCII deve ir como referência";
    pugi::xml_document doc;
    // On a parse failure the empty document is still returned. The caller's child lookups then
    // yield pugixml null nodes, whose attributes read as empty strings.
    EXPECT_TRUE(doc.load_string(conteudo.c_str()));
    return doc;
}

}  // namespace

// PDV.INI is written with CRLF line endings and a section name in code-page bytes, and an old
// ImpFisc.cds is placed in the data folder before connecting.
TEST_F(TBancoDemonstracao, FechamentoExportaOsRegistrosEGravaOPdvIni) {
    pasta.Gravar("PDV.INI",
                 "[CONFIGURA\xC7\xD5"
                 "ES]\r\nAtualizar GT=S\r\nVerifica Z Pendente=N\r\n");
    pasta.Gravar("Quir/Pdv/Bd/ImpFisc.cds", "antigo");
    Conectar();
    // The fields are year, month, day, hour, minute, second and millisecond. The 250 ms come out
    // as the last three digits of the exported date, 20261213T14:05:09250.
    TDataHora data = Codificar({2026, 12, 13, 14, 5, 9, 250});
    // There are two rows for company 1 / establishment 01, one full and one bare, plus one row for
    // establishment 02 that the export must leave out.
    TRegistroImpFiscal completo = Registro("4D5A", "01", data);
    completo.Definir("IMP_FABRICANTE", std::string("EP"));
    completo.Definir("IMP_MODELO", "Impressão\r\n"_cp);
    completo.Definir("IMP_CONTADOR", int64_t{7});
    completo.Definir("IMP_A03_VERSAODADOSENT", std::string("0.07"));
    dm.InserirImpFiscal(completo);
    dm.InserirImpFiscal(Registro("3B3C", "01", CodificarData(2025, 1, 2)));
    dm.InserirImpFiscal(Registro("9999", "02", data));
    // A pending change row, which closing must delete.
    dm.Banco().Executar("INSERT INTO PDV_REGISTROALTERADO (RAL_TABELA) VALUES ('PDV_ITEM')");
    dm.CodigoEmpresa = "1";
    dm.CodigoEstabelecimento = "01";

    // Closing exports and disconnects. GravaConfiguracaoPDV then rewrites PDV.INI, where the test
    // expects Atualizar GT as N, Verifica Z Pendente as S and Fabricante ECF as BE.
    dm.FechamentoBanco();
    dm.GravaConfiguracaoPDV();

    EXPECT_FALSE(dm.Conectado());
    EXPECT_EQ(ContarLinhas("PDV_REGISTROALTERADO"), 0);
    TArquivoIni ini(pasta / "PDV.INI");
    EXPECT_EQ(ini.LerTexto("CONFIGURAÇÕES"_cp, "Atualizar GT", ""), "N");
    EXPECT_EQ(ini.LerTexto("CONFIGURAÇÕES"_cp, "Verifica Z Pendente", ""), "S");
    EXPECT_EQ(ini.LerTexto("CONFIGURAÇÕES"_cp, "Fabricante ECF", ""), "BE");

    pugi::xml_document doc = LerExportacao();
    pugi::xml_node pacote = doc.child("DATAPACKET");
    EXPECT_STREQ(pacote.attribute("Version").value(), "2.0");

    // Metadados: uma coluna por campo exportado, na ordem da exportação
    std::vector<std::string> nomes;
    // Fields are collected in document order, so the 64 names follow the export's column order.
    // IMP_A03_VERSAODADOSENT must not be a column even though the full row sets it.
    for (pugi::xml_node campo : pacote.child("METADATA").child("FIELDS").children("FIELD"))
        nomes.push_back(campo.attribute("attrname").value());
    ASSERT_EQ(nomes.size(), 64u);
    EXPECT_EQ(std::vector<std::string>(nomes.begin(), nomes.begin() + 6),
              (std::vector<std::string>{"IMP_CODIGO", "IMP_CODIGO_ESTAB", "IMP_CODIGO_EMPRESA", "IMP_CODIGO_CAIXA",
                                        "IMP_DT_IMPLANTACAO", "IMP_FABRICANTE"}));
    EXPECT_EQ(nomes.back(), "IMP_NOME_ARQUIVO_LOG");
    EXPECT_EQ(std::count(nomes.begin(), nomes.end(), "IMP_A03_VERSAODADOSENT"), 0);
    // Expected metadata for one field. An empty string means the attribute must be absent, because
    // pugixml reads a missing attribute as an empty value.
    struct TCampo {
        const char* nome;
        const char* tipo;
        const char* obrigatorio;
        const char* largura;
    };
    for (const TCampo& c :
         {TCampo{"IMP_CODIGO", "string", "true", "50"}, TCampo{"IMP_CODIGO_EMPRESA", "i4", "true", ""},
          TCampo{"IMP_DT_IMPLANTACAO", "dateTime", "true", ""}, TCampo{"IMP_FABRICANTE", "string", "", "2"},
          TCampo{"IMP_CONTADOR", "i4", "", ""}, TCampo{"IMP_ENDERECO_QUIR", "string", "", "300"}}) {
        // An unknown name gives a null node whose attributes also read empty, so a missing field
        // fails only on the expectations that are not empty.
        pugi::xml_node campo = pacote.child("METADATA").child("FIELDS").find_child_by_attribute("attrname", c.nome);
        EXPECT_STREQ(campo.attribute("fieldtype").value(), c.tipo) << c.nome;
        EXPECT_STREQ(campo.attribute("required").value(), c.obrigatorio) << c.nome;
        EXPECT_STREQ(campo.attribute("WIDTH").value(), c.largura) << c.nome;
    }

    // Linhas: só as da empresa e do estabelecimento escolhidos; nulos omitidos
    std::vector<pugi::xml_node> linhas;
    // 3B3C must come before 4D5A even though 4D5A was inserted first, and the establishment 02 row
    // must be absent.
    for (pugi::xml_node linha : pacote.child("ROWDATA").children("ROW")) linhas.push_back(linha);
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_STREQ(linhas[0].attribute("IMP_CODIGO").value(), "3B3C");
    // A date without a time exports with a midnight time and three zero millisecond digits.
    EXPECT_STREQ(linhas[0].attribute("IMP_DT_IMPLANTACAO").value(), "20250102T00:00:00000");
    // A null field produces no attribute at all, not an empty one.
    EXPECT_TRUE(linhas[0].attribute("IMP_FABRICANTE").empty());
    pugi::xml_node r = linhas[1];
    EXPECT_STREQ(r.attribute("IMP_CODIGO").value(), "4D5A");
    EXPECT_STREQ(r.attribute("IMP_CODIGO_EMPRESA").value(), "1");
    EXPECT_STREQ(r.attribute("IMP_CODIGO_ESTAB").value(), "01");
    EXPECT_STREQ(r.attribute("IMP_CODIGO_CAIXA").value(), "0001");
    EXPECT_STREQ(r.attribute("IMP_DT_IMPLANTACAO").value(), "20261213T14:05:09250");
    EXPECT_STREQ(r.attribute("IMP_FABRICANTE").value(), "EP");
    EXPECT_STREQ(r.attribute("IMP_CONTADOR").value(), "7");
    // The code-page text must come back as the same characters in UTF-8, with the trailing CR and
    // LF intact.
    EXPECT_EQ(std::string(r.attribute("IMP_MODELO").value()), Cp1252ParaUtf8("Impressão\r\n"_cp));
    // Ampersand, angle brackets and quotes must survive escaping and parsing unchanged.
    EXPECT_EQ(std::string(r.attribute("IMP_DESCRICAO_QUIR").value()), "Quiribel Softwares & Cia <\"Ltda\">");
    EXPECT_TRUE(r.attribute("IMP_A03_VERSAODADOSENT").empty());
    // A column never set in the record is absent as well.
    EXPECT_TRUE(r.attribute("IMP_CHAVE_PUBLICA").empty());
}

// Sem empresa e estabelecimento que existam (código vazio, desconhecido ou com SQL) os arquivos
// anteriores ficam como estão; uma escolha válida sem linhas dá o pacote só com os metadados
TEST_F(TBancoDemonstracao, ExportacaoSoComEmpresaEEstabelecimentoQueExistem) {
    // Marker written into every export file before each case. A case that must not export leaves
    // these exact bytes in place.
    const std::string kAnterior = "<pacote anterior/>";
    // Empty codes, unknown codes and an SQL-injection string must all skip the export. Only 1/02
    // exports, and because the only row belongs to establishment 01, its packet has no ROW.
    struct {
        const char* empresa;
        const char* estabelecimento;
        bool exporta;
    } casos[] = {
        {"", "", false},    {"1", "", false},   {"", "01", false},  {"0", "01", false},
        {"9", "01", false}, {"1", "99", false}, {"2", "02", false}, {"1' OR '1'='1", "01", false},
        {"1", "02", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.empresa) + "/" + c.estabelecimento);
        // The files are reset on every pass, so an export left by an earlier case cannot pass for
        // the current one.
        for (const auto& arquivo : TDM::ArquivosExportacao()) std::ofstream(arquivo, std::ios::binary) << kAnterior;
        Conectar();
        // The database persists across passes, so the single row is inserted only once. The count
        // check at the end makes sure no case deletes or duplicates it.
        if (ContarLinhas("PDV_IMPFISCAL") == 0) dm.InserirImpFiscal(Registro("4D5A", "01", CodificarData(2025, 1, 2)));
        dm.CodigoEmpresa = c.empresa;
        dm.CodigoEstabelecimento = c.estabelecimento;
        dm.FechamentoBanco();
        EXPECT_FALSE(dm.Conectado());
        if (c.exporta) {
            pugi::xml_document doc = LerExportacao();
            // A valid pair with no rows still writes the packet with an empty ROWDATA element.
            EXPECT_TRUE(doc.child("DATAPACKET").child("ROWDATA"));
            EXPECT_FALSE(doc.child("DATAPACKET").child("ROWDATA").child("ROW"));
        } else {
            for (const auto& arquivo : TDM::ArquivosExportacao())
                EXPECT_EQ(teste::LerArquivo(arquivo), kAnterior) << arquivo;
        }
        EXPECT_EQ(ContarLinhas("PDV_IMPFISCAL"), 1);
    }
}

// Permission bits and owning group, compared member by member through the defaulted operator==.
struct TPermissoesArquivo {
    mode_t modo;
    gid_t grupo;
    bool operator==(const TPermissoesArquivo&) const = default;
};

TPermissoesArquivo Permissoes(const std::filesystem::path& arquivo) {
    struct stat dados {};
    EXPECT_EQ(::stat(arquivo.c_str(), &dados), 0) << arquivo;
    // Masking with 0777 keeps only the permission bits and drops the file type and the setuid,
    // setgid and sticky bits, so the value matches what chmod set.
    return {static_cast<mode_t>(dados.st_mode & 0777), dados.st_gid};
}

// Regravados, os três arquivos mantêm o modo e o grupo de cada um (o PDV pode rodar com outro
// usuário do grupo)
TEST_F(TBancoDemonstracao, ExportacaoMantemModoEGrupoDeCadaArquivo) {
    const auto arquivos = TDM::ArquivosExportacao();
    // Each file gets a different mode, so a rewrite that applied one file's mode to another would
    // fail.
    const mode_t modos[] = {0640, 0604, 0644};
    // root pode dar qualquer grupo; os outros, só o próprio
    const gid_t grupo = ::geteuid() == 0 ? 1 : ::getegid();
    for (std::size_t i = 0; i < arquivos.size(); ++i) {
        std::ofstream(arquivos[i], std::ios::binary) << "antigo";
        // A uid of -1 leaves the owner unchanged and sets only the group.
        ASSERT_EQ(::chown(arquivos[i].c_str(), static_cast<uid_t>(-1), grupo), 0);
        ASSERT_EQ(::chmod(arquivos[i].c_str(), modos[i]), 0);
    }
    Conectar();
    dm.InserirImpFiscal(Registro("4D5A", "01", CodificarData(2025, 1, 2)));
    dm.CodigoEmpresa = "1";
    dm.CodigoEstabelecimento = "01";
    dm.FechamentoBanco();
    // Also checks that the three rewritten files match and parse before the permissions are
    // compared.
    LerExportacao();
    for (std::size_t i = 0; i < arquivos.size(); ++i)
        EXPECT_EQ(Permissoes(arquivos[i]), (TPermissoesArquivo{modos[i], grupo})) << arquivos[i];
}

// Disco cheio no fechamento: os três arquivos anteriores ficam inteiros (nenhum é apagado antes),
// nenhuma sobra provisória, e a mensagem diz que o disco está cheio
TEST_F(TBancoDemonstracao, ExportacaoNoDiscoCheioDeixaOsAnteriores) {
    // o banco vai para a unidade D; a pasta de dados (C:\Quir\Pdv\Bd) fica num disco pequeno
    TInstalacao inst = Instalacao();
    // Drive D maps to a folder under the test folder, so the database file can live outside the
    // small disk.
    inst.unidades['D'] = (pasta / "D").string();
    SetInstalacao(inst);
    std::filesystem::create_directories(pasta / "D/Quir/Pdv/Bd");
    std::filesystem::rename(ArquivoBanco(), pasta / "D/Quir/Pdv/Bd/PDV.FDB");
    // PDV.INI points the database path at D:.
    pasta.Gravar("PDV.INI", "[CAMINHOS]\r\nCaminho Banco de Dados - IBX=D:\r\n");
    // Small disk mounted over the data folder; when it cannot be mounted, the test is skipped with
    // the reason that TDiscoPequeno gives.
    TDiscoPequeno disco(pasta / "Quir/Pdv/Bd", 256);
    if (!disco.Montado()) GTEST_SKIP() << disco.Motivo();
    const auto arquivos = TDM::ArquivosExportacao();
    const std::string anterior = "<pacote anterior/>";
    for (const auto& arquivo : arquivos) std::ofstream(arquivo, std::ios::binary) << anterior;
    Conectar();
    dm.InserirImpFiscal(Registro("4D5A", "01", CodificarData(2025, 1, 2)));
    dm.OpcaoModo = "1";
    dm.CodigoEmpresa = "1";
    dm.CodigoEstabelecimento = "01";
    // cabe um pacote, não os três
    const std::size_t pacote = PacoteXML(ColunasExportacaoImpFiscal(), dm.RegistrosExportacao("1", "01")).size();
    disco.Encher(pacote + pacote / 2);
    TOperadorRoteiro operador;
    // EncerrarSessao must return false and send the operator exactly one message that mentions a
    // full disk.
    EXPECT_FALSE(dm.EncerrarSessao(operador, {}, true));
    ASSERT_EQ(operador.mensagens.size(), 1u);
    EXPECT_NE(operador.mensagens[0].find("disco cheio"), std::string::npos) << operador.mensagens[0];
    // Each previous file must still hold the marker, and no .tmp sibling may remain.
    for (const auto& arquivo : arquivos) {
        EXPECT_EQ(teste::LerArquivo(arquivo), anterior) << arquivo;
        EXPECT_FALSE(std::filesystem::exists(arquivo.string() + ".tmp")) << arquivo;
    }
}

// Caractere de controle numa coluna nunca gera um pacote que um leitor de XML recusa: o que o
// XML 1.0 proíbe vira um branco (o texto aparado fica igual); TAB, CR e LF continuam
TEST(Exportacao, ControleNumaColunaNaoEstragaOPacote) {
    // "\x02" and "DEF" are split into separate literals because a hex escape takes every following
    // hex digit, so \x02DEF would be a single escape. Each forbidden byte becomes exactly one
    // space.
    struct {
        std::string valor;
        std::string lido;
    } casos[] = {
        {"ABC\x01", "ABC "},
        {"\x02"
         "DEF",
         " DEF"},
        {"G\x08H\x0BI\x0C"
         "J\x1F",
         "G H I J "},
        {"tab\tcr\rlf\n", "tab\tcr\rlf\n"},
        {"Impress\xE3o", "Impressão"},
    };
    // XML attribute-value normalization turns a literal TAB, CR or LF into a space. The tab/cr/lf
    // case can therefore come back unchanged only if the export writes those characters as
    // character references.
    for (const auto& c : casos) {
        // One record with only IMP_MODELO set, so every other column is null.
        std::vector<TRegistroImpFiscal> linhas(1);
        linhas[0].Definir("IMP_MODELO", c.valor);
        const std::string xml = PacoteXML(ColunasExportacaoImpFiscal(), linhas);
        // QXmlStreamReader reports characters that XML 1.0 forbids as errors, so a bad packet
        // shows up in hasError.
        QXmlStreamReader leitor(QByteArray::fromStdString(xml));
        QString lido;
        // Reads to the end of the document so that an error anywhere is seen. lido keeps the value
        // from the last ROW.
        while (!leitor.atEnd())
            if (leitor.readNext() == QXmlStreamReader::StartElement && leitor.name() == QLatin1String("ROW"))
                lido = leitor.attributes().value("IMP_MODELO").toString();
        // On failure the message shows the XML from the first ROW onward.
        EXPECT_FALSE(leitor.hasError()) << leitor.errorString().toStdString() << " em " << xml.substr(xml.find("<ROW"));
        EXPECT_EQ(lido.toStdString(), c.lido);
    }
}

// GravarArquivoInteiro must throw std::runtime_error both when the parent folder is missing and
// when the target is a directory, and leave no .tmp in either case. An ordinary target must
// receive exactly the given content.
TEST(Exportacao, FalhaAoGravarNaoDeixaArquivoPelaMetade) {
    TPastaTemporaria pasta;
    // A directory with the target's name, so the write fails even though the parent folder exists.
    // The directory must survive the failure.
    std::filesystem::create_directories(pasta / "ocupado.XML");
    for (const auto& destino : {pasta / "naoexiste/ImpFisc.XML", pasta / "ocupado.XML"}) {
        EXPECT_THROW(GravarArquivoInteiro(destino, "<x/>"), std::runtime_error) << destino;
        EXPECT_FALSE(std::filesystem::exists(destino.string() + ".tmp"));
    }
    EXPECT_TRUE(std::filesystem::is_directory(pasta / "ocupado.XML"));
    GravarArquivoInteiro(pasta / "bom.XML", "<x/>");
    EXPECT_EQ(pasta.Ler("bom.XML"), "<x/>");
}

}  // namespace quir::teste
