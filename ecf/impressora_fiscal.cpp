/*
 * Maps the manufacturer code kept in TDadosECF to a stateless TOperacoesFabricante instance, and
 * TImpressoraFiscal hands each read to it through Operacoes(). Every library call stores its code
 * in Dados().Retorno, and the manufacturer's TrataRetorno then turns that code into operator
 * messages. Manufacturers reuse the free helpers here for reading a buffer, reading
 * brand/model/type, filtering the serial number, reading counters and reading CNPJ/IE. Counter
 * reading gathers every failed call and every unparseable value in a TLeitorContadores, and stores
 * the counters only when that list stays empty. TextoDoRetorno swaps in a temporary operator for
 * one call, so the messages come back as text.
 */
#include "ecf/impressora_fiscal.h"

#include <array>
#include <utility>

#include "comum/guarda_escopo.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "comum/utilitarios.h"
#include "ecf/codigo_nacional.h"
#include "ecf/fabricantes/fabricante.h"
#include "ecf/fabricantes/funcoes_daruma.h"
#include "ecf/registros_ecf.h"

namespace quir {
namespace {

// Names the manufacturer by its display name, or by the raw code when the code is unknown, and
// puts each failure on its own CRLF line.
void AvisaFalhaContadores(TImpressoraFiscal& ecf, const std::vector<std::string>& falhas) {
    const TFabricanteECF* fabricante = FabricanteECF(ecf.Dados().Fabricante);
    std::string texto = "Falha na leitura dos contadores da impressora fiscal "_cp +
                        std::string(fabricante ? fabricante->Nome : std::string_view(ecf.Dados().Fabricante)) + ":";
    for (const std::string& falha : falhas) texto += "\r\n" + falha;
    ecf.Operador().Mensagem(texto +
                            "\r\nO GT, a venda bruta, o CRO e o CRZ não foram guardados; a impressora só é registrada "
                            "depois de uma leitura sem falhas."_cp);
}

// The codes here must match FabricantePorCodigo, or a manufacturer would get a radio but no
// operations.
constexpr std::array<TFabricanteECF, 5> kFabricantes = {{
    {"rb_Bematech", "BE", "Bematech"},
    {"rb_Daruma", "DA", "Daruma"},
    {"rb_Elgin", "EL", "Elgin"},
    {"rb_Sweda", "SW", "Sweda"},
    {"rb_Epson", "EP", "Epson"},
}};

}  // namespace

std::span<const TFabricanteECF> FabricantesECF() { return kFabricantes; }

// Linear search on the exact code. Any unknown or empty code gives nullptr.
const TFabricanteECF* FabricanteECF(std::string_view codigo) {
    for (const TFabricanteECF& f : kFabricantes)
        if (f.Codigo == codigo) return &f;
    return nullptr;
}

// Every string other than the five codes, including an empty one, maps to Outro.
TFabricante FabricantePorCodigo(std::string_view codigo) {
    if (codigo == "BE") return TFabricante::Bematech;
    if (codigo == "DA") return TFabricante::Daruma;
    if (codigo == "EL") return TFabricante::Elgin;
    if (codigo == "SW") return TFabricante::Sweda;
    if (codigo == "EP") return TFabricante::Epson;
    return TFabricante::Outro;
}

// Outro has no entry, so it yields nullptr. Each entry is a function returning a static, so the
// address returned stays valid.
const TOperacoesFabricante* OperacoesFabricante(TFabricante fabricante) {
    using TOperacoes = const TOperacoesFabricante& (*)();
    constexpr std::pair<TFabricante, TOperacoes> kOperacoes[] = {
        {TFabricante::Bematech, OperacoesBematech}, {TFabricante::Daruma, OperacoesDaruma},
        {TFabricante::Elgin, OperacoesElgin},       {TFabricante::Sweda, OperacoesSweda},
        {TFabricante::Epson, OperacoesEpson},
    };
    for (const auto& [qual, operacoes] : kOperacoes)
        if (qual == fabricante) return &operacoes();
    return nullptr;
}

int32_t CodigoSucessoFabricante(std::string_view codigo) {
    const TOperacoesFabricante* operacoes = OperacoesFabricante(FabricantePorCodigo(codigo));
    // An unknown code falls back to 1 as its success code.
    return operacoes ? operacoes->CodigoSucesso() : 1;
}

bool FabricanteConsultaAliquotas(std::string_view codigo) {
    const TOperacoesFabricante* operacoes = OperacoesFabricante(FabricantePorCodigo(codigo));
    // An unknown manufacturer is treated as one that returns the rate table.
    return !operacoes || operacoes->ConsultaAliquotas();
}

const std::string& TituloConfirmacao() {
    static const std::string titulo = "Confirmação"_cp;
    return titulo;
}

// Exact, case-sensitive comparison; any other model string is treated as having MFD.
bool BematechSemMFD(std::string_view modelo) { return modelo == "MP20FI" || modelo == "MP40FI"; }

TImpressoraFiscal::TImpressoraFiscal(TDadosECF& dados, TOperador& operador, TBibliotecasECF& bibliotecas)
    : dados_(dados), operador_(&operador), bibliotecas_(bibliotecas) {}

// The library is looked up from dados_.Fabricante on every call, so changing that code switches
// libraries.
TBibliotecaDinamica& TImpressoraFiscal::Biblioteca() { return bibliotecas_.DoFabricante(dados_.Fabricante); }

// The text comes back whatever the code, so callers must look at Retorno to know whether it is
// valid.
std::string TImpressoraFiscal::LerTexto(const funcoes_ecf::TLeitura& funcao, std::size_t tamanho) {
    TBuffer buffer(tamanho);
    dados_.Retorno = Biblioteca().Chamar(funcao, buffer.Dados());
    return buffer.Texto();
}

std::string TImpressoraFiscal::LerInformacaoDaruma(const char* indice, std::size_t tamanho) {
    TBuffer buffer(tamanho);
    dados_.Retorno = Biblioteca().Chamar(funcoes_ecf::rRetornarInformacao_ECF_Daruma, indice, buffer.Dados());
    return buffer.Texto();
}

int32_t TImpressoraFiscal::ChamarSemArgumentos(const funcoes_ecf::TComando& funcao) {
    dados_.Retorno = Biblioteca().Chamar(funcao);
    return dados_.Retorno;
}

const TOperacoesFabricante* TImpressoraFiscal::Operacoes() const { return OperacoesFabricante(Fabricante()); }


void TImpressoraFiscal::PreparaFabricante() {
    if (const TOperacoesFabricante* operacoes = Operacoes()) operacoes->Prepara(*this);
}

// ---- Modelo e código nacional ----

void TImpressoraFiscal::LeModeloECF() {
    if (const TOperacoesFabricante* operacoes = Operacoes()) operacoes->LeModelo(*this);
}

// Firmware is trimmed even for an unknown manufacturer, whose earlier CodigoNacional is returned
// untouched. MFD is set to "S" before delegation, so it stays "S" unless the manufacturer or the
// table changes it.
std::string TImpressoraFiscal::BuscaCodigoNacional(std::string_view fabricante, std::string_view modelo) {
    dados_.Firmware = Aparar(dados_.Firmware);
    const TOperacoesFabricante* operacoes = OperacoesFabricante(FabricantePorCodigo(fabricante));
    if (!operacoes) return dados_.CodigoNacional;
    dados_.MFD = "S";
    operacoes->BuscaCodigoNacional(*this, fabricante, modelo);
    return dados_.CodigoNacional;
}

void CodigoNacionalDaTabela(TDadosECF& dados, std::string_view codigo, std::string_view modelo) {
    // The lookup uses code, model and the current firmware. A table line may also replace Firmware
    // with its own form.
    if (auto linha = ProcurarCodigoNacional(codigo, modelo, dados.Firmware)) {
        dados.MFD = linha->MFD;
        dados.CodigoNacional = linha->CodigoNacional;
        if (linha->Firmware) dados.Firmware = *linha->Firmware;
    } else {
        // Modelo fora da tabela: o código de uma leitura anterior seria de outra impressora
        dados.CodigoNacional.clear();
    }
}

void LeMarcaModeloTipo(TImpressoraFiscal& ecf, const funcoes_ecf::TTresLeituras& funcao) {
    TDadosECF& dados = ecf.Dados();
    // Buffers of 15, 20 and 7 blanks; each text is trimmed.
    TBuffer marca(15), modelo(20), tipo(7);
    dados.Retorno = ecf.Biblioteca().Chamar(funcao, marca.Dados(), modelo.Dados(), tipo.Dados());
    dados.Marca = Aparar(marca.Texto());
    dados.Modelo = Aparar(modelo.Texto());
    dados.Tipo = Aparar(tipo.Texto());
}

// ---- Número de série ----

void FiltraNumeroSerie(TImpressoraFiscal& ecf) {
    TDadosECF& dados = ecf.Dados();
    // Keeps only the digits, then trims. CodigoECF is encoded from the filtered number, and
    // TrataRetornoECF reports whatever call last set Retorno.
    dados.NumeroSerie = Aparar(SomenteNumeros(dados.NumeroSerie));
    dados.CodigoECF = CodificaTexto("S", dados.NumeroSerie, ecf.Operador());
    ecf.TrataRetornoECF();
}

// O código nacional é procurado com o firmware desta leitura (não com o da anterior)
void TImpressoraFiscal::LeNumeroSerieECF() {
    // Identity and the counter flag are cleared first, so a failed read leaves no value from
    // another printer. The national code is searched even when LeNumeroSerie returns false, but
    // the counters are then skipped.
    dados_.NumeroSerie.clear();
    dados_.CodigoECF.clear();
    dados_.ContadoresLidos = false;
    const TOperacoesFabricante* operacoes = Operacoes();
    const bool continua = !operacoes || operacoes->LeNumeroSerie(*this);
    BuscaCodigoNacional(dados_.Fabricante, dados_.Modelo);
    if (continua) LeContadoresECF();
}

// ---- Caixa ----

void TImpressoraFiscal::LeNumeroCaixaECF() {
    const TOperacoesFabricante* operacoes = Operacoes();
    // An unknown manufacturer leaves NumeroCaixa as it was. The function name from the reading is
    // passed on to TrataRetorno.
    if (!operacoes) return;
    const TLeituraFabricante lido = operacoes->LeNumeroCaixa(*this);
    dados_.NumeroCaixa = Aparar(lido.texto);
    TrataRetornoECF(lido.funcao);
}

// ---- Contadores ----

TLeitorContadores::TLeitorContadores(TImpressoraFiscal& ecf) : ecf_(ecf), sucesso_(ecf.CodigoSucesso()) {}

std::string TLeitorContadores::Texto(const funcoes_ecf::TLeitura& funcao, std::size_t tamanho, bool guardaCodigo) {
    // The earlier Retorno is kept. When guardaCodigo is false, the call is still checked against
    // the success code, but Retorno goes back to the earlier value. For Sweda, after a CRO read,
    // Retorno holds the GT read's code again.
    int32_t anterior = ecf_.Dados().Retorno;
    std::string texto = ecf_.LerTexto(funcao, tamanho);
    Conferir(funcao.nome);
    if (!guardaCodigo) ecf_.Dados().Retorno = anterior;
    return texto;
}

std::string TLeitorContadores::InformacaoDaruma(const char* indice, std::size_t tamanho) {
    std::string texto = ecf_.LerInformacaoDaruma(indice, tamanho);
    // The failure label carries the index, for example the function name followed by ("i").
    Conferir(std::string(funcoes_ecf::rRetornarInformacao_ECF_Daruma.nome) + " (\"" + indice + "\")");
    return texto;
}

void TLeitorContadores::Conferir(const std::string& chamada) {
    int32_t codigo = ecf_.Dados().Retorno;
    // Every call whose code differs from the manufacturer's success code adds one line, "name
    // devolveu code".
    if (codigo != sucesso_) falhas.push_back(chamada + " devolveu " + std::to_string(codigo));
}

TMoeda TLeitorContadores::Valor(const std::string& chamada, std::string_view texto) {
    // A text that is not a value adds a failure and yields an empty TMoeda, which is never stored
    // because the failure list is then non-empty.
    auto valor = ValorCentavos(texto);
    if (!valor) falhas.push_back(chamada + " devolveu \"" + Aparar(texto) + "\", que não é um valor"_cp);
    return valor.value_or(TMoeda());
}

TTextosContadores LeContadoresPorFuncoes(TLeitorContadores& ler, const TFuncoesContadores& f) {
    TTextosContadores t;
    t.vendaBruta = ler.Texto(f.vendaBruta, 18);
    t.grandeTotal = ler.Texto(f.grandeTotal, 18);
    t.cro = ler.Texto(f.cro, 4, f.guardaCodigoContadores);
    t.crz = ler.Texto(f.crz, 4, f.guardaCodigoContadores);
    // The function names are kept so Valor can name the call whose text failed to parse.
    t.funcaoVendaBruta = f.vendaBruta.nome;
    t.funcaoGrandeTotal = f.grandeTotal.nome;
    return t;
}

bool TImpressoraFiscal::LeContadoresECF() {
    // The flag is cleared first. An unknown manufacturer returns true with the flag still false.
    dados_.ContadoresLidos = false;
    const TOperacoesFabricante* operacoes = Operacoes();
    if (!operacoes) return true;
    TLeitorContadores ler(*this);
    try {
        TTextosContadores t = operacoes->LeContadores(*this, ler);
        // Both values are parsed even when their calls already failed, so one call can add two
        // failure lines.
        TMoeda vendaBruta = ler.Valor(t.funcaoVendaBruta, t.vendaBruta);
        TMoeda grandeTotal = ler.Valor(t.funcaoGrandeTotal, t.grandeTotal);
        if (ler.falhas.empty()) {
            // Some manufacturers report GT without the current sale: a GT of 1000.00 and a venda
            // bruta of 50.00 are then stored as 1050.00.
            dados_.GrandeTotal = operacoes->SomaVendaBrutaAoGT() ? grandeTotal + vendaBruta : grandeTotal;
            dados_.VendaBruta = vendaBruta;
            dados_.CRO = Aparar(t.cro);
            dados_.CRZ = Aparar(t.crz);
            dados_.ContadoresLidos = true;
            return true;
        }
    } catch (const std::exception& erro) {
        // An exception from the manufacturer is stored in MensagemErro and also added to the
        // failure list, then reported like any other failure.
        dados_.MensagemErro = erro.what();
        ler.falhas.push_back(erro.what());
    }
    AvisaFalhaContadores(*this, ler.falhas);
    return false;
}

// ---- Proprietário ----

void LeCNPJIEDoisBuffers(TImpressoraFiscal& ecf, const funcoes_ecf::TDuasLeituras& funcao, std::size_t tamanhoCNPJ,
                         std::size_t tamanhoIE) {
    // Texts are stored raw; LeCNPJIEECF does the trimming and digit filtering.
    TDadosECF& dados = ecf.Dados();
    TBuffer cnpj(tamanhoCNPJ), ie(tamanhoIE);
    dados.Retorno = ecf.Biblioteca().Chamar(funcao, cnpj.Dados(), ie.Dados());
    dados.CNPJ = cnpj.Texto();
    dados.InscricaoEstadual = ie.Texto();
}

bool TImpressoraFiscal::LeCNPJIEECF() {
    // With an unknown manufacturer only the existing values are normalized. An exception clears
    // both fields, so no partial pair remains.
    try {
        if (const TOperacoesFabricante* operacoes = Operacoes()) operacoes->LeCNPJIE(*this);
        dados_.CNPJ = Aparar(SomenteNumerosCNPJ(dados_.CNPJ));
        dados_.InscricaoEstadual = Aparar(dados_.InscricaoEstadual);
        return true;
    } catch (const std::exception& erro) {
        dados_.CNPJ.clear();
        dados_.InscricaoEstadual.clear();
        dados_.MensagemErro = erro.what();
        return false;
    }
}

// ---- Retornos ----

void TImpressoraFiscal::TrataRetornoECF(std::string_view nome) {
    if (const TOperacoesFabricante* operacoes = Operacoes()) operacoes->TrataRetorno(*this, nome);
}

namespace {

// Guarda as mensagens; o resto vai ao operador de verdade
class TAvisosGuardados : public TOperador {
public:
    // Messages are joined with CRLF. Questions, input, file dialogs and the cursor still go to the
    // real operator.
    explicit TAvisosGuardados(TOperador& operador) : operador_(operador) {}
    void Mensagem(std::string_view texto) override { texto_ += (texto_.empty() ? "" : "\r\n") + std::string(texto); }
    bool Pergunta(std::string_view texto, std::string_view titulo) override {
        return operador_.Pergunta(texto, titulo);
    }
    std::optional<std::string> Entrada(std::string_view t, std::string_view r, std::string_view p) override {
        return operador_.Entrada(t, r, p);
    }
    std::optional<std::string> AbrirArquivo(std::string_view t, std::string_view f, std::string_view p) override {
        return operador_.AbrirArquivo(t, f, p);
    }
    std::optional<std::string> SalvarArquivo(std::string_view t, std::string_view f, std::string_view n) override {
        return operador_.SalvarArquivo(t, f, n);
    }
    void CursorEspera(bool ligado) override { operador_.CursorEspera(ligado); }
    void ProcessarMensagens() override { operador_.ProcessarMensagens(); }
    const std::string& Texto() const { return texto_; }

private:
    TOperador& operador_;
    std::string texto_;
};

}  // namespace

std::string TImpressoraFiscal::TextoDoRetorno(std::string_view nome) {
    // The temporary operator lives on this stack frame, so operador_ has to point back to the
    // original before returning. The AoFalhar guard holds that restore for the exception path, and
    // it is also done directly after TrataRetornoECF.
    TAvisosGuardados avisos(*operador_);
    TOperador* const original = std::exchange(operador_, &avisos);
    const auto volta = AoFalhar([&] { operador_ = original; });
    TrataRetornoECF(nome);
    operador_ = original;
    return avisos.Texto();
}

}  // namespace quir
