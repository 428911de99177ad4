#pragma once
// Estado persistente do SAT emulado: uma pasta com estado.ini, as respostas por sessão,
// a última venda, a configuração de rede, o log e o par de chaves de assinatura.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quir::emulador {

enum class TBloqueio { nenhum = 0, sefaz = 1, contribuinte = 2, autonomo = 3, desativacao = 4 };

struct TEstadoSAT {
    std::string numeroSerie = "900009237";
    bool ativado = false;
    std::string hashCodigoAtivacao;    // SHA-256 em hexadecimal; o código nunca é guardado
    std::string hashCodigoEmergencia;  // idem; sem valor, o do código "emergencia"
    std::string cnpjContribuinte;
    std::string cUF = "35";
    std::string cnpjSoftwareHouse;
    std::string assinaturaAC;
    TBloqueio bloqueio = TBloqueio::nenhum;
    int proximoCFe = 1;
    int minutosCancelamento = 30;
    int minutosRelogio = 0;                     // relógio do equipamento adiantado (negativo: atrasado) em minutos
    int paginaCodigoRespostas = 65001;          // 65001 (UTF-8) ou 1252
    std::string versoesDadosEnt = "0.06;0.07";  // leiautes de entrada aceitos; o maior vai no status
    // Identificação do emitente usada no CF-e completo
    std::string xNome = "EMPRESA DE DEMONSTRACAO LTDA";
    std::string xFant = "DEMONSTRACAO";
    std::string xLgr = "RUA DAS FLORES";
    std::string nro = "100";
    std::string xBairro = "CENTRO";
    std::string xMun = "SAO PAULO";
    std::string CEP = "01001000";
    std::string cRegTrib = "3";
    // Última venda (para o cancelamento)
    std::string ultimaChave;    // 44 dígitos
    std::string ultimaEmissao;  // AAAAMMDDHHNNSS
    std::string ultimoVCFe;
    std::string ultimoDestinatario;
    std::string ultimoIE;
    std::string ultimoIM;
    std::string ultimaTransmissao;  // AAAAMMDDHHNNSS
    // Último documento emitido, venda ou cancelamento (ULTIMO_CF_E_SAT do status)
    std::string ultimoCFe;  // 44 dígitos
    // Sessão que emitiu esse documento (ConsultarUltimaSessaoFiscal); -1 antes do primeiro
    int ultimaSessaoFiscal = -1;
};

class TPastaEstado {
public:
    // Pasta de QUIR_SAT_EMULADOR ou, sem ela, "sat-emulador" ao lado da biblioteca
    static std::filesystem::path Padrao();
    explicit TPastaEstado(std::filesystem::path pasta);

    TEstadoSAT Ler() const;
    void Gravar(const TEstadoSAT& estado) const;

    void GravarSessao(int sessao, const std::string& resposta) const;
    std::optional<std::string> LerSessao(int sessao) const;

    void GravarArquivo(const std::string& nome, const std::string& conteudo) const;
    std::string LerArquivo(const std::string& nome) const;

    // Uma linha no log do equipamento (nunca com códigos de ativação)
    void Registrar(const std::string& origem, const std::string& nivel, const std::string& texto) const;

    const std::filesystem::path& Pasta() const { return pasta_; }

private:
    std::filesystem::path pasta_;
};

// Versões de versoesDadosEnt em centésimos (0.07 é 7), as ilegíveis de fora
std::vector<int> VersoesAceitas(const TEstadoSAT& estado);

// Data e hora atuais no formato AAAAMMDDHHNNSS
std::string AgoraCompacto();

}  // namespace quir::emulador
