#pragma once
// O que cada fabricante de impressora fiscal faz em cada operação: uma implementação por
// fabricante (bematech.cpp, daruma.cpp, elgin.cpp, sweda.cpp, epson.cpp), escolhida pelo código
// do fabricante de DadosECF. Sem implementação (código desconhecido) a operação não chama nada.
//
// Operação            | Bematech                               | Daruma                                  | Elgin                              | Sweda                            | Epson
// --------------------+----------------------------------------+-----------------------------------------+------------------------------------+----------------------------------+-----------------------------------------
// Prepara             | -                                      | eBuscarPortaVelocidade_ECF_Daruma;       | -                                  | -                                | EPSON_Serial_Abrir_PortaEX
//                     |                                        | regAlterarValor_Daruma                  |                                    |                                  |
//                     |                                        | ("ECF\RetornarAvisoErro", "1")          |                                    |                                  |
// LeModelo            | Bematech_FI_ModeloImpressora (10)      | rRetornarInformacao ("81", 20)          | Elgin_MarcaModeloTipoImpressoraMFD | ECF_MarcaModeloTipoImpressoraMFD | -
//                     |                                        |                                         | (15, 20, 7)                        | (15, 20, 7)                      |
// BuscaCodigoNacional | tabela de códigos                      | tabela de códigos                       | firmware só números; tabela        | firmware só números; nenhum      | EPSON_Obter_Codigo_Nacional_ECF (6, 32)
// LeNumeroSerie       | ..._HabilitaDesabilitaRetornoEstendido | rRetornarInformacao ("83", 6),          | Elgin_NumeroSerie (20),            | ECF_NumeroSerieMFD (20),         | EPSON_Obter_Dados_Impressora (108)
//                     | MFD ("1"); com MFD NumeroSerieMFD (20),| ("78", 21)                              | Elgin_VersaoFirmware (8)           | ECF_VersaoFirmware (8)           |
//                     | VersaoFirmwareMFD (20); sem MFD        |                                         |                                    |                                  |
//                     | NumeroSerie (15), VersaoFirmware (4)   |                                         |                                    |                                  |
// LeNumeroCaixa       | Bematech_FI_NumeroCaixa (4)            | rRetornarInformacao ("107", 3)          | Elgin_NumeroCaixa (4)              | ECF_NumeroCaixa (4)              | EPSON_Obter_Numero_ECF_Loja (7), 3 primeiros
// LeContadores        | Bematech_FI_VendaBruta (18); GT:       | rRetornarVendaBruta_ECF_Daruma (18);    | Elgin_VendaBruta, Elgin_GrandeTotal| ECF_VendaBruta, ECF_GrandeTotal  | EPSON_Obter_Total_Bruto (17),
//                     | sem MFD e MP50FI GrandeTotal (18), com | rRetornarInformacao ("1", 18),          | (18); Elgin_NumeroIntervencoes,    | (18); ECF_NumeroIntervencoes,    | EPSON_Obter_GT (18),
//                     | MFD InicioFimGTsMFD (18, 18); Numero-  | ("23", 3), ("24", 4)                    | Elgin_NumeroReducoes (4)           | ECF_NumeroReducoes (4)           | EPSON_Obter_Contadores (85)
//                     | Intervencoes, NumeroReducoes (4);      |                                         |                                    |                                  |
//                     | GT = GT lido + venda bruta             |                                         |                                    |                                  |
// LeCNPJIE            | sem MFD e MP50FI Bematech_FI_CGC_IE    | rRetornarInformacao ("90", 20),         | Elgin_CNPJ_IE (18, 15)             | ECF_CNPJMFD (18),                | EPSON_Obter_Dados_Usuario (49)
//                     | (18, 15); com MFD CNPJMFD (20),        | ("91", 20)                              |                                    | ECF_InscricaoEstadualMFD (15)    |
//                     | InscricaoEstadualMFD (20),             |                                         |                                    |                                  |
//                     | UFProprietarioMFD (3)                  |                                         |                                    |                                  |
// TrataRetorno        | mensagem do código                     | mensagem do código (1 é sucesso)        | Elgin_RetornoImpressora            | ECF_RetornoImpressoraMFD         | EPSON_Obter_Estado_ImpressoraEX
// LeAliquotas         | Bematech_FI_RetornoAliquotas (79)      | rLerAliquotas_ECF_Daruma (150)          | Elgin_RetornoAliquotas (79)        | ECF_RetornoAliquotas (79)        | - (não consulta)
// ProgramaAliquota    | Bematech_FI_ProgramaAliquota           | confCadastrar_ECF_Daruma                | Elgin_ProgramaAliquota             | ECF_ProgramaAliquota             | EPSON_Config_Aliquota
//                     | (valor, ISS)                           | ("'ALIQUOTA'", "'[S]valor'", "|")       | (valor, ISS)                       | (valor, ISS)                     | (só números, ISS)
// ProgramaFormaPagto  | Bematech_FI_ProgramaFormaPagamentoMFD  | confCadastrar_ECF_Daruma                | Elgin_ProgramaFormaPagamentoMFD    | ECF_ProgramaFormaPagamentoMFD    | EPSON_Config_Forma_PagamentoEX
//                     | (nome, "1")                            | ("FPGTO", nome, "|")                    | (nome, "1")                        | (nome, "1")                      | (1, nome)
// ProgramaHorarioVerao| Bematech_FI_ProgramaHorarioVerao       | confHabilitarHorarioVerao_ECF_Daruma ou | Elgin_ProgramaHorarioVerao         | ECF_ProgramaHorarioVerao         | EPSON_Config_Horario_Verao
//                     |                                        | confDesabilitar... (pergunta)           |                                    |                                  |
// EmiteLeituraX       | Bematech_FI_LeituraX                   | iLeituraX_ECF_Daruma                    | Elgin_LeituraX                     | ECF_LeituraX                     | EPSON_RelatorioFiscal_LeituraX
// EmiteReducaoZ       | Bematech_FI_FechamentoDoDia            | rCFVerificarStatusInt_ECF_Daruma;       | Elgin_FechamentoDoDia              | ECF_FechamentoDoDia              | EPSON_RelatorioFiscal_RZEX (2)
//                     |                                        | cupom aberto iCFCancelar_ECF_Daruma;    |                                    |                                  |
//                     |                                        | iReducaoZ_ECF_Daruma (NULL, NULL)       |                                    |                                  |
// ZPendente           | Bematech_FI_VerificaZPendente (2)      | rVerificarReducaoZ_ECF_Daruma (1)       | Elgin_LeIndicadores, bit 0x80      | ECF_VerificaZPendente (2)        | EPSON_Obter_Dados_Jornada (67) e
//                     |                                        |                                         |                                    |                                  | EPSON_Obter_Dados_Ultima_RZ (1167)
// Código de sucesso   | 1                                      | 1                                       | 1                                  | 1                                | 0
//
// (n) é o tamanho do buffer de texto que a função preenche; rRetornarInformacao é
// rRetornarInformacao_ECF_Daruma (índice, buffer).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comum/moeda.h"
#include "ecf/impressora_fiscal.h"

