#pragma once
// Componente SAT: a única porta de comunicação com o equipamento SAT-CF-e. Todo comando
// passa pela mesma moldura (sessão, log, ocupado, decodificação, conferência da sessão).
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "cfe/cfe.h"
#include "cfe/cfecanc.h"
#include "cfe/conferencia.h"
#include "cfe/rede.h"
#include "comum/datahora.h"
#include "sat/biblioteca_sat.h"
#include "sat/config.h"
#include "sat/extrato.h"
#include "sat/resposta.h"
#include "sat/status.h"

namespace quir::sat {

// Segredos do XML de rede nunca vão ao log nem à tela: conteúdo de <codigo>, <senha> e <proxy_senha>
// em qualquer caixa (o leitor aceita todas); sem o fechamento, até o fim do texto
std::string MascararRede(std::string xml);

// Maior resposta aceita de um equipamento (a do log extraído é a maior que um SAT produz)
inline constexpr std::size_t kTamanhoMaximoResposta = std::size_t{32} << 20;

// Número da sessão da última venda enviada, gravado antes do envio e apagado quando a resposta
// dela foi tratada: o que sobra nele é uma venda cuja resposta não chegou ao disco
std::filesystem::path ArquivoSessaoVenda();
// A sessão gravada em ArquivoSessaoVenda; nada quando não há venda a recuperar por ela. Conteúdo
// que não é um número de sessão lança EQuirSATErro com o nome do arquivo.
std::optional<int> SessaoVendaGravada();

enum TQuirSATModelo : int { satNenhum, satDinamico_cdecl, satDinamico_stdcall, mfe_Integrador_XML };

class TQuirSAT {
public:
    // Eventos (opcionais)
    std::function<void(std::string& chave)> OnGetcodigoDeAtivacao;
    std::function<void(std::string& chave)> OnGetsignAC;
    std::function<void(int& numeroSessao)> OnGetNumeroSessao;
    std::function<void(const std::string& linha, bool& tratado)> OnGravarLog;
    std::function<void()> OnAguardandoRespostaChange;
    std::function<void(const std::string& dados, std::string& retorno)> OnEnviarDadosVenda;
    std::function<void(const std::string& dados, std::string& retorno)> OnCancelarUltimaVenda;
    std::function<void(const std::string& dados, std::string& retorno)> OnConsultarNumeroSessao;
    std::function<void(std::string& retorno)> OnConsultarSAT;
    std::function<void(std::string& retorno)> OnConsultaStatusOperacional;
    std::function<void(std::string& retorno)> OnExtrairLogs;
    std::function<void(int codigo, const std::string& mensagem)> OnMensagemSEFAZ;
    std::function<void(std::string& pasta, const std::string& cnpj, TDataHora data)> OnCalcPath;

    // Configurações
    std::string ArqLOG;
    bool ValidarNumeroSessaoResposta = false;
    int NumeroTentativasValidarSessao = 1;
    TQuirSATConfig Config;
    TQuirSATConfigArquivos ConfigArquivos;
    TRede Rede;
    TQuirSATExtrato* Extrato = nullptr;
    static constexpr const char* About = "QuirSAT Ver: 0.2.0";

    // Documentos e últimas respostas
    cfe::TCFe CFe;
    cfecanc::TCFeCanc CFeCanc;
    TQuirSATResposta Resposta;
    TQuirSATStatus Status;

    TQuirSAT();
    ~TQuirSAT();
    TQuirSAT(const TQuirSAT&) = delete;
    TQuirSAT& operator=(const TQuirSAT&) = delete;

    TQuirSATModelo Modelo() const { return modelo_; }
    void Modelo(TQuirSATModelo modelo);
    const std::string& NomeDLL() const { return nomeDLL_; }
    void NomeDLL(const std::string& nome);
    bool Inicializado() const { return inicializado_; }
    bool AguardandoResposta() const { return aguardando_; }
    int numeroSessao() const { return numeroSessao_; }
    const std::string& RespostaComando() const { return respostaComando_; }
    const std::string& ModeloDocumento() const { return modeloDocumento_; }
    std::string NomeBinding() const;

    void Inicializar();
    void DesInicializar();

