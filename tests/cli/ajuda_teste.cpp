// A ajuda num terminal de 80 colunas: a geral, a de um comando, a lista de um grupo e a versão
#include <QRegularExpression>
#include <QStringList>

#include "tests/cli/estacao_cli.h"

namespace quir::teste {
namespace {

class Ajuda : public TesteCLI {};

// Nenhuma linha passa de 80 colunas, nenhuma palavra é cortada ao meio e nenhuma linha fica curta
// no meio de uma descrição: a primeira palavra da continuação não cabia nela
void CabeEm80Colunas(const std::string& texto) {
    const QStringList linhas = QString::fromStdString(texto).split('\n');
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QString& linha = linhas[i];
        EXPECT_LE(linha.size(), 80) << linha.toStdString();
        EXPECT_FALSE(linha.endsWith('-') && !linha.endsWith(" -")) << linha.toStdString();
        if (i == 0 || linha.trimmed().isEmpty()) continue;
        const QString& anterior = linhas[i - 1];
        const qsizetype recuo = linha.indexOf(QRegularExpression("\\S"));
        // continuação: começa na coluna em que uma palavra da linha anterior começa
        const bool continuacao = recuo > 2 && anterior.size() > recuo && anterior.at(recuo) != ' ' &&
                                 anterior.at(recuo - 1) == ' ';
        if (continuacao) {
            EXPECT_GT(anterior.size() + 1 + linha.mid(recuo).section(' ', 0, 0).size(), 80)
                << anterior.toStdString() << "\n"
                << linha.toStdString();
        }
    }
}

TEST_F(Ajuda, GeralCabeNoTerminalEListaOsComandos) {
    const TExecucao r = Rodar({"--help"});
    ASSERT_EQ(r.codigo, 0);
    CabeEm80Colunas(r.saida);
    for (const char* comando : {"ecf aliquota", "ecf formas-pagamento", "registros excluir", "zerar-versao-bd",
                                "pdvini ver", "pdvini definir", "sat testar-impressao"})
        EXPECT_NE(r.saida.find(comando), std::string::npos) << comando;
}

TEST_F(Ajuda, DoComandoDoGrupoEVersao) {
    const TExecucao comando = Rodar({"ecf", "aliquota", "--help"});
    ASSERT_EQ(comando.codigo, 0) << comando.erros;
    CabeEm80Colunas(comando.saida);
    EXPECT_NE(comando.saida.find("ecf aliquota VALOR [icms|iss]"), std::string::npos) << comando.saida;
    EXPECT_EQ(comando.saida.find("sat status"), std::string::npos) << comando.saida;

    for (const QStringList& grupo : {QStringList{"sat"}, QStringList{"sat", "--help"}}) {
        const TExecucao r = Rodar(grupo);
        EXPECT_EQ(r.codigo, 0) << r.erros;
        CabeEm80Colunas(r.saida);
        EXPECT_NE(r.saida.find("sat ativar"), std::string::npos) << r.saida;
        EXPECT_EQ(r.saida.find("ecf ler"), std::string::npos) << r.saida;
    }
    const TExecucao ecf = Rodar({"ecf"});
    EXPECT_NE(ecf.saida.find("ecf reducao-z"), std::string::npos) << ecf.saida;

    const TExecucao versao = Rodar({"--version"});
    EXPECT_EQ(versao.codigo, 0);
    EXPECT_EQ(versao.saida.rfind("registro-impressoras-fiscais-cli ", 0), 0u) << versao.saida;
}

}  // namespace
}  // namespace quir::teste
