/*
 * Emulates a fiscal printer behind the exported library functions, keeping its state in the
 * [Impressora] section of an INI file. Every call goes through Rodar, which serializes calls with
 * one lock and loads the file fresh into a TEstadoArquivo. If a code is configured under [Falhas],
 * Rodar returns it without running anything; otherwise it runs the call and saves only if a field
 * was written. ExecutarComando turns a command's refusal reason into the brand's return code from
 * kFabricantes, and RegistrarResultado leaves the refusal detail where that brand reports it.
 * Fields the file lacks take factory values: the identity comes from the brand's entry, the rest
 * from ValoresFabrica.
 */
#include "emuladores/ecf/impressora_simulada.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include "comum/caminhos.h"
#include "comum/datahora.h"
#include "comum/ini.h"
#include "comum/numeros.h"
#include "comum/texto.h"

namespace quir::emulador {
namespace {

// Section holding the printer state, read and written by TEstadoArquivo.
constexpr const char* kSecao = "Impressora";
// Section whose keys are function names and whose values are the return codes forced for them.
constexpr const char* kFalhas = "Falhas";
constexpr const char* kTodas = "Todas";
// Capacity of the rate table; ProgramarAliquota refuses an entry once this many are stored.
constexpr int64_t kPosicoesAliquota = 16;

// Onde o fabricante guarda o detalhe de uma recusa, lido depois pela consulta de estado
enum class TDetalheRecusa { Nenhum, BytesST, EstadoEpson };

// Como cada fabricante responde: códigos de retorno e a impressora que sai de fábrica
struct TFabricante {
    TMarca marca;
    // Code returned when a command is accepted: 0 for Epson, 1 for the others.
    int32_t sucesso;
    // Returned only for ParametroInvalido; every other refusal reason returns recusa.
    int32_t parametroInvalido;
    int32_t recusa;  // comando que a impressora recusa
    // Selects which state fields RegistrarResultado writes after each command.
    TDetalheRecusa detalhe;
    // Identity strings; ValorFabrica reaches them through kIdentidade when the file has no value.
    const char* numeroSerie;
    const char* modelo;
    const char* nomeMarca;
    const char* firmware;
    const char* codigoNacional;  // só a Epson informa o código
};

// One entry per brand except Chaves, which Fabricante maps to Bematech; lookups dereference
// find_if's result, so each brand that reaches Fabricante must have an entry here.
constexpr TFabricante kFabricantes[] = {
    // o emulador da Bematech MP-2100 TH FI, que o sistema reconhece pela série "EMULADOR"
    {TMarca::Bematech, 1, -2, -1, TDetalheRecusa::Nenhum, "EMULADOR", "MP2100FI", "BEMATECH", "010100", ""},
    {TMarca::Daruma, 1, -2, -27, TDetalheRecusa::Nenhum, "DR0812BR000000071135", "FS700 H", "DARUMA", "010100", ""},
    {TMarca::Elgin, 1, -2, -27, TDetalheRecusa::Nenhum, "EL0310BR000000021478", "ELGIN FIT", "ELGIN", "01.00.08", ""},
    {TMarca::Sweda, 1, -2, -27, TDetalheRecusa::BytesST, "SW0411BR000000030127", "IF ST200", "SWEDA", "01.00.05", ""},
    {TMarca::Epson, 0, 1, 1, TDetalheRecusa::EstadoEpson, "EP1010BR000000041256", "TM-T81 FBIII", "EPSON", "01.00.00",
     "151001"},
};

// A biblioteca de chaves é a da Bematech
const TFabricante& Fabricante(TMarca marca) {
    // Chaves shares Bematech's codes and identity, e.g. a refused command returns -1 for both.
    if (marca == TMarca::Chaves) marca = TMarca::Bematech;
    return *std::find_if(std::begin(kFabricantes), std::end(kFabricantes),
                         [marca](const TFabricante& f) { return f.marca == marca; });
}

// Pairs a field name with a pointer to the TFabricante member that holds its factory value.
struct TCampoIdentidade {
    const char* campo;
    const char* TFabricante::*valor;
};

// clang-format off
constexpr TCampoIdentidade kIdentidade[] = {
    {"NumeroSerie", &TFabricante::numeroSerie}, {"Modelo", &TFabricante::modelo},
    {"Marca", &TFabricante::nomeMarca},         {"Firmware", &TFabricante::firmware},
    {"CodigoNacional", &TFabricante::codigoNacional},
};
// clang-format on

// Valores de fábrica que não dependem do fabricante
const std::map<std::string, std::string, std::less<>>& ValoresFabrica() {
    // Built once on first use; std::less<> lets find take a string_view without building a
    // std::string.
    static const std::map<std::string, std::string, std::less<>> valores = {
        {"Tipo", "ECF-IF"},
        {"NumeroCaixa", "001"},
        {"Loja", "0001"},
        {"GrandeTotal", "0"},
        {"VendaBruta", "0"},
        {"CRO", "1"},
        {"CRZ", "0"},
        {"COO", "0"},
        {"LeiturasX", "0"},
        {"CNPJ", "EMULADOR"},
        {"InscricaoEstadual", "ISENTO"},
        {"UF", "SP"},
        {"Aliquotas", ""},
        {"FormasPagamento", "Dinheiro"},
        {"HorarioVerao", "0"},
        {"CupomAberto", "0"},
        {"ZPendente", "0"},
        {"DataUltimaZ", ""},
        {"Indicadores", "0"},
        {"ErroNumero", "0"},
        {"ErroTexto", ""},
        {"ACK", "6"},
        {"ST1", "0"},
        {"ST2", "0"},
        {"ST3", "0"},
        {"EstadoImpressora", "0000000000000000"},
        {"EstadoFiscal", "1100000010000000"},
        {"EstadoRetorno", "0000"},
        {"EstadoMensagem", ""},
    };
    return valores;
}

// Identity fields come from the brand first, then from the shared table, and an unknown field
// gives an empty string. E.g. Modelo for Sweda gives "IF ST200", and CodigoNacional is empty for
// every brand but Epson.
std::string ValorFabrica(const TFabricante& fabricante, std::string_view campo) {
    for (const TCampoIdentidade& c : kIdentidade)
        if (campo == c.campo) return fabricante.*c.valor;
    auto valor = ValoresFabrica().find(campo);
    return valor == ValoresFabrica().end() ? "" : valor->second;
}

// Detalhe de cada recusa: o ST3 da Sweda e a mensagem de estado da Epson
struct TDescricaoRecusa {
    TMotivoRecusa motivo;
    int st3;  // 0: sem texto (a Sweda não tem essa recusa)
    const char* mensagem;
};

// st3 is what Sweda reports in ST3 and mensagem what Epson reports in EstadoMensagem. CupomAberto
// has 0, so a Sweda refusal for it leaves ST2 at 1 with ST3 at 0.
constexpr TDescricaoRecusa kRecusas[] = {
    {TMotivoRecusa::ParametroInvalido, 4, "PARAMETRO INVALIDO"},
    {TMotivoRecusa::TabelaAliquotasCheia, 5, "TODAS AS ALIQUOTAS JA PROGRAMADAS"},
    {TMotivoRecusa::TabelaFormasCheia, 19, "SEM ESPACO PARA NOVAS FORMAS DE PAGAMENTO"},
    {TMotivoRecusa::ReducaoZFeita, 63, "REDUCAO Z JA EMITIDA NO DIA"},
    {TMotivoRecusa::CupomAberto, 0, "CUPOM FISCAL ABERTO"},
};

// Each TMotivoRecusa value has an entry in kRecusas, so the found element always exists.
const TDescricaoRecusa& Descricao(TMotivoRecusa motivo) {
    return *std::find_if(std::begin(kRecusas), std::end(kRecusas),
                         [motivo](const TDescricaoRecusa& d) { return d.motivo == motivo; });
}

std::filesystem::path ArquivoEstado() {
    // A non-empty QUIR_EMULADOR_ECF names the file; empty or unset falls back to the station
    // folder.
    if (const char* arquivo = std::getenv("QUIR_EMULADOR_ECF"); arquivo && *arquivo) return arquivo;
    return PastaEstacao() / "EmuladorECF.ini";
}

// Working copy of the state file for one call: read when constructed, edited in memory, written
// back only by SalvarSeAlterado.
class TEstadoArquivo : public TImpressoraSimulada {
public:
    explicit TEstadoArquivo(const TFabricante& fabricante) : fabricante_(fabricante), ini_(ArquivoEstado()) {}

