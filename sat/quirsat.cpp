/*
 * Drives the SAT device through a binding that Modelo picks, and every device call goes through
 * Comando. Comando draws a session number, logs the command with secrets masked, marks the
 * component busy, runs the call, then decodes the reply and checks the session number it carries
 * before Resposta parses it. Modelo must be set and Inicializar called before any command, and
 * only one command can wait for a reply at a time. Depending on the return code, ProcessarVenda,
 * ProcessarCancelamento or ProcessarTeste decode the Base64 document in the reply, check it and
 * save it under folders from CalcPath. A sale's session number is written to SessaoVenda.txt
 * before sending, so RecuperarUltimaVenda can consult that session after a lost reply or a failed
 * save.
 */
#include "sat/quirsat.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <system_error>

#include "cfe/conferencia.h"
#include "cfe/leitor.h"
#include "cfe/xml_util.h"
#include "comum/arquivo.h"
#include "comum/caminhos.h"
#include "comum/erros.h"
#include "comum/guarda_escopo.h"
#include "comum/instalacao.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "comum/utilitarios.h"
#include "sat/erro.h"

namespace quir::sat {
namespace {

// Pads to six digits with leading zeros and cuts longer numbers to their first six: 42 gives
// "000042", 1234567 gives "123456".
std::string Sessao6(int sessao) {
    std::string s = std::to_string(sessao);
    return s.size() < 6 ? std::string(6 - s.size(), '0') + s : s.substr(0, 6);
}

// Every "%d" in the template gets the same value, so a template with two of them shows the number
// twice.
std::string Formatar(const std::string& modelo, long valor) { return TrocarTodos(modelo, "%d", std::to_string(valor)); }

// An empty value stays empty in the log, so a missing code can still be seen; any other value
// becomes kSegredoOculto.
std::string Mascarar(const std::string& segredo) { return segredo.empty() ? "" : kSegredoOculto; }

// Only checks for "<?" followed later by "?>", wherever they sit in the text.
bool TemDeclaracao(const std::string& xml) {
    std::size_t ini = xml.find("<?");
    return ini != std::string::npos && xml.find("?>", ini + 2) != std::string::npos;
}

// O arquivo tem este conteúdo (ou só o começo dele: sobra de uma gravação interrompida, que a
// gravação seguinte substitui)? Um arquivo maior ou ilegível é outro documento.
bool MesmoDocumento(const std::string& arquivo, const std::string& conteudo) {
    try {
        // A file whose bytes are a prefix of conteudo counts as the same document; a read failure
        // counts as a different one, so NomeLivre moves on to the next suffix.
        return conteudo.starts_with(LerArquivoLimitado(arquivo, conteudo.size()));
    } catch (const EErroArquivo&) {
        return false;
    }
}

// CNPJ do emitente do documento que vai ao equipamento: a pasta do enviado é a dele, nunca a
// do último CF-e carregado na memória (que pode ser outro, aberto só para imprimir)
std::string CNPJDoEnviado(const std::string& dados) {
    // The CNPJ comes from the outgoing XML itself; with no emit group the result is empty and
    // CalcPath falls back to Config.emit_CNPJ.
    TLeitor leitor;
    leitor.SetArquivo(dados);
    if (leitor.ExtrairGrupo(1, "emit").empty()) return {};
    return leitor.LerCNPJCPF();
}

std::vector<std::string> Linhas(const std::string& texto) {
    // CR LF becomes LF, and a final line break gives no empty last line: "a\r\nb\r\n" gives
    // {"a","b"}.
    std::vector<std::string> linhas = Dividir(TrocarTodos(texto, "\r\n", "\n"), '\n');
    if (!linhas.empty() && linhas.back().empty()) linhas.pop_back();
    return linhas;
}

}  // namespace

TQuirSAT::TQuirSAT() = default;
TQuirSAT::~TQuirSAT() {
    // Tells the attached extrato component that this SAT is being destroyed.
    if (Extrato) Extrato->SATDestruido();
}

std::string TQuirSAT::NomeBinding() const { return binding_ ? binding_->Nome() : "N\xE3o Definido"; }

// Setting the same model is a no-op even when initialized; a different one needs DesInicializar
// first. satNenhum leaves no binding, which Inicializar then refuses.
void TQuirSAT::Modelo(TQuirSATModelo modelo) {
    if (modelo == modelo_) return;
    if (inicializado_) throw EQuirSATErro("Não é possível mudar o Modelo com o SAT Inicializado"_cp);
    if (modelo == mfe_Integrador_XML) throw EQuirSATErro("Componente QuirIntegrador não atribuido a QuirSAT"_cp);
    if (modelo == satDinamico_cdecl)
        binding_ = std::make_unique<TQuirSATDinamico_cdecl>(*this);
    else if (modelo == satDinamico_stdcall)
        binding_ = std::make_unique<TQuirSATDinamico_stdcall>(*this);
    else
        binding_.reset();
    modelo_ = modelo;
}

void TQuirSAT::NomeDLL(const std::string& nome) {
    if (nome == nomeDLL_) return;
    std::string aparado = Aparar(nome);
    // An empty or folder-only name gets "SAT.DLL" appended, e.g. "C:\\Dll\\" gives
    // "C:\\Dll\\SAT.DLL"; the early equality check compares the untrimmed name.
    if (aparado.empty() || aparado.back() == '\\' || aparado.back() == '/') aparado += "SAT.DLL";
    nomeDLL_ = aparado;
}

void TQuirSAT::Inicializar() {
    if (inicializado_) return;
    if (modelo_ == satNenhum || !binding_) throw EQuirSATErro("Modelo de SAT não definido"_cp);
    binding_->Inicializar();
    // Seeds the session generator from the steady clock, so session numbers differ from one run to
    // the next.
    gerador_.seed(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    GravarLog("QuirSAT.Inicializado");
    inicializado_ = true;
    aguardando_ = false;
    modeloDocumento_ = "CFe";
    // inicializado_ is already true here, so this status query can run through Comando; it throws
    // if the device does not report a readable layout version.
    if (Config.infCFe_versaoDadosEnt <= 0) Config.infCFe_versaoDadosEnt = VerificarVersaoSAT(0);
}

void TQuirSAT::DesInicializar() {
    if (!inicializado_) return;
    binding_->DesInicializar();
    GravarLog("QuirSAT.DesInicializado");
    inicializado_ = false;
    // Clears the last status, reply and network data, so nothing from the previous device session
    // is shown.
    Status.Limpar();
    Resposta.Limpar();
    Rede.Limpar();
}

std::string TQuirSAT::CodigoDeAtivacao() {
    std::string chave;
    // Returns empty when no handler is set.
    if (OnGetcodigoDeAtivacao) OnGetcodigoDeAtivacao(chave);
    return chave;
}

void TQuirSAT::GravarLog(const std::string& texto) {
    // Secrets are masked before either the handler or the file sees the line.
    const std::string linha = OcultarSegredos(texto);
    bool tratado = false;
    if (OnGravarLog) OnGravarLog(linha, tratado);
    // A handler that sets tratado takes over the log entirely; with ArqLOG empty nothing is
    // written.
    if (tratado || ArqLOG.empty()) return;
    // Opened in binary append mode, so the CR LF written below goes out unchanged.
    std::ofstream arquivo(MapearCaminho(ArqLOG), std::ios::binary | std::ios::app);
    arquivo << FormatarDataHora("dd/mm/yy hh:nn:ss:zzz", Agora()) << " - " << linha << "\r\n";
}

void TQuirSAT::SetAguardando(bool aguardando) {
    aguardando_ = aguardando;
    if (OnAguardandoRespostaChange) OnAguardandoRespostaChange();
}

int TQuirSAT::SortearSessao() {
    // Draws from 0..999998; OnGetNumeroSessao may replace the number.
    int sessao = std::uniform_int_distribution<int>(0, 999998)(gerador_);
    if (OnGetNumeroSessao) OnGetNumeroSessao(sessao);
    return sessao;
}

void TQuirSAT::IniciarComando(std::string comando) {
    if (!inicializado_) throw EQuirSATErro("QuirSAT não foi inicializado corretamente"_cp);
    // One command at a time: starting another while a reply is pending throws with the pending
    // session number.
    if (aguardando_) throw EQuirSATErro(Formatar("SAT ocupado!\r\nAguardando resposta da sessão %d"_cp, numeroSessao_));
    comando_ = std::move(comando);
    // Reset for every command; only ConsultarNumeroSessao sets it, inside its call, so
    // FinalizarComando can tell a consult from a plain command.
    sessaoAVerificar_ = 0;
    numeroSessao_ = SortearSessao();
    respostaComando_.clear();
    GravarLog("NumeroSessao: " + std::to_string(numeroSessao_) + (comando_.empty() ? "" : " - Comando: " + comando_));
    SetAguardando(true);
}

// Página 0 (a de fábrica): os SAT respondem em UTF-8, então texto UTF-8 com acentos é convertido
// e o resto fica como veio; outra página converte dela
std::string TQuirSAT::DecodificarResposta(const std::string& resposta) const {
    TPagina pagina;
    // With a nonzero page, an unknown page number leaves the reply unconverted.
    if (Config.PaginaDeCodigo() != 0)
        return PaginaPorNumero(Config.PaginaDeCodigo(), pagina) ? ConverterPagina(resposta, pagina, TPagina::cp1252)
                                                                : resposta;
    return Utf8ComAcentos(resposta) ? Utf8ParaCp1252(resposta) : resposta;
}

void TQuirSAT::FinalizarComando(const std::string& resposta) {
    // An oversized reply is neither decoded nor parsed, and Resposta is cleared so stale fields
    // are not read as this reply's.
    const bool grandeDemais = resposta.size() > kTamanhoMaximoResposta;
    respostaComando_ = grandeDemais ? std::string() : DecodificarResposta(resposta);
    // The busy flag is cleared before any throw below, so a rejected reply never leaves the
    // component busy.
    SetAguardando(false);
    comando_.clear();
    if (grandeDemais) {
        Resposta.Limpar();
        const std::string erro = "Resposta do SAT com "_cp + std::to_string(resposta.size()) + " bytes, acima dos " +
                                 std::to_string(kTamanhoMaximoResposta) +
                                 " bytes que um equipamento produz; não foi lida"_cp;
        GravarLog("NumeroSessao: " + std::to_string(numeroSessao_) + " - " + erro);
        throw EQuirSATErro(erro);
    }
    GravarLog("NumeroSessao: " + std::to_string(numeroSessao_) +
              (respostaComando_.empty() ? "" : " - Resposta:" + respostaComando_));
    Resposta.Analisar(respostaComando_);

    // a is the session in the reply, s the session sent, v the session being consulted (0 outside
    // ConsultarNumeroSessao).
    const int a = Resposta.numeroSessao, s = numeroSessao_, v = sessaoAVerificar_;
    // During a retry, a consult answered for its own session with 11003 ends the retries with an
    // error naming the consulted session.
    if (a == s && Resposta.codigoDeRetorno == 11003 && v > 0 && tentativasValidarSessao_ > 0)
        throw EQuirSATErro(Formatar("ERRO: SAT nao respondeu a sessao [%d]", v));
    // Consulting an earlier session returns that session's number, e.g. sent 500 asking about 123
    // and got 123: the old session was recovered.
    if (a != s && a == v && v > 0) {
        GravarLog(Formatar("   Sessao [%d] recuperada com sucesso", v));
    } else if (a != s) {
        // The session that should have answered: the consulted one if any, otherwise the one just
        // sent.
        const int l = v != 0 ? v : s;
        std::string mensagem = TrocarTodos(TrocarTodos("ERRO: Sessao retornada pelo SAT [A], diferente da enviada [S].",
                                                       "[A]", "[" + std::to_string(a) + "]"),
                                           "[S]", "[" + std::to_string(s) + "]");
        GravarLog("   " + mensagem);
        if (ValidarNumeroSessaoResposta) {
            // Counts retries across the nested calls; past NumeroTentativasValidarSessao the
            // mismatch message is thrown.
            if (++tentativasValidarSessao_ > NumeroTentativasValidarSessao) throw EQuirSATErro(mensagem);
            GravarLog("   Consultando Sessao [" + std::to_string(l) +
                      "], tentativa: " + std::to_string(tentativasValidarSessao_));
            // The nested consult runs through Comando again and replaces Resposta and
            // respostaComando_ with its own reply; the counter stays raised until a matching reply
            // resets it below.
            ConsultarNumeroSessao(l);
            return;
        }
    }
    tentativasValidarSessao_ = 0;
    if (OnMensagemSEFAZ && (Resposta.codigoSEFAZ > 0 || !Resposta.mensagemSEFAZ.empty()))
        OnMensagemSEFAZ(Resposta.codigoSEFAZ, Resposta.mensagemSEFAZ);
}

template <typename Chamada>
std::string TQuirSAT::Comando(std::string comando, Chamada chamada) {
    IniciarComando(std::move(comando));
    std::string resposta;
    {
        // The guard calls FinalizarComando only if the device call throws, so the busy flag is
        // cleared on failure too; on success it runs once after the block.
        const auto guarda = AoFalhar([&] { FinalizarComando(resposta); });
        resposta = chamada();
    }
    FinalizarComando(resposta);
    // The decoded reply, not the raw bytes from the binding.
    return respostaComando_;
}

std::string TQuirSAT::ChamarComGancho(const std::function<void(std::string&)>& gancho,
                                      const std::function<std::string()>& dispositivo) {
    std::string retorno;
    // A handler that fills the string replaces the device call; leaving it empty falls through to
    // the binding.
    if (gancho) gancho(retorno);
    return retorno.empty() ? dispositivo() : retorno;
}

std::string TQuirSAT::AtivarSAT(int subComando, const std::string& cnpj, int cUF) {
    // Only the CNPJ's digits go to the device and the log, e.g. "12.345.678/0001-90" gives
    // "12345678000190".
    std::string digitos = SomenteNumeros(cnpj);
    return Comando("AtivarSAT( " + std::to_string(subComando) + ", " + digitos + ", " + std::to_string(cUF) + " )",
                   [&] { return binding_->AtivarSAT(subComando, digitos, cUF); });
}

std::string TQuirSAT::AssociarAssinatura(const std::string& cnpjValue, const std::string& assinaturaCNPJs) {
    std::string digitos = SomenteNumeros(cnpjValue);
    return Comando("AssociarAssinatura( " + digitos + ", " + assinaturaCNPJs + " )",
                   [&] { return binding_->AssociarAssinatura(digitos, assinaturaCNPJs); });
}

std::string TQuirSAT::AtualizarSoftwareSAT() {
    return Comando("AtualizarSoftwareSAT", [&] { return binding_->AtualizarSoftwareSAT(); });
}

std::string TQuirSAT::BloquearSAT() {
    return Comando("BloquearSAT", [&] { return binding_->BloquearSAT(); });
}

std::string TQuirSAT::DesbloquearSAT() {
    return Comando("DesbloquearSAT", [&] { return binding_->DesbloquearSAT(); });
}

std::string TQuirSAT::ComunicarCertificadoICPBRASIL(const std::string& certificado) {
    return Comando("ComunicarCertificadoICPBRASIL( " + certificado + " )",
                   [&] { return binding_->ComunicarCertificadoICPBRASIL(certificado); });
}

std::string TQuirSAT::ConfigurarInterfaceDeRede(const std::string& dadosConfiguracao) {
    // An empty argument sends the XML built from Rede; a given XML is parsed into Rede first, so
    // Rede matches what was sent.
    std::string xml = dadosConfiguracao;
    if (xml.empty())
        xml = Rede.ObterXML();
    else
        Rede.InterpretarXML(xml);
    // The log gets the XML with secret tags masked; the device gets it unmasked.
    return Comando("ConfigurarInterfaceDeRede( " + MascararRede(xml) + " )",
                   [&] { return binding_->ConfigurarInterfaceDeRede(xml); });
}

std::string TQuirSAT::ConsultarSAT() {
    return Comando("ConsultarSAT",
                   [&] { return ChamarComGancho(OnConsultarSAT, [&] { return binding_->ConsultarSAT(); }); });
}

std::string TQuirSAT::ConsultarStatusOperacional() {
    std::string r = Comando("ConsultarStatusOperacional", [&] {
        return ChamarComGancho(OnConsultaStatusOperacional, [&] { return binding_->ConsultarStatusOperacional(); });
    });
    // Status is parsed only for return code 10000; any other code leaves its previous values.
    if (Resposta.codigoDeRetorno == 10000) Status.Analisar(Resposta, Rede);
    return r;
}

std::string TQuirSAT::ConsultarNumeroSessao(int cNumeroDeSessao) {
    std::string r = Comando("ConsultarNumeroSessao( " + std::to_string(cNumeroDeSessao) + " )", [&] {
        // Set inside the call, after IniciarComando zeroed it, so FinalizarComando accepts a reply
        // carrying the consulted session.
        sessaoAVerificar_ = cNumeroDeSessao;
        auto gancho = [&](std::string& retorno) {
            if (OnConsultarNumeroSessao) OnConsultarNumeroSessao(std::to_string(cNumeroDeSessao), retorno);
        };
        return ChamarComGancho(gancho, [&] { return binding_->ConsultarNumeroSessao(cNumeroDeSessao); });
    });
    // A consulted session may hold a sale or a cancellation; each handler checks the return code
    // and otherwise does nothing.
    ProcessarVenda();
    ProcessarCancelamento();
    return r;
}

std::string TQuirSAT::EnviarDadosVenda(const std::string& dadosVenda) {
    std::string dados = Aparar(dadosVenda);
    if (dados.empty()) throw EQuirSATErro("Parâmetro: \"dadosVenda\" não informado"_cp);
    // The logged command keeps the trimmed text as given, before the UTF-8 conversion.
    std::string comando = "EnviarDadosVenda( " + dados + " )";
    dados = XMLParaUTF8(dados);
    std::string r = Comando(comando, [&] {
        // The session file is written first: if that fails the sale is not sent, because it could
        // not be recovered.
        GravarSessaoVenda();
        // The outgoing copy goes under the CNPJ found in the XML, dated today (the empty date
        // argument).
        GravarEnviado(NomeEnviado(), "-env", dados, "  Gravando XML Venda enviado: ", CNPJDoEnviado(dados), {});
        auto gancho = [&](std::string& retorno) {
            if (OnEnviarDadosVenda) OnEnviarDadosVenda(dados, retorno);
        };
        return ChamarComGancho(gancho, [&] { return binding_->EnviarDadosVenda(dados); });
    });
    // Runs after Comando has returned, so a save failure comes with the recovery hint while the
    // device already has the sale.
    GravarVendaAutorizada();
    // sem resposta a sessão fica gravada para a recuperação
    std::error_code erro;
    // Removed only when a reply came and the sale was saved; a missing reply or a throw above
    // leaves the file for RecuperarUltimaVenda.
    if (!Resposta.RetornoStr.empty()) std::filesystem::remove(ArquivoSessaoVenda(), erro);
    return r;
}

namespace {
// O documento que não pôde ser gravado: o mesmo erro, com o que aconteceu antes e o que fazer depois
template <typename Gravacao>
void GravacaoExplicada(const std::string& antes, Gravacao gravacao) {
    // Only EErroArquivoXML is rewrapped, with the same type, so callers that catch it still do;
    // other exceptions pass through unchanged.
    try {
        gravacao();
    } catch (const EErroArquivoXML& e) {
        throw EErroArquivoXML(antes + e.what() +
                              ". Libere a pasta de vendas e recupere a venda (\"Recuperar Venda\" em \"Testar "
                              "Venda\", na janela; sat recuperar, na linha de comando)."_cp);
    }
}
}  // namespace

// A venda que o SAT autorizou e que não pôde ser gravada: o erro diz que ela foi autorizada e como
// recuperá-la (a sessão gravada antes do envio fica no disco para isso)
void TQuirSAT::GravarVendaAutorizada() {
    GravacaoExplicada(
        "O SAT autorizou a venda (sessão "_cp + std::to_string(numeroSessao_) + "), mas ela não foi gravada: "_cp,
        [&] { ProcessarVenda(); });
}

std::filesystem::path ArquivoSessaoVenda() { return PastaPrograma() / "SessaoVenda.txt"; }

// Gravado inteiro antes do envio; sem ele a venda não é enviada (não teria como ser recuperada)
void TQuirSAT::GravarSessaoVenda() {
    try {
        GravarArquivoInteiro(ArquivoSessaoVenda(), std::to_string(numeroSessao_), TConteudoArquivo::Comum);
    } catch (const EErroArquivo& e) {
        throw EQuirSATErro("A venda não foi enviada: "_cp + e.what());
    }
}

// Número gravado por GravarSessaoVenda; outro conteúdo é recusado com o nome do arquivo
std::optional<int> SessaoVendaGravada() {
    std::error_code existe;
    // No file means no pending sale; an error while checking counts the same way.
    if (!std::filesystem::exists(ArquivoSessaoVenda(), existe)) return std::nullopt;
    std::string texto;
    try {
        // At most 32 bytes are read, which is ample for a six-digit number.
        texto = Aparar(LerArquivoLimitado(ArquivoSessaoVenda(), 32));
    } catch (const EErroArquivo& e) {
        throw EQuirSATErro(e.what());
    }
    int sessao = -1;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), sessao);
    // The whole trimmed text must be a number in 0..999999; "123x" or "-5" throws naming the file.
    if (erro != std::errc() || fim != texto.data() + texto.size() || sessao < 0 || sessao > 999999)
        throw EQuirSATErro(Utf8ParaCp1252("O arquivo " + ArquivoSessaoVenda().string() +
                                          " não traz um número de sessão: a venda não pode ser recuperada por ele"));
    return sessao;
}

