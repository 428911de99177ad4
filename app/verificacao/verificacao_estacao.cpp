/*
 * Runs the station checks over an already-read TEstacao. Each check is a function that turns the
 * state into a pass or fail line, and two tables set which checks run, and in what order, for SAT
 * and for ECF stations. VerificarEstacao walks the table for the station's type, turns any
 * exception into a failed line and stamps the row name, so the checks never set nome themselves.
 * Checks that need the SAT go through SemSAT and fail early when the status was not answered.
 * Details stay in CP1252 until TextoLinha converts them for display.
 */
#include "app/verificacao/verificacao_estacao.h"
#include "app/verificacao/estacao_lida.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <span>

#include "comum/caminhos.h"
#include "comum/datahora.h"
#include "comum/ini.h"
#include "comum/instalacao.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "comum/utilitarios.h"
#include "db/dm.h"
#include "ecf/impressora_fiscal.h"
#include "printing/extrato_pagina_sat.h"
#include "sat/conselhos_sat.h"
#include "sat/pdv_ini_sat.h"
#include "sat/paginas_sat.h"
#include "sat/quirsat.h"

namespace quir::verificacao {
namespace {

// Códigos de ativação que qualquer um tenta primeiro (os de homologação vêm da instalação)
constexpr std::string_view kCodigosConhecidos[] = {"12345678", "123456789", "00000000",
                                                   "11111111", "87654321",  "sefaz1234"};

using TResultado = TLinhaVerificacao;

// Both builders leave nome empty; VerificarEstacao fills it in from the table.
TResultado Passou(std::string detalhe) { return {"", true, std::move(detalhe), ""}; }
// Detalhe em CP1252; o conselho é texto do programa (UTF-8 no fonte)
TResultado Falhou(std::string detalhe, std::string_view conselho) {
    return {"", false, std::move(detalhe), Utf8ParaCp1252(conselho)};
}

std::string NomeFabricanteECF(const TEstacao& e) {
    const TFabricanteECF* f = FabricanteECF(e.dm.DadosECF.Fabricante);
    // A manufacturer string that FabricanteECF does not recognize is shown exactly as written in
    // the INI.
    return f ? std::string(f->Nome) : e.dm.DadosECF.Fabricante;
}

// ---- Conferências: uma função por linha das tabelas ----

TResultado PdvIniLegivel(TEstacao& e) {
    // The path is converted so it joins the other CP1252 details.
    const std::string arquivo = Utf8ParaCp1252(e.pdvIni.string());
    if (!e.pdvIniExiste)
        return Falhou("não encontrado em "_cp + arquivo,
                      "rode na pasta do PDV (ou indique-a com --pasta) e confira se o PDV.INI foi copiado para ela.");
    if (!e.erroPdvIni.empty())
        return Falhou(e.erroPdvIni,
                      "dê ao usuário do programa permissão de leitura do PDV.INI e confira se ele é um "
                      "arquivo de texto com seções [ ] (salvo em ANSI).");
    // A SAT station chosen by default has an empty motivoTipo and shows only the path. An ECF
    // station always shows the manufacturer and the deciding key.
    if (e.tipo == TTipoEstacao::SAT)
        return Passou(arquivo + (e.motivoTipo.empty() ? "" : " (estação de SAT: "_cp + e.motivoTipo + ")"));
    return Passou(arquivo + " (estação de impressora fiscal "_cp + NomeFabricanteECF(e) + ": " + e.motivoTipo + ")");
}

TResultado BancoAlcancavel(TEstacao& e) {
    if (!e.erroBanco.empty())
        return Falhou(e.dm.CaminhoBanco + ": " + e.erroBanco,
                      "confira se o servidor Firebird está no ar e se o arquivo do banco existe no caminho de "
                      "[CAMINHOS] Caminho Banco de Dados - IBX do PDV.INI; a senha do SYSDBA vem do Instalacao.ini.");
    return Passou(e.dm.CaminhoBanco);
}

TResultado PdvIniApontaOBanco(TEstacao& e) {
    const std::string nome = e.dm.NomeBancoConexao();
    const std::size_t doisPontos = e.dm.CaminhoBanco.find(':');
    // A colon past the second character marks a server prefix. For "srv:C:\BD\PDV.FDB" the colon
    // is at index 3, so the check passes without touching the disk. For "C:\BD\PDV.FDB" it is at
    // index 1, so the local checks follow.
    if (doisPontos != std::string::npos && doisPontos > 1) return Passou(e.dm.CaminhoBanco + " (servidor)");
    std::error_code erro;
    const fs::path local = PastaPrograma() / "Bd" / "PDV.FDB";
    // The connection name must exist on disk. A different database is flagged only when the
    // station's own Bd\PDV.FDB exists and is not the same file.
    if (!fs::exists(nome, erro))
        return Falhou(e.dm.CaminhoBanco + " não existe",
                      "acerte [CAMINHOS] Caminho Banco de Dados - IBX no PDV.INI (a unidade ou pasta antes de "
                      "\\QUIR\\PDV\\BD\\PDV.FDB).");
    if (fs::exists(local, erro) && !fs::equivalent(nome, local, erro))
        return Falhou("aponta para " + e.dm.CaminhoBanco + ", outro banco que não o da estação ("_cp +
                          Utf8ParaCp1252(local.string()) + ")",
                      "acerte [CAMINHOS] Caminho Banco de Dados - IBX no PDV.INI para o banco desta estação; o PDV "
                      "e este programa têm de usar o mesmo banco.");
    return Passou(e.dm.CaminhoBanco);
}

// Falha comum das conferências que dependem da resposta do SAT
std::optional<TResultado> SemSAT(const TEstacao& e) {
    // Status code 10000 with no error text is the only case treated as an answer; every other case
    // gives the same failure.
    if (e.erroSAT.empty() && e.codigoStatus == 10000) return std::nullopt;
    return Falhou("o SAT não respondeu"_cp, "resolva primeiro a comunicação com o SAT.");
}

TResultado RegistroDoCaixa(TEstacao& e) {
    // The label uses [SAT] NumeroCaixa from v, not a value from the database.
    const std::string caixa = "caixa " + std::to_string(e.v.numeroCaixa);
    if (!e.erroBanco.empty()) return Falhou("o banco não abriu"_cp, "resolva primeiro o acesso ao banco.");
    // Only the first row with IMP_SAT equal to S is used. Its IMP_CODIGO must equal the serial
    // reported by the connected SAT.
    const auto sat = std::find_if(e.registros.begin(), e.registros.end(),
                                  [](const TRegistroImpFiscal& r) { return Aparar(r.Texto("IMP_SAT")) == "S"; });
    if (sat == e.registros.end())
        return Falhou("nenhum SAT registrado para o " + caixa + " em PDV_IMPFISCAL",
                      "registre o SAT deste caixa (\"Registrar SAT\" ou sat registrar); confira [SAT] NumeroCaixa "
                      "no PDV.INI.");
    const std::string codigo = Aparar(sat->Texto("IMP_CODIGO"));
    // SemSAT returns a value only on failure, so entering this branch means the SAT gave no usable
    // answer.
    if (SemSAT(e))
        return Falhou(caixa + ": SAT " + codigo + "; o SAT conectado não respondeu"_cp,
                      "resolva primeiro a comunicação com o SAT.");
    if (codigo != e.sat.Status.NSERIE)
        return Falhou(caixa + " registrado com o SAT " + codigo + ", mas o conectado é o "_cp + e.sat.Status.NSERIE,
                      "o SAT foi trocado: registre o SAT conectado (\"Registrar SAT\" ou sat registrar).");
    return Passou(caixa + ": SAT " + codigo);
}

// Série gravada (codificada) de uma linha de impressora fiscal; a que não decodifica vai como está
std::string SerieRegistrada(const TRegistroImpFiscal& r) {
    const std::string codigo = Aparar(r.Texto("IMP_CODIGO"));
    try {
        // A code that fails to decode raises EErroConversao and is shown raw, so the mismatch
        // message can still list it.
        return Aparar(CodificaTexto("N", codigo));
    } catch (const EErroConversao&) {
        return codigo;
    }
}

// A linha do caixa da impressora conectada cuja série é a dela (como o registro a procura)
TResultado RegistroDoCaixaECF(TEstacao& e) {
    if (!e.erroBanco.empty()) return Falhou("o banco não abriu"_cp, "resolva primeiro o acesso ao banco.");
    if (!e.leituraECF)
        return Falhou("a impressora fiscal não respondeu: o caixa e a série vêm dela"_cp,
                      "resolva primeiro a comunicação com a impressora fiscal.");
    const std::string caixa = "caixa " + e.leituraECF->NumeroCaixa, serie = e.leituraECF->NumeroSerie;
    std::string outras;
    // SAT rows are skipped. The first matching serial passes, and every other serial is gathered
    // for the mismatch message, for example "A, B".
    for (const TRegistroImpFiscal& r : e.registros) {
        if (Aparar(r.Texto("IMP_SAT")) == "S") continue;
        const std::string registrada = SerieRegistrada(r);
        if (registrada == serie) return Passou(caixa + ": impressora fiscal " + serie);
        outras += (outras.empty() ? "" : ", ") + registrada;
    }
    if (outras.empty())
        return Falhou("nenhuma impressora fiscal registrada para o " + caixa + " em PDV_IMPFISCAL",
                      "registre a impressora fiscal deste caixa (\" Registrar IF\" ou ecf registrar); confira "
                      "[CONFIGURAÇÕES] Fabricante ECF no PDV.INI.");
    return Falhou(caixa + " registrado com a impressora " + outras + ", mas a conectada é a "_cp + serie,
                  "a impressora fiscal foi trocada: registre a conectada (\" Registrar IF\" ou ecf registrar).");
}

TResultado ImpressoraFiscalResponde(TEstacao& e) {
    const std::string fabricante = NomeFabricanteECF(e);
    // Without a reading, the detail holds the kept warning or exception text. When neither exists,
    // it holds a fixed text about the serial not being returned.
    if (!e.leituraECF)
        return Falhou(fabricante + ": " + (e.erroECF.empty() ? "número de série não retornado"_cp : e.erroECF),
                      "confira se a impressora fiscal está ligada e o cabo (serial ou USB), a biblioteca do "
                      "fabricante em [Bibliotecas] do Instalacao.ini e se [CONFIGURAÇÕES] Fabricante ECF do PDV.INI "
                      "é o da impressora conectada; \" Atualizar Dados\" (ou ecf ler) mostra a leitura inteira.");
    const TCamposDadosECF& l = *e.leituraECF;
    return Passou(fabricante + " " + l.Modelo + ", série "_cp + l.NumeroSerie + ", caixa " + l.NumeroCaixa);
}

TResultado SATResponde(TEstacao& e) {
    if (!e.erroSAT.empty())
        return Falhou(e.erroSAT + " (" + e.v.nomeDLL + ")",
                      "confira o cabo USB e a alimentação do SAT e a biblioteca de [SAT] NomeDLL do PDV.INI.");
    if (e.codigoStatus != 10000)
        return Falhou("status: " + sat::CodigoSATComZeros(e.codigoStatus) + " - " + e.sat.Resposta.mensagemRetorno,
                      "confira o código de ativação ([SAT] CodigoAtivacao do PDV.INI); sat status mostra a resposta "
                      "inteira.");
    return Passou("série "_cp + e.sat.Status.NSERIE);
}

TResultado SATAtivado(TEstacao& e) {
    // Unlike the other SAT checks, only an error text stops this one. A status other than 10000
    // still reaches the modulo test: status 10002 gives 10002 % 1000 = 2 and is reported as not
    // activated.
    if (!e.erroSAT.empty()) return *SemSAT(e);
    if (e.codigoTeste % 1000 == 2 || e.codigoStatus % 1000 == 2)
        return Falhou("SAT ainda não ativado"_cp,
                      "ative o SAT (\"Ativar\" ou sat ativar) com o CNPJ do estabelecimento.");
    return Passou("ativado");
}

// Quem bloqueou o SAT, pelo estado de operação do status, e o que fazer
struct TBloqueioSAT {
    TEstadoOperacao estado;
    const char* quem;
    const char* conselho;
};
// clang-format off
constexpr TBloqueioSAT kBloqueiosSAT[] = {
    {eoBLOQUEIO_SEFAZ, "bloqueado pela SEFAZ", "ligue o SAT à internet e consulte o portal da SEFAZ."},
    {eoBLOQUEIO_CONTRIBUINTE, "bloqueado pelo contribuinte", "\"Desbloquear\" (sat desbloquear)."},
    {eoBLOQUEIO_AUTONOMO, "bloqueio autônomo (sem comunicação com a SEFAZ)",
     "ligue o SAT à internet: ele se desbloqueia quando comunica com a SEFAZ."},
    {eoBLOQUEIO_DESATIVACAO, "bloqueado por desativação", "o SAT foi desativado: consulte o portal da SEFAZ."},
};
// clang-format on

TResultado SATDesbloqueado(TEstacao& e) {
    if (auto r = SemSAT(e)) return *r;
    const TEstadoOperacao estado = e.sat.Status.ESTADO_OPERACAO;
    if (estado == eoDESBLOQUEADO) return Passou("desbloqueado");
    // The numeric state is put in the detail, so even unlisted states can be told apart.
    const std::string codigo = "estado de operação "_cp + std::to_string(static_cast<int>(estado));
    for (const TBloqueioSAT& b : kBloqueiosSAT)
        if (b.estado == estado) return Falhou(Utf8ParaCp1252(b.quem) + " (" + codigo + ")", b.conselho);
    return Falhou(codigo + " (bloqueado)", "consulte o portal da SEFAZ.");
}

TResultado SATAssociado(TEstacao& e) {
    if (auto r = SemSAT(e)) return *r;
    // Only test code 9000 passes; the code and message come from the SAT response stored after the
    // test.
    if (e.codigoTeste != 9000)
        return Falhou(
            "teste fim a fim: " + sat::CodigoSATComZeros(e.codigoTeste) + " - " + e.mensagemTeste,
            "os CNPJs de [Emit] CNPJ e [SwH] CNPJ e a [SwH] signAC do PDV.INI têm de ser os da ativação e "
            "da vinculação do SAT: confira-os, ou vincule de novo (\"Associar Assinatura\" ou sat associar).");
    return Passou("emitente " + e.v.emitCNPJ + ", software house " + e.v.swhCNPJ);
}

TResultado SATAmbiente(TEstacao& e) {
    if (auto r = SemSAT(e)) return *r;
    // The serial's homologation flag and [SAT] Ambiente must agree. In production, the
    // installation's test signature is also rejected.
    const bool homologacaoSerie = sat::EhSerieHomologacao(e.sat.Status.NSERIE);
    const bool homologacaoIni = e.v.ambiente == taHomologacao;
    const std::string nome = homologacaoIni ? "homologação"_cp : "produção"_cp;
    if (homologacaoSerie != homologacaoIni)
        return Falhou("PDV.INI em " + nome + ", SAT " + e.sat.Status.NSERIE + " de " +
                          (homologacaoSerie ? "homologação"_cp : "produção"_cp),
                      "acerte [SAT] Ambiente no PDV.INI (\"Consultar Número de Série\" e \"Gravar PDV.INI\").");
    if (!homologacaoIni && e.v.swhAssinatura == Instalacao().assinaturaTeste)
        return Falhou("assinatura de homologação em produção"_cp,
                      "cole a assinatura verdadeira da software house em [SwH] signAC (\"Dados Sw.House\") e vincule "
                      "de novo.");
    return Passou(nome);
}

TResultado SATRelogio(TEstacao& e) {
    if (auto r = SemSAT(e)) return *r;
    // The dias difference is multiplied by 1440 to give minutes. A gap of 0.004 days is 5.76
    // minutes, which fails against kMinutosRelogio of 5. A zero SAT date also fails.
    const double minutos = std::abs(e.sat.Status.DH_ATUAL.dias - Agora().dias) * 1440.0;
    const std::string detalhe = "SAT " + sat::DataHoraStatus(e.sat.Status.DH_ATUAL) + ", estação "_cp +
                                sat::DataHoraStatus(Agora());
    if (e.sat.Status.DH_ATUAL.dias == 0 || minutos >= kMinutosRelogio)
        return Falhou(detalhe, "acerte o relógio da estação (ou o fuso); o do SAT vem da SEFAZ na comunicação.");
    return Passou(detalhe);
}

TResultado SATComunicacao(TEstacao& e) {
    if (auto r = SemSAT(e)) return *r;
    const TDataHora ultima = e.sat.Status.DH_ULTIMA;
    const std::string detalhe = sat::DataHoraStatus(ultima);
    // The gap is measured in dias units against kDiasSemComunicacao, and a zero date also fails.
    if (ultima.dias == 0 || Agora().dias - ultima.dias > kDiasSemComunicacao)
        return Falhou(detalhe + " (mais de 5 dias)",
                      "ligue o SAT à internet (cabo de rede, configuração de rede do SAT): sem comunicação por dias "
                      "a SEFAZ bloqueia o equipamento.");
    return Passou(detalhe);
}

TResultado ImpressoraExtrato(TEstacao& e) {
    if (e.v.impressoraPorta.empty())
        return Falhou("sem porta", "informe a porta da impressora em [PosPrinter] Porta do PDV.INI.");
    TQuirPosStatus status;
    try {
        // The printer gets the extract defaults and the PDV.INI values before its status is
        // requested. Any exception from these steps becomes a failure that names the port.
        PadroesExtratoSAT(e.impressora, e.extrato);
        ConfigurarExtratoSAT(e.impressora, e.extrato, e.v, sat::TFabricanteSAT::Bematech);
        status = e.impressora.LerStatusImpressora(2);
    } catch (const std::exception& erro) {
        return Falhou(e.v.impressoraPorta + ": " + erro.what(), "confira [PosPrinter] Porta e Modelo no PDV.INI.");
    }
    using enum TQuirPosTipoStatus;
    // Order matters: a port that cannot report its status fails first, then unreachable or error
    // states, then paper and cover. A low-paper state still passes.
    if (status.Tem(stNaoSerial))
        return Falhou(e.v.impressoraPorta + " não responde à consulta de estado"_cp,
                      "use uma porta que responde (serial, USB, TCP) para saber se há papel antes da venda.");
    if (status.Tem(stErroLeitura) || status.Tem(stOffLine) || status.Tem(stErro))
        return Falhou(e.v.impressoraPorta + " não respondeu (desligada, fora de linha ou com erro)"_cp,
                      "confira se a impressora está ligada, com a tampa fechada, e o cabo ou a rede.");
    if (status.Tem(stSemPapel))
        return Falhou(e.v.impressoraPorta + ": sem papel", "coloque uma bobina nova na impressora.");
    if (status.Tem(stTampaAberta))
        return Falhou(e.v.impressoraPorta + ": tampa aberta", "feche a tampa da impressora.");
    return Passou(e.v.impressoraPorta + (status.Tem(stPoucoPapel) ? ": pouco papel" : ": com papel"));
}

TResultado CodigoAtivacao(TEstacao& e) {
    const std::string& codigo = e.v.codigoAtivacao;
    const TInstalacao& inst = Instalacao();
    const bool homologacao = e.v.ambiente == taHomologacao;
    const bool deHomologacao = codigo == inst.codigoAtivacaoBematech || codigo == inst.codigoAtivacaoDaruma;
    const bool conhecido = std::find(std::begin(kCodigosConhecidos), std::end(kCodigosConhecidos), codigo) !=
                           std::end(kCodigosConhecidos);
    // Checks run in this order: an empty code first, then any code in kCodigosConhecidos, then a
    // manufacturer homologation code used outside homologation. A homologation code passes only in
    // the homologation environment.
    if (Aparar(codigo).empty())
        return Falhou("vazio", "informe o código de ativação do SAT em [SAT] CodigoAtivacao do PDV.INI.");
    if (conhecido || (deHomologacao && !homologacao))
        return Falhou("é um código padrão conhecido"_cp,
                      "troque o código de ativação (\"Trocar Código de Ativação\" ou sat trocar-codigo) por um só "
                      "desta loja.");
    return Passou(deHomologacao ? "código de homologação do fabricante (ambiente de homologação)"_cp
                                : "não é um código padrão"_cp);
}

// One table row: the name shown to the technician and the function that computes that line.
struct TVerificacao {
    const char* nome;
    TResultado (*conferir)(TEstacao&);
};

// clang-format off
constexpr TVerificacao kVerificacoesSAT[] = {
    {"PDV.INI legível",                         PdvIniLegivel},
    {"Banco do PDV alcançável",                 BancoAlcancavel},
    {"PDV.INI aponta para o banco da estação",  PdvIniApontaOBanco},
    {"Registro deste caixa",                    RegistroDoCaixa},
    {"SAT responde",                            SATResponde},
    {"SAT ativado",                             SATAtivado},
    {"SAT desbloqueado",                        SATDesbloqueado},
    {"SAT associado aos CNPJs do PDV.INI",      SATAssociado},
    {"Ambiente do SAT",                         SATAmbiente},
    {"Relógio do SAT",                          SATRelogio},
    {"Última comunicação com a SEFAZ",          SATComunicacao},
    {"Impressora de extrato",                   ImpressoraExtrato},
    {"Código de ativação",                      CodigoAtivacao},
};

// Estação de impressora fiscal: as do SAT e da impressora de extrato não se aplicam
constexpr TVerificacao kVerificacoesECF[] = {
    {"PDV.INI legível",                         PdvIniLegivel},
    {"Banco do PDV alcançável",                 BancoAlcancavel},
    {"PDV.INI aponta para o banco da estação",  PdvIniApontaOBanco},
    {"Registro deste caixa",                    RegistroDoCaixaECF},
    {"Impressora fiscal responde",              ImpressoraFiscalResponde},
};
// clang-format on

}  // namespace

std::vector<TLinhaVerificacao> VerificarEstacao() {
    // This overload builds the station itself, so all reading happens here, before any check runs.
    TEstacao estacao;
    return VerificarEstacao(estacao);
}

std::vector<TLinhaVerificacao> VerificarEstacao(TEstacao& estacao) {
    std::vector<TLinhaVerificacao> linhas;
    // Any type other than ECF uses the SAT table.
    const std::span<const TVerificacao> tabela = estacao.tipo == TTipoEstacao::ECF
                                                     ? std::span<const TVerificacao>(kVerificacoesECF)
                                                     : kVerificacoesSAT;
    for (const TVerificacao& v : tabela) {
        TLinhaVerificacao linha;
        try {
            linha = v.conferir(estacao);
        } catch (const std::exception& erro) {
            // A check that throws becomes a failure with no advice, and the remaining checks still
            // run.
            linha = Falhou(erro.what(), "");
        }
        // The name is set after the check, so it replaces whatever the result carried.
        linha.nome = Utf8ParaCp1252(v.nome);
        linhas.push_back(std::move(linha));
    }
    return linhas;
}

bool EstacaoAprovada(const std::vector<TLinhaVerificacao>& linhas) {
    // An empty list counts as approved.
    return std::all_of(linhas.begin(), linhas.end(), [](const TLinhaVerificacao& l) { return l.passou; });
}

std::string TextoLinha(const TLinhaVerificacao& linha) {
    std::string texto = linha.nome + ": " + linha.detalhe;
    if (!linha.passou && !linha.conselho.empty()) texto += "\n    " + linha.conselho;
    // The mark bytes are already UTF-8 and are added after the conversion, so only the text goes
    // through Cp1252ParaUtf8.
    return (linha.passou ? "\xE2\x9C\x93 " : "\xE2\x9C\x97 ") + Cp1252ParaUtf8(texto);
}

}  // namespace quir::verificacao
