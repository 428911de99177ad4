#include "comum/ini.h"

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <algorithm>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

#include "comum/arquivo.h"
#include "comum/erros.h"
#include "comum/localidade.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"

namespace quir {
namespace {

constexpr std::string_view kMarcaUTF8 = "\xEF\xBB\xBF";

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

struct TNomeSemCaixa {
    bool operator()(const std::string& a, const std::string& b) const {
        return TSemCaixaCp1252()(a.c_str(), b.c_str());
    }
};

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

// Brancos de uma linha como o leitor os pula e apara nos nomes
bool BrancoIni(char c) { return c == ' ' || c == '\t'; }

std::string ApararIni(std::string_view t) {
    std::size_t ini = 0, fim = t.size();
    while (ini < fim && BrancoIni(t[ini])) ++ini;
    while (fim > ini && BrancoIni(t[fim - 1])) --fim;
    return std::string(t.substr(ini, fim - ini));
}

// O que uma linha é para o leitor: seção, chave (com o começo do valor) ou outra coisa
// (comentário, linha em branco, linha sem "=")
struct TEntrada {
    enum TTipo { outra, secao, chave } tipo = outra;
    std::string nome;
    std::size_t valor = 0;  // posição do valor no texto da linha
};

TEntrada Interpretar(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && BrancoIni(t[i])) ++i;
    if (i == t.size() || t[i] == ';' || t[i] == '#') return {};
    if (t[i] == '[') {
        const auto fecha = t.find(']', i + 1);
        if (fecha == std::string_view::npos) return {};
        return {TEntrada::secao, ApararIni(t.substr(i + 1, fecha - i - 1)), 0};
    }
    const auto igual = t.find('=', i);
    if (igual == std::string_view::npos || igual == i) return {};
    std::size_t valor = igual + 1;
    while (valor < t.size() && BrancoIni(t[valor])) ++valor;
    return {TEntrada::chave, ApararIni(t.substr(i, igual - i)), valor};
}

// Uma linha do arquivo: os bytes como estão, o fim de linha e o texto interpretado (CP1252)
struct TLinha {
    std::string bruta;
    std::string fim;  // "\r\n", "\n", "\r" ou nada na última linha
    std::string texto;
    TEntrada entrada;
};

// Valor como o Windows o lê: aparado e sem um par de aspas em volta
std::string ValorLido(std::string_view bruto) {
    std::string valor = Aparar(bruto);
    if (valor.size() >= 2 && (valor.front() == '"' || valor.front() == '\'') && valor.back() == valor.front())
        valor = valor.substr(1, valor.size() - 2);
    return valor;
}

// Valor como vai ao arquivo: entre aspas quando os brancos do começo ou do fim, ou um par de
// aspas em volta, se perderiam na leitura; uma quebra de linha (viraria outra chave) ou um byte
// nulo nunca vão
std::string ValorGravado(std::string_view valor) {
    std::string v(valor);
    for (char& c : v)
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    const bool aspas = v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
    if (!v.empty() &&
        (aspas || static_cast<unsigned char>(v.front()) <= ' ' || static_cast<unsigned char>(v.back()) <= ' '))
        return "\"" + v + "\"";
    return v;
}

}  // namespace

struct TArquivoIni::TDados {
    std::vector<TLinha> linhas;
    std::string erroLeitura;  // existe e não pôde ser lido: gravar perderia o que ele tem
    bool utf8 = false;        // o arquivo foi salvo em UTF-8: as linhas novas vão em UTF-8
    bool marca = false;       // começa pela marca de UTF-8
    std::string fimPadrao = "\r\n";
    mutable TIniCp1252 ini{false, true, false};
    mutable bool lido = false;

