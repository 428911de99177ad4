#include <gtest/gtest.h>

#include <grp.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "comum/ini.h"
#include "comum/instalacao.h"
#include "comum/localidade.h"
#include "comum/paginacodigo.h"
#include "tests/apoio/pasta_temporaria.h"

using namespace quir;

TEST(Ini, ArquivoAusenteDaPadroesESalvarCria) {
    teste::TPastaTemporaria pasta;
    TArquivoIni ini(pasta / "PDV.INI");
    EXPECT_EQ(ini.LerTexto("CAMINHOS", "Caminho Banco de Dados - IBX", "C:"), "C:");
    EXPECT_EQ(ini.LerInteiro("SAT", "Caixa", 1), 1);
    EXPECT_TRUE(ini.LerBool("SAT", "Salvar", true));
    EXPECT_FALSE(std::filesystem::exists(pasta / "PDV.INI"));
    ini.GravarTexto("SAT", "Modelo", "2");
    ini.Salvar();
    EXPECT_EQ(pasta.Ler("PDV.INI"), "[SAT]\r\nModelo=2\r\n");
}

TEST(Ini, LeArquivoDoWindowsSemDiferencaDeCaixaEPreservaODesconhecido) {
    teste::TPastaTemporaria pasta;
    const std::string original =
        "; comentario do tecnico\r\n"
        "[CAMINHOS]\r\n"
        "Caminho Banco de Dados - IBX=D:\r\n"
        "Outra Chave=valor \xE9 mantido\r\n"
        "\r\n"
        "[CONFIGURA\xC7\xD5"
        "ES]\r\n"
        "Fabricante ECF=el\r\n"
        "Desconhecida=\"  com aspas  \"\r\n"
        "\r\n"
        "[Rede]\r\n"
        "tipoInter=ETHE\r\n";
    pasta.Gravar("PDV.INI", original);
    TArquivoIni ini(pasta / "PDV.INI");
    EXPECT_EQ(ini.LerTexto("caminhos", "CAMINHO BANCO DE DADOS - IBX", "C:"), "D:");
    EXPECT_EQ(ini.LerTexto("CONFIGURAÇÕES"_cp, "Fabricante ECF", "BE"), "el");
    EXPECT_EQ(ini.LerTexto("CONFIGURAÇÕES"_cp, "Desconhecida", ""), "  com aspas  ");

    ini.GravarTexto("CONFIGURAÇÕES"_cp, "fabricante ecf", "EL");
    ini.GravarTexto("CONFIGURAÇÕES"_cp, "Atualizar GT", "N");
    ini.Salvar();
    const std::string gravado = pasta.Ler("PDV.INI");
    EXPECT_NE(gravado.find("; comentario do tecnico\r\n"), std::string::npos);
    EXPECT_NE(gravado.find("Outra Chave=valor \xE9 mantido\r\n"), std::string::npos);
    EXPECT_NE(gravado.find("[CONFIGURA\xC7\xD5"
                           "ES]\r\nFabricante ECF=EL\r\n"),
              std::string::npos);
    EXPECT_NE(gravado.find("Atualizar GT=N\r\n"), std::string::npos);
    EXPECT_NE(gravado.find("[Rede]\r\ntipoInter=ETHE\r\n"), std::string::npos);
    EXPECT_EQ(gravado.find("\n\n"), std::string::npos);
}