// A venda da última sessão fiscal só conta quando ainda não estava gravada
bool TQuirSAT::RecuperarUltimaSessaoFiscal() {
    // Becomes false when the binding returns no value at all.
    bool exporta = true;
    Comando("ConsultarUltimaSessaoFiscal", [&] {
        const auto r = binding_->ConsultarUltimaSessaoFiscal();
        exporta = r.has_value();
        // a resposta vem com a sessão consultada, não com a deste comando: o comando passa a ser dela
        // (nada é dito como recuperado antes de se saber se a venda já estava gravada)
        int sessao = 0;
        // Only leading digits are parsed; a positive number becomes numeroSessao_, so
        // FinalizarComando sees a matching session and names the saved file by it.
        if (r && std::from_chars(r->data(), r->data() + r->size(), sessao).ec == std::errc() && sessao > 0)
            numeroSessao_ = sessao;
        return r.value_or("");
    });
    // With no value from the binding there is nothing to recover, though the command still went
    // through Comando.
    if (!exporta) return false;
    // Reset so the result says whether ProcessarVenda wrote a new file rather than finding it
    // already saved; it stays false when SalvarCFe is off.
    gravouNovo_ = false;
    ProcessarVenda();
    return gravouNovo_;
}

bool TQuirSAT::RecuperarUltimaVenda() {
    const std::optional<int> sessao = SessaoVendaGravada();
    bool recuperada = true;
    GravacaoExplicada("A venda não foi recuperada: "_cp, [&] {
        // A recorded session is consulted; without one the device's last fiscal session is the
        // fallback.
        if (sessao)
            ConsultarNumeroSessao(*sessao);
        else
            recuperada = RecuperarUltimaSessaoFiscal();
    });
    if (!sessao) return recuperada;
    std::error_code erro;
    // The file is removed only when the consult returned 6000, otherwise it stays for another try;
    // with a recorded session the result is true whatever the code.
    if (Resposta.codigoDeRetorno == 6000) std::filesystem::remove(ArquivoSessaoVenda(), erro);
    return true;
}

