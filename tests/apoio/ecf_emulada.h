#pragma once
// Impressora fiscal emulada nos testes: as bibliotecas emuladas dos fabricantes no lugar das da
// instalação e a impressora simulada no arquivo de estado do emulador, na pasta do teste.
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

#include "comum/ini.h"
#include "comum/instalacao.h"
#include "comum/localidade.h"

namespace quir::teste {

// Biblioteca emulada de cada fabricante: a chave da seção [Bibliotecas] do "Instalacao.ini", o
// campo da instalação e o nome da biblioteca
struct TBibliotecaEmulada {
    const char* chave;
    std::string TInstalacao::*campo;
    const char* nome;
};

inline const TBibliotecaEmulada kBibliotecasEmuladas[] = {
    {"Bematech", &TInstalacao::bibliotecaBematech, "BEMAFI32"},
    {"Daruma", &TInstalacao::bibliotecaDaruma, "DarumaFramework"},
    {"Elgin", &TInstalacao::bibliotecaElgin, "Elgin"},
    {"Sweda", &TInstalacao::bibliotecaSweda, "CONVECF"},
    {"Epson", &TInstalacao::bibliotecaEpson, "InterfaceEpson"},
    {"Chaves", &TInstalacao::bibliotecaChaves, "sign_bema"},
};

inline std::string BibliotecaEmulada(const char* nome) {
    return std::string(QUIR_BINARIOS) + "/emuladores/ecf/lib" + nome + ".so";
}

// Seção [Bibliotecas] do "Instalacao.ini" com as bibliotecas emuladas, linhas com CR LF
inline std::string SecaoBibliotecasEmuladas() {
    std::string secao = "[Bibliotecas]\r\n";
    for (const TBibliotecaEmulada& b : kBibliotecasEmuladas)
        secao += std::string(b.chave) + "=" + BibliotecaEmulada(b.nome) + "\r\n";
    return secao;
}

// Arquivo de estado da impressora simulada na pasta
inline std::filesystem::path EstadoECFEmulada(const std::filesystem::path& pasta) { return pasta / "EmuladorECF.ini"; }

// Base das fixtures com a impressora fiscal emulada
class TECFEmulada {
protected:
    // A instalação passa a usar as bibliotecas emuladas, a localidade é a padrão e o emulador
    // guarda a impressora simulada na pasta (variável QUIR_EMULADOR_ECF)
    void LigarECFEmulada(TInstalacao instalacao, const std::filesystem::path& pasta) {
        for (const TBibliotecaEmulada& b : kBibliotecasEmuladas) instalacao.*b.campo = BibliotecaEmulada(b.nome);
        SetInstalacao(instalacao);
        SetLocalidadeSistema(TLocalidade{});
        estado_ = EstadoECFEmulada(pasta).string();
        setenv("QUIR_EMULADOR_ECF", estado_.c_str(), 1);
    }
    static void DesligarECFEmulada() { unsetenv("QUIR_EMULADOR_ECF"); }

    const std::string& Estado() const { return estado_; }

    // Prepara a impressora simulada
    void Impressora(std::initializer_list<std::pair<const char*, std::string>> campos) const {
        TArquivoIni ini(estado_);
        for (const auto& [campo, valor] : campos) ini.GravarTexto("Impressora", campo, valor);
        ini.Salvar();
    }
    void Falhar(const char* funcao, int codigo) const {
        TArquivoIni ini(estado_);
        ini.GravarInteiro("Falhas", funcao, codigo);
        ini.Salvar();
    }
    // O que a impressora simulada guarda
    std::string NaImpressora(const char* campo) const { return TArquivoIni(estado_).LerTexto("Impressora", campo, ""); }

private:
    std::string estado_;
};

}  // namespace quir::teste
