/*
 * Drives a POS printer: buffered lines and text are converted to the selected code page, their
 * tags are expanded into model commands, and the result is sent to the device. Status and
 * identification are read back through timed command/response exchanges. TQuirPosPrinter owns the
 * model object created for the chosen TQuirPosPrinterModelo and asks it for every printer-specific
 * byte sequence. The tag processor calls back into TraduzirTag and TraduzirTagBloco, and the
 * buffer calls back on each change so that lines are printed once a limit is exceeded. The
 * inicializacaoEnviada_ flag ties Ativar, the Zera and Reset tags and EnviarStringDevice together,
 * so the model's initialization is sent once per activation.
 */
#include "printing/posprinter.h"

#include <algorithm>
#include <array>
#include <map>
#include <cmath>

#include "comum/datahora.h"
#include "comum/guarda_escopo.h"
#include "comum/instalacao.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "comum/utilitarios.h"
#include "printing/log_impressora.h"

namespace quir {
namespace {

// An 80-dash line that frames the activation and deactivation log banners.
const std::string kSeparadorLog = std::string(80, '-');

// Accents are stripped first. Then any byte other than backspace, LF, CR or printable ASCII
// becomes a space, so a tab is printed as a space.
std::string SemAcentos(const std::string& texto) {
    std::string r = texto;
    for (char& ch : r) {
        const auto c = SemAcentoAnsi(static_cast<unsigned char>(ch));
        bool permitido = c == 0x08 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0x7E);
        ch = permitido ? static_cast<char>(c) : ' ';
    }
    return r;
}

// Byte de cada caractere CP1252 numa página de um byte; a letra que a página não tem vai sem o
// acento (como o conversor do Windows faz), nunca "?"
using TTabelaPagina = std::array<char, 256>;

// Each of the 256 CP1252 bytes is converted once, so that later conversions are simple lookups.
TTabelaPagina TabelaPagina(TPagina pagina) {
    TTabelaPagina t{};
    for (int c = 0; c < 256; ++c) {
        const std::string original(1, static_cast<char>(c));
        std::string convertido = ConverterPagina(original, TPagina::cp1252, pagina);
        // A "?" result for a byte other than '?' means the page lacks that character, so the
        // letter is tried again without its accent.
        if (convertido == "?" && c != '?')
            convertido = ConverterPagina(
                std::string(1, static_cast<char>(SemAcentoAnsi(static_cast<unsigned char>(c)))), TPagina::cp1252,
                pagina);
        // Results that are not exactly one byte are stored as '?', because the table holds only
        // one byte per entry.
        t[static_cast<std::size_t>(c)] = convertido.size() == 1 ? convertido[0] : '?';
    }
    return t;
}

std::string ConverterUmByte(const std::string& texto, TPagina pagina) {
    // Tables are cached per page for the life of the program, and each is built on its first use.
    static std::map<TPagina, TTabelaPagina> tabelas;
    auto achada = tabelas.find(pagina);
    if (achada == tabelas.end()) achada = tabelas.emplace(pagina, TabelaPagina(pagina)).first;
    std::string r(texto.size(), '\0');
    // The mapping is byte for byte, so the output is always as long as the input.
    for (std::size_t i = 0; i < texto.size(); ++i) r[i] = achada->second[static_cast<unsigned char>(texto[i])];
    return r;
}

// Surrounding whitespace is trimmed, and values outside the 32-bit int range are rejected: "  42 "
// gives 42.
std::optional<int> LerNumero(const std::string& texto) {
    auto n = LerInteiro(Aparar(texto));
    if (!n || *n < INT32_MIN || *n > INT32_MAX) return std::nullopt;
    return static_cast<int>(*n);
}

// Word matching ignores case, and numbers are accepted too: "sim" gives true, "2" gives true, "0"
// gives false, and "talvez" gives nullopt.
std::optional<bool> LerLogico(const std::string& texto) {
    std::string t = Maiusculas(Aparar(texto));
    if (t == "TRUE" || t == "SIM" || t == "S" || t == "T") return true;
    if (t == "FALSE" || t == "NAO" || t == "N" || t == "F") return false;
    if (auto n = LerNumero(t)) return *n != 0;
    return std::nullopt;
}

std::string FiltrarCaracteres(const std::string& texto, const std::function<bool(unsigned char)>& aceito) {
    std::string r;
    for (char c : texto)
        if (aceito(static_cast<unsigned char>(c))) r += c;
    return r;
}

// Digits, uppercase letters and the listed symbols, including space, are kept. Lowercase letters
// are dropped, not converted.
bool CaractereCode39(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
           std::string_view(" $%*+-./").find(static_cast<char>(c)) != std::string_view::npos;
}

// Digits, A to D in either case, and the listed symbols are kept.
bool CaractereCodabar(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'D') || (c >= 'a' && c <= 'd') ||
           std::string_view("$+-./:").find(static_cast<char>(c)) != std::string_view::npos;
}

