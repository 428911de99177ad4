#include "comum/ini.h"

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <stdexcept>

#include "comum/arquivo.h"
#include "comum/erros.h"
#include "comum/localidade.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"

namespace quir {
namespace {

// Nomes de seção e de chave sem diferença de caixa, também nas letras acentuadas do CP1252
struct TSemCaixaCp1252 {
    bool operator()(const char* a, const char* b) const {
        for (; *a && *b; ++a, ++b) {
            const unsigned char x = MaiusculaAnsi(static_cast<unsigned char>(*a));
            const unsigned char y = MaiusculaAnsi(static_cast<unsigned char>(*b));
            if (x != y) return x < y;
        }
        return *b != 0;
    }
};

using TIniCp1252 = CSimpleIniTempl<char, TSemCaixaCp1252, SI_ConvertA<char>>;

// Maior INI aceito: bem acima de qualquer "PDV.INI" de verdade
constexpr std::size_t kTamanhoMaximoIni = std::size_t{4} << 20;

// Conteúdo do arquivo (vazio quando ele não existe) ou a razão de ele não ter sido lido
struct TConteudoIni {
    std::string texto;
    std::string erro;
};

TConteudoIni LerConteudo(const std::filesystem::path& arquivo) {
    std::error_code erro;
    if (!std::filesystem::exists(arquivo, erro) && !erro) return {};
    try {
        TConteudoIni r{LerArquivoLimitado(arquivo, kTamanhoMaximoIni), {}};
        if (r.texto.find('\0') != std::string::npos)
            return {{},
                    "O arquivo \""_cp + Utf8ParaCp1252(arquivo.string()) +
                        "\" não é um arquivo de texto (tem bytes nulos): não foi lido."_cp};
        return r;
    } catch (const EErroArquivo& e) {
        return {{}, e.what()};
    }
}

}  // namespace

struct TArquivoIni::TDados {
    TIniCp1252 ini{false, false, false};
    std::string erroLeitura;  // existe e não pôde ser lido: gravar perderia o que ele tem
};

TArquivoIni::TArquivoIni(std::filesystem::path arquivo)
    : arquivo_(std::move(arquivo)), dados_(std::make_unique<TDados>()) {
    dados_->ini.SetSpaces(false);
    TConteudoIni conteudo = LerConteudo(arquivo_);
    dados_->erroLeitura = std::move(conteudo.erro);
    if (dados_->erroLeitura.empty()) dados_->ini.LoadData(conteudo.texto);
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

const std::string& TArquivoIni::ErroLeitura() const { return dados_->erroLeitura; }

bool TArquivoIni::TemSecoes() const {
    TIniCp1252::TNamesDepend secoes;
    dados_->ini.GetAllSections(secoes);
    return !secoes.empty();
}

void TArquivoIni::Salvar() const {
    if (!dados_->erroLeitura.empty())
        throw std::runtime_error("O arquivo "_cp + Utf8ParaCp1252(arquivo_.string()) +
                                 " não pôde ser lido; ele não foi gravado, para não perder o que tem."_cp);
    std::string conteudo;
    dados_->ini.Save(conteudo);
    GravarArquivoInteiro(arquivo_, TrocarTodos(TrocarTodos(conteudo, "\r\n", "\n"), "\n", "\r\n"));
}

}  // namespace quir
