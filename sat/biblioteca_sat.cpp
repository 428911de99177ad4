/*
 * Binds the SAT operations to a vendor library loaded at run time through QLibrary. Inicializar
 * resolves the fifteen functions named in kNomes into funcoes_, each at the same position as its
 * name. Every operation then finds its slot by name, puts the owner's session number first, and
 * calls through a pointer cast to stdcall or cdecl. A failure while resolving unloads the library
 * and clears every slot. ConsultarUltimaSessaoFiscal is resolved separately on each call, so a
 * library that lacks it still works.
 */
#include "sat/biblioteca_sat.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "comum/caminhos.h"
#include "comum/guarda_escopo.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "sat/erro.h"
#include "sat/funcoes_sat.h"
#include "sat/quirsat.h"

#if defined(_WIN32) && !defined(_WIN64)
// Only 32-bit Windows has distinct stdcall and cdecl conventions. Elsewhere both macros are empty,
// and the two pointer types in ChamarEm are the same.
#define QUIR_STDCALL __stdcall
#define QUIR_CDECL __cdecl
#else
#define QUIR_STDCALL
#define QUIR_CDECL
#endif

namespace quir::sat {
namespace {

// As quinze em ordem alfabética, que é a ordem em que são resolvidas
// clang-format off
const char* const kNomes[] = {
    funcoes::AssociarAssinatura.nome, funcoes::AtivarSAT.nome, funcoes::AtualizarSoftwareSAT.nome,
    funcoes::BloquearSAT.nome, funcoes::CancelarUltimaVenda.nome, funcoes::ComunicarCertificadoICPBRASIL.nome,
    funcoes::ConfigurarInterfaceDeRede.nome, funcoes::ConsultarNumeroSessao.nome, funcoes::ConsultarSAT.nome,
    funcoes::ConsultarStatusOperacional.nome, funcoes::DesbloquearSAT.nome, funcoes::EnviarDadosVenda.nome,
    funcoes::ExtrairLogs.nome, funcoes::TesteFimAFim.nome, funcoes::TrocarCodigoDeAtivacao.nome};
// clang-format on

// Posição da função entre as quinze resolvidas na inicialização
std::size_t IndiceDe(std::string_view nome) {
    // Linear search over kNomes. The position found is also the slot in funcoes_, so this table
    // and kFuncoes must stay in step. A name outside the table, such as
    // ConsultarUltimaSessaoFiscal, throws logic_error.
    const auto achada = std::find(std::begin(kNomes), std::end(kNomes), nome);
    if (achada == std::end(kNomes)) throw std::logic_error("Função fora das quinze do padrão: " + std::string(nome));
    return static_cast<std::size_t>(achada - std::begin(kNomes));
}

// A slash or backslash anywhere marks the name as a path that must be mapped and checked.
bool TemPasta(const std::string& nome) {
    return nome.find('\\') != std::string::npos || nome.find('/') != std::string::npos;
}

}  // namespace

std::string TQuirSATDinamico::Nome() const {
    return convencao_ == TConvencao::stdcall_ ? "Emulador_SAT_Dinamico" : "Emulador_SAT_Dinamico_cdecl";
}

void TQuirSATDinamico::Inicializar() { LoadDLLFunctions(); }

void TQuirSATDinamico::DesInicializar() { ReleaseDLLFunctions(); }

void TQuirSATDinamico::LoadDLLFunctions() {
    // uma biblioteca incompleta não fica carregada pela metade
    const auto guarda = AoFalhar([this] { ReleaseDLLFunctions(); });
    // Skips slots that are already resolved, so calling again after a success resolves nothing
    // new.
    for (int i = 0; i < kFuncoes; ++i)
        if (!funcoes_[i]) ResolveDLLFunction(i);
}

namespace {

// Onde a biblioteca foi procurada nesta máquina: o caminho mapeado e, para "X.dll", as
// alternativas "libX.so" e "X.so" da mesma pasta; nada quando o nome já era o caminho procurado
std::string ProcuradoEm(const std::string& nomeDLL, const std::filesystem::path& caminho) {
    const std::string arquivo = caminho.filename().string();
    const bool dll = arquivo.size() > 4 && IguaisSemCaixa(arquivo.substr(arquivo.size() - 4), ".dll");
    const std::string local = Utf8ParaCp1252(caminho.string());
    // When the name is not a .dll and mapping left it unchanged, adding where it was searched
    // would only repeat the name.
    if (!dll && local == nomeDLL) return {};
    std::string texto = " (procurado nesta máquina em "_cp + local;
    if (dll) {
        const std::string base = Utf8ParaCp1252(arquivo.substr(0, arquivo.size() - 4));
        // Example: a path ending in SAT.dll adds ", libSAT.so e SAT.so na mesma pasta" to the
        // message.
        texto += ", lib" + base + ".so e " + base + ".so na mesma pasta";
    }
    return texto + ")";
}

}  // namespace

void TQuirSATDinamico::ResolveDLLFunction(int indice) {
    const std::string& nomeDLL = dono_.NomeDLL();
    // Only names with a folder go through LocalizarBiblioteca and must exist on disk. A bare name
    // is passed to QLibrary unchanged.
    std::filesystem::path caminho = TemPasta(nomeDLL) ? LocalizarBiblioteca(nomeDLL) : std::filesystem::path(nomeDLL);
    std::error_code erro;
    if (TemPasta(nomeDLL) && !std::filesystem::exists(caminho, erro))
        throw EQuirSATErro("Arquivo não encontrado: "_cp + nomeDLL + ProcuradoEm(nomeDLL, caminho));
    // Loads the library for the first slot only, and later slots reuse it. A failed load leaves
    // the slot null, so the first function raises the error and the guard in LoadDLLFunctions
    // releases everything.
    if (!biblioteca_.isLoaded()) {
        biblioteca_.setFileName(QString::fromStdString(caminho.string()));
        biblioteca_.load();
    }
    funcoes_[indice] = biblioteca_.isLoaded() ? reinterpret_cast<void*>(biblioteca_.resolve(kNomes[indice])) : nullptr;
    if (!funcoes_[indice])
        throw EQuirSATErro("Erro ao carregar a função: "_cp + kNomes[indice] + " na Biblioteca: " + nomeDLL);
}

void TQuirSATDinamico::ReleaseDLLFunctions() {
    // Clears the pointers before unloading, so no slot points into an unloaded library.
    for (void*& f : funcoes_) f = nullptr;
    if (biblioteca_.isLoaded()) biblioteca_.unload();
}

template <typename... P, typename... A>
requires ArgumentosDe<const char*(P...), int, A...> std::string TQuirSATDinamico::Chamar(
    const TFuncaoBiblioteca<const char*(P...)>& funcao, A... argumentos) {
    // Precondition: Inicializar has completed, since the slot is read as already resolved.
    return ChamarEm(funcao, funcoes_[IndiceDe(funcao.nome)], argumentos...);
}

template <typename... P, typename... A>
requires ArgumentosDe<const char*(P...), int, A...> std::string TQuirSATDinamico::ChamarEm(
    const TFuncaoBiblioteca<const char*(P...)>&, void* ponteiro, A... argumentos) {
    using TStdcall = const char*(QUIR_STDCALL*)(P...);
    using TCdecl = const char*(QUIR_CDECL*)(P...);
    // Reads the session number from the owner on every call and passes it as the first argument.
    int sessao = dono_.numeroSessao();
    const char* r = convencao_ == TConvencao::stdcall_ ? reinterpret_cast<TStdcall>(ponteiro)(sessao, argumentos...)
                                                       : reinterpret_cast<TCdecl>(ponteiro)(sessao, argumentos...);
    // A null reply from the library becomes an empty string.
    return r ? r : "";
}

std::string TQuirSATDinamico::AssociarAssinatura(const std::string& cnpjValue, const std::string& assinaturaCNPJs) {
    return Chamar(funcoes::AssociarAssinatura, dono_.CodigoDeAtivacao().c_str(), cnpjValue.c_str(),
                  assinaturaCNPJs.c_str());
}

std::string TQuirSATDinamico::AtivarSAT(int subComando, const std::string& cnpj, int cUF) {
    return Chamar(funcoes::AtivarSAT, subComando, dono_.CodigoDeAtivacao().c_str(), cnpj.c_str(), cUF);
}

std::string TQuirSATDinamico::AtualizarSoftwareSAT() {
    return Chamar(funcoes::AtualizarSoftwareSAT, dono_.CodigoDeAtivacao().c_str());
}

std::string TQuirSATDinamico::BloquearSAT() { return Chamar(funcoes::BloquearSAT, dono_.CodigoDeAtivacao().c_str()); }

std::string TQuirSATDinamico::CancelarUltimaVenda(const std::string& chave, const std::string& dadosCancelamento) {
    return Chamar(funcoes::CancelarUltimaVenda, dono_.CodigoDeAtivacao().c_str(), chave.c_str(),
                  dadosCancelamento.c_str());
}

std::string TQuirSATDinamico::ComunicarCertificadoICPBRASIL(const std::string& certificado) {
    return Chamar(funcoes::ComunicarCertificadoICPBRASIL, dono_.CodigoDeAtivacao().c_str(), certificado.c_str());
}

std::string TQuirSATDinamico::ConfigurarInterfaceDeRede(const std::string& dadosConfiguracao) {
    return Chamar(funcoes::ConfigurarInterfaceDeRede, dono_.CodigoDeAtivacao().c_str(), dadosConfiguracao.c_str());
}

std::string TQuirSATDinamico::ConsultarNumeroSessao(int cNumeroDeSessao) {
    return Chamar(funcoes::ConsultarNumeroSessao, dono_.CodigoDeAtivacao().c_str(), cNumeroDeSessao);
}

// Procurada à parte das quinze: a biblioteca sem ela segue carregada
std::optional<std::string> TQuirSATDinamico::ConsultarUltimaSessaoFiscal() {
    const auto& funcao = funcoes::ConsultarUltimaSessaoFiscal;
    // Resolved on each call and never cached, so it has no slot in funcoes_ and no part in the
    // cleanup of a failed load.
    void* ponteiro = biblioteca_.isLoaded() ? reinterpret_cast<void*>(biblioteca_.resolve(funcao.nome)) : nullptr;
    if (!ponteiro) return std::nullopt;
    return ChamarEm(funcao, ponteiro, dono_.CodigoDeAtivacao().c_str());
}

// The only operation that sends just the session number, with no activation code.
std::string TQuirSATDinamico::ConsultarSAT() { return Chamar(funcoes::ConsultarSAT); }

std::string TQuirSATDinamico::ConsultarStatusOperacional() {
    return Chamar(funcoes::ConsultarStatusOperacional, dono_.CodigoDeAtivacao().c_str());
}

std::string TQuirSATDinamico::DesbloquearSAT() {
    return Chamar(funcoes::DesbloquearSAT, dono_.CodigoDeAtivacao().c_str());
}

std::string TQuirSATDinamico::EnviarDadosVenda(const std::string& dadosVenda) {
    return Chamar(funcoes::EnviarDadosVenda, dono_.CodigoDeAtivacao().c_str(), dadosVenda.c_str());
}

std::string TQuirSATDinamico::ExtrairLogs() { return Chamar(funcoes::ExtrairLogs, dono_.CodigoDeAtivacao().c_str()); }

std::string TQuirSATDinamico::TesteFimAFim(const std::string& dadosVenda) {
    return Chamar(funcoes::TesteFimAFim, dono_.CodigoDeAtivacao().c_str(), dadosVenda.c_str());
}

std::string TQuirSATDinamico::TrocarCodigoDeAtivacao(const std::string& codigoDeAtivacao, int opcao,
                                                     const std::string& novoCodigo) {
    // An empty code falls back to the owner's activation code.
    std::string codigo = codigoDeAtivacao.empty() ? dono_.CodigoDeAtivacao() : codigoDeAtivacao;
    return Chamar(funcoes::TrocarCodigoDeAtivacao, codigo.c_str(), opcao, novoCodigo.c_str(), novoCodigo.c_str());
}

}  // namespace quir::sat