// Any page without a case here maps to cp1252. CodificarPaginaDeCodigo handles pcNone, pc1252 and
// pcUTF8 before it calls this.
TPagina PaginaDe(TQuirPosPaginaCodigo p) {
    switch (p) {
        case TQuirPosPaginaCodigo::pc437: return TPagina::cp437;
        case TQuirPosPaginaCodigo::pc850: return TPagina::cp850;
        case TQuirPosPaginaCodigo::pc852: return TPagina::cp852;
        case TQuirPosPaginaCodigo::pc860: return TPagina::cp860;
        case TQuirPosPaginaCodigo::pcUTF8: return TPagina::utf8;
        default: return TPagina::cp1252;
    }
}

}  // namespace

// ---- Buffer ----

void TQuirPosBuffer::Adicionar(std::string linha) {
    // Every addition fires AoMudar, which the printer uses to print once the line limit is
    // exceeded.
    linhas_.push_back(std::move(linha));
    if (AoMudar) AoMudar();
}

void TQuirPosBuffer::Limpar() {
    linhas_.clear();
    if (AoMudar) AoMudar();
}

// Swapping leaves the buffer empty without firing AoMudar.
std::vector<std::string> TQuirPosBuffer::Extrair() {
    std::vector<std::string> r;
    r.swap(linhas_);
    return r;
}

// ---- Criação ----

TQuirPosPrinter::TQuirPosPrinter() : modeloClasse_(CriarModelo(TQuirPosPrinterModelo::ppTexto, *this)) {
    // The processor's callbacks go through the printer, so they always use whichever model is
    // current at decoding time.
    processador_.AoTraduzirTag = [this](const TQuirTag& tag) { return TraduzirTag(tag); };
    processador_.AoTraduzirTagBloco = [this](const TQuirTag& tag, const std::string& c) {
        return TraduzirTagBloco(tag, c);
    };
    // The buffer checks its size after each change.
    buffer_.AoMudar = [this] { EsvaziarBufferSeCheio(); };
}

TQuirPosPrinter::~TQuirPosPrinter() = default;

void TQuirPosPrinter::SetModelo(TQuirPosPrinterModelo modelo) {
    // Choosing the same model does nothing. An active device is deactivated first, so that the
    // next Ativar runs ConfigurarModelo on the new model.
    if (modelo == modelo_) return;
    if (device_.Ativo()) Desativar();
    GravarLog(std::string("SetModelo(") + NomeModelo(modelo) + ")");
    // The old model is destroyed before the new one is built.
    modeloClasse_.reset();
    modeloClasse_ = CriarModelo(modelo, *this);
    modelo_ = modelo;
}

int TQuirPosPrinter::ColunasFonteCondensada() const {
    // Normal columns are divided by the model's ratio and truncated: 48 / 0.75 gives 64, and 48 /
    // 0.8421 gives 57.
    return static_cast<int>(std::trunc(colunasFonteNormal_ / modeloClasse_->RazaoColunaFonte.Condensada));
}

int TQuirPosPrinter::ColunasFonteExpandida() const {
    return static_cast<int>(std::trunc(colunasFonteNormal_ / modeloClasse_->RazaoColunaFonte.Expandida));
}

