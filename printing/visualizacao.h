#pragma once
// Visualização do extrato: desenha como imagem de bobina térmica o que a impressora
// imprimiria com os bytes que os modelos geram.
#include <QImage>
#include <QRect>
#include <QString>
#include <filesystem>
#include <string_view>
#include <vector>

#include "printing/interpretador_bobina.h"

namespace quir {

class TQuirPosPrinter;

// Fonte normal: 12 x 24 pontos (48 colunas = 576 pontos, bobina de 80 mm)
inline constexpr int kLarguraCaractere = 12;
inline constexpr int kAlturaCaractere = 24;
// Papel em branco de cada lado da área impressa
inline constexpr int kMargemPapel = 24;

struct TElementoVisualizado {
    TTipoBloco tipo;
    QRect area;     // na imagem
    QString texto;  // texto da linha ou conteúdo do código
};

struct TExtratoVisualizado {
    QImage imagem;
    std::vector<TElementoVisualizado> elementos;
};

// Modelo, colunas e página de código configurados na impressora
TConfigBobina ConfigDaImpressora(const TQuirPosPrinter& impressora);
// Interpreta e desenha; precisa de uma QGuiApplication (fontes)
TExtratoVisualizado VisualizarExtrato(std::string_view bytes, const TConfigBobina& cfg);
// Grava a imagem em PNG; false quando não conseguiu
bool SalvarPng(const QImage& imagem, const std::filesystem::path& arquivo);

}  // namespace quir
