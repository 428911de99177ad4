#pragma once
// Módulo de dados do PDV: conexão com o banco, as operações que o sistema faz nele, as chaves
// de banco do "PDV.INI" e os valores da execução (modo, empresa, estabelecimento, estado da ECF).
// Todo valor vai ao SQL como parâmetro. Textos CP1252.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "comum/operador.h"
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

struct TAliquotaICMS {
    std::string codigoICMS;  // como está no banco; quem usa decide se é inteiro
    TMoeda aliquota;
};

struct TChavesAssinatura {
    std::string publica;
    std::string privada;
};

// O que a janela mostra logo depois de conectar: as listas e a posição inicial de cada uma
struct TInicioBanco {
    std::vector<TEmpresa> empresas;
    std::optional<int64_t> empresaInicial;           // primeira empresa; nada com a tabela vazia
    std::vector<TEstabelecimento> estabelecimentos;  // todos, ainda sem filtro
    std::optional<std::string> estabelecimentoInicial;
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
    std::string OpcaoModo;  // "1" ECF, "2" SAT; vazio até o operador responder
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
    // Fecha a conexão mesmo que o banco não responda, sem confirmar o que estiver pendente
    void LargarConexao();
    bool Conectado() const { return banco_.Conectado(); }
    // Nome entregue ao Firebird para CaminhoBanco
    std::string NomeBancoConexao() const;

    // Início da sessão: lê o "PDV.INI", conecta e carrega as listas. Falha na conexão mostra
    // "Conexão com o Banco de Dados não disponível." e o erro, e dá nullopt (o programa termina).
    std::optional<TInicioBanco> IniciarSessao(TOperador& operador);
    // Saída da lista de empresas: CodigoEmpresa vira o código escolhido ("0" sem escolha) e
    // volta a lista de estabelecimentos filtrada por ele
    std::vector<TEstabelecimento> SairEmpresa(std::optional<int64_t> codigo);
    // Saída da lista de estabelecimentos: CodigoEstabelecimento vira o escolhido (vazio sem escolha)
    void SairEstabelecimento(std::optional<std::string> codigo);
    // Fechamento da janela: sem modo escolhido não faz nada. Senão faz o que ainda falta, cada
    // parte mesmo que a outra falhe: o banco (FechamentoBanco) e o "PDV.INI" (as chaves fixas e
    // as seções dos equipamentos, quando ligadas). O que não pôde ser gravado é mostrado ao
    // operador em português e dá falso; com `final` o banco é largado mesmo assim (o programa vai
    // terminar), senão a conexão fica para uma nova tentativa.
    bool EncerrarSessao(TOperador& operador, const std::function<void()>& secoesEquipamentos = {}, bool final = false);

    // Empresas e estabelecimentos
    std::vector<TEmpresa> Empresas();
    std::vector<TEstabelecimento> TodosEstabelecimentos();
    // Estabelecimentos da empresa (código da empresa em texto, como na janela)
    std::vector<TEstabelecimento> Estabelecimentos(std::string_view codigoEmpresa);
    std::optional<TEstabelecimento> Estabelecimento(std::string_view codigoEmpresa, std::string_view codigo);
    // Procura entre os estabelecimentos da empresa um com o CNPJ e o código dados, sem diferença de caixa
    bool LocalizarEstabelecimento(std::string_view codigoEmpresa, std::string_view cnpj, std::string_view codigo);

    // Registros de PDV_IMPFISCAL de uma empresa, estabelecimento e caixa, na ordem da tabela
    std::vector<TRegistroImpFiscal> RegistrosImpFiscal(std::string_view codigoEmpresa, std::string_view codigoEstab,
                                                       std::string_view codigoCaixa);
    // Todos os registros de PDV_IMPFISCAL, na ordem da tabela
    std::vector<TRegistroImpFiscal> TodosRegistrosImpFiscal();
    // Registros de uma empresa e estabelecimento, com as colunas da exportação
    std::vector<TRegistroImpFiscal> RegistrosExportacao(std::string_view codigoEmpresa, std::string_view codigoEstab);
    // Exclusões e inclusão; cada uma confirma a transação mantendo o contexto
    void ExcluirImpFiscal(std::string_view codigo);
    // Só a linha dada (código, empresa, estabelecimento e caixa dela)
    void ExcluirLinhaImpFiscal(const TRegistroImpFiscal& linha);
    void ExcluirTodasImpFiscal();
    // Inclui a linha e confirma (mantendo o contexto e depois em definitivo)
    void InserirImpFiscal(const TRegistroImpFiscal& registro);
    // Troca a linha de código `antigo` (nenhuma, sem código) da empresa, do estabelecimento e do
    // caixa da linha nova pela nova numa transação só: qualquer falha desfaz tudo, a linha antiga
    // continua e o erro sobe
    void SubstituirImpFiscal(const std::optional<std::string>& antigo, const TRegistroImpFiscal& novo);

    // Há alguma linha de SAT em PDV_IMPFISCAL?
    bool ExisteSATRegistrado();
    // Novo código de ativação nas linhas do SAT de número de série `serie` (confirma)
    void AtualizarCodigoAtivacaoSAT(std::string_view serie, std::string_view codigo);

    // Par de chaves do primeiro registro com chave pública; nullopt se nenhum tiver
    std::optional<TChavesAssinatura> ChavesGravadas();
    // Grava o par em todos os registros
    void GravarChavesEmTodas(const TChavesAssinatura& chaves);

    std::vector<TAdmCartao> AdministradorasCartao();
    std::vector<TAliquotaICMS> AliquotasPDV();

    void EsvaziarRegistroAlterado();
    void EsvaziarConfiguracao();

    // Fechamento do banco: esvazia PDV_REGISTROALTERADO, troca os três arquivos de exportação
    // pelos da empresa e do estabelecimento escolhidos e desconecta. Sem empresa e estabelecimento
    // que existam (código vazio ou desconhecido) os arquivos anteriores ficam como estão.
    void FechamentoBanco();
    // Os três arquivos, na pasta de exportação
    static std::vector<std::filesystem::path> ArquivosExportacao();

    TBancoFirebird& Banco() { return banco_; }

private:
    void ExecutarConfirmando(std::string_view sql, std::span<const TValor> parametros = {});
    void ExecutarInsercao(const TRegistroImpFiscal& registro);
    void ExportarImpFiscal();
    void GravaPdvIni(const std::function<void()>& secoesEquipamentos);

    TBancoFirebird banco_;
    bool pdvIniGravado_ = false;  // parte do "PDV.INI" do fechamento já feita
};

}  // namespace quir
