/*
 * Defines the conversion tables between enumerations and their text codes and binds each to
 * TabelaCodigos<E>::escrita and ::leitura. CodigoTexto searches the write table and CodigoValor
 * the read table, and both keep the last entry that matches. When one table serves both
 * directions, the same array is bound twice; CST and CSOSN have separate tables because writing
 * and reading differ.
 */
#include "cfe/codigos.h"

#include <array>

#include "comum/paginacodigo.h"

namespace quir {

namespace {

template <typename E, std::size_t N>
using Tabela = std::array<TCodigo<E>, N>;

constexpr Tabela<TTipoAmbiente, 2> kAmbiente{{{"1", taProducao}, {"2", taHomologacao}}};

// clang-format off
constexpr Tabela<TOrigemMercadoria, 9> kOrigem{{
    {"0", oeNacional}, {"1", oeEstrangeiraImportacaoDireta}, {"2", oeEstrangeiraAdquiridaBrasil},
    {"3", oeNacionalConteudoImportacaoSuperior40}, {"4", oeNacionalProcessosBasicos},
    {"5", oeNacionalConteudoImportacaoInferiorIgual40}, {"6", oeEstrangeiraImportacaoDiretaSemSimilar},
    {"7", oeEstrangeiraAdquiridaBrasilSemSimilar}, {"8", oeNacionalConteudoImportacaoSuperior70}}};

// Writing csosnVazio yields "0"; the read table has "" instead, so reading "0" gives csosnVazio,
// the first entry, with ok false.
constexpr Tabela<TCSOSNIcms, 11> kCsosnEscrita{{
    {"0", csosnVazio}, {"101", csosn101}, {"102", csosn102}, {"103", csosn103}, {"201", csosn201},
    {"202", csosn202}, {"203", csosn203}, {"300", csosn300}, {"400", csosn400}, {"500", csosn500},
    {"900", csosn900}}};
constexpr Tabela<TCSOSNIcms, 11> kCsosnLeitura{{
    {"", csosnVazio}, {"101", csosn101}, {"102", csosn102}, {"103", csosn103}, {"201", csosn201},
    {"202", csosn202}, {"203", csosn203}, {"300", csosn300}, {"400", csosn400}, {"500", csosn500},
    {"900", csosn900}}};

// Na escrita várias situações saem com o mesmo código; cst45 não tem código
constexpr Tabela<TCSTIcms, 20> kCstEscrita{{
    {"", cstVazio}, {"00", cst00}, {"10", cst10}, {"20", cst20}, {"30", cst30}, {"40", cst40},
    {"41", cst41}, {"50", cst50}, {"51", cst51}, {"60", cst60}, {"70", cst70}, {"80", cst80},
    {"81", cst81}, {"90", cst90}, {"90", cstICMSOutraUF}, {"SN", cstICMSSN}, {"10", cstPart10},
    {"90", cstPart90}, {"41", cstRep41}, {"60", cstRep60}}};
// The read keys are distinct ("91", "10part", "41rep"...) so that variants that write the same
// code can be told apart when read; "10PART" also matches because case is ignored. cst45 and
// cstVazio are absent, and unknown text gives cst00 with ok false.
constexpr Tabela<TCSTIcms, 19> kCstLeitura{{
    {"00", cst00}, {"10", cst10}, {"20", cst20}, {"30", cst30}, {"40", cst40}, {"41", cst41},
    {"50", cst50}, {"51", cst51}, {"60", cst60}, {"70", cst70}, {"80", cst80}, {"81", cst81},
    {"90", cst90}, {"91", cstICMSOutraUF}, {"SN", cstICMSSN}, {"10part", cstPart10},
    {"90part", cstPart90}, {"41rep", cstRep41}, {"60rep", cstRep60}}};

// Os 33 códigos de CST de PIS e COFINS, na ordem das enumerações
constexpr std::array<std::string_view, 33> kCodigosPisCofins{
    "01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50", "51", "52", "53", "54", "55", "56",
    "60", "61", "62", "63", "64", "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"};

// Pairs the i-th code with the enumerator of value i, so the enum order must match
// kCodigosPisCofins: i = 9 gives "49" with pis49/cof49.
template <typename E>
constexpr Tabela<E, 33> TabelaPisCofins() {
    Tabela<E, 33> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = {kCodigosPisCofins[i], static_cast<E>(i)};
    return t;
}
constexpr auto kPis = TabelaPisCofins<TCstPis>();
constexpr auto kCofins = TabelaPisCofins<TCstCofins>();

// "0" and "3" both read as RTRegimeNormal; writing RTRegimeNormal gives "3", the last match, and
// unknown text reads as RTRegimeNormal, the first entry.
constexpr Tabela<TRegTrib, 3> kRegTrib{{{"0", RTRegimeNormal}, {"1", RTSimplesNacional}, {"3", RTRegimeNormal}}};

// The first entry is RTISSNenhum, so unknown text reads as RTISSNenhum and not as the enum's first
// value.
constexpr Tabela<TRegTribISSQN, 7> kRegTribISSQN{{
    {"0", RTISSNenhum}, {"1", RTISSMicroempresaMunicipal}, {"2", RTISSEstimativa},
    {"3", RTISSSociedadeProfissionais}, {"4", RTISSCooperativa}, {"5", RTISSMEI}, {"6", RTISSMEEPP}}};

constexpr Tabela<TindRatISSQN, 2> kRatISSQN{{{"S", irSim}, {"N", irNao}}};
constexpr Tabela<TindRegra, 2> kRegra{{{"A", irArredondamento}, {"T", irTruncamento}}};

constexpr Tabela<TCodigoMP, 10> kMP{{
    {"01", mpDinheiro}, {"02", mpCheque}, {"03", mpCartaodeCredito}, {"04", mpCartaodeDebito},
    {"05", mpCreditoLoja}, {"10", mpValeAlimentacao}, {"11", mpValeRefeicao}, {"12", mpValePresente},
    {"13", mpValeCombustivel}, {"99", mpOutros}}};

// Descrições em UTF-8 no fonte; convertidas para CP1252 na consulta
constexpr Tabela<TCodigoMP, 10> kDescricaoMP{{
    {"Dinheiro", mpDinheiro}, {"Cheque", mpCheque}, {"Cartão de Crédito", mpCartaodeCredito},
    {"Cartão de Débito", mpCartaodeDebito}, {"Crédito Loja", mpCreditoLoja},
    {"Vale Alimentação", mpValeAlimentacao}, {"Vale Refeição", mpValeRefeicao},
    {"Vale Presente", mpValePresente}, {"Vale Combustível", mpValeCombustivel}, {"Outros", mpOutros}}};

constexpr Tabela<TindIncentivo, 2> kIncentivo{{{"1", iiSim}, {"2", iiNao}}};

constexpr Tabela<TTipoInterface, 2> kInterface{{{"ETHE", infETHE}, {"WIFI", infWIFI}}};
// Empty text reads as segNONE with ok true, since the lengths match.
constexpr Tabela<TSegSemFio, 6> kSeg{{
    {"", segNONE}, {"WEP", segWEP}, {"WPA", segWPA}, {"WPA2", segWPA2},
    {"WPAPERSONAL", segWPA_PERSONAL}, {"WPAENTERPRISE", segWPA_ENTERPRISE}}};
constexpr Tabela<TTipoLan, 3> kLan{{{"DHCP", lanDHCP}, {"PPPoE", lanPPPoE}, {"IPFIX", lanIPFIX}}};

constexpr Tabela<TStatusLan, 2> kStatusLan{{{"CONECTADO", slCONECTADO}, {"NAO_CONECTADO", slNAO_CONECTADO}}};
constexpr Tabela<TNivelBateria, 3> kBateria{{{"ALTO", nbALTO}, {"MEDIO", nbMEDIO}, {"BAIXO", nbBAIXO}}};
constexpr Tabela<TEstadoOperacao, 5> kEstado{{
    {"DESBLOQUEADO", eoDESBLOQUEADO}, {"BLOQUEIO_SEFAZ", eoBLOQUEIO_SEFAZ},
    {"BLOQUEIO_CONTRIBUINTE", eoBLOQUEIO_CONTRIBUINTE}, {"BLOQUEIO_AUTONOMO", eoBLOQUEIO_AUTONOMO},
    {"BLOQUEIO_DESATIVACAO", eoBLOQUEIO_DESATIVACAO}}};
// clang-format on

}  // namespace

// Each span refers to an array of this file, and its length is the array's size.
#define QUIR_DEFINE(Tipo, escr, leit)                                         \
    const std::span<const TCodigo<Tipo>> TabelaCodigos<Tipo>::escrita = escr; \
    const std::span<const TCodigo<Tipo>> TabelaCodigos<Tipo>::leitura = leit;
QUIR_DEFINE(TTipoAmbiente, kAmbiente, kAmbiente)
QUIR_DEFINE(TOrigemMercadoria, kOrigem, kOrigem)
QUIR_DEFINE(TCSTIcms, kCstEscrita, kCstLeitura)
QUIR_DEFINE(TCSOSNIcms, kCsosnEscrita, kCsosnLeitura)
QUIR_DEFINE(TCstPis, kPis, kPis)
QUIR_DEFINE(TCstCofins, kCofins, kCofins)
QUIR_DEFINE(TRegTrib, kRegTrib, kRegTrib)
QUIR_DEFINE(TRegTribISSQN, kRegTribISSQN, kRegTribISSQN)
QUIR_DEFINE(TindRatISSQN, kRatISSQN, kRatISSQN)
QUIR_DEFINE(TindRegra, kRegra, kRegra)
QUIR_DEFINE(TCodigoMP, kMP, kMP)
QUIR_DEFINE(TindIncentivo, kIncentivo, kIncentivo)
QUIR_DEFINE(TTipoInterface, kInterface, kInterface)
QUIR_DEFINE(TSegSemFio, kSeg, kSeg)
QUIR_DEFINE(TTipoLan, kLan, kLan)
QUIR_DEFINE(TStatusLan, kStatusLan, kStatusLan)
QUIR_DEFINE(TNivelBateria, kBateria, kBateria)
QUIR_DEFINE(TEstadoOperacao, kEstado, kEstado)
#undef QUIR_DEFINE

std::string DescricaoMP(TCodigoMP valor) {
    // Converted to CP1252 after the lookup; a value missing from the table gives an empty string.
    return Utf8ParaCp1252(ValorParaTexto(valor, std::span<const TCodigo<TCodigoMP>>(kDescricaoMP)));
}

}  // namespace quir