TEST(Ini, TiposComoNoWindows) {
    teste::TPastaTemporaria pasta;
    pasta.Gravar("a.ini", "[S]\nHex=$10\nRuim=12x\nBool=2\nBoolZero=0\nReal=0,07\nRealPonto=0.07\n");
    SetLocalidadeSistema({});
    TArquivoIni ini(pasta / "a.ini");
    EXPECT_EQ(ini.LerInteiro("S", "Hex", 0), 16);
    EXPECT_EQ(ini.LerInteiro("S", "Ruim", 7), 7);
    EXPECT_TRUE(ini.LerBool("S", "Bool", false));
    EXPECT_FALSE(ini.LerBool("S", "BoolZero", true));
    EXPECT_DOUBLE_EQ(ini.LerReal("S", "Real", 1), 0.07);
    EXPECT_DOUBLE_EQ(ini.LerReal("S", "RealPonto", 1), 1);
    ini.GravarReal("S", "Real", 0.07);
    ini.GravarBool("S", "Bool", false);
    ini.Salvar();
    TArquivoIni relido(pasta / "a.ini");
    EXPECT_EQ(relido.LerTexto("S", "Real", ""), "0,07");
    EXPECT_EQ(relido.LerTexto("S", "Bool", ""), "0");
}

TEST(Ini, FalhaAoGravarNaoPerdeOArquivo) {
    teste::TPastaTemporaria pasta;
    pasta.Gravar("x.ini", "[A]\r\nB=1\r\n");
    std::filesystem::create_directory(pasta / "x.ini.tmp");  // impede o temporário
    TArquivoIni ini(pasta / "x.ini");
    ini.GravarTexto("A", "B", "2");
    EXPECT_THROW(ini.Salvar(), std::runtime_error);
    EXPECT_EQ(pasta.Ler("x.ini"), "[A]\r\nB=1\r\n");
}

// Seção e chave acentuadas escritas em outra caixa são as mesmas: lidas e regravadas no lugar
TEST(Ini, AcentosSemDiferencaDeCaixa) {
    teste::TPastaTemporaria pasta;
    pasta.Gravar("PDV.INI",
                 "[Configura\xE7\xF5"
                 "es]\r\nFabricante ECF=SW\r\nVers\xE3o=1\r\n");
    TArquivoIni ini(pasta / "PDV.INI");
    EXPECT_EQ(ini.LerTexto("CONFIGURAÇÕES"_cp, "Fabricante ECF", "BE"), "SW");
    EXPECT_EQ(ini.LerTexto("configurações"_cp, "VERSÃO"_cp, ""), "1");
    ini.GravarTexto("CONFIGURAÇÕES"_cp, "Fabricante ECF", "EP");
    ini.GravarTexto("CONFIGURAÇÕES"_cp, "VERSÃO"_cp, "2");
    ini.Salvar();
    EXPECT_EQ(pasta.Ler("PDV.INI"),
              "[Configura\xE7\xF5"
              "es]\r\nFabricante ECF=EP\r\nVers\xE3o=2\r\n");
}

// Um PDV.INI que existe e não pode ser lido dá os padrões e nunca é trocado por um arquivo só
// com as chaves gravadas
TEST(Ini, ArquivoIlegivelNaoEPerdido) {
    teste::TPastaTemporaria pasta;
    std::filesystem::create_directories(pasta / "PDV.INI" / "conteudo");
    TArquivoIni ini(pasta / "PDV.INI");
    EXPECT_EQ(ini.LerTexto("CAMINHOS", "Caminho Banco de Dados - IBX", "C:"), "C:");
    ini.GravarTexto("SAT", "Modelo", "2");
    try {
        ini.Salvar();
        ADD_FAILURE() << "gravou por cima do que não leu";
    } catch (const std::runtime_error& erro) {
        EXPECT_NE(std::string(erro.what()).find("não pôde ser lido"_cp), std::string::npos) << erro.what();
    }
    EXPECT_TRUE(std::filesystem::exists(pasta / "PDV.INI" / "conteudo"));
}

