#pragma once
// Estado da impressora fiscal, mantido pelo módulo de dados durante toda a execução e
// preenchido pelas operações da ECF. Textos CP1252.
#include <cstdint>
#include <string>

#include "comum/moeda.h"

namespace quir {

struct TDadosECF {
    std::string Fabricante = "BE";  // "BE", "DA", "EL", "SW", "EP"
    std::string NumeroSerie;
    std::string CodigoECF;  // NumeroSerie codificado; vira IMP_CODIGO
    std::string Modelo;
    std::string Marca;
    std::string Tipo;
    std::string Firmware;
    std::string CodigoNacional;  // vazio quando desconhecido
    std::string MFD = "N";       // "S" ou "N"
    std::string NumeroCaixa;
    std::string CRO;
    std::string CRZ;
    TMoeda GrandeTotal;
    TMoeda VendaBruta;
    TMoeda AcrescimoGT;            // 0 ou 10,00 (tecla F1)
    bool ContadoresLidos = false;  // GT, venda bruta, CRO e CRZ da última leitura, sem falha
    // O que foi lido pode não ser mais o da impressora: nada lido ainda, ou depois da leitura uma
    // operação que muda contadores ou identidade (X, Z, alíquota, formas, horário de verão)
    bool DadosVelhos = true;
    std::string CNPJ;
    std::string InscricaoEstadual;
    std::string UF;
    int32_t Retorno = 0;
    int32_t StatusCupom = 0;
    std::string MensagemErro;
};

}  // namespace quir
