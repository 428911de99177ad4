#include "cfe/leitor.h"

#include <limits>

#include "cfe/xml_util.h"
#include "comum/erros.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"

namespace quir {

namespace {

// Uma tag encontrada: posição e comprimento
struct TAchado {
    std::size_t pos = std::string_view::npos;
    std::size_t tamanho = 0;
    bool Achou() const { return pos != std::string_view::npos; }
};

// Primeira tag de fechamento: "</nome>" ou, sem ela, "</nome:" até o próximo ">"
TAchado AcharFechamento(std::string_view texto, std::string_view nome) {
    std::string alvo = "</" + std::string(nome) + ">";
    auto p = texto.find(alvo);
    if (p != std::string_view::npos) return {p, alvo.size()};
    alvo.back() = ':';
    p = texto.find(alvo);
    if (p == std::string_view::npos) return {};
    auto fim = texto.find('>', p);
    return {p, (fim == std::string_view::npos ? texto.size() : fim + 1) - p};
}

// Primeira tag de abertura: "<nome>", senão "<nome " (com atributos), senão "<nome:"
std::size_t AcharAbertura(std::string_view texto, std::string_view nome) {
    std::string alvo = "<" + std::string(nome) + ">";
    for (char fim : {'>', ' ', ':'}) {
        alvo.back() = fim;
        auto p = texto.find(alvo);
        if (p != std::string_view::npos) return p;
    }
    return std::string_view::npos;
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

int InteiroDosDigitos(std::string_view conteudo) {
    auto n = quir::LerInteiro(SomenteDigitos(conteudo));
    if (!n || *n > std::numeric_limits<int>::max()) return 0;
    return static_cast<int>(*n);
}

}  // namespace

std::string_view TLeitor::Nivel(int nivel) const {
    if (nivel <= 0) return Arquivo;
    return nivel < static_cast<int>(niveis_.size()) ? std::string_view(niveis_[nivel]) : std::string_view{};
}

void TLeitor::DefinirGrupo(std::string grupo) {
    grupo_ = std::move(grupo);
    maiusculoValido_ = false;
}

std::string TLeitor::ExtrairGrupo(int nivel, std::string_view tagInicio, std::string_view tagFim, int ocorrencia) {
    const std::string inicio = Aparar(tagInicio);
    const std::string fim = Aparar(tagFim).empty() ? inicio : Aparar(tagFim);
    DefinirGrupo({});
    if (nivel < 1 || nivel >= static_cast<int>(niveis_.size())) return {};
    std::string_view texto = Nivel(nivel - 1);
    for (int k = 1; k < ocorrencia && !texto.empty(); ++k) {
        TAchado f = AcharFechamento(texto, fim);
        texto = f.Achou() ? texto.substr(f.pos + f.tamanho) : std::string_view{};
    }
    TAchado f = AcharFechamento(texto, fim);
    if (!f.Achou()) return {};
    texto = texto.substr(0, f.pos + f.tamanho);
    auto a = AcharAbertura(texto, inicio);
    if (a == std::string_view::npos) return {};
    texto = texto.substr(a);
    f = AcharFechamento(texto, fim);
    if (!f.Achou()) return {};
    std::string r = ApararDireita(texto.substr(0, f.pos + f.tamanho));
    niveis_[nivel] = r;
    DefinirGrupo(r);
    return r;
}

std::string_view TLeitor::ConteudoDe(std::string_view tagCampo, std::string_view tagParada) {
    if (!maiusculoValido_) {
        grupoMaiusculo_ = Maiusculas(grupo_);
        maiusculoValido_ = true;
    }
    const std::string tag = Maiusculas(Aparar(tagCampo));
    std::string_view g = grupoMaiusculo_;
    auto b = g.find("<" + tag + ">");
    if (b == std::string_view::npos) return {};
    if (!Aparar(tagParada).empty()) {
        auto c = g.find("<" + Maiusculas(Aparar(tagParada)) + ">");
        if (c != std::string_view::npos && c < b) return {};
    }
    const std::size_t ini = b + tag.size() + 2;
    auto fim = g.find("</" + tag + ">", ini);
    if (fim == std::string_view::npos) return {};
    std::string_view conteudo = std::string_view(grupo_).substr(ini, fim - ini);
    while (!conteudo.empty() && static_cast<unsigned char>(conteudo.front()) <= 32) conteudo.remove_prefix(1);
    while (!conteudo.empty() && static_cast<unsigned char>(conteudo.back()) <= 32) conteudo.remove_suffix(1);
    return conteudo;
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
    std::string_view g = grupo_;
    if (nome.empty()) return {};
    auto o = grupo.empty() ? std::string_view::npos : g.find(grupo);
    auto a = g.find(nome);
    if (o != std::string_view::npos && (a == std::string_view::npos || a < o)) a = g.find(nome, o);
    if (a == std::string_view::npos) return {};
    std::string resto = Aparar(g.substr(a + nome.size()));
    auto aspasDuplas = resto.find('"'), aspasSimples = resto.find('\'');
    const char aspas = aspasSimples < aspasDuplas ? '\'' : '"';
    auto abre = resto.find(aspas);
    if (abre == std::string::npos) return {};
    resto = Aparar(std::string_view(resto).substr(abre + 1));
    auto fecha = resto.find(aspas);
    if (fecha == std::string::npos) return {};
    return DesfazerEntidadesXML(std::string_view(resto).substr(0, fecha));
}

std::string TLeitor::LerCNPJCPF() {
    std::string r = LerTexto("CNPJ");
    return Aparar(r).empty() ? LerTexto("CPF") : r;
}

}  // namespace quir
