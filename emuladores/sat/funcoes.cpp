// Funções exportadas com os nomes e assinaturas do padrão das bibliotecas de SAT, as declaradas em
// sat/funcoes_sat.h.
#include <exception>
#include <string>

#include "emuladores/sat/emulador.h"
#include "sat/funcoes_sat.h"

#if defined(_WIN32)
// extern "C" keeps the exported symbols undecorated, so a program loading the library finds them
// by the plain function names.
#define QUIR_SAT_EXPORTA extern "C" __declspec(dllexport)
#else
// Default visibility keeps these symbols exported even when the rest of the library is built with
// hidden visibility.
#define QUIR_SAT_EXPORTA extern "C" __attribute__((visibility("default")))
#endif

using quir::emulador::TEmuladorSAT;
using quir::emulador::TPastaEstado;

namespace {

// A null argument becomes an empty string, so the emulator's operations never receive a null
// pointer.
std::string Texto(const char* p) { return p ? p : ""; }

// Executa a operação e guarda a resposta, válida até a próxima chamada
template <typename Operacao>
const char* Executar(int sessao, const char* prefixo, Operacao operacao) {
    // One buffer per thread. The pointer a caller receives stays valid until the same thread calls
    // any exported function again, and calls on other threads do not overwrite it.
    static thread_local std::string resposta;
    try {
        // Each call builds a new emulator over the folder from Padrao. No emulator object survives
        // between calls, and QUIR_SAT_EMULADOR is consulted again on every call.
        TEmuladorSAT emulador{TPastaEstado(TPastaEstado::Padrao())};
        // The operation returns UTF-8, and Codificar converts it to the code page configured in
        // the state.
        resposta = emulador.Codificar(operacao(emulador));
    } catch (const std::exception&) {
        // Any std::exception raised while building the folder or emulator, or inside the
        // operation, becomes the unknown-error response with this function's prefix. This keeps
        // C++ exceptions from crossing the C interface.
        resposta = quir::emulador::ErroDesconhecido(sessao, prefixo);
    }
    return resposta.c_str();
}

}  // namespace

// Each export passes Executar its own error prefix ("04" here). The lambda captures by reference,
// which is fine because Executar runs it before returning.
QUIR_SAT_EXPORTA const char* QUIR_SAT_CHAMADA AtivarSAT(int numeroSessao, int subComando, const char* codigoDeAtivacao,
                                                        const char* CNPJ, int cUF) {
    return Executar(numeroSessao, "04", [&](TEmuladorSAT& e) {
        return e.AtivarSAT(numeroSessao, subComando, Texto(codigoDeAtivacao), Texto(CNPJ), cUF);
    });
}

QUIR_SAT_EXPORTA const char* QUIR_SAT_CHAMADA AssociarAssinatura(int numeroSessao, const char* codigoDeAtivacao,
                                                                 const char* CNPJvalue, const char* assinaturaCNPJs) {
    return Executar(numeroSessao, "13", [&](TEmuladorSAT& e) {
        return e.AssociarAssinatura(numeroSessao, Texto(codigoDeAtivacao), Texto(CNPJvalue), Texto(assinaturaCNPJs));
    });
}

QUIR_SAT_EXPORTA const char* QUIR_SAT_CHAMADA AtualizarSoftwareSAT(int numeroSessao, const char* codigoDeAtivacao) {
    return Executar(numeroSessao, "14",
                    [&](TEmuladorSAT& e) { return e.AtualizarSoftwareSAT(numeroSessao, Texto(codigoDeAtivacao)); });
}

QUIR_SAT_EXPORTA const char* QUIR_SAT_CHAMADA BloquearSAT(int numeroSessao, const char* codigoDeAtivacao) {
    return Executar(numeroSessao, "16",
                    [&](TEmuladorSAT& e) { return e.BloquearSAT(numeroSessao, Texto(codigoDeAtivacao)); });
}

QUIR_SAT_EXPORTA const char* QUIR_SAT_CHAMADA CancelarUltimaVenda(int numeroSessao, const char* codigoDeAtivacao,
                                                                  const char* chave, const char* dadosCancelamento) {
    return Executar(numeroSessao, "07", [&](TEmuladorSAT& e) {
        return e.CancelarUltimaVenda(numeroSessao, Texto(codigoDeAtivacao), Texto(chave), Texto(dadosCancelamento));
    });
}

QUIR_SAT_EXPORTA const char* QUIR_SAT_CHAMADA ComunicarCertificadoICPBRASIL(int numeroSessao,
                                                                            const char* codigoDeAtivacao,
                                                                            const char* certificado) {
    return Executar(numeroSessao, "05", [&](TEmuladorSAT& e) {
        return e.ComunicarCertificadoICPBRASIL(numeroSessao, Texto(codigoDeAtivacao), Texto(certificado));
    });
}

