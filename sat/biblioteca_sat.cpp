#include "sat/biblioteca_sat.h"

#include <filesystem>
#include <system_error>

#include "comum/caminhos.h"
#include "comum/guarda_escopo.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "sat/erro.h"
#include "sat/quirsat.h"

#if defined(_WIN32) && !defined(_WIN64)
#define QUIR_STDCALL __stdcall
#define QUIR_CDECL __cdecl
#else
#define QUIR_STDCALL
#define QUIR_CDECL
#endif

namespace quir::sat {
namespace {

// Em ordem alfabética, que é a ordem em que são resolvidas
// clang-format off
const char* const kNomes[] = {
    "AssociarAssinatura", "AtivarSAT", "AtualizarSoftwareSAT", "BloquearSAT", "CancelarUltimaVenda",
    "ComunicarCertificadoICPBRASIL", "ConfigurarInterfaceDeRede", "ConsultarNumeroSessao", "ConsultarSAT",
    "ConsultarStatusOperacional", "DesbloquearSAT", "EnviarDadosVenda", "ExtrairLogs", "TesteFimAFim",
    "TrocarCodigoDeAtivacao"};
// clang-format on

// clang-format off
enum TFuncao {
    fAssociarAssinatura, fAtivarSAT, fAtualizarSoftwareSAT, fBloquearSAT, fCancelarUltimaVenda,
    fComunicarCertificadoICPBRASIL, fConfigurarInterfaceDeRede, fConsultarNumeroSessao, fConsultarSAT,
    fConsultarStatusOperacional, fDesbloquearSAT, fEnviarDadosVenda, fExtrairLogs, fTesteFimAFim,
    fTrocarCodigoDeAtivacao
};
// clang-format on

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
    if (!dll && local == nomeDLL) return {};
    std::string texto = " (procurado nesta máquina em "_cp + local;
    if (dll) {
        const std::string base = Utf8ParaCp1252(arquivo.substr(0, arquivo.size() - 4));
        texto += ", lib" + base + ".so e " + base + ".so na mesma pasta";
    }
    return texto + ")";
}

}  // namespace

void TQuirSATDinamico::ResolveDLLFunction(int indice) {
    const std::string& nomeDLL = dono_.NomeDLL();
    std::filesystem::path caminho = TemPasta(nomeDLL) ? LocalizarBiblioteca(nomeDLL) : std::filesystem::path(nomeDLL);
    std::error_code erro;
    if (TemPasta(nomeDLL) && !std::filesystem::exists(caminho, erro))
        throw EQuirSATErro("Arquivo não encontrado: "_cp + nomeDLL + ProcuradoEm(nomeDLL, caminho));
    if (!biblioteca_.isLoaded()) {
        biblioteca_.setFileName(QString::fromStdString(caminho.string()));
        biblioteca_.load();
    }
    funcoes_[indice] = biblioteca_.isLoaded() ? reinterpret_cast<void*>(biblioteca_.resolve(kNomes[indice])) : nullptr;
    if (!funcoes_[indice])
        throw EQuirSATErro("Erro ao carregar a função: "_cp + kNomes[indice] + " na Biblioteca: " + nomeDLL);
}

void TQuirSATDinamico::ReleaseDLLFunctions() {
    for (void*& f : funcoes_) f = nullptr;
    if (biblioteca_.isLoaded()) biblioteca_.unload();
}

template <typename... A>
std::string TQuirSATDinamico::Chamar(int indice, A... argumentos) {
    return ChamarEm(funcoes_[indice], argumentos...);
}

template <typename... A>
std::string TQuirSATDinamico::ChamarEm(void* funcao, A... argumentos) {
    using TStdcall = const char*(QUIR_STDCALL*)(int, A...);
    using TCdecl = const char*(QUIR_CDECL*)(int, A...);
    int sessao = dono_.numeroSessao();
    const char* r = convencao_ == TConvencao::stdcall_ ? reinterpret_cast<TStdcall>(funcao)(sessao, argumentos...)
                                                       : reinterpret_cast<TCdecl>(funcao)(sessao, argumentos...);
    return r ? r : "";
}