// Gravar nunca alarga as permissões: o arquivo regravado fica como estava; um novo é só do dono
TEST(Ini, SalvarNaoAlargaAsPermissoes) {
    const mode_t mascara = umask(022);
    struct {
        std::optional<mode_t> antes;
        mode_t depois;
    } casos[] = {{0600, 0600}, {0640, 0640}, {0644, 0644}, {0400, 0400}, {std::nullopt, 0600}};
    for (const auto& c : casos) {
        teste::TPastaTemporaria pasta;
        if (c.antes) {
            pasta.Gravar("PDV.INI", "[SAT]\r\nCodigoAtivacao=segredo\r\n");
            std::filesystem::permissions(pasta / "PDV.INI", static_cast<std::filesystem::perms>(*c.antes));
        }
        TArquivoIni ini(pasta / "PDV.INI");
        ini.GravarTexto("SAT", "CodigoAtivacao", "novo");
        ini.Salvar();
        struct stat st {};
        ASSERT_EQ(stat((pasta / "PDV.INI").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.depois) << std::oct << c.antes.value_or(0);
        EXPECT_EQ(TArquivoIni(pasta / "PDV.INI").LerTexto("SAT", "CodigoAtivacao", ""), "novo");
    }
    umask(mascara);
}

// Com o grupo do PDV na instalação, o arquivo novo é do dono e desse grupo
TEST(Ini, ArquivoNovoComOGrupoDoPDV) {
    const struct group* proprio = getgrgid(getegid());
    ASSERT_NE(proprio, nullptr);
    TInstalacao inst = InstalacaoPadrao();
    inst.grupoPDV = proprio->gr_name;
    SetInstalacao(inst);
    teste::TPastaTemporaria pasta;
    TArquivoIni ini(pasta / "PDV.INI");
    ini.GravarTexto("SAT", "CodigoAtivacao", "novo");
    ini.Salvar();
    struct stat st {};
    ASSERT_EQ(stat((pasta / "PDV.INI").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(st.st_gid, getegid());
    inst.grupoPDV = "grupo-que-nao-existe-nesta-maquina";
    SetInstalacao(inst);
    ini.Salvar();
    std::filesystem::remove(pasta / "PDV.INI");
    ini.Salvar();
    ASSERT_EQ(stat((pasta / "PDV.INI").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "grupo desconhecido: só o dono";
    SetInstalacao(InstalacaoPadrao());
}

// Como o Windows lê: a primeira de duas chaves iguais vale, e uma seção repetida não é lida (o
// PDV abre o banco da primeira "Caminho Banco de Dados - IBX")
TEST(Ini, LidoComoOWindowsLe) {
    teste::TPastaTemporaria pasta;
    pasta.Gravar("PDV.INI",
                 "[CAMINHOS]\r\n"
                 "Caminho Banco de Dados - IBX=C:\r\n"
                 "caminho banco de dados - ibx=servidor:D:\r\n"
                 "\r\n"
                 "[caminhos]\r\n"
                 "Caminho Banco de Dados - IBX=E:\r\n"
                 "So Na Segunda=1\r\n");
    TArquivoIni ini(pasta / "PDV.INI");
    EXPECT_EQ(ini.LerTexto("CAMINHOS", "Caminho Banco de Dados - IBX", "X:"), "C:");
    EXPECT_EQ(ini.LerTexto("CAMINHOS", "So Na Segunda", "padrão"), "padrão");
    EXPECT_FALSE(ini.ExisteChave("CAMINHOS", "So Na Segunda"));
}

// Gravar muda só as linhas das chaves que mudaram: comentários, linhas sem "=", comentário no
// fim, linhas em branco, chaves e seções repetidas, ordem, espaçamento e fim de linha ficam
TEST(Ini, GravarMudaSoAsLinhasDasChavesQueMudaram) {
    teste::TPastaTemporaria pasta;
    const std::string original =
        "; PDV.INI editado no Bloco de Notas\r\n"
        "[CAMINHOS]\r\n"
        "Caminho Banco de Dados - IBX = C:\r\n"
        "Caminho Banco de Dados - IBX=D:\r\n"
        "linha sem igual\r\n"
        "\r\n"
        "[SAT]\r\n"
        "NumeroCaixa   =  1\r\n"
        "Modelo=2\n"
        "  ;comentario recuado\r\n"
        "\r\n"
        "\r\n"
        "[CAMINHOS]\r\n"
        "Outra=1\r\n"
        "; fim";
    pasta.Gravar("PDV.INI", original);
    TArquivoIni ini(pasta / "PDV.INI");
    ini.GravarTexto("CAMINHOS", "Caminho Banco de Dados - IBX", "C:");  // o mesmo valor: a linha fica
    ini.GravarTexto("SAT", "numerocaixa", "7");
    ini.GravarTexto("SAT", "Modelo", "2");
    ini.GravarTexto("SAT", "ArqLog", "QuirSAT.log");
    ini.GravarTexto("Rede", "tipoInter", "ETHE");
    ini.Salvar();
    EXPECT_EQ(pasta.Ler("PDV.INI"),
              "; PDV.INI editado no Bloco de Notas\r\n"
              "[CAMINHOS]\r\n"
              "Caminho Banco de Dados - IBX = C:\r\n"
              "Caminho Banco de Dados - IBX=D:\r\n"
              "linha sem igual\r\n"
              "\r\n"
              "[SAT]\r\n"
              "NumeroCaixa   =  7\r\n"
              "Modelo=2\n"
              "ArqLog=QuirSAT.log\r\n"
              "  ;comentario recuado\r\n"
              "\r\n"
              "\r\n"
              "[CAMINHOS]\r\n"
              "Outra=1\r\n"
              "; fim\r\n"
              "\r\n"
              "[Rede]\r\n"
              "tipoInter=ETHE\r\n");
    // o que foi gravado é lido de volta
    TArquivoIni relido(pasta / "PDV.INI");
    EXPECT_EQ(relido.LerTexto("SAT", "NumeroCaixa", ""), "7");
    EXPECT_EQ(relido.LerTexto("SAT", "ArqLog", ""), "QuirSAT.log");
    EXPECT_EQ(relido.LerTexto("Rede", "tipoInter", ""), "ETHE");
    // e nada muda quando nada mudou
    const std::string gravado = pasta.Ler("PDV.INI");
    relido.GravarTexto("SAT", "NumeroCaixa", "7");
    relido.GravarTexto("caminhos", "CAMINHO BANCO DE DADOS - IBX", "C:");
    relido.Salvar();
    EXPECT_EQ(pasta.Ler("PDV.INI"), gravado);
}

// Valor com brancos no começo ou no fim (senhas, chaves da rede) ou cercado de aspas: gravado
// entre aspas, que o Windows tira ao ler, e lido de volta igual
TEST(Ini, BrancosEAspasDoValorSobrevivemARegravacao) {
    teste::TPastaTemporaria pasta;
    const std::string valores[] = {
        "  senha com brancos  ", " a", "b ", "\tc\t", "\"entre aspas\"", "'simples'", "\"", "meio \" aspas", "normal"};
    {
        TArquivoIni ini(pasta / "PDV.INI");
        for (std::size_t i = 0; i < std::size(valores); ++i)
            ini.GravarTexto("Rede", "v" + std::to_string(i), valores[i]);
        ini.Salvar();
    }
    TArquivoIni lido(pasta / "PDV.INI");
    for (std::size_t i = 0; i < std::size(valores); ++i)
        EXPECT_EQ(lido.LerTexto("Rede", "v" + std::to_string(i), "?"), valores[i]) << i;
    EXPECT_NE(pasta.Ler("PDV.INI").find("v0=\"  senha com brancos  \"\r\n"), std::string::npos);
    EXPECT_NE(pasta.Ler("PDV.INI").find("v8=normal\r\n"), std::string::npos);
}

// PDV.INI salvo em UTF-8 (com ou sem a marca): as seções e chaves acentuadas são achadas e o que
// é gravado continua em UTF-8, com a marca se ela estava lá
TEST(Ini, ArquivoEmUTF8Reconhecido) {
    for (const std::string marca : {"", "\xEF\xBB\xBF"}) {
        teste::TPastaTemporaria pasta;
        pasta.Gravar("PDV.INI", marca +
                                    "[CAMINHOS]\r\nCaminho Banco de Dados - IBX=D:\r\n"
                                    "[CONFIGURA\xC3\x87\xC3\x95"
                                    "ES]\r\nFabricante ECF=DA\r\nLoja=Padaria S\xC3\xA3o Jo\xC3\xA3o\r\n");
        TArquivoIni ini(pasta / "PDV.INI");
        EXPECT_EQ(ini.LerTexto("CAMINHOS", "Caminho Banco de Dados - IBX", "C:"), "D:") << marca.size();
        EXPECT_EQ(ini.LerTexto("CONFIGURAÇÕES"_cp, "Fabricante ECF", "BE"), "DA") << marca.size();
        EXPECT_EQ(ini.LerTexto("CONFIGURAÇÕES"_cp, "Loja", ""), "Padaria São João"_cp) << marca.size();
        ini.GravarTexto("CONFIGURAÇÕES"_cp, "Fabricante ECF", "EL");
        ini.GravarTexto("CONFIGURAÇÕES"_cp, "Versão"_cp, "ç"_cp);
        ini.Salvar();
        EXPECT_EQ(pasta.Ler("PDV.INI"), marca +
                                            "[CAMINHOS]\r\nCaminho Banco de Dados - IBX=D:\r\n"
                                            "[CONFIGURA\xC3\x87\xC3\x95"
                                            "ES]\r\nFabricante ECF=EL\r\nLoja=Padaria S\xC3\xA3o Jo\xC3\xA3o\r\n"
                                            "Vers\xC3\xA3o=\xC3\xA7\r\n");
    }
}

// Arquivo que não é comum (fila, /dev/zero) nem de texto: lido como vazio, sem prender nem
// estourar a memória, com a razão; nunca regravado
TEST(Ini, ArquivoQueNaoEComumNaoPrendeNemEstoura) {
    teste::TPastaTemporaria pasta;
    ASSERT_EQ(mkfifo((pasta / "fila.ini").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", pasta / "zero.ini");
    pasta.Gravar("utf16.ini", std::string("[\0S\0A\0T\0]\0", 10));
    for (const char* nome : {"fila.ini", "zero.ini", "utf16.ini"}) {
        SCOPED_TRACE(nome);
        TArquivoIni ini(pasta / nome);
        EXPECT_EQ(ini.LerTexto("SAT", "Modelo", "2"), "2");
        EXPECT_NE(ini.ErroLeitura().find(nome), std::string::npos) << ini.ErroLeitura();
        EXPECT_THROW(ini.Salvar(), std::runtime_error);
    }
    EXPECT_TRUE(TArquivoIni(pasta / "nao-existe.ini").ErroLeitura().empty());
}

// Instalacao.ini que existe e não serve (ilegível, lixo): os padrões, e o erro nomeia o arquivo;
// vazio ou só com comentários não é erro
TEST(Instalacao, ArquivoQueNaoServeENomeado) {
    teste::TPastaTemporaria pasta;
    std::filesystem::create_symlink("/dev/zero", pasta / "zero.ini");
    pasta.Gravar("lixo.ini",
                 "\x89PNG\r\n\x1a\n lixo bin\xE1rio sem se\xE7\xF5"
                 "es");
    pasta.Gravar("comentarios.ini", "; nada configurado\r\n\r\n# ainda\r\n");
    pasta.Gravar("vazio.ini", "");
    const std::pair<const char*, const char*> casos[] = {
        {"zero.ini", "não é um arquivo comum"},
        {"lixo.ini", "não é um arquivo INI"},
        {"comentarios.ini", nullptr},
        {"vazio.ini", nullptr},
        {"nao-existe.ini", nullptr},
    };
    for (const auto& [nome, erro] : casos) {
        SCOPED_TRACE(nome);
        const TInstalacao lida = LerInstalacao(pasta / nome);
        EXPECT_EQ(lida.senhaSYSDBA, InstalacaoPadrao().senhaSYSDBA);
        if (!erro) {
            EXPECT_EQ(lida.erroArquivo, "");
            continue;
        }
        const std::string texto = Cp1252ParaUtf8(lida.erroArquivo);
        EXPECT_NE(texto.find("Instalacao.ini"), std::string::npos) << texto;
        EXPECT_NE(texto.find((pasta / nome).string()), std::string::npos) << texto;
        EXPECT_NE(texto.find(erro), std::string::npos) << texto;
    }
}

TEST(Instalacao, PadroesEArquivo) {
    TInstalacao padrao = InstalacaoPadrao();
    EXPECT_EQ(padrao.chaveCodificacao.size(), 94u);
    EXPECT_EQ(padrao.chavePublicaPadrao.size(), 256u);
    EXPECT_EQ(padrao.chavePrivadaPadrao.size(), 256u);
    EXPECT_EQ(padrao.prefixoCredencial.size(), 3u);
    EXPECT_EQ(padrao.senhaSYSDBA.size(), 9u);
    EXPECT_EQ(padrao.codigoAtivacaoBematech.size(), 8u);
    EXPECT_EQ(padrao.codigoAtivacaoDaruma.size(), 9u);
    EXPECT_EQ(padrao.assinaturaTeste.size(), 45u);
    EXPECT_EQ(padrao.md5PdvExe.size(), 32u);
    EXPECT_EQ(padrao.shRazaoSocial, "Quiribel Softwares Ltda");

    teste::TPastaTemporaria pasta;
    pasta.Gravar("Instalacao.ini", "[Suporte]\nPrefixoCredencial=XYZ\n[Unidades]\nc=/srv/quir\nD=/mnt/dados\n");
    TInstalacao lida = LerInstalacao(pasta / "Instalacao.ini");
    EXPECT_EQ(lida.prefixoCredencial, "XYZ");
    EXPECT_EQ(lida.senhaSYSDBA, padrao.senhaSYSDBA);
    EXPECT_EQ(lida.RaizUnidade('c'), "/srv/quir");
    EXPECT_EQ(lida.RaizUnidade('D'), "/mnt/dados");
    EXPECT_EQ(lida.RaizUnidade('E'), "/mnt/e");
    EXPECT_EQ(padrao.RaizUnidade('C'), "/");
}

namespace quir {
namespace {

// A marca de segredo das chaves da instalação decide o que os logs escondem: todo valor secreto
// em uso some do texto, os demais ficam (valores de menos de quatro caracteres, como o prefixo
// da credencial, ficariam em qualquer palavra e não são trocados)
TEST(Instalacao, SegredosMarcadosSomemDoTexto) {
    TInstalacao inst = InstalacaoPadrao();
    inst.codigoAtivacaoBematech = "ativa9876";
    inst.senhaSYSDBA = "chaveDoBanco";
    inst.usuarioValidacao = "TECNICO";  // não é secreta
    SetInstalacao(inst);
    EXPECT_EQ(OcultarSegredos("codigo ativa9876, banco chaveDoBanco, usuario TECNICO"),
              std::string("codigo ") + kSegredoOculto + ", banco " + kSegredoOculto + ", usuario TECNICO");
    EXPECT_EQ(OcultarSegredos("nada secreto, laudo QRB0042014"), "nada secreto, laudo QRB0042014");
    for (const TChaveInstalacao& c : ChavesInstalacao()) {
        const std::string& valor = inst.*(c.campo);
        if (valor.size() < 4) continue;
        EXPECT_EQ(OcultarSegredos("[" + valor + "]").find(valor) == std::string::npos, c.secreta) << c.chave;
    }
    SetInstalacao(InstalacaoPadrao());
}

}  // namespace
}  // namespace quir
