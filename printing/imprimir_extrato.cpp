// imprimir-extrato: imprime o extrato de venda, resumido ou de cancelamento a partir dos
// arquivos XML do CF-e e do CFe-Canc, numa porta com o modelo de impressora escolhido.
#include <QCoreApplication>

#include <exception>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "cfe/cfe.h"
#include "cfe/cfecanc.h"
#include "cfe/conferencia.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "printing/extrato.h"
#include "printing/posprinter.h"

using namespace quir;

namespace {

// The exit codes listed at the end are the ones main and Executar return: 1 before the printer is
// touched, 2 once it is being configured or printed to.
const char* const kAjuda =
    "Uso: imprimir-extrato [opções] --cfe ARQUIVO.xml [--canc ARQUIVO.xml]\n"
    "\n"
    "Imprime o extrato do CF-e-SAT numa impressora de cupom (reimpressão no campo e testes).\n"
    "\n"
    "Opções:\n"
    "  --cfe ARQ          XML do CF-e de venda autorizado (obrigatório)\n"
    "  --canc ARQ         XML do CFe-Canc autorizado; com ele imprime o extrato de cancelamento\n"
    "  --resumido         extrato resumido da venda (sem os itens)\n"
    "  --porta PORTA      porta da impressora (padrão: arquivo extrato.prn na pasta atual):\n"
    "                       TCP:ip[:porta]        impressora de rede (porta 9100 se omitida)\n"
    "                       /dev/usb/lp0          impressora USB\n"
    "                       /dev/ttyS0, /dev/ttyUSB0, COM1   impressora serial\n"
    "                       RAW:fila ou só o nome da fila do CUPS; * é a impressora padrão\n"
    "                       FILE:/caminho ou arquivo.txt\n"
    "                     (USB001 e DLL... são nomes do Windows e não servem aqui)\n"
    "  --modelo N         modelo (padrão 1):\n"
    "                       0 Texto (qualquer impressora, sem comandos)\n"
    "                       1 EscPosEpson (Epson térmicas e compatíveis ESC/POS)\n"
    "                       2 EscBematech (Bematech)\n"
    "                       3 EscDaruma (Daruma)\n"
    "                       4 EscVox (Elgin)\n"
    "                       5 EscDiebold (Diebold Procomp)\n"
    "                       6 EscEpsonP2 (Epson matricial ESC/P2)\n"
    "  --colunas N        colunas da fonte normal (padrão 48)\n"
    "  --pagina N         página de código: 0 nenhuma (sem acentos), 1 cp437, 2 cp850, 3 cp852,\n"
    "                     4 cp860, 5 UTF-8, 6 cp1252 (padrão 2); o modelo sem comando para a\n"
    "                     página escolhida (Epson e UTF-8, Bematech e cp852 ou cp1252) imprime na\n"
    "                     cp850, com aviso\n"
    "  --copias N         número de vias (padrão 1)\n"
    "  --linhas N         linhas a avançar antes do corte, para o fim do extrato passar da\n"
    "                     guilhotina (padrão 10, como a janela)\n"
    "  --duas-linhas      item em duas linhas\n"
    "  --sem-corte        pula linhas em vez de cortar o papel\n"
    "  Impressora serial:\n"
    "  --parametros TEXTO os parâmetros da porta como em [PosPrinter] ParamsString do PDV.INI\n"
    "                     (ex.: \"BAUD=19200 DATA=7 PARITY=E STOP=2 HANDSHAKE=RTS/CTS\"); --baud,\n"
    "                     --paridade e --fluxo, quando dados, valem por cima deles\n"
    "  --baud N           velocidade (padrão 9600)\n"
    "  --paridade P       N nenhuma, O ímpar, E par, M marca, S espaço (padrão N)\n"
    "  --fluxo F          controle de fluxo: nenhum, xon (XON/XOFF), rts (RTS/CTS), dtr (DTR/DSR)\n"
    "  --help             mostra esta ajuda\n"
    "\n"
    "Saída: 0 impresso; 1 erro nos argumentos ou nos arquivos (também um --canc que não é o\n"
    "cancelamento da venda de --cfe: nada é impresso); 2 erro da impressora.\n";

// Linhas avançadas antes do corte: as mesmas da janela
constexpr long long kLinhasEntreCupons = 10;

// Each default here is what an absent option leaves in place; without --porta the extract goes to
// extrato.prn in the current folder.
struct TOpcoes {
    std::string cfe, canc, porta = "FILE:extrato.prn", parametros;
    bool resumido = false, duasLinhas = false, semCorte = false, ajuda = false;
    long long modelo = 1, colunas = 48, pagina = 2, copias = 1, linhas = kLinhasEntreCupons;
    // sem valor: o de --parametros (ou o padrão da porta)
    std::optional<long long> baud;
    // Unset means whatever --parametros gave (or the port default) stays, because
    // ConfigurarImpressora applies these only after SetParamsString.
    std::optional<TQuirSerialParity> paridade;
    std::optional<TQuirHandShake> fluxo;
};

// Mensagens do sistema estão em CP1252; o terminal usa UTF-8
void Erro(const std::string& mensagem) { std::cerr << "imprimir-extrato: " << Cp1252ParaUtf8(mensagem) << "\n"; }

// Bounds are inclusive; unparsable text and out-of-range values both give nullopt, e.g. "--copias
// 101" is rejected because the maximum is 100.
std::optional<long long> Numero(const char* texto, long long minimo, long long maximo) {
    const auto v = LerInteiro(texto);
    if (!v || *v < minimo || *v > maximo) return std::nullopt;
    return v;
}

// Compares case-insensitively against each name in order and returns the first match, so "e" and
// "E" both give pEven; no match gives nullopt.
template <typename T>
std::optional<T> Escolha(const char* texto, std::initializer_list<std::pair<const char*, T>> nomes) {
    for (const auto& [nome, valor] : nomes)
        if (IguaisSemCaixa(texto, nome)) return valor;
    return std::nullopt;
}

using TLerValor = std::function<bool(TOpcoes&, const char*)>;

// Opção com valor: lê e guarda; falso quando o valor não serve
TLerValor Texto(std::string TOpcoes::*campo) {
    // The comma operator stores the text and yields true, so any value is accepted here, an empty
    // one included.
    return [campo](TOpcoes& o, const char* v) { return o.*campo = v, true; };
}

// On a rejected value the field keeps its previous content and the lambda returns false, which
// makes LerOpcoes stop with an error.
TLerValor Inteiro(long long TOpcoes::*campo, long long minimo, long long maximo) {
    return [=](TOpcoes& o, const char* v) {
        const auto n = Numero(v, minimo, maximo);
        if (n) o.*campo = *n;
        return n.has_value();
    };
}

// The range is 50 to 4000000; the result goes into an optional so that, when --baud is absent, the
// speed from --parametros is left alone.
bool LerBaud(TOpcoes& o, const char* v) {
    const auto n = Numero(v, 50, 4000000);
    if (n) o.baud = *n;
    return n.has_value();
}

bool LerParidade(TOpcoes& o, const char* v) {
    using P = TQuirSerialParity;
    // The letters match the --paridade help; any other text rejects the argument.
    const auto p = Escolha<P>(v, {{"N", P::pNone}, {"O", P::pOdd}, {"E", P::pEven}, {"M", P::pMark}, {"S", P::pSpace}});
    if (p) o.paridade = *p;
    return p.has_value();
}

bool LerFluxo(TOpcoes& o, const char* v) {
    using H = TQuirHandShake;
    // The names match the --fluxo help; matching ignores case, so "RTS" also works.
    const auto h = Escolha<H>(
        v, {{"nenhum", H::hsNenhum}, {"xon", H::hsXON_XOFF}, {"rts", H::hsRTS_CTS}, {"dtr", H::hsDTR_DSR}});
    if (h) o.fluxo = *h;
    return h.has_value();
}

// Pairs an option name with the reader that parses and stores the argument following it.
struct TOpcaoComValor {
    const char* nome;
    TLerValor ler;
};

// --modelo and --pagina accept any 32-bit number here; whether the index names a real model or
// page is only checked in Executar, which then reports "modelo inválido" or "página de código
// inválida". --copias accepts 0.
const TOpcaoComValor kComValor[] = {
    {"--cfe", Texto(&TOpcoes::cfe)},
    {"--canc", Texto(&TOpcoes::canc)},
    {"--porta", Texto(&TOpcoes::porta)},
    {"--parametros", Texto(&TOpcoes::parametros)},
    {"--modelo", Inteiro(&TOpcoes::modelo, INT32_MIN, INT32_MAX)},
    {"--colunas", Inteiro(&TOpcoes::colunas, 1, 1000)},
    {"--pagina", Inteiro(&TOpcoes::pagina, INT32_MIN, INT32_MAX)},
    {"--copias", Inteiro(&TOpcoes::copias, 0, 100)},
    {"--linhas", Inteiro(&TOpcoes::linhas, 0, 255)},
    {"--baud", LerBaud},
    {"--paridade", LerParidade},
    {"--fluxo", LerFluxo},
};

// Flags without a value; --help and -h set the same field.
const std::pair<const char*, bool TOpcoes::*> kSemValor[] = {
    {"--help", &TOpcoes::ajuda},         {"-h", &TOpcoes::ajuda},
    {"--resumido", &TOpcoes::resumido},  {"--duas-linhas", &TOpcoes::duasLinhas},
    {"--sem-corte", &TOpcoes::semCorte},
};

// Lê o argumento i (e o seu valor, avançando i); falso quando não serve
bool LerArgumento(TOpcoes& o, int argc, char** argv, int& i) {
    // Flags are tried before options with values; the comparison is exact, so "--porta=X" is not
    // recognised.
    const std::string a = argv[i];
    for (const auto& [nome, campo] : kSemValor)
        if (a == nome) return o.*campo = true;
    for (const TOpcaoComValor& opcao : kComValor)
        if (a == opcao.nome) return i + 1 < argc && opcao.ler(o, argv[++i]);
    return false;
}

// Stops at the first argument that cannot be read, so anything after it, --help included, is never
// looked at: "--x --help" exits with 1.
std::optional<TOpcoes> LerOpcoes(int argc, char** argv) {
    TOpcoes o;
    for (int i = 1; i < argc; ++i) {
        // Copied before the call because LerArgumento may advance i; the error therefore names the
        // option, not its value.
        const std::string a = argv[i];
        if (!LerArgumento(o, argc, argv, i)) {
            Erro("argumento inválido: "_cp + a);
            return std::nullopt;
        }
    }
    return o;
}

// Documento do arquivo, conferido inteiro antes de ser lido; a mensagem de erro nomeia o arquivo
template <typename D>
void CarregarDocumento(D& documento, const std::string& arquivo, cfe::TTipoDocumento tipo) {
    // The whole file is checked by LerDocumentoCompleto against the expected document type before
    // InterpretarXML parses it.
    try {
        documento.InterpretarXML(cfe::LerDocumentoCompleto(arquivo, tipo));
    } catch (const std::exception& e) {
        // Only the message survives, prefixed with the file name; Executar reports it and returns
        // 1.
        throw std::runtime_error(arquivo + ": " + e.what());
    }
}

// Nomes da ajuda: "EscVox", "cp1252"
std::string NomeDoModelo(TQuirPosPrinterModelo m) { return NomeModelo(m) + 2; }
// Indexed by the enum's numeric value, so the names follow the 0 to 6 order of the --pagina help.
std::string NomeDaPagina(TQuirPosPaginaCodigo p) {
    static const char* const nomes[] = {"nenhuma", "cp437", "cp850", "cp852", "cp860", "UTF-8", "cp1252"};
    return nomes[static_cast<int>(p)];
}

// O modelo sem comando para a página escolhida imprime noutra: o técnico fica sabendo
void AvisarPagina(TQuirPosPrinter& impressora) {
    // PaginaEfetiva is read after SetModelo and SetPaginaDeCodigo, which is why
    // ConfigurarImpressora calls this last.
    const TQuirPosPaginaCodigo escolhida = impressora.PaginaDeCodigo(), efetiva = impressora.PaginaEfetiva();
    if (escolhida == efetiva) return;
    Erro("aviso: o modelo " + NomeDoModelo(impressora.Modelo()) + " não tem comando para a página "_cp +
         NomeDaPagina(escolhida) + "; o extrato sai na página "_cp + NomeDaPagina(efetiva));
}

// The model is set before the code page so the warning compares against that model; the parameter
// string goes in before baud, parity and flow so those options override it.
void ConfigurarImpressora(TQuirPosPrinter& impressora, const TOpcoes& o, TQuirPosPrinterModelo modelo,
                          TQuirPosPaginaCodigo pagina) {
    impressora.SetModelo(modelo);
    impressora.SetPaginaDeCodigo(pagina);
    impressora.SetColunasFonteNormal(static_cast<int>(o.colunas));
    impressora.SetPorta(o.porta);
    // With --sem-corte the cutter is not used; the help text says lines are fed instead.
    impressora.CortaPapel = !o.semCorte;
    impressora.LinhasEntreCupons = static_cast<int>(o.linhas);
    TQuirDevice& porta = impressora.Device();
    porta.SetParamsString(o.parametros);
    if (o.baud) porta.SetBaud(static_cast<int>(*o.baud));
    if (o.paridade) porta.SetParity(*o.paridade);
    if (o.fluxo) porta.SetHandShake(*o.fluxo);
    // Only a warning on stderr; printing continues on the effective page.
    AvisarPagina(impressora);
}

// Indices are checked and both XML files loaded and matched before any printer object exists, so a
// bad argument or file prints nothing and returns 1.
int Executar(const TOpcoes& o) {
    const auto modelo = ModeloPorIndice(o.modelo);
    const auto pagina = PaginaCodigoPorIndice(o.pagina);
    if (!modelo || !pagina) {
        // When both indices are wrong, only the model error is reported.
        Erro(!modelo ? "modelo inválido"_cp : "página de código inválida"_cp);
        return 1;
    }
    cfe::TCFe venda;
    cfecanc::TCFeCanc cancelamento;
    try {
        CarregarDocumento(venda, o.cfe, cfe::TTipoDocumento::CFe);
        // Without --canc the cancellation object stays default-built and is never passed to the
        // extract.
        if (!o.canc.empty()) CarregarDocumento(cancelamento, o.canc, cfe::TTipoDocumento::CFeCanc);
    } catch (const std::exception& e) {
        Erro(e.what());
        return 1;
    }
    // A --canc whose chCanc is not the key of the --cfe sale is refused here, before the printer
    // is created.
    if (!o.canc.empty() && !CancelamentoDaVenda(venda, cancelamento)) {
        Erro(MensagemCancelamentoDeOutraVenda(venda, cancelamento));
        return 1;
    }
    TQuirPosPrinter impressora;
    TQuirSATExtratoESCPOS extrato;
    extrato.PosPrinter = &impressora;
    extrato.SetNumCopias(static_cast<int>(o.copias));
    extrato.ImprimeEmUmaLinha = !o.duasLinhas;
    try {
        // Configuration sits inside the try, so an exception from setting up the port is reported
        // and gives exit code 2 just like a printing error.
        ConfigurarImpressora(impressora, o, *modelo, *pagina);
        // --canc takes precedence: with it, --resumido has no effect.
        if (!o.canc.empty())
            extrato.ImprimirExtratoCancelamento(venda, cancelamento);
        else if (o.resumido)
            extrato.ImprimirExtratoVendaResumido(venda);
        else
            extrato.ImprimirExtratoVenda(venda);
        // Deactivates the printer once the extract has been sent.
        impressora.Desativar();
    } catch (const std::exception& e) {
        Erro(e.what());
        return 2;
    }
    return 0;
}

}  // namespace

// The Qt application object is built before any option is read, since the serial and TCP ports
// rely on it.
int main(int argc, char** argv) {
    // As portas serial e TCP do Qt precisam do objeto de aplicação
    QCoreApplication aplicacao(argc, argv);
    const auto opcoes = LerOpcoes(argc, argv);
    // --help wins over a missing --cfe, but only when every argument could be read.
    if (opcoes && opcoes->ajuda) {
        std::cout << kAjuda;
        return 0;
    }
    if (!opcoes) return 1;
    // --cfe is the one required option; an empty value is treated as missing.
    if (opcoes->cfe.empty()) {
        Erro("informe o XML do CF-e com --cfe (veja --help)");
        return 1;
    }
    return Executar(*opcoes);
}