std::string TQuirSAT::CancelarUltimaVenda(const std::string& chave, const std::string& dadosCancelamento) {
    std::string comando = "CancelarUltimaVenda( " + chave + ", " + dadosCancelamento + " )";
    // The logged command keeps the untrimmed arguments.
    std::string ch = Aparar(chave), dados = Aparar(dadosCancelamento);
    if (ch.empty()) throw EQuirSATErro("Parâmetro: \"chave\" não informado"_cp);
    if (dados.empty()) throw EQuirSATErro("Parâmetro: \"dadosCancelamento\" não informado"_cp);
    dados = XMLParaUTF8(dados);
    // The outgoing copy is saved before Comando, named by prefix plus the key's digits, and so
    // also when the busy check later refuses the command.
    GravarEnviado(ConfigArquivos.PrefixoArqCFeCanc + SomenteNumeros(ch), "-env", dados,
                  "  Gravando XML Cancelamento enviado: ", CNPJDoEnviado(dados), {});
    std::string r = Comando(comando, [&] {
        auto gancho = [&](std::string& retorno) {
            if (OnCancelarUltimaVenda) OnCancelarUltimaVenda(dados, retorno);
        };
        return ChamarComGancho(gancho, [&] { return binding_->CancelarUltimaVenda(ch, dados); });
    });
    ProcessarCancelamento();
    return r;
}

