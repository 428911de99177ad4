// Leitura limitada (só arquivo comum, nunca além do limite) e gravação inteira ou nenhuma (disco
// cheio, sobra de uma gravação interrompida, arquivos que andam juntos)
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "comum/arquivo.h"
#include "comum/erros.h"
#include "comum/paginacodigo.h"
#include "tests/apoio/disco_pequeno.h"
#include "tests/apoio/pasta_temporaria.h"

namespace quir {
namespace {

using teste::TPastaTemporaria;
using ::testing::HasSubstr;

std::string ErroDeLeitura(const std::filesystem::path& arquivo, std::size_t limite) {
    try {
        LerArquivoLimitado(arquivo, limite);
    } catch (const EErroArquivo& e) {
        return Cp1252ParaUtf8(e.what());
    }
    return "(lido)";
}

// Dispositivo, fila sem quem escreva e pasta: recusados na hora, sem ler nada
TEST(LeituraLimitada, RecusaOQueNaoEArquivoComum) {
    TPastaTemporaria pasta;
    ASSERT_EQ(::mkfifo((pasta / "fila").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", pasta / "zero.xml");
    std::filesystem::create_directories(pasta / "pasta.xml");
    for (const char* nome : {"fila", "zero.xml", "pasta.xml"}) {
        SCOPED_TRACE(nome);
        const auto inicio = std::chrono::steady_clock::now();
        EXPECT_THAT(ErroDeLeitura(pasta / nome, 1 << 20), HasSubstr("não é um arquivo comum"));
        EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(5));
    }
    EXPECT_THAT(ErroDeLeitura(pasta / "nao-existe.xml", 1 << 20), HasSubstr("não existe"));
}

// Arquivo comum cujo tamanho não é informado (os de /proc dizem 0 bytes): a leitura para no limite
TEST(LeituraLimitada, ParaNoLimiteMesmoSemSaberOTamanho) {
    struct stat dados {};
    ASSERT_EQ(::stat("/proc/self/status", &dados), 0);
    ASSERT_EQ(dados.st_size, 0);
    EXPECT_THAT(ErroDeLeitura("/proc/self/status", 100), HasSubstr("passa de 100 bytes"));
    EXPECT_THAT(LerArquivoLimitado("/proc/self/status", 1 << 20), HasSubstr("Name:"));

    TPastaTemporaria pasta;
    pasta.Gravar("dez", "0123456789");
    EXPECT_EQ(LerArquivoLimitado(pasta / "dez", 10), "0123456789");
    EXPECT_THAT(ErroDeLeitura(pasta / "dez", 9), HasSubstr("passa de 9 bytes"));
}

// A sobra provisória de uma gravação interrompida é substituída pela gravação seguinte
TEST(GravacaoInteira, SobraDeGravacaoInterrompidaESubstituida) {
    TPastaTemporaria pasta;
    pasta.Gravar("Rede.xml.tmp", "<config><tipoInter>ET");
    GravarArquivoInteiro(pasta / "Rede.xml", "<config/>\r\n");
    EXPECT_EQ(pasta.Ler("Rede.xml"), "<config/>\r\n");
    EXPECT_FALSE(std::filesystem::exists(pasta / "Rede.xml.tmp"));
}

// Documento comum novo: as permissões de qualquer arquivo novo do usuário; com segredos, só o dono
TEST(GravacaoInteira, PermissoesDoArquivoNovoPeloConteudo) {
    const mode_t mascara = ::umask(022);
    TPastaTemporaria pasta;
    GravarArquivoInteiro(pasta / "AD1.xml", "<CFe/>", TConteudoArquivo::Comum);
    GravarArquivoInteiro(pasta / "Rede.xml", "<config/>");
    struct stat dados {};
    ASSERT_EQ(::stat((pasta / "AD1.xml").c_str(), &dados), 0);
    EXPECT_EQ(dados.st_mode & 0777, 0644u);
    ASSERT_EQ(::stat((pasta / "Rede.xml").c_str(), &dados), 0);
    EXPECT_EQ(dados.st_mode & 0777, 0600u);
    ::umask(mascara);
}

// Arquivos que andam juntos: um que não pode ser gravado deixa todos como estavam, sem sobras
TEST(GravacaoInteira, ArquivosJuntosTodosOuNenhum) {
    TPastaTemporaria pasta;
    pasta.Gravar("ImpFisc.cds", "antigo");
    pasta.Gravar("ImpFisc.bac", "antigo");
    const TArquivoAGravar arquivos[] = {
        {pasta / "ImpFisc.cds", "novo"}, {pasta / "ImpFisc.bac", "novo"}, {pasta / "sem-pasta/ImpFisc.XML", "novo"}};
    EXPECT_THROW(GravarArquivosInteiros(arquivos), EErroArquivo);
    EXPECT_EQ(pasta.Ler("ImpFisc.cds"), "antigo");
    EXPECT_EQ(pasta.Ler("ImpFisc.bac"), "antigo");
    for (const auto& entrada : std::filesystem::directory_iterator(pasta.Caminho()))
        EXPECT_NE(entrada.path().extension(), ".tmp") << entrada.path();
}

// Disco cheio: o arquivo anterior fica inteiro, sem sobra, e a mensagem diz a causa
TEST(GravacaoInteira, DiscoCheioDeixaOAnteriorInteiro) {
    TPastaTemporaria pasta;
    teste::TDiscoPequeno disco(pasta / "disco", 64);
    if (!disco.Montado()) GTEST_SKIP() << disco.Motivo();
    const std::filesystem::path arquivo = pasta / "disco/AD35.xml";
    GravarArquivoInteiro(arquivo, "anterior", TConteudoArquivo::Comum);
    disco.Encher();
    try {
        GravarArquivoInteiro(arquivo, std::string(32 * 1024, 'n'), TConteudoArquivo::Comum);
        ADD_FAILURE() << "gravou no disco cheio";
    } catch (const EErroArquivo& e) {
        EXPECT_THAT(Cp1252ParaUtf8(e.what()), HasSubstr("disco cheio"));
    }
    EXPECT_EQ(teste::LerArquivo(arquivo), "anterior");
    EXPECT_FALSE(std::filesystem::exists(arquivo.string() + ".tmp"));
    disco.Esvaziar();
    GravarArquivoInteiro(arquivo, "novo", TConteudoArquivo::Comum);
    EXPECT_EQ(teste::LerArquivo(arquivo), "novo");
}

}  // namespace
}  // namespace quir