QUIR_SAT_EXPORTA const char* QUIR_SAT_CHAMADA ConfigurarInterfaceDeRede(int numeroSessao, const char* codigoDeAtivacao,
                                                                        const char* dadosConfiguracao) {
    return Executar(numeroSessao, "12", [&](TEmuladorSAT& e) {
        return e.ConfigurarInterfaceDeRede(numeroSessao, Texto(codigoDeAtivacao), Texto(dadosConfiguracao));
    });
}

// cNumeroDeSessao is the session being looked up, separate from numeroSessao, which identifies
// this call.
QUIR_SAT_EXPORTA const char* QUIR_SAT_CHAMADA ConsultarNumeroSessao(int numeroSessao, const char* codigoDeAtivacao,
                                                                    int cNumeroDeSessao) {
    return Executar(numeroSessao, "11", [&](TEmuladorSAT& e) {
        return e.ConsultarNumeroSessao(numeroSessao, Texto(codigoDeAtivacao), cNumeroDeSessao);
    });
}

// Shares the error prefix "11" with ConsultarNumeroSessao.
QUIR_SAT_EXPORTA const char* QUIR_SAT_CHAMADA ConsultarUltimaSessaoFiscal(int numeroSessao,
                                                                          const char* codigoDeAtivacao) {
    return Executar(numeroSessao, "11", [&](TEmuladorSAT& e) {
        return e.ConsultarUltimaSessaoFiscal(numeroSessao, Texto(codigoDeAtivacao));
    });
}

// The only operation that takes no activation code.
QUIR_SAT_EXPORTA const char* QUIR_SAT_CHAMADA ConsultarSAT(int numeroSessao) {
    return Executar(numeroSessao, "08", [&](TEmuladorSAT& e) { return e.ConsultarSAT(numeroSessao); });
}

QUIR_SAT_EXPORTA const char* QUIR_SAT_CHAMADA ConsultarStatusOperacional(int numeroSessao,
                                                                         const char* codigoDeAtivacao) {
    return Executar(numeroSessao, "10", [&](TEmuladorSAT& e) {
        return e.ConsultarStatusOperacional(numeroSessao, Texto(codigoDeAtivacao));
    });
}

QUIR_SAT_EXPORTA const char* QUIR_SAT_CHAMADA DesbloquearSAT(int numeroSessao, const char* codigoDeAtivacao) {
    return Executar(numeroSessao, "17",
                    [&](TEmuladorSAT& e) { return e.DesbloquearSAT(numeroSessao, Texto(codigoDeAtivacao)); });
}

QUIR_SAT_EXPORTA const char* QUIR_SAT_CHAMADA EnviarDadosVenda(int numeroSessao, const char* codigoDeAtivacao,
                                                               const char* dadosVenda) {
    return Executar(numeroSessao, "06", [&](TEmuladorSAT& e) {
        return e.EnviarDadosVenda(numeroSessao, Texto(codigoDeAtivacao), Texto(dadosVenda));
    });
}

QUIR_SAT_EXPORTA const char* QUIR_SAT_CHAMADA ExtrairLogs(int numeroSessao, const char* codigoDeAtivacao) {
    return Executar(numeroSessao, "15",
                    [&](TEmuladorSAT& e) { return e.ExtrairLogs(numeroSessao, Texto(codigoDeAtivacao)); });
}

QUIR_SAT_EXPORTA const char* QUIR_SAT_CHAMADA TesteFimAFim(int numeroSessao, const char* codigoDeAtivacao,
                                                           const char* dadosVenda) {
    return Executar(numeroSessao, "09", [&](TEmuladorSAT& e) {
        return e.TesteFimAFim(numeroSessao, Texto(codigoDeAtivacao), Texto(dadosVenda));
    });
}

// opcao and both new-code strings go to the emulator unchanged, so comparing novo with confirmacao
// is left to it.
QUIR_SAT_EXPORTA const char* QUIR_SAT_CHAMADA TrocarCodigoDeAtivacao(int numeroSessao, const char* codigoDeAtivacao,
                                                                     int opcao, const char* novoCodigo,
                                                                     const char* confNovoCodigo) {
    return Executar(numeroSessao, "18", [&](TEmuladorSAT& e) {
        return e.TrocarCodigoDeAtivacao(numeroSessao, Texto(codigoDeAtivacao), opcao, Texto(novoCodigo),
                                        Texto(confNovoCodigo));
    });
}