int TQuirPosPrinter::ColunasAtuais() const {
    // Condensed is checked first, so it wins when both condensed and expanded are set.
    if (estadoFonte_.Tem(TQuirPosFonte::Condensado)) return ColunasFonteCondensada();
    if (estadoFonte_.Tem(TQuirPosFonte::Expandido)) return ColunasFonteExpandida();
    return colunasFonteNormal_;
}

// ---- Registro ----

void TQuirPosPrinter::GravarLog(const std::string& texto, bool traduz, bool comHora) const {
    // With no log file and no handler, nothing is built or hidden.
    if (ArqLOG.empty() && !OnGravarLog) return;
    // Secrets are hidden before either the handler or the file sees the text.
    std::string linha = OcultarSegredos(traduz ? TextoLegivel(texto) : texto);
    if (OnGravarLog) {
        bool tratado = false;
        OnGravarLog(linha, tratado);
        // A handler that sets tratado stops the file write.
        if (tratado) return;
    }
    // The time prefix is only added to the file line, never to the handler's text.
    if (comHora) linha = "-- " + HoraLog() + " - " + linha;
    AcrescentarLog(ArqLOG, linha);
}

void TQuirPosPrinter::Erro(const std::string& mensagem) const {
    GravarLog("EPosPrinterException: " + mensagem);
    // Every call ends in an exception, so code after an Erro call runs only when the condition was
    // false.
    throw EPosPrinterException(mensagem);
}

std::string TQuirPosPrinter::LinhaPorta() const {
    switch (device_.Tipo()) {
        case TQuirDeviceType::dtFile: return "  - Arquivo: " + Porta();
        case TQuirDeviceType::dtHook: return "  - DLL....: " + Porta();
        case TQuirDeviceType::dtSerial: return "  - Serial.: " + Porta() + " - " + device_.DeviceToString(false);
        default: return "  - Porta..: " + Porta();
    }
}

// ---- Ativação ----

void TQuirPosPrinter::Ativar() {
    // Calling it again while active does nothing, so no second banner is written and the model is
    // not configured again.
    if (device_.Ativo()) return;
    GravarLog("\r\n" + kSeparadorLog + "\r\nATIVAR - " + FormatarDataHora("dd/mm/yy hh:nn:ss:zzz", Agora()) +
                  "\r\n  - Modelo.: " + modeloClasse_->ModeloStr + "\r\n  - TimeOut: " +
                  std::to_string(device_.TimeOut()) + "\r\n" + LinhaPorta() + "\r\n" + kSeparadorLog + "\r\n",
              false, false);
    // The device is opened before ConfigurarModelo because a model may query the printer while it
    // configures itself.
    device_.Ativar();
    modeloClasse_->ConfigurarModelo();
    // Cleared so that the next send after activation starts with the model's initialization.
    inicializacaoEnviada_ = false;
}

void TQuirPosPrinter::Desativar() {
    GravarLog("\r\n" + kSeparadorLog + "\r\nDESATIVAR - " + FormatarDataHora("dd/mm/yy hh:nn:ss:zzz", Agora()) +
                  "\r\n" + kSeparadorLog + "\r\n",
              false, false);
    device_.Desativar();
    inicializacaoEnviada_ = false;
}

// Only the device is opened; there is no banner and no model configuration.
void TQuirPosPrinter::AtivarPorta() {
    if (device_.Ativo()) return;
    GravarLog("Ativando a porta: " + Porta());
    device_.Ativar();
}

void TQuirPosPrinter::DesativarPorta() {
    if (!device_.Ativo()) return;
    GravarLog("Desativando a porta: " + Porta());
    device_.Desativar();
    // Serial devices keep the initialization state when they close; other devices clear it, so
    // their next send starts again with initialization.
    if (!device_.EhSerial()) inicializacaoEnviada_ = false;
}

// ---- Impressão ----

