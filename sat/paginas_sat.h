#pragma once
// Comandos do painel do SAT que não dependem da janela: linhas do status, diálogos de sessão e
// de troca do código de ativação, extração do log e leitura do certificado; e os botões que a
// janela e a linha de comando rodam iguais (status, ativação, vinculação, venda de teste e o
// pedido de cancelamento).
#include <array>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "comum/operador.h"
#include "sat/pdv_ini_sat.h"
#include "sat/quirsat.h"

namespace quir::sat {

// Itens das listas "Modelo" e "Ambiente" da página, na ordem (a posição é o valor)
inline constexpr std::array<const char*, 4> NomesModeloSAT = {"satNenhum", "satDinamico_cdecl", "satDinamico_stdcall",
                                                              "mfe_Integrador_XML"};
inline constexpr std::array<const char*, 2> NomesAmbienteSAT = {"taProducao", "taHomologacao"};

// Páginas da aba do SAT que as verificações trazem à frente
inline constexpr const char* kPaginaSAT = "tsDadosSAT";
inline constexpr const char* kPaginaEmitente = "tsDadosEmit";
inline constexpr const char* kPaginaSwHouse = "tsDadosSwHouse";

// Chamadas da janela: foco num controle e página à frente, pelos nomes dos controles
struct TTelaSAT {
    std::function<void(const std::string& controle)> FocaControle;
    std::function<void(const std::string& pagina)> MostraPagina;
};

// Verificação reprovada de um botão: página e controle a mostrar (nullptr: nenhum) e a mensagem.
// Com `paginaDepois` a mensagem vem antes da página e do foco.
struct TFalhaPagina {
    const char* pagina;
    const char* controle;
    std::string mensagem;
    bool paginaDepois = false;
};
void MostrarFalhaPagina(const TFalhaPagina& falha, TOperador& operador, const TTelaSAT& tela);

// As dezessete linhas do status operacional, rótulo e valor
std::vector<std::string> LinhasStatusSAT(const TQuirSATStatus& status);
// Data e hora na forma curta do sistema; meia-noite mostra só a data
std::string DataHoraStatus(TDataHora dh);
// Números de série dos equipamentos de homologação
bool EhSerieHomologacao(const std::string& numeroSerie);

// Pede o número de sessão e consulta; falso quando o operador cancela.
// Número ilegível ou menor que 1 lança EQuirSATErro.
bool ConsultarNumeroSessaoSAT(TOperador& operador, TQuirSAT& sat);

// Os três diálogos da troca do código; o novo código quando o equipamento respondeu 18000
std::optional<std::string> TrocarCodigoAtivacaoSAT(TOperador& operador, TQuirSAT& sat, const std::string& codigoAtual);
inline constexpr int RetornoCodigoTrocado = 18000;

// Arquivo do log do equipamento, ao lado do log da sessão ("QuirSAT.log" → "QuirSAT-equipamento.log"):
// extrair o log do equipamento nunca substitui o log do programa
std::filesystem::path ArquivoLogEquipamento(const std::filesystem::path& logSessao);

// Grava no arquivo, no lugar do que havia, o log do equipamento (convertido para o texto do
// sistema, como as respostas); falso quando o equipamento não o entregou (o arquivo fica como estava)
inline constexpr int RetornoLogsExtraidos = 15000;
bool ExtrairLogsSAT(TQuirSAT& sat, const std::filesystem::path& arquivo);

// Certificado lido como linhas de texto, cada uma terminada em CR LF
std::string LerCertificadoSAT(const std::filesystem::path& arquivo);

// OnGetcodigoDeAtivacao e OnGetsignAC da página: `codigo` e `assinatura` dão o texto do campo na
// hora do pedido, que fica guardado em `codigoPedido` e `assinaturaPedida`; vazio avisa o
// operador e não entrega nada ao componente
void LigarChavesSAT(TQuirSAT& sat, TOperador& operador, std::function<std::string()> codigo,
                    std::function<std::string()> assinatura, std::string& codigoPedido, std::string& assinaturaPedida);

// "&Consultar Número de Série": as dezessete linhas saem também na falha (com os valores
// anteriores do status) e a falha vem depois delas; com sucesso, a série e o ambiente que a série
// escolhe
struct TStatusPainelSAT {
    std::vector<std::string> linhas;
    std::exception_ptr falha;
    std::string numeroSerie;
    TTipoAmbiente ambiente = taProducao;
};
TStatusPainelSAT ConsultarStatusPainelSAT(TQuirSAT& sat);

// "&Ativar": CNPJ e UF do emitente conferidos e a ativação com o subcomando 1. Falso quando uma
// verificação reprovou ou a ativação lançou (o erro é mostrado só com o seu texto).
bool AtivarPainelSAT(TQuirSAT& sat, TOperador& operador, const TValoresPaginaSAT& v, const TTelaSAT& tela);

// "A&ssociar Assinatura": estabelecimento escolhido, CNPJs e assinatura conferidos e a
// vinculação com o CNPJ da software house seguido do emitente. Falso quando uma verificação reprovou.
bool AssociarAssinaturaPainelSAT(TQuirSAT& sat, TOperador& operador, const TValoresPaginaSAT& v,
                                 bool comEstabelecimento, const TTelaSAT& tela);

// "&Gerar XML de Venda", depois do preenchimento do emitente: a configuração vai ao componente, o
// CF-e dele é preparado e preenchido com a venda de teste; devolve o XML dos dados de venda
std::string GerarVendaTesteSAT(TQuirSAT& sat, const TValoresPaginaSAT& v);

// "&Gerar XML de Cancelamento": o CF-e do arquivo vai ao componente e o pedido de cancelamento
// dele é montado; devolve o XML do pedido
std::string GerarCancelamentoSAT(TQuirSAT& sat, const std::string& arquivoVenda);

// "Bloquear": bloqueado, o SAT não emite CF-e até ser desbloqueado; só com a confirmação ("Não" é o
// padrão). Falso quando o operador não confirmou (nada foi enviado)
bool BloquearSATConfirmado(TOperador& operador, TQuirSAT& sat);

// "Recuperar Venda" e sat recuperar quando RecuperarUltimaVenda não achou venda a recuperar
std::string NenhumaVendaARecuperar();

}  // namespace quir::sat
