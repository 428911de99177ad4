#pragma once
// Estação de teste para o comando: a pasta do PDV (C:\Quir\Pdv numa pasta temporária) com
// "Instalacao.ini", "PDV.INI", um banco de demonstração novo, o SAT emulado como
// C:\Quir\Pdv\bemasat.dll e as impressoras fiscais emuladas; o comando roda como processo à
// parte, como o técnico o roda.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <filesystem>
#include <map>
#include <string>

#include "comum/datahora.h"
#include "comum/ini.h"
#include "comum/instalacao.h"
#include "comum/texto.h"
#include "db/demonstracao.h"
#include "db/firebird.h"
#include "tests/apoio/ecf_emulada.h"
#include "tests/apoio/pasta_temporaria.h"
#include "tests/db/apoio_banco.h"

namespace quir::teste {

// O que muda numa execução: a entrada padrão, variáveis de ambiente (valor nulo tira a
// variável) e o programa (outra cópia da linha de comando)
struct TOpcoesCLI {
    QByteArray entrada;
    std::map<QString, QString> ambiente;
    QString programa = QUIR_CLI;
};

class TesteCLI : public ::testing::Test {
public:
    struct TExecucao {
        int codigo = -1;
        std::string saida, erros;
        QJsonObject json;  // vazio quando a saída não é um documento JSON
        QJsonObject Resultado() const { return json.value("resultado").toObject(); }
    };

protected:
    // O banco de demonstração é criado uma vez e copiado para cada teste
    static void SetUpTestSuite() {
        GarantirAplicacao();
        TBancoModelo::Criar();
    }
    static void TearDownTestSuite() { TBancoModelo::Apagar(); }

    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(Pdv() / "Bd");
        fs::copy_file(TBancoModelo::Arquivo(), Pdv() / "Bd/PDV.FDB");
        fs::create_symlink(QUIR_BIBLIOTECA_SAT, Pdv() / "libbemasat.so");
        pasta.Gravar("C/Quir/Pdv/Instalacao.ini",
                     "[Unidades]\r\nC=" + (pasta / "C").string() + "\r\n" + SecaoBibliotecasEmuladas());
        pasta.Gravar("C/Quir/Pdv/PDV.INI",
                     "[CAMINHOS]\r\nCaminho Banco de Dados - IBX=C:\r\n"
                     "[SAT]\r\nModelo=2\r\nNomeDLL=C:\\Quir\\Pdv\\bemasat.dll\r\nNumeroCaixa=1\r\n"
                     "[PosPrinter]\r\nModelo=1\r\nPaginaDeCodigo=5\r\nPorta=FILE:" +
                         (pasta / "extrato.prn").string() + "\r\n");
    }

    std::filesystem::path Pdv() const { return pasta / "C/Quir/Pdv"; }

    // Roda o comando sobre a estação (sem terminal: nada é perguntado)
    TExecucao Rodar(const QStringList& argumentos, const TOpcoesCLI& opcoes = TOpcoesCLI()) {
        QProcess processo;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("QUIR_SAT_EMULADOR", QString::fromStdString((pasta / "sat").string()));
        ambiente.insert("QUIR_EMULADOR_ECF", QString::fromStdString(EstadoECFEmulada(pasta.Caminho()).string()));
        ambiente.remove("QUIR_CREDENCIAL");
        for (const auto& [nome, valor] : opcoes.ambiente) {
            if (valor.isNull())
                ambiente.remove(nome);
            else
                ambiente.insert(nome, valor);
        }
        processo.setProcessEnvironment(ambiente);
        processo.start(opcoes.programa, QStringList{"--pasta", QString::fromStdString(Pdv().string())} + argumentos);
        processo.write(opcoes.entrada);
        processo.closeWriteChannel();
        TExecucao r;
        if (!processo.waitForFinished(kPrazoMs)) {
            processo.kill();
            processo.waitForFinished(kPrazoMs);
            ADD_FAILURE() << "o comando não terminou: " << argumentos.join(' ').toStdString();
            return r;
        }
        r.codigo = processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1;
        r.saida = processo.readAllStandardOutput().toStdString();
        r.erros = processo.readAllStandardError().toStdString();
        r.json = QJsonDocument::fromJson(QByteArray::fromStdString(r.saida)).object();
        return r;
    }

    // Credencial de suporte de hoje com o prefixo de fábrica
    static QString Credencial() {
        const TPartesDataHora d = Decodificar(Hoje());
        return "--credencial=QRB" + QString::number(d.dia + d.mes + d.ano);
    }

    void Ini(const std::filesystem::path& arquivo, const char* secao, const char* chave, const std::string& valor) {
        TArquivoIni ini(arquivo);
        ini.GravarTexto(secao, chave, valor);
        ini.Salvar();
    }
    void PdvIni(const char* secao, const char* chave, const std::string& valor) {
        Ini(Pdv() / "PDV.INI", secao, chave, valor);
    }

    // Linhas de PDV_IMPFISCAL como o banco as guarda (textos aparados)
    std::vector<std::map<std::string, std::string>> LinhasRegistradas() {
        TBancoFirebird banco;
        banco.Conectar((Pdv() / "Bd/PDV.FDB").string(), "SYSDBA", Instalacao().senhaSYSDBA);
        const TResultado r = banco.Consultar("SELECT * FROM PDV_IMPFISCAL");
        std::vector<std::map<std::string, std::string>> linhas(r.linhas.size());
        for (std::size_t i = 0; i < r.linhas.size(); ++i)
            for (std::size_t c = 0; c < r.colunas.size(); ++c)
                linhas[i][r.colunas[c]] = Aparar(ValorComoTexto(r.linhas[i][c]));
        return linhas;
    }

    static constexpr int kPrazoMs = 180000;
    TPastaTemporaria pasta;
};

}  // namespace quir::teste
