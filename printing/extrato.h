#pragma once
// Extrato do CF-e: configurações comuns (ligação com o componente SAT, documentos, QR Code)
// e a impressão em impressora de cupom ESC/POS.
#include <string>
#include <vector>

#include "cfe/cfe.h"
#include "comum/datahora.h"
#include "comum/moeda.h"
#include "sat/extrato.h"

namespace quir::sat {
class TQuirSAT;
}  // namespace quir::sat

namespace quir {

class TQuirPosPrinter;

enum class TQuirSATExtratoFiltro { fiNenhum, fiPDF, fiHTML };
enum class TAutoSimNao { rAuto, rSim, rNao };

// Tipo do último extrato pedido
enum TTipoExtrato : int { teVenda = 0, teResumido = 1, teCancelamento = 2 };

class TQuirSATExtratoClass : public sat::TQuirSATExtrato {
public:
    TQuirSATExtratoClass();
    ~TQuirSATExtratoClass() override;
    TQuirSATExtratoClass(const TQuirSATExtratoClass&) = delete;
    TQuirSATExtratoClass& operator=(const TQuirSATExtratoClass&) = delete;

    sat::TQuirSAT* QuirSAT() const { return quirSAT_; }
    // Liga nos dois sentidos: o extrato do componente passa a ser este objeto
    void SetQuirSAT(sat::TQuirSAT* sat);

    std::string About() const { return "QuirSATExtratoClass"; }
    void SetAbout(const std::string&) {}

    std::string Mask_qCom = ",0.0000";
    std::string Mask_vUnCom = ",0.000";
    bool ImprimeQRCode = true;
    bool ImprimeMsgOlhoNoImposto = true;
    bool ImprimeCPFNaoInformado = true;
    bool MostrarPreview = false;
    bool MostrarSetup = false;
    std::string SoftwareHouse;
    std::string Site;
    TQuirSATExtratoFiltro Filtro = TQuirSATExtratoFiltro::fiNenhum;
    std::string MsgAppQRCode;
    bool ImprimeEmUmaLinha = true;
    bool ImprimeDescAcrescItem = true;
    bool UsaCodigoEanImpressao = false;

    int NumCopias() const { return numCopias_; }
    void SetNumCopias(int n) { numCopias_ = n; }

    // Pasta (ou a do programa) terminada em "\" e arquivo (ou a chave atual + ".pdf")
    std::string NomeArquivo() const;
    void SetNomeArquivo(const std::string& nome) { nomeArquivo_ = nome; }

    // chave|aaaammddhhnnss|total|CPF/CNPJ|assinatura
    static std::string CalcularConteudoQRCode(const std::string& chave, TDataHora dataHora, const TMoeda& total,
                                              const std::string& cnpjCpf, const std::string& assinatura);

    TTipoExtrato TipoExtrato() const { return tipo_; }

    // O componente ligado deixou de existir: a ligação é desfeita
    void SATDestruido() override { quirSAT_ = nullptr; }

protected:
    // Passo comum das três impressões: escolhe os documentos e registra o tipo
    void PrepararDocumentos(cfe::TCFe* venda, cfecanc::TCFeCanc* cancelamento, TTipoExtrato tipo);
    cfe::TCFe* cfe_ = nullptr;
    cfecanc::TCFeCanc* cfeCanc_ = nullptr;

private:
    sat::TQuirSAT* quirSAT_ = nullptr;
    int numCopias_ = 1;
    std::string nomeArquivo_;
    TTipoExtrato tipo_ = teVenda;
};

// O cancelamento é desta venda: a chCanc dele é a chave dela
bool CancelamentoDaVenda(const cfe::TCFe& venda, const cfecanc::TCFeCanc& cancelamento);
// Recusa do extrato de cancelamento com o cancelamento de outra venda (ou nenhum)
std::string MensagemCancelamentoDeOutraVenda(const cfe::TCFe& venda, const cfecanc::TCFeCanc& cancelamento);

// Linha justificada: "|" marca onde entram os brancos que completam a largura
std::string AjustarLinha(std::string texto, int largura);
// Quebra por palavras na largura; as quebras saem como CR LF
std::string QuebrarLinhas(std::string texto, int largura);

class TQuirSATExtratoESCPOS : public TQuirSATExtratoClass {
public:
    TQuirPosPrinter* PosPrinter = nullptr;
    TAutoSimNao ImprimeChaveEmUmaLinha = TAutoSimNao::rAuto;

    void ImprimirExtratoVenda(cfe::TCFe& cfe) override { ImprimirExtratoVenda(&cfe); }
    void ImprimirExtratoVendaResumido(cfe::TCFe& cfe) override { ImprimirExtratoVendaResumido(&cfe); }
    void ImprimirExtratoCancelamento(cfe::TCFe& cfe, cfecanc::TCFeCanc& canc) override {
        ImprimirExtratoCancelamento(&cfe, &canc);
    }
    // nullptr: os documentos atuais do componente SAT
    void ImprimirExtratoVenda(cfe::TCFe* cfe);
    void ImprimirExtratoVendaResumido(cfe::TCFe* cfe);
    void ImprimirExtratoCancelamento(cfe::TCFe* cfe, cfecanc::TCFeCanc* canc);

    // Linhas com tags do último extrato montado (as mesmas enviadas à impressora)
    const std::vector<std::string>& UltimasLinhas() const { return ultimas_; }

private:
    void Iniciar(cfe::TCFe* cfe, cfecanc::TCFeCanc* canc, TTipoExtrato tipo);
    void Cabecalho(int numero);
    void Itens();
    void Item(const cfe::TDetCollectionItem& det);
    void Totais(bool completo);
    void Pagamentos();
    void ObservacoesFisco();
    void DadosEntrega();
    void Observacoes(bool completo);
    void Rodape(bool cortar, bool cancelado);
    void BlocoCancelamento();
    void CodigoDeBarras(const std::string& chave, bool umaLinhaPermitida);
    void LinhaQRCode(const std::string& conteudo);
    void Cortar();
    void Enviar();
    std::string Valor(const TMoeda& v, const char* padrao = ",0.00") const;
    std::string Literal(const std::string& texto) const;

    int W() const;
    int E() const;
    int N() const;

    std::vector<std::string> linhas_;
    std::vector<std::string> ultimas_;
};

}  // namespace quir
