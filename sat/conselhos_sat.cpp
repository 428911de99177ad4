/*
 * Maps a SAT return code to three things: the standard function that produces it, the equipment's
 * message, and a hint on what to check next. It also explains lines of the component's log.
 * ConselhoSAT takes the function from the thousands part of the code. It looks the full code up in
 * kCodigos and, failing that, the last three digits in kFinais, then converts both texts from
 * UTF-8 to CP1252. LinhaConselhoSAT turns that advice into a log line only when there is something
 * to check, using CodigoSATComZeros for the five-digit code. ExplicacaoLogSAT tries the
 * component's own table before the explanation of system texts.
 */
#include "sat/conselhos_sat.h"

#include <array>
#include <cstdio>

#include "comum/erros.h"
#include "comum/paginacodigo.h"

namespace quir::sat {
namespace {

// Textos UTF-8 no fonte
struct TLinha {
    // Holds the full code in kCodigos. In kFinais it holds only the last three digits, which are
    // compared with codigo % kMilhar.
    int codigo;
    const char* significado;
    // Holds what to check next. An empty string marks a success code, and LinhaConselhoSAT skips
    // those codes.
    const char* conferir;
};

// Função do padrão pelos dois primeiros algarismos do código
// clang-format off
constexpr std::array<const char*, 20> kComandos = {
    nullptr, nullptr, nullptr, nullptr, "AtivarSAT", "ComunicarCertificadoICPBRASIL", "EnviarDadosVenda",
    "CancelarUltimaVenda", "ConsultarSAT", "TesteFimAFim", "ConsultarStatusOperacional", "ConsultarNumeroSessao",
    "ConfigurarInterfaceDeRede", "AssociarAssinatura", "AtualizarSoftwareSAT", "ExtrairLogs", "BloquearSAT",
    "DesbloquearSAT", "TrocarCodigoDeAtivacao", "ConsultarUltimaSessaoFiscal"};
// clang-format on

constexpr const char* kCodigoAtivacao =
    "Confira o CodigoAtivacao da seção [SAT] do PDV.INI: tem de ser o código com que o equipamento foi ativado "
    "(o novo, se ele foi trocado; em homologação, o do fabricante em Instalacao.ini).";
// Several rows of kCodigos share these hint texts. The same failure under different commands then
// gives the same advice; for example, 4005, 5002, 13002, 16003 and 17004 all use this SEFAZ
// communication hint.
constexpr const char* kComunicacaoSEFAZ =
    "Confira a rede do equipamento (STATUS_LAN e endereço no status; seção [Rede] do PDV.INI) e a internet da "
    "loja, e repita o comando.";
// Used by 6002, 9002, 11002 and 19002, the "not yet activated" answer of each command.
constexpr const char* kNaoAtivado = "Ative o equipamento antes (sat ativar).";
// Used by the blocks the SEFAZ side controls: 6007, 7004, 17002 and 17003.
constexpr const char* kPortalSEFAZ = "O bloqueio é da SEFAZ: confira a situação do equipamento no portal da SEFAZ.";
// Shared by the content validation errors 6010 and 7007. Code 13004 has its own hint about the
// CNPJs.
constexpr const char* kValidacao =
    "Confira a versão do leiaute (versaoDadosEnt do PDV.INI, uma que o equipamento aceite), o número do caixa "
    "(1 a 999) e os dados do emitente; o log do equipamento (sat logs) diz o campo recusado.";
// Used by 16002 and 17005, where the equipment is already in the requested state.
constexpr const char* kNadaAFazer = "Nada a fazer: o equipamento já está nesse estado.";
// Used by 14002 and 15002, where an operation is still running.
constexpr const char* kAguarde = "Aguarde o fim da operação em andamento e repita o comando.";

// Os que valem para qualquer comando, pelos três últimos algarismos
constexpr TLinha kFinais[] = {
    {1, "Código de ativação inválido", kCodigoAtivacao},
    {97, "Número de sessão inválido",
     "Repita o comando (cada comando usa uma sessão nova); persistindo, confira se outro programa usa o SAT ao "
     "mesmo tempo."},
    {98, "SAT em processamento. Tente novamente.",
     "O equipamento está ocupado com outro comando: aguarde alguns segundos e repita."},
    {99, "Erro desconhecido", "Extraia o log do equipamento (sat logs) e procure o erro na data e hora do comando."},
};

// Rows tied to one command. Procurar searches them before kFinais, so a specific row such as 6099
// wins over the generic suffix 99. Rows with an empty hint are success answers and never produce a
// log line.
constexpr TLinha kCodigos[] = {
    {4000, "Ativado corretamente", ""},
    {4001, "Erro na criação do certificado", "Repita a ativação; persistindo, procure a assistência do fabricante."},
    {4002, "SEFAZ não reconhece este SAT (CNPJ inválido)",
     "Confira o CNPJ do emitente (o do estabelecimento) e se o equipamento foi associado a esse CNPJ no portal "
     "da SEFAZ."},
    {4003, "SAT já ativado", "Nada a fazer: siga para a vinculação da assinatura (sat associar)."},
    {4004, "SAT com uso cessado", "O equipamento foi desativado na SEFAZ e não volta a emitir: troque o equipamento."},
    {4005, "Erro de comunicação com a SEFAZ", kComunicacaoSEFAZ},
    {4006, "CSR ICP-BRASIL criado com sucesso", ""},
    {4007, "Erro na criação do CSR ICP-BRASIL", "Repita a ativação; persistindo, procure a assistência do fabricante."},
    {4099, "Erro desconhecido na ativacao",
     "Confira o subcomando, o CNPJ do emitente e o código da UF (seção [SAT] CodigoUF ou ESR_CUF do "
     "estabelecimento); o log do equipamento (sat logs) diz o motivo."},
    {5000, "Certificado transmitido com sucesso", ""},
    {5002, "Erro de comunicação com a SEFAZ", kComunicacaoSEFAZ},
    {5003, "Certificado inválido", "Confira o arquivo do certificado ICP-Brasil (.cer emitido para este equipamento)."},
    {6000, "Emitido com sucesso + conteúdo notas", ""},
    {6002, "SAT ainda não ativado", kNaoAtivado},
    {6003, "SAT não vinculado ao AC", "Vincule a assinatura da software house antes de vender (sat associar)."},
    {6004, "Vinculação do AC não confere",
     "O CNPJ da software house ([SwH] CNPJ) e a assinatura ([SwH] Assinatura) do PDV.INI têm de ser os com que o "
     "equipamento foi vinculado (sat associar), com o CNPJ do emitente deste estabelecimento."},
    {6005, "Tamanho do CF-e-SAT superior a 1.500KB", "A venda passou do tamanho máximo: confira os dados enviados."},
    {6006, "SAT bloqueado pelo contribuinte", "Desbloqueie o equipamento (sat desbloquear)."},
    {6007, "SAT bloqueado pela SEFAZ", kPortalSEFAZ},
    {6008, "SAT bloqueado por falta de comunicação",
     "Restabeleça a comunicação do equipamento com a SEFAZ (rede e internet); ele se desbloqueia ao transmitir."},
    {6009, "SAT bloqueado, código de ativação incorreto",
     "O equipamento bloqueou depois de códigos errados: confira o código de ativação e, se preciso, troque-o com o "
     "código de emergência (sat trocar-codigo)."},
    {6010, "Erro de validação do conteúdo", kValidacao},
    {6099, "Erro desconhecido na emissão",
     "Extraia o log do equipamento (sat logs) e procure o erro na data e hora da venda."},
    {7000, "Cupom cancelado com sucesso + conteudo CF-e-SAT cancelado", ""},
    {7002, "Cupom inválido",
     "Só a última venda pode ser cancelada, e dentro de 30 minutos: confira a chave (CFe seguido de 44 algarismos) "
     "do XML escolhido."},
    {7003, "SAT bloqueado pelo contribuinte", "Desbloqueie o equipamento (sat desbloquear)."},
    {7004, "SAT bloqueado pela SEFAZ", kPortalSEFAZ},
    {7005, "SAT bloqueado por falta de comunicação",
     "Restabeleça a comunicação do equipamento com a SEFAZ (rede e internet); ele se desbloqueia ao transmitir."},
    {7006, "SAT bloqueado, código de ativação incorreto",
     "O equipamento bloqueou depois de códigos errados: confira o código de ativação e, se preciso, troque-o com o "
     "código de emergência (sat trocar-codigo)."},
    {7007, "Erro de validação do conteúdo", kValidacao},
    {7099, "Erro desconhecido na emissão",
     "Extraia o log do equipamento (sat logs) e procure o erro na data e hora do cancelamento."},
    {8000, "SAT em operação", ""},
    {9000, "Emitido com sucesso", ""},
    {9002, "SAT ainda não ativado", kNaoAtivado},
    {10000, "Resposta com sucesso", ""},
    {11002, "SAT ainda não ativado", kNaoAtivado},
    {11003, "Sessão não existe",
     "O equipamento não guarda essa sessão: confira o número (\"NumeroSessao\" no log do comando)."},
    {12000, "Rede configurada com sucesso", ""},
    {12002, "Dados fora do padrão a ser informado",
     "Confira o XML de rede (tipo de interface e de rede, endereços); sat rede ler mostra o que seria enviado."},
    {13000, "Assinatura do AC registrada", ""},
    {13002, "Erro de comunicação com a SEFAZ", kComunicacaoSEFAZ},
    {13003, "Assinatura fora do padrão especificado",
     "A assinatura da software house tem 344 caracteres em Base64: confira [SwH] Assinatura do PDV.INI."},
    {13004, "Erro de validação do conteúdo",
     "Confira os CNPJs: o da software house seguido do emitente, 28 algarismos."},
    {13005, "Assinatura não reconhecida pela SEFAZ",
     "A assinatura tem de ser a gerada para o CNPJ da software house seguido do CNPJ do emitente deste "
     "estabelecimento."},
    {13007, "CNPJ do contribuinte difere daquele constante da parametrização de uso",
     "O CNPJ do emitente tem de ser o da ativação do equipamento: confira o estabelecimento escolhido."},
    {14000, "Software atualizado com sucesso", ""},
    {14002, "Atualização em andamento", kAguarde},
    {14003, "Erro na atualização", "Extraia o log do equipamento (sat logs) e procure o erro da atualização."},
    {14004, "Arquivo de atualização inválido", "Procure a assistência do fabricante do equipamento."},
    {15000, "Transferência completa", ""},
    {15002, "Transferência em andamento", kAguarde},
    {16000, "Equipamento SAT bloqueado com sucesso", ""},
    {16002, "Equipamento SAT já está bloqueado", kNadaAFazer},
    {16003, "Erro de comunicação com a SEFAZ", kComunicacaoSEFAZ},
    {16004, "Não existe parametrização de bloqueio disponível. Verifique configurações na SEFAZ.",
     "O bloqueio pelo contribuinte depende de parametrização no portal da SEFAZ."},
    {17000, "Equipamento SAT desbloqueado com sucesso", ""},
    {17002, "SAT bloqueado pelo contribuinte. Verifique configuracoes na SEFAZ.", kPortalSEFAZ},
    {17003, "SAT bloqueado pela SEFAZ", kPortalSEFAZ},
    {17004, "Erro de comunicação com a SEFAZ", kComunicacaoSEFAZ},
    {17005, "SAT ja desbloqueado", kNadaAFazer},
    {17006, "SAT com bloqueio autônomo",
     "O equipamento se bloqueou sozinho: restabeleça a comunicação com a SEFAZ e veja o log (sat logs)."},
    {17007, "SAT bloqueado para desativação", "O equipamento está sendo desativado na SEFAZ e não volta a emitir."},
    {18000, "Código de ativação alterado com sucesso", ""},
    {18002, "Código de ativação de emergência incorreto",
     "Confira o código de emergência e o tipo informado (2 para o código de emergência)."},
    {19002, "SAT ainda não ativado", kNaoAtivado},
    {19003, "Não existe sessão fiscal", "O equipamento ainda não emitiu nenhum documento."},
};

// Splits a code into its command group (codigo / kMilhar, so 6004 gives 6) and its suffix (codigo
// % kMilhar, so 6004 gives 4).
constexpr int kMilhar = 1000;

// Runs a linear search: first the exact code, then the generic suffix. For example, 6001 has no
// row of its own, and 6001 % 1000 = 1 matches the activation-code row of kFinais. A code such as
// 6050 matches neither table and gives nullptr.
const TLinha* Procurar(int codigo) {
    for (const TLinha& l : kCodigos)
        if (l.codigo == codigo) return &l;
    // Reached only when no exact row exists. The suffixes 1, 97, 98 and 99 apply to every command
    // group, so 12098 reads as "SAT em processamento".
    for (const TLinha& l : kFinais)
        if (l.codigo == codigo % kMilhar) return &l;
    return nullptr;
}

}  // namespace

std::optional<TConselhoSAT> ConselhoSAT(int codigo) {
    const int grupo = codigo / kMilhar;
    // codigo <= 0 is tested first so that a negative code never indexes kComandos. Groups 0 to 3
    // have null entries, so every code below 4000 is rejected. Group 20 and up (20000 and higher)
    // falls outside the array. Example: 13005 gives group 13, which is "AssociarAssinatura".
    if (codigo <= 0 || grupo >= static_cast<int>(kComandos.size()) || !kComandos[grupo]) return std::nullopt;
    const TLinha* linha = Procurar(codigo);
    // A code in a valid group but with no matching row, such as 12050, is still reported as
    // outside the standard.
    if (!linha) return std::nullopt;
    // Only the two texts are converted to CP1252 here. The command name is copied from kComandos
    // as it stands.
    return TConselhoSAT{codigo, kComandos[grupo], Utf8ParaCp1252(linha->significado), Utf8ParaCp1252(linha->conferir)};
}

// Success codes have an empty hint and unknown codes have no advice, so both return nullopt and
// add no log line. Example: 6004 gives "   Conferir (06004): O CNPJ da software house ...".
std::optional<std::string> LinhaConselhoSAT(int codigo) {
    const auto conselho = ConselhoSAT(codigo);
    if (!conselho || conselho->conferir.empty()) return std::nullopt;
    return "   Conferir (" + CodigoSATComZeros(codigo) + "): " + conselho->conferir;
}

// The 16-byte buffer fits any int in this format: at most 11 characters plus the terminator.
// Shorter codes are zero-padded (4001 gives "04001"), while five-digit codes print in full (13005
// gives "13005").
std::string CodigoSATComZeros(int codigo) {
    char texto[16];
    std::snprintf(texto, sizeof texto, "%05d", codigo);
    return texto;
}

namespace {

// Linhas do log do componente
constexpr TExplicacao kExplicacoesLog[] = {
    {"QuirSAT.Inicializado",
     "O SAT foi inicializado: a biblioteca do fabricante foi carregada e os comandos já podem ser enviados."},
    {"QuirSAT.DesInicializado", "O SAT foi desinicializado: clique em Inicializar antes do próximo comando."},
    {"QuirSAT não foi inicializado corretamente",
     "O SAT não está inicializado. Clique em Inicializar antes de enviar a venda ou qualquer outro comando."},
    {"Modelo de SAT não definido",
     "Escolha o Modelo do SAT (satDinamico_stdcall) na página \"Dados do SAT CFe\" e clique em Inicializar."},
    {"Arquivo não encontrado",
     "A biblioteca do SAT não foi encontrada: confira o fabricante marcado e o \"Nome da DLL\" na página "
     "\"Dados do SAT CFe\"."},
    {"SAT ocupado", "O SAT ainda não respondeu ao comando anterior: espere a resposta e repita."},
    {"Nenhum CFe carregado", "Envie a venda (ou escolha o XML de um CF-e) antes de imprimir o extrato."},
    {"Nenhum CFeCanc ou CFe carregado", "Envie o cancelamento antes de imprimir o extrato do cancelamento."},
    // a impressora de cupom respondeu à consulta de estado antes do envio: nada do extrato foi enviado
    {"Impressora com Tampa Aberta",
     "A impressora de cupom está com a tampa aberta: feche a tampa e imprima de novo. Nada do extrato foi enviado."},
    {"Impressora Sem Papel",
     "A impressora de cupom está sem papel: coloque papel e imprima de novo. Nada do extrato foi enviado."},
    {"Impressora Desligada",
     "A impressora de cupom está desligada ou fora de linha: ligue-a e imprima de novo. Nada do extrato foi "
     "enviado."},
    {"Impressora em Erro",
     "A impressora de cupom está em erro: confira papel, tampa e luzes dela e imprima de novo. Nada do extrato foi "
     "enviado."},
};

}  // namespace

// Returns the explanation that ExplicacaoDoTrecho finds in kExplicacoesLog. Only when that finds
// nothing does it fall back to ExplicacaoTextoSistema, whose nullopt reaches the caller unchanged.
std::optional<std::string> ExplicacaoLogSAT(std::string_view linha) {
    if (auto explicacao = ExplicacaoDoTrecho(kExplicacoesLog, linha)) return explicacao;
    return ExplicacaoTextoSistema(linha);
}

}  // namespace quir::sat
