/*
 * Emulates a SAT fiscal device: each public method of TEmuladorSAT answers one SAT function with a
 * pipe-separated line of the form session|code|message|... Every function method first reloads the
 * persisted state from the folder with pasta_.Ler(), so the files are the source of truth between
 * calls. Most then run Verificar for session, activation, activation code and block, change
 * estado_, write it back with Gravar, and pass the reply through Responder, which stores it under
 * the session number and logs its code. Sales and cancellations hand the building of the signed
 * XML to EmitirVenda and EmitirCancelamento, and turn a thrown TRecusa into an error line.
 */
#include "emuladores/sat/emulador.h"

#include <pugixml.hpp>

#include <algorithm>
#include <random>

#include "comum/datahora.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "emuladores/sat/assinatura.h"
#include "emuladores/sat/emissao.h"

namespace quir::emulador {
namespace {

// Builds a reply with no data fields; for example Linha(12, "08000", "SAT em operação") gives
// "12|08000|SAT em operação||".
std::string Linha(int sessao, const std::string& codigo, const std::string& mensagem) {
    return std::to_string(sessao) + "|" + codigo + "|" + mensagem + "||";
}

// Linha com documento: sessão|código|alerta|mensagem|||dados|...
std::string LinhaDocumento(int sessao, const std::string& codigo, const std::string& mensagem,
                           const TDocumentoEmitido& d) {
    // Field order: session, code, fixed alert "0000", message, two empty fields, Base64 of the
    // XML, timestamp, "CFe" plus the 44-digit key, total, recipient and QR code signature.
    // CancelarUltimaVenda later expects the key back with this same "CFe" prefix.
    return std::to_string(sessao) + "|" + codigo + "|0000|" + mensagem + "|||" + Base64(d.xml) + "|" + d.dataHora +
           "|CFe" + d.chave + "|" + d.vCFe + "|" + d.destinatario + "|" + d.assinaturaQRCODE;
}

// One generator shared by every call, seeded once from random_device; the bounds are inclusive, so
// NumeroAleatorio(999999) yields a value in the 0 to 999999 range that cNF allows.
int NumeroAleatorio(int maximo) {
    static std::mt19937 gerador{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, maximo)(gerador);
}

// Keeps only the characters found in permitidos, in their order; comparing the result with the
// input tests whether a string holds nothing else, as AssociarAssinatura does with digits.
std::string Apenas(const std::string& s, const char* permitidos) {
    std::string r;
    for (char c : s)
        if (std::string_view(permitidos).find(c) != std::string_view::npos) r += c;
    return r;
}

// Minutos desde uma data-hora AAAAMMDDHHNNSS; sem data válida, infinito
double MinutosDesde(const std::string& dataHora) {
    // The difference in days times 1440 gives minutes; an unreadable date yields 1e9, which
    // exceeds any cancellation limit, so CancelarUltimaVenda refuses the sale.
    auto dh = LerDataHoraCompacta(dataHora);
    return dh ? (Agora().dias - dh->dias) * 1440.0 : 1e9;
}

// The suffix depends on the function: "06" (sale) maps contributor, SEFAZ and other blocks to 006,
// 007 and 008, any other prefix to 003, 004 and 005, so "07" with a SEFAZ block gives "07004". The
// session is written as 0 here, and Verificar swaps it for the real one.
std::string CodigoBloqueio(const std::string& prefixo, TBloqueio b) {
    switch (b) {
        case TBloqueio::contribuinte:
            return Linha(0, prefixo + (prefixo == "06" ? "006" : "003"), "SAT bloqueado pelo contribuinte");
        case TBloqueio::sefaz: return Linha(0, prefixo + (prefixo == "06" ? "007" : "004"), "SAT bloqueado pela SEFAZ");
        default:
            return Linha(0, prefixo + (prefixo == "06" ? "008" : "005"),
                         "SAT bloqueado por falta de comunica\xC3\xA7\xC3\xA3o");
    }
}

// Values reported by the status query when rede.xml is absent, unreadable or lacks a field;
// addresses are kept zero-padded as text.
struct TRede {
    std::string tipoLan = "DHCP", lanIP = "192.168.000.100", lanMask = "255.255.255.000", lanGW = "192.168.000.001",
                lanDNS1 = "008.008.008.008", lanDNS2 = "008.008.004.004";
};

TRede LerRede(const std::string& xml) {
    TRede r;
    pugi::xml_document doc;
    // An empty or unparsable file leaves every default in place.
    if (xml.empty() || !doc.load_string(xml.c_str())) return r;
    // Each entry of the member-pointer table overrides its default only when the element under
    // config has non-empty text; without a config element every child_value is empty, so all
    // defaults remain.
    pugi::xml_node cfg = doc.child("config");
    // clang-format off
    struct { const char* nome; std::string TRede::*campo; } campos[] = {
        {"tipoLan", &TRede::tipoLan}, {"lanIP", &TRede::lanIP}, {"lanMask", &TRede::lanMask},
        {"lanGW", &TRede::lanGW}, {"lanDNS1", &TRede::lanDNS1}, {"lanDNS2", &TRede::lanDNS2}};
    // clang-format on
    for (const auto& c : campos)
        if (*cfg.child_value(c.nome)) r.*c.campo = cfg.child_value(c.nome);
    return r;
}

const char* kSessaoInvalida = "N\xC3\xBAmero de sess\xC3\xA3o inv\xC3\xA1lido";
const char* kCodigoInvalido =
    "C\xC3\xB3"
    "digo de ativa\xC3\xA7\xC3\xA3o inv\xC3\xA1lido";

// Como cada função responde a erros fora da sua tabela, como nos equipamentos reais: só as de
// 12 a 18 têm o código 097 de sessão inválida; as outras respondem o erro desconhecido (099)
struct TFuncaoSAT {
    // Two-digit function prefix compared with the prefix passed by each method; the flag chooses
    // the 097 reply for a bad session, and the last field is the text of that function's 099
    // reply.
    const char* prefixo;
    bool temSessaoInvalida;
    const char* erroDesconhecido;
};

// clang-format off
constexpr TFuncaoSAT kFuncoes[] = {
    {"04", false, "Erro desconhecido na ativacao"},
    {"06", false, "Erro desconhecido na emiss\xC3\xA3o"},
    {"07", false, "Erro desconhecido na emiss\xC3\xA3o"},
    {"12", true, "Erro desconhecido"}, {"13", true, "Erro desconhecido"}, {"14", true, "Erro desconhecido"},
    {"15", true, "Erro desconhecido"}, {"16", true, "Erro desconhecido"}, {"17", true, "Erro desconhecido"},
    {"18", true, "Erro desconhecido"},
};
// clang-format on

// As funções fora da tabela (05, 08, 09, 10, 11) não têm o 097 e o seu erro é "Erro desconhecido"
const TFuncaoSAT& FuncaoSAT(const std::string& prefixo) {
    // Fallback for prefixes not in the table; being static, the reference returned stays valid
    // after the call.
    static constexpr TFuncaoSAT kOutra{"", false, "Erro desconhecido"};
    auto f = std::find_if(std::begin(kFuncoes), std::end(kFuncoes),
                          [&](const TFuncaoSAT& c) { return prefixo == c.prefixo; });
    return f == std::end(kFuncoes) ? kOutra : *f;
}

// Session numbers must fit six digits, 0 to 999999.
bool SessaoValida(int sessao) { return sessao >= 0 && sessao <= 999999; }

// For example, prefix "12" gives code "12097" with the invalid-session text, while "06" falls to
// "06099" with "Erro desconhecido na emissão".
std::string SessaoInvalida(int sessao, const std::string& prefixo) {
    return FuncaoSAT(prefixo).temSessaoInvalida ? Linha(sessao, prefixo + "097", kSessaoInvalida)
                                                : ErroDesconhecido(sessao, prefixo);
}

// Versão do leiaute no status: a maior aceita, "00.07"
std::string VersaoLeiaute(const TEstadoSAT& e) {
    const std::vector<int> versoes = VersoesAceitas(e);
    int maior = versoes.empty() ? 0 : *std::max_element(versoes.begin(), versoes.end());
    // Version numbers are counted in hundredths, so a maximum of 7 is shown as "00.07"; with no
    // accepted version the result is zero.
    return FormatarNumero("00.00", maior / 100.0, '.', ',');
}

}  // namespace

// Code is the prefix plus "099", with the message from that function's entry, or the generic one
// for prefixes outside the table.
std::string ErroDesconhecido(int sessao, const std::string& prefixo) {
    return Linha(sessao, prefixo + "099", FuncaoSAT(prefixo).erroDesconhecido);
}

// estado_ is loaded from pasta_ after pasta_ has been moved in, which relies on pasta_ being
// initialized first.
TEmuladorSAT::TEmuladorSAT(TPastaEstado pasta) : pasta_(std::move(pasta)), estado_(pasta_.Ler()) {}

std::string TEmuladorSAT::Codificar(const std::string& respostaUtf8) const {
    // Only code page 1252 triggers conversion; any other setting returns the UTF-8 text unchanged.
    return estado_.paginaCodigoRespostas == 1252 ? Utf8ParaCp1252(respostaUtf8) : respostaUtf8;
}

std::string TEmuladorSAT::Verificar(int sessao, const std::string& prefixo, const std::string& codigo,
                                    bool exigeAtivado, bool recusaBloqueado) const {
    // Checks run in a fixed order: session, activation, code hash, block; an empty result means
    // all passed. Before activation, exigeAtivado picks between "002 not activated" and "001
    // invalid code".
    if (!SessaoValida(sessao)) return SessaoInvalida(sessao, prefixo);
    if (!estado_.ativado)
        return exigeAtivado ? Linha(sessao, prefixo + "002", "SAT ainda n\xC3\xA3o ativado")
                            : Linha(sessao, prefixo + "001", kCodigoInvalido);
    // Only the SHA-256 hex of the activation code is stored, so the given code is hashed and
    // compared.
    if (Sha256Hex(codigo) != estado_.hashCodigoAtivacao) return Linha(sessao, prefixo + "001", kCodigoInvalido);
    if (recusaBloqueado && estado_.bloqueio != TBloqueio::nenhum) {
        std::string linha = CodigoBloqueio(prefixo, estado_.bloqueio);
        // CodigoBloqueio builds its line with session 0; dropping that first character and
        // prefixing the real session gives, for session 35, "35|06006|...".
        return std::to_string(sessao) + linha.substr(1);
    }
    return "";
}

std::string TEmuladorSAT::Responder(const char* funcao, int sessao, const std::string& resposta) {
    pasta_.GravarSessao(sessao, resposta);
    // The code is the five characters after the first pipe, so "12|06000|..." logs "06000". The
    // reply is stored before the log line is written.
    std::string codigo = resposta.substr(resposta.find('|') + 1, 5);
    pasta_.Registrar("AC-SAT", "info",
                     std::string(funcao) + " sess\xC3\xA3o " + std::to_string(sessao) + ": " + codigo);
    return resposta;
}

std::string TEmuladorSAT::AtivarSAT(int sessao, int subComando, const std::string& codigo, const std::string& cnpj,
                                    int cUF) {
    // Order of checks: a bad session or a subcommand outside 1 to 3 gives 04099, then already
    // activated 04003, invalid CNPJ 04002, and a code outside 6 to 32 characters 04099 again.
    estado_ = pasta_.Ler();
    std::string r;
    if (!SessaoValida(sessao) || subComando < 1 || subComando > 3)
        r = ErroDesconhecido(sessao, "04");
    else if (estado_.ativado)
        r = Linha(sessao, "04003", "SAT j\xC3\xA1 ativado");
    else if (!CNPJValido(cnpj))
        r = Linha(sessao, "04002", "SEFAZ n\xC3\xA3o reconhece este SAT (CNPJ inv\xC3\xA1lido)");
    else if (codigo.size() < 6 || codigo.size() > 32)
        r = ErroDesconhecido(sessao, "04");
    else {
        estado_.ativado = true;
        estado_.hashCodigoAtivacao = Sha256Hex(codigo);
        estado_.cnpjContribuinte = cnpj;
        // The state code is replaced only for values 1 to 99; otherwise the stored cUF stays.
        if (cUF > 0 && cUF < 100) estado_.cUF = std::to_string(cUF);
        pasta_.Gravar(estado_);
        // The key object is built after the state is written, and its certificate request PEM goes
        // Base64-encoded into the reply; subcommand 2 answers 04006, subcommands 1 and 3 answer
        // 04000.
        TChaveEmulador chave(pasta_.Pasta(), estado_.numeroSerie);
        bool icp = subComando == 2;
        r = std::to_string(sessao) +
            (icp ? "|04006|CSR ICP-BRASIL criado com sucesso|||" : "|04000|Ativado corretamente|||") +
            Base64(chave.PedidoCertificadoPem());
    }
    return Responder("AtivarSAT", sessao, r);
}

std::string TEmuladorSAT::AssociarAssinatura(int sessao, const std::string& codigo, const std::string& cnpjs,
                                             const std::string& assinatura) {
    estado_ = pasta_.Ler();
    // With exigeAtivado false, an unactivated device still fails here with 13001, since no code
    // hash exists to match.
    std::string r = Verificar(sessao, "13", codigo, false, false);
    if (!r.empty()) return Responder("AssociarAssinatura", sessao, r);
    // The 28 digits hold the software house CNPJ (validated) followed by the contributor's CNPJ,
    // which must equal the one stored at activation.
    if (cnpjs.size() != 28 || Apenas(cnpjs, "0123456789") != cnpjs || !CNPJValido(cnpjs.substr(0, 14)))
        r = Linha(sessao, "13004",
                  "Erro de valida\xC3\xA7\xC3\xA3o do conte\xC3\xBA"
                  "do");
    else if (cnpjs.substr(14) != estado_.cnpjContribuinte)
        r = Linha(sessao, "13007",
                  "CNPJ do contribuinte difere daquele constante da parametriza\xC3\xA7\xC3\xA3o de uso");
    else if (assinatura.empty())
        r = Linha(sessao, "13003", "Assinatura fora do padr\xC3\xA3o especificado");
    else {
        estado_.cnpjSoftwareHouse = cnpjs.substr(0, 14);
        estado_.assinaturaAC = assinatura;
        pasta_.Gravar(estado_);
        r = Linha(sessao, "13000", "Assinatura do AC registrada");
    }
    return Responder("AssociarAssinatura", sessao, r);
}

std::string TEmuladorSAT::AtualizarSoftwareSAT(int sessao, const std::string& codigo) {
    estado_ = pasta_.Ler();
    std::string r = Verificar(sessao, "14", codigo, false, false);
    if (r.empty()) r = Linha(sessao, "14000", "Software atualizado com sucesso");
    return Responder("AtualizarSoftwareSAT", sessao, r);
}

std::string TEmuladorSAT::BloquearSAT(int sessao, const std::string& codigo) {
    estado_ = pasta_.Ler();
    std::string r = Verificar(sessao, "16", codigo, false, false);
    // Any block already present, of whatever kind, yields 16002; only an unblocked device becomes
    // blocked by the contributor.
    if (r.empty() && estado_.bloqueio != TBloqueio::nenhum)
        r = Linha(sessao, "16002", "Equipamento SAT j\xC3\xA1 est\xC3\xA1 bloqueado");
    if (r.empty()) {
        estado_.bloqueio = TBloqueio::contribuinte;
        pasta_.Gravar(estado_);
        r = Linha(sessao, "16000", "Equipamento SAT bloqueado com sucesso");
    }
    return Responder("BloquearSAT", sessao, r);
}

std::string TEmuladorSAT::DesbloquearSAT(int sessao, const std::string& codigo) {
    estado_ = pasta_.Ler();
    std::string r = Verificar(sessao, "17", codigo, false, false);
    // A SEFAZ block cannot be lifted here; any other block is cleared.
    if (r.empty() && estado_.bloqueio == TBloqueio::nenhum) r = Linha(sessao, "17005", "SAT ja desbloqueado");
    if (r.empty() && estado_.bloqueio == TBloqueio::sefaz) r = Linha(sessao, "17003", "SAT bloqueado pela SEFAZ");
    if (r.empty()) {
        estado_.bloqueio = TBloqueio::nenhum;
        pasta_.Gravar(estado_);
        r = Linha(sessao, "17000", "Equipamento SAT desbloqueado com sucesso");
    }
    return Responder("DesbloquearSAT", sessao, r);
}

std::string TEmuladorSAT::ComunicarCertificadoICPBRASIL(int sessao, const std::string& codigo,
                                                        const std::string& certificado) {
    estado_ = pasta_.Ler();
    std::string r = Verificar(sessao, "05", codigo, false, false);
    if (r.empty())
        r = certificado.find("BEGIN CERTIFICATE") == std::string::npos && certificado.size() < 100
                ? Linha(sessao, "05003", "Certificado inv\xC3\xA1lido")
                : Linha(sessao, "05000", "Certificado transmitido com sucesso");
    return Responder("ComunicarCertificadoICPBRASIL", sessao, r);
}

std::string TEmuladorSAT::ConfigurarInterfaceDeRede(int sessao, const std::string& codigo, const std::string& dados) {
    estado_ = pasta_.Ler();
    std::string r = Verificar(sessao, "12", codigo, false, false);
    if (r.empty()) {
        pugi::xml_document doc;
        // Accepted only when the XML parses, has a config root and a non-empty tipoInter; the raw
        // text is then saved as rede.xml, which LerRede reads for the status reply.
        bool valido = doc.load_buffer(dados.data(), dados.size()) && doc.child("config") &&
                      *doc.child("config").child_value("tipoInter");
        if (valido) pasta_.GravarArquivo("rede.xml", dados);
        r = valido ? Linha(sessao, "12000", "Rede configurada com sucesso")
                   : Linha(sessao, "12002", "Dados fora do padr\xC3\xA3o a ser informado");
    }
    return Responder("ConfigurarInterfaceDeRede", sessao, r);
}

std::string TEmuladorSAT::ConsultarNumeroSessao(int sessao, const std::string& codigo, int sessaoConsultada) {
    estado_ = pasta_.Ler();
    std::string r = Verificar(sessao, "11", codigo, true, false);
    if (!r.empty()) return Responder("ConsultarNumeroSessao", sessao, r);
    // The stored line of the consulted session is returned verbatim, with its own session number,
    // and is not stored again under the new session; a missing one gives 11003 with the caller's
    // session.
    auto guardada = pasta_.LerSessao(sessaoConsultada);
    pasta_.Registrar("AC-SAT", "info", "ConsultarNumeroSessao sess\xC3\xA3o " + std::to_string(sessao));
    return guardada ? *guardada : Linha(sessao, "11003", "Sess\xC3\xA3o n\xC3\xA3o existe");
}

// A resposta guardada da sessão do último documento emitido, como ConsultarNumeroSessao a daria
std::string TEmuladorSAT::ConsultarUltimaSessaoFiscal(int sessao, const std::string& codigo) {
    estado_ = pasta_.Ler();
    std::string r = Verificar(sessao, "11", codigo, true, false);
    if (!r.empty()) return Responder("ConsultarUltimaSessaoFiscal", sessao, r);
    // A negative ultimaSessaoFiscal means no document has been emitted yet.
    auto guardada = estado_.ultimaSessaoFiscal < 0 ? std::nullopt : pasta_.LerSessao(estado_.ultimaSessaoFiscal);
    pasta_.Registrar("AC-SAT", "info", "ConsultarUltimaSessaoFiscal sess\xC3\xA3o " + std::to_string(sessao));
    return guardada ? *guardada : Linha(sessao, "11003", "Sess\xC3\xA3o n\xC3\xA3o existe");
}

std::string TEmuladorSAT::ConsultarSAT(int sessao) {
    estado_ = pasta_.Ler();
    // Answers without checking session, activation or code.
    return Responder("ConsultarSAT", sessao, Linha(sessao, "08000", "SAT em opera\xC3\xA7\xC3\xA3o"));
}

std::string TEmuladorSAT::ConsultarStatusOperacional(int sessao, const std::string& codigo) {
    estado_ = pasta_.Ler();
    // antes da ativação o status é respondido a qualquer código
    std::string r = estado_.ativado ? Verificar(sessao, "10", codigo, false, false) : "";
    if (!r.empty()) return Responder("ConsultarStatusOperacional", sessao, r);
    TRede rede = LerRede(pasta_.LerArquivo("rede.xml"));
    // Forty-four zeros stand for the last document when none exists and for the empty transmission
    // list bounds.
    const std::string zeros(44, '0');
    const std::string ultimo = estado_.ultimoCFe.empty() ? zeros : estado_.ultimoCFe;
    const std::string agora = AgoraCompacto();
    // The device clock is now shifted by minutosRelogio; dividing by 1440 turns minutes into days,
    // so 90 minutes adds 0.0625 day.
    const std::string relogio = FormatarDataHora("yyyymmddhhnnss",
                                                 TDataHora{Agora().dias + estado_.minutosRelogio / 1440.0});
    // cada documento é transmitido ao ser emitido: a lista a transmitir (LISTA_INICIAL e LISTA_FINAL) fica vazia
    std::string campos[] = {estado_.numeroSerie,
                            rede.tipoLan,
                            rede.lanIP,
                            "00:16:3e:5a:7c:01",
                            rede.lanMask,
                            rede.lanGW,
                            rede.lanDNS1,
                            rede.lanDNS2,
                            "CONECTADO",
                            "ALTO",
                            "4 GB",
                            "260 MB",
                            relogio,
                            "01.00.00",
                            VersaoLeiaute(estado_),
                            ultimo,
                            zeros,
                            zeros,
                            estado_.ultimaEmissao.empty() ? agora : estado_.ultimaEmissao,
                            estado_.ultimaTransmissao.empty() ? agora : estado_.ultimaTransmissao,
                            "20250101",
                            "20300101",
                            std::to_string(static_cast<int>(estado_.bloqueio))};
    // Each field is appended after its own pipe, so the line reads like "5|10000|Resposta com
    // sucesso|||serie|DHCP|..."; the block state ends it as its integer value.
    r = std::to_string(sessao) + "|10000|Resposta com sucesso||";
    for (const std::string& c : campos) r += "|" + c;
    return Responder("ConsultarStatusOperacional", sessao, r);
}

std::string TEmuladorSAT::EnviarDadosVenda(int sessao, const std::string& codigo, const std::string& dados) {
    estado_ = pasta_.Ler();
    // A sale requires activation and is refused while any block is present.
    std::string r = Verificar(sessao, "06", codigo, true, true);
    if (!r.empty()) return Responder("EnviarDadosVenda", sessao, r);
    // The limit is 1500 × 1024 = 1,536,000 bytes of input.
    if (dados.size() > 1500 * 1024)
        return Responder("EnviarDadosVenda", sessao, Linha(sessao, "06005", "Tamanho do CF-e-SAT superior a 1.500KB"));
    try {
        TChaveEmulador chave(pasta_.Pasta(), estado_.numeroSerie);
        // The document takes the next stored number and a random cNF; a TRecusa leaves the state
        // untouched and only its code and message reach the reply.
        TDocumentoEmitido doc = EmitirVenda(
            dados, {estado_, chave, AgoraCompacto(), estado_.proximoCFe, NumeroAleatorio(999999)}, "06");
        // The emitted XML is parsed again only to copy the emitter's IE and IM into the state.
        pugi::xml_document lido;
        lido.load_string(doc.xml.c_str());
        pugi::xml_node emit = lido.child("CFe").child("infCFe").child("emit");
        // ultimaChave is what CancelarUltimaVenda checks, while ultimoCFe feeds the status reply.
        estado_.ultimaChave = doc.chave;
        estado_.ultimoCFe = doc.chave;
        estado_.ultimaSessaoFiscal = sessao;
        estado_.ultimaEmissao = doc.dataHora;
        estado_.ultimaTransmissao = doc.dataHora;
        estado_.ultimoVCFe = doc.vCFe;
        estado_.ultimoDestinatario = doc.destinatario;
        estado_.ultimoIE = emit.child_value("IE");
        estado_.ultimoIM = emit.child_value("IM");
        // The number wraps within 1 to 999999: 5 becomes 6 and 999999 becomes 1.
        estado_.proximoCFe = estado_.proximoCFe % 999999 + 1;
        pasta_.Gravar(estado_);
        r = LinhaDocumento(sessao, "06000",
                           "Emitido com sucesso + conte\xC3\xBA"
                           "do notas",
                           doc);
    } catch (const TRecusa& recusa) {
        r = Linha(sessao, recusa.codigo, recusa.mensagem);
    }
    return Responder("EnviarDadosVenda", sessao, r);
}

std::string TEmuladorSAT::CancelarUltimaVenda(int sessao, const std::string& codigo, const std::string& chave,
                                              const std::string& dados) {
    estado_ = pasta_.Ler();
    // Activation is not demanded explicitly, but the code check fails without it; a blocked device
    // is refused.
    std::string r = Verificar(sessao, "07", codigo, false, true);
    if (!r.empty()) return Responder("CancelarUltimaVenda", sessao, r);
    // The key must be exactly "CFe" plus the last sale key, and the cancellation must come within
    // minutosCancelamento minutes of that sale; once a sale is cancelled ultimaChave is empty, so
    // a second attempt gets 07002.
    if (estado_.ultimaChave.empty() || chave != "CFe" + estado_.ultimaChave ||
        MinutosDesde(estado_.ultimaEmissao) > estado_.minutosCancelamento)
        return Responder("CancelarUltimaVenda", sessao, Linha(sessao, "07002", "Cupom inv\xC3\xA1lido"));
    try {
        TChaveEmulador assinatura(pasta_.Pasta(), estado_.numeroSerie);
        TDocumentoEmitido doc = EmitirCancelamento(
            dados, {estado_, assinatura, AgoraCompacto(), estado_.proximoCFe, NumeroAleatorio(999999)});
        // Clearing the key prevents cancelling the same sale twice; ultimaEmissao keeps the sale
        // time, and the cancellation still consumes a document number.
        estado_.ultimaChave.clear();
        estado_.ultimoCFe = doc.chave;
        estado_.ultimaSessaoFiscal = sessao;
        estado_.ultimaTransmissao = doc.dataHora;
        estado_.proximoCFe = estado_.proximoCFe % 999999 + 1;
        pasta_.Gravar(estado_);
        r = LinhaDocumento(sessao, "07000", "Cupom cancelado com sucesso + conteudo CF-e-SAT cancelado", doc);
    } catch (const TRecusa& recusa) {
        r = Linha(sessao, recusa.codigo, recusa.mensagem);
    }
    return Responder("CancelarUltimaVenda", sessao, r);
}

std::string TEmuladorSAT::TesteFimAFim(int sessao, const std::string& codigo, const std::string& dados) {
    estado_ = pasta_.Ler();
    std::string r = Verificar(sessao, "09", codigo, true, false);
    if (!r.empty()) return Responder("TesteFimAFim", sessao, r);
    try {
        TChaveEmulador chave(pasta_.Pasta(), estado_.numeroSerie);
        // The test uses number 0 and never writes the state, so counters, the last key and the
        // last session stay as they were; its reply carries the number and key instead of total
        // and recipient.
        TDocumentoEmitido doc = EmitirVenda(dados, {estado_, chave, AgoraCompacto(), 0, NumeroAleatorio(999999)}, "09");
        r = std::to_string(sessao) + "|09000|Emitido com sucesso|||" + Base64(doc.xml) + "|" + doc.dataHora + "|" +
            doc.nCFe + "|CFe" + doc.chave;
    } catch (const TRecusa& recusa) {
        // a tabela do teste fim a fim só tem o erro desconhecido para dados recusados
        r = Linha(sessao, "09099",
                  FuncaoSAT("09").erroDesconhecido + std::string(": ") +
                      (recusa.detalhe.empty() ? recusa.mensagem : recusa.detalhe));
    }
    return Responder("TesteFimAFim", sessao, r);
}

std::string TEmuladorSAT::ExtrairLogs(int sessao, const std::string& codigo) {
    estado_ = pasta_.Ler();
    std::string r = Verificar(sessao, "15", codigo, false, false);
    if (r.empty())
        r = std::to_string(sessao) + "|15000|Transfer\xC3\xAAncia completa|||" + Base64(pasta_.LerArquivo("log.txt"));
    return Responder("ExtrairLogs", sessao, r);
}

std::string TEmuladorSAT::TrocarCodigoDeAtivacao(int sessao, const std::string& codigo, int opcao,
                                                 const std::string& novo, const std::string& confirmacao) {
    estado_ = pasta_.Ler();
    std::string r;
    // Option 2 checks the code against the emergency hash when activated; an unactivated device
    // gets 18001, and any other option goes through the usual Verificar with prefix "18".
    if (opcao == 2 && estado_.ativado && Sha256Hex(codigo) != estado_.hashCodigoEmergencia)
        r = Linha(sessao, "18002",
                  "C\xC3\xB3"
                  "digo de ativa\xC3\xA7\xC3\xA3o de emerg\xC3\xAAncia incorreto");
    else if (opcao != 2)
        r = Verificar(sessao, "18", codigo, false, false);
    else if (!estado_.ativado)
        r = Linha(sessao, "18001", kCodigoInvalido);
    // The new code must match its confirmation and be 6 to 32 characters long; otherwise 18099.
    if (r.empty() && (novo != confirmacao || novo.size() < 6 || novo.size() > 32))
        r = Linha(sessao, "18099",
                  "Novo c\xC3\xB3"
                  "digo e confirma\xC3\xA7\xC3\xA3o n\xC3\xA3o conferem");
    if (r.empty()) {
        // Only the activation hash is replaced; the emergency hash stays as it was.
        estado_.hashCodigoAtivacao = Sha256Hex(novo);
        pasta_.Gravar(estado_);
        r = Linha(sessao, "18000",
                  "C\xC3\xB3"
                  "digo de ativa\xC3\xA7\xC3\xA3o alterado com sucesso");
    }
    return Responder("TrocarCodigoDeAtivacao", sessao, r);
}

}  // namespace quir::emulador
