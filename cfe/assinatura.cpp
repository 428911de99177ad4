/*
 * Writes and reads the digital signature group. GerarAssinatura resets the group's own generator
 * and writes a fixed sequence of Signature elements, with DigestValue, SignatureValue and
 * X509Certificate as fields. DeveGerar decides from an option whether the group belongs in the
 * document. Ler pulls the four values from anywhere in the whole document. Limpar empties all
 * four.
 */
#include "cfe/assinatura.h"

#include "cfe/leitor.h"

namespace quir {

namespace {
constexpr const char* kC14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
}

void TSignature::Limpar() {
    URI.clear();
    DigestValue.clear();
    SignatureValue.clear();
    X509Certificate.clear();
}

bool TSignature::DeveGerar(TTagAssinatura opcao) const {
    const bool vazios = DigestValue.empty() && SignatureValue.empty() && X509Certificate.empty();
    const bool todos = !DigestValue.empty() && !SignatureValue.empty() && !X509Certificate.empty();
    switch (opcao) {
        case taSempre: return true;
        case taSomenteSeAssinada: return todos;
        case taSomenteParaNaoAssinada: return vazios;
        // Any other option, taNunca among them, leaves the group out.
        default: return false;
    }
}

bool TSignature::GerarAssinatura() {
    TGerador& g = Gerador;
    // O gerador é do grupo e serve a várias gerações: recomeça do zero a cada uma (o caminho
    // de tags guardaria os elementos autofechados de todas as anteriores)
    g.ArquivoFormatoXML.clear();
    // Clearing the alerts here makes the return value reflect this generation alone.
    g.ListaDeAlertas.clear();
    g.NivelDeTags.clear();
    g.Opcoes.NivelIdentacao = 0;
    g.Opcoes.TagVaziaNoFormatoResumido = false;
    // This is a pipe-delimited list of tag prefixes handed to the generator's IgnorarNaIdentacao
    // setting.
    g.IgnorarNaIdentacao = std::string("|Reference URI|SignatureMethod|Transform Algorithm=\"http://www.w3.org/TR/") +
                           "|/Transforms|/Reference|";
    const std::string c14n = std::string("Algorithm=\"") + kC14N + "\"/";
    g.EscreverGrupo("Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"", "XS01");
    g.EscreverGrupo("SignedInfo", "XS02");
    g.EscreverGrupo("CanonicalizationMethod " + c14n, "XS03");
    g.EscreverGrupo("SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/", "XS05");
    // URI is expected to hold only digits, which are prefixed with "#NFe". GerarGrupoAssinatura
    // strips the document Id down to its digits before calling.
    g.EscreverGrupo("Reference URI=\"#NFe" + URI + "\"", "XS07");
    g.EscreverGrupo("Transforms", "XS10");
    g.EscreverGrupo("Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/", "SX12");
    // Both Transform elements carry the id SX12; only their Algorithm differs.
    g.EscreverGrupo("Transform " + c14n, "SX12");
    g.EscreverGrupo("/Transforms");
    g.EscreverGrupo("DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/", "XS15");
    g.EscreverCampo(ckTexto, "XS17", "DigestValue", 0, 999, 1, DigestValue, "Digest Value", false);
    g.EscreverGrupo("/Reference");
    g.EscreverGrupo("/SignedInfo");
    g.EscreverCampo(ckTexto, "XS18", "SignatureValue", 0, 999, 1, SignatureValue, "Signature Value", false);
    g.EscreverGrupo("KeyInfo", "XS19");
    g.EscreverGrupo("X509Data", "XS20");
    g.EscreverCampo(ckTexto, "XS21", "X509Certificate", 0, 999, 1, X509Certificate, "X509 Certificate", false);
    g.EscreverGrupo("/X509Data");
    g.EscreverGrupo("/KeyInfo");
    g.EscreverGrupo("/Signature");
    // True when no field or group raised an alert during this call.
    return g.ListaDeAlertas.empty();
}

void TSignature::Ler(TLeitor& leitor) {
    // Makes the whole document the current group, so the four values are found wherever Signature
    // sits.
    leitor.GrupoDocumento();
    URI = leitor.LerAtributo("Reference URI=");
    DigestValue = leitor.LerTexto("DigestValue");
    SignatureValue = leitor.LerTexto("SignatureValue");
    X509Certificate = leitor.LerTexto("X509Certificate");
}

}  // namespace quir
