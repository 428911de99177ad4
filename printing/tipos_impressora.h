#pragma once
// Tipos da impressora de cupom: enumerações, comandos do modelo, objetos de configuração.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "printing/conjunto.h"

namespace quir {

// Erro da impressora; what() em CP1252
class EPosPrinterException : public std::runtime_error {
public:
    explicit EPosPrinterException(const std::string& mensagem) : std::runtime_error(mensagem) {}
};

// clang-format off
enum class TQuirPosPrinterModelo { ppTexto, ppEscPosEpson, ppEscBematech, ppEscDaruma, ppEscVox, ppEscDiebold, ppEscEpsonP2 };
enum class TQuirPosPaginaCodigo { pcNone, pc437, pc850, pc852, pc860, pcUTF8, pc1252 };
enum class TQuirPosDirecao { dirEsquerdaParaDireita, dirTopoParaBaixo, dirDireitaParaEsquerda, dirBaixoParaTopo };
enum class TQuirPosTipoStatus {
    stErro, stNaoSerial, stPoucoPapel, stSemPapel, stGavetaAberta, stImprimindo, stOffLine, stTampaAberta, stErroLeitura
};
using TQuirPosStatus = TConjunto<TQuirPosTipoStatus>;

// Atributos de fonte, na numeração de GerarFonte
enum class TQuirPosFonte { Normal, Condensado, Expandido, Negrito, Sublinhado, Invertido, Italico, FonteB, AlturaDupla };
// clang-format on
using TQuirPosEstadoFonte = TConjunto<TQuirPosFonte>;

// Nomes para listas da janela e para o registro ("" fora da faixa)
const char* NomeModelo(TQuirPosPrinterModelo m);       // "ppEscBematech"
const char* NomePaginaCodigo(TQuirPosPaginaCodigo p);  // "pcUTF8"
const char* NomeStatus(TQuirPosTipoStatus s);          // "stSemPapel"
inline constexpr int kQuantidadeModelos = 7;
inline constexpr int kQuantidadePaginasCodigo = 7;
// Posição na lista (valor guardado no PDV.INI) para o valor; nullopt fora da faixa
std::optional<TQuirPosPrinterModelo> ModeloPorIndice(int64_t indice);
std::optional<TQuirPosPaginaCodigo> PaginaCodigoPorIndice(int64_t indice);
// Número da página de código do Windows (0 para nenhuma, 65001 para UTF-8)
int NumeroPaginaCodigo(TQuirPosPaginaCodigo p);

struct TQuirPosComandos {
    std::string Beep, AlinhadoCentro, AlinhadoDireita, AlinhadoEsquerda, CorteParcial, DesligaAlturaDupla,
        DesligaInvertido, DesligaModoPagina, EspacoEntreLinhasPadrao, ImprimePagina, LigaAlturaDupla, LigaInvertido,
        FonteNormal, LigaCondensado, CorteTotal, EspacoEntreLinhasPrefixo, LigaExpandido, DesligaCondensado,
        DesligaExpandido, DesligaItalico, DesligaNegrito, DesligaSublinhado, FonteA, FonteB, LigaItalico,
        LigaModoPagina, LigaNegrito, LigaSublinhado, PuloDeLinha, Zera;
};

struct TQuirPosRazaoColunaFonte {
    double Condensada = 0.75;
    double Expandida = 2.0;
};

struct TQuirECFConfigBarras {
    bool MostrarCodigo = false;
    int LarguraLinha = 0;
    int Altura = 0;
    int Margem = 0;
};

class TQuirConfigQRCode {
public:
    int Tipo() const { return tipo_; }
    void SetTipo(int v) { tipo_ = v > 1 ? 2 : 1; }
    int LarguraModulo() const { return largura_; }
    void SetLarguraModulo(int v) { largura_ = v < 1 ? 1 : v > 16 ? 16 : v; }
    int ErrorLevel() const { return erro_; }
    void SetErrorLevel(int v) { erro_ = v < 0 ? 0 : v > 3 ? 3 : v; }

private:
    int tipo_ = 2;
    int largura_ = 4;
    int erro_ = 0;
};

struct TQuirConfigLogo {
    bool IgnorarLogo = false;
    uint8_t KeyCode1 = 32;
    uint8_t KeyCode2 = 32;
    uint8_t FatorX = 1;
    uint8_t FatorY = 1;
};

struct TQuirConfigGaveta {
    bool SinalInvertido = false;
    uint8_t TempoON = 50;
    uint8_t TempoOFF = 200;
};

struct TQuirConfigModoPagina {
    int Largura = 0;
    int Altura = 0;
    int Esquerda = 0;
    int Topo = 0;
    TQuirPosDirecao Direcao = TQuirPosDirecao::dirEsquerdaParaDireita;
    uint8_t EspacoEntreLinhas = 0;
};

}  // namespace quir