    void Separar(const std::string& conteudo);
    void Ler() const;
    std::string Codificar(const std::string& texto) const { return utf8 ? Cp1252ParaUtf8(texto) : texto; }
    void Trocar(std::size_t i, const std::string& texto);
    void Inserir(std::size_t posicao, const std::string& texto);
    std::size_t Secao(std::string_view nome) const;
    std::optional<std::size_t> Chave(std::size_t secao, std::string_view nome) const;
    std::size_t FimDaSecao(std::size_t secao) const;
};

void TArquivoIni::TDados::Separar(const std::string& conteudo) {
    marca = conteudo.compare(0, kMarcaUTF8.size(), kMarcaUTF8) == 0;
    utf8 = marca || Utf8ComAcentos(conteudo);
    for (std::size_t i = marca ? kMarcaUTF8.size() : 0; i < conteudo.size();) {
        auto fim = conteudo.find_first_of("\r\n", i);
        if (fim == std::string::npos) fim = conteudo.size();
        std::size_t tamanhoFim = fim == conteudo.size() ? 0 : 1;
        if (tamanhoFim && conteudo[fim] == '\r' && fim + 1 < conteudo.size() && conteudo[fim + 1] == '\n')
            tamanhoFim = 2;
        TLinha l{conteudo.substr(i, fim - i), conteudo.substr(fim, tamanhoFim), "", {}};
        l.texto = utf8 ? Utf8ParaCp1252(l.bruta) : l.bruta;
        std::replace(l.texto.begin(), l.texto.end(), '\0', ' ');  // o leitor pararia nele
        l.entrada = Interpretar(l.texto);
        linhas.push_back(std::move(l));
        i = fim + tamanhoFim;
    }
    for (const TLinha& l : linhas)
        if (!l.fim.empty()) {
            fimPadrao = l.fim;
            break;
        }
}

// O leitor vê o que o Windows vê: só a primeira ocorrência de cada seção, com as seções e chaves
// como as linhas foram entendidas aqui (as mesmas que a gravação muda)
void TArquivoIni::TDados::Ler() const {
    if (lido) return;
    std::string visivel;
    std::set<std::string, TNomeSemCaixa> vistas;
    bool mostrar = true;
    for (const TLinha& l : linhas) {
        const TEntrada& e = l.entrada;
        if (e.tipo == TEntrada::secao) {
            mostrar = vistas.insert(e.nome).second;
            if (mostrar) visivel += "[" + e.nome + "]\n";
        } else if (e.tipo == TEntrada::chave && mostrar) {
            visivel += e.nome + "=" + l.texto.substr(e.valor) + "\n";
        }
    }
    ini.Reset();
    ini.LoadData(visivel);
    lido = true;
}

void TArquivoIni::TDados::Trocar(std::size_t i, const std::string& texto) {
    linhas[i].texto = texto;
    linhas[i].bruta = Codificar(texto);
    linhas[i].entrada = Interpretar(texto);
    lido = false;
}

void TArquivoIni::TDados::Inserir(std::size_t posicao, const std::string& texto) {
    if (posicao > 0 && linhas[posicao - 1].fim.empty()) linhas[posicao - 1].fim = fimPadrao;
    linhas.insert(linhas.begin() + static_cast<std::ptrdiff_t>(posicao),
                  TLinha{Codificar(texto), fimPadrao, texto, Interpretar(texto)});
    lido = false;
}

// Linha do cabeçalho da primeira seção com o nome; o tamanho do arquivo quando não há
std::size_t TArquivoIni::TDados::Secao(std::string_view nome) const {
    for (std::size_t i = 0; i < linhas.size(); ++i)
        if (linhas[i].entrada.tipo == TEntrada::secao && IguaisSemCaixa(linhas[i].entrada.nome, nome)) return i;
    return linhas.size();
}

std::optional<std::size_t> TArquivoIni::TDados::Chave(std::size_t secao, std::string_view nome) const {
    for (std::size_t i = secao + 1; i < linhas.size() && linhas[i].entrada.tipo != TEntrada::secao; ++i)
        if (linhas[i].entrada.tipo == TEntrada::chave && IguaisSemCaixa(linhas[i].entrada.nome, nome)) return i;
    return std::nullopt;
}

