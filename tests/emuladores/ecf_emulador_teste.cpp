// Impressoras fiscais emuladas dos cinco fabricantes, pelo código do sistema que fala com as
// bibliotecas: a identidade de fábrica de cada uma e o que elas recusam, com o código e o
// jeito de avisar de cada fabricante
#include <string>

#include "comum/datahora.h"
#include "comum/paginacodigo.h"
#include "comum/utilitarios.h"
#include "ecf/aliquotas_ecf.h"
#include "ecf/atualizar_dados.h"
#include "ecf/codigo_nacional.h"
#include "ecf/operacoes_ecf.h"
#include "tests/ecf/emulador_ecf.h"

namespace quir::teste {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

struct TFabricanteEmulado {
    const char* codigo;
    const char* marca;             // como a biblioteca a informa; nullptr onde o sistema não a lê
    int32_t parametroInvalido;     // código da alíquota acima de 99,99
    int32_t recusa;                // código do comando que a impressora recusa
    const char* avisoTabelaCheia;  // o que o operador vê (início) com as 16 alíquotas ocupadas
    const char* avisoZRepetida;    // e na segunda redução Z do dia
};

void PrintTo(const TFabricanteEmulado& f, std::ostream* saida) { *saida << f.codigo; }

const TFabricanteEmulado kFabricantes[] = {
    {"BE", nullptr, -2, -1, "Erro de Execução na Função. Verifique!", "Erro de Execução na Função. Verifique!"},
    {"DA", nullptr, -2, -27, "-27: A Função Executou o Comando porém o ECF sinalizou Erro.",
     "-27: A Função Executou o Comando porém o ECF sinalizou Erro."},
    {"EL", "ELGIN", -2, -27, "Erro Nº -27 - Status da impressora diferente de 6,0,0,0 (Ack, St1, St2 e St3)",
     "Erro Nº -27 - Status da impressora diferente de 6,0,0,0 (Ack, St1, St2 e St3)"},
    {"SW", "SWEDA", -2, -27, "TODAS ALÍQUOTAS JÁ PROGRAMADAS", "BLOQUEIO POR RZ"},
    {"EP", "EPSON", 1, 1, "ERRO EPSON_Config_Aliquota ", "ERRO EPSON_RelatorioFiscal_RZEX "},
};

class EmuladorECF : public TesteECF, public ::testing::WithParamInterface<TFabricanteEmulado> {
protected:
    void SetUp() override {
        TesteECF::SetUp();
        Fabricante(GetParam().codigo);
    }
    TResultadoAtualizacao Atualizar() {
        return AtualizarDadosECF(ecf, {[] {}, [] {}});
    }
    // Botão "Cadastrar Alíquota" com o valor dado, de ICMS, confirmado
    void CadastrarAliquota(const char* valor) {
        operador = {};
        operador.respostasEntrada = {valor};
        operador.respostasPergunta = {true, true};
        CadastraAliquota(ecf);
    }
    // Botão "Redução Z", confirmado
    void ReducaoZ() {
        operador = {};
        operador.respostasPergunta = {true};
        EmiteReducaoZ(ecf);
    }
    std::string Sucesso() const { return Utf8ParaCp1252("Alíquota Cadastrada com Sucesso"); }
};

// Com um estado novo cada biblioteca responde como a impressora do seu fabricante: série
// aceita pela leitura, modelo na tabela nacional de códigos (a Sweda não tem tabela; a Epson
// informa o código), marca do fabricante
TEST_P(EmuladorECF, IdentidadeDeFabricaDoFabricante) {
    const TFabricanteEmulado& f = GetParam();
    Atualizar();  // a primeira leitura procura o código com o firmware da leitura anterior
    TResultadoAtualizacao r = Atualizar();
    ASSERT_TRUE(r.Campos) << "série lida: " << dados.NumeroSerie;
    EXPECT_THAT(operador.mensagens, IsEmpty());
    if (f.codigo == std::string("BE")) {
        EXPECT_EQ(dados.NumeroSerie, "EMULADOR");
    } else {
        EXPECT_GE(SomenteNumeros(dados.NumeroSerie).size(), 8u) << dados.NumeroSerie;
    }
    if (f.marca) {
        EXPECT_EQ(dados.Marca, f.marca);
    }
    if (f.codigo == std::string("SW")) {
        EXPECT_EQ(r.Campos->CodigoNacional, "");
    } else if (f.codigo == std::string("EP")) {
        EXPECT_EQ(SomenteNumeros(r.Campos->CodigoNacional).size(), 6u) << r.Campos->CodigoNacional;
    } else {
        EXPECT_TRUE(ProcurarCodigoNacional(f.codigo, dados.Modelo, "")) << dados.Modelo;
        EXPECT_EQ(SomenteNumeros(r.Campos->CodigoNacional).size(), 6u) << dados.Modelo << " " << dados.Firmware;
    }
}

// Alíquota acima de 99,99: recusada como parâmetro inválido, nada é guardado; 99,99 passa
TEST_P(EmuladorECF, AliquotaAcimaDe9999ERecusada) {
    CadastrarAliquota("100");
    EXPECT_EQ(dados.Retorno, GetParam().parametroInvalido);
    EXPECT_THAT(operador.mensagens, ::testing::Not(::testing::Contains(Sucesso())));
    EXPECT_EQ(NaImpressora("Aliquotas"), "");

    CadastrarAliquota("99,99");
    EXPECT_EQ(dados.Retorno, GetParam().codigo == std::string("EP") ? 0 : 1);
    EXPECT_EQ(NaImpressora("Aliquotas"), "T9999");
}

// A tabela tem 16 posições: com ela cheia a impressora recusa, e o aviso do fabricante diz por quê
TEST_P(EmuladorECF, TabelaDeAliquotasCheiaERecusada) {
    std::string cheia = "T0100";
    for (int i = 2; i <= 16; ++i) cheia += ",T" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "00";
    Impressora({{"Aliquotas", cheia}});
    CadastrarAliquota("18");
    EXPECT_EQ(dados.Retorno, GetParam().recusa);
    EXPECT_EQ(NaImpressora("Aliquotas"), cheia);
    operador.mensagens.clear();
    ecf.TrataRetornoECF("EPSON_Config_Aliquota");
    ASSERT_FALSE(operador.mensagens.empty());
    EXPECT_THAT(operador.mensagens[0], StartsWith(Utf8ParaCp1252(GetParam().avisoTabelaCheia)));
}

// Depois da redução Z a impressora fica bloqueada até o dia seguinte: a segunda do dia é
// recusada e nada muda; com a última redução ontem, a de hoje passa
TEST_P(EmuladorECF, SegundaReducaoZNoDiaERecusada) {
    Impressora({{"VendaBruta", "1000"}});
    ReducaoZ();
    EXPECT_THAT(operador.mensagens, IsEmpty());
    ASSERT_EQ(NaImpressora("CRZ"), "1");

    ReducaoZ();
    ASSERT_FALSE(operador.mensagens.empty());
    // a causa em português na frente; o que a biblioteca disse vem como detalhe
    EXPECT_THAT(operador.mensagens.back(), StartsWith(Utf8ParaCp1252("Redução \"Z\" não emitida.")));
    ASSERT_FALSE(operador.detalhes.empty());
    EXPECT_THAT(operador.detalhes.back(), StartsWith(Utf8ParaCp1252(GetParam().avisoZRepetida)));
    EXPECT_EQ(NaImpressora("CRZ"), "1");

    Impressora({{"DataUltimaZ", FormatarDataHora("ddmmyyyy", TDataHora{Hoje().dias - 1})}});
    ReducaoZ();
    EXPECT_THAT(operador.mensagens, IsEmpty());
    EXPECT_EQ(NaImpressora("CRZ"), "2");
}

INSTANTIATE_TEST_SUITE_P(Fabricantes, EmuladorECF, ::testing::ValuesIn(kFabricantes),
                         [](const auto& info) { return std::string(info.param.codigo); });

}  // namespace
}  // namespace quir::teste
