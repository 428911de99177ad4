#pragma once
// Configuração do documento e do equipamento, e as regras de gravação dos XML do SAT.
#include <filesystem>
#include <string>

#include "cfe/codigos.h"

namespace quir::sat {

class TQuirSATConfig {
public:
    double infCFe_versaoDadosEnt = 0.07;
    std::string ide_CNPJ;
    int ide_numeroCaixa = 0;
    TTipoAmbiente ide_tpAmb = taHomologacao;
    std::string emit_CNPJ, emit_IE, emit_IM;
    TRegTrib emit_cRegTrib = RTSimplesNacional;
    TRegTribISSQN emit_cRegTribISSQN = RTISSMicroempresaMunicipal;
    TindRatISSQN emit_indRatISSQN = irSim;
    std::string ArqSchema;

    int PaginaDeCodigo() const { return paginaDeCodigo_; }
    void PaginaDeCodigo(int valor) { paginaDeCodigo_ = valor; }
    bool EhUTF8() const { return paginaDeCodigo_ == 65001; }
    // Ligado força 65001; desligado volta a 0 só quando era 65001
    void EhUTF8(bool ligado);

private:
    int paginaDeCodigo_ = 0;
};

class TQuirSATConfigArquivos {
public:
    bool SalvarCFe = false;
    bool SalvarCFeCanc = false;
    bool SalvarEnvio = false;
    bool SepararPorCNPJ = false;
    bool SepararPorModelo = false;
    bool SepararPorAno = false;
    std::string PrefixoArqCFe = "AD";
    std::string PrefixoArqCFeCanc = "ADC";

    bool SepararPorMes() const { return porMes_; }
    bool SepararPorDia() const { return porDia_; }
    // Mês desligado desliga o dia; dia ligado liga o mês
    void SepararPorMes(bool ligado);
    void SepararPorDia(bool ligado);

    // Pastas: vazias valem a pasta do programa + "Vendas", "Cancelamentos" ou "Enviado"
    std::filesystem::path PastaCFeVenda() const;
    std::filesystem::path PastaCFeCancelamento() const;
    std::filesystem::path PastaEnvio() const;
    // Aparadas e sem "\" ou "/" no fim
    void PastaCFeVenda(const std::string& pasta);
    void PastaCFeCancelamento(const std::string& pasta);
    void PastaEnvio(const std::string& pasta);

private:
    bool porMes_ = false;
    bool porDia_ = false;
    std::string pastaVenda_, pastaCancelamento_, pastaEnvio_;
};

}  // namespace quir::sat
