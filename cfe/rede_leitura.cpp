/*
 * Fills a TRede from the config XML through TLeitor, tag by tag, after clearing the model, so any
 * tag that is absent keeps its default.
 */
#include "cfe/rede_leitura.h"

namespace quir {

bool TRedeR::LerDocumento() {
    TRede& r = Rede;
    r.Limpar();
    // A document without the config group still returns true, leaving the model cleared.
    if (Leitor.ExtrairGrupo(1, "config").empty()) return true;
    r.tipoInter = CodigoValor<TTipoInterface>(Leitor.LerTexto("tipoInter"));
    r.SSID = Leitor.LerTexto("SSID");
    // The raw text is kept so that the writer can send back the device's own spelling while seg is
    // unchanged.
    r.segLido = Leitor.LerTexto("seg");
    r.seg = SegDoTexto(r.segLido);
    // chave e senhas vão ao SAT como estão no arquivo, com os brancos do começo e do fim
    r.codigo = Leitor.LerTextoExato("codigo");
    r.tipoLan = CodigoValor<TTipoLan>(Leitor.LerTexto("tipoLan"));
    r.lanIP = Leitor.LerTexto("lanIP");
    r.lanMask = Leitor.LerTexto("lanMask");
    r.lanGW = Leitor.LerTexto("lanGW");
    r.lanDNS1 = Leitor.LerTexto("lanDNS1");
    r.lanDNS2 = Leitor.LerTexto("lanDNS2");
    r.usuario = Leitor.LerTexto("usuario");
    r.senha = Leitor.LerTextoExato("senha");
    r.proxy = Leitor.LerInteiro("proxy");
    r.proxy_ip = Leitor.LerTexto("proxy_ip");
    r.proxy_porta = Leitor.LerInteiro("proxy_porta");
    r.proxy_user = Leitor.LerTexto("proxy_user");
    r.proxy_senha = Leitor.LerTextoExato("proxy_senha");
    return true;
}

}  // namespace quir
