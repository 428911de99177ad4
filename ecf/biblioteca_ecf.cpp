/*
 * Loads the manufacturers' fiscal-printer libraries and the key library on demand, and resolves
 * functions from them. TBibliotecasECF maps a code to a file name and to a path taken from the
 * installation settings. It creates one TBibliotecaDinamica per code on first request and reuses
 * it afterwards. Each TBibliotecaDinamica loads its QLibrary only at its first Resolver call. A
 * failed load, a missing function or an unknown code all raise EErroBibliotecaECF with a CP1252
 * message.
 */
#include "ecf/biblioteca_ecf.h"

#include <QLibrary>

#include "comum/caminhos.h"
#include "comum/instalacao.h"
#include "comum/paginacodigo.h"

namespace quir {
namespace {

constexpr std::string_view kChaves = "CH";

struct TArquivoBiblioteca {
    const char* chave;  // código do fabricante, ou kChaves
    const char* nome;
    // Pointer to the TInstalacao member that holds the configured path; it is applied to
    // Instalacao() when the entry is first requested.
    std::string TInstalacao::*caminho;
};

constexpr TArquivoBiblioteca kArquivos[] = {
    {"BE", "BEMAFI32.DLL", &TInstalacao::bibliotecaBematech},
    {"DA", "DarumaFramework.dll", &TInstalacao::bibliotecaDaruma},
    {"EL", "Elgin.DLL", &TInstalacao::bibliotecaElgin},
    {"SW", "CONVECF.dll", &TInstalacao::bibliotecaSweda},
    {"EP", "InterfaceEpson.dll", &TInstalacao::bibliotecaEpson},
    {"CH", "sign_bema.dll", &TInstalacao::bibliotecaChaves},
};

EErroBibliotecaECF ErroFabricante(std::string_view codigo) {
    return EErroBibliotecaECF("Fabricante de impressora fiscal desconhecido: \""_cp + std::string(codigo) + "\"."_cp);
}

}  // namespace

TBibliotecaDinamica::TBibliotecaDinamica(std::string nome, std::filesystem::path caminho)
    : nome_(std::move(nome)), caminho_(std::move(caminho)) {}

TBibliotecaDinamica::~TBibliotecaDinamica() = default;

TBibliotecaDinamica::TPonteiro TBibliotecaDinamica::Resolver(const char* funcao) {
    // Loading is deferred. If load fails, biblioteca_ stays null, so the next call tries to load
    // again.
    if (!biblioteca_) {
        auto biblioteca = std::make_unique<QLibrary>(QString::fromStdString(caminho_.string()));
        if (!biblioteca->load())
            throw EErroBibliotecaECF("Não foi possível carregar a biblioteca \""_cp + nome_ + "\" ("_cp +
                                     Utf8ParaCp1252(caminho_.string()) + "): "_cp +
                                     Utf8ParaCp1252(biblioteca->errorString().toStdString()));
        // Stored only after a successful load, so a loaded library is never replaced.
        biblioteca_ = std::move(biblioteca);
    }
    QFunctionPointer ponteiro = biblioteca_->resolve(funcao);
    if (!ponteiro)
        throw EErroBibliotecaECF("A função \""_cp + funcao + "\" não foi encontrada na biblioteca \""_cp + nome_ +
                                 "\"."_cp);
    return ponteiro;
}

TBibliotecasECF::TBibliotecasECF() = default;
TBibliotecasECF::~TBibliotecasECF() = default;

TBibliotecaDinamica& TBibliotecasECF::Obter(std::string_view chave) {
    // std::less<> allows lookup by string_view without building a string. A cached entry is
    // returned even if its library has never loaded.
    if (auto achada = bibliotecas_.find(chave); achada != bibliotecas_.end()) return *achada->second;
    for (const TArquivoBiblioteca& arquivo : kArquivos) {
        if (chave != arquivo.chave) continue;
        auto biblioteca = std::make_unique<TBibliotecaDinamica>(arquivo.nome,
                                                                LocalizarBiblioteca(Instalacao().*arquivo.caminho));
        return *bibliotecas_.emplace(std::string(chave), std::move(biblioteca)).first->second;
    }
    // Unknown codes are not cached, so each call with them throws again.
    throw ErroFabricante(chave);
}

TBibliotecaDinamica& TBibliotecasECF::DoFabricante(std::string_view codigo) {
    // "CH" is refused here so the key library is reachable only through Chaves().
    if (codigo == kChaves) throw ErroFabricante(codigo);
    return Obter(codigo);
}

TBibliotecaDinamica& TBibliotecasECF::Chaves() { return Obter(kChaves); }

}  // namespace quir
