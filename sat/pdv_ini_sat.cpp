// Seções de equipamento do "PDV.INI" e cópia das páginas do SAT para o componente
#include "sat/pdv_ini_sat.h"

#include "comum/caminhos.h"
#include "comum/instalacao.h"
#include "comum/ini.h"
#include "comum/numeros.h"
#include "comum/texto.h"

#include <algorithm>
#include <cstdint>

namespace quir::sat {
namespace {

// The section names are shared by the readers, the writers and ChavesPdvIniEquipamento, so
// renaming one changes all three at once.
constexpr const char* SecaoSAT = "SAT";
constexpr const char* SecaoImpressora = "PosPrinter";
constexpr const char* SecaoEmit = "Emit";
constexpr const char* SecaoSwH = "SwH";
// Fallback used twice: as the INI default in LerSecaoSAT and, through LerVersaoDadosEnt, whenever
// the page text cannot be parsed.
constexpr double VersaoPadrao = 0.07;

// Chaves booleanas da seção "SAT", na ordem do arquivo
struct TChaveBool {
    const char* chave;
    // A pointer to member lets one table drive reading, writing and the key listing alike.
    bool TValoresPaginaSAT::*campo;
};
// Listed, written and read in this order after the fixed SAT keys; a field added here is read
// (default true), saved and listed with no other change.
constexpr TChaveBool ChavesBoolSAT[] = {
    {"FormatarXML", &TValoresPaginaSAT::formatarXML},       {"SalvarCFe", &TValoresPaginaSAT::salvarCFe},
    {"SalvarCFeCanc", &TValoresPaginaSAT::salvarCFeCanc},   {"SalvarEnvio", &TValoresPaginaSAT::salvarEnvio},
    {"SepararPorCNPJ", &TValoresPaginaSAT::separarPorCNPJ}, {"SepararPorMES", &TValoresPaginaSAT::separarPorMes},
};

// Chaves inteiras da impressora: o valor atual é o padrão da leitura
struct TChaveInteira {
    const char* chave;
    // Same pointer-to-member scheme as TChaveBool, for int fields.
    int TValoresPaginaSAT::*campo;
};
// clang-format off
constexpr TChaveInteira ChavesImpressora[] = {
    {"Modelo", &TValoresPaginaSAT::impressoraModelo}, {"PaginaDeCodigo", &TValoresPaginaSAT::impressoraPagina},
    {"Colunas", &TValoresPaginaSAT::colunas},         {"EspacoLinhas", &TValoresPaginaSAT::espacoLinhas},
    {"LinhasEntreCupons", &TValoresPaginaSAT::linhasEntreCupons},
};
// clang-format on

int LerInteiroIni(const TArquivoIni& ini, const char* secao, const char* chave, int padrao) {
    // LerInteiro gives a 64-bit value; anything outside int range falls back to the default
    // instead of being truncated, e.g. 5000000000 yields padrao.
    const int64_t v = ini.LerInteiro(secao, chave, padrao);
    return v < INT32_MIN || v > INT32_MAX ? padrao : static_cast<int>(v);
}

// std::clamp needs minimo <= maximo; every caller here passes constant bounds in that order.
int Limitar(int valor, int minimo, int maximo) { return std::clamp(valor, minimo, maximo); }

void LerSecaoSAT(const TArquivoIni& ini, TValoresPaginaSAT& v) {
    // A Modelo outside satNenhum..mfe_Integrador_XML falls back to satDinamico_stdcall, so
    // v.modelo always stays inside the list range.
    const int modelo = LerInteiroIni(ini, SecaoSAT, "Modelo", satDinamico_stdcall);
    v.modelo = modelo >= satNenhum && modelo <= mfe_Integrador_XML ? modelo : satDinamico_stdcall;
    v.arqLog = ini.LerTexto(SecaoSAT, "ArqLog", "QuirSAT.log");
    v.nomeDLL = ini.LerTexto(SecaoSAT, "NomeDLL", NomeDLLPadraoSAT);
    // With no key, the installation's activation code for the default fabricante is used.
    v.codigoAtivacao = ini.LerTexto(SecaoSAT, "CodigoAtivacao", Instalacao().codigoAtivacaoBematech);
    v.codigoUF = ini.LerTexto(SecaoSAT, "CodigoUF", "11");
    v.numeroCaixa = Limitar(LerInteiroIni(ini, SecaoSAT, "NumeroCaixa", 1), NumeroCaixaMinimo, NumeroCaixaMaximo);
    // Only 2 selects homologation; 1, a missing key (default 1) or any other number such as 3
    // gives production. GravarSecaoSAT writes back 2 or 1.
    v.ambiente = LerInteiroIni(ini, SecaoSAT, "Ambiente", 1) == 2 ? taHomologacao : taProducao;
    v.paginaDeCodigo = Limitar(LerInteiroIni(ini, SecaoSAT, "PaginaDeCodigo", 0), 0, PaginaCodigoMaxima);
    // utf8 has no key of its own: it follows the code page, so a stored 65001 checks the UTF8 box
    // on the page.
    v.utf8 = v.paginaDeCodigo == 65001;
    // Stored as a real but shown as text; e.g. 0.07 becomes "0.07" because the separator is always
    // '.'.
    v.versaoDadosEnt = VersaoDadosEntParaTexto(ini.LerReal(SecaoSAT, "versaoDadosEnt", VersaoPadrao));
    // Each key missing from the file reads as true, matching the struct defaults.
    for (const auto& [chave, campo] : ChavesBoolSAT) v.*campo = ini.LerBool(SecaoSAT, chave, true);
}

// Unlike the SAT section, the defaults here are the values already in v, so a missing key keeps
// what the page showed.
void LerSecaoImpressora(const TArquivoIni& ini, TValoresPaginaSAT& v) {
    for (const auto& [chave, campo] : ChavesImpressora)
        v.*campo = Limitar(LerInteiroIni(ini, SecaoImpressora, chave, v.*campo), 0, ImpressoraNumeroMaximo);
    // Narrower clamp after the generic 0..ImpressoraNumeroMaximo one: a stored 12 ends as 6.
    v.impressoraModelo = Limitar(v.impressoraModelo, 0, 6);
    v.impressoraPagina = Limitar(v.impressoraPagina, 0, 6);
    v.impressoraPorta = ini.LerTexto(SecaoImpressora, "Porta", v.impressoraPorta);
    // Unlike Porta, the parameters reset to empty when the key is missing.
    v.impressoraParametros = ini.LerTexto(SecaoImpressora, "ParamsString", "");
}

// Only reached with a fabricante other than Nenhum; CNPJ, IE and Assinatura default to that
// fabricante's homologation values, while IM and the software-house CNPJ have fixed defaults.
void LerEmitente(const TArquivoIni& ini, TValoresPaginaSAT& v, TFabricanteSAT fabricante) {
    const TPadroesFabricanteSAT padrao = PadroesFabricanteSAT(fabricante);
    v.emitCNPJ = ini.LerTexto(SecaoEmit, "CNPJ", padrao.emitCNPJ);
    v.emitIE = ini.LerTexto(SecaoEmit, "IE", padrao.emitIE);
    v.emitIM = ini.LerTexto(SecaoEmit, "IM", "");
    v.swhCNPJ = ini.LerTexto(SecaoSwH, "CNPJ", CNPJSwHousePadrao);
    v.swhAssinatura = ini.LerTexto(SecaoSwH, "Assinatura", padrao.swhAssinatura);
}

void LerOutras(const TArquivoIni& ini, TValoresPaginaSAT& v) {
    // Read but never written: GravarOutras skips the "Fortes" section.
    v.imprimir2Vias = ini.LerBool("Fortes", "Imprime 2 vias", true);
    v.imprimirItemUmaLinha = ini.LerBool("EscPos", "ImprimirItemUmaLinha", v.imprimirItemUmaLinha);
    // The rede arrays are indexed in step with ChavesRedeInteiras and ChavesRedeTexto; missing
    // keys give 0 and "".
    for (std::size_t i = 0; i < ChavesRedeInteiras.size(); ++i)
        v.rede.inteiros[i] = LerInteiroIni(ini, "Rede", ChavesRedeInteiras[i], 0);
    for (std::size_t i = 0; i < ChavesRedeTexto.size(); ++i)
        v.rede.textos[i] = ini.LerTexto("Rede", ChavesRedeTexto[i], "");
}

void GravarSecaoSAT(TArquivoIni& ini, const TValoresPaginaSAT& v) {
    // Written here but not read back by LerSecaoSAT, so modoSAT keeps whatever the caller had in
    // it when reading.
    ini.GravarBool(SecaoSAT, "SAT", v.modoSAT);
    ini.GravarInteiro(SecaoSAT, "Modelo", v.modelo);
    ini.GravarTexto(SecaoSAT, "ArqLog", v.arqLog);
    ini.GravarTexto(SecaoSAT, "NomeDLL", v.nomeDLL);
    ini.GravarTexto(SecaoSAT, "CodigoAtivacao", v.codigoAtivacao);
    ini.GravarTexto(SecaoSAT, "CodigoUF", v.codigoUF);
    ini.GravarInteiro(SecaoSAT, "NumeroCaixa", v.numeroCaixa);
    ini.GravarInteiro(SecaoSAT, "Ambiente", v.ambiente == taHomologacao ? 2 : 1);
    ini.GravarInteiro(SecaoSAT, "PaginaDeCodigo", v.paginaDeCodigo);
    // The page text is parsed back to a number; unreadable text writes 0.07, so the key always
    // holds a real.
    ini.GravarReal(SecaoSAT, "versaoDadosEnt", LerVersaoDadosEnt(v.versaoDadosEnt));
    for (const auto& [chave, campo] : ChavesBoolSAT) ini.GravarBool(SecaoSAT, chave, v.*campo);
}

void GravarSecaoImpressora(TArquivoIni& ini, const TValoresPaginaSAT& v) {
    for (const auto& [chave, campo] : ChavesImpressora) ini.GravarInteiro(SecaoImpressora, chave, v.*campo);
    ini.GravarTexto(SecaoImpressora, "Porta", v.impressoraPorta);
    ini.GravarTexto(SecaoImpressora, "ParamsString", v.impressoraParametros);
}

void GravarEmitente(TArquivoIni& ini, const TValoresPaginaSAT& v) {
    ini.GravarTexto(SecaoEmit, "CNPJ", v.emitCNPJ);
    ini.GravarTexto(SecaoEmit, "IE", v.emitIE);
    ini.GravarTexto(SecaoEmit, "IM", v.emitIM);
    // Each optional value is written only when set. RTSimplesNacional is stored as 1 and any other
    // regime as 3.
    if (v.regTrib) ini.GravarInteiro(SecaoEmit, "RegTributario", *v.regTrib == RTSimplesNacional ? 1 : 3);
    // Stored as the enumerator's position plus one, so the first enumerator is 1, matching the
    // 1..7 range listed for this key.
    if (v.regTribISSQN) ini.GravarInteiro(SecaoEmit, "RegTribISSQN", static_cast<int>(*v.regTribISSQN) + 1);
    // Stored inverted: irSim is 0, the other value 1.
    if (v.indRatISSQN) ini.GravarInteiro(SecaoEmit, "IndRatISSQN", *v.indRatISSQN == irSim ? 0 : 1);
    ini.GravarTexto(SecaoSwH, "CNPJ", v.swhCNPJ);
    ini.GravarTexto(SecaoSwH, "Assinatura", v.swhAssinatura);
}

void GravarOutras(TArquivoIni& ini, const TValoresPaginaSAT& v) {
    ini.GravarBool("EscPos", "ImprimirItemUmaLinha", v.imprimirItemUmaLinha);
    for (std::size_t i = 0; i < ChavesRedeInteiras.size(); ++i)
        ini.GravarInteiro("Rede", ChavesRedeInteiras[i], v.rede.inteiros[i]);
    for (std::size_t i = 0; i < ChavesRedeTexto.size(); ++i)
        ini.GravarTexto("Rede", ChavesRedeTexto[i], v.rede.textos[i]);
}

}  // namespace

// Homologation defaults per fabricante; the second one leaves nomeDLL empty (no change to the DLL
// field), and Nenhum returns every field empty.
TPadroesFabricanteSAT PadroesFabricanteSAT(TFabricanteSAT fabricante) {
    const TInstalacao& inst = Instalacao();
    switch (fabricante) {
        case TFabricanteSAT::Bematech:
            return {inst.codigoAtivacaoBematech, NomeDLLPadraoSAT,    "82373077000171", "111111111111",
                    CNPJSwHousePadrao,           inst.assinaturaTeste};
        case TFabricanteSAT::Daruma:
            return {inst.codigoAtivacaoDaruma, std::nullopt,        "45170289000125", "688023460111",
                    CNPJSwHousePadrao,         inst.assinaturaTeste};
        case TFabricanteSAT::Nenhum: break;
    }
    return {};
}

// Compared after trimming on both sides, e.g. " X " matches "X"; a blank code also counts, so an
// empty field may be filled by the defaults.
bool CodigoAtivacaoDeHomologacao(const std::string& codigo) {
    const TInstalacao& inst = Instalacao();
    const std::string aparado = Aparar(codigo);
    return aparado.empty() || aparado == Aparar(inst.codigoAtivacaoBematech) ||
           aparado == Aparar(inst.codigoAtivacaoDaruma);
}

std::string NomeDLLFabricanteSAT(TFabricanteSAT fabricante) {
    return fabricante == TFabricanteSAT::Daruma ? "C:\\Quir\\Pdv\\dllsat.dll" : NomeDLLPadraoSAT;
}

std::string SiteFabricanteSAT(TFabricanteSAT fabricante) {
    return fabricante == TFabricanteSAT::Daruma ? Instalacao().siteDaruma : Instalacao().siteBematech;
}

TFabricanteSAT FabricanteSATDoCodigo(std::string_view codigo) {
    // Case-insensitive after trimming: " da " and "Da" match; every other code, empty included,
    // gives the default fabricante.
    return MaiusculasAnsi(Aparar(codigo)) == "DA" ? TFabricanteSAT::Daruma : TFabricanteSAT::Bematech;
}

double LerVersaoDadosEnt(const std::string& texto) {
    // A comma separator is swapped for '.', e.g. "0,08" reads 0.08; empty or unreadable text gives
    // 0.07.
    const auto valor = LerReal(TrocarTodos(Aparar(texto), ",", "."), '.');
    return valor ? *valor : VersaoPadrao;
}

std::string VersaoDadosEntParaTexto(double versao) { return RealParaTexto(versao, '.'); }

// Checking always replaces the page with 65001; unchecking turns 65001 into 0 and leaves any other
// page as it was, e.g. 850 stays 850.
int PaginaCodigoComUTF8(int pagina, bool utf8) {
    if (utf8) return 65001;
    return pagina == 65001 ? 0 : pagina;
}

const std::vector<TChavePdvIni>& ChavesPdvIniEquipamento() {
    using T = TTipoChavePdvIni;
    // Built once, on the first call, by a lambda in a static initializer; the order is the fixed
    // SAT keys, the bool table, the printer table, then Emit, SwH and Rede.
    static const std::vector<TChavePdvIni> chaves = [] {
        std::vector<TChavePdvIni> c = {
            {SecaoSAT, "SAT", T::Booleana},
            {SecaoSAT, "Modelo", T::Inteira, satNenhum, mfe_Integrador_XML},
            {SecaoSAT, "ArqLog", T::Texto},
            {SecaoSAT, "NomeDLL", T::Texto},
            {SecaoSAT, "CodigoAtivacao", T::Texto, 0, 0, true},
            {SecaoSAT, "CodigoUF", T::Inteira, 11, 53},
            {SecaoSAT, "NumeroCaixa", T::Inteira, NumeroCaixaMinimo, NumeroCaixaMaximo},
            {SecaoSAT, "Ambiente", T::Inteira, 1, 2},
            {SecaoSAT, "PaginaDeCodigo", T::Inteira, 0, PaginaCodigoMaxima},
            {SecaoSAT, "versaoDadosEnt", T::Real},
        };
        for (const auto& [chave, campo] : ChavesBoolSAT) c.push_back({SecaoSAT, chave, T::Booleana});
        for (const auto& [chave, campo] : ChavesImpressora)
            c.push_back({SecaoImpressora, chave, T::Inteira, 0, ImpressoraNumeroMaximo});
        c.push_back({SecaoImpressora, "Porta", T::Texto});
        c.push_back({SecaoImpressora, "ParamsString", T::Texto});
        for (const char* chave : {"CNPJ", "IE", "IM"}) c.push_back({SecaoEmit, chave, T::Texto});
        c.push_back({SecaoEmit, "RegTributario", T::Inteira, 1, 3});
        c.push_back({SecaoEmit, "RegTribISSQN", T::Inteira, 1, 7});
        c.push_back({SecaoEmit, "IndRatISSQN", T::Inteira, 0, 1});
        c.push_back({SecaoSwH, "CNPJ", T::Texto});
        // Flagged secret like CodigoAtivacao, so listings never show its value.
        c.push_back({SecaoSwH, "Assinatura", T::Texto, 0, 0, true});
        for (const char* chave : ChavesRedeInteiras) c.push_back({"Rede", chave, T::Inteira, 0, 65535});
        for (const char* chave : ChavesRedeTexto) {
            const std::string_view nome = chave;
            // Secret by name: the same three Rede keys that MascararRede hides in the log.
            c.push_back({"Rede", chave, T::Texto, 0, 0, nome == "codigo" || nome == "senha" || nome == "proxy_senha"});
        }
        return c;
    }();
    return chaves;
}

void LerPdvIniSAT(const std::filesystem::path& arquivo, TValoresPaginaSAT& valores, TFabricanteSAT fabricante) {
    // The order below matters because LerSecaoImpressora takes the values already in valores as
    // defaults.
    const TArquivoIni ini(arquivo);
    LerSecaoSAT(ini, valores);
    LerSecaoImpressora(ini, valores);
    // With Nenhum, the Emit and SwH fields keep the values they already had.
    if (fabricante != TFabricanteSAT::Nenhum) LerEmitente(ini, valores, fabricante);
    LerOutras(ini, valores);
}

void GravarPdvIniSAT(const std::filesystem::path& arquivo, const TValoresPaginaSAT& valores) {
    TArquivoIni ini(arquivo);
    GravarSecaoSAT(ini, valores);
    GravarSecaoImpressora(ini, valores);
    GravarEmitente(ini, valores);
    GravarOutras(ini, valores);
    // Nothing reaches the file until Salvar, after all four sections have been set.
    ini.Salvar();
}

// Nome de log sem pasta fica na pasta do programa, onde a página o abre (e não na pasta de
// trabalho de quem iniciou o programa); vazio continua sem log
std::string ArquivoLogSAT(const std::string& nome) {
    // A drive letter ("C:...") or a leading slash counts as a full path; e.g. "logs\\a.log" goes
    // under the program folder, "C:\\a.log" stays as given.
    const bool comUnidade = nome.size() >= 2 && nome[1] == ':';
    const bool daRaiz = !nome.empty() && (nome[0] == '\\' || nome[0] == '/');
    // A blank or whitespace-only name is returned unchanged, so no log is kept.
    if (Aparar(nome).empty() || comUnidade || daRaiz) return nome;
    return (PastaPrograma() / nome).string();
}

void AplicarConfiguracaoSAT(const TValoresPaginaSAT& v, TQuirSAT& sat) {
    // Modelo goes first: it throws for mfe_Integrador_XML or while the SAT is initialized, before
    // any other setting is copied.
    sat.Modelo(static_cast<TQuirSATModelo>(v.modelo));
    sat.ArqLOG = ArquivoLogSAT(v.arqLog);
    sat.NomeDLL(v.nomeDLL);
    sat.Config.ide_numeroCaixa = v.numeroCaixa;
    sat.Config.ide_tpAmb = v.ambiente;
    sat.Config.ide_CNPJ = v.swhCNPJ;
    sat.Config.emit_CNPJ = v.emitCNPJ;
    sat.Config.emit_IE = v.emitIE;
    sat.Config.emit_IM = v.emitIM;
    if (v.regTrib) sat.Config.emit_cRegTrib = *v.regTrib;
    if (v.regTribISSQN) sat.Config.emit_cRegTribISSQN = *v.regTribISSQN;
    if (v.indRatISSQN) sat.Config.emit_indRatISSQN = *v.indRatISSQN;
    sat.Config.PaginaDeCodigo(v.paginaDeCodigo);
    sat.Config.EhUTF8(v.utf8);
    // The page text is parsed here; unreadable text sends 0.07 to the component.
    sat.Config.infCFe_versaoDadosEnt = LerVersaoDadosEnt(v.versaoDadosEnt);
    sat.ConfigArquivos.SalvarCFe = v.salvarCFe;
    sat.ConfigArquivos.SalvarCFeCanc = v.salvarCFeCanc;
    sat.ConfigArquivos.SalvarEnvio = v.salvarEnvio;
    sat.ConfigArquivos.SepararPorCNPJ = v.separarPorCNPJ;
    sat.ConfigArquivos.SepararPorMes(v.separarPorMes);
}

}  // namespace quir::sat
