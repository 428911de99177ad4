// Comandos do painel do SAT que não dependem da janela
#include "sat/paginas_sat.h"

#include <cstdint>

#include "cfe/venda_teste.h"
#include "cfe/xml_util.h"
#include "comum/arquivo.h"
#include "comum/caminhos.h"
#include "comum/erros.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "comum/utilitarios.h"
#include "sat/erro.h"

namespace quir::sat {
namespace {

// Primeira verificação reprovada mostrada; falso quando alguma reprovou
bool Conferir(std::initializer_list<std::pair<bool, TFalhaPagina>> verificacoes, TOperador& operador,
              const TTelaSAT& tela) {
    // Checks run in list order and stop at the first failed one, so only one message is shown even
    // when several fields are missing.
    for (const auto& [reprovada, falha] : verificacoes) {
        if (!reprovada) continue;
        MostrarFalhaPagina(falha, operador, tela);
        return false;
    }
    return true;
}

// Converts the UF field to int. Text that LerInteiro cannot read, or a value outside the int
// range, raises EErroConversao, which AtivarPainelSAT catches and shows as a message.
int InteiroDaUF(const std::string& texto) {
    const auto uf = LerInteiro(texto);
    if (!uf || *uf < INT32_MIN || *uf > INT32_MAX)
        throw EErroConversao("'" + texto + "' não é um valor inteiro válido"_cp);
    return static_cast<int>(*uf);
}

}  // namespace

// paginaDepois decides whether the page is shown and the control focused before or after the
// message. Each step is skipped when the failure names no page or control, or when the screen has
// no callback for it.
void MostrarFalhaPagina(const TFalhaPagina& f, TOperador& operador, const TTelaSAT& tela) {
    auto posiciona = [&] {
        if (f.pagina && tela.MostraPagina) tela.MostraPagina(f.pagina);
        if (f.controle && tela.FocaControle) tela.FocaControle(f.controle);
    };
    if (!f.paginaDepois) posiciona();
    operador.Mensagem(f.mensagem);
    if (f.paginaDepois) posiciona();
}

std::string DataHoraStatus(TDataHora dh) {
    if (SoHora(dh).dias == 0) return DataCurta(dh);
    return DataCurta(dh) + " " + FormatarDataHora("hh:nn:ss", dh);
}

// Returns one line per status field. The labels are padded with dots to the same width so the
// values line up. Codes go through CodigoTexto and dates through DataHoraStatus or DataCurta.
std::vector<std::string> LinhasStatusSAT(const TQuirSATStatus& s) {
    return {
        "NSERIE.........: " + s.NSERIE,
        "LAN_MAC........: " + s.LAN_MAC,
        "STATUS_LAN.....: " + CodigoTexto(s.STATUS_LAN),
        "NIVEL_BATERIA..: " + CodigoTexto(s.NIVEL_BATERIA),
        "MT_TOTAL.......: " + s.MT_TOTAL,
        "MT_USADA.......: " + s.MT_USADA,
        "DH_ATUAL.......: " + DataHoraStatus(s.DH_ATUAL),
        "VER_SB.........: " + s.VER_SB,
        "VER_LAYOUT.....: " + s.VER_LAYOUT,
        "ULTIMO_CFe.....: " + s.ULTIMO_CFe,
        "LISTA_INICIAL..: " + s.LISTA_INICIAL,
        "LISTA_FINAL....: " + s.LISTA_FINAL,
        "DH_CFe.........: " + DataHoraStatus(s.DH_CFe),
        "DH_ULTIMA......: " + DataHoraStatus(s.DH_ULTIMA),
        "CERT_EMISSAO...: " + DataCurta(s.CERT_EMISSAO),
        "CERT_VENCIMENTO: " + DataCurta(s.CERT_VENCIMENTO),
        "ESTADO_OPERACAO: " + CodigoTexto(s.ESTADO_OPERACAO),
    };
}

// Only these two serial numbers count as homologation. ConsultarStatusPainelSAT treats every other
// serial as production.
bool EhSerieHomologacao(const std::string& numeroSerie) {
    return numeroSerie == "900009237" || numeroSerie == "900011223";
}

// Returns false only when the operator cancels the input. Text that is not a number becomes 0;
// like any value outside 1 to INT32_MAX, it raises EQuirSATErro before the equipment is called.
bool ConsultarNumeroSessaoSAT(TOperador& operador, TQuirSAT& sat) {
    const auto texto = operador.Entrada("Consultar Número de Sessão"_cp,
                                        "Entre com o Número de Sessão a ser consultada:"_cp, "");
    if (!texto) return false;
    const int64_t sessao = LerInteiro(*texto).value_or(0);
    if (sessao < 1 || sessao > INT32_MAX) throw EQuirSATErro("Número de sessão informado é inválido"_cp);
    sat.ConsultarNumeroSessao(static_cast<int>(sessao));
    return true;
}

// Cancelling any of the three boxes returns nullopt without calling the equipment. The new code is
// returned only when the equipment answers RetornoCodigoTrocado, so that the caller can keep it.
std::optional<std::string> TrocarCodigoAtivacaoSAT(TOperador& operador, TQuirSAT& sat, const std::string& codigoAtual) {
    const std::string titulo = "Trocar Código de Ativação"_cp;
    // os códigos são segredos: nenhuma caixa os mostra
    const auto codigo = operador.EntradaSecreta(titulo, "Entre com o Código de Ativação ou de Emergência:"_cp,
                                                codigoAtual);
    if (!codigo) return std::nullopt;
    const auto tipo = operador.Entrada(titulo,
                                       "Qual o Tipo do Código Informado anteriormente ?\r\n"
                                       "1 – Código de Ativação\r\n2 – Código de Ativação de Emergência\r\n"_cp,
                                       "1");
    if (!tipo) return std::nullopt;
    const auto novo = operador.EntradaSecreta(titulo, "Entre com o Número do Novo Código de Ativação:"_cp, "");
    if (!novo) return std::nullopt;
    // The type is parsed only after all three boxes are answered, so a type that is not an integer
    // raises EErroConversao at this point.
    const auto opcao = LerInteiro(*tipo);
    if (!opcao || *opcao < INT32_MIN || *opcao > INT32_MAX)
        throw EErroConversao("'" + *tipo + "' não é um valor inteiro válido"_cp);
    sat.TrocarCodigoDeAtivacao(*codigo, static_cast<int>(*opcao), *novo);
    if (sat.Resposta.codigoDeRetorno != RetornoCodigoTrocado) return std::nullopt;
    return *novo;
}

// Keeps the folder and extension of the session log and appends "-equipamento" to its stem:
// "logs/sessao.log" becomes "logs/sessao-equipamento.log".
std::filesystem::path ArquivoLogEquipamento(const std::filesystem::path& logSessao) {
    std::filesystem::path arquivo = logSessao;
    arquivo.replace_filename(logSessao.stem().string() + "-equipamento" + logSessao.extension().string());
    return arquivo;
}

// Writes the file only when the equipment answers RetornoLogsExtraidos. Otherwise it returns false
// and writes nothing.
bool ExtrairLogsSAT(TQuirSAT& sat, const std::filesystem::path& arquivo) {
    std::vector<std::string> linhas;
    sat.ExtrairLogs(linhas);
    if (sat.Resposta.codigoDeRetorno != RetornoLogsExtraidos) return false;
    GravarArquivoInteiro(MapearCaminho(arquivo.string()), JuntarLinhas(linhas));
    return true;
}

std::string LerCertificadoSAT(const std::filesystem::path& arquivo) {
    // Caps the read at 1 MiB. A file error is rethrown as EQuirSATErro with the original text
    // appended.
    constexpr std::size_t kTamanhoMaximoCertificado = std::size_t{1} << 20;
    try {
        return LinhasComCRLF(LerArquivoLimitado(arquivo, kTamanhoMaximoCertificado));
    } catch (const EErroArquivo& e) {
        throw EQuirSATErro("Não foi possível ler o certificado: "_cp + e.what());
    }
}

// The callbacks hold references to operador, codigoPedido and assinaturaPedida, so these must
// outlive sat's use of them. Each callback records the value it fetched. An empty value shows a
// message and leaves chave unchanged. The code is tested after trimming but passed on as typed,
// while the signature is tested as is.
void LigarChavesSAT(TQuirSAT& sat, TOperador& operador, std::function<std::string()> codigo,
                    std::function<std::string()> assinatura, std::string& codigoPedido, std::string& assinaturaPedida) {
    sat.OnGetcodigoDeAtivacao = [&operador, codigo = std::move(codigo), &codigoPedido](std::string& chave) {
        codigoPedido = codigo();
        if (Aparar(codigoPedido).empty())
            operador.Mensagem("O Código de Ativação deve ser informado."_cp);
        else
            chave = codigoPedido;
    };
    sat.OnGetsignAC = [&operador, assinatura = std::move(assinatura), &assinaturaPedida](std::string& chave) {
        assinaturaPedida = assinatura();
        if (assinaturaPedida.empty())
            operador.Mensagem("A Assinatura da Sw. House deve ser informada");
        else
            chave = assinaturaPedida;
    };
}

// Exceptions from the query are kept in falha instead of being thrown. The status lines are built
// either way from whatever sat.Status holds, but numeroSerie and ambiente are filled only on
// success.
TStatusPainelSAT ConsultarStatusPainelSAT(TQuirSAT& sat) {
    TStatusPainelSAT r;
    try {
        sat.ConsultarStatusOperacional();
    } catch (...) {
        r.falha = std::current_exception();
    }
    r.linhas = LinhasStatusSAT(sat.Status);
    if (r.falha) return r;
    r.numeroSerie = sat.Status.NSERIE;
    r.ambiente = EhSerieHomologacao(r.numeroSerie) ? taHomologacao : taProducao;
    return r;
}

// Any conversion or equipment error becomes a message and a false result, the same result a blank
// field gives.
bool AtivarPainelSAT(TQuirSAT& sat, TOperador& operador, const TValoresPaginaSAT& v, const TTelaSAT& tela) {
    if (!Conferir({{Aparar(v.emitCNPJ).empty(),
                    {kPaginaEmitente, "edt_EmitCNPJ", "O CNPJ do Estabelecimento deve ser informado ( Corvex )"}},
                   {Aparar(v.codigoUF).empty(),
                    {kPaginaEmitente, "edt_EmitCodigoUF",
                     "O Código da UF do Estabelecimento deve ser informado ( Corvex )."_cp}}},
                  operador, tela))
        return false;
    try {
        sat.AtivarSAT(1, v.emitCNPJ, InteiroDaUF(v.codigoUF));
    } catch (const std::exception& erro) {
        operador.Mensagem(erro.what());
        return false;
    }
    return true;
}

bool AssociarAssinaturaPainelSAT(TQuirSAT& sat, TOperador& operador, const TValoresPaginaSAT& v,
                                 bool comEstabelecimento, const TTelaSAT& tela) {
    if (!Conferir({{!comEstabelecimento, {nullptr, "dbl_Estabelecimento", "O Estabelecimetno deve ser informado"}},
                   {v.emitCNPJ.empty(), {kPaginaEmitente, nullptr, "O CNPJ do Emitente deve ser informado"}},
                   {v.swhCNPJ.empty(), {kPaginaSwHouse, nullptr, "O CNPJ da Sw. House deve ser informado"}},
                   {v.swhAssinatura.empty(), {kPaginaSwHouse, nullptr, "A Assinatura Sw.House deve ser informada"}}},
                  operador, tela))
        return false;
    // Sends the software house CNPJ followed directly by the emitter CNPJ, the 28 digits that the
    // hint for 13004 asks for.
    sat.AssociarAssinatura(v.swhCNPJ + v.emitCNPJ, v.swhAssinatura);
    return true;
}

// Applies the options and configuration, then PrepararCFe, then fills in the test sale. The XML is
// built last, indented by 3 when formatarXML is set.
std::string GerarVendaTesteSAT(TQuirSAT& sat, const TValoresPaginaSAT& v) {
    sat.CFe.IdentarXML = v.formatarXML;
    sat.CFe.TamanhoIdentacao = 3;
    AplicarConfiguracaoSAT(v, sat);
    sat.PrepararCFe();
    cfe::PreencherVendaTeste(sat.CFe, v.numeroCaixa);
    return sat.CFe.MontarXML(true);
}

// Loads the chosen sale into sat.CFe before PrepararCFeCanc. A load failure propagates to the
// caller.
std::string GerarCancelamentoSAT(TQuirSAT& sat, const std::string& arquivoVenda) {
    sat.CFe.CarregarArquivo(arquivoVenda);
    sat.PrepararCFeCanc();
    return sat.CFeCanc.MontarXML(true);
}

// A false result means the operator declined. After confirmation the result is true whatever code
// BloquearSAT leaves in sat.Resposta.
bool BloquearSATConfirmado(TOperador& operador, TQuirSAT& sat) {
    if (!operador.Pergunta("Confirma o Bloqueio do SAT ? Bloqueado, o SAT não emite CF-e até ser desbloqueado."_cp,
                           "Confirmação"_cp))
        return false;
    sat.BloquearSAT();
    return true;
}

std::string NenhumaVendaARecuperar() {
    return "Nenhuma venda a recuperar: toda venda enviada teve a resposta tratada."_cp;
}

}  // namespace quir::sat
