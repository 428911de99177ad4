#include "emuladores/ecf/impressora_simulada.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "comum/caminhos.h"
#include "comum/datahora.h"
#include "comum/ini.h"
#include "comum/numeros.h"
#include "comum/texto.h"

namespace quir::emulador {
namespace {

constexpr const char* kSecao = "Impressora";
constexpr const char* kFalhas = "Falhas";
constexpr const char* kTodas = "Todas";

// Valores de fábrica: o emulador da Bematech MP-2100 TH FI
const std::map<std::string, std::string, std::less<>>& ValoresFabrica() {
    static const std::map<std::string, std::string, std::less<>> valores = {
        {"Modelo", "MP2100FI"},
        {"Marca", "BEMATECH"},
        {"Tipo", "ECF-IF"},
        {"NumeroSerie", "EMULADOR"},
        {"Firmware", "010100"},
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
        {"CodigoNacional", ""},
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

std::filesystem::path ArquivoEstado() {
    if (const char* arquivo = std::getenv("QUIR_EMULADOR_ECF"); arquivo && *arquivo) return arquivo;
    return PastaPrograma() / "EmuladorECF.ini";
}

class TEstadoArquivo : public TImpressoraSimulada {
public:
    TEstadoArquivo() : ini_(ArquivoEstado()) {}

    std::string Texto(std::string_view campo) const override {
        auto fabrica = ValoresFabrica().find(campo);
        return ini_.LerTexto(kSecao, campo, fabrica == ValoresFabrica().end() ? "" : fabrica->second);
    }
    int64_t Inteiro(std::string_view campo) const override { return LerInteiro(Aparar(Texto(campo))).value_or(0); }
    void Gravar(std::string_view campo, std::string_view valor) override {
        ini_.GravarTexto(kSecao, campo, valor);
        alterado_ = true;
    }
    // Falha da função; sem ela, a de "Todas" (impressora que não responde a nada)
    std::optional<int32_t> Falha(const char* funcao) const {
        for (const char* chave : {funcao, kTodas})
            if (ini_.ExisteChave(kFalhas, chave)) return static_cast<int32_t>(ini_.LerInteiro(kFalhas, chave, 0));
        return std::nullopt;
    }
    void SalvarSeAlterado() const {
        if (alterado_) ini_.Salvar();
    }

private:
    TArquivoIni ini_;
    bool alterado_ = false;
};

int32_t Sucesso(TMarca marca) { return marca == TMarca::Epson ? 0 : 1; }

// Código de erro com que a impressora recusa um comando
int32_t Recusa(TMarca marca) {
    switch (marca) {
        case TMarca::Bematech: return -1;
        case TMarca::Epson: return 1;
        default: return -27;
    }
}

// Código para um erro interno do emulador (arquivo de estado que não grava)
int32_t ErroInterno(TMarca marca) { return marca == TMarca::Epson ? 1 : -1; }

}  // namespace

int32_t ExecutarComRecusa(TMarca marca, const char* funcao, const TAcao& acao) {
    static std::mutex trava;
    std::lock_guard<std::mutex> guarda(trava);
    try {
        TEstadoArquivo estado;
        if (auto falha = estado.Falha(funcao)) return *falha;
        int32_t codigo = acao(estado, Sucesso(marca));
        estado.SalvarSeAlterado();
        return codigo;
    } catch (const std::exception&) {
        return ErroInterno(marca);
    }
}

int32_t Executar(TMarca marca, const char* funcao, const std::function<void(TImpressoraSimulada&)>& acao) {
    return ExecutarComRecusa(marca, funcao, [&](TImpressoraSimulada& ecf, int32_t sucesso) {
        acao(ecf);
        return sucesso;
    });
}

void Escrever(char* destino, std::string_view valor, std::size_t tamanho) {
    if (!destino) return;
    std::size_t n = std::min(valor.size(), tamanho);
    valor.copy(destino, n);
    if (n < tamanho) destino[n] = '\0';
}

std::string Ajustar(std::string_view valor, std::size_t tamanho) {
    std::string r(valor.substr(0, tamanho));
    r.resize(tamanho, ' ');
    return r;
}

std::string Zeros(int64_t valor, std::size_t digitos) {
    std::string r = std::to_string(valor);
    return r.size() >= digitos ? r : std::string(digitos - r.size(), '0') + r;
}

std::string ComZeros(std::string_view valor, std::size_t digitos) {
    auto numero = LerInteiro(Aparar(valor));
    return numero ? Zeros(*numero, digitos) : std::string(valor);
}

int32_t LerCampo(TMarca marca, const char* funcao, char* destino, std::string_view campo, std::size_t tamanho) {
    return Executar(marca, funcao, [&](TImpressoraSimulada& ecf) { Escrever(destino, ecf.Texto(campo), tamanho); });
}

int32_t LerCentavos(TMarca marca, const char* funcao, char* destino, std::string_view campo, std::size_t tamanho) {
    return Executar(marca, funcao,
                    [&](TImpressoraSimulada& ecf) { Escrever(destino, ComZeros(ecf.Texto(campo), tamanho), tamanho); });
}

int32_t LeituraX(TImpressoraSimulada& ecf, int32_t sucesso) {
    ecf.GravarInteiro("LeiturasX", ecf.Inteiro("LeiturasX") + 1);
    ecf.GravarInteiro("COO", ecf.Inteiro("COO") + 1);
    return sucesso;
}

int32_t ReducaoZ(TImpressoraSimulada& ecf, int32_t sucesso, int32_t recusaCupomAberto) {
    if (ecf.Inteiro("CupomAberto") != 0) {
        if (recusaCupomAberto != 0) return recusaCupomAberto;
        ecf.Gravar("CupomAberto", "0");
    }
    ecf.GravarInteiro("GrandeTotal", ecf.Inteiro("GrandeTotal") + ecf.Inteiro("VendaBruta"));
    ecf.Gravar("VendaBruta", "0");
    ecf.GravarInteiro("CRZ", ecf.Inteiro("CRZ") + 1);
    ecf.GravarInteiro("COO", ecf.Inteiro("COO") + 1);
    ecf.Gravar("ZPendente", "0");
    ecf.GravarInteiro("Indicadores", ecf.Inteiro("Indicadores") & ~int64_t{0x80});
    ecf.Gravar("DataUltimaZ", FormatarDataHora("ddmmyyyy", Hoje()));
    return sucesso;
}

void ProgramarAliquota(TImpressoraSimulada& ecf, std::string_view valor, bool iss) {
    std::string digitos;
    for (char c : valor)
        if (c >= '0' && c <= '9') digitos += c;
    std::string lista = ecf.Texto("Aliquotas");
    std::string nova = (iss ? "S" : "T") + Zeros(LerInteiro(digitos).value_or(0), 4);
    ecf.Gravar("Aliquotas", lista.empty() ? nova : lista + "," + nova);
}

int32_t ProgramarFormaPagamento(TMarca marca, const char* funcao, const char* descricao) {
    return ExecutarComRecusa(marca, funcao, [&](TImpressoraSimulada& ecf, int32_t sucesso) {
        std::string lista = ecf.Texto("FormasPagamento");
        std::string nova = Aparar(descricao ? descricao : "");
        std::vector<std::string> existentes = lista.empty() ? std::vector<std::string>() : Dividir(lista, ';');
        if (std::find(existentes.begin(), existentes.end(), nova) != existentes.end()) return sucesso;
        int64_t limite = ecf.Texto("LimiteFormasPagamento").empty() ? 20 : ecf.Inteiro("LimiteFormasPagamento");
        if (static_cast<int64_t>(existentes.size()) >= limite) {
            if (marca == TMarca::Sweda) {
                ecf.Gravar("ST2", "1");
                ecf.Gravar("ST3", "19");  // sem espaço para novas formas de pagamento
            }
            return Recusa(marca);
        }
        ecf.Gravar("FormasPagamento", lista.empty() ? nova : lista + ";" + nova);
        return sucesso;
    });
}

void AlternarHorarioVerao(TImpressoraSimulada& ecf) {
    ecf.Gravar("HorarioVerao", ecf.Inteiro("HorarioVerao") != 0 ? "0" : "1");
}

std::string AliquotasComoTexto(TImpressoraSimulada& ecf, std::string_view separador, bool comTipo) {
    std::string r;
    for (const std::string& a : Dividir(ecf.Texto("Aliquotas"), ',')) {
        std::string item = Aparar(a);
        if (item.empty()) continue;
        if (!r.empty()) r += separador;
        r += comTipo ? item : item.substr(1);
    }
    return r;
}

}  // namespace quir::emulador