std::string TQuirSAT::CancelarUltimaVenda() {
    PrepararCFeCanc();
    std::string xml = CFeCanc.MontarXML(true);
    // The cancellation is built from the CF-e in memory; chCanc is modeloDocumento_ followed by
    // that CF-e's ID.
    return CancelarUltimaVenda(CFeCanc.infCFe.chCanc, xml);
}

std::string TQuirSAT::TesteFimAFim(const std::string& dadosVenda) {
    std::string r = Comando("TesteFimAFim(" + dadosVenda + " )", [&] {
        GravarEnviado(NomeEnviado(), "-teste-env", dadosVenda,
                      "  Gravando XML TesteFimAFim enviado: ", CNPJDoEnviado(dadosVenda), {});
        return binding_->TesteFimAFim(dadosVenda);
    });
    ProcessarTeste();
    return r;
}

std::string TQuirSAT::TrocarCodigoDeAtivacao(const std::string& codigoDeAtivacao, int opcao,
                                             const std::string& novoCodigo) {
    // Both codes are masked in the log; the binding receives them as given.
    return Comando("TrocarCodigoDeAtivacao(" + Mascarar(codigoDeAtivacao) + ", " + std::to_string(opcao) + ", " +
                       Mascarar(novoCodigo) + " )",
                   [&] { return binding_->TrocarCodigoDeAtivacao(codigoDeAtivacao, opcao, novoCodigo); });
}

