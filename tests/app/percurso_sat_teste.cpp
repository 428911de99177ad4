// O caminho inteiro do técnico com um SAT novo, pela janela: status, ativação, vinculação,
// registro no banco, nova execução do programa, venda de teste com o extrato na impressora
// emulada, cancelamento com o extrato dele e os arquivos nas pastas de vendas.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSpinBox>

#include "app/texto_qt.h"
#include "comum/datahora.h"
#include "comum/ini.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "db/firebird.h"
#include "printing/extrato.h"
#include "printing/modelos_esc.h"
#include "tests/app/janela_apoio.h"
#include "tests/printing/emulador_impressora.h"
#include "ui_pagina_sat.h"
#include "tests/apoio/trechos.h"

namespace quir::teste {
namespace {

class PercursoSAT : public TesteJanela {
protected:
    void SetUp() override {
        TesteJanela::SetUp();
        setenv("QUIR_SAT_EMULADOR", (pasta / "equipamento").c_str(), 1);
        // "C:\Quir\Pdv\bemasat.dll" do rádio Bematech é o SAT emulado
        std::filesystem::create_symlink(QUIR_BIBLIOTECA_SAT, pasta / "Quir/Pdv/libbemasat.so");
    }
    void TearDown() override {
        TesteJanela::TearDown();
        unsetenv("QUIR_SAT_EMULADOR");
    }

