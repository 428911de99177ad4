// Fechamento da janela sem perder o que a estação já tem: o "PDV.INI" de um caixa com SAT
// registrado aberto no modo ECF, os arquivos ImpFisc sem empresa escolhida, o banco que caiu,
// o fechamento pelo sistema de janelas e as permissões dos arquivos com segredos
#include <gtest/gtest.h>

#include <QPushButton>
#include <QWindow>
#include <sys/stat.h>

#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "tests/apoio/arquivo.h"
#include "tests/app/janela_apoio.h"
#include "tests/apoio/trechos.h"

namespace quir::teste {
namespace {

// Estação com SAT em produção registrado por outro programa: código de ativação real, Modelo=2,
// impressora numa porta de rede, senha do Wi-Fi; seção de configurações escrita em outra caixa
const std::string kPdvIniEstacao =
    "[CAMINHOS]\r\n"
    "Caminho Banco de Dados - IBX=C:\r\n"
    "\r\n"
    "[Configura\xE7\xF5"
    "es]\r\n"
    "Fabricante ECF=BE\r\n"
    "\r\n"
    "[SAT]\r\n"
    "SAT=1\r\n"
    "Modelo=2\r\n"
    "ArqLog=QuirSAT.log\r\n"
    "NomeDLL=C:\\Quir\\Pdv\\bemasat.dll\r\n"
    "CodigoAtivacao=Ativ@Real#2024\r\n"
    "CodigoUF=31\r\n"
    "NumeroCaixa=3\r\n"
    "Ambiente=2\r\n"
    "PaginaDeCodigo=1252\r\n"
    "versaoDadosEnt=0,07\r\n"
    "\r\n"
    "[PosPrinter]\r\n"
    "Modelo=1\r\n"
    "Porta=TCP:192.168.0.50:9100\r\n"
    "PaginaDeCodigo=2\r\n"
    "Colunas=42\r\n"
    "LinhasEntreCupons=4\r\n"
    "\r\n"
    "[Emit]\r\n"
    "CNPJ=12345678000195\r\n"
    "IE=0620012340081\r\n"
    "IM=01234560019\r\n"
    "RegTributario=3\r\n"
    "\r\n"
    "[SwH]\r\n"
    "CNPJ=16716114000172\r\n"
    "Assinatura=ASSINATURA-REAL-DA-SOFTWARE-HOUSE\r\n"
    "\r\n"
    "[Rede]\r\n"
    "tipoInter=1\r\n"
    "SSID=Loja\r\n"
    "codigo=wifi-segredo\r\n";

// As linhas da seção, do cabeçalho até a última linha não vazia dela
std::string Secao(const std::string& ini, const std::string& cabecalho) {
    const std::size_t inicio = ini.find(cabecalho + "\r\n");
    if (inicio == std::string::npos) return "<ausente>";
    std::size_t fim = ini.find("\r\n[", inicio);
    std::string secao = ini.substr(inicio, fim == std::string::npos ? std::string::npos : fim + 2 - inicio);
    while (TerminaCom(secao, "\r\n\r\n")) secao.resize(secao.size() - 2);
    return secao;
}

void SoDono(const std::filesystem::path& arquivo) {
    std::filesystem::permissions(arquivo, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

mode_t Permissoes(const std::filesystem::path& arquivo) {
    struct stat st {};
    return stat(arquivo.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

class Fechamento : public TesteJanela {
protected:
    void SetUp() override {
        TesteJanela::SetUp();
        mascara_ = umask(022);
    }
    void TearDown() override {
        umask(mascara_);
        TesteJanela::TearDown();
    }
    // Os dois jeitos de fechar: o botão e o pedido do sistema de janelas (Alt+F4, fim da sessão)
    void Fechar(bool peloSistemaDeJanelas, const char* botao = "btn_Fechar") {
        if (peloSistemaDeJanelas)
            janela->windowHandle()->close();
        else
            Controle<QPushButton>(botao)->click();
    }
    mode_t mascara_ = 0;
};

// A ida e volta do técnico: a estação com SAT registrado é aberta no modo ECF, a credencial é
// dada e a janela é fechada sem passar pelas listas: as seções do SAT e da impressora e os
// arquivos ImpFisc ficam byte a byte como estavam, com as mesmas permissões
// Parâmetro: fechada pelo sistema de janelas (senão pelo botão)
class FechamentoPeloJeito : public Fechamento, public ::testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(Fechamento, FechamentoPeloJeito, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "SistemaDeJanelas" : "BotaoFechar"); });

TEST_P(FechamentoPeloJeito, EstacaoComSATAbertaNoModoECFFicaComoEstava) {
    const std::string kImpFiscAnterior = "<pacote do cadastro anterior/>";
    const bool peloSistema = GetParam();
    pasta.Gravar("PDV.INI", kPdvIniEstacao);
    SoDono(pasta / "PDV.INI");
    for (const auto& arquivo : TDM::ArquivosExportacao()) {
        std::ofstream(arquivo, std::ios::binary) << kImpFiscAnterior;
        SoDono(arquivo);
    }
    Iniciar({"1"});
    janela->show();
    ASSERT_TRUE(dm->Conectado());
    Fechar(peloSistema);

    EXPECT_FALSE(janela->isVisible());
    EXPECT_FALSE(dm->Conectado());
    EXPECT_EQ(encerramentos, 1) << "a janela fechada termina o programa";
    const std::string ini = pasta.Ler("PDV.INI");
    for (const char* secao : {"[SAT]", "[PosPrinter]", "[Emit]", "[SwH]", "[Rede]"})
        EXPECT_EQ(Secao(ini, secao), Secao(kPdvIniEstacao, secao)) << secao;
    EXPECT_EQ(Ocorrencias(MaiusculasAnsi(ini), "[CONFIGURAÇÕES]"_cp), 1u) << ini;
    EXPECT_EQ(TArquivoIni(pasta / "PDV.INI").LerTexto("CONFIGURAÇÕES"_cp, "Atualizar GT", ""), "N");
    EXPECT_EQ(Permissoes(pasta / "PDV.INI"), 0600u);
    for (const auto& arquivo : TDM::ArquivosExportacao()) {
        EXPECT_EQ(LerArquivo(arquivo), kImpFiscAnterior) << arquivo;
        EXPECT_EQ(Permissoes(arquivo), 0600u) << arquivo;
    }
    EXPECT_TRUE(operador.mensagens.empty()) << operador.mensagens.front();
}

// Fechar pelo sistema de janelas roda a sequência do " Fechar" nos dois modos e termina o programa
class FechamentoNoModo : public Fechamento, public ::testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(Fechamento, FechamentoNoModo, ::testing::Values("1", "2"));

TEST_P(FechamentoNoModo, SistemaDeJanelasRodaASequenciaETerminaOPrograma) {
    const char* modo = GetParam();
    Iniciar({modo});
    janela->show();
    Sair("dbl_Empresa");
    Sair("dbl_Estabelecimento");
    Fechar(true);
    EXPECT_FALSE(janela->isVisible());
    EXPECT_FALSE(dm->Conectado());
    EXPECT_EQ(encerramentos, 1);
    for (const auto& arquivo : TDM::ArquivosExportacao()) EXPECT_TRUE(std::filesystem::exists(arquivo)) << arquivo;
    EXPECT_EQ(TArquivoIni(pasta / "PDV.INI").LerTexto("CONFIGURAÇÕES"_cp, "Verifica Z Pendente", ""), "S");
}

// Com o banco caído o primeiro fechamento diz o que faltou e grava o PDV.INI; o segundo fecha
// de qualquer jeito, largando o banco
TEST_P(FechamentoPeloJeito, BancoCaidoNuncaPrendeAJanela) {
    const bool peloSistema = GetParam();
    Iniciar({"2"});
    janela->show();
    Sair("dbl_Empresa");
    Sair("dbl_Estabelecimento");
    DerrubarBanco();

    Fechar(peloSistema, "btn_FecharSAT");
    EXPECT_TRUE(janela->isVisible());
    ASSERT_EQ(operador.mensagens.size(), 1u);
    EXPECT_TRUE(ComecaCom(operador.mensagens[0], "Os arquivos de exportação (ImpFisc) não foram gravados:"_cp))
        << Cp1252ParaUtf8(operador.mensagens[0]);
    EXPECT_EQ(TArquivoIni(pasta / "PDV.INI").LerTexto("CONFIGURAÇÕES"_cp, "Atualizar GT", ""), "N")
        << "o que pôde ser gravado foi gravado";

    Fechar(peloSistema, "btn_FecharSAT");
    EXPECT_FALSE(janela->isVisible()) << "o operador sempre consegue fechar";
    EXPECT_FALSE(dm->Conectado());
    EXPECT_EQ(encerramentos, 1);
    ASSERT_EQ(operador.mensagens.size(), 2u);
    EXPECT_TRUE(ComecaCom(operador.mensagens[1], "Os arquivos de exportação (ImpFisc) não foram gravados:"_cp));
    for (const auto& arquivo : TDM::ArquivosExportacao()) EXPECT_FALSE(std::filesystem::exists(arquivo));
}

// Gravar os arquivos com segredos (código de ativação, senhas, chave privada) nunca alarga as
// permissões; os que o programa cria são só do dono
// Parâmetro: os arquivos já existiam, só do dono (senão o programa os cria)
class FechamentoDeArquivos : public Fechamento, public ::testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(Fechamento, FechamentoDeArquivos, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Arquivos0600" : "ArquivosNovos"); });

TEST_P(FechamentoDeArquivos, ArquivosComSegredosNuncaFicamAbertos) {
    const bool existiam = GetParam();
    if (existiam) {
        pasta.Gravar("PDV.INI", kPdvIniEstacao);
        SoDono(pasta / "PDV.INI");
        for (const auto& arquivo : TDM::ArquivosExportacao()) {
            std::ofstream(arquivo) << "x";
            SoDono(arquivo);
        }
    }
    Iniciar({"2"});
    janela->show();
    Sair("dbl_Empresa");
    Sair("dbl_Estabelecimento");
    Fechar(false, "btn_FecharSAT");
    EXPECT_FALSE(janela->isVisible());
    EXPECT_EQ(Permissoes(pasta / "PDV.INI"), 0600u);
    for (const auto& arquivo : TDM::ArquivosExportacao()) {
        ASSERT_TRUE(std::filesystem::exists(arquivo));
        EXPECT_EQ(Permissoes(arquivo), 0600u) << arquivo;
    }
}

}  // namespace
}  // namespace quir::teste