std::string TQuirSATDinamico::AssociarAssinatura(const std::string& cnpjValue, const std::string& assinaturaCNPJs) {
    return Chamar(fAssociarAssinatura, dono_.CodigoDeAtivacao().c_str(), cnpjValue.c_str(), assinaturaCNPJs.c_str());
}

std::string TQuirSATDinamico::AtivarSAT(int subComando, const std::string& cnpj, int cUF) {
    return Chamar(fAtivarSAT, subComando, dono_.CodigoDeAtivacao().c_str(), cnpj.c_str(), cUF);
}

std::string TQuirSATDinamico::AtualizarSoftwareSAT() {
    return Chamar(fAtualizarSoftwareSAT, dono_.CodigoDeAtivacao().c_str());
}

std::string TQuirSATDinamico::BloquearSAT() { return Chamar(fBloquearSAT, dono_.CodigoDeAtivacao().c_str()); }

std::string TQuirSATDinamico::CancelarUltimaVenda(const std::string& chave, const std::string& dadosCancelamento) {
    return Chamar(fCancelarUltimaVenda, dono_.CodigoDeAtivacao().c_str(), chave.c_str(), dadosCancelamento.c_str());
}

std::string TQuirSATDinamico::ComunicarCertificadoICPBRASIL(const std::string& certificado) {
    return Chamar(fComunicarCertificadoICPBRASIL, dono_.CodigoDeAtivacao().c_str(), certificado.c_str());
}

std::string TQuirSATDinamico::ConfigurarInterfaceDeRede(const std::string& dadosConfiguracao) {
    return Chamar(fConfigurarInterfaceDeRede, dono_.CodigoDeAtivacao().c_str(), dadosConfiguracao.c_str());
}

std::string TQuirSATDinamico::ConsultarNumeroSessao(int cNumeroDeSessao) {
    return Chamar(fConsultarNumeroSessao, dono_.CodigoDeAtivacao().c_str(), cNumeroDeSessao);
}

// Procurada à parte das quinze: a biblioteca sem ela segue carregada
std::optional<std::string> TQuirSATDinamico::ConsultarUltimaSessaoFiscal() {
    void* funcao = biblioteca_.isLoaded() ? reinterpret_cast<void*>(biblioteca_.resolve("ConsultarUltimaSessaoFiscal"))
                                          : nullptr;
    if (!funcao) return std::nullopt;
    return ChamarEm(funcao, dono_.CodigoDeAtivacao().c_str());
}

std::string TQuirSATDinamico::ConsultarSAT() { return Chamar(fConsultarSAT); }

std::string TQuirSATDinamico::ConsultarStatusOperacional() {
    return Chamar(fConsultarStatusOperacional, dono_.CodigoDeAtivacao().c_str());
}

std::string TQuirSATDinamico::DesbloquearSAT() { return Chamar(fDesbloquearSAT, dono_.CodigoDeAtivacao().c_str()); }

std::string TQuirSATDinamico::EnviarDadosVenda(const std::string& dadosVenda) {
    return Chamar(fEnviarDadosVenda, dono_.CodigoDeAtivacao().c_str(), dadosVenda.c_str());
}

std::string TQuirSATDinamico::ExtrairLogs() { return Chamar(fExtrairLogs, dono_.CodigoDeAtivacao().c_str()); }

std::string TQuirSATDinamico::TesteFimAFim(const std::string& dadosVenda) {
    return Chamar(fTesteFimAFim, dono_.CodigoDeAtivacao().c_str(), dadosVenda.c_str());
}

std::string TQuirSATDinamico::TrocarCodigoDeAtivacao(const std::string& codigoDeAtivacao, int opcao,
                                                     const std::string& novoCodigo) {
    std::string codigo = codigoDeAtivacao.empty() ? dono_.CodigoDeAtivacao() : codigoDeAtivacao;
    return Chamar(fTrocarCodigoDeAtivacao, codigo.c_str(), opcao, novoCodigo.c_str(), novoCodigo.c_str());
}

}  // namespace quir::sat