namespace quir {

// Textos dos contadores como a biblioteca os devolveu
struct TTextosContadores {
    std::string vendaBruta;
    std::string grandeTotal;
    std::string cro;
    std::string crz;
    std::string funcaoVendaBruta;  // nomeiam um valor que não é número
    std::string funcaoGrandeTotal;
};

// Leituras dos contadores, guardando cada chamada que falhou ("função devolveu código")
class TLeitorContadores {
public:
    explicit TLeitorContadores(TImpressoraFiscal& ecf);

    // `guardaCodigo` falso: o código confere, mas Retorno fica com o da chamada anterior
    std::string Texto(const funcoes_ecf::TLeitura& funcao, std::size_t tamanho, bool guardaCodigo = true);
    std::string InformacaoDaruma(const char* indice, std::size_t tamanho);
    void Conferir(const std::string& chamada);
    TMoeda Valor(const std::string& chamada, std::string_view texto);

    std::vector<std::string> falhas;

private:
    TImpressoraFiscal& ecf_;
    int32_t sucesso_;
};

// Texto lido e a função que o leu (só a Epson nomeia a função no aviso do retorno)
struct TLeituraFabricante {
    std::string texto;
    const char* funcao = "";
};

class TOperacoesFabricante {
public:
    virtual ~TOperacoesFabricante() = default;

    // Código que a biblioteca devolve no sucesso
    virtual int32_t CodigoSucesso() const { return 1; }
    // A impressora devolve a tabela de alíquotas
    virtual bool ConsultaAliquotas() const { return true; }

