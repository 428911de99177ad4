#pragma once
// Impressora de cupom: traduz o texto com tags nos bytes do modelo escolhido e envia à porta.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "printing/device.h"
#include "printing/modelo.h"
#include "printing/tags.h"
#include "printing/tipos_impressora.h"

namespace quir {

// Linhas pendentes; avisa o dono a cada mudança (esvaziamento automático)
class TQuirPosBuffer {
public:
    void Adicionar(std::string linha);
    void Limpar();
    const std::vector<std::string>& Linhas() const { return linhas_; }
    std::size_t Quantidade() const { return linhas_.size(); }
    // Tira todas as linhas, deixando o buffer vazio
    std::vector<std::string> Extrair();
    std::function<void()> AoMudar;

private:
    std::vector<std::string> linhas_;
};

// Cria o objeto do modelo escolhido
std::unique_ptr<TQuirPosPrinterClass> CriarModelo(TQuirPosPrinterModelo modelo, TQuirPosPrinter& impressora);

class TQuirPosPrinter {
public:
    using TEventoTexto = std::function<void(const std::string& texto, bool& tratado)>;

    TQuirPosPrinter();
    ~TQuirPosPrinter();
    TQuirPosPrinter(const TQuirPosPrinter&) = delete;
    TQuirPosPrinter& operator=(const TQuirPosPrinter&) = delete;

    TQuirDevice& Device() { return device_; }
    const TQuirDevice& Device() const { return device_; }
    TQuirPosPrinterModelo Modelo() const { return modelo_; }
    void SetModelo(TQuirPosPrinterModelo modelo);
    TQuirPosPrinterClass& ModeloClasse() { return *modeloClasse_; }
    const TQuirPosPrinterClass& ModeloClasse() const { return *modeloClasse_; }
    const std::string& Porta() const { return device_.Porta(); }
    void SetPorta(const std::string& porta) { device_.SetPorta(porta); }

    TQuirPosPaginaCodigo PaginaDeCodigo() const { return paginaDeCodigo_; }
    void SetPaginaDeCodigo(TQuirPosPaginaCodigo p) { paginaDeCodigo_ = p; }
    // Página em que o texto sai de fato: a escolhida, se o modelo a tem (ver PaginaDisponivel)
    TQuirPosPaginaCodigo PaginaEfetiva() const { return modeloClasse_->PaginaDisponivel(paginaDeCodigo_); }
    int ColunasFonteNormal() const { return colunasFonteNormal_; }
    void SetColunasFonteNormal(int colunas) { colunasFonteNormal_ = colunas; }
    int ColunasFonteCondensada() const;
    int ColunasFonteExpandida() const;
    // Colunas da fonte em uso (condensada, expandida ou normal)
    int ColunasAtuais() const;
    uint8_t EspacoEntreLinhas() const { return espacoEntreLinhas_; }
    void SetEspacoEntreLinhas(uint8_t espaco) { espacoEntreLinhas_ = espaco; }

    TQuirECFConfigBarras ConfigBarras;
    TQuirConfigQRCode ConfigQRCode;
    TQuirConfigLogo ConfigLogo;
    TQuirConfigGaveta ConfigGaveta;
    TQuirConfigModoPagina ConfigModoPagina;
    int LinhasEntreCupons = 0;
    bool CortaPapel = true;
    bool TraduzirTags() const { return processador_.TraduzirTags; }
    void SetTraduzirTags(bool v) { processador_.TraduzirTags = v; }
    bool IgnorarTags() const { return processador_.IgnorarTags; }
    void SetIgnorarTags(bool v) { processador_.IgnorarTags = v; }
    int LinhasBuffer = 0;
    bool ControlePorta = false;
    bool VerificarImpressora = false;
    std::string ArqLOG;
    TEventoTexto OnGravarLog;
    TEventoTexto OnEnviarStringDevice;

    const std::vector<std::string>& TagsNaoSuportadas() const { return modeloClasse_->TagsNaoSuportadas; }
    const TQuirTags& Tags() const { return processador_.Tags(); }
    TQuirPosBuffer& Buffer() { return buffer_; }

    // Estado de trabalho
    TQuirPosEstadoFonte EstadoFonte() const { return estadoFonte_; }
    int AlinhamentoAtual() const { return alinhamentoAtual_; }
    bool ModoPaginaAtivo() const { return modoPaginaAtivo_; }
    bool InicializacaoEnviada() const { return inicializacaoEnviada_; }

    void Ativar();
    void Desativar();
    bool Ativo() const { return device_.Ativo(); }
    void Imprimir(const std::string& texto = "", bool pulaLinha = false, bool decodificarTags = true,
                  bool codificarPagina = true, int copias = 1);
    std::string DecodificarTagsFormatacao(const std::string& texto);
    // Texto do sistema (CP1252) na página de código da impressora
    std::string CodificarPaginaDeCodigo(const std::string& texto) const;
    void EnviarStringDevice(std::string texto);

    TQuirPosStatus LerStatusImpressora(int tentativas = 1);
    // Identificação do modelo ("chave=valor" por linha); vazio quando a porta não responde
    std::string LerInfoImpressora();
    // Comando com resposta: bytesOuTerminador é a quantidade de bytes (0: o que chegar no
    // tempo) ou, com aguardaTerminador, o byte que encerra a resposta
    std::string TxRx(const std::string& comando, int bytesOuTerminador = 0, int timeOutMs = 500,
                     bool aguardaTerminador = false);
    void GravarLog(const std::string& texto, bool traduz = false, bool comHora = true) const;

private:
    std::string TraduzirTag(const TQuirTag& tag);
    std::string TraduzirTagBloco(const TQuirTag& tag, const std::string& conteudo);
    std::string TraduzirAcaoBloco(const TQuirTag& tag, const std::string& conteudo);
    std::string MudarFonte(int atributo, bool ligar);
    void LimparFonte();
    std::string Alinhar(int alinhamento) const;
    std::string PrepararCodBarras(const std::string& tag, const std::string& conteudo) const;
    void VerificarStatus();
    void AtivarPorta();
    void DesativarPorta();
    void EsvaziarBufferSeCheio();
    std::string LinhaPorta() const;
    [[noreturn]] void Erro(const std::string& mensagem) const;

    TQuirDevice device_;
    TQuirPosPrinterModelo modelo_ = TQuirPosPrinterModelo::ppTexto;
    std::unique_ptr<TQuirPosPrinterClass> modeloClasse_;
    TQuirTagProcessor processador_;
    TQuirPosBuffer buffer_;
    TQuirPosPaginaCodigo paginaDeCodigo_ = TQuirPosPaginaCodigo::pc850;
    int colunasFonteNormal_ = 48;
    uint8_t espacoEntreLinhas_ = 0;
    TQuirPosEstadoFonte estadoFonte_{TQuirPosFonte::Normal};
    int alinhamentoAtual_ = 0;
    bool modoPaginaAtivo_ = false;
    bool inicializacaoEnviada_ = false;
};

}  // namespace quir
