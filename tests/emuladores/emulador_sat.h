/*
 * Fixture and helpers for tests that load the SAT emulator library by its path through QLibrary.
 * SetUp points QUIR_SAT_EMULADOR at a fresh temporary folder before loading, so each test starts
 * with its own state, and TearDown unloads the library. Funcao resolves an exported function by
 * name and casts it to the declared signature. Campos and Codigo split the pipe-separated
 * responses, whose field 1 is the return code. Ativar must run before any sale: it activates, then
 * associates the signature using the same CNPJ constants that Venda and Cancelamento write into
 * the XML.
 */
#pragma once
// SAT emulado em teste: a biblioteca carregada pelo caminho, como o componente SAT faz, com o
// estado numa pasta temporária, e os dados de venda e de cancelamento de um contribuinte ativado.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QLibrary>

#include <cstdlib>
#include <string>
#include <vector>

#include "comum/texto.h"
#include "sat/funcoes_sat.h"
#include "tests/apoio/dados_reais.h"
#include "tests/apoio/pasta_temporaria.h"

namespace quir::teste {

// As funções exportadas, com as assinaturas declaradas para a ligação e para o emulador
namespace funcoes = ::quir::sat::funcoes;

// Contribuinte CNPJ, shared by activation, association and the emit group of the sale, so all
// three agree.
inline const char* kCNPJContribuinte = "08723218000186";
inline const char* kCNPJSwHouse = "16716114000172";
inline const char* kAssinatura = "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT";

// The cnpjSwHouse parameter lets a test send a CNPJ other than the associated one. An empty itens
// inserts one default item of quantity 1 at 10.00, paid with 100.00, so the expected total is
// 10.00 and the change 90.00.
inline std::string Venda(const std::string& cnpjSwHouse = kCNPJSwHouse, const std::string& itens = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe><infCFe versaoDadosEnt=\"0.07\"><ide><CNPJ>" + cnpjSwHouse +
           "</CNPJ><signAC>" + kAssinatura + "</signAC><numeroCaixa>001</numeroCaixa></ide><emit><CNPJ>" +
           kCNPJContribuinte +
           "</CNPJ><IE>149626224113</IE><cRegTribISSQN>1</cRegTribISSQN><indRatISSQN>N</indRatISSQN>"
           "</emit><dest><CNPJ>11222333000181</CNPJ><xNome>CLIENTE TESTE</xNome></dest>" +
           (itens.empty()
                ? "<det nItem=\"1\"><prod><cProd>QUIR001</cProd><cEAN>6291041500213</cEAN><xProd>DESCRICAO DO PRODUTO "
                  "TESTE 001</xProd><NCM>99</NCM><CFOP>5120</CFOP><uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>10.00</vUnCom>"
                  "<indRegra>A</indRegra></prod><imposto><vItem12741>1.20</vItem12741><ICMS><ICMSSN102><Orig>0</Orig>"
                  "<CSOSN>102</CSOSN></ICMSSN102></ICMS><PIS><PISOutr><CST>49</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS>"
                  "</PISOutr></PIS><COFINS><COFINSOutr><CST>49</CST><vBC>0.00</vBC><pCOFINS>0.0000</pCOFINS></COFINSOutr>"
                  "</COFINS></imposto><infAdProd>Informacoes adicionais</infAdProd></det>"
                : itens) +
           "<total/><pgto><MP><cMP>01</cMP><vMP>100.00</vMP></MP></pgto></infCFe></CFe>";
}

// Cancellation referencing chCanc, with the same ide data as the sale and empty emit, dest, total
// and infAdic groups.
inline std::string Cancelamento(const std::string& chCanc) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFeCanc><infCFe chCanc=\"" + chCanc + "\"><ide><CNPJ>" +
           std::string(kCNPJSwHouse) + "</CNPJ><signAC>" + kAssinatura +
           "</signAC><numeroCaixa>001</numeroCaixa></ide><emit/><dest/><total/><infAdic/></infCFe></CFeCanc>";
}

// Mensagem que um SAT real dá para o código, das respostas reais da função (pasta dos dados)
inline std::string MensagemReal(const std::string& funcao, const std::string& codigo) {
    // Each line holds fields separated by '|'. Field 1 is the code and field 2 the message; lines
    // with fewer than three fields are skipped, and the first match wins.
    for (const std::string& linha : Dividir(LerDadoReal(funcao + "/respostas-de-falha.txt"), '\n')) {
        std::vector<std::string> campos = Dividir(linha, '|');
        if (campos.size() > 2 && campos[1] == codigo) return campos[2];
    }
    // A missing code is reported as a non-fatal failure, and an empty text is returned.
    ADD_FAILURE() << "sem resposta real " << codigo << " em " << funcao;
    return {};
}

inline std::string DeBase64(const std::string& s) {
    return QByteArray::fromBase64(QByteArray::fromStdString(s)).toStdString();
}

// Carrega a biblioteca pelo caminho, como o componente SAT faz
class EmuladorSAT : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 1 overwrites any value left over from a previous test. The variable is
        // set before the library is loaded.
        setenv("QUIR_SAT_EMULADOR", pasta.Caminho().c_str(), 1);
        biblioteca.setFileName(QUIR_BIBLIOTECA_SAT);
        // A failed load stops the test here, with the loader's error text.
        ASSERT_TRUE(biblioteca.load()) << biblioteca.errorString().toStdString();
    }
    void TearDown() override { biblioteca.unload(); }

    template <typename... P>
    auto Funcao(const TFuncaoBiblioteca<const char*(P...)>& funcao) {
        // resolve gives null for a name that isn't exported. The failure is reported with that
        // name, but the null pointer is still returned.
        auto f = reinterpret_cast<const char* (*)(P...)>(biblioteca.resolve(funcao.nome));
        EXPECT_NE(f, nullptr) << funcao.nome;
        return f;
    }
    std::vector<std::string> Campos(const char* resposta) { return Dividir(resposta, '|'); }
    // at(1) throws when the response has no '|'.
    std::string Codigo(const char* resposta) { return Campos(resposta).at(1); }

    // Activation uses subcommand 1 and the code "12345678" that every later call repeats. The
    // association sends the software-house CNPJ followed by the contribuinte CNPJ, 28 digits in
    // all.
    void Ativar() {
        ASSERT_EQ(Codigo(Funcao(funcoes::AtivarSAT)(1, 1, "12345678", kCNPJContribuinte, 35)), "04000");
        ASSERT_EQ(Codigo(Funcao(funcoes::AssociarAssinatura)(
                      2, "12345678", (std::string(kCNPJSwHouse) + kCNPJContribuinte).c_str(), kAssinatura)),
                  "13000");
    }
    // The session number is chosen by the caller; tests use a different one per call.
    std::vector<std::string> Vender(int sessao, const std::string& venda = Venda()) {
        return Campos(Funcao(funcoes::EnviarDadosVenda)(sessao, "12345678", venda.c_str()));
    }

    TPastaTemporaria pasta;
    QLibrary biblioteca;
};

}  // namespace quir::teste