void TQuirPosPrinter::EsvaziarBufferSeCheio() {
    // A limit of 0 or less turns this off. Otherwise printing starts only when the count exceeds
    // the limit, so limit 10 prints on the 11th line.
    if (LinhasBuffer <= 0 || buffer_.Quantidade() <= static_cast<std::size_t>(LinhasBuffer)) return;
    GravarLog("Esvaziando Buffer: " + std::to_string(buffer_.Quantidade()) + " linhas");
    // Imprimir takes the lines out of the buffer without firing AoMudar, so this print does not
    // call itself again.
    Imprimir("", false, true, true, 1);
}

// Antes do envio: a impressora que diz estar sem papel, aberta, desligada ou em erro não recebe nada
void TQuirPosPrinter::VerificarStatus() {
    // A single read attempt.
    TQuirPosStatus s = LerStatusImpressora(1);
    static const std::pair<TQuirPosTipoStatus, const char*> falhas[] = {
        {TQuirPosTipoStatus::stTampaAberta, "com Tampa Aberta"},
        {TQuirPosTipoStatus::stSemPapel, "Sem Papel"},
        {TQuirPosTipoStatus::stOffLine, "Desligada"},
        {TQuirPosTipoStatus::stErro, "em Erro"}};
    // Statuses are checked in the order listed, and the first one present raises the error.
    for (const auto& [status, texto] : falhas)
        if (s.Tem(status)) Erro(std::string("Impressora ") + texto);
}

void TQuirPosPrinter::Imprimir(const std::string& texto, bool pulaLinha, bool decodificarTags, bool codificarPagina,
                               int copias) {
    // The buffered lines come out before any check, and each goes out ahead of texto followed by
    // the model's line feed.
    std::vector<std::string> linhas = buffer_.Extrair();
    // Without port control the device must already be active; with port control it is activated
    // here.
    if (!ControlePorta && !device_.Ativo()) Erro("Não está Ativo"_cp);
    if (!device_.Ativo()) Ativar();
    if (VerificarImpressora) VerificarStatus();

    std::string envio;
    for (const std::string& linha : linhas) envio += linha + modeloClasse_->Cmd.PuloDeLinha;
    envio += texto;
    GravarLog("Imprimir, Copias:" + std::to_string(copias) + ", DecodificarTags:" + (decodificarTags ? "SIM" : "NAO") +
              ", TraduzirTags:" + (TraduzirTags() ? "SIM" : "NAO"));
    GravarLog(envio, true);

    // Code-page conversion runs before tag decoding, so the binary bytes produced by tags are not
    // remapped.
    if (codificarPagina) envio = CodificarPaginaDeCodigo(envio);
    // Line breaks are normalized only when the text has non-blank content: "a\r\nb\r" becomes
    // "a\nb\n" and then gets the model's line feed.
    if (!Aparar(envio).empty()) {
        envio = TrocarTodos(TrocarTodos(envio, "\r\n", "\n"), "\r", "\n");
        const std::string& pulo = modeloClasse_->Cmd.PuloDeLinha;
        if (pulo != "\n") envio = TrocarTodos(envio, "\n", pulo);
    }
    if (decodificarTags) envio = DecodificarTagsFormatacao(envio);
    if (pulaLinha) envio += modeloClasse_->Cmd.PuloDeLinha;
    // Each copy is a separate send. After the first copy has set the flag, later copies do not get
    // the initialization again.
    for (int i = 0; i < copias; ++i) EnviarStringDevice(envio);
}

std::string TQuirPosPrinter::CodificarPaginaDeCodigo(const std::string& texto) const {
    const TQuirPosPaginaCodigo pagina = PaginaEfetiva();
    // pcNone keeps plain ASCII, pc1252 passes through unchanged, UTF-8 may need several bytes per
    // character, and every other page uses a one-byte table.
    if (pagina == TQuirPosPaginaCodigo::pcNone) return SemAcentos(texto);
    if (pagina == TQuirPosPaginaCodigo::pc1252) return texto;
    if (pagina == TQuirPosPaginaCodigo::pcUTF8) return ConverterPagina(texto, TPagina::cp1252, TPagina::utf8);
    return ConverterUmByte(texto, PaginaDe(pagina));
}

