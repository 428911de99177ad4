#include "ecf/impressora_fiscal.h"

#include <array>
#include <optional>
#include <vector>

#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "comum/utilitarios.h"
#include "ecf/codigo_nacional.h"
#include "ecf/mensagens_ecf.h"
#include "ecf/registros_ecf.h"

namespace quir {
namespace {

struct TTextosContadores {
    std::string vendaBruta;
    std::string grandeTotal;
    std::string cro;
    std::string crz;
    std::string funcaoVendaBruta;   // nomeiam um valor que não é número
    std::string funcaoGrandeTotal;
};

// Leituras dos contadores, guardando cada chamada que falhou ("função devolveu código")
class TLeitorContadores {
public:
    explicit TLeitorContadores(TImpressoraFiscal& ecf)
        : ecf_(ecf), sucesso_(ecf.Fabricante() == TFabricante::Epson ? 0 : 1) {}

    // `guardaCodigo` falso: o código confere, mas Retorno fica com o da chamada anterior
    std::string Texto(const char* funcao, std::size_t tamanho, bool guardaCodigo = true) {
        int32_t anterior = ecf_.Dados().Retorno;
        std::string texto = ecf_.LerTexto(funcao, tamanho);
        Conferir(funcao);
        if (!guardaCodigo) ecf_.Dados().Retorno = anterior;
        return texto;
    }
    std::string InformacaoDaruma(const char* indice, std::size_t tamanho) {
        std::string texto = ecf_.LerInformacaoDaruma(indice, tamanho);
        Conferir("rRetornarInformacao_ECF_Daruma (\"" + std::string(indice) + "\")");
        return texto;
    }
    void Conferir(const std::string& chamada) {
        int32_t codigo = ecf_.Dados().Retorno;
        if (codigo != sucesso_) falhas.push_back(chamada + " devolveu " + std::to_string(codigo));
    }
    TMoeda Valor(const std::string& chamada, std::string_view texto) {
        auto valor = ValorCentavos(texto);
        if (!valor) falhas.push_back(chamada + " devolveu \"" + Aparar(texto) + "\", que não é um valor"_cp);
        return valor.value_or(TMoeda());
    }