    std::string Texto(std::string_view campo) const override {
        // The file value wins; an absent key falls back to the brand's factory value.
        return ini_.LerTexto(kSecao, campo, ValorFabrica(fabricante_, campo));
    }
    // Trims before parsing, and a value that isn't a number reads as 0: " 12 " gives 12 and "abc"
    // gives 0.
    int64_t Inteiro(std::string_view campo) const override { return LerInteiro(Aparar(Texto(campo))).value_or(0); }
    void Gravar(std::string_view campo, std::string_view valor) override {
        ini_.GravarTexto(kSecao, campo, valor);
        // Marks the copy dirty so Rodar saves it; writing a field's current value still counts.
        alterado_ = true;
    }
    // Falha da função; sem ela, a de "Todas" (impressora que não responde a nada)
    std::optional<int32_t> Falha(const char* funcao) const {
        // The function's own key is checked first, so a specific failure overrides the "Todas"
        // one.
        for (const char* chave : {funcao, kTodas})
            if (ini_.ExisteChave(kFalhas, chave)) return static_cast<int32_t>(ini_.LerInteiro(kFalhas, chave, 0));
        return std::nullopt;
    }
    void SalvarSeAlterado() const {
        if (alterado_) ini_.Salvar();
    }

private:
    // Refers to an entry of the static kFabricantes table, which outlives every instance.
    const TFabricante& fabricante_;
    TArquivoIni ini_;
    bool alterado_ = false;
};

// Código para um erro interno do emulador (arquivo de estado que não grava)
int32_t ErroInterno(const TFabricante& fabricante) { return fabricante.sucesso == 0 ? 1 : -1; }

// Uma chamada de cada vez sobre o arquivo de estado, com a falha configurada valendo antes
int32_t Rodar(TMarca marca, const char* funcao, const std::function<int32_t(TEstadoArquivo&)>& chamada) {
    // One lock for all brands and functions, so within this process two calls never read and
    // rewrite the file at the same time.
    static std::mutex trava;
    std::lock_guard<std::mutex> guarda(trava);
    const TFabricante& fabricante = Fabricante(marca);
    // Any std::exception from loading, running or saving becomes ErroInterno: -1 for brands whose
    // success is 1, and 1 for Epson.
    try {
        TEstadoArquivo estado(fabricante);
        // A configured failure returns before the command runs and before anything is saved, so
        // the state stays as it was.
        if (auto falha = estado.Falha(funcao)) return *falha;
        int32_t codigo = chamada(estado);
        // Saved after the command returns, also on a refusal, so whatever the command wrote before
        // refusing is kept along with the detail fields.
        estado.SalvarSeAlterado();
        return codigo;
    } catch (const std::exception&) {
        return ErroInterno(fabricante);
    }
}

// Alíquotas programadas, sem as posições vazias
std::vector<std::string> Aliquotas(TImpressoraSimulada& ecf) {
    std::vector<std::string> itens;
    // Splits the comma list and drops blank positions, so "T1800,,S0500" gives two items.
    for (const std::string& a : Dividir(ecf.Texto("Aliquotas"), ','))
        if (std::string item = Aparar(a); !item.empty()) itens.push_back(item);
    return itens;
}

std::string Juntar(const std::vector<std::string>& itens, std::string_view separador) {
    std::string r;
    // The separator goes only between items: {"a","b"} joined with ";" gives "a;b".
    for (const std::string& item : itens) r += (r.empty() ? "" : std::string(separador)) + item;
    return r;
}

// O último comando deixa o seu resultado onde o fabricante o informa
void RegistrarResultado(TImpressoraSimulada& ecf, const TFabricante& fabricante, std::optional<TMotivoRecusa> motivo) {
    // With no reason the detail is cleared: Sweda gets ST2 0 and ST3 0, and Epson an empty
    // message, so an accepted command wipes the previous refusal.
    const TDescricaoRecusa* d = motivo ? &Descricao(*motivo) : nullptr;
    switch (fabricante.detalhe) {
        case TDetalheRecusa::BytesST:
            // Sweda example: TabelaFormasCheia writes ST2 1 and ST3 19.
            ecf.Gravar("ST2", d ? "1" : "0");
            ecf.GravarInteiro("ST3", d ? d->st3 : 0);
            break;
        case TDetalheRecusa::EstadoEpson: ecf.Gravar("EstadoMensagem", d ? d->mensagem : ""); break;
        // Brands without a detail field leave the state untouched, so their accepted reads save
        // nothing.
        case TDetalheRecusa::Nenhum: break;
    }
}

}  // namespace

int32_t ExecutarComando(TMarca marca, const char* funcao, const TComando& comando) {
    return Rodar(marca, funcao, [&](TEstadoArquivo& estado) {
        const TFabricante& fabricante = Fabricante(marca);
        std::optional<TMotivoRecusa> motivo = comando(estado);
        // Runs for accepted commands too, which is what clears the previous refusal detail.
        RegistrarResultado(estado, fabricante, motivo);
        if (!motivo) return fabricante.sucesso;
        // Daruma returns 1 when a command is accepted, -2 for ParametroInvalido and -27 for any
        // other reason; Epson returns 0, 1 and 1.
        return *motivo == TMotivoRecusa::ParametroInvalido ? fabricante.parametroInvalido : fabricante.recusa;
    });
}

// Skips RegistrarResultado, so a status query run through it reads the last command's ST bytes or
// message without clearing them.
int32_t Executar(TMarca marca, const char* funcao, const std::function<void(TImpressoraSimulada&)>& acao) {
    return Rodar(marca, funcao, [&](TEstadoArquivo& estado) {
        acao(estado);
        return Fabricante(marca).sucesso;
    });
}

void Escrever(char* destino, std::string_view valor, std::size_t tamanho) {
    // A null buffer is ignored, but the call still counts as executed.
    if (!destino) return;
    // Copies at most tamanho bytes and adds the NUL only when there is room: "ABC" into 3
    // positions gets no terminator, while into 5 it gets one.
    std::size_t n = std::min(valor.size(), tamanho);
    valor.copy(destino, n);
    if (n < tamanho) destino[n] = '\0';
}

std::string Ajustar(std::string_view valor, std::size_t tamanho) {
    // Cuts, then pads with spaces: "AB" in 4 gives "AB  ", and "ABCDE" in 4 gives "ABCD".
    std::string r(valor.substr(0, tamanho));
    r.resize(tamanho, ' ');
    return r;
}

std::string Zeros(int64_t valor, std::size_t digitos) {
    std::string r = std::to_string(valor);
    // Pads to at least digitos: 42 in 4 gives "0042", while a longer number is kept whole.
    return r.size() >= digitos ? r : std::string(digitos - r.size(), '0') + r;
}

std::string ComZeros(std::string_view valor, std::size_t digitos) {
    // Only text that parses as a number after trimming is padded: "150" in 6 gives "000150";
    // anything else goes back unchanged.
    auto numero = LerInteiro(Aparar(valor));
    return numero ? Zeros(*numero, digitos) : std::string(valor);
}

// Uma leitura também é um comando aceito: o estado da recusa anterior não fica para ela
int32_t LerCampo(TMarca marca, const char* funcao, char* destino, std::string_view campo, std::size_t tamanho) {
    return ExecutarComando(marca, funcao, [&](TImpressoraSimulada& ecf) -> std::optional<TMotivoRecusa> {
        // Runs as a command so the refusal detail is reset, even though nothing here refuses.
        Escrever(destino, ecf.Texto(campo), tamanho);
        return std::nullopt;
    });
}

int32_t LerCentavos(TMarca marca, const char* funcao, char* destino, std::string_view campo, std::size_t tamanho) {
    return ExecutarComando(marca, funcao, [&](TImpressoraSimulada& ecf) -> std::optional<TMotivoRecusa> {
        // The padded width equals the buffer size, so a number that fits fills it with no NUL: 150
        // into 14 positions gives "00000000000150".
        Escrever(destino, ComZeros(ecf.Texto(campo), tamanho), tamanho);
        return std::nullopt;
    });
}

int32_t LeituraX(TMarca marca, const char* funcao) {
    return ExecutarComando(marca, funcao, [](TImpressoraSimulada& ecf) -> std::optional<TMotivoRecusa> {
        // Never refused; each X reading advances both its own counter and COO.
        ecf.GravarInteiro("LeiturasX", ecf.Inteiro("LeiturasX") + 1);
        ecf.GravarInteiro("COO", ecf.Inteiro("COO") + 1);
        return std::nullopt;
    });
}

int32_t ReducaoZ(TMarca marca, const char* funcao, bool recusaCupomAberto) {
    return ExecutarComando(marca, funcao, [&](TImpressoraSimulada& ecf) -> std::optional<TMotivoRecusa> {
        const std::string hoje = FormatarDataHora("ddmmyyyy", Hoje());
        // Compared as ddmmyyyy text: a file holding today's date refuses the Z before anything
        // changes.
        if (Aparar(ecf.Texto("DataUltimaZ")) == hoje) return TMotivoRecusa::ReducaoZFeita;
        // The already-done check comes first, so on a day with a Z and an open receipt the reason
        // is ReducaoZFeita.
        if (ecf.Inteiro("CupomAberto") != 0) {
            if (recusaCupomAberto) return TMotivoRecusa::CupomAberto;
            // Without recusaCupomAberto the open receipt is just marked closed and the Z proceeds.
            ecf.Gravar("CupomAberto", "0");
        }
        // Gross sales move into the grand total: GrandeTotal 1000 with VendaBruta 250 ends as
        // 1250, with VendaBruta reset to 0.
        ecf.GravarInteiro("GrandeTotal", ecf.Inteiro("GrandeTotal") + ecf.Inteiro("VendaBruta"));
        ecf.Gravar("VendaBruta", "0");
        ecf.GravarInteiro("CRZ", ecf.Inteiro("CRZ") + 1);
        ecf.GravarInteiro("COO", ecf.Inteiro("COO") + 1);
        ecf.Gravar("ZPendente", "0");
        // Clears only bit 0x80 of Indicadores and keeps the other bits.
        ecf.GravarInteiro("Indicadores", ecf.Inteiro("Indicadores") & ~int64_t{0x80});
        // Recording today's date blocks a second Z until the date changes.
        ecf.Gravar("DataUltimaZ", hoje);
        return std::nullopt;
    });
}

int32_t ProgramarAliquota(TMarca marca, const char* funcao, std::string_view valor, bool iss) {
    return ExecutarComando(marca, funcao, [&](TImpressoraSimulada& ecf) -> std::optional<TMotivoRecusa> {
        std::string digitos;
        // Keeps only digits, so "18,00", "18.00" and "1800" all give 1800, stored as T1800; "5"
        // gives 5, stored as T0005.
        for (char c : valor)
            if (c >= '0' && c <= '9') digitos += c;
        auto centesimos = LerInteiro(digitos);
        // Checked before the table size, so an invalid value is reported as such even with all
        // positions taken.
        if (!centesimos || *centesimos > 9999) return TMotivoRecusa::ParametroInvalido;
        std::vector<std::string> programadas = Aliquotas(ecf);
        // Blank positions don't count, since Aliquotas drops them.
        if (static_cast<int64_t>(programadas.size()) >= kPosicoesAliquota) return TMotivoRecusa::TabelaAliquotasCheia;
        programadas.push_back((iss ? "S" : "T") + Zeros(*centesimos, 4));
        ecf.Gravar("Aliquotas", Juntar(programadas, ","));
        return std::nullopt;
    });
}

int32_t ProgramarFormaPagamento(TMarca marca, const char* funcao, const char* descricao) {
    return ExecutarComando(marca, funcao, [&](TImpressoraSimulada& ecf) -> std::optional<TMotivoRecusa> {
        std::string lista = ecf.Texto("FormasPagamento");
        // A null description is treated as empty.
        std::string nova = Aparar(descricao ? descricao : "");
        // An empty list counts as zero forms.
        std::vector<std::string> existentes = lista.empty() ? std::vector<std::string>() : Dividir(lista, ';');
        // An exact duplicate is accepted without writing, so programming Dinheiro on a factory
        // printer returns success and changes nothing.
        if (std::find(existentes.begin(), existentes.end(), nova) != existentes.end()) return std::nullopt;
        // An absent or empty limit means 20; a limit that isn't a number reads as 0, which refuses
        // every new form.
        int64_t limite = ecf.Texto("LimiteFormasPagamento").empty() ? 20 : ecf.Inteiro("LimiteFormasPagamento");
        // Example: with a limit of 2 and "Dinheiro;Cheque" stored, a third form is refused with
        // TabelaFormasCheia.
        if (static_cast<int64_t>(existentes.size()) >= limite) return TMotivoRecusa::TabelaFormasCheia;
        ecf.Gravar("FormasPagamento", lista.empty() ? nova : lista + ";" + nova);
        return std::nullopt;
    });
}

void AlternarHorarioVerao(TImpressoraSimulada& ecf) {
    // Any non-zero value counts as on, so "2" toggles to "0".
    ecf.Gravar("HorarioVerao", ecf.Inteiro("HorarioVerao") != 0 ? "0" : "1");
}

std::string AliquotasComoTexto(TImpressoraSimulada& ecf, std::string_view separador, bool comTipo) {
    std::vector<std::string> itens = Aliquotas(ecf);
    if (!comTipo)
        for (std::string& item : itens) item = item.substr(1);
    return Juntar(itens, separador);
}

}  // namespace quir::emulador