void TQuirPosPrinter::EnviarStringDevice(std::string texto) {
    // Empty text leaves the port and the initialization flag untouched.
    if (texto.empty()) return;
    {
        // If the block throws, the port is closed when port control is on. The normal path closes
        // it after the block.
        const auto guarda = AoFalhar([this] {
            if (ControlePorta) DesativarPorta();
        });
        AtivarPorta();
        if (!inicializacaoEnviada_) {
            std::string ini = modeloClasse_->GerarInicializacao();
            // Text that already contains the initialization sequence counts as initialized, so the
            // sequence is not added twice.
            inicializacaoEnviada_ = !ini.empty() && texto.find(ini) != std::string::npos;
            // Text that is exactly the model's reset command is sent without the initialization in
            // front of it.
            if (!inicializacaoEnviada_ && texto != modeloClasse_->Cmd.Zera) {
                GravarLog("EnviarStringDevice - Inicializando: " + ini, true);
                texto = ini + texto;
                inicializacaoEnviada_ = true;
            }
        }
        bool tratado = false;
        // A handler that sets tratado takes over the send, and the device receives nothing.
        if (OnEnviarStringDevice) OnEnviarStringDevice(texto, tratado);
        if (tratado) {
            GravarLog("OnEnviarStringDevice( " + texto + ")", true);
        } else {
            GravarLog("EnviarStringDevice( " + texto + ")", true);
            device_.EnviaString(texto);
        }
    }
    if (ControlePorta) DesativarPorta();
}

// ---- Tags ----

std::string TQuirPosPrinter::DecodificarTagsFormatacao(const std::string& texto) {
    return processador_.DecodificarTagsFormatacao(texto);
}

std::string TQuirPosPrinter::MudarFonte(int atributo, bool ligar) {
    auto a = static_cast<TQuirPosFonte>(atributo);
    // The model sees the font state before this change, and the state is updated only after the
    // command is built.
    std::string r = modeloClasse_->GerarFonte(a, ligar);
    estadoFonte_.Definir(a, ligar);
    return r;
}

void TQuirPosPrinter::LimparFonte() {
    // FonteB is the only attribute kept when the font is reset to normal.
    bool fonteB = estadoFonte_.Tem(TQuirPosFonte::FonteB);
    estadoFonte_ = TQuirPosEstadoFonte{TQuirPosFonte::Normal};
    estadoFonte_.Definir(TQuirPosFonte::FonteB, fonteB);
}

std::string TQuirPosPrinter::Alinhar(int alinhamento) const {
    const TQuirPosComandos& c = modeloClasse_->Cmd;
    // 1 selects center and 2 selects right; any other value selects left.
    return alinhamento == 1 ? c.AlinhadoCentro : alinhamento == 2 ? c.AlinhadoDireita : c.AlinhadoEsquerda;
}

