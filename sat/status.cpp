/*
 * Reads the status answer into the network configuration and the status fields by fixed field
 * positions. Date fields are 14-digit texts split into parts. A LISTA_FINAL field exists only in
 * answers of 28 or more fields and shifts every later field by one.
 */
#include "sat/status.h"

#include "cfe/xml_util.h"
#include "comum/numeros.h"

namespace quir {

namespace {

// Parte numérica em posição fixa (a partir de 0); ausente ou ilegível dá 0
int Parte(const std::string& campo, std::size_t inicio, std::size_t tamanho) {
    // A start past the end gives 0. A short tail is read as it is, e.g. "20240" at start 4 reads
    // "0".
    if (inicio >= campo.size()) return 0;
    return InteiroDaResposta(campo.substr(inicio, tamanho));
}

TEstadoOperacao EstadoOperacao(const std::string& campo) {
    if (EhNumerico(campo)) {
        const int n = InteiroDaResposta(campo);
        // Zero or negative numbers give DESBLOQUEADO. Non-numeric text is looked up as a code.
        return n > 0 ? static_cast<TEstadoOperacao>(n) : eoDESBLOQUEADO;
    }
    return CodigoValor<TEstadoOperacao>(campo);
}

}  // namespace

TDataHora DataHoraDoStatus(const std::string& campo) {
    // Digits 0-3 are the year, then two digits each for month, day, hour, minute and second.
    // Milliseconds are always 0.
    TPartesDataHora p{Parte(campo, 0, 4),
                      Parte(campo, 4, 2),
                      Parte(campo, 6, 2),
                      Parte(campo, 8, 2),
                      Parte(campo, 10, 2),
                      Parte(campo, 12, 2),
                      0};
    return TentarCodificar(p).value_or(TDataHora{});
}

void TQuirSATStatus::Analisar(const TQuirSATResposta& r, TRede& rede) {
    if (r.codigoDeRetorno != retornoSAT::StatusOperacional) return;
    // Network fields are written before Limpar. A throw on fields 6 to 12 leaves the old status
    // untouched but keeps the network fields already set.
    rede.tipoLan = CodigoValor<TTipoLan>(r.Campo(6));
    rede.lanIP = r.Campo(7);
    rede.lanMask = r.Campo(9);
    rede.lanGW = r.Campo(10);
    rede.lanDNS1 = r.Campo(11);
    rede.lanDNS2 = r.Campo(12);
    Limpar();
    NSERIE = r.Campo(5);
    LAN_MAC = r.Campo(8);
    STATUS_LAN = CodigoValor<TStatusLan>(r.Campo(13));
    NIVEL_BATERIA = CodigoValor<TNivelBateria>(r.Campo(14));
    MT_TOTAL = r.Campo(15);
    MT_USADA = r.Campo(16);
    DH_ATUAL = DataHoraDoStatus(r.Campo(17));
    VER_SB = r.Campo(18);
    VER_LAYOUT = r.Campo(19);
    ULTIMO_CFe = r.Campo(20);
    LISTA_INICIAL = r.Campo(21);
    std::size_t proximo = 22;
    // Example: 27 fields put the dates at 22 to 25 and the state at 26. 28 fields put LISTA_FINAL
    // at 22, the dates at 23 to 26 and the state at 27.
    if (r.RetornoLst.size() >= 28) LISTA_FINAL = r.Campo(proximo++);
    DH_CFe = DataHoraDoStatus(r.Campo(proximo));
    DH_ULTIMA = DataHoraDoStatus(r.Campo(proximo + 1));
    CERT_EMISSAO = DataHoraDoStatus(r.Campo(proximo + 2));
    CERT_VENCIMENTO = DataHoraDoStatus(r.Campo(proximo + 3));
    ESTADO_OPERACAO = EstadoOperacao(r.Campo(proximo + 4));
}

}  // namespace quir
