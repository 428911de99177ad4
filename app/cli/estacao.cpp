/*
 * Prepares the PDV station for a command the way the window does. ConferirEstacao requires PDV.INI
 * in the program folder and turns unreadable settings files into warnings. TPdvIniGuardado keeps a
 * copy of PDV.INI so it can be put back. AbrirBanco starts the database session through
 * IniciarSessao and picks the company and establishment. FecharComoAJanela ends that session
 * through EncerrarSessao after a registration.
 */
#include "app/cli/estacao.h"

#include <algorithm>
#include <filesystem>

#include "app/cli/falha.h"
#include "comum/arquivo.h"
#include "comum/caminhos.h"
#include "comum/ini.h"
#include "comum/instalacao.h"
#include "comum/paginacodigo.h"

namespace quir::cli {

// The error_code overload keeps exists() from throwing, so a folder that cannot be inspected is
// reported the same way as a missing PDV.INI.
std::vector<std::string> ConferirEstacao() {
    std::error_code erro;
    const std::filesystem::path pdvIni = PastaPrograma() / "PDV.INI";
    if (!std::filesystem::exists(pdvIni, erro))
        throw EFalhaComando(TCodigoSaida::Estacao, "PDV.INI não encontrado em "_cp +
                                                       Utf8ParaCp1252(PastaPrograma().string()) +
                                                       ": rode o comando na pasta do PDV ou indique-a com --pasta."_cp);
    std::vector<std::string> avisos;
    // A PDV.INI that exists but cannot be read does not stop the command: it only adds a warning,
    // and the defaults apply.
    if (const std::string erroIni = TArquivoIni(pdvIni).ErroLeitura(); !erroIni.empty())
        avisos.push_back(erroIni + " Valem os valores padrão do PDV.INI, e ele não será gravado."_cp);
    if (!Instalacao().erroArquivo.empty())
        avisos.push_back(Instalacao().erroArquivo + " Valem os valores de fábrica."_cp);
    return avisos;
}

namespace {

// Reads of PDV.INI are capped at 4 MiB (4 * 1024 * 1024 bytes).
constexpr std::size_t kLimitePdvIni = 4 * 1024 * 1024;

std::filesystem::path ArquivoPdvIni() { return PastaPrograma() / "PDV.INI"; }

// Any exception from the read, including one caused by a file above the cap, turns into nullopt
// instead of propagating.
std::optional<std::string> ConteudoPdvIni() {
    try {
        return LerArquivoLimitado(ArquivoPdvIni(), kLimitePdvIni);
    } catch (const std::exception&) {
        return std::nullopt;  // ilegível: ele não é gravado (ConferirEstacao avisa)
    }
}

}  // namespace

// The copy is taken at construction; Rodar builds it only for commands that both write and use the
// station, and only after ConferirEstacao has passed.
TPdvIniGuardado::TPdvIniGuardado() : conteudo_(ConteudoPdvIni()) {}

void TPdvIniGuardado::Devolver() const {
    // Writes only when there was a copy and the file now differs from it. A file that cannot be
    // read now yields nullopt, which also differs from the stored string, so it is rewritten too.
    if (conteudo_ && ConteudoPdvIni() != conteudo_) GravarArquivoInteiro(ArquivoPdvIni(), *conteudo_);
}

TEstacaoBanco AbrirBanco(TDM& dm, TOperador& operador, char modo, const TEscolhaEstacao& escolha) {
    // OpcaoModo becomes a one-character string, kModoECF ('1') or kModoSAT ('2').
    dm.OpcaoModo.assign(1, modo);
    const std::optional<TInicioBanco> inicio = dm.IniciarSessao(operador);
    // The empty message marks a failure that was already shown, so Rodar prints no second text for
    // it.
    if (!inicio) throw EFalhaComando(TCodigoSaida::Banco, "");
    TEstacaoBanco r;
    // A requested company wins over empresaInicial; the search below then looks it up in the
    // companies the session returned.
    r.empresa = escolha.empresa ? escolha.empresa : inicio->empresaInicial;
    const auto empresa = std::find_if(inicio->empresas.begin(), inicio->empresas.end(),
                                      [&](const TEmpresa& e) { return r.empresa == e.codigo; });
    // Only a requested company must exist; a default company missing from the list just leaves
    // textoEmpresa empty.
    if (escolha.empresa && empresa == inicio->empresas.end())
        throw EFalhaComando(TCodigoSaida::Argumentos,
                            "Empresa " + std::to_string(*escolha.empresa) + " não cadastrada em PDV_EMPRESA."_cp);
    if (empresa != inicio->empresas.end()) r.textoEmpresa = empresa->descricao;
    // The chosen company's establishments come from SairEmpresa, so the establishment search below
    // only sees that company's.
    const std::vector<TEstabelecimento> daEmpresa = dm.SairEmpresa(r.empresa);
    const std::optional<std::string> pedido = escolha.estabelecimento ? escolha.estabelecimento
                                                                      : inicio->estabelecimentoInicial;
    const auto estabelecimento = std::find_if(daEmpresa.begin(), daEmpresa.end(),
                                              [&](const TEstabelecimento& e) { return pedido == e.codigo; });
    if (escolha.estabelecimento && estabelecimento == daEmpresa.end())
        throw EFalhaComando(TCodigoSaida::Argumentos, "Estabelecimento " + *escolha.estabelecimento +
                                                          " não é da empresa "_cp + dm.CodigoEmpresa + ".");
    if (estabelecimento != daEmpresa.end()) r.estabelecimento = *estabelecimento;
    // When no establishment matched, SairEstabelecimento receives nullopt.
    dm.SairEstabelecimento(r.estabelecimento ? std::optional(r.estabelecimento->codigo) : std::nullopt);
    return r;
}

void FecharComoAJanela(TDM& dm, TOperador& operador, const std::function<void()>& secoesEquipamentos) {
    // The registration is already recorded when this runs, so a failed close maps to the Banco
    // exit code with a message saying only the closing step failed.
    if (!dm.EncerrarSessao(operador, secoesEquipamentos, true))
        throw EFalhaComando(TCodigoSaida::Banco,
                            "O registro foi gravado, mas o fechamento não: os arquivos de exportação ou o PDV.INI "
                            "não foram atualizados."_cp);
}

}  // namespace quir::cli
