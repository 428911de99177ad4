#pragma once
// Apoio aos testes da visualização: aplicação Qt para as fontes e leitura dos códigos (zbar)
#include <gtest/gtest.h>
#include <zbar.h>

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace quir::teste {

using namespace zbar;

// As fontes do desenho precisam de uma aplicação Qt
class TAmbienteGui : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char nome_[16] = "testes";
    char* argv_[2] = {nome_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

struct TSimbolo {
    zbar_symbol_type_t tipo;
    std::string dados;
    int y = 0;  // altura do primeiro ponto achado na imagem
};

// Todos os códigos que o zbar encontra na imagem
inline std::vector<TSimbolo> LerCodigos(const QImage& imagem) {
    QImage cinza = imagem.convertToFormat(QImage::Format_Grayscale8);
    const int w = cinza.width(), h = cinza.height();
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        std::copy_n(cinza.constScanLine(y), w, pixels.begin() + static_cast<std::ptrdiff_t>(y) * w);
    std::unique_ptr<zbar_image_scanner_t, decltype(&zbar_image_scanner_destroy)> leitor(zbar_image_scanner_create(),
                                                                                        zbar_image_scanner_destroy);
    zbar_image_scanner_set_config(leitor.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    std::unique_ptr<zbar_image_t, decltype(&zbar_image_destroy)> img(zbar_image_create(), zbar_image_destroy);
    zbar_image_set_format(img.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(img.get(), static_cast<unsigned>(w), static_cast<unsigned>(h));
    zbar_image_set_data(img.get(), pixels.data(), pixels.size(), nullptr);
    zbar_scan_image(leitor.get(), img.get());
    std::vector<TSimbolo> r;
    for (const zbar_symbol_t* s = zbar_image_first_symbol(img.get()); s; s = zbar_symbol_next(s))
        r.push_back({zbar_symbol_get_type(s), std::string(zbar_symbol_get_data(s), zbar_symbol_get_data_length(s)),
                     zbar_symbol_get_loc_size(s) > 0 ? zbar_symbol_get_loc_y(s, 0) : 0});
    // de cima para baixo, como foram impressos
    std::stable_sort(r.begin(), r.end(), [](const TSimbolo& a, const TSimbolo& b) { return a.y < b.y; });
    return r;
}

}  // namespace quir::teste
