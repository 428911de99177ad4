/*
 * Reads values from XML text by searching for tags inside nested ranges that share one
 * TTextoIndexado, whose index of "<" positions drives every tag search. SetArquivo or SetDocumento
 * sets level 0. ExtrairGrupo(n) cuts a group out of level n-1 into niveis_[n] and makes it grupo_.
 * LerCampo and the typed readers then read from grupo_, so groups are extracted from the outside
 * in before fields are read. Name tables are built lazily per level and invalidated when that
 * level changes.
 */
#include "cfe/leitor.h"

#include <algorithm>
#include <limits>

#include "cfe/busca.h"
#include "cfe/texto_indexado.h"
#include "cfe/xml_util.h"
#include "comum/erros.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "comum/utilitarios.h"

namespace quir {

namespace {

constexpr std::size_t npos = std::string_view::npos;

using nome_tag::ApararVista;
using nome_tag::MaiusculaAZ;

// Número nas posições fixas (1 em diante) do conteúdo de uma data ou hora
int ParteData(std::string_view conteudo, std::size_t inicio, std::size_t tamanho, std::string_view tag) {
    // Positions are 1-based. A start past the end gives an empty part, and substr shortens a part
    // that runs past the end. Non-numbers and values outside the int range throw.
    std::string_view parte = inicio - 1 < conteudo.size() ? conteudo.substr(inicio - 1, tamanho) : std::string_view{};
    auto n = quir::LerInteiro(parte);
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
        throw EErroConversao("Data ou hora inválida na tag <"_cp + std::string(tag) + ">: \"" + std::string(conteudo) +
                             "\"");
    return static_cast<int>(*n);
}

// Posições (início, tamanho) de ano, mês, dia, hora, minuto e segundo por tipo; 0 = ausente
struct TPosicoesData {
    // Holds {start, length} for each part; start 0 marks a part the type lacks.
    std::size_t pos[6][2];
};

bool PosicoesData(TTipoCampoXML tipo, TPosicoesData& p) {
    switch (tipo) {
        // ckData reads yyyy-mm-dd: the year at 1 for 4 characters, the month at 6 and the day at
        // 9, 2 characters each. ckDataBR reads dd/mm/yyyy with the year at 7.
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

// Absent parts stay 0. An impossible combination such as month 13 fails TentarCodificar and throws
// with the tag and the raw content.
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
        throw EErroConversao("Data ou hora inválida na tag <"_cp + std::string(tag) + ">: \"" + std::string(conteudo) +
                             "\"");
    return *dh;
}

// Em p está "</" e o nome (sem diferença de caixa A-Z) seguido de ">", antes de ate?
bool FechamentoEm(std::string_view texto, std::size_t p, std::string_view nome, std::size_t ate) {
    // "</" + nome + ">" takes nome.size() + 3 characters, which must end before both ate and the
    // end of the text; only the letters A-Z compare without case.
    if (p == npos || p + nome.size() + 3 > std::min(ate, texto.size())) return false;
    if (texto[p] != '<' || texto[p + 1] != '/' || texto[p + nome.size() + 2] != '>') return false;
    for (std::size_t k = 0; k < nome.size(); ++k)
        if (MaiusculaAZ(texto[p + 2 + k]) != MaiusculaAZ(nome[k])) return false;
    return true;
}

// Non-digits are dropped before parsing, so "-5" reads 5 and "1.234" reads 1234. No digits, or a
// value above int's maximum, gives 0 rather than an error.
int InteiroDosDigitos(std::string_view conteudo) {
    auto n = quir::LerInteiro(SomenteNumeros(conteudo));
    if (!n || *n > std::numeric_limits<int>::max()) return 0;
    return static_cast<int>(*n);
}

// Só trechos com "<" entre estes limites ganham tabela de nomes: os menores são percorridos
// inteiros e os maiores ficam com os baldes
constexpr std::size_t kMinimoTabela = 16, kMaximoTabela = 256;

}  // namespace

struct TLeitor::TTabelas : std::array<TTabelaNomes, kNiveis> {};

std::string_view TLeitor::TFaixa::Vista() const { return std::string_view(base->Texto()).substr(ini, fim - ini); }

// All levels and the group start as the empty document's range, so Nivel and Grupo return empty
// views instead of using a null base.
TLeitor::TLeitor() : tabelas_(std::make_unique<TTabelas>()) {
    SetArquivo({});
    for (auto& n : niveis_) n = documento_;
    grupo_ = documento_;
}

TLeitor::~TLeitor() = default;

// Every table is invalidated. Levels 1 and up keep the old text alive through their base until
// they are extracted again.
void TLeitor::SetArquivo(std::string texto) {
    const std::size_t tamanho = texto.size();
    auto base = std::make_shared<TTextoIndexado>(std::move(texto));
    for (auto& t : *tabelas_) t.Invalidar();
    SetDocumento({base, 0, tamanho, base->Todos()});
}

// Only level 0's table is invalidated. A group that was the whole document drops to level -1, so
// no table is used with its old range.
void TLeitor::SetDocumento(TFaixa documento) {
    documento_ = std::move(documento);
    (*tabelas_)[0].Invalidar();
    if (nivelGrupo_ == 0) nivelGrupo_ = -1;
}

// Tables exist only for levels 0 to 10 and for ranges holding 16 to 256 "<". A range with 10 or
// 300 tags gets null, and its searches run without a table. A table is built once and kept until
// invalidated.
const TTabelaNomes* TLeitor::Tabela(int nivel) {
    if (nivel < 0 || nivel >= static_cast<int>(kNiveis)) return nullptr;
    const TFaixa& f = Origem(nivel);
    const std::size_t menores = f.indices.fim - f.indices.ini;
    if (menores < kMinimoTabela || menores > kMaximoTabela) return nullptr;
    auto& t = (*tabelas_)[nivel];
    if (!t.Montada()) t.Montar(*f.base, f.indices);
    return &t;
}

// Shares the parent's base without copying; its tag indices are the parent's, narrowed to [ini,
// fim).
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

// Copies the text into its own index; level -1 means no name table is used.
void TLeitor::SetGrupo(std::string_view grupo) {
    auto texto = std::make_shared<TTextoIndexado>(std::string(grupo));
    grupo_ = {texto, 0, grupo.size(), texto->Todos()};
    nivelGrupo_ = -1;
}

// Primeira tag de fechamento: "</nome>" ou, sem ela, "</nome:" até o próximo ">"
TLeitor::TAchado TLeitor::AcharFechamento(int nivel, const TNomeTag& nome, std::size_t desde, std::size_t ate) {
    // qual 0 means '>' ended the name, so the length is the target plus one: "</det" gives 6.
    // Otherwise ':' ended it, and the tag runs to the next '>' before ate, or to ate when there is
    // none.
    const auto alvo = TTextoIndexado::Alvo("</", nome);
    const TFaixa& f = Origem(nivel);
    std::size_t qual;
    const auto p = f.base->AcharTag(alvo, ">:", desde, ate, f.indices, false, qual, Tabela(nivel));
    if (p == npos) return {npos, 0};
    if (qual == 0) return {p, alvo.Tamanho() + 1};
    auto fim = std::string_view(f.base->Texto()).substr(0, ate).find('>', p);
    return {p, (fim == npos ? ate : fim + 1) - p};
}

// Primeira tag de abertura: "<nome>", senão "<nome " (com atributos; também com quebra de
// linha ou tabulação depois do nome, como o SAT escreve), senão "<nome:"
std::size_t TLeitor::AcharAbertura(int nivel, const TNomeTag& nome, std::size_t desde, std::size_t ate) {
    const TFaixa& f = Origem(nivel);
    std::size_t qual;
    return f.base->AcharTag(TTextoIndexado::Alvo("<", nome), "> \n\r\t:", desde, ate, f.indices, false, qual,
                            Tabela(nivel));
}

std::string_view TLeitor::ExtrairGrupo(int nivel, TNomeTag inicio, TNomeTag tagFim, int ocorrencia) {
    const TNomeTag& fim = tagFim.Vazio() ? inicio : tagFim;
    // The current group is emptied first, so every failure below leaves Grupo() empty.
    grupo_ = {documento_.base, 0, 0, {}};
    nivelGrupo_ = -1;
    if (nivel < 1 || nivel >= static_cast<int>(niveis_.size())) return {};
    const TFaixa& origem = Origem(nivel - 1);
    std::size_t ini = origem.ini, ate = origem.fim;
    // Each pass skips one closing, so ocorrencia 3 skips two. With too few closings, ini reaches
    // ate and the search below fails.
    for (int k = 1; k < ocorrencia && ini < ate; ++k) {
        TAchado f = AcharFechamento(nivel - 1, fim, ini, ate);
        ini = f.pos == npos ? ate : f.pos + f.tamanho;
    }
    // The closing is found first, and the opening is searched for only up to the closing's end.
    // The group therefore runs from the first opening to the next matching closing.
    TAchado f = AcharFechamento(nivel - 1, fim, ini, ate);
    if (f.pos == npos) return {};
    ate = f.pos + f.tamanho;
    const std::size_t a = AcharAbertura(nivel - 1, inicio, ini, ate);
    if (a == npos) return {};
    // O primeiro fechamento a partir da abertura é o já achado, salvo abertura depois dele
    if (a > f.pos) {
        f = AcharFechamento(nivel - 1, fim, a, ate);
        if (f.pos == npos) return {};
    }
    // Bytes up to 32 are cut from the end; this takes effect only when the range does not end with
    // '>'.
    std::size_t final = f.pos + f.tamanho;
    const std::string& t = origem.base->Texto();
    while (final > a && static_cast<unsigned char>(t[final - 1]) <= 32) --final;
    // Deeper levels keep their old ranges; only this level's table is reset.
    niveis_[nivel] = Trecho(origem, a, final);
    (*tabelas_)[nivel].Invalidar();
    grupo_ = niveis_[nivel];
    nivelGrupo_ = nivel;
    return Grupo();
}

// Conteúdo aparado entre "<TAG>" e o primeiro "</TAG>" seguinte, sem diferença de caixa
std::string_view TLeitor::ConteudoDe(const TNomeTag& tagCampo, const TNomeTag& tagParada, bool aparar) {
    const TTextoIndexado& t = *grupo_.base;
    std::size_t qual;
    const std::string_view nome = tagCampo.Nome();
    const auto abre = TTextoIndexado::Alvo("<", tagCampo);
    const TTabelaNomes* tabela = Tabela(nivelGrupo_);
    // Only "<tag>" matches, without attributes; ini lands just past its '>'.
    const auto b = t.AcharTag(abre, ">", grupo_.ini, grupo_.fim, grupo_.indices, true, qual, tabela);
    if (b == npos) return {};
    const std::size_t ini = b + abre.Tamanho() + 1;
    // A field found after the stop tag's opening counts as absent. For example, reading xNome with
    // stop dest returns empty when <dest> comes before the first <xNome>.
    if (!tagParada.Vazio()) {
        const auto parada = TTextoIndexado::Alvo("<", tagParada);
        const auto c = t.AcharTag(parada, ">", grupo_.ini, grupo_.fim, grupo_.indices, true, qual, tabela);
        if (c != npos && c < b) return {};
    }
    // Quase sempre o fechamento é o primeiro "<" depois do conteúdo
    const std::string_view texto = t.Texto();
    // When the next "<" is not the matching closing, as with nested markup inside, a full search
    // for "</tag>" runs without the table.
    const auto proximo = texto.substr(0, grupo_.fim).find('<', ini);
    const auto fim = FechamentoEm(texto, proximo, nome, grupo_.fim)
                         ? proximo
                         : t.AcharTag(TTextoIndexado::Alvo("</", tagCampo), ">", ini, grupo_.fim, grupo_.indices, true,
                                      qual);
    if (fim == npos) return {};
    const std::string_view conteudo = std::string_view(t.Texto()).substr(ini, fim - ini);
    return aparar ? ApararVista(conteudo) : conteudo;
}

std::string TLeitor::LerTextoExato(TNomeTag tag) { return DesfazerEntidadesExato(ConteudoDe(tag, {}, false)); }

TValorLido TLeitor::LerCampo(TTipoCampoXML tipo, TNomeTag tag, TNomeTag tagParada) {
    std::string_view conteudo = ConteudoDe(tag, tagParada);
    if (tipo == ckTexto) return DesfazerEntidadesXML(conteudo);
    // Digits come back trimmed, but entities are not undone.
    if (tipo == ckDigitos) return std::string(conteudo);
    TPosicoesData posicoes;
    const bool ehData = PosicoesData(tipo, posicoes);
    // A missing or empty element reads as a zero of its type, never as an error. This includes
    // ckLogico, ckTextoBruto and ckTextoNumerico, which throw only when content is present.
    if (conteudo.empty()) return ehData ? TValorLido{TDataHora{}} : tipo == ckInteiro ? TValorLido{0} : TValorLido{0.0};
    if (ehData) return LerData(posicoes, conteudo, Maiusculas(std::string(tag.Nome())));
    switch (tipo) {
        case ckInteiro: return InteiroDosDigitos(conteudo);
        case ckDecimal2:
        case ckDecimal3:
        case ckDecimal4:
        case ckDecimal6:
        case ckDecimal10: return TextoParaDecimal(conteudo, 0);
        default:
            throw EErroConversao("Tag <" + Maiusculas(std::string(tag.Nome())) + "> com conteúdo inválido. "_cp +
                                 std::string(conteudo));
    }
}

// When grupo is given and nome first appears before it, nome is searched for again from grupo's
// first occurrence. Whichever quote comes first delimits the value, and with no quote the result
// is empty. Blanks after the opening quote are trimmed, so versao = " 0.07" reads "0.07".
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

// CNPJ wins when it is non-blank; its value is returned as read, untrimmed.
std::string TLeitor::LerCNPJCPF() {
    std::string r = LerTexto("CNPJ");
    return Aparar(r).empty() ? LerTexto("CPF") : r;
}

}  // namespace quir
