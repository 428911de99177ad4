#pragma once
// Valores das páginas do SAT e da impressão, as seções de equipamento do "PDV.INI" e a cópia
// das páginas para o componente SAT.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cfe/codigos.h"
#include "sat/quirsat.h"

namespace quir::sat {

enum class TFabricanteSAT { Nenhum, Bematech, Daruma };

// Padrões de cada fabricante para equipamentos de homologação
struct TPadroesFabricanteSAT {
    std::string codigoAtivacao;
    std::optional<std::string> nomeDLL;  // ausente: não muda
    std::string emitCNPJ, emitIE;
    std::string swhCNPJ, swhAssinatura;
};
TPadroesFabricanteSAT PadroesFabricanteSAT(TFabricanteSAT fabricante);
// Código que os padrões de um fabricante podem trocar: vazio ou de homologação de um fabricante.
// Um código de ativação real nunca é trocado em silêncio.
bool CodigoAtivacaoDeHomologacao(const std::string& codigo);
// Biblioteca escolhida pelo rádio de fabricante
std::string NomeDLLFabricanteSAT(TFabricanteSAT fabricante);
// Site do fabricante no rodapé do extrato ([SAT] SiteBematech / SiteDaruma da instalação)
std::string SiteFabricanteSAT(TFabricanteSAT fabricante);
// O fabricante do SAT pelo código gravado no PDV.INI ("Fabricante ECF"): DA é a Daruma; o resto,
// a Bematech que a janela abre marcada
TFabricanteSAT FabricanteSATDoCodigo(std::string_view codigo);

inline constexpr const char* NomeDLLPadraoSAT = "C:\\Quir\\Pdv\\bemasat.dll";
inline constexpr const char* CNPJSwHousePadrao = "16716114000172";

// Chaves da seção "Rede": cinco inteiras e doze de texto
inline constexpr std::array<const char*, 5> ChavesRedeInteiras = {"tipoInter", "tipoLan", "seg", "proxy",
                                                                  "proxy_porta"};
inline constexpr std::array<const char*, 12> ChavesRedeTexto = {"SSID",  "codigo",   "lanIP",      "lanMask",
                                                                "lanGW", "lanDNS1",  "lanDNS2",    "usuario",
                                                                "senha", "proxy_ip", "proxy_user", "proxy_senha"};

struct TValoresRedeIni {
    std::array<int, ChavesRedeInteiras.size()> inteiros{};
    std::array<std::string, ChavesRedeTexto.size()> textos{};
};

// Valores dos controles das páginas "Dados do SAT CFe", "Dados Estabelecimento", "Dados Sw.House"
// e "Impressão "; os padrões são os do início da janela
struct TValoresPaginaSAT {
    bool modoSAT = false;
    // Posição na lista de modelos. O padrão é satDinamico_stdcall, como o PDV espera; em x86-64
    // as duas convenções de chamada são a mesma, e o PDV lê as duas.
    int modelo = satDinamico_stdcall;
    std::string arqLog = "QuirSAT.log";
    std::string nomeDLL = NomeDLLPadraoSAT;
    std::string codigoAtivacao;
    std::string codigoUF;
    int numeroCaixa = 1;
    TTipoAmbiente ambiente = taProducao;
    int paginaDeCodigo = 0;
    bool utf8 = false;
    std::string versaoDadosEnt = "0.07";
    bool formatarXML = true, salvarCFe = true, salvarCFeCanc = true, salvarEnvio = true;
    bool separarPorCNPJ = true, separarPorMes = true;

    std::string emitCNPJ, emitIE, emitIM;
    std::optional<TRegTrib> regTrib;
    std::optional<TRegTribISSQN> regTribISSQN;
    std::optional<TindRatISSQN> indRatISSQN;
    std::string swhCNPJ, swhAssinatura;

    // Impressora: ppEscBematech, pcUTF8, 48 colunas, 0 de espaço, 10 linhas entre cupons
    int impressoraModelo = 2;
    std::string impressoraPorta;
    int impressoraPagina = 5;
    std::string impressoraParametros;
    int colunas = 48, espacoLinhas = 0, linhasEntreCupons = 10;
    bool imprimirItemUmaLinha = true, imprimir2Vias = true;

    TValoresRedeIni rede;
};

// Limites dos campos numéricos
inline constexpr int NumeroCaixaMinimo = 1, NumeroCaixaMaximo = 999;
inline constexpr int PaginaCodigoMaxima = 65001;
inline constexpr int ImpressoraNumeroMaximo = 9999;

// Versão dos dados de entrada com "." ou "," como separador; ilegível ou vazia dá 0.07
double LerVersaoDadosEnt(const std::string& texto);
// Versão mostrada na página, sempre com "."
std::string VersaoDadosEntParaTexto(double versao);
// Página de código depois de marcar ou desmarcar "UTF8" (65001 liga; desligar só zera 65001)
int PaginaCodigoComUTF8(int pagina, bool utf8);

// Lê as chaves (os valores atuais servem de padrão onde o padrão é o estado atual).
// "Emit" e "SwH" só são lidos com um fabricante marcado, com os padrões dele.
void LerPdvIniSAT(const std::filesystem::path& arquivo, TValoresPaginaSAT& valores, TFabricanteSAT fabricante);
// Grava todas as seções (menos "Fortes"), com o fabricante marcado ou não
void GravarPdvIniSAT(const std::filesystem::path& arquivo, const TValoresPaginaSAT& valores);

// Chaves das seções de equipamento ([SAT], [PosPrinter], [Emit], [SwH], [Rede]) que o técnico vê
// e define sem a janela: o tipo e a faixa de cada uma; as secretas nunca são mostradas
enum class TTipoChavePdvIni { Texto, Inteira, Booleana, Real };
struct TChavePdvIni {
    const char* secao;
    const char* chave;
    TTipoChavePdvIni tipo;
    int minimo = 0, maximo = 0;  // das inteiras
    bool secreta = false;
};
const std::vector<TChavePdvIni>& ChavesPdvIniEquipamento();

// Copia as páginas para o componente, em ordem (um modelo recusado lança)
void AplicarConfiguracaoSAT(const TValoresPaginaSAT& valores, TQuirSAT& sat);

}  // namespace quir::sat