    // Uma execução do programa em modo SAT, com empresa e estabelecimento escolhidos
    void AbrirPrograma() {
        NovaExecucao();
        Iniciar({"2"});
        janela->show();
        Sair("dbl_Empresa");
        Sair("dbl_Estabelecimento");
    }
    Ui::TPaginaSAT& Sat() { return janela->PaginaSAT(); }
    sat::TQuirSAT& Componente() { return janela->PaginaSATJanela().SAT(); }
    std::string Log() { return Sat().mLog->toPlainText().toStdString(); }
    // Clica e exige o código de retorno do equipamento, sem mensagem de erro
    void Comando(QPushButton* botao, int retorno) {
        operador.mensagens.clear();
        botao->click();
        ASSERT_EQ(Componente().Resposta.codigoDeRetorno, retorno) << botao->objectName().toStdString() << "\n" << Log();
    }
    // Clica e exige que nenhum erro tenha chegado ao log (o erro vai como "EClasse - texto")
    void Clicar(QPushButton* botao) {
        operador.mensagens.clear();
        botao->click();
        const QRegularExpression erro("^E[A-Za-z]+ - ");
        for (const std::string& m : operador.mensagens)
            EXPECT_FALSE(erro.match(QString::fromStdString(m)).hasMatch())
                << botao->objectName().toStdString() << ": " << m;
    }
    std::map<std::string, std::string> LinhaRegistrada() {
        TBancoFirebird banco;
        banco.Conectar((pasta / "Quir/Pdv/Bd/PDV.FDB").string(), "SYSDBA", Instalacao().senhaSYSDBA);
        const TResultado r = banco.Consultar("SELECT * FROM PDV_IMPFISCAL");
        std::map<std::string, std::string> linha;
        if (r.linhas.size() != 1) return linha;
        for (std::size_t c = 0; c < r.colunas.size(); ++c) linha[r.colunas[c]] = Aparar(ValorComoTexto(r.linhas[0][c]));
        return linha;
    }
    // Arquivos gravados abaixo da pasta (relativos a ela)
    std::set<std::string> Arquivos(const char* pastaBase) {
        std::set<std::string> nomes;
        if (!std::filesystem::exists(pasta / pastaBase)) return nomes;
        for (const auto& e : std::filesystem::recursive_directory_iterator(pasta / pastaBase))
            if (e.is_regular_file()) nomes.insert(std::filesystem::relative(e.path(), pasta / pastaBase).string());
        return nomes;
    }
};

// A estação gravada com a Daruma abre com a Daruma marcada e a biblioteca do PDV.INI (antes o
// rádio voltava à Bematech e o "Ativar" seguinte ia com o emitente e a biblioteca dela)
TEST_F(PercursoSAT, AbreComOFabricanteGravado) {
    const std::string dll = "C:\\Quir\\Pdv\\outra-sat.dll";
    {
        TArquivoIni ini(pasta / "PDV.INI");
        ini.GravarTexto("CONFIGURAÇÕES"_cp, "Fabricante ECF", "DA");
        ini.GravarTexto("SAT", "NomeDLL", dll);
        ini.Salvar();
    }
    AbrirPrograma();
    EXPECT_TRUE(Controle<QRadioButton>("rb_SAT_Daruma")->isChecked());
    EXPECT_EQ(DeQString(Sat().edt_NomeDLL->text()), dll);
    EXPECT_EQ(janela->PaginaSATJanela().Fabricante(), sat::TFabricanteSAT::Daruma);
}

TEST_F(PercursoSAT, DoStatusAoCancelamentoPelaJanela) {
    TEmulador impressora("escpos");
    ASSERT_FALSE(impressora.Porta().empty());

    // Primeira execução: equipamento novo, de homologação
    AbrirPrograma();
    Controle<QRadioButton>("rb_SAT_Bematech")->setChecked(true);
    Sat().edt_Log->setText("QuirSAT.log");
    Clicar(Sat().btn_Inicializar);
    ASSERT_TRUE(Componente().Inicializado()) << Log();
    Comando(Sat().btn_ConsutlarStatus, 10000);
    EXPECT_EQ(Sat().edt_Numero_SerieSAT->text(), "900009237");
    EXPECT_EQ(Sat().cb_Ambiente->currentText(), "taHomologacao");
    Comando(Sat().btn_Ativar, 4000);
    Comando(Sat().btn_AssociarAssinatura, 13000);

    // Impressora do extrato e pastas de XML escolhidas antes do registro, que grava o "PDV.INI"
    Sat().cbxModeloPosPrinter->setCurrentIndex(static_cast<int>(TQuirPosPrinterModelo::ppEscPosEpson));
    Sat().cbxPagCodigo->setCurrentIndex(static_cast<int>(TQuirPosPaginaCodigo::pcUTF8));
    Sat().cbxPorta->setCurrentText(QString::fromStdString(impressora.Porta()));
    Sat().seColunas->setValue(48);
    for (QCheckBox* caixa : {Sat().cb_SalvarCFe, Sat().cb_SalvarCFeCanc, Sat().cb_SalvarEnvio, Sat().cb_SepararPorCNPJ})
        caixa->setChecked(true);
    Sat().cb_Imprimir2Vias->setChecked(false);

    operador.respostasPergunta = {false, true};  // mantém os CDS; confirma o registro
    operador.mensagens.clear();
    Sat().btn_RegistrarSAT->click();
    ASSERT_EQ(operador.mensagens, std::vector<std::string>{"SAT Registrada com Sucesso."}) << Log();
    EXPECT_FALSE(janela->isVisible());
    const auto linha = LinhaRegistrada();
    ASSERT_FALSE(linha.empty());
    EXPECT_EQ(linha.at("IMP_CODIGO"), "900009237");
    EXPECT_EQ(linha.at("IMP_SAT"), "S");
    EXPECT_EQ(linha.at("IMP_AMBIENTE"), "2");
    EXPECT_EQ(linha.at("IMP_CODIGO_EMPRESA"), dm->CodigoEmpresa);
    EXPECT_EQ(linha.at("IMP_CODIGO_ESTAB"), dm->CodigoEstabelecimento);
    EXPECT_EQ(linha.at("IMP_MODELO"), DeQString(Sat().cb_ModeloSAT->currentText()));
    EXPECT_EQ(linha.at("IMP_FABRICANTE"), "BE");
    const std::string cnpjEmitente = DeQString(Sat().edt_EmitCNPJ->text());

    // Segunda execução: o "PDV.INI" devolve a configuração; venda de teste e extrato
    AbrirPrograma();
    EXPECT_EQ(Sat().cbxPorta->currentText().toStdString(), impressora.Porta());
    EXPECT_TRUE(Sat().cb_SalvarCFe->isChecked());
    Clicar(Sat().btn_Inicializar);
    ASSERT_TRUE(Componente().Inicializado()) << Log();
    operador.respostasPergunta = {true};
    Comando(Sat().btn_EnviarVenda, 6000);
    const cfe::TCFe& venda = Componente().CFe;
    const std::string chave = venda.infCFe.ID;
    ASSERT_EQ(chave.size(), 44u);
    EXPECT_EQ(venda.Emit.CNPJ, cnpjEmitente);
    EXPECT_TRUE(Sat().mRecebido->toPlainText().contains(QString::fromStdString(chave)));

    Clicar(Sat().btn_ImprimirExtratoVenda);
    const std::string corte = ComandosDaFamilia(TFamiliaComandos::EscPosEpson).CorteTotal;
    const int vias = Sat().cb_Imprimir2Vias->isChecked() ? 2 : 1;  // lido do PDV.INI, não gravado
    const std::string extratoVenda = impressora.RecebidoAte(corte, vias);
    EXPECT_TRUE(Contem(extratoVenda, "CLIENTE TESTE"));
    EXPECT_TRUE(Contem(extratoVenda, "DESCRICAO"));
    const std::string qr = TQuirSATExtratoClass::CalcularConteudoQRCode(
        chave, venda.ide.DataHoraEmissao, venda.Total.vCFe, venda.Dest.CNPJCPF, venda.ide.assinaturaQRCODE);
    EXPECT_TRUE(Contem(extratoVenda, qr)) << "QR Code do extrato";

    // Cancelamento a partir do arquivo da venda gravado na pasta de vendas
    operador.respostasArquivo.push_back(venda.NomeArquivoAtual);
    Clicar(Sat().btn_GerarCancelamento);
    EXPECT_EQ(Sat().edChaveCancelamento->text().toStdString(), "CFe" + chave);
    operador.respostasPergunta = {true};
    Comando(Sat().btn_EnviarCancelamento, 7000);
    Clicar(Sat().btn_ImprimirExtratoCancelamento);
    const std::string extratoCancelamento = impressora.RecebidoAte(corte, vias, extratoVenda.size())
                                                .substr(extratoVenda.size());
    EXPECT_TRUE(Contem(extratoCancelamento, "CANCELAMENTO"));
    EXPECT_TRUE(Contem(extratoCancelamento, Componente().CFeCanc.infCFe.ID.substr(0, 10)));

    // Vendas, cancelamentos e envios, separados pelo CNPJ do emitente e pelo mês
    const std::string pastaMes = cnpjEmitente + "/" + FormatarDataHora("yyyymm", venda.ide.DataHoraEmissao) + "/";
    const std::string cancelamento = Componente().CFeCanc.infCFe.ID;
    EXPECT_EQ(Arquivos("Vendas"), std::set<std::string>{pastaMes + "AD" + chave + ".xml"});
    EXPECT_EQ(Arquivos("Cancelamentos"), std::set<std::string>{pastaMes + "ADC" + cancelamento + ".xml"});
    EXPECT_EQ(Arquivos("Enviado").size(), 2u);
}

}  // namespace
}  // namespace quir::teste
