#include "cfe/leitor.h"

#include <algorithm>
#include <limits>

#include "cfe/busca.h"
#include "cfe/xml_util.h"
#include "comum/erros.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"

namespace quir {

namespace {

constexpr std::size_t npos = std::string_view::npos;

char MaiusculaAZ(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string_view ApararVista(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
    return s;
}

// Número nas posições fixas (1 em diante) do conteúdo de uma data ou hora
int ParteData(std::string_view conteudo, std::size_t inicio, std::size_t tamanho, std::string_view tag) {
    std::string_view parte = inicio - 1 < conteudo.size() ? conteudo.substr(inicio - 1, tamanho) : std::string_view{};
    auto n = quir::LerInteiro(parte);
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
        throw EErroConversao("Data ou hora inválida na tag <"_cp + std::string(tag) + ">: \"" + std::string(conteudo) +
                             "\"");
    return static_cast<int>(*n);
}

// Posições (início, tamanho) de ano, mês, dia, hora, minuto e segundo por tipo; 0 = ausente
struct TPosicoesData {
    std::size_t pos[6][2];
};

bool PosicoesData(TTipoCampoXML tipo, TPosicoesData& p) {
    switch (tipo) {
        case ckData: p = {{{1, 4}, {6, 2}, {9, 2}, {0, 0}, {0, 0}, {0, 0}}}; return true;
        case ckDataHora: p = {{{1, 4}, {6, 2}, {9, 2}, {12, 2}, {15, 2}, {18, 2}}}; return true;
        case ckHora: p = {{{0, 0}, {0, 0}, {0, 0}, {1, 2}, {4, 2}, {7, 2}}}; return true;
        case ckDataCompacta: p = {{{1, 4}, {5, 2}, {7, 2}, {0, 0}, {0, 0}, {0, 0}}}; return true;
        case ckHoraCompacta: p = {{{0, 0}, {0, 0}, {0, 0}, {1, 2}, {3, 2}, {5, 2}}}; return true;
        case ckDataBR: p = {{{7, 4}, {4, 2}, {1, 2}, {0, 0}, {0, 0}, {0, 0}}}; return true;
        case ckDataHoraCompacta: p = {{{1, 4}, {5, 2}, {7, 2}, {9, 2}, {11, 2}, {13, 2}}}; return true;
        default: return false;
    }
}

TDataHora LerData(const TPosicoesData& p, std::string_view conteudo, std::string_view tag) {
    int v[6] = {};
    for (int i = 0; i < 6; ++i)
        if (p.pos[i][0] > 0) v[i] = ParteData(conteudo, p.pos[i][0], p.pos[i][1], tag);
    TPartesDataHora partes{v[0], v[1], v[2], v[3], v[4], v[5], 0};
    if (p.pos[0][0] == 0) {
        // Só hora: a fração do dia
        partes.ano = 1899, partes.mes = 12, partes.dia = 30;
    }
    auto dh = TentarCodificar(partes);
    if (!dh)
        throw EErroConversao("Data ou hora inválida na tag <"_cp + std::string(tag) + ">: \"" + std::string(conteudo) + "\"");
    return *dh;
}

// Em p está corpo (em maiúsculas A-Z, sem diferença de caixa) seguido de ">", antes de ate?
bool FechamentoEm(std::string_view texto, std::size_t p, std::string_view corpo, std::size_t ate) {
    if (p == npos || p + corpo.size() + 1 > std::min(ate, texto.size())) return false;
    for (std::size_t k = 0; k < corpo.size(); ++k)
        if (MaiusculaAZ(texto[p + k]) != corpo[k]) return false;
    return texto[p + corpo.size()] == '>';
}

int InteiroDosDigitos(std::string_view conteudo) {
    auto n = quir::LerInteiro(SomenteDigitos(conteudo));
    if (!n || *n > std::numeric_limits<int>::max()) return 0;
    return static_cast<int>(*n);
}

}  // namespace

std::size_t TTextoIndexado::Balde(const char* c) {
    const auto u = [](char x) { return static_cast<std::size_t>(static_cast<unsigned char>(MaiusculaAZ(x))); };
    return (u(c[0]) * 961 + u(c[1]) * 31 + u(c[2])) % kBaldes;
}

TTextoIndexado::TTextoIndexado(std::string texto) : texto_(std::move(texto)) {
    for (auto p = texto_.find('<'); p != std::string::npos; p = texto_.find('<', p + 1))
        menores_.push_back(static_cast<uint32_t>(p));
    if (menores_.size() <= kMinimoBaldes) return;
    std::vector<uint8_t> baldes(menores_.size());
    for (std::size_t i = 0; i < menores_.size(); ++i)
        if (menores_[i] + 3 < texto_.size()) baldes[i] = static_cast<uint8_t>(Balde(texto_.data() + menores_[i] + 1));
    // Distribuição estável nos baldes (só "<" com três caracteres depois)
    std::array<uint32_t, kBaldes + 1> conta{};
    for (std::size_t i = 0; i < menores_.size(); ++i)
        if (menores_[i] + 3 < texto_.size()) ++conta[baldes[i] + 1u];
    for (std::size_t b = 0; b < kBaldes; ++b) conta[b + 1] += conta[b];
    inicioBalde_ = conta;
    porBalde_.resize(conta[kBaldes]);
    for (std::size_t i = 0; i < menores_.size(); ++i)
        if (menores_[i] + 3 < texto_.size()) porBalde_[conta[baldes[i]]++] = menores_[i];
}

TTextoIndexado::TIndices TTextoIndexado::Indices(std::size_t ini, std::size_t fim, TIndices dentro) const {
    const auto a = menores_.begin() + static_cast<std::ptrdiff_t>(dentro.ini);
    const auto b = menores_.begin() + static_cast<std::ptrdiff_t>(dentro.fim);
    const auto i = std::lower_bound(a, b, ini);
    const auto f = std::lower_bound(i, b, fim);
    return {static_cast<std::size_t>(i - menores_.begin()), static_cast<std::size_t>(f - menores_.begin())};
}

const uint32_t* TTextoIndexado::Candidatos(std::string_view corpo, char fecho, std::size_t desde, TIndices indices,
                                           const uint32_t*& fim) const {
    const uint32_t* ini = menores_.data() + indices.ini;
    fim = menores_.data() + indices.fim;
    if (corpo.size() >= 3 && indices.fim - indices.ini > kMinimoBaldes) {
        // Os três caracteres depois do "<" (o fecho completa um corpo curto)
        const char tres[3] = {corpo[1], corpo[2], corpo.size() > 3 ? corpo[3] : fecho};
        const std::size_t b = Balde(tres);
        ini = porBalde_.data() + inicioBalde_[b];
        fim = porBalde_.data() + inicioBalde_[b + 1];
    }
    if (ini == fim || *ini >= desde) return ini;
    return std::lower_bound(ini, fim, desde);
}

std::size_t TTextoIndexado::Achar(std::string_view alvo, std::size_t desde, std::size_t ate, TIndices indices,
                                  bool semCaixa) const {
    if (alvo.empty() || alvo[0] != '<') return npos;
    std::size_t qual;
    return AcharTag(alvo.substr(0, alvo.size() - 1), alvo.substr(alvo.size() - 1), desde, ate, indices, semCaixa, qual);
}

std::size_t TTextoIndexado::AcharTag(std::string_view corpo, std::string_view fechos, std::size_t desde,
                                     std::size_t ate, TIndices indices, bool semCaixa, std::size_t& qualFecho) const {
    ate = std::min(ate, texto_.size());
    const std::size_t n = corpo.size();
    qualFecho = fechos.size();
    if (fechos.empty() || (n > 0 && corpo[0] != '<') || (n == 0 && fechos[0] != '<') || n + 1 > ate) return npos;
    const bool grande = indices.fim - indices.ini > kMinimoBaldes;
    if (grande && n == 3 && fechos.size() > 1) {
        // O balde depende do fecho: um fecho por vez, na ordem de preferência
        for (std::size_t j = 0; j < fechos.size(); ++j) {
            std::size_t q;
            const auto p = AcharTag(corpo, fechos.substr(j, 1), desde, ate, indices, semCaixa, q);
            if (p != npos) return qualFecho = j, p;
        }
        return npos;
    }
    const char* t = texto_.data();
    std::size_t melhor = npos;
    // Confere a tag em p; verdadeiro quando não há como achar uma melhor depois dela
    const auto confere = [&](std::size_t p) {
        std::size_t k = 1;
        if (semCaixa)
            while (k < n && MaiusculaAZ(t[p + k]) == corpo[k]) ++k;
        else
            while (k < n && t[p + k] == corpo[k]) ++k;
        if (k < n) return false;
        const auto j = fechos.find(semCaixa ? MaiusculaAZ(t[p + n]) : t[p + n]);
        if (j == npos || j >= qualFecho) return false;
        melhor = p, qualFecho = j;
        return j == 0;
    };
    const uint32_t* fim;
    const uint32_t* it = Candidatos(corpo, fechos[0], desde, indices, fim);
    for (; it != fim; ++it) {
        const std::size_t p = *it;
        if (p + n + 1 > ate || confere(p)) break;
    }
    return melhor;
}

TLeitor::TLeitor() {
    DefinirArquivo({});
    for (auto& n : niveis_) n = documento_;
    grupo_ = documento_;
}

void TLeitor::DefinirArquivo(std::string texto) {
    const std::size_t tamanho = texto.size();
    auto base = std::make_shared<TTextoIndexado>(std::move(texto));
    documento_ = {base, 0, tamanho, base->Todos()};
}

TLeitor::TFaixa TLeitor::Trecho(const TFaixa& dentro, std::size_t ini, std::size_t fim) {
    return {dentro.base, ini, fim, dentro.base->Indices(ini, fim, dentro.indices)};
}

std::size_t TLeitor::AcharNoDocumento(std::string_view alvo, std::size_t desde) const {
    const auto p = documento_.base->Achar(alvo, documento_.ini + desde, documento_.fim, documento_.indices);
    return p == npos ? npos : p - documento_.ini;
}

std::string_view TLeitor::Nivel(int nivel) const {
    if (nivel < 0 || nivel >= static_cast<int>(niveis_.size())) return {};
    return Origem(nivel).Vista();
}

const TLeitor::TFaixa& TLeitor::Origem(int nivel) const { return nivel == 0 ? documento_ : niveis_[nivel]; }

void TLeitor::DefinirGrupo(std::string_view grupo) {
    auto texto = std::make_shared<TTextoIndexado>(std::string(grupo));
    grupo_ = {texto, 0, grupo.size(), texto->Todos()};
}

// Primeira tag de fechamento: "</nome>" ou, sem ela, "</nome:" até o próximo ">"
TLeitor::TAchado TLeitor::AcharFechamento(const TFaixa& f, std::string_view nome, std::size_t desde, std::size_t ate) {
    const std::string_view corpo = Agulha(fechamento_, "</", nome, false);
    std::size_t qual;
    const auto p = f.base->AcharTag(corpo, ">:", desde, ate, f.indices, false, qual);
    if (p == npos) return {npos, 0};
    if (qual == 0) return {p, corpo.size() + 1};
    auto fim = std::string_view(f.base->Texto()).substr(0, ate).find('>', p);
    return {p, (fim == npos ? ate : fim + 1) - p};
}

// Primeira tag de abertura: "<nome>", senão "<nome " (com atributos; também com quebra de
// linha ou tabulação depois do nome, como o SAT escreve), senão "<nome:"
std::size_t TLeitor::AcharAbertura(const TFaixa& f, std::string_view nome, std::size_t desde, std::size_t ate) {
    std::size_t qual;
    return f.base->AcharTag(Agulha(agulha_, "<", nome, false), "> \n\r\t:", desde, ate, f.indices, false, qual);
}

std::string_view TLeitor::ExtrairGrupo(int nivel, std::string_view tagInicio, std::string_view tagFim, int ocorrencia) {
    const std::string_view inicio = ApararVista(tagInicio);
    const std::string_view fim = ApararVista(tagFim).empty() ? inicio : ApararVista(tagFim);
    grupo_ = {documento_.base, 0, 0, {}};
    if (nivel < 1 || nivel >= static_cast<int>(niveis_.size())) return {};
    const TFaixa& origem = Origem(nivel - 1);
    std::size_t ini = origem.ini, ate = origem.fim;
    for (int k = 1; k < ocorrencia && ini < ate; ++k) {
        TAchado f = AcharFechamento(origem, fim, ini, ate);
        ini = f.pos == npos ? ate : f.pos + f.tamanho;
    }
    TAchado f = AcharFechamento(origem, fim, ini, ate);
    if (f.pos == npos) return {};
    ate = f.pos + f.tamanho;
    const std::size_t a = AcharAbertura(origem, inicio, ini, ate);
    if (a == npos) return {};
    // O primeiro fechamento a partir da abertura é o já achado, salvo abertura depois dele
    if (a > f.pos) {
        f = AcharFechamento(origem, fim, a, ate);
        if (f.pos == npos) return {};
    }
    std::size_t final = f.pos + f.tamanho;
    const std::string& t = origem.base->Texto();
    while (final > a && static_cast<unsigned char>(t[final - 1]) <= 32) --final;
    niveis_[nivel] = Trecho(origem, a, final);
    grupo_ = niveis_[nivel];
    return Grupo();
}

std::string_view TLeitor::Agulha(std::string& buffer, std::string_view prefixo, std::string_view tag, bool maiusculas) {
    tag = ApararVista(tag);
    const std::size_t n = prefixo.size() + tag.size();
    if (buffer.size() < n) buffer.resize(n);  // só cresce: sem alocação nas buscas seguintes
    char* d = buffer.data();
    for (char c : prefixo) *d++ = c;
    for (char c : tag) *d++ = maiusculas ? MaiusculaAZ(c) : c;
    return std::string_view(buffer.data(), n);
}

// Conteúdo aparado entre "<TAG>" e o primeiro "</TAG>" seguinte, sem diferença de caixa
std::string_view TLeitor::ConteudoDe(std::string_view tagCampo, std::string_view tagParada) {
    const TTextoIndexado& t = *grupo_.base;
    std::size_t qual;
    const std::string_view abre = Agulha(agulha_, "<", tagCampo, true);
    const auto b = t.AcharTag(abre, ">", grupo_.ini, grupo_.fim, grupo_.indices, true, qual);
    if (b == npos) return {};
    const std::size_t ini = b + abre.size() + 1;
    if (!ApararVista(tagParada).empty()) {
        const auto parada = Agulha(fechamento_, "<", tagParada, true);
        const auto c = t.AcharTag(parada, ">", grupo_.ini, grupo_.fim, grupo_.indices, true, qual);
        if (c != npos && c < b) return {};
    }
    const auto fecha = Agulha(fechamento_, "</", tagCampo, true);
    // Quase sempre o fechamento é o primeiro "<" depois do conteúdo
    const std::string_view texto = t.Texto();
    const auto proximo = texto.substr(0, grupo_.fim).find('<', ini);
    const auto fim = FechamentoEm(texto, proximo, fecha, grupo_.fim)
                         ? proximo
                         : t.AcharTag(fecha, ">", ini, grupo_.fim, grupo_.indices, true, qual);
    if (fim == npos) return {};
    return ApararVista(std::string_view(t.Texto()).substr(ini, fim - ini));
}

TValorLido TLeitor::LerCampo(TTipoCampoXML tipo, std::string_view tag, std::string_view tagParada) {
    std::string_view conteudo = ConteudoDe(tag, tagParada);
    if (tipo == ckTexto) return DesfazerEntidadesXML(conteudo);
    if (tipo == ckDigitos) return std::string(conteudo);
    TPosicoesData posicoes;
    const bool ehData = PosicoesData(tipo, posicoes);
    if (conteudo.empty()) return ehData ? TValorLido{TDataHora{}} : tipo == ckInteiro ? TValorLido{0} : TValorLido{0.0};
    if (ehData) return LerData(posicoes, conteudo, Maiusculas(Aparar(tag)));
    switch (tipo) {
        case ckInteiro: return InteiroDosDigitos(conteudo);
        case ckDecimal2:
        case ckDecimal3:
        case ckDecimal4:
        case ckDecimal6:
        case ckDecimal10: return TextoParaDecimal(conteudo, 0);
        default:
            throw EErroConversao("Tag <" + Maiusculas(Aparar(tag)) + "> com conteúdo inválido. "_cp + std::string(conteudo));
    }
}

std::string TLeitor::LerAtributo(std::string_view nomeAtributo, std::string_view grupoAtributo) const {
    const std::string nome = Aparar(nomeAtributo), grupo = Aparar(grupoAtributo);
    const std::string_view g = Grupo();
    if (nome.empty()) return {};
    auto o = grupo.empty() ? npos : Buscar(g, grupo);
    auto a = Buscar(g, nome);
    if (o != npos && (a == npos || a < o)) a = Buscar(g, nome, o);
    if (a == npos) return {};
    std::string_view resto = ApararVista(g.substr(a + nome.size()));
    const auto aspasDuplas = resto.find('"'), aspasSimples = resto.find('\'');
    const char aspas = aspasSimples < aspasDuplas ? '\'' : '"';
    const auto abre = resto.find(aspas);
    if (abre == npos) return {};
    resto = ApararVista(resto.substr(abre + 1));
    const auto fecha = resto.find(aspas);
    if (fecha == npos) return {};
    return DesfazerEntidadesXML(resto.substr(0, fecha));
}

std::string TLeitor::LerCNPJCPF() {
    std::string r = LerTexto("CNPJ");
    return Aparar(r).empty() ? LerTexto("CPF") : r;
}

}  // namespace quir
