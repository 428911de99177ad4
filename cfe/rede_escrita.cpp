/*
 * Builds the config XML from a TRede: MontarDocumento clears the generator, then writes the config
 * group field by field through TGerador, each with its id, tag, limits and description. Secrets go
 * through EscreverSegredo rather than the normal text field. The interface type, LAN type and
 * proxy mode in the model decide which fields are written, and the result is true only when no
 * alert was logged.
 */
#include "cfe/rede_escrita.h"

#include <limits>

#include "cfe/literal.h"
#include "cfe/xml_util.h"

namespace quir {
namespace {

// O texto lido do equipamento enquanto ele ainda é a segurança escolhida; senão o da tabela
std::string TextoSeg(const TRede& r) {
    // Keeps the device's own spelling. With segLido "WPA-ENTERPRISE" and seg still WPAENTERPRISE,
    // the read text goes back out; once seg is changed, or when nothing was read, the table text
    // for seg is used.
    return !r.segLido.empty() && SegDoTexto(r.segLido) == r.seg ? r.segLido : CodigoTexto(r.seg);
}

// Senha ou chave: vai como digitada, só com as entidades do XML (sem tirar acentos, juntar ou
// aparar brancos); o tamanho conferido é o do valor, e o alerta não mostra o segredo
void EscreverSegredo(TGerador& g, std::string_view id, std::string_view tag, const std::string& valor,
                     std::string_view descricao) {
    constexpr std::size_t kMaximo = 64;
    // The alert is only recorded and the field is still written. The test runs on the raw value,
    // so a 64-byte key with one "&" is 68 bytes once encoded and still raises no alert.
    if (valor.size() > kMaximo) g.RegistrarAlerta(id, tag, descricao, alerta::TamanhoMaior);
    g.EscreverCampo(ckTextoBruto, id, tag, 0, std::numeric_limits<int>::max(), 0, CodificarEntidadesXML(valor),
                    descricao, false);
}

}  // namespace

bool TRedeW::MontarDocumento() {
    TGerador& g = Gerador;
    const TRede& r = Rede;
    // Output and alerts are cleared first, so a second build on the same writer starts a new
    // document and its result reflects that build only.
    g.ArquivoFormatoXML.clear();
    g.ListaDeAlertas.clear();
    g.EscreverGrupo("config");
    g.EscreverCampo(ckTexto, "C01", "tipoInter", 1, 4, 1, CodigoTexto(r.tipoInter),
                    "Tipo de interface de rede utilizada pelo Equipamento");
    // SSID, seg and codigo are written only for the wireless interface; for cable they are left
    // out even when the model holds values.
    if (r.tipoInter == infWIFI) {
        g.EscreverCampo(ckTexto, "C02", "SSID", 1, 32, 0, r.SSID, "Nome da rede sem fio do estabelecimento");
        g.EscreverCampo(ckTexto, "C03", "seg", 1, 25, 0, TextoSeg(r),
                        "Se a rede sem fio possui algum tipo de segurança"_cps);
        EscreverSegredo(g, "C04", "codigo", r.codigo, "Frase ou chave de acesso à rede sem fio"_cps);
    }
    g.EscreverCampo(ckTexto, "C05", "tipoLan", 1, 8, 1, CodigoTexto(r.tipoLan), "Tipo de Rede LAN utilizada");
    // tipoLan holds a single value, so at most one of the PPPoE block and the fixed-address block
    // is written, and DHCP writes neither.
    if (r.tipoLan == lanPPPoE) {
        g.EscreverCampo(ckTexto, "C11", "usuario", 1, 64, 0, r.usuario,
                        "Se a rede necessitar de usuário para obtenção do endereço IP"_cps);
        EscreverSegredo(g, "C12", "senha", r.senha, "Se a rede necessitar de senha para obtenção do endereço IP"_cps);
    }
    if (r.tipoLan == lanIPFIX) {
        g.EscreverCampo(ckTexto, "C06", "lanIP", 1, 15, 0, r.lanIP, "Endereço IP"_cps);
        g.EscreverCampo(ckTexto, "C07", "lanMask", 1, 15, 0, r.lanMask, "Máscara de sub-rede"_cps);
        g.EscreverCampo(ckTexto, "C08", "lanGW", 1, 15, 0, r.lanGW, "Gateway Padrão"_cps);
        g.EscreverCampo(ckTexto, "C09", "lanDNS1", 1, 15, 0, r.lanDNS1, "DNS preferencial");
        g.EscreverCampo(ckTexto, "C10", "lanDNS2", 1, 15, 0, r.lanDNS2, "DNS alternativo");
    }
    g.EscreverCampo(ckInteiro, "C13", "proxy", 1, 1, 1, r.proxy,
                    "0= Não usa proxy, 1= Proxy com configuração, 2= Proxy transparente"_cps);
    // Proxy modes 1 and 2 both write the server fields; mode 0 writes only the proxy tag.
    if (r.proxy > 0) {
        g.EscreverCampo(ckTexto, "C14", "proxy_ip", 1, 15, 0, r.proxy_ip, "Endereço IP do Servidor Proxy"_cps);
        g.EscreverCampo(ckInteiro, "C15", "proxy_porta", 1, 5, 0, r.proxy_porta, "Porta TCP do Servidor Proxy");
        g.EscreverCampo(ckTexto, "C16", "proxy_user", 1, 64, 0, r.proxy_user,
                        "Se o proxy necessitar de usuário para navegação"_cps);
        EscreverSegredo(g, "C17", "proxy_senha", r.proxy_senha, "Se o proxy necessitar de senha para navegação"_cps);
    }
    g.EscreverGrupo("/config");
    return g.ListaDeAlertas.empty();
}

}  // namespace quir