std::string TQuirPosPrinter::TraduzirTag(const TQuirTag& tag) {
    TQuirPosPrinterClass& m = *modeloClasse_;
    const TQuirPosComandos& c = m.Cmd;
    std::string r;
    // clang-format off
    switch (tag.Acao) {
        case TAcaoTag::LigaFonte: r = MudarFonte(tag.Parametro, true); break;
        case TAcaoTag::DesligaFonte: r = MudarFonte(tag.Parametro, false); break;
        case TAcaoTag::FonteNormal: r = c.FonteNormal; LimparFonte(); break;
        case TAcaoTag::Alinhar: r = Alinhar(tag.Parametro); alinhamentoAtual_ = tag.Parametro; break;
        // Ruled lines follow the columns of the current font, and a negative count gives an empty
        // string.
        case TAcaoTag::LinhaSimples: r = std::string(std::max(ColunasAtuais(), 0), '-'); break;
        case TAcaoTag::LinhaDupla: r = std::string(std::max(ColunasAtuais(), 0), '='); break;
        case TAcaoTag::PularLinhas: r = m.GerarPuloLinhas(LinhasEntreCupons); break;
        case TAcaoTag::Logo: r = ConfigLogo.IgnorarLogo ? "" : m.GerarLogo(); break;
        // Lines between receipts are always fed; the cut command is added only when CortaPapel is
        // set.
        case TAcaoTag::CorteParcial: r = m.GerarPuloLinhas(LinhasEntreCupons) + (CortaPapel ? c.CorteParcial : ""); break;
        case TAcaoTag::CorteTotal: r = m.GerarPuloLinhas(LinhasEntreCupons) + (CortaPapel ? c.CorteTotal : ""); break;
        case TAcaoTag::AbreGaveta: r = m.GerarGaveta(1); break;
        case TAcaoTag::Beep: r = c.Beep; break;
        case TAcaoTag::Zera:
            // Reset and initialization go out together, and marking them as sent stops
            // EnviarStringDevice from adding initialization again.
            r = c.Zera + m.GerarInicializacao();
            inicializacaoEnviada_ = true;
            LimparFonte();
            break;
        case TAcaoTag::Lf: r = m.GerarPuloLinhas(1); break;
        case TAcaoTag::Cr: r = "\r"; break;
        case TAcaoTag::Reset:
            // Only the reset is sent. The flag is cleared so that the next send starts again with
            // initialization.
            r = c.Zera;
            inicializacaoEnviada_ = false;
            LimparFonte();
            break;
        case TAcaoTag::LigaModoPagina: r = c.LigaModoPagina; modoPaginaAtivo_ = true; break;
        // Leaving page mode prints the pending page first.
        case TAcaoTag::DesligaModoPagina: r = c.ImprimePagina + c.DesligaModoPagina; modoPaginaAtivo_ = false; break;
        case TAcaoTag::ImprimePagina: r = c.ImprimePagina; break;
        case TAcaoTag::MpConfigurar: r = m.GerarConfigModoPagina(); break;
        default: break;
    }
    // clang-format on
    GravarLog("TraduzirTag(" + tag.Nome + ") -> " + r, true);
    return r;
}

std::string TQuirPosPrinter::TraduzirTagBloco(const TQuirTag& tag, const std::string& conteudo) {
    // The model gets the first chance at the block; output identical to the content means the
    // model left it alone.
    std::string r = modeloClasse_->TraduzirBlocoModelo(tag.Nome, conteudo);
    if (r == conteudo) r = TraduzirAcaoBloco(tag, conteudo);
    GravarLog("TraduzirTagBloco(" + tag.Nome + ", " + conteudo + ") -> " + r, true);
    return r;
}

