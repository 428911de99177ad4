#pragma once
// Módulo de dados do PDV: conexão com o banco, as operações que o sistema faz nele, as chaves
// de banco do "PDV.INI" e os valores da execução (modo, empresa, estabelecimento, estado da ECF).
// Todo valor vai ao SQL como parâmetro. Textos CP1252.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/dados_ecf.h"
#include "db/firebird.h"
#include "db/impfiscal.h"

namespace quir {

struct TEmpresa {
    int64_t codigo = 0;
    std::string descricao;
};

struct TEstabelecimento {
    int64_t codigoEmpresa = 0;
    std::string codigo;
    std::string descricao;
    std::string cnpj;
    std::string inscricaoEstadual;
    std::string inscricaoMunicipal;
    std::string cuf;
    std::string cregtrib;
    std::string cregtribissqn;
    std::string indratissqn;
};

struct TAdmCartao {
    std::string codigo;
    std::optional<std::string> nomeSIF;  // nulo no banco: sem valor
};

struct TAliquotaPDV {
    std::string codigoICMS;  // como está no banco; quem usa decide se é inteiro
    TMoeda aliquota;
};

struct TChavesAssinatura {
    std::string publica;
    std::string privada;
};

// Pasta fixa dos arquivos de exportação (a pasta de dados do PDV)
inline constexpr std::string_view kPastaExportacao = "C:\\Quir\\Pdv\\Bd";

class TDM {
public:
    TDM() = default;
    ~TDM() = default;
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // Valores da execução
    TDadosECF DadosECF;
    std::string OpcaoModo;              // "1" ECF, "2" SAT; vazio até o operador responder
    std::string CodigoEmpresa;
    std::string CodigoEstabelecimento;
    std::string CaminhoBanco;

    // "PDV.INI" da pasta do programa
    void LeConfiguracaoPDV();
    void GravaConfiguracaoPDV() const;

    // Conecta em CaminhoBanco como SYSDBA e executa PRO_VALIDACAO; qualquer falha desfaz a
    // conexão e lança EErroBanco com o texto do Firebird
    void Conectar();
    void Desconectar();
    bool Conectado() const { return banco_.Conectado(); }
    // Nome entregue ao Firebird para CaminhoBanco
    std::string NomeBancoConexao() const;

    // Empresas e estabelecimentos
    std::vector<TEmpresa> Empresas();
    // Estabelecimentos da empresa (código da empresa em texto, como na janela)
    std::vector<TEstabelecimento> Estabelecimentos(std::string_view codigoEmpresa);
    std::optional<TEstabelecimento> Estabelecimento(std::string_view codigoEmpresa, std::string_view codigo);
    // Procura entre os estabelecimentos da empresa um com o CNPJ e o código dados, sem diferença de caixa
    bool LocalizarEstabelecimento(std::string_view codigoEmpresa, std::string_view cnpj, std::string_view codigo);

    // Registros de PDV_IMPFISCAL de uma empresa, estabelecimento e caixa, na ordem da tabela
    std::vector<TRegistroImpFiscal> RegistrosImpFiscal(std::string_view codigoEmpresa, std::string_view codigoEstab,
                                                       std::string_view codigoCaixa);
    // Registros de uma empresa e estabelecimento, com as colunas da exportação
    std::vector<TRegistroImpFiscal> RegistrosExportacao(std::string_view codigoEmpresa, std::string_view codigoEstab);
    // Exclusões e inclusão; cada uma confirma a transação mantendo o contexto
    void ExcluirImpFiscal(std::string_view codigo);
    void ExcluirTodasImpFiscal();
    // Inclui a linha e confirma (mantendo o contexto e depois em definitivo)
    void InserirImpFiscal(const TRegistroImpFiscal& registro);

    // Par de chaves do primeiro registro com chave pública; nullopt se nenhum tiver
    std::optional<TChavesAssinatura> ChavesGravadas();
    // Grava o par em todos os registros
    void GravarChavesEmTodas(const TChavesAssinatura& chaves);

    std::vector<TAdmCartao> AdministradorasCartao();
    std::vector<TAliquotaPDV> AliquotasPDV();

    void EsvaziarRegistroAlterado();
    void EsvaziarConfiguracao();

    // Fechamento: esvazia PDV_REGISTROALTERADO, grava os três arquivos de exportação da empresa e
    // do estabelecimento escolhidos, desconecta e grava as chaves do "PDV.INI"
    void FechamentoBanco();
    // Os três arquivos, na pasta de exportação
    static std::vector<std::filesystem::path> ArquivosExportacao();

    TBancoFirebird& Banco() { return banco_; }

private:
    void ExecutarConfirmando(std::string_view sql, std::span<const TValor> parametros = {});
    void ExportarImpFiscal();

    TBancoFirebird banco_;
};

}  // namespace quir