// Posição logo depois da última chave da seção (ou do cabeçalho, numa seção sem chaves)
std::size_t TArquivoIni::TDados::FimDaSecao(std::size_t secao) const {
    std::size_t fim = secao + 1;
    for (std::size_t i = secao + 1; i < linhas.size() && linhas[i].entrada.tipo != TEntrada::secao; ++i)
        if (linhas[i].entrada.tipo == TEntrada::chave) fim = i + 1;
    return fim;
}

TArquivoIni::TArquivoIni(std::filesystem::path arquivo)
    : arquivo_(std::move(arquivo)), dados_(std::make_unique<TDados>()) {
    dados_->ini.SetSpaces(false);
    TConteudoIni conteudo = LerConteudo(arquivo_);
    dados_->erroLeitura = std::move(conteudo.erro);
    if (dados_->erroLeitura.empty()) dados_->Separar(conteudo.texto);
}

TArquivoIni::~TArquivoIni() = default;

std::string TArquivoIni::LerTexto(std::string_view secao, std::string_view chave, std::string_view padrao) const {
    dados_->Ler();
    TIniCp1252::TNamesDepend valores;
    if (!dados_->ini.GetAllValues(std::string(secao).c_str(), std::string(chave).c_str(), valores) || valores.empty())
        return std::string(padrao);
    // como no Windows, vale a primeira de duas chaves iguais
    const auto primeira = std::min_element(valores.begin(), valores.end(), TIniCp1252::Entry::LoadOrder());
    return ValorLido(primeira->pItem);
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
    dados_->Ler();
    return dados_->ini.GetValue(std::string(secao).c_str(), std::string(chave).c_str(), nullptr) != nullptr;
}

// Como o Windows grava: a linha da chave na primeira seção com o nome muda (o que vem antes do
// valor fica como estava); chave nova entra depois da última chave da seção; seção nova vai ao
// fim do arquivo. Valor igual ao lido não muda nada.
void TArquivoIni::GravarTexto(std::string_view secao, std::string_view chave, std::string_view valor) {
    TDados& d = *dados_;
    const std::size_t s = d.Secao(secao);
    if (s == d.linhas.size()) {
        const bool separar = !d.linhas.empty() && !Aparar(d.linhas.back().texto).empty();
        if (separar) d.Inserir(d.linhas.size(), "");
        d.Inserir(d.linhas.size(), "[" + std::string(secao) + "]");
        d.Inserir(d.linhas.size(), std::string(chave) + "=" + ValorGravado(valor));
        return;
    }
    if (const auto linha = d.Chave(s, chave)) {
        const TLinha& l = d.linhas[*linha];
        if (ValorLido(std::string_view(l.texto).substr(l.entrada.valor)) == valor) return;
        d.Trocar(*linha, l.texto.substr(0, l.entrada.valor) + ValorGravado(valor));
        return;
    }
    d.Inserir(d.FimDaSecao(s), std::string(chave) + "=" + ValorGravado(valor));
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
    return std::any_of(dados_->linhas.begin(), dados_->linhas.end(),
                       [](const TLinha& l) { return l.entrada.tipo == TEntrada::secao; });
}

void TArquivoIni::Salvar() const {
    if (!dados_->erroLeitura.empty())
        throw std::runtime_error("O arquivo "_cp + Utf8ParaCp1252(arquivo_.string()) +
                                 " não pôde ser lido; ele não foi gravado, para não perder o que tem."_cp);
    std::string conteudo(dados_->marca ? kMarcaUTF8 : std::string_view());
    for (const TLinha& l : dados_->linhas) conteudo += l.bruta + l.fim;
    GravarArquivoInteiro(arquivo_, conteudo);
}

}  // namespace quir
