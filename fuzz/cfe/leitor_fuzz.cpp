// Primitivas do leitor com entrada qualquer: o primeiro byte escolhe tags e tipos
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cfe/leitor.h"
#include "cfe/xml_util.h"
#include "comum/erros.h"

namespace {
// Indices into this table are always taken mod 10. The empty tag and " x " exercise searches for a
// blank name and for a name padded with spaces.
constexpr std::string_view kTags[] = {"CFe", "infCFe", "ide", "det", "prod", "MP", "a", "b", "", " x "};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    // The first two bytes are control values and the rest is the text. With fewer than two bytes
    // there is nothing to choose from.
    if (tamanho < 2) return 0;
    const uint8_t escolha = dados[0], nivel = dados[1];
    const std::string texto(reinterpret_cast<const char*>(dados + 2), tamanho - 2);
    quir::TLeitor l;
    l.SetArquivo(texto);
    const std::string_view tag = kTags[escolha % 10];
    // The last argument reinterprets nivel as signed, so for example nivel 200 becomes -56 and
    // then -4, which reaches the negative values.
    l.ExtrairGrupo(nivel % 12, tag, kTags[(escolha / 10) % 10], static_cast<int8_t>(nivel) / 12);
    // If nothing was extracted, the whole text becomes the group so that the field readers still
    // get the input.
    if (l.Grupo().empty()) l.SetGrupo(texto);
    for (int tipo = quir::ckTexto; tipo <= quir::ckTextoNumerico; ++tipo) {
        try {
            l.LerCampo(static_cast<quir::TTipoCampoXML>(tipo), tag, kTags[escolha % 7]);
        } catch (const quir::EErroConversao&) {
        }
    }
    l.LerAtributo(tag, kTags[(escolha / 3) % 10]);
    l.LerCNPJCPF();
    // uma conversão do texto inteiro por entrada, escolhida pelo segundo byte
    switch (nivel % 4) {
        case 0: quir::DesfazerEntidadesXML(texto); break;
        case 1: quir::PrepararTextoXML(escolha & 1, texto, escolha & 2); break;
        case 2: quir::XMLParaNativo(texto); break;
        default: quir::TextoParaDecimal(texto, 0);
    }
    return 0;
}