void TQuirSAT::ExtrairLogs(std::string& conteudo) {
    Comando("ExtrairLogs", [&] { return ChamarComGancho(OnExtrairLogs, [&] { return binding_->ExtrairLogs(); }); });
    conteudo.clear();
    // o texto do equipamento entra convertido, como as respostas: o arquivo de log tem uma codificação só
    if (Resposta.RetornoLst.size() > 5 && Resposta.codigoDeRetorno == 15000)
        conteudo = DecodificarResposta(DecodificarCampo(5));
}

void TQuirSAT::ExtrairLogs(std::vector<std::string>& linhas) {
    std::string conteudo;
    ExtrairLogs(conteudo);
    linhas = Linhas(conteudo);
}

void TQuirSAT::ExtrairLogs(const std::string& arquivo) {
    // An empty name throws before the device is asked.
    if (arquivo.empty()) throw EQuirSATErro("Nome para Arquivo de Log não especificado"_cp);
    std::vector<std::string> linhas;
    ExtrairLogs(linhas);
    try {
        // The lines are joined and the file is replaced as a whole.
        GravarArquivoInteiro(MapearCaminho(arquivo), JuntarLinhas(linhas), TConteudoArquivo::Comum);
    } catch (const EErroArquivo& e) {
        throw EQuirSATErro(e.what());
    }
}

