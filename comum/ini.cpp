#include "comum/ini.h"

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <fstream>
#include <stdexcept>
#include <system_error>

#include "comum/localidade.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"

namespace quir {

struct TArquivoIni::TDados {
    CSimpleIniA ini{false, false, false};
};

TArquivoIni::TArquivoIni(std::filesystem::path arquivo) : arquivo_(std::move(arquivo)), dados_(std::make_unique<TDados>()) {
    dados_->ini.SetSpaces(false);
    std::ifstream entrada(arquivo_, std::ios::binary);
    if (!entrada) return;
    std::string conteudo((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
    dados_->ini.LoadData(conteudo);
}

TArquivoIni::~TArquivoIni() = default;

std::string TArquivoIni::LerTexto(std::string_view secao, std::string_view chave, std::string_view padrao) const {
    const char* v = dados_->ini.GetValue(std::string(secao).c_str(), std::string(chave).c_str(), nullptr);
    if (!v) return std::string(padrao);
    std::string valor = Aparar(v);
    // como no Windows, um par de aspas em volta do valor é retirado
    if (valor.size() >= 2 && (valor.front() == '"' || valor.front() == '\'') && valor.back() == valor.front())
        valor = valor.substr(1, valor.size() - 2);
    return valor;
}

int64_t TArquivoIni::LerInteiro(std::string_view secao, std::string_view chave, int64_t padrao) const {
    auto v = quir::LerInteiro(LerTexto(secao, chave, ""));
    return v ? *v : padrao;
}

bool TArquivoIni::LerBool(std::string_view secao, std::string_view chave, bool padrao) const {
    return LerInteiro(secao, chave, padrao ? 1 : 0) != 0;
}

double TArquivoIni::LerReal(std::string_view secao, std::string_view chave, double padrao) const {
    auto v = quir::LerReal(LerTexto(secao, chave, ""), LocalidadeSistema().separadorDecimal);
    return v ? *v : padrao;
}

bool TArquivoIni::ExisteChave(std::string_view secao, std::string_view chave) const {
    return dados_->ini.GetValue(std::string(secao).c_str(), std::string(chave).c_str(), nullptr) != nullptr;
}

void TArquivoIni::GravarTexto(std::string_view secao, std::string_view chave, std::string_view valor) {
    dados_->ini.SetValue(std::string(secao).c_str(), std::string(chave).c_str(), std::string(valor).c_str());
}

void TArquivoIni::GravarInteiro(std::string_view secao, std::string_view chave, int64_t valor) {
    GravarTexto(secao, chave, std::to_string(valor));
}

void TArquivoIni::GravarBool(std::string_view secao, std::string_view chave, bool valor) {
    GravarTexto(secao, chave, valor ? "1" : "0");
}

void TArquivoIni::GravarReal(std::string_view secao, std::string_view chave, double valor) {
    GravarTexto(secao, chave, RealParaTexto(valor, LocalidadeSistema().separadorDecimal));
}

void TArquivoIni::Salvar() const {
    std::string conteudo;
    dados_->ini.Save(conteudo);
    conteudo = TrocarTodos(TrocarTodos(conteudo, "\r\n", "\n"), "\n", "\r\n");
    std::filesystem::path temporario = arquivo_;
    temporario += ".tmp";
    {
        std::ofstream saida(temporario, std::ios::binary | std::ios::trunc);
        saida.write(conteudo.data(), static_cast<std::streamsize>(conteudo.size()));
        if (!saida.flush())
            throw std::runtime_error("Não foi possível gravar o arquivo "_cp + Utf8ParaCp1252(arquivo_.string()));
    }
    std::error_code erro;
    std::filesystem::rename(temporario, arquivo_, erro);
    if (erro) {
        std::filesystem::remove(temporario, erro);
        throw std::runtime_error("Não foi possível gravar o arquivo "_cp + Utf8ParaCp1252(arquivo_.string()));
    }
}

}  // namespace quir
