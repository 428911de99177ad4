#pragma once
// Status operacional do SAT, lido da resposta de ConsultarStatusOperacional (código 10000);
// a mesma leitura preenche parte da configuração de rede.
#include <string>

#include "cfe/codigos.h"
#include "cfe/rede.h"
#include "comum/datahora.h"
#include "sat/resposta.h"

namespace quir {

class TQuirSATStatus {
public:
    std::string NSERIE;
    std::string LAN_MAC;
    TStatusLan STATUS_LAN = slCONECTADO;
    TNivelBateria NIVEL_BATERIA = nbALTO;
    std::string MT_TOTAL, MT_USADA;
    TDataHora DH_ATUAL;
    std::string VER_SB;
    std::string VER_LAYOUT;
    std::string ULTIMO_CFe;
    std::string LISTA_INICIAL, LISTA_FINAL;
    TDataHora DH_CFe;
    TDataHora DH_ULTIMA;
    TDataHora CERT_EMISSAO, CERT_VENCIMENTO;
    TEstadoOperacao ESTADO_OPERACAO = eoDESBLOQUEADO;

    void Limpar() { *this = TQuirSATStatus(); }
    // Só com o código 10000: escreve os campos de rede, limpa o status e o preenche.
    // Resposta mais curta que o leiaute lança EErroRespostaSAT; o que já foi lido fica.
    void Analisar(const TQuirSATResposta& resposta, TRede& rede);
};

// Data e hora de 14 algarismos (AAAAMMDDHHNNSS); parte ausente ou ilegível conta 0; data
// inválida dá a data zero
TDataHora DataHoraDoStatus(const std::string& campo);

}  // namespace quir