std::string TQuirSAT::DecodificarCampo(std::size_t campo) const {
    // Lenient decoding, unlike DocumentoDaResposta, which aborts on any bad input.
    return QByteArray::fromBase64(QByteArray::fromStdString(Resposta.Campo(campo))).toStdString();
}

// Documento Base64 de uma resposta autorizada; sem ele (campo vazio ou que não é Base64) nada há
// para ler nem gravar, e o operador fica sabendo
std::string TQuirSAT::DocumentoDaResposta(const TDocumentoRecebido& d) const {
    // Invalid Base64 or an empty result throws, so nothing is checked or saved.
    const auto r = QByteArray::fromBase64Encoding(QByteArray::fromStdString(Resposta.Campo(d.campo)),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!r || r.decoded.isEmpty())
        throw EQuirSATErro(Utf8ParaCp1252("O SAT autorizou " + std::string(d.oQue) + " (sessão " +
                                          std::to_string(numeroSessao_) + "), mas a resposta não trouxe o XML " +
                                          d.doDocumento + ": nada foi gravado. Consulte a sessão para recuperá-lo."));
    return r.decoded.toStdString();
}

// Nome livre na pasta: o do documento, ou com "-2", "-3"... quando já há outro documento com ele
// (o mesmo documento recebido de novo fica no arquivo que já tem)
std::string TQuirSAT::NomeLivre(const std::string& pasta, const std::string& nome, const std::string& sufixo,
                                const std::string& conteudo) {
    std::string arquivo = CalcCFeNomeArq(pasta, nome, sufixo);
    // Tries "-2", "-3"... while the name holds other content: with "CFe1.xml" taken, "CFe1-2.xml"
    // comes next, and a file with the same content stops the search.
    for (int n = 2; std::filesystem::exists(arquivo) && !MesmoDocumento(arquivo, conteudo); ++n)
        arquivo = CalcCFeNomeArq(pasta, nome, sufixo + "-" + std::to_string(n));
    return arquivo;
}

// Lê o documento autorizado e o grava sem perder nada: com o nome da chave, ou com o da sessão
// quando a chave não serve; documento que não pôde ser lido também é gravado, e o erro mostra onde
template <typename D>
void TQuirSAT::GuardarRecebido(D& documento, const std::string& xml, const TDocumentoRecebido& d) {
    std::string erro;
    try {
        // Checked, then read; any exception is kept, so the XML is still saved before the error is
        // raised.
        cfe::ConferirDocumentoCompleto(xml, d.tipo);
        documento.InterpretarXML(xml);
    } catch (const std::exception& e) {
        erro = e.what();
    }
    std::string arquivo;
    if (d.salvar) {
        // Documento conferido e lido tem a chave de 44 dígitos; o que não foi lido usa a sessão
        const bool lido = erro.empty();
        // An unread document has no CNPJ or date of its own, so CalcPath uses Config.emit_CNPJ and
        // today.
        const std::string pasta = CalcPath(d.pasta, lido ? documento.Emit.CNPJ : "",
                                           lido ? documento.ide.dEmi() : Hoje());
        // An unread document is named by session, e.g. session 42 gives "-sessao000042".
        const std::string nome = lido ? SomenteNumeros(documento.infCFe.ID) : "-sessao" + Sessao6(numeroSessao_);
        arquivo = NomeLivre(pasta, d.prefixo + nome, d.sufixo, xml);
        std::error_code tamanho;
        // NomeLivre leaves either a missing file (the size query fails) or one whose bytes are a
        // prefix of xml; equal size then means identical, and a shorter leftover is rewritten.
        gravouNovo_ = std::filesystem::file_size(arquivo, tamanho) != xml.size() || tamanho;
        if (gravouNovo_) {
            GravarTextoEmArquivo(arquivo, xml);
            GravarLog(d.rotulo + arquivo);
        }
        // Set even when nothing new was written, pointing at the file that already held the
        // document.
        documento.NomeArquivoAtual = arquivo;
    }
    if (erro.empty()) return;
    throw EQuirSATErro(Utf8ParaCp1252("O SAT autorizou " + std::string(d.oQue) + " (sessão " +
                                      std::to_string(numeroSessao_) + "), mas o XML recebido não pôde ser lido: ") +
                       erro + (arquivo.empty() ? "" : Utf8ParaCp1252(". O XML foi gravado em ") + arquivo));
}

