/*
 * Tests the layer check, first on a small tree written into a temporary folder and then on the
 * product's own sources. The fixture writes a table and files whose includes all obey it. Each
 * test then adds a file or replaces the table, and either compares the violations from Conferir or
 * expects LerTabela to throw. Mensagens joins every message so that a failed assertion shows them
 * all.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/apoio/pasta_temporaria.h"
#include "tests/camadas/conferencia_camadas.h"

using namespace quir::camadas;
using quir::teste::TPastaTemporaria;

namespace {

std::string Mensagens(const std::vector<TViolacao>& violacoes) {
    std::string r;
    for (const auto& v : violacoes) r += v.mensagem + "\n";
    return r;
}

// Árvore pequena: base <- meio <- topo, e um arquivo especial do meio que pode usar o topo
class CamadasDeExemplo : public ::testing::Test {
protected:
    void SetUp() override {
        // The '#' line is skipped as a comment. "-" leaves base with nothing allowed, and topo
        // owns two prefixes, so outro/o.h counts as topo.
        raiz.Gravar("camadas.txt",
                    "# unidade prefixos pode-incluir\n"
                    "base base/ -\n"
                    "meio meio/ base\n"
                    "especial meio/especial. meio topo base\n"
                    "topo topo/,outro/ meio base\n");
        raiz.Gravar("base/b.h", "#pragma once\n");
        raiz.Gravar("meio/m.h", "#pragma once\n#include \"base/b.h\"\n#include \"m_local.h\"\n");
        raiz.Gravar("topo/t.cpp", "#include \"meio/m.h\"\n#include \"outro/o.h\"\n");
        // This path matches both meio/ and meio/especial., and the longer prefix makes it
        // especial, which may include topo. The angle-bracket include is never matched.
        raiz.Gravar("meio/especial.cpp", "#include \"topo/t.h\"\n#include <topo/angulado.h>\n");
        raiz.Gravar("outro/o.h", "#pragma once\n");
    }
    std::vector<TViolacao> Conferir() {
        return quir::camadas::Conferir(raiz.Caminho(), LerTabela(raiz / "camadas.txt"));
    }

    TPastaTemporaria raiz;
};

TEST_F(CamadasDeExemplo, DependenciasPermitidasPassam) { EXPECT_EQ(Mensagens(Conferir()), ""); }

TEST_F(CamadasDeExemplo, DependenciaProibidaDizArquivoLinhaEDependencia) {
    struct TCaso {
        const char* arquivo;
        const char* conteudo;
        int linha;
        const char* incluido;
        const char* mensagem;
    };
    // Each case gives exactly one violation. A comment line naming topo is not an include. Spaces
    // around '#' still match, so linha is 3. outro/ is a topo prefix, and tests/ belongs to no
    // unit.
    const TCaso casos[] = {
        {"base/b.cpp", "#include \"base/b.h\"\n#include \"meio/m.h\"\n", 2, "meio/m.h",
         "base/b.cpp:2: \"meio/m.h\": a camada base não pode incluir meio"},
        {"meio/m.cpp", "// topo\n\n  #  include \"topo/t.h\"\n", 3, "topo/t.h",
         "meio/m.cpp:3: \"topo/t.h\": a camada meio não pode incluir topo"},
        {"meio/sub/s.inc", "#include \"outro/o.h\"\n", 1, "outro/o.h",
         "meio/sub/s.inc:1: \"outro/o.h\": a camada meio não pode incluir topo"},
        {"base/x.h", "#include \"tests/apoio.h\"\n", 1, "tests/apoio.h",
         "base/x.h:1: \"tests/apoio.h\": inclui um caminho fora das camadas"},
    };
    for (const auto& c : casos) {
        raiz.Gravar(c.arquivo, c.conteudo);
        const auto violacoes = Conferir();
        ASSERT_EQ(violacoes.size(), 1u) << Mensagens(violacoes);
        EXPECT_EQ(violacoes[0].arquivo, c.arquivo);
        EXPECT_EQ(violacoes[0].linha, c.linha);
        EXPECT_EQ(violacoes[0].incluido, c.incluido);
        EXPECT_EQ(violacoes[0].mensagem, c.mensagem);
        // Removing the file keeps the next case down to its own single violation.
        std::filesystem::remove(raiz / c.arquivo);
    }
}

TEST_F(CamadasDeExemplo, TabelaRuimEhErroClaro) {
    // The first table has only two words on its line, and the second allows a unit that no line
    // defines.
    for (const char* ruim : {"base base/\n", "base base/ -\nmeio meio/ inexistente\n"}) {
        raiz.Gravar("camadas.txt", ruim);
        EXPECT_THROW(LerTabela(raiz / "camadas.txt"), std::runtime_error) << ruim;
    }
    EXPECT_THROW(LerTabela(raiz / "nenhuma.txt"), std::runtime_error);
}

// O código do produto segue a tabela do projeto
TEST(Camadas, CodigoDoProdutoSegueATabela) {
    // QUIR_FONTES is the source root, and the project table is read from under it.
    const std::filesystem::path raiz = QUIR_FONTES;
    const auto violacoes = Conferir(raiz, LerTabela(raiz / "tests/camadas/camadas.txt"));
    EXPECT_TRUE(violacoes.empty()) << Mensagens(violacoes);
}

}  // namespace
