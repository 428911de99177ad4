/*
 * Converts network settings between TRede and the flat integer and text arrays of TValoresRedeIni,
 * in both directions. Integers go by fixed indices; text fields go through one member-pointer
 * table, so both directions share the same mapping.
 */
#include "sat/rede_ini.h"

namespace quir::sat {
namespace {

// Campos de texto na ordem de ChavesRedeTexto
constexpr std::string TRede::*kTextos[] = {&TRede::SSID,  &TRede::codigo,   &TRede::lanIP,      &TRede::lanMask,
                                           &TRede::lanGW, &TRede::lanDNS1,  &TRede::lanDNS2,    &TRede::usuario,
                                           &TRede::senha, &TRede::proxy_ip, &TRede::proxy_user, &TRede::proxy_senha};
// Adding a key to ChavesRedeTexto without a matching member here stops the build.
static_assert(std::size(kTextos) == ChavesRedeTexto.size());

// Índices em ChavesRedeInteiras
enum { iTipoInter, iTipoLan, iSeg, iProxy, iProxyPorta };

constexpr int kProxyMaximo = 2;

// Anything outside 0..maximo becomes 0: NaFaixa(5, 2) and NaFaixa(-1, 2) give 0, while NaFaixa(2,
// 2) gives 2.
int NaFaixa(int valor, int maximo) { return valor >= 0 && valor <= maximo ? valor : 0; }

}  // namespace

TValoresRedeIni RedeParaIni(const TRede& rede) {
    TValoresRedeIni v;
    v.inteiros[iTipoInter] = rede.tipoInter;
    v.inteiros[iTipoLan] = rede.tipoLan;
    v.inteiros[iSeg] = rede.seg;
    v.inteiros[iProxy] = rede.proxy;
    v.inteiros[iProxyPorta] = rede.proxy_porta;
    for (std::size_t i = 0; i < std::size(kTextos); ++i) v.textos[i] = rede.*kTextos[i];
    return v;
}

TRede RedeDoIni(const TValoresRedeIni& v) {
    TRede rede;
    // Each stored number is range-checked before the cast, so an unknown value loads as 0 rather
    // than as an out-of-range enum.
    rede.tipoInter = static_cast<TTipoInterface>(NaFaixa(v.inteiros[iTipoInter], infWIFI));
    rede.tipoLan = static_cast<TTipoLan>(NaFaixa(v.inteiros[iTipoLan], lanIPFIX));
    rede.seg = static_cast<TSegSemFio>(NaFaixa(v.inteiros[iSeg], segWPA_ENTERPRISE));
    rede.proxy = NaFaixa(v.inteiros[iProxy], kProxyMaximo);
    // Unlike the other integers, the port is copied as read.
    rede.proxy_porta = v.inteiros[iProxyPorta];
    for (std::size_t i = 0; i < std::size(kTextos); ++i) rede.*kTextos[i] = v.textos[i];
    return rede;
}

}  // namespace quir::sat