void TQuirSAT::ProcessarVenda() {
    if (Resposta.codigoDeRetorno != 6000) return;
    // Runs only for 6000; field 6 of the reply holds the CF-e.
    const TDocumentoRecebido d{"a venda",
                               "do CF-e",
                               6,
                               ConfigArquivos.SalvarCFe,
                               ConfigArquivos.PastaCFeVenda(),
                               ConfigArquivos.PrefixoArqCFe,
                               "",
                               "  Gravando XML Venda recebido: ",
                               cfe::TTipoDocumento::CFe};
    std::string xml = DocumentoDaResposta(d);
    // Only the sale gets a UTF-8 declaration added when the XML has none.
    if (!TemDeclaracao(xml)) xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + xml;
    GuardarRecebido(CFe, xml, d);
}

void TQuirSAT::ProcessarCancelamento() {
    if (Resposta.codigoDeRetorno != 7000) return;
    const TDocumentoRecebido d{"o cancelamento",
                               "do CFe-Canc",
                               6,
                               ConfigArquivos.SalvarCFeCanc,
                               ConfigArquivos.PastaCFeCancelamento(),
                               ConfigArquivos.PrefixoArqCFeCanc,
                               "",
                               "  Gravando XML Cancelamento recebido: ",
                               cfe::TTipoDocumento::CFeCanc};
    GuardarRecebido(CFeCanc, DocumentoDaResposta(d), d);
}

void TQuirSAT::ProcessarTeste() {
    if (Resposta.codigoDeRetorno != 9000) return;
    // Runs only for 9000; the document is in field 5 and is saved in the sales folder with the
    // "-teste" suffix.
    const TDocumentoRecebido d{"o teste fim a fim",
                               "do CF-e",
                               5,
                               ConfigArquivos.SalvarCFe,
                               ConfigArquivos.PastaCFeVenda(),
                               ConfigArquivos.PrefixoArqCFe,
                               "-teste",
                               "  Gravando XML TesteFimAFim recebido: ",
                               cfe::TTipoDocumento::CFe};
    GuardarRecebido(CFe, DocumentoDaResposta(d), d);
}

std::string TQuirSAT::NomeEnviado() const {
    // The prefix, the current time as yyyymmddhhnnss, a dash and the six-digit session number.
    return ConfigArquivos.PrefixoArqCFe + FormatarDataHora("yyyymmddhhnnss", Agora()) + "-" + Sessao6(numeroSessao_);
}

void TQuirSAT::GravarEnviado(const std::string& nome, const std::string& sufixo, const std::string& dados,
                             const char* rotulo, const std::string& cnpj, TDataHora data) {
    if (!ConfigArquivos.SalvarEnvio) return;
    // Sent files go under PastaEnvio, split by CNPJ and date like received ones.
    std::string arquivo = CalcCFeNomeArq(CalcPath(ConfigArquivos.PastaEnvio(), cnpj, data), nome, sufixo);
    GravarTextoEmArquivo(arquivo, dados);
    GravarLog(rotulo + arquivo);
}

std::string TQuirSAT::CalcPath(const std::filesystem::path& base, const std::string& cnpj, TDataHora data) {
    // An empty base falls back to the sales folder.
    std::filesystem::path pasta = base.empty() ? ConfigArquivos.PastaCFeVenda() : base;
    if (ConfigArquivos.SepararPorCNPJ) {
        // An empty cnpj falls back to Config.emit_CNPJ; if neither has digits, no CNPJ folder is
        // added.
        std::string c = SomenteNumeros(cnpj.empty() ? Config.emit_CNPJ : cnpj);
        if (!c.empty()) pasta /= c;
    }
    if (ConfigArquivos.SepararPorModelo) pasta /= modeloDocumento_;
    const bool porData = ConfigArquivos.SepararPorAno || ConfigArquivos.SepararPorMes() ||
                         ConfigArquivos.SepararPorDia();
    // A zero date becomes today only when some date folder is used.
    if (porData && data.dias == 0) data = Hoje();
    if (ConfigArquivos.SepararPorAno) pasta /= FormatarDataHora("yyyy", data);
    if (ConfigArquivos.SepararPorMes()) {
        // The month folder is "mm" under a year folder, otherwise "yyyymm"; the day folder exists
        // only inside a month folder, so SepararPorDia alone adds nothing.
        pasta /= FormatarDataHora(ConfigArquivos.SepararPorAno ? "mm" : "yyyymm", data);
        if (ConfigArquivos.SepararPorDia()) pasta /= FormatarDataHora("dd", data);
    }
    std::string texto = pasta.string();
    if (OnCalcPath) OnCalcPath(texto, cnpj, data);
    // Always ends in '/', because CalcCFeNomeArq appends the name straight after it.
    if (texto.empty() || texto.back() != '/') texto += '/';
    return texto;
}

std::string TQuirSAT::CalcCFeNomeArq(const std::string& pasta, const std::string& nome, const std::string& sufixo) {
    std::error_code erro;
    // Errors are ignored here; a folder that could not be made shows up when the file is written.
    std::filesystem::create_directories(pasta, erro);
    return pasta + nome + sufixo + ".xml";
}