    std::vector<std::string> falhas;

private:
    TImpressoraFiscal& ecf_;
    int32_t sucesso_;
};

// Elgin e Sweda leem os contadores por funções de mesmo formato
struct TFuncoesContadores {
    const char* vendaBruta;
    const char* grandeTotal;
    const char* cro;
    const char* crz;
    bool guardaCodigoContadores;
};

constexpr TFuncoesContadores kContadoresElgin = {"Elgin_VendaBruta", "Elgin_GrandeTotal", "Elgin_NumeroIntervencoes",
                                                 "Elgin_NumeroReducoes", true};
constexpr TFuncoesContadores kContadoresSweda = {"ECF_VendaBruta", "ECF_GrandeTotal", "ECF_NumeroIntervencoes",
                                                 "ECF_NumeroReducoes", false};

// Número do caixa por uma função de um buffer
struct TFuncaoTexto {
    TFabricante fabricante;
    const char* funcao;
    std::size_t tamanho;
};

constexpr TFuncaoTexto kNumeroCaixa[] = {
    {TFabricante::Bematech, "Bematech_FI_NumeroCaixa", 4},
    {TFabricante::Elgin, "Elgin_NumeroCaixa", 4},
    {TFabricante::Sweda, "ECF_NumeroCaixa", 4},
};

TTextosContadores LeTextosContadores(TImpressoraFiscal& ecf, TLeitorContadores& ler) {
    TTextosContadores t;
    auto porFuncoes = [&](const TFuncoesContadores& f) {
        t.vendaBruta = ler.Texto(f.vendaBruta, 18);
        t.grandeTotal = ler.Texto(f.grandeTotal, 18);
        t.cro = ler.Texto(f.cro, 4, f.guardaCodigoContadores);
        t.crz = ler.Texto(f.crz, 4, f.guardaCodigoContadores);
        t.funcaoVendaBruta = f.vendaBruta;
        t.funcaoGrandeTotal = f.grandeTotal;
    };
    switch (ecf.Fabricante()) {
        case TFabricante::Bematech: {
            t.vendaBruta = ler.Texto("Bematech_FI_VendaBruta", 18, false);
            t.funcaoVendaBruta = "Bematech_FI_VendaBruta";
            if (BematechSemMFD(ecf.Dados().Modelo) || ecf.Dados().Modelo == "MP50FI") {
                t.grandeTotal = ler.Texto("Bematech_FI_GrandeTotal", 18);
                t.funcaoGrandeTotal = "Bematech_FI_GrandeTotal";
            } else {
                TBuffer inicial(18), final(18);
                ecf.Dados().Retorno = ecf.Biblioteca().Chamar("Bematech_FI_InicioFimGTsMFD", inicial.Dados(), final.Dados());
                ler.Conferir("Bematech_FI_InicioFimGTsMFD");
                t.grandeTotal = final.Texto();
                t.funcaoGrandeTotal = "Bematech_FI_InicioFimGTsMFD";
            }
            t.cro = ler.Texto("Bematech_FI_NumeroIntervencoes", 4);
            t.crz = ler.Texto("Bematech_FI_NumeroReducoes", 4);
            break;
        }
        case TFabricante::Daruma:
            t.vendaBruta = ler.Texto("rRetornarVendaBruta_ECF_Daruma", 18);
            t.grandeTotal = ler.InformacaoDaruma("1", 18);
            t.cro = ler.InformacaoDaruma("23", 3);
            t.crz = ler.InformacaoDaruma("24", 4);
            t.funcaoVendaBruta = "rRetornarVendaBruta_ECF_Daruma";
            t.funcaoGrandeTotal = "rRetornarInformacao_ECF_Daruma (\"1\")";
            break;
        case TFabricante::Elgin: porFuncoes(kContadoresElgin); break;
        case TFabricante::Sweda: porFuncoes(kContadoresSweda); break;
        case TFabricante::Epson: {
            t.vendaBruta = ler.Texto("EPSON_Obter_Total_Bruto", 17);
            t.grandeTotal = ler.Texto("EPSON_Obter_GT", 18);
            TContadoresEpson contadores = LerContadoresEpson(ler.Texto("EPSON_Obter_Contadores", 85));
            t.crz = contadores.CRZ;
            t.cro = contadores.CRO;
            t.funcaoVendaBruta = "EPSON_Obter_Total_Bruto";
            t.funcaoGrandeTotal = "EPSON_Obter_GT";
            break;
        }
        case TFabricante::Outro: break;
    }
    return t;
}

void AvisaFalhaContadores(TImpressoraFiscal& ecf, const std::vector<std::string>& falhas) {
    const TFabricanteECF* fabricante = FabricanteECF(ecf.Dados().Fabricante);
    std::string texto = "Falha na leitura dos contadores da impressora fiscal "_cp +
                        std::string(fabricante ? fabricante->Nome : std::string_view(ecf.Dados().Fabricante)) + ":";
    for (const std::string& falha : falhas) texto += "\r\n" + falha;
    ecf.Operador().Mensagem(texto +
                       "\r\nO GT, a venda bruta, o CRO e o CRZ não foram guardados; a impressora só é registrada "
                       "depois de uma leitura sem falhas."_cp);
}

constexpr std::array<TFabricanteECF, 5> kFabricantes = {{
    {"rb_Bematech", "BE", "Bematech"},
    {"rb_Daruma", "DA", "Daruma"},
    {"rb_Elgin", "EL", "Elgin"},
    {"rb_Sweda", "SW", "Sweda"},
    {"rb_Epson", "EP", "Epson"},
}};

}  // namespace

std::span<const TFabricanteECF> FabricantesECF() { return kFabricantes; }

const TFabricanteECF* FabricanteECF(std::string_view codigo) {
    for (const TFabricanteECF& f : kFabricantes)
        if (f.Codigo == codigo) return &f;
    return nullptr;
}

TFabricante FabricantePorCodigo(std::string_view codigo) {
    if (codigo == "BE") return TFabricante::Bematech;
    if (codigo == "DA") return TFabricante::Daruma;
    if (codigo == "EL") return TFabricante::Elgin;
    if (codigo == "SW") return TFabricante::Sweda;
    if (codigo == "EP") return TFabricante::Epson;
    return TFabricante::Outro;
}

const std::string& TituloConfirmacao() {
    static const std::string titulo = "Confirmação"_cp;
    return titulo;
}

bool BematechSemMFD(std::string_view modelo) { return modelo == "MP20FI" || modelo == "MP40FI"; }

TImpressoraFiscal::TImpressoraFiscal(TDadosECF& dados, TOperador& operador, TBibliotecasECF& bibliotecas)
    : dados_(dados), operador_(operador), bibliotecas_(bibliotecas) {}

TBibliotecaDinamica& TImpressoraFiscal::Biblioteca() { return bibliotecas_.DoFabricante(dados_.Fabricante); }

std::string TImpressoraFiscal::LerTexto(const char* funcao, std::size_t tamanho) {
    TBuffer buffer(tamanho);
    dados_.Retorno = Biblioteca().Chamar(funcao, buffer.Dados());
    return buffer.Texto();
}

std::string TImpressoraFiscal::LerInformacaoDaruma(const char* indice, std::size_t tamanho) {
    TBuffer buffer(tamanho);
    dados_.Retorno = Biblioteca().Chamar("rRetornarInformacao_ECF_Daruma", indice, buffer.Dados());
    return buffer.Texto();
}

int32_t TImpressoraFiscal::ChamarSemArgumentos(const char* funcao) {
    dados_.Retorno = Biblioteca().Chamar(funcao);
    return dados_.Retorno;
}

void TImpressoraFiscal::PreparaFabricante() {
    switch (Fabricante()) {
        case TFabricante::Daruma:
            ChamarSemArgumentos("eBuscarPortaVelocidade_ECF_Daruma");
            dados_.Retorno = Biblioteca().Chamar("regAlterarValor_Daruma", "ECF\\RetornarAvisoErro", "1");
            break;
        case TFabricante::Epson: ChamarSemArgumentos("EPSON_Serial_Abrir_PortaEX"); break;
        default: break;
    }
}

// ---- Modelo e código nacional ----

void TImpressoraFiscal::LeModeloECF() {
    switch (Fabricante()) {
        case TFabricante::Bematech:
            dados_.Modelo = Aparar(LerTexto("Bematech_FI_ModeloImpressora", 10));
            TrataRetornoECF();
            break;
        case TFabricante::Daruma:
            dados_.Modelo = Aparar(LerInformacaoDaruma("81", 20));
            TrataRetornoECF();
            break;
        case TFabricante::Elgin:
        case TFabricante::Sweda: {
            TBuffer marca(15), modelo(20), tipo(7);
            const char* funcao = Fabricante() == TFabricante::Elgin ? "Elgin_MarcaModeloTipoImpressoraMFD"
                                                                    : "ECF_MarcaModeloTipoImpressoraMFD";
            dados_.Retorno = Biblioteca().Chamar(funcao, marca.Dados(), modelo.Dados(), tipo.Dados());
            dados_.Marca = Aparar(marca.Texto());
            dados_.Modelo = Aparar(modelo.Texto());
            dados_.Tipo = Aparar(tipo.Texto());
            break;
        }
        default: break;
    }
    BuscaCodigoNacional(dados_.Fabricante, dados_.Modelo);
}

std::string TImpressoraFiscal::BuscaCodigoNacional(std::string_view fabricante, std::string_view modelo) {
    dados_.Firmware = Aparar(dados_.Firmware);
    TFabricante qual = FabricantePorCodigo(fabricante);
    if (qual == TFabricante::Outro) return dados_.CodigoNacional;
    dados_.MFD = "S";
    if (qual == TFabricante::Elgin || qual == TFabricante::Sweda) dados_.Firmware = SomenteNumeros(dados_.Firmware);
    if (qual == TFabricante::Sweda) {
        dados_.CodigoNacional.clear();
    } else if (qual == TFabricante::Epson) {
        TBuffer codigo(6), descricao(32);
        dados_.Retorno = bibliotecas_.DoFabricante(fabricante)
                             .Chamar("EPSON_Obter_Codigo_Nacional_ECF", codigo.Dados(), descricao.Dados());
        // Código em branco é código não encontrado: o que o operador digitar prevalece
        dados_.CodigoNacional = Aparar(codigo.Texto()).empty() ? std::string() : codigo.Texto();
    } else if (auto linha = ProcurarCodigoNacional(fabricante, modelo, dados_.Firmware)) {
        dados_.MFD = linha->MFD;
        dados_.CodigoNacional = linha->CodigoNacional;
        if (linha->Firmware) dados_.Firmware = *linha->Firmware;
    } else {
        // Modelo fora da tabela: o código de uma leitura anterior seria de outra impressora
        dados_.CodigoNacional.clear();
    }
    return dados_.CodigoNacional;
}

// ---- Número de série ----

void TImpressoraFiscal::FiltraNumeroSerie() {
    dados_.NumeroSerie = Aparar(SomenteNumeros(dados_.NumeroSerie));
    dados_.CodigoECF = CodificaTexto("S", dados_.NumeroSerie, operador_);
    TrataRetornoECF();
}

void TImpressoraFiscal::LeNumeroSerieECF() {
    dados_.NumeroSerie.clear();
    dados_.CodigoECF.clear();
    dados_.ContadoresLidos = false;
    switch (Fabricante()) {
        case TFabricante::Bematech: LeNumeroSerieBematech(); return;
        case TFabricante::Daruma:
            dados_.Firmware = LerInformacaoDaruma("83", 6);
            dados_.NumeroSerie = LerInformacaoDaruma("78", 21);
            FiltraNumeroSerie();
            break;
        case TFabricante::Elgin:
            dados_.NumeroSerie = LerTexto("Elgin_NumeroSerie", 20);
            dados_.Firmware = LerTexto("Elgin_VersaoFirmware", 8);
            FiltraNumeroSerie();
            break;
        case TFabricante::Sweda:
            dados_.NumeroSerie = LerTexto("ECF_NumeroSerieMFD", 20);
            dados_.Firmware = LerTexto("ECF_VersaoFirmware", 8);
            FiltraNumeroSerie();
            break;
        case TFabricante::Epson: LeNumeroSerieEpson(); break;
        case TFabricante::Outro: break;
    }
    LeContadoresECF();
}

void TImpressoraFiscal::LeNumeroSerieBematech() {
    dados_.Retorno = Biblioteca().Chamar("Bematech_FI_HabilitaDesabilitaRetornoEstendidoMFD", "1");
    bool comMFD = !BematechSemMFD(dados_.Modelo);
    if (comMFD) {
        dados_.NumeroSerie = LerTexto("Bematech_FI_NumeroSerieMFD", 20);
        dados_.Firmware = LerTexto("Bematech_FI_VersaoFirmwareMFD", 20);
    } else {
        dados_.NumeroSerie = SomenteNumeros(LerTexto("Bematech_FI_NumeroSerie", 15));
        dados_.Firmware = LerTexto("Bematech_FI_VersaoFirmware", 4);
    }
    dados_.NumeroSerie = Aparar(dados_.NumeroSerie);
    dados_.CodigoECF = CodificaTexto("S", dados_.NumeroSerie, operador_);
    TrataRetornoECF();
    if (comMFD && dados_.NumeroSerie.size() == 15) {
        operador_.Mensagem(
            "Acesse o arquivo de configuração da impressora (bemafi32.ini) e na opção IMPRESSORA da Chave [MFD] "
            "informe 1 para que o Número do ECF seja apresentado corretamente."_cp);
        encerrarPrograma_ = true;
        return;
    }
    LeContadoresECF();
}

void TImpressoraFiscal::LeNumeroSerieEpson() {
    dados_.NumeroSerie = std::string(20, ' ');
    dados_.Firmware = std::string(8, ' ');
    std::string registro = LerTexto("EPSON_Obter_Dados_Impressora", 108);
    TrataRetornoECF("EPSON_Obter_Dados_Impressora");
    if (dados_.Retorno != 0) return;
    TDadosImpressoraEpson lido = LerDadosImpressoraEpson(registro);
    dados_.NumeroSerie = lido.NumeroSerie;
    dados_.Marca = lido.Marca;
    dados_.Modelo = lido.Modelo;
    dados_.Tipo = lido.Tipo;
    dados_.Firmware = lido.Firmware;
    dados_.CodigoECF = CodificaTexto("S", dados_.NumeroSerie, operador_);
}

// ---- Caixa ----

void TImpressoraFiscal::LeNumeroCaixaECF() {
    std::string nome;
    switch (Fabricante()) {
        case TFabricante::Daruma: dados_.NumeroCaixa = LerInformacaoDaruma("107", 3); break;
        case TFabricante::Epson:
            nome = "EPSON_Obter_Numero_ECF_Loja";
            dados_.NumeroCaixa = LerTexto("EPSON_Obter_Numero_ECF_Loja", 7).substr(0, 3);
            break;
        case TFabricante::Outro: return;
        default:
            for (const TFuncaoTexto& f : kNumeroCaixa)
                if (f.fabricante == Fabricante()) dados_.NumeroCaixa = LerTexto(f.funcao, f.tamanho);
            break;
    }
    dados_.NumeroCaixa = Aparar(dados_.NumeroCaixa);
    TrataRetornoECF(nome);
}

// ---- Contadores ----

bool TImpressoraFiscal::LeContadoresECF() {
    dados_.ContadoresLidos = false;
    if (Fabricante() == TFabricante::Outro) return true;
    TLeitorContadores ler(*this);
    try {
        TTextosContadores t = LeTextosContadores(*this, ler);
        TMoeda vendaBruta = ler.Valor(t.funcaoVendaBruta, t.vendaBruta);
        TMoeda grandeTotal = ler.Valor(t.funcaoGrandeTotal, t.grandeTotal);
        if (ler.falhas.empty()) {
            dados_.GrandeTotal = Fabricante() == TFabricante::Bematech ? grandeTotal + vendaBruta : grandeTotal;
            dados_.VendaBruta = vendaBruta;
            dados_.CRO = Aparar(t.cro);
            dados_.CRZ = Aparar(t.crz);
            dados_.ContadoresLidos = true;
            return true;
        }
    } catch (const std::exception& erro) {
        dados_.MensagemErro = erro.what();
        ler.falhas.push_back(erro.what());
    }
    AvisaFalhaContadores(*this, ler.falhas);
    return false;
}

// ---- Proprietário ----

void TImpressoraFiscal::LeCNPJIEDoFabricante() {
    auto doisBuffers = [&](const char* funcao, std::size_t tamanhoCNPJ, std::size_t tamanhoIE) {
        TBuffer cnpj(tamanhoCNPJ), ie(tamanhoIE);
        dados_.Retorno = Biblioteca().Chamar(funcao, cnpj.Dados(), ie.Dados());
        dados_.CNPJ = cnpj.Texto();
        dados_.InscricaoEstadual = ie.Texto();
    };
    switch (Fabricante()) {
        case TFabricante::Bematech:
            if (BematechSemMFD(dados_.Modelo) || dados_.Modelo == "MP50FI") {
                doisBuffers("Bematech_FI_CGC_IE", 18, 15);
                break;
            }
            dados_.CNPJ = LerTexto("Bematech_FI_CNPJMFD", 20);
            dados_.InscricaoEstadual = LerTexto("Bematech_FI_InscricaoEstadualMFD", 20);
            dados_.UF = Aparar(LerTexto("Bematech_FI_UFProprietarioMFD", 3));
            break;
        case TFabricante::Daruma:
            dados_.CNPJ = LerInformacaoDaruma("90", 20);
            dados_.InscricaoEstadual = LerInformacaoDaruma("91", 20);
            break;
        case TFabricante::Elgin: doisBuffers("Elgin_CNPJ_IE", 18, 15); break;
        case TFabricante::Sweda:
            dados_.CNPJ = LerTexto("ECF_CNPJMFD", 18);
            dados_.InscricaoEstadual = LerTexto("ECF_InscricaoEstadualMFD", 15);
            break;
        case TFabricante::Epson: {
            std::string registro = LerTexto("EPSON_Obter_Dados_Usuario", 49);
            if (dados_.Retorno != 0) {
                TrataRetornoECF("EPSON_Obter_Dados_Usuario");
                break;
            }
            TProprietarioEpson proprietario = LerProprietarioEpson(registro);
            dados_.CNPJ = proprietario.CNPJ;
            dados_.InscricaoEstadual = proprietario.InscricaoEstadual;
            break;
        }
        case TFabricante::Outro: break;
    }
}

bool TImpressoraFiscal::LeCNPJIEECF() {
    try {
        LeCNPJIEDoFabricante();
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
    switch (Fabricante()) {
        case TFabricante::Bematech:
            if (auto mensagem = MensagemRetorno("BE", dados_.Retorno)) operador_.Mensagem(*mensagem);
            break;
        case TFabricante::Daruma:
            if (dados_.Retorno == 1) break;
            if (auto mensagem = MensagemRetorno("DA", dados_.Retorno)) operador_.Mensagem(*mensagem);
            break;
        case TFabricante::Elgin: TrataRetornoElgin(); break;
        case TFabricante::Sweda: TrataRetornoSweda(); break;
        case TFabricante::Epson: TrataRetornoEpson(nome); break;
        case TFabricante::Outro: break;
    }
}

void TImpressoraFiscal::TrataRetornoElgin() {
    if (dados_.Retorno == 1) return;
    dados_.MensagemErro = "Erro não identificado"_cp;
    if (dados_.Retorno == 0)
        dados_.MensagemErro = LeErroElgin() ? dados_.MensagemErro : "Erro na comunicação."_cp;
    else if (auto mensagem = MensagemRetorno("EL", dados_.Retorno))
        dados_.MensagemErro = *mensagem;
    operador_.Mensagem(dados_.MensagemErro);
}

bool TImpressoraFiscal::LeErroElgin() {
    TBuffer texto(1024);
    int32_t numero = 0;
    dados_.Retorno = Biblioteca().Chamar("Elgin_RetornoImpressora", &numero, texto.Dados());
    dados_.MensagemErro = "Erro nº: "_cp + std::to_string(numero) + " - " + texto.Texto();
    if (dados_.Retorno == 1) {
        dados_.Retorno = 0;
        return true;
    }
    dados_.MensagemErro.clear();
    return false;
}

void TImpressoraFiscal::TrataRetornoSweda() {
    int32_t ack = 0, st1 = 0, st2 = 0, st3 = 0;
    dados_.Retorno = Biblioteca().Chamar("ECF_RetornoImpressoraMFD", &ack, &st1, &st2, &st3);
    if (dados_.Retorno == 0) {
        operador_.Mensagem("Falha na Execução do comando"_cp);
        return;
    }
    if (st2 == 0) return;
    if (auto mensagem = MensagemST3Sweda(st3)) operador_.Mensagem(*mensagem);
}

void TImpressoraFiscal::TrataRetornoEpson(std::string_view nome) {
    TBuffer impressora(16), fiscal(16), retorno(4), mensagem(100);
    int32_t codigo = Biblioteca().Chamar("EPSON_Obter_Estado_ImpressoraEX", impressora.Dados(), fiscal.Dados(),
                                         retorno.Dados(), mensagem.Dados());
    if (codigo != 0 || dados_.Retorno == 0) return;
    operador_.Mensagem("ERRO " + std::string(nome) + " " + EstadoImpressoraEpson(impressora.Texto()) + " " +
                       EstadoFiscalEpson(fiscal.Texto()) + " " + mensagem.Texto());
}

}  // namespace quir
