// Cada falha do comando tem o seu código de saída e uma mensagem em português; nenhuma derruba o
// programa nem passa por sucesso. Uma estação nova por caso.
#include "tests/cli/estacao_cli.h"

namespace quir::teste {
namespace {

// One exit-code case: preparar changes the fresh station before the run, argumentos may contain
// the placeholder CREDENCIAL, codigo is the expected exit code and trecho a piece of text that
// must appear in the output or errors.
struct TCaso {
    const char* nome;
    void (*preparar)(TesteCLI& estacao);
    QStringList argumentos;
    int codigo;
    const char* trecho;  // na saída ou nos erros
};

// Public wrappers over TesteCLI helpers so the case functions, which get only a TesteCLI&, can
// edit PDV.INI or EmuladorECF.ini in the test folder, or remove PDV.INI.
class CodigosDeSaida : public TesteCLI, public ::testing::WithParamInterface<TCaso> {
public:
    void PdvIniPublico(const char* secao, const char* chave, const std::string& valor) { PdvIni(secao, chave, valor); }
    void EmuladorECF(const char* secao, const char* chave, const std::string& valor) {
        // Writes a key into the emulated printer's ini, as ImpressoraDesligada does with section
        // Falhas, key Todas.
        Ini(pasta / "EmuladorECF.ini", secao, chave, valor);
    }
    // Without PDV.INI in the Pdv folder the command must stop with exit code 3, as PastaSemPdvIni
    // expects.
    void SemPdvIni() { std::filesystem::remove(Pdv() / "PDV.INI"); }
};

// Preparation for cases that run on the station exactly as TesteCLI sets it up.
void Nada(TesteCLI&) {}

// The downcast holds because preparar only ever receives *this from CodigoEMensagem, whose fixture
// is CodigosDeSaida.
CodigosDeSaida& Estacao(TesteCLI& t) { return static_cast<CodigosDeSaida&>(t); }

TEST_P(CodigosDeSaida, CodigoEMensagem) {
    const TCaso& caso = GetParam();
    caso.preparar(*this);
    QStringList argumentos = caso.argumentos;
    // Each occurrence of CREDENCIAL in any argument becomes the text of Credencial();
    // CredencialDeOntem passes a fixed value instead to reach the invalid-credential failure.
    argumentos.replaceInStrings("CREDENCIAL", Credencial());
    const TExecucao r = Rodar(argumentos);
    EXPECT_EQ(r.codigo, caso.codigo) << r.saida << r.erros;
    // trecho may be in either stream, so both are joined before searching.
    EXPECT_NE((r.saida + r.erros).find(caso.trecho), std::string::npos) << r.saida << r.erros;
    // Cases run without --json, such as the first three, leave json empty and skip these checks;
    // with it, the JSON must report failure, repeat the exit code and carry a non-empty error.
    if (!r.json.isEmpty()) {
        EXPECT_FALSE(r.json.value("sucesso").toBool());
        EXPECT_EQ(r.json.value("codigoSaida").toInt(), caso.codigo);
        EXPECT_FALSE(r.json.value("erro").toString().isEmpty()) << r.saida;
    }
}

// clang-format off
const TCaso kCasos[] = {
    {"ComandoDesconhecido", Nada, {"sat", "voar"}, 1, "comando desconhecido: sat voar"},
    {"OpcaoSemValor", Nada, {"sat", "status", "--prazo"}, 1, "falta o valor de --prazo"},
    {"PrazoInvalido", Nada, {"--prazo", "zero", "sat", "status"}, 1, "valor inválido para --prazo"},
    {"PastaSemPdvIni", [](TesteCLI& t) { Estacao(t).SemPdvIni(); }, {"--json", "sat", "status"}, 3,
     "PDV.INI não encontrado"},
    {"GravaSemCredencial", Nada, {"--json", "sat", "bloquear"}, 2, "credencial de suporte do dia"},
    {"CredencialDeOntem", Nada, {"--json", "--credencial", "QRB1", "sat", "bloquear"}, 2, "Credencial Inválida!"},
    {"BibliotecaDoSATAusente",
     [](TesteCLI& t) { Estacao(t).PdvIniPublico("SAT", "NomeDLL", "C:\\Quir\\Pdv\\naoexiste.dll"); },
     {"--json", "sat", "status"}, 5, "naoexiste.dll"},
    // e diz onde a procurou nesta máquina
    {"BibliotecaDoSATAusenteDizOndeProcurou",
     [](TesteCLI& t) { Estacao(t).PdvIniPublico("SAT", "NomeDLL", "C:\\Quir\\Pdv\\naoexiste.dll"); },
     {"--json", "sat", "status"}, 5, "C/Quir/Pdv/naoexiste.dll, libnaoexiste.so e naoexiste.so"},
    {"SATNaoResponde", [](TesteCLI& t) { Estacao(t).PdvIniPublico("SAT", "NomeDLL", QUIR_BIBLIOTECA_SAT_MUDA); },
     {"--json", "--prazo", "2", "sat", "status"}, 8, "prazo de 2 s esgotado"},
    {"SATRecusa", Nada, {"--json", "CREDENCIAL", "sat", "desbloquear"}, 6, "CodigoAtivacao"},
    {"BancoIndisponivel",
     [](TesteCLI& t) { Estacao(t).PdvIniPublico("CAMINHOS", "Caminho Banco de Dados - IBX", "C:\\SemBanco"); },
     {"--json", "registros"}, 4, "Conexão com o Banco de Dados não disponível"},
    {"EstabelecimentoDeOutraEmpresa", Nada,
     {"--json", "CREDENCIAL", "--empresa", "2", "--estabelecimento", "02", "sat", "ativar"}, 1,
     "Estabelecimento 02 não é da empresa 2"},
    {"PerguntaSemResposta", Nada, {"--json", "CREDENCIAL", "ecf", "reducao-z"}, 1, "Sem resposta para"},
    {"RespostaNao", Nada, {"--json", "CREDENCIAL", "--nao", "ecf", "reducao-z"}, 7, "nada foi feito"},
    // "Não" à confirmação final do registro diz o mesmo que nas operações
    {"RegistroNao", Nada, {"--json", "CREDENCIAL", "--respostas", "n,n", "sat", "registrar"}, 7,
     "Operação não confirmada: nada foi feito."},
    {"ImpressoraDesligada", [](TesteCLI& t) { Estacao(t).EmuladorECF("Falhas", "Todas", "-6"); },
     {"--json", "ecf", "ler"}, 5, "Impressora Fiscal Desligada ou Desconectada!"},
    {"LeituraXRecusada",
     [](TesteCLI& t) { Estacao(t).EmuladorECF("Falhas", "Bematech_FI_LeituraX", "-1"); },
     {"--json", "CREDENCIAL", "ecf", "leitura-x"}, 6, "A impressora recusou o comando"},
    // o conselho da redução recusada nomeia a causa (a do dia já emitida), não a Z pendente
    {"ReducaoZRepetida",
     [](TesteCLI& t) { Estacao(t).EmuladorECF("Impressora", "DataUltimaZ", FormatarDataHora("ddmmyyyy", Hoje())); },
     {"--json", "CREDENCIAL", "--sim", "ecf", "reducao-z"}, 6, "Conferir: Se a Redução Z de hoje já foi emitida"},
    {"CodigoDesconhecido", Nada, {"--json", "explicar", "99999"}, 1, "código 99999 desconhecido"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Comando, CodigosDeSaida, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<TCaso>& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace quir::teste
