// Registro de uma impressora fiscal emulada pela linha de comando: a leitura com que a janela
// abre, o registro com as perguntas respondidas por --sim e as linhas decodificadas como foram lidas.
#include <QJsonArray>

#include "comum/paginacodigo.h"
#include "tests/cli/estacao_cli.h"

namespace quir::teste {
namespace {

class RegistroECF : public TesteCLI {};

TEST_F(RegistroECF, LeituraRegistroELinhasDecodificadas) {
    // A Daruma emulada com o CNPJ do estabelecimento 01 da empresa 1
    Ini(pasta / "EmuladorECF.ini", "Impressora", "CNPJ", kCNPJDemonstracao);

    const TExecucao leitura = Rodar({"--json", "--fabricante", "daruma", "ecf", "ler"});
    ASSERT_EQ(leitura.codigo, 0) << leitura.saida << leitura.erros;
    const QJsonObject lido = leitura.Resultado();
    EXPECT_EQ(lido.value("fabricante").toString(), "DA");
    const QString serie = lido.value("numeroSerie").toString();
    EXPECT_GE(serie.size(), 8) << leitura.saida;  // a leitura só é aceita com a série
    EXPECT_EQ(lido.value("codigoNacional").toString(), "081201");

    const TExecucao registro = Rodar({"--json", Credencial(), "--sim", "--fabricante", "daruma", "ecf", "registrar"});
    ASSERT_EQ(registro.codigo, 0) << registro.saida << registro.erros;
    EXPECT_TRUE(registro.json.value("mensagens").toArray().contains("Impressora Registrada com Sucesso."));
    ASSERT_EQ(LinhasRegistradas().size(), 1u);
    EXPECT_EQ(LinhasRegistradas()[0].at("IMP_FABRICANTE"), "DA");
    EXPECT_EQ(TArquivoIni(Pdv() / "PDV.INI").LerTexto("CONFIGURAÇÕES"_cp, "Fabricante ECF", ""), "DA");

    // O que foi gravado codificado volta como foi lido
    const TExecucao registros = Rodar({"--json", "registros", "--caixa", lido.value("numeroCaixa").toString()});
    ASSERT_EQ(registros.codigo, 0) << registros.saida;
    const QJsonArray linhas = registros.Resultado().value("registros").toArray();
    ASSERT_EQ(linhas.size(), 1);
    const QJsonObject colunas = linhas[0].toObject().value("colunas").toObject();
    // clang-format off
    const std::pair<const char*, const char*> decodificadas[] = {
        {"IMP_CODIGO", "numeroSerie"}, {"IMP_VLR_GT_PAF", "grandeTotal"}, {"IMP_VLR_VENDA_BRUTA", "vendaBruta"},
        {"IMP_CRO", "cro"},            {"IMP_CRZ", "crz"},
    };
    // clang-format on
    for (const auto& [coluna, campo] : decodificadas) EXPECT_EQ(colunas.value(coluna), lido.value(campo)) << coluna;
    EXPECT_EQ(colunas.value("IMP_NR_MD5").toString().toStdString(), Instalacao().md5PdvExe);
    EXPECT_EQ(colunas.value("IMP_CHAVE_PRIVADA").toString(), "******");
}

}  // namespace
}  // namespace quir::teste