std::string TQuirPosPrinter::TraduzirAcaoBloco(const TQuirTag& tag, const std::string& conteudo) {
    TQuirPosPrinterClass& m = *modeloClasse_;
    // The content is parsed once for all numeric tags; nullopt keeps the current value.
    std::optional<int> n = LerNumero(conteudo);
    auto byteBaixo = [](int v) { return static_cast<uint8_t>(v & 0xFF); };
    // clang-format off
    switch (tag.Acao) {
        case TAcaoTag::BlocoAlinhado: {
            // The content is cut to the column width and then padded: width 10, "abcd" and
            // parameter 1 give 6 spaces to fill, 3 before and 3 after.
            std::size_t largura = static_cast<std::size_t>(std::max(ColunasAtuais(), 0));
            std::string t = conteudo.substr(0, largura);
            std::size_t falta = largura - t.size();
            std::size_t antes = tag.Parametro == 2 ? falta : tag.Parametro == 1 ? falta / 2 : 0;
            return std::string(antes, ' ') + t + std::string(falta - antes, ' ');
        }
        case TAcaoTag::QRCode: return m.GerarQRCode(conteudo);
        case TAcaoTag::CodBarras: return m.GerarCodBarras(tag.Nome, PrepararCodBarras(tag.Nome, conteudo));
        case TAcaoTag::AbreGavetaN: return m.GerarGaveta(n.value_or(1));
        case TAcaoTag::BarraMostrar:
            // Setting tags change the configuration and fall through to an empty result, so they
            // print nothing. Unparsable text keeps the old value.
            ConfigBarras.MostrarCodigo = LerLogico(conteudo).value_or(ConfigBarras.MostrarCodigo);
            break;
        case TAcaoTag::BarraLargura: ConfigBarras.LarguraLinha = n.value_or(ConfigBarras.LarguraLinha); break;
        case TAcaoTag::BarraAltura: ConfigBarras.Altura = n.value_or(ConfigBarras.Altura); break;
        case TAcaoTag::QRCodeTipo: if (n) ConfigQRCode.SetTipo(*n); break;
        case TAcaoTag::QRCodeLargura: if (n) ConfigQRCode.SetLarguraModulo(*n); break;
        case TAcaoTag::QRCodeError: if (n) ConfigQRCode.SetErrorLevel(*n); break;
        case TAcaoTag::MpDirecao: {
            int d = n.value_or(0);
            // A direction outside 0..3 becomes 0.
            ConfigModoPagina.Direcao = static_cast<TQuirPosDirecao>(d >= 0 && d <= 3 ? d : 0);
            break;
        }
        case TAcaoTag::MpEsquerda: ConfigModoPagina.Esquerda = n.value_or(ConfigModoPagina.Esquerda); break;
        case TAcaoTag::MpTopo: ConfigModoPagina.Topo = n.value_or(ConfigModoPagina.Topo); break;
        case TAcaoTag::MpLargura: ConfigModoPagina.Largura = n.value_or(ConfigModoPagina.Largura); break;
        case TAcaoTag::MpAltura: ConfigModoPagina.Altura = n.value_or(ConfigModoPagina.Altura); break;
        // Only the low byte is kept: 300 becomes 44.
        case TAcaoTag::MpEspaco: if (n) ConfigModoPagina.EspacoEntreLinhas = byteBaixo(*n); break;
        case TAcaoTag::LogoImprimir:
            // The value says whether to print, so "SIM" clears IgnorarLogo, and unparsable text
            // leaves it as it was.
            ConfigLogo.IgnorarLogo = !LerLogico(conteudo).value_or(!ConfigLogo.IgnorarLogo);
            break;
        case TAcaoTag::LogoKc1: if (n) ConfigLogo.KeyCode1 = byteBaixo(*n); break;
        case TAcaoTag::LogoKc2: if (n) ConfigLogo.KeyCode2 = byteBaixo(*n); break;
        case TAcaoTag::LogoFatorX: if (n) ConfigLogo.FatorX = byteBaixo(*n); break;
        case TAcaoTag::LogoFatorY: if (n) ConfigLogo.FatorY = byteBaixo(*n); break;
        case TAcaoTag::IgnorarTags: return conteudo;
        // Unknown actions return the content unchanged as text.
        default: return conteudo;
    }
    // clang-format on
    return "";
}

// Each system keeps only the characters it accepts, and the numeric systems also go through
// ZerosAte with their listed lengths.
std::string TQuirPosPrinter::PrepararCodBarras(const std::string& tag, const std::string& conteudo) const {
    std::string r;
    if (tag == "<upca>")
        r = ZerosAte(SomenteNumeros(conteudo), 11);
    else if (tag == "<ean13>")
        r = ZerosAte(SomenteNumeros(conteudo), 12);
    else if (tag == "<ean8>")
        r = ZerosAte(SomenteNumeros(conteudo), 7);
    else if (tag == "<inter>") {
        r = SomenteNumeros(conteudo);
        // Interleaved codes need an even digit count, so "123" becomes "0123".
        if (r.size() % 2 != 0) r = "0" + r;
    } else if (tag == "<upce>" || tag == "<code128c>" || tag == "<std>" || tag == "<code11>" || tag == "<msi>")
        r = SomenteNumeros(conteudo);
    else if (tag == "<code39>")
        r = FiltrarCaracteres(conteudo, CaractereCode39);
    else if (tag == "<code93>")
        r = FiltrarCaracteres(conteudo, [](unsigned char c) { return c <= 0x7F; });
    else if (tag == "<codabar>")
        r = FiltrarCaracteres(conteudo, CaractereCodabar);
    else
        r = conteudo;
    // Every result is capped at 255 bytes, the most a one-byte length field can hold.
    return r.substr(0, 255);
}