    virtual void Prepara(TImpressoraFiscal&) const {}
    virtual void LeModelo(TImpressoraFiscal& ecf) const = 0;
    // Preenche CodigoNacional (e pode reescrever MFD e Firmware); `codigo` é o do fabricante pedido
    virtual void BuscaCodigoNacional(TImpressoraFiscal& ecf, std::string_view codigo,
                                     std::string_view modelo) const = 0;
    // Falso quando a leitura pediu o fim do programa (os contadores não são lidos)
    virtual bool LeNumeroSerie(TImpressoraFiscal& ecf) const = 0;
    virtual TLeituraFabricante LeNumeroCaixa(TImpressoraFiscal& ecf) const = 0;
    virtual TTextosContadores LeContadores(TImpressoraFiscal& ecf, TLeitorContadores& ler) const = 0;
    // O GT guardado é o lido mais a venda bruta
    virtual bool SomaVendaBrutaAoGT() const { return false; }
    virtual void LeCNPJIE(TImpressoraFiscal& ecf) const = 0;
    virtual void TrataRetorno(TImpressoraFiscal& ecf, std::string_view nome) const = 0;

    // Texto da tabela de alíquotas, como InterpretaAliquotasECF o lê
    virtual std::optional<std::string> LeAliquotas(TImpressoraFiscal& ecf) const = 0;
    virtual void ProgramaAliquota(TImpressoraFiscal& ecf, const std::string& valor, bool iss) const = 0;
    // Verdadeiro no sucesso
    virtual bool ProgramaFormaPagamento(TImpressoraFiscal& ecf, const std::string& nome) const = 0;
    virtual void ProgramaHorarioVerao(TImpressoraFiscal& ecf) const = 0;
    virtual void EmiteLeituraX(TImpressoraFiscal& ecf) const = 0;
    virtual void EmiteReducaoZ(TImpressoraFiscal& ecf) const = 0;
    virtual bool ZPendente(TImpressoraFiscal& ecf) const = 0;
};

// A implementação do fabricante; nullptr para TFabricante::Outro
const TOperacoesFabricante* OperacoesFabricante(TFabricante fabricante);

const TOperacoesFabricante& OperacoesBematech();
const TOperacoesFabricante& OperacoesDaruma();
const TOperacoesFabricante& OperacoesElgin();
const TOperacoesFabricante& OperacoesSweda();
const TOperacoesFabricante& OperacoesEpson();

// ---- Passos comuns a mais de um fabricante ----

// Número de série lido: só algarismos, código ECF e aviso do retorno
void FiltraNumeroSerie(TImpressoraFiscal& ecf);
// Marca, modelo e tipo por uma função de três buffers (15, 20, 7)
void LeMarcaModeloTipo(TImpressoraFiscal& ecf, const funcoes_ecf::TTresLeituras& funcao);
// Código nacional, MFD e firmware pela tabela de modelos; fora dela, nenhum código
void CodigoNacionalDaTabela(TDadosECF& dados, std::string_view codigo, std::string_view modelo);
// CNPJ e inscrição estadual por uma função de dois buffers
void LeCNPJIEDoisBuffers(TImpressoraFiscal& ecf, const funcoes_ecf::TDuasLeituras& funcao, std::size_t tamanhoCNPJ,
                         std::size_t tamanhoIE);

// Funções dos contadores de mesmo formato (Elgin e Sweda)
struct TFuncoesContadores {
    funcoes_ecf::TLeitura vendaBruta;
    funcoes_ecf::TLeitura grandeTotal;
    funcoes_ecf::TLeitura cro;
    funcoes_ecf::TLeitura crz;
    bool guardaCodigoContadores;
};
TTextosContadores LeContadoresPorFuncoes(TLeitorContadores& ler, const TFuncoesContadores& f);

// Programação da alíquota por função (valor "00.00", 0 ICMS / 1 ISS), com o aviso do resultado
void ProgramaAliquotaPorFuncao(TImpressoraFiscal& ecf, const funcoes_ecf::TProgramacaoAliquota& funcao,
                               const std::string& valor, bool iss);
// "Alíquota Cadastrada com Sucesso" ou "Alíquota não Programada"
void AvisaAliquotaProgramada(TOperador& operador, bool programada);
// Fim da programação da forma de pagamento pelo código de Retorno (1 é sucesso)
bool ConfereFormaPagamento(TImpressoraFiscal& ecf);
// Texto que deve ser um inteiro; outro texto lança EErroConversao
int32_t LerInteiroOuErro(std::string_view texto);

}  // namespace quir
