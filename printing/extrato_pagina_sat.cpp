#include "printing/extrato_pagina_sat.h"

#include <algorithm>
#include <optional>

#include "comum/paginacodigo.h"
#include "printing/tipos_impressora.h"

namespace quir {
namespace {

constexpr int kEspacoLinhasMaximo = 255;  // o espaço entre linhas vai num byte

// Valor da posição na lista; fora dela é erro com a mensagem dada
template <typename T>
T Posicao(int posicao, std::optional<T> (*porIndice)(int64_t), std::string_view mensagem) {
    const auto valor = porIndice(posicao);
    if (!valor) throw EPosPrinterException(std::string(mensagem));
    return *valor;
}

}  // namespace

void PadroesExtratoSAT(TQuirPosPrinter& impressora, TQuirSATExtratoESCPOS& extrato) {
    impressora.SetModelo(TQuirPosPrinterModelo::ppEscBematech);
    impressora.SetPaginaDeCodigo(TQuirPosPaginaCodigo::pcUTF8);
    impressora.LinhasEntreCupons = 10;
    extrato.PosPrinter = &impressora;
    extrato.Mask_qCom = "0.0000";
    extrato.Mask_vUnCom = "0.000";
    extrato.MostrarPreview = true;
}

void ConfigurarExtratoSAT(TQuirPosPrinter& impressora, TQuirSATExtratoESCPOS& extrato, const sat::TValoresPaginaSAT& v,
                          sat::TFabricanteSAT fabricante) {
    impressora.Desativar();
    impressora.SetModelo(Posicao(v.impressoraModelo, ModeloPorIndice, "Modelo da impressora não escolhido"_cp));
    impressora.SetPaginaDeCodigo(
        Posicao(v.impressoraPagina, PaginaCodigoPorIndice, "Página de código da impressora não escolhida"_cp));
    impressora.SetPorta(v.impressoraPorta);
    impressora.SetColunasFonteNormal(v.colunas);
    impressora.LinhasEntreCupons = v.linhasEntreCupons;
    impressora.SetEspacoEntreLinhas(static_cast<uint8_t>(std::clamp(v.espacoLinhas, 0, kEspacoLinhasMaximo)));
    impressora.Device().SetParamsString(v.impressoraParametros);
    if (fabricante != sat::TFabricanteSAT::Nenhum) extrato.Site = sat::SiteFabricanteSAT(fabricante);
    // sem papel ou desligada é dito antes do envio, nas impressoras que respondem à consulta de estado
    impressora.VerificarImpressora = true;
    extrato.ImprimeQRCode = true;
    extrato.ImprimeEmUmaLinha = v.imprimirItemUmaLinha;
    extrato.SetNumCopias(v.imprimir2Vias ? 2 : 1);
}

}  // namespace quir
