/*
 * Writes the cancellation XML through TGerador. MontarDocumento emits CFeCanc, infCFe, then ide,
 * emit, dest, total, an optional infAdic and the signature, in the order they appear in the
 * output. Completo(), false when only the request data is asked for, decides which fields appear:
 * the request form carries chCanc, B10, signAC, numeroCaixa and possibly dest, while the full form
 * adds the keys, dates, emitter, total and observations. The result is true only when the
 * generator recorded no alert.
 */
#include "cfe/cfecanc_escrita.h"

#include "cfe/literal.h"
#include "cfe/xml_util.h"
#include "comum/texto.h"
#include "comum/utilitarios.h"

namespace quir::cfecanc {

namespace {

// Os últimos seis dígitos do número, com zeros à esquerda
std::string SeisDigitos(int numero) {
    // Keeps only the last six digits: 1234567 gives "234567", and 42 is padded to "000042".
    std::string t = std::to_string(numero);
    if (t.size() > 6) t = t.substr(t.size() - 6);
    return ZerosAte(t, 6);
}

}  // namespace

TCFeCancW::TCFeCancW(TCFeCanc& canc) : CFeCanc(canc) { Gerador.IgnorarNoNivel = cfe::kIgnorarNoNivelCFe; }

bool TCFeCancW::MontarDocumento(bool apenasDadosDoPedido) {
    ApenasDadosDoPedido = apenasDadosDoPedido;
    TGerador& g = Gerador;
    const TInfCFe& inf = CFeCanc.infCFe;
    // Clears earlier output and alerts, so a writer reused for a second document neither appends
    // to the old text nor inherits its alerts.
    g.ArquivoFormatoXML.clear();
    g.ListaDeAlertas.clear();
    g.EscreverGrupo("CFeCanc");
    // Full form: versao, Id and chCanc attributes; request form: only chCanc.
    if (Completo())
        g.EscreverGrupo("infCFe versao=\"" + cfe::TextoVersao(inf.versao) + "\"  Id=\"" + inf.ID + "\"  chCanc=\"" +
                            inf.chCanc + "\"",
                        "A01");
    else
        g.EscreverGrupo("infCFe chCanc=\"" + inf.chCanc + "\"", "A01");
    if (Completo()) {
        g.EscreverCampo(ckDataCompacta, "A07", "dEmi", 10, 10, 0, inf.dEmi(), "Data de emissão"_cps);
        g.EscreverCampo(ckHoraCompacta, "A08", "hEmi", 8, 8, 0, inf.hEmi(), "Hora de emissão"_cps);
    }
    GerarIde();
    GerarEmit();
    GerarDest();
    // The total group is always written; in the request form it stays empty.
    g.EscreverGrupo("total", "W01");
    if (Completo()) g.EscreverCampo(ckDecimal2, "W11", "vCFe", 1, 15, 1, CFeCanc.Total.vCFe, "Valor Total do CF-e");
    g.EscreverGrupo("/total");
    // The infAdic group opens whenever there are observations, even in the request form, where it
    // is left empty.
    if (CFeCanc.InfAdic.obsFisco.Count() > 0) {
        g.EscreverGrupo("infAdic", "Z01");
        // The flag passed to GerarObsFisco is whether the version is 0.08 or higher.
        if (Completo()) cfe::GerarObsFisco(g, CFeCanc.InfAdic.obsFisco, cfe::VersaoAoMenos(inf.versao, 0.08));
        g.EscreverGrupo("/infAdic");
    }
    g.EscreverGrupo("/infCFe");
    // The signature group follows the closed infCFe; whether it appears depends on
    // Opcoes.GerarTagAssinatura, and it receives infCFe's Id.
    cfe::GerarGrupoAssinatura(g, CFeCanc.signature, Opcoes.GerarTagAssinatura, inf.ID);
    g.EscreverGrupo("/CFeCanc");
    return g.ListaDeAlertas.empty();
}

void TCFeCancW::GerarIde() {
    TGerador& g = Gerador;
    const Tide& ide = CFeCanc.ide;
    g.EscreverGrupo("ide", "B01");
    if (Completo()) {
        g.EscreverCampo(ckInteiro, "B02", "cUF", 2, 2, 1, ide.cUF, "Código do UF (Unidade da Federação)"_cps);
        // An invalid cUF is still written; only an alert is recorded, which makes MontarDocumento
        // return false.
        if (!CodigoUFValido(ide.cUF))
            g.RegistrarAlerta("B02", "cUF", "Código do UF (Unidade da Federação)"_cps, alerta::ConteudoInvalido);
        // cNF goes out as text so that the six-digit padding survives.
        g.EscreverCampo(ckTexto, "B03", "cNF", 6, 6, 1, SeisDigitos(ide.cNF), "Número da Nota Fiscal Eletrônica"_cps);
        g.EscreverCampo(ckInteiro, "B04", "mod", 2, 2, 1, ide.modelo, "Modelo");
        g.EscreverCampo(ckInteiro, "B05", "nserieSAT", 9, 9, 1, ide.nserieSAT, "Série do Documento Fiscal"_cps);
        g.EscreverCampo(ckInteiro, "B06", "nCFe", 6, 6, 1, SeisDigitos(ide.nCFe),
                        "Número do Cupom Fiscal Eletronico"_cps);
        g.EscreverCampo(ckDataCompacta, "B07", "dEmi", 10, 10, 1, ide.dEmi(), "Data de emissão"_cps);
        g.EscreverCampo(ckHoraCompacta, "B08", "hEmi", 8, 8, 0, ide.hEmi(), "Hora de emissão"_cps);
        g.EscreverCampo(ckInteiro, "B09", "cDV", 1, 1, 1, ide.cDV, "Digito Verificador");
    }
    // B10 is written in both forms.
    g.EscreverCNPJCPF("B10", "B10", ide.CNPJ, 1, true);
    g.EscreverCampo(ckTexto, "B11", "signAC", 344, 344, 1, ide.signAC, "Assinatura do Aplicativo Comercial");
    if (Completo())
        g.EscreverCampo(ckTexto, "B12", "assinaturaQRCODE", 441, 441, 1, ide.assinaturaQRCODE,
                        "Assinatura Digital para uso em QRCODE");
    g.EscreverCampo(ckInteiro, "B13", "numeroCaixa", 3, 3, 1, ide.numeroCaixa,
                    "Número do Caixa ao qual o SAT está conectado"_cps);
    g.EscreverGrupo("/ide");
}

void TCFeCancW::GerarEmit() {
    TGerador& g = Gerador;
    const TEmit& e = CFeCanc.Emit;
    g.EscreverGrupo("emit", "C01");
    if (Completo()) {
        g.EscreverCNPJCPF("C02", "C02", e.CNPJ, 1, true);
        g.EscreverCampo(ckTexto, "C03", "xNome", 1, 60, 1, e.xNome, "Razão Social ou Nome"_cps);
        g.EscreverCampo(ckTexto, "C04", "xFant", 1, 60, 0, e.xFant, "Razão Social ou Nome"_cps);
        const TenderEmit& d = e.EnderEmit;
        g.EscreverGrupo("enderEmit", "C05");
        g.EscreverCampo(ckTexto, "C06", "xLgr", 2, 60, 1, d.xLgr, "Logradouro");
        // nro may be adjusted according to Opcoes.AjustarTagNro before its length is checked.
        g.EscreverCampo(ckTexto, "C07", "nro", 1, 60, 1, AjustarNumeroEndereco(Opcoes.AjustarTagNro, d.nro),
                        "Número"_cps);
        g.EscreverCampo(ckTexto, "C08", "xCpl", 1, 60, 0, d.xCpl, "Complemento (Endereço)"_cps);
        g.EscreverCampo(ckTexto, "C09", "xBairro", 2, 60, 1, d.xBairro, "Bairro");
        g.EscreverCampo(ckTexto, "C10", "xMun", 2, 60, 1, d.xMun, "Nome do Município"_cps);
        g.EscreverCampo(ckInteiro, "C11", "CEP", 8, 8, 1, d.CEP, "CEP");
        g.EscreverGrupo("/enderEmit");
        // Only the digits of IE are kept, so punctuation does not count toward the fixed length of
        // 12.
        g.EscreverCampo(ckTexto, "C12", "IE", 12, 12, 1, SomenteNumeros(e.IE), "Inscrição Estadual"_cps);
        g.EscreverCampo(ckTexto, "C13", "IM", 1, 15, 0, e.IM, "Inscrição Municipal"_cps);
    }
    g.EscreverGrupo("/emit");
}

void TCFeCancW::GerarDest() {
    TGerador& g = Gerador;
    g.EscreverGrupo("dest", "E01");
    // dest carries CNPJCPF in the full form, or in the request form when the version is below
    // 0.07; from 0.07 on, the request has an empty dest group.
    if (Completo() || !cfe::VersaoAoMenos(CFeCanc.infCFe.versao, 0.07))
        g.EscreverCNPJCPF("E02", "E03", CFeCanc.Dest.CNPJCPF, 0, true);
    g.EscreverGrupo("/dest");
}

}  // namespace quir::cfecanc
