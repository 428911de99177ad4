// Sem terminal e sem a resposta de uma pergunta, o comando para com o código 1 e a estação fica como
// estava: o PDV.INI byte a byte, a impressora emulada e as linhas do banco
#include <QStringList>

#include "tests/cli/estacao_cli.h"

namespace quir::teste {
namespace {

class SemResposta : public TesteCLI {};

TEST_F(SemResposta, NadaEGravadoAntesDeParar) {
    Ini(pasta / "EmuladorECF.ini", "Impressora", "CNPJ", kCNPJDemonstracao);
    const QStringList casos[] = {
        {"sat", "registrar"},
        {"--fabricante", "bematech", "ecf", "registrar"},
        {"--fabricante", "bematech", "ecf", "reducao-z"},
        {"--fabricante", "bematech", "ecf", "aliquota", "18"},
        {"--fabricante", "bematech", "ecf", "formas-pagamento"},
        {"registros", "excluir"},
        {"zerar-versao-bd"},
    };
    const std::string pdvIni = pasta.Ler("C/Quir/Pdv/PDV.INI");
    // o que as operações mudam na impressora emulada
    const auto impressora = [this] {
        const TArquivoIni estado(pasta / "EmuladorECF.ini");
        std::string r;
        for (const char* campo : {"Aliquotas", "FormasPagamento", "CRZ", "LeiturasX", "HorarioVerao"})
            r += std::string(campo) + "=" + estado.LerTexto("Impressora", campo, "") + ";";
        return r;
    };
    const std::string antes = impressora();
    const auto linhas = LinhasRegistradas();
    for (const QStringList& caso : casos) {
        const TExecucao r = Rodar(QStringList{Credencial()} + caso);
        EXPECT_EQ(r.codigo, 1) << caso.join(' ').toStdString() << r.saida << r.erros;
        EXPECT_NE((r.saida + r.erros).find("Sem resposta"), std::string::npos)
            << caso.join(' ').toStdString() << r.saida << r.erros;
        EXPECT_EQ(pasta.Ler("C/Quir/Pdv/PDV.INI"), pdvIni) << caso.join(' ').toStdString();
        EXPECT_EQ(LinhasRegistradas(), linhas) << caso.join(' ').toStdString();
    }
    EXPECT_EQ(impressora(), antes);
}

}  // namespace
}  // namespace quir::teste
