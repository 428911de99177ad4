#include <gtest/gtest.h>

#include <stdexcept>

#include "comum/guarda_escopo.h"

using namespace quir;

namespace {

// Roda um bloco com a guarda e devolve quantas vezes a limpeza rodou e o erro que saiu dele
struct TResultado {
    int limpezas = 0;
    std::string erro;
};

TResultado Rodar(bool falhar, bool limpezaFalha) {
    TResultado r;
    try {
        const auto guarda = AoFalhar([&] {
            ++r.limpezas;
            if (limpezaFalha) throw std::runtime_error("limpeza");
        });
        if (falhar) throw std::runtime_error("original");
    } catch (const std::exception& e) {
        r.erro = e.what();
    }
    return r;
}

}  // namespace

TEST(GuardaEscopo, LimpaSoQuandoUmErroAtravessaEGuardaOErroOriginal) {
    struct {
        bool falhar, limpezaFalha;
        int limpezas;
        const char* erro;
    } casos[] = {
        {false, false, 0, ""},
        {false, true, 0, ""},
        {true, false, 1, "original"},
        {true, true, 1, "original"},
    };
    for (const auto& c : casos) {
        const TResultado r = Rodar(c.falhar, c.limpezaFalha);
        EXPECT_EQ(r.limpezas, c.limpezas) << c.falhar << c.limpezaFalha;
        EXPECT_EQ(r.erro, c.erro) << c.falhar << c.limpezaFalha;
    }
}

// Um bloco guardado que termina bem durante a limpeza de outro erro não limpa à toa
TEST(GuardaEscopo, BlocoQueTerminaBemDuranteOutroErroNaoLimpa) {
    int limpezas = 0;
    struct TAoSair {
        int& limpezas;
        ~TAoSair() {
            const auto guarda = AoFalhar([&] { ++limpezas; });
        }
    };
    try {
        TAoSair aoSair{limpezas};
        throw std::runtime_error("fora");
    } catch (const std::exception&) {
    }
    EXPECT_EQ(limpezas, 0);
}