// ---- Status e comandos com resposta ----

TQuirPosStatus TQuirPosPrinter::LerStatusImpressora(int tentativas) {
    // At least one attempt is made, even for 0 or a negative count.
    int n = std::max(tentativas, 1);
    GravarLog("LerStatusImpressora( " + std::to_string(n) + " )");
    TQuirPosStatus status;
    // A device that cannot answer reports only stNaoSerial.
    if (!device_.EhBidirecional()) {
        status.Incluir(TQuirPosTipoStatus::stNaoSerial);
    } else {
        // The previous activation state is restored after the read.
        bool estavaAtivo = device_.Ativo();
        try {
            device_.Ativar();
            for (int i = 0; i < n; ++i) {
                // Cleared on each attempt, so only the last attempt's result is returned.
                status = {};
                modeloClasse_->LerStatusModelo(status);
                // A retry happens only while the model reports a read error.
                if (!status.Tem(TQuirPosTipoStatus::stErroLeitura)) break;
            }
        } catch (const std::exception& e) {
            GravarLog(std::string("LerStatusImpressora - ") + e.what());
            status.Incluir(TQuirPosTipoStatus::stErroLeitura);
        }
        if (!estavaAtivo) device_.Desativar();
    }
    // The drawer status is flipped after reading, on every path, including devices that cannot
    // answer.
    if (ConfigGaveta.SinalInvertido) status.Alternar(TQuirPosTipoStatus::stGavetaAberta);
    std::string nomes;
    // Every status set, from value 0 through stErroLeitura, is named in enum order.
    for (int i = 0; i <= static_cast<int>(TQuirPosTipoStatus::stErroLeitura); ++i)
        if (status.Tem(static_cast<TQuirPosTipoStatus>(i)))
            nomes += (nomes.empty() ? "" : ", ") + std::string(NomeStatus(static_cast<TQuirPosTipoStatus>(i)));
    GravarLog("Status: " + nomes);
    return status;
}

std::string TQuirPosPrinter::LerInfoImpressora() {
    // Devices that cannot answer give an empty string.
    if (!device_.EhBidirecional()) return "";
    bool estavaAtivo = device_.Ativo();
    std::string info;
    try {
        device_.Ativar();
        // An exception is only logged, and the text stays empty.
        info = modeloClasse_->LerInfoModelo();
    } catch (const std::exception& e) {
        GravarLog(std::string("LerInfoImpressora - ") + e.what());
    }
    if (!estavaAtivo) device_.Desativar();
    return info;
}

std::string TQuirPosPrinter::TxRx(const std::string& comando, int bytesOuTerminador, int timeOutMs,
                                  bool aguardaTerminador) {
    // Pending input is discarded, so that old bytes are not taken as part of this reply.
    device_.Limpar();
    GravarLog("TX -> " + comando, true);
    int tempoAnterior = device_.TimeOutMilissegundos();
    // The device timeout is replaced only for this exchange.
    device_.SetTimeOutMilissegundos(timeOutMs);
    std::string resposta;
    {
        // The guard restores the previous timeout if sending or reading throws; the normal path
        // restores it after the block.
        const auto guarda = AoFalhar([&] { device_.SetTimeOutMilissegundos(tempoAnterior); });
        device_.EnviaString(comando);
        device_.Pausar(10);
        // bytesOuTerminador is a byte count, or a terminator character when aguardaTerminador is
        // set.
        resposta = aguardaTerminador
                       ? device_.LeString(timeOutMs, 0, std::string(1, static_cast<char>(bytesOuTerminador)))
                       : device_.LeString(timeOutMs, bytesOuTerminador);
    }
    device_.SetTimeOutMilissegundos(tempoAnterior);
    GravarLog("RX <- " + resposta, true);
    return resposta;
}

}  // namespace quir