    std::string AtivarSAT(int subComando, const std::string& cnpj, int cUF);
    std::string AssociarAssinatura(const std::string& cnpjValue, const std::string& assinaturaCNPJs);
    std::string AtualizarSoftwareSAT();
    std::string BloquearSAT();
    std::string DesbloquearSAT();
    std::string CancelarUltimaVenda(const std::string& chave, const std::string& dadosCancelamento);
    std::string CancelarUltimaVenda();
    std::string ComunicarCertificadoICPBRASIL(const std::string& certificado);
    std::string ConfigurarInterfaceDeRede(const std::string& dadosConfiguracao = "");
    std::string ConsultarNumeroSessao(int cNumeroDeSessao);
    std::string ConsultarSAT();
    std::string ConsultarStatusOperacional();
    std::string EnviarDadosVenda(const std::string& dadosVenda);
    // Consulta a sessão gravada em ArquivoSessaoVenda (sem ela, a última sessão fiscal, quando a
    // biblioteca a exporta) e grava a venda como o envio gravaria; false quando não há venda a
    // recuperar (nenhuma sessão, ou a última venda já gravada)
    bool RecuperarUltimaVenda();
    std::string TesteFimAFim(const std::string& dadosVenda);
    std::string TrocarCodigoDeAtivacao(const std::string& codigoDeAtivacao, int opcao, const std::string& novoCodigo);
    // O log do equipamento num arquivo (linhas com CR LF), numa lista de linhas ou num texto
    void ExtrairLogs(const std::string& arquivo);
    void ExtrairLogs(std::vector<std::string>& linhas);
    void ExtrairLogs(std::string& conteudo);

    void PrepararCFe(cfe::TCFe& cfe);
    void PrepararCFe() { PrepararCFe(CFe); }
    void PrepararCFeCanc();

    void ImprimirExtratoVenda();
    void ImprimirExtratoVendaResumido();
    void ImprimirExtratoCancelamento();

    double VerificarVersaoSAT(double minima);

    // Pasta de gravação (sempre termina com o separador) e nomes dos arquivos
    std::string CalcPath(const std::filesystem::path& base, const std::string& cnpj, TDataHora data);
    std::string CalcCFeNomeArq(const std::string& pasta, const std::string& nome, const std::string& sufixo = "");

    // Usados pela ligação com a biblioteca
    std::string CodigoDeAtivacao();
    // Valores secretos da instalação nunca chegam ao log
    void GravarLog(const std::string& texto);

private:
    template <typename Chamada>
    std::string Comando(std::string comando, Chamada chamada);
    void IniciarComando(std::string comando);
    void FinalizarComando(const std::string& resposta);
    void SetAguardando(bool aguardando);
    int SortearSessao();
    std::string ChamarComGancho(const std::function<void(std::string&)>& gancho,
                                const std::function<std::string()>& dispositivo);

    // Documento de uma resposta autorizada: campo Base64 e onde ele é gravado
    struct TDocumentoRecebido {
        const char* oQue;         // "a venda"
        const char* doDocumento;  // "do CF-e"
        std::size_t campo;
        bool salvar;
        std::filesystem::path pasta;
        std::string prefixo, sufixo;
        const char* rotulo;  // linha do log antes do caminho
        cfe::TTipoDocumento tipo;
    };
    void ProcessarVenda();
    void GravarVendaAutorizada();
    void GravarSessaoVenda();
    bool RecuperarUltimaSessaoFiscal();
    bool gravouNovo_ = false;  // o último documento recebido foi gravado agora (não estava no disco)
    void ProcessarCancelamento();
    void ProcessarTeste();
    std::string DecodificarResposta(const std::string& resposta) const;
    std::string DecodificarCampo(std::size_t campo) const;
    std::string DocumentoDaResposta(const TDocumentoRecebido& d) const;
    template <typename D>
    void GuardarRecebido(D& documento, const std::string& xml, const TDocumentoRecebido& d);
    std::string NomeLivre(const std::string& pasta, const std::string& nome, const std::string& sufixo,
                          const std::string& conteudo);
    std::string NomeEnviado() const;
    void GravarEnviado(const std::string& nome, const std::string& sufixo, const std::string& dados, const char* rotulo,
                       const std::string& cnpj, TDataHora data);

    TQuirSATModelo modelo_ = satNenhum;
    std::unique_ptr<TQuirSATClass> binding_;
    std::string nomeDLL_;
    bool inicializado_ = false;
    bool aguardando_ = false;
    int numeroSessao_ = 0;
    int sessaoAVerificar_ = 0;
    int tentativasValidarSessao_ = 0;
    std::string comando_;
    std::string respostaComando_;
    std::string modeloDocumento_ = "CFe";
    std::mt19937 gerador_;
};

}  // namespace quir::sat