void TQuirSAT::PrepararCFe(cfe::TCFe& c) {
    c.Limpar();
    c.ide.CNPJ = Config.ide_CNPJ;
    c.ide.tpAmb = Config.ide_tpAmb;
    c.ide.numeroCaixa = Config.ide_numeroCaixa;
    std::string signAC;
    // The signature comes only from OnGetsignAC and is empty without it.
    if (OnGetsignAC) OnGetsignAC(signAC);
    c.ide.signAC = signAC;
    c.ide.modelo = 59;
    c.Emit.CNPJ = Config.emit_CNPJ;
    c.Emit.IE = Config.emit_IE;
    c.Emit.IM = Config.emit_IM;
    c.Emit.cRegTrib = Config.emit_cRegTrib;
    c.Emit.cRegTribISSQN = Config.emit_cRegTribISSQN;
    c.Emit.indRatISSQN = Config.emit_indRatISSQN;
    c.infCFe.versaoDadosEnt = Config.infCFe_versaoDadosEnt;
}

void TQuirSAT::PrepararCFeCanc() {
    CFeCanc.Limpar();
    CFeCanc.infCFe.versao = CFe.infCFe.versao;
    // modeloDocumento_, set to "CFe" by Inicializar, prefixes the CF-e ID to form the key to
    // cancel.
    CFeCanc.infCFe.chCanc = modeloDocumento_ + CFe.infCFe.ID;
    CFeCanc.infCFe.DataHoraEmissao = CFe.ide.DataHoraEmissao;
    CFeCanc.ide.CNPJ = CFe.ide.CNPJ;
    CFeCanc.ide.signAC = CFe.ide.signAC;
    CFeCanc.ide.numeroCaixa = CFe.ide.numeroCaixa;
    CFeCanc.Dest.CNPJCPF = CFe.Dest.CNPJCPF;
}

void TQuirSAT::ImprimirExtratoVenda() {
    if (!Extrato) throw EQuirSATErro("Nenhum componente \"QuirSATExtrato\" associado");
    // An empty ID means no CF-e was loaded or received.
    if (CFe.infCFe.ID.empty()) throw EQuirSATErro("Nenhum CFe carregado na memória"_cp);
    Extrato->ImprimirExtratoVenda(CFe);
}

void TQuirSAT::ImprimirExtratoVendaResumido() {
    if (!Extrato) throw EQuirSATErro("Nenhum componente \"QuirSATExtrato\" associado");
    if (CFe.infCFe.ID.empty()) throw EQuirSATErro("Nenhum CFe carregado na memória"_cp);
    Extrato->ImprimirExtratoVendaResumido(CFe);
}

void TQuirSAT::ImprimirExtratoCancelamento() {
    if (!Extrato) throw EQuirSATErro("Nenhum componente \"QuirSATExtrato\" associado");
    if (CFeCanc.infCFe.ID.empty() || CFe.infCFe.ID.empty())
        throw EQuirSATErro("Nenhum CFeCanc ou CFe carregado na memória"_cp);
    Extrato->ImprimirExtratoCancelamento(CFe, CFeCanc);
}

double TQuirSAT::VerificarVersaoSAT(double minima) {
    // Runs a full status command; only return code 10000 is accepted.
    ConsultarStatusOperacional();
    if (Resposta.codigoDeRetorno != 10000) throw EQuirSATErro("VerificarVersaoSAT: Erro ao ConsultarStatusOperacional");
    // A comma separator is accepted; an unreadable or non-positive version throws.
    auto versao = LerReal(TrocarTodos(Aparar(Status.VER_LAYOUT), ",", "."), '.');
    double v = versao ? *versao : -1;
    if (v <= 0) throw EQuirSATErro("VerificarVersaoSAT: Falha ao ler versão do SAT"_cp);
    // A minimum of 0 or less skips the check; Inicializar passes 0.
    if (minima > 0 && v < minima)
        throw EQuirSATErro("VerificarVersaoSAT: SAT não suporta a versão ["_cp + FormatarNumero("0.00", minima) + "]");
    return v;
}

namespace {

// Posição de "<nome>" ou "</nome>" a partir de desde, sem diferença de caixa no nome (como o leitor)
std::size_t AcharTagSemCaixa(const std::string& xml, const std::string& tag, std::size_t desde) {
    // Checks each '<' in turn and compares the tag text without regard to case, so "<Senha>"
    // matches "<senha>".
    for (std::size_t p = xml.find('<', desde); p != std::string::npos; p = xml.find('<', p + 1))
        if (IguaisSemCaixa(std::string_view(xml).substr(p, tag.size()), tag)) return p;
    return std::string::npos;
}

}  // namespace

std::string MascararRede(std::string xml) {
    for (const char* nome : {"codigo", "senha", "proxy_senha"}) {
        const std::string abre = std::string("<") + nome + ">", fecha = std::string("</") + nome + ">";
        // The search resumes after the opening tag just handled, so every occurrence of the tag is
        // masked.
        for (std::size_t ini = AcharTagSemCaixa(xml, abre, 0); ini != std::string::npos;
             ini = AcharTagSemCaixa(xml, abre, ini + 1)) {
            const std::size_t conteudo = ini + abre.size();
            // An unclosed tag masks everything to the end: "<senha>abc" becomes "<senha>" followed
            // by kSegredoOculto.
            const std::size_t fim = std::min(AcharTagSemCaixa(xml, fecha, conteudo), xml.size());
            xml.replace(conteudo, fim - conteudo, kSegredoOculto);
        }
    }
    return xml;
}

}  // namespace quir::sat
