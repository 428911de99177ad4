// Registro da impressora fiscal no banco do PDV, pelas bibliotecas emuladas e o Firebird embutido
#include <algorithm>
#include <fstream>

#include "comum/datahora.h"
#include "comum/erros.h"
#include "comum/paginacodigo.h"
#include "tests/apoio/arquivo.h"
#include "tests/apoio/software_house.h"
#include "tests/ecf/apoio_registro.h"

namespace quir::teste {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The exact text shown after a successful registration; the tests compare the last operator
// message to it as a whole string.
const std::string kSucesso = "Impressora Registrada com Sucesso.";

// Turns a stored column back into readable text by passing it through CodificaTexto in "N" mode.
// Text that mode cannot take makes CodificaTexto throw EErroConversao, as the ZZ900004019 case
// further down shows.
std::string Decodificado(const TRegistroImpFiscal& r, const char* coluna) {
    return CodificaTexto("N", r.Texto(coluna));
}

// Walks the whole manufacturer table. Selecting each code must store it in the session data and
// return true for every entry except "EP". Looking the code up again must hand back the very same
// table entry, and an unknown code must give nullptr.
TEST(RadiosFabricante, GuardamOCodigoEHabilitamAConsultaMenosNaEpson) {
    std::vector<std::string> nomes;
    for (const TFabricanteECF& f : FabricantesECF()) {
        TDadosECF dados;
        // The return value says whether the aliquot query is enabled for that manufacturer. The
        // radio name is streamed in so a failure names the entry.
        EXPECT_EQ(SelecionaFabricanteECF(dados, f.Codigo), f.Codigo != "EP") << f.Radio;
        EXPECT_EQ(dados.Fabricante, f.Codigo);
        // Comparing addresses, not values, proves the lookup returns a pointer into the table
        // FabricantesECF exposes rather than a copy.
        EXPECT_EQ(FabricanteECF(f.Codigo), &f);
        nomes.emplace_back(f.Nome);
    }
    // ElementsAre also pins the order, with Epson last.
    EXPECT_THAT(nomes, ElementsAre("Bematech", "Daruma", "Elgin", "Sweda", "Epson"));
    EXPECT_EQ(FabricanteECF("XX"), nullptr);
}

// ---- Verificações dos passos 1 a 8: mensagem, foco e nada gravado ----

struct TCasoVerificacao {
    // Suffix of the generated test name.
    const char* nome;
    // Breaks exactly one check by changing either the session (TDM) or the screen read just
    // before.
    std::function<void(TDM&, TTelaRegistroECF&)> prepara;
    // Name of the control the check must focus. An empty string means no control gets focus.
    const char* foco;
    // The single message the operator must see, compared in full.
    std::string mensagem;
};

// Joins the TesteRegistro fixture helpers with access to the current TCasoVerificacao.
class Verificacoes : public TesteRegistro, public ::testing::WithParamInterface<TCasoVerificacao> {};

// Each case must stop with one message, ask no question, focus only the expected control and write
// no row.
TEST_P(Verificacoes, ParamComAMensagemSemGravar) {
    const TCasoVerificacao& caso = GetParam();
    // Sets up a real printer before reading the screen. Without it the screen carries the serial
    // "EMULADOR", and the CNPJ comparison would be skipped.
    ImpressoraReal();
    TTelaRegistroECF tela = LerTela();
    // Runs after LerTela, so the change overrides a value that was just read.
    caso.prepara(dm, tela);
    TResultadoRegistro r = Registrar(tela);

    EXPECT_FALSE(r.Registrado);
    EXPECT_THAT(operador.mensagens, ElementsAre(caso.mensagem));
    EXPECT_THAT(operador.perguntas, IsEmpty());
    EXPECT_EQ(r.FocaControle, caso.foco);
    // The CNPJ case passes "", so it expects no focus call at all, while the others expect exactly
    // one.
    if (std::string(caso.foco).empty())
        EXPECT_THAT(focos, IsEmpty());
    else
        EXPECT_THAT(focos, ElementsAre(caso.foco));
    // Zero rows shows the failing check ran before anything was written to PDV_IMPFISCAL.
    EXPECT_EQ(ContarLinhas("PDV_IMPFISCAL"), 0);
}

// Several cases show that the checks trim blanks before measuring. "   " counts as a missing
// serial, and " 12345 " still fails as five positions. MD5Curto drops one character and adds a
// space, so the length stays the same yet the value is still reported as shorter than 32. The last
// lambda names each instance after its nome field.
INSTANTIATE_TEST_SUITE_P(
    Passos, Verificacoes,
    ::testing::Values(
        TCasoVerificacao{"SemEmpresa", [](TDM& dm, TTelaRegistroECF&) { dm.CodigoEmpresa.clear(); }, "dbl_Empresa",
                         "A Empresa deve ser informada"},
        TCasoVerificacao{"SemEstabelecimento", [](TDM&, TTelaRegistroECF& t) { t.Estabelecimento.reset(); },
                         "dbl_Estabelecimento", "O Estabelecimento deve ser informado"},
        TCasoVerificacao{"CNPJDeOutroEstabelecimento", [](TDM&, TTelaRegistroECF& t) { t.Estabelecimento = "02"; }, "",
                         "O CNPJ do Estabelecimento selecionado está diferente do CNPJ da Impressora Fiscal. "
                         "\r\nCNPJ da IF: 12345678000195\r\n CNPJ do Estabelecimento: 11444777000161"_cp},
        TCasoVerificacao{"SemNumeroDeSerie", [](TDM&, TTelaRegistroECF& t) { t.NumeroSerie = "   "; },
                         "btn_Atualizar_Dados_ECF",
                         "Não foi retornado o Número de Série da Impressora Fiscal\r\nVerifique se a Impressora "
                         "Fiscal está ligada e na porta serial correta!"_cp},
        TCasoVerificacao{"CodigoNacionalComCinco", [](TDM&, TTelaRegistroECF& t) { t.CodigoNacional = " 12345 "; },
                         "edt_CodigoNacional",
                         "O Código Nacional de Identificação deve ser informado com seis posições."_cp},
        TCasoVerificacao{"MD5Curto", [](TDM&, TTelaRegistroECF& t) { t.NumeroMD5 = t.NumeroMD5.substr(1) + " "; },
                         "edt_Numero_MD5",
                         "Número do MD-5 inválido\r\nO Número do MD5 não pode ser menor que 32 posições."_cp},
        TCasoVerificacao{"MD5Longo", [](TDM&, TTelaRegistroECF& t) { t.NumeroMD5 += "A"; }, "edt_Numero_MD5",
                         "Número do MD-5 inválido\r\nO Número do MD5 não pode ser maior que 32 posições."_cp}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- Comparação do CNPJ: feita só com série real e CNPJ lido ----

TEST_F(TesteRegistro, CNPJNaoEComparadoComOEmuladorNemComCNPJVazio) {
    // A serial and CNPJ pair for which the CNPJ comparison must not run.
    struct TCaso {
        const char* serie;
        const char* cnpj;
    };
    // Two cases: the emulator serial with a CNPJ that differs from the establishment's, and a real
    // serial whose CNPJ reading came back empty.
    for (const TCaso& caso : {TCaso{"EMULADOR", "99999999000191"}, TCaso{kSerieReal, ""}}) {
        SCOPED_TRACE(caso.serie);
        ImpressoraReal(caso.serie);
        // Overrides only the CNPJ the emulated printer returns, leaving the other fields as
        // ImpressoraReal set them.
        Impressora({{"CNPJ", caso.cnpj}});
        TTelaRegistroECF tela = LerTela();
        // Note the ordering: the establishment is switched on the screen after it has been read.
        tela.Estabelecimento = "02";  // CNPJ diferente do da impressora
        // Two "No" answers let the run reach the final confirmation and stop there. Getting both
        // questions is the proof that the CNPJ check let it through.
        operador.perguntas.clear();
        operador.respostasPergunta = {false, false};
        // Calls RegistrarECF directly with this scripted operator, so the prepared answers are the
        // ones consumed.
        TResultadoRegistro r = RegistrarECF(dm, ecf, operador, tela);
        // passou das verificações: as duas perguntas, "Não" na última, nada gravado
        EXPECT_THAT(operador.mensagens, IsEmpty());
        ASSERT_EQ(operador.perguntas.size(), 2u);
        // The confirmation names establishment 02, so the screen change reached the question text.
        EXPECT_THAT(operador.perguntas[1],
                    HasSubstr(" , Estabelecimento 02 - Loja Centro , Fabricante Bematech e MD5 "));
        EXPECT_FALSE(r.Registrado);
        EXPECT_EQ(ContarLinhas("PDV_IMPFISCAL"), 0);
    }
}

// ---- Registro completo ----

TEST_F(TesteRegistro, RegistraERegistraDeNovoDeixandoUmaLinhaComCodigoNovo) {
    // Full happy path: questions, aliquot query, the written row, export on closing, then a second
    // registration that must replace the row.
    ImpressoraReal();
    TTelaRegistroECF tela = LerTela();
    TResultadoRegistro r = Registrar(tela);

    ASSERT_TRUE(r.Registrado) << ::testing::PrintToString(operador.mensagens);
    EXPECT_THAT(operador.mensagens, ElementsAre(kSucesso));
    // Both questions carry the same title, and the file-deletion question comes before the
    // registration question.
    EXPECT_THAT(operador.titulosPergunta, ElementsAre("Confirmação"_cp, "Confirmação"_cp));
    EXPECT_EQ(operador.perguntas[0], "Confirma a Exclusão dos CDS/XML da pasta c:\\Quir\\PDV\\BD ? "_cp);
    EXPECT_EQ(operador.perguntas[1],
              "Confirma o Registro da Impressora Fiscal nº BE091010100011223344 para a Empresa 1 - Supermercado Boa "
              "Compra Ltda , Estabelecimento 01 - Loja Centro , Fabricante Bematech e MD5 "_cp +
                  tela.NumeroMD5 + " ? ");
    // consulta de alíquotas pelo banco (só os códigos inteiros do PDV)
    ASSERT_TRUE(r.Aliquotas);
    // The first line of the aliquot table is a header row, followed by index and rate pairs.
    EXPECT_THAT(r.Aliquotas->SIF.Linhas,
                ElementsAre(TLinhaAliquota{"Indice", "Alíquota"_cp}, TLinhaAliquota{"01", "7"},
                            TLinhaAliquota{"02", "12"}, TLinhaAliquota{"03", "25"}, TLinhaAliquota{"04", "18"}));

    auto linhas = Linhas();
    // Exactly one row: the first registration of the caixa.
    ASSERT_EQ(linhas.size(), 1u);
    // Kept in its stored, encoded form so it can be searched for in the export files.
    const std::string primeiro = linhas[0].Texto("IMP_CODIGO");
    EXPECT_EQ(CodificaTexto("N", primeiro), kSerieReal);
    EXPECT_EQ(linhas[0].Texto("IMP_CODIGO_CAIXA"), "001");
    // Only day counts are compared, so the time of day at which the row was written does not
    // matter.
    EXPECT_EQ(std::get<TDataHora>(linhas[0].Valor("IMP_DT_IMPLANTACAO")).dias, Hoje().dias);

    // o fechamento deixa a linha nos arquivos de exportação
    ASSERT_TRUE(dm.EncerrarSessao(operador));
    // Every export file must contain the encoded code exactly as stored in the row.
    for (const auto& arquivo : TDM::ArquivosExportacao()) {
        EXPECT_THAT(LerArquivo(arquivo), HasSubstr(primeiro)) << arquivo;
    }
    EXPECT_TRUE(std::filesystem::exists(pasta / "PDV.INI"));

    // A codificação sorteia a semente (o código repete 1 vez em 256): a linha gravada de novo se vê
    // pela data de implantação, marcada antes com uma data antiga
    {
        // A separate connection sets the old date and commits. dm then reconnects so it sees the
        // change.
        TBancoFirebird banco;
        banco.Conectar(ArquivoBanco().string(), "SYSDBA", Instalacao().senhaSYSDBA);
        // One affected row confirms the table still holds only the registered printer.
        ASSERT_EQ(banco.Executar("UPDATE PDV_IMPFISCAL SET IMP_DT_IMPLANTACAO = '2001-01-01'"), 1);
        banco.Confirmar();
    }
    Conectar();
    // A fresh scripted operator, so questions and messages from the first run do not leak into the
    // second.
    operador = TOperadorRoteiro();
    r = Registrar(LerTela());
    ASSERT_TRUE(r.Registrado);
    linhas = Linhas();
    ASSERT_EQ(linhas.size(), 1u);
    // The date is back to today, so the row was written again rather than kept.
    EXPECT_EQ(std::get<TDataHora>(linhas[0].Valor("IMP_DT_IMPLANTACAO")).dias, Hoje().dias);
    EXPECT_EQ(Decodificado(linhas[0], "IMP_CODIGO"), kSerieReal);
}

// Cada fabricante pela sua biblioteca: CNPJ conferido, nome na pergunta, código gravado
TEST_F(TesteRegistro, RegistraCadaFabricante) {
    // One serial per manufacturer code, each in a different format.
    const std::pair<const char*, const char*> casos[] = {{"BE", "BE091010100011223344"},
                                                         {"DA", "DR-0112345678"},
                                                         {"EL", "EL 87654321"},
                                                         {"SW", "SW-00011122"},
                                                         {"EP", "EP12345678"}};
    for (const auto& [codigo, serie] : casos) {
        SCOPED_TRACE(codigo);
        ImpressoraReal(serie);
        // The manufacturer is set in the session data before LerTela, so the screen and the
        // registration use it.
        dm.DadosECF.Fabricante = codigo;
        TTelaRegistroECF tela = LerTela();
        // A new operator on each pass, so perguntas.at(1) is this pass's confirmation.
        operador = TOperadorRoteiro();
        TResultadoRegistro r = Registrar(tela);
        ASSERT_TRUE(r.Registrado) << ::testing::PrintToString(operador.mensagens);
        EXPECT_THAT(operador.perguntas.at(1),
                    HasSubstr(" , Fabricante " + std::string(FabricanteECF(codigo)->Nome) + " e MD5 "));
        // No aliquot table comes back for "EP", matching SelecionaFabricanteECF returning false
        // for Epson.
        EXPECT_EQ(r.Aliquotas.has_value(), std::string(codigo) != "EP");
        // Looks the row up by company "1", establishment "01" and the caixa number the printer
        // reported.
        auto linhas = dm.RegistrosImpFiscal("1", "01", dm.DadosECF.NumeroCaixa);
        ASSERT_EQ(linhas.size(), 1u);
        EXPECT_EQ(linhas[0].Texto("IMP_FABRICANTE"), codigo);
        EXPECT_EQ(Decodificado(linhas[0], "IMP_CODIGO"), dm.DadosECF.NumeroSerie);
    }
}

// Registers serial 2 in caixa 002, then serial 1 in caixa 001, then serial 3. The later
// ImpressoraReal calls bring the caixa back to 001, as the expected rows show. Serial 3 therefore
// replaces serial 1 while the caixa 002 row stays.
TEST_F(TesteRegistro, SegundaImpressoraNoMesmoCaixaTrocaALinhaEOutroCaixaFica) {
    ImpressoraReal("BE000000000000000002");
    Impressora({{"NumeroCaixa", "002"}});
    ASSERT_TRUE(Registrar(LerTela()).Registrado);
    ImpressoraReal("BE000000000000000001");
    ASSERT_TRUE(Registrar(LerTela()).Registrado);
    ImpressoraReal("BE000000000000000003");
    ASSERT_TRUE(Registrar(LerTela()).Registrado);

    auto linhas = Linhas();
    ASSERT_EQ(linhas.size(), 2u);
    // The expected order lists caixa 001 before 002.
    EXPECT_EQ(Decodificado(linhas[0], "IMP_CODIGO"), "BE000000000000000003");
    EXPECT_EQ(linhas[0].Texto("IMP_CODIGO_CAIXA"), "001");
    EXPECT_EQ(Decodificado(linhas[1], "IMP_CODIGO"), "BE000000000000000002");
    EXPECT_EQ(linhas[1].Texto("IMP_CODIGO_CAIXA"), "002");
}

// No ImpressoraReal call here, so the screen carries the emulator serial.
TEST_F(TesteRegistro, EmuladorAvisaDepoisDaConfirmacaoERegistra) {
    TTelaRegistroECF tela = LerTela();
    ASSERT_EQ(tela.NumeroSerie, "EMULADOR");
    TResultadoRegistro r = Registrar(tela);
    ASSERT_TRUE(r.Registrado);
    // The emulator warning comes as a separate message before the success text, and the
    // registration still goes ahead.
    ASSERT_EQ(operador.mensagens.size(), 2u);
    EXPECT_THAT(operador.mensagens[0], HasSubstr("Emulador da Impressora Fiscal MP-2100 TH FI Bematech.\r\n"));
    EXPECT_EQ(operador.mensagens[1], kSucesso);
}

// AcrescimoGT adds to the GT that is written, not to the GT shown. GT 1234,56 + 7,89 = 1242,45 on
// screen, and 1242,45 + 10 = 1252,45 in IMP_VLR_GT_PAF.
TEST_F(TesteRegistro, F1SomaDezAoGTGravadoEATelaVoltaAoGTDaImpressora) {
    ImpressoraReal();
    TTelaRegistroECF tela = LerTela();
    dm.DadosECF.AcrescimoGT = TMoeda::DeInteiro(10);
    TResultadoRegistro r = Registrar(tela);
    ASSERT_TRUE(r.Registrado);
    // a Bematech soma a venda bruta ao GT: 1234,56 + 7,89
    EXPECT_EQ(Decodificado(Linhas().at(0), "IMP_VLR_GT_PAF"), "1252,45");
    ASSERT_TRUE(r.Tela);
    EXPECT_EQ(r.Tela->GrandeTotal, "1242,45");
}

// Checks every written column: which ones are stored encoded, which are stored as plain text and
// which are left null.
TEST_F(TesteRegistro, CadaColunaGravadaComOValorCodificadoOuNao) {
    ImpressoraReal();
    TTelaRegistroECF tela = LerTela();
    // The model has blanks on both sides, and IMP_MODELO must come out trimmed.
    tela.Modelo = " MP-4000 TH FI ";
    // código achado na tabela de códigos nacionais prevalece sobre o digitado
    dm.DadosECF.CodigoNacional = "041901";
    tela.CodigoNacional = "999999";
    TResultadoRegistro r = Registrar(tela);
    // The code found in the table is returned so the screen can show it instead of what was typed.
    EXPECT_EQ(r.CodigoNacional, "041901");
    ASSERT_TRUE(r.Registrado);
    const TRegistroImpFiscal linha = Linhas().at(0);
    const TInstalacao& inst = Instalacao();

    // Starts from the software house columns and adds the printer-specific ones, each paired with
    // its decoded value.
    TColunasEsperadas codificadas = ColunasSoftwareHouseEsperadas(inst);
    codificadas.insert(codificadas.end(), {
                                              {"IMP_CODIGO", kSerieReal},
                                              {"IMP_NR_MD5", inst.md5PdvExe},
                                              {"IMP_NR_LAUDO", inst.numeroLaudo},
                                              {"IMP_NOME_TXT", "relacaoMD-5.TXT"},
                                              {"IMP_NOME_BEMATECH", "BemaFI32.dll"},
                                              {"IMP_NOME_DARUMA", "DarumaFramework.dll"},
                                              {"IMP_NOME_ELGIN", "Elgin.dll"},
                                              {"IMP_NOME_SWEDA", "CONVECF.dll"},
                                              {"IMP_NOME_EPSON", "InterfaceEpson.dll"},
                                              {"IMP_VLR_GT_PAF", "1242,45"},
                                              {"IMP_VLR_VENDA_BRUTA", "7,89"},
                                              {"IMP_CRO", "3"},
                                              {"IMP_CRZ", "42"},
                                          });
    for (const auto& [coluna, valor] : codificadas) {
        // Not equal to the plain value proves the column was encoded. Equal after Decodificado
        // proves it decodes back.
        EXPECT_NE(linha.Texto(coluna), valor) << coluna;
        EXPECT_EQ(Decodificado(linha, coluna), valor) << coluna;
    }
    // Columns written as plain text, compared as stored.
    const std::pair<const char*, std::string> simples[] = {
        {"IMP_CODIGO_ESTAB", "01"},
        {"IMP_CODIGO_EMPRESA", "1"},
        {"IMP_FABRICANTE", "BE"},
        {"IMP_MODELO", "MP-4000 TH FI"},
        {"IMP_CODIGO_NACIONAL_ID", "041901"},
        {"IMP_CHAVE_PUBLICA", inst.chavePublicaPadrao},
        {"IMP_CHAVE_PRIVADA", inst.chavePrivadaPadrao},
        {"IMP_EXPOENTE", "03"},
        {"IMP_EXPORTOU_BD_CENTRALIZADO", "N"},
        {"IMP_VERSAO_BD", "5.0.9"},
    };
    for (const auto& [coluna, valor] : simples) EXPECT_EQ(linha.Texto(coluna), valor) << coluna;
    // These columns must be left null.
    for (const char* coluna : {"IMP_NR_MD5_TXT", "IMP_CONTADOR", "IMP_SAT", "IMP_A02_VERSAO"})
        EXPECT_TRUE(EhNulo(linha.Valor(coluna))) << coluna;

    // a tela volta aos valores fixos
    ASSERT_TRUE(r.Tela);
    EXPECT_EQ(r.Tela->PAF.NomeAplicativo, "ARKELO PDV-ECF-TEF");
    EXPECT_EQ(r.Tela->PAF.VersaoBD, "5.0.9");
    EXPECT_EQ(r.Tela->PAF.Expoente, "03");
    EXPECT_EQ(r.Tela->PAF.NumeroMD5, inst.md5PdvExe);
    EXPECT_EQ(r.Tela->Chaves.publica, inst.chavePublicaPadrao);
    EXPECT_EQ(r.Tela->VendaBruta, "7,89");
    EXPECT_EQ(r.Tela->CRO, "3");
    EXPECT_EQ(r.Tela->CRZ, "42");
}

// Leitura de contador que falhou: o registro recusa (nada gravado) até uma leitura sem falhas
TEST_F(TesteRegistro, ContadorQueFalhouRecusaORegistroAteUmaLeituraBoa) {
    ImpressoraReal();
    // Makes the Bematech GT reading fail with code -1, so the counters read for the screen count
    // as unread.
    Falhar("Bematech_FI_InicioFimGTsMFD", -1);
    TTelaRegistroECF tela = LerTela();
    TResultadoRegistro r = Registrar(tela);
    // The refusal comes before any question or write, and focus goes to the update button.
    EXPECT_FALSE(r.Registrado);
    EXPECT_THAT(operador.mensagens,
                ElementsAre("Os contadores da impressora fiscal (GT, venda bruta, CRO e CRZ) não foram lidos.\r\n"
                            "Clique em \" Atualizar Dados\" e registre depois de uma leitura sem falhas."_cp));
    EXPECT_EQ(r.FocaControle, "btn_Atualizar_Dados_ECF");
    EXPECT_THAT(operador.perguntas, IsEmpty());
    EXPECT_EQ(ContarLinhas("PDV_IMPFISCAL"), 0);

    // Removing the state file and setting the real printer up again gives a reading without the
    // failure. The GT then comes out as 1242,45.
    std::filesystem::remove(Estado());
    ImpressoraReal();
    r = Registrar(LerTela());
    ASSERT_TRUE(r.Registrado) << ::testing::PrintToString(operador.mensagens);
    EXPECT_EQ(Decodificado(Linhas().at(0), "IMP_VLR_GT_PAF"), "1242,45");
}

// Número do caixa que não pôde ser lido: o código da biblioteca aparece na leitura e o registro é
// recusado, em vez de gravar uma linha com o caixa vazio que o PDV nunca acha
TEST_F(TesteRegistro, NumeroDoCaixaVazioRecusaORegistro) {
    ImpressoraReal();
    Falhar("Bematech_FI_NumeroCaixa", -3);
    // The two callbacks do nothing here. The reading itself shows the -3 code as an unidentified
    // error and returns an empty caixa number.
    TResultadoAtualizacao lido = AtualizarDadosECF(ecf, {[] {}, [] {}});
    EXPECT_THAT(operador.mensagens, ElementsAre("Erro não identificado da impressora fiscal: código -3"_cp));
    ASSERT_TRUE(lido.Campos);
    EXPECT_EQ(lido.Campos->NumeroCaixa, "");
    // The empty caixa number from that reading makes registration stop with its own message. It
    // must not write a row that no caixa would find.
    TResultadoRegistro r = Registrar(LerTela());
    EXPECT_FALSE(r.Registrado);
    EXPECT_THAT(operador.mensagens,
                ElementsAre("Não foi retornado o Número do Caixa da Impressora Fiscal\r\nVerifique se a Impressora "
                            "Fiscal está ligada e na porta serial correta!"_cp));
    EXPECT_EQ(r.FocaControle, "btn_Atualizar_Dados_ECF");
    EXPECT_THAT(operador.perguntas, IsEmpty());
    EXPECT_EQ(ContarLinhas("PDV_IMPFISCAL"), 0);
}

// A troca da linha apaga só no caixa que está sendo registrado: a linha de mesmo código noutro
// caixa (ou noutro estabelecimento) fica
TEST_F(TesteRegistro, TrocaDaLinhaNaoApagaOMesmoCodigoNoutroCaixa) {
    ImpressoraReal();
    ASSERT_TRUE(Registrar(LerTela()).Registrado);
    // The copy keeps the same encoded code, placed first in caixa 002 and then in establishment 02
    // caixa 001.
    TRegistroImpFiscal copia = Linhas().at(0);
    copia.Definir("IMP_CODIGO_CAIXA", std::string("002"));
    dm.InserirImpFiscal(copia);
    copia.Definir("IMP_CODIGO_CAIXA", std::string("001"));
    copia.Definir("IMP_CODIGO_ESTAB", std::string("02"));
    dm.InserirImpFiscal(copia);
    // Re-registering caixa 001 of establishment 01 must leave exactly those two copies.
    ASSERT_TRUE(Registrar(LerTela()).Registrado);
    std::vector<std::string> caixas;
    for (const TRegistroImpFiscal& l : dm.TodosRegistrosImpFiscal())
        caixas.push_back(l.Texto("IMP_CODIGO_ESTAB") + "/" + l.Texto("IMP_CODIGO_CAIXA"));
    std::sort(caixas.begin(), caixas.end());
    EXPECT_THAT(caixas, ElementsAre("01/001", "01/002", "02/001"));
}

// Outra impressora, de modelo fora da tabela, lida na mesma execução: o código da anterior não
// fica; a tela mostra o código vazio e o registro grava o que o operador digitou
TEST_F(TesteRegistro, ModeloForaDaTabelaDeixaOCodigoNacionalParaOOperador) {
    ImpressoraReal();
    Impressora({{"Firmware", "010000"}});
    // The first reading supplies the firmware that the second one uses to find 041901.
    LerTela();
    ASSERT_EQ(LerTela().CodigoNacional, "041901");  // o firmware vem da leitura anterior

    ImpressoraReal("BE000000000000000077");
    // A model with no national code in the table. AtualizarDadosECF must return an empty code
    // instead of keeping 041901.
    Impressora({{"Modelo", "MP9000FI"}});
    TResultadoAtualizacao lido = AtualizarDadosECF(ecf, {[] {}, [] {}});
    ASSERT_TRUE(lido.Campos);
    EXPECT_EQ(lido.Campos->CodigoNacional, "");
    TTelaRegistroECF tela = LerTela();
    // Whatever the operator typed is what gets written.
    tela.CodigoNacional = "123456";
    TResultadoRegistro r = Registrar(tela);
    ASSERT_TRUE(r.Registrado) << ::testing::PrintToString(operador.mensagens);
    // No found code is returned, so the screen keeps the typed value.
    EXPECT_FALSE(r.CodigoNacional);
    EXPECT_EQ(Linhas().at(0).Texto("IMP_CODIGO_NACIONAL_ID"), "123456");
}

TEST_F(TesteRegistro, GravaOParDeChavesJaGuardadoNoBanco) {
    // Registers caixa 002 first so that a row exists to receive the stored key pair.
    ImpressoraReal("BE000000000000000009");
    Impressora({{"NumeroCaixa", "002"}});
    ASSERT_TRUE(Registrar(LerTela()).Registrado);
    // Stores the pair in every row. The next registration in caixa 001 must reuse it instead of
    // the default keys.
    dm.GravarChavesEmTodas({"ABCDEF", "012345"});
    ImpressoraReal();
    TResultadoRegistro r = Registrar(LerTela());
    ASSERT_TRUE(r.Registrado);
    ASSERT_TRUE(r.Chaves);
    EXPECT_EQ(r.Chaves->publica, "ABCDEF");
    const TRegistroImpFiscal linha = dm.RegistrosImpFiscal("1", "01", "001").at(0);
    EXPECT_EQ(linha.Texto("IMP_CHAVE_PUBLICA"), "ABCDEF");
    EXPECT_EQ(linha.Texto("IMP_CHAVE_PRIVADA"), "012345");
}

// ---- Falhas: nada perdido ----

TEST_F(TesteRegistro, InclusaoQueFalhaDeixaALinhaAntigaEMostraOErro) {
    ImpressoraReal();
    ASSERT_TRUE(Registrar(LerTela()).Registrado);
    // outra linha do caixa, com o código que a inclusão vai repetir
    TRegistroImpFiscal outra = Linhas().at(0);
    const std::string antigo = outra.Texto("IMP_CODIGO");
    // An encoded value distinct from the code just written, later forced on the registration so
    // its insert hits the primary key.
    const std::string repetido = CodificaTexto("S", "OUTRA");
    outra.Definir("IMP_CODIGO", repetido);
    dm.InserirImpFiscal(outra);

    TTelaRegistroECF tela = LerTela();
    // Set after LerTela so the screen read does not replace it.
    dm.DadosECF.CodigoECF = repetido;
    operador.mensagens.clear();
    TResultadoRegistro r = Registrar(tela);

    EXPECT_FALSE(r.Registrado);
    ASSERT_EQ(operador.mensagens.size(), 1u);
    // The database error is shown to the operator, naming the primary key that was hit.
    EXPECT_THAT(operador.Mostrado(), HasSubstr("PK_PDV_IMPFISCAL"));
    // Both rows are still there, so the delete done before the failing insert did not persist.
    EXPECT_EQ(ContarLinhas("PDV_IMPFISCAL"), 2);
    std::vector<std::string> codigos;
    for (const auto& l : Linhas()) codigos.push_back(l.Texto("IMP_CODIGO"));
    EXPECT_THAT(codigos, ::testing::UnorderedElementsAre(antigo, repetido));
    // a conexão segue utilizável
    ASSERT_TRUE(Registrar(LerTela()).Registrado);
    EXPECT_EQ(ContarLinhas("PDV_IMPFISCAL"), 2);
}

// Falha em qualquer ponto da troca da linha: a exclusão que falha (linha presa por outra
// conexão), um erro do lado do cliente depois da exclusão (valor longo demais para o comando) e
// a confirmação que falha (gatilho do banco na confirmação). A linha antiga fica e o erro aparece.
TEST_F(TesteRegistro, FalhaEmQualquerPontoDaTrocaDeixaALinhaAntigaEMostraOErro) {
    // The exception is created and committed before the trigger that raises it.
    dm.Banco().Executar("CREATE EXCEPTION E_CONFIRMACAO 'Confirmação recusada pelo banco do PDV'"_cp);
    dm.Banco().Confirmar();
    // The commit trigger refuses any transaction that leaves a row with the marker model "FALHA NA
    // CONFIRMACAO".
    dm.Banco().Executar(
        "CREATE TRIGGER TG_CONFIRMACAO ON TRANSACTION COMMIT AS BEGIN IF (EXISTS (SELECT 1 FROM PDV_IMPFISCAL "
        "WHERE IMP_MODELO = 'FALHA NA CONFIRMACAO')) THEN EXCEPTION E_CONFIRMACAO; END");
    dm.Banco().Confirmar();
    ImpressoraReal();
    ASSERT_TRUE(Registrar(LerTela()).Registrado);
    const TRegistroImpFiscal antiga = Linhas().at(0);

    // Used only by the first case, to hold an uncommitted update on the row that the registration
    // must delete.
    TBancoFirebird outra;
    struct TCaso {
        const char* nome;
        std::function<void(TTelaRegistroECF&)> prepara;
        const char* erro;
    };
    const TCaso casos[] = {
        {"ExclusaoPresaPorOutraConexao",
         [&](TTelaRegistroECF&) {
             outra.Conectar(ArquivoBanco().string(), "SYSDBA", Instalacao().senhaSYSDBA);
             outra.Executar("UPDATE PDV_IMPFISCAL SET IMP_MODELO = 'OUTRA'");
         },
         "update conflicts with concurrent update"},
        {"ValorLongoDepoisDaExclusao", [](TTelaRegistroECF& t) { t.Modelo = std::string(40000, 'M'); },
         "Texto longo demais para o banco."},
        {"ConfirmacaoRecusada", [](TTelaRegistroECF& t) { t.Modelo = "FALHA NA CONFIRMACAO"; },
         "Confirmação recusada pelo banco do PDV"},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TTelaRegistroECF tela = LerTela();
        caso.prepara(tela);
        operador.detalhes.clear();
        TResultadoRegistro r = Registrar(tela);
        // The other connection's transaction is rolled back and closed after each case, so the
        // lock does not reach the next cases.
        if (outra.Conectado()) {
            outra.Desfazer();
            outra.Desconectar();
        }

        EXPECT_FALSE(r.Registrado);
        ASSERT_EQ(operador.mensagens.size(), 1u) << ::testing::PrintToString(operador.mensagens);
        // caso.erro is a plain literal, so it goes through Utf8ParaCp1252 before being searched in
        // the text shown.
        EXPECT_THAT(operador.Mostrado(), HasSubstr(Utf8ParaCp1252(caso.erro)));
        // One row with the old code and model: nothing from the failed swap remained.
        ASSERT_EQ(ContarLinhas("PDV_IMPFISCAL"), 1);
        const TRegistroImpFiscal agora = Linhas().at(0);
        EXPECT_EQ(agora.Texto("IMP_CODIGO"), antiga.Texto("IMP_CODIGO"));
        EXPECT_EQ(agora.Texto("IMP_MODELO"), antiga.Texto("IMP_MODELO"));
    }
    // a conexão segue utilizável: a próxima troca vai (a linha gravada de novo se vê pela data de
    // implantação marcada antes com uma data antiga; o código sorteado pode repetir)
    ASSERT_EQ(dm.Banco().Executar("UPDATE PDV_IMPFISCAL SET IMP_DT_IMPLANTACAO = '2001-01-01'"), 1);
    dm.Banco().Confirmar();
    ASSERT_TRUE(Registrar(LerTela()).Registrado);
    EXPECT_EQ(std::get<TDataHora>(Linhas().at(0).Valor("IMP_DT_IMPLANTACAO")).dias, Hoje().dias);
}

TEST_F(TesteRegistro, CodigoGravadoQueNaoDecodificaParaAntesDeApagar) {
    ImpressoraReal();
    ASSERT_TRUE(Registrar(LerTela()).Registrado);
    // série de SAT gravada sem codificação, com letras além de A a F
    TRegistroImpFiscal sat = Linhas().at(0);
    // Stored as plain text, so Decodificado cannot read it back.
    sat.Definir("IMP_CODIGO", std::string("ZZ900004019"));
    dm.InserirImpFiscal(sat);
    std::string erroEsperado;
    // The expected message is taken from CodificaTexto itself, so the comparison does not depend
    // on its wording.
    try {
        CodificaTexto("N", "ZZ900004019");
    } catch (const EErroConversao& e) {
        erroEsperado = e.what();
    }
    ASSERT_FALSE(erroEsperado.empty());

    // A new serial in the same caixa. Registration must stop with the conversion error and delete
    // neither row.
    ImpressoraReal("BE000000000000000005");
    TTelaRegistroECF tela = LerTela();
    TResultadoRegistro r = Registrar(tela);
    EXPECT_FALSE(r.Registrado);
    EXPECT_THAT(operador.mensagens, ElementsAre(erroEsperado));
    EXPECT_EQ(ContarLinhas("PDV_IMPFISCAL"), 2);
}

TEST_F(TesteRegistro, SerieDeSATSoComAlgarismosNaoCasaEEhTrocadaComoUltimaDoCaixa) {
    TRegistroImpFiscal sat;
    ImpressoraReal();
    ASSERT_TRUE(Registrar(LerTela()).Registrado);
    sat = Linhas().at(0);
    // A digits-only code that does not match the serial being registered.
    sat.Definir("IMP_CODIGO", std::string("900004019"));
    // Leaves the digits-only row as the only one in the table.
    dm.ExcluirTodasImpFiscal();
    dm.InserirImpFiscal(sat);

    // That row is replaced, leaving one row that decodes to the real serial.
    ASSERT_TRUE(Registrar(LerTela()).Registrado);
    auto linhas = Linhas();
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(Decodificado(linhas[0], "IMP_CODIGO"), kSerieReal);
}

// ---- Arquivos de dados do PDV ----

TEST_F(TesteRegistro, ExclusaoDosArquivosDeDadosSoComSim) {
    const std::filesystem::path bd = pasta / "Quir/Pdv/Bd";
    // Names that the "Yes" answer must delete and names that must survive it, including a .cds
    // that shares a base name with a deleted .bac.
    const std::vector<std::string> apagados = {"Item.cds", "ImpFisc.bac", "MapaPist.cds", "GradeItensVenda.bac"};
    const std::vector<std::string> mantidos = {"GradeItensVenda.cds", "Outro.cds", "PDV.FDB"};
    // Runs "No" first and then "Yes". Files are recreated on each pass, so the second pass deletes
    // fresh copies.
    for (bool sim : {false, true}) {
        SCOPED_TRACE(sim);
        for (const auto& nome : apagados) std::ofstream(bd / nome) << "x";
        // Append mode creates missing files without truncating ones that already exist.
        for (const auto& nome : mantidos) std::ofstream(bd / nome, std::ios::app);
        ImpressoraReal();
        TTelaRegistroECF tela = LerTela();
        operador.perguntas.clear();
        // The first answer decides the deletion. The second answer, "No", stops the registration
        // itself.
        operador.respostasPergunta = {sim, false};
        RegistrarECF(dm, ecf, operador, tela);
        EXPECT_EQ(operador.perguntas.size(), 2u);
        // Only the listed names go, and only on "Yes".
        for (const auto& nome : apagados) EXPECT_EQ(std::filesystem::exists(bd / nome), !sim) << nome;
        for (const auto& nome : mantidos) EXPECT_TRUE(std::filesystem::exists(bd / nome)) << nome;
    }
}

// ---- Botões " &Excluir Todas IF" e " Zerar Versão BD" ----

TEST_F(TesteRegistro, ExcluirTodasSoComSimEZerarVersaoBD) {
    ImpressoraReal();
    ASSERT_TRUE(Registrar(LerTela()).Registrado);
    operador = TOperadorRoteiro();
    // "No" on the first call and "Yes" on the second, with the same question asked both times.
    operador.respostasPergunta = {false, true};
    ExcluirTodasIF(dm, operador);
    EXPECT_EQ(ContarLinhas("PDV_IMPFISCAL"), 1);
    ExcluirTodasIF(dm, operador);
    EXPECT_EQ(ContarLinhas("PDV_IMPFISCAL"), 0);
    EXPECT_THAT(operador.perguntas, ElementsAre("Confirma a Exclusão de TODAS AS IMPRESSORAS CADASTRADAS ? "_cp,
                                                "Confirma a Exclusão de TODAS AS IMPRESSORAS CADASTRADAS ? "_cp));
    EXPECT_THAT(operador.mensagens, IsEmpty());

    // Values for the two ? placeholders of the insert below.
    const std::array<TValor, 2> cfg = {std::string("VERSAO"), std::string("5.0.4")};
    dm.Banco().Executar("INSERT INTO PDV_CONFIGURACAO (CFG_CHAVE, CFG_VALOR) VALUES (?, ?)", cfg);
    // Commits while keeping the connection's transaction usable for the calls that follow.
    dm.Banco().ConfirmarMantendo();
    // a configuração do PDV só é apagada com o "Sim"
    operador.perguntas.clear();
    // One "No" answer must keep the configuration row and end after a single question.
    operador.respostasPergunta = {false};
    ZerarVersaoBD(dm, operador);
    EXPECT_EQ(ContarLinhas("PDV_CONFIGURACAO"), 1);
    EXPECT_EQ(operador.perguntas.size(), 1u);
    EXPECT_THAT(operador.mensagens, IsEmpty());
    // With "Yes", the PDV_CONFIGURACAO row is deleted and the restart notice is shown.
    operador.respostasPergunta = {true, true};
    ZerarVersaoBD(dm, operador);
    EXPECT_EQ(ContarLinhas("PDV_CONFIGURACAO"), 0);
    EXPECT_THAT(operador.mensagens,
                ElementsAre("Procedimento realizado com Sucesso. O Tessalinord deve ser reiniciado."));

    // sem conexão o erro aparece com o seu texto, sem a mensagem de sucesso
    dm.Desconectar();
    operador.mensagens.clear();
    ZerarVersaoBD(dm, operador);
    ASSERT_EQ(operador.mensagens.size(), 1u);
    EXPECT_THAT(operador.mensagens[0], ::testing::Not(HasSubstr("Sucesso")));
}

}  // namespace
}  // namespace quir::teste
