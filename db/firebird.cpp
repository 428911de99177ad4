#include "db/firebird.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QString>
#include <QThread>
#include <QVariant>

#include <ibase.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>

#include "comum/arquivo.h"
#include "comum/erros.h"
#include "comum/instalacao.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "db/espera_banco.h"
#include "db/info_firebird.h"

namespace quir {
namespace {

constexpr unsigned short kDialeto = 3;
constexpr short kCharsetNone = 0;
constexpr short kCharsetOctets = 1;
constexpr short kCharsetUtf8 = 4;
constexpr short kCharsetUnicodeFss = 3;
constexpr std::size_t kMaximoItemDpb = 255;
// Dias entre a base do Firebird (17/11/1858) e a do sistema (30/12/1899)
constexpr int kDiasBaseFirebird = 15018;
constexpr double kUnidadesHoraPorDia = 864000000.0;  // 1/10000 s

template <class... F>
struct TVisitante : F... {
    using F::operator()...;
};
template <class... F>
TVisitante(F...) -> TVisitante<F...>;

struct TStatus {
    ISC_STATUS v[20] = {};
    bool Falhou() const { return v[0] == 1 && v[1] > 0; }
};

std::string TextoErro(const ISC_STATUS* status) {
    const ISC_STATUS* p = status;
    char linha[1024];
    std::string texto;
    while (fb_interpret(linha, sizeof linha, &p)) {
        if (!texto.empty()) texto += "\r\n";
        texto += linha;
    }
    return Utf8ParaCp1252(texto);
}

// Erro do Firebird: a explicação em português, o texto dele (em inglês) como detalhe
EErroBanco ErroFirebird(const std::string& texto) { return EErroBanco(ExplicacaoFirebird(texto), texto); }

void Verificar(const TStatus& s) {
    if (s.Falhou()) throw ErroFirebird(TextoErro(s.v));
}

// XSQLDA com a memória das variáveis
class TDescritor {
public:
    explicit TDescritor(int n) { Dimensionar(n); }
    XSQLDA* da() { return reinterpret_cast<XSQLDA*>(memoria_.data()); }

    void Dimensionar(int n) {
        memoria_.assign((XSQLDA_LENGTH(n) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t), {});
        da()->version = SQLDA_VERSION1;
        da()->sqln = static_cast<ISC_SHORT>(n);
    }
    // Um buffer e um indicador para a variável i
    void Reservar(int i, std::size_t tamanho) {
        buffers_.resize(da()->sqld);
        indicadores_.resize(da()->sqld);
        buffers_[i].assign(tamanho + 8, 0);
        da()->sqlvar[i].sqldata = buffers_[i].data();
        da()->sqlvar[i].sqlind = &indicadores_[i];
        indicadores_[i] = 0;
    }
    std::vector<char>& Buffer(int i) { return buffers_[i]; }

private:
    std::vector<std::max_align_t> memoria_;
    std::vector<std::vector<char>> buffers_;
    std::vector<short> indicadores_;
};

int64_t Potencia10(int n) {
    int64_t r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

TValor InteiroEscalado(int64_t bruto, int escala) {
    if (escala == 0) return bruto;
    if (escala >= -4) return TMoeda::Bruto(bruto * Potencia10(4 + escala));
    return static_cast<double>(bruto) * std::pow(10.0, escala);
}

TDataHora DeTimestamp(ISC_DATE data, ISC_TIME hora) {
    return TDataHora{static_cast<double>(data - kDiasBaseFirebird) + hora / kUnidadesHoraPorDia};
}

ISC_TIMESTAMP ParaTimestamp(TDataHora dh) {
    double dias = std::trunc(dh.dias);
    double fracao = std::fabs(dh.dias - dias);
    ISC_TIMESTAMP ts;
    ts.timestamp_date = static_cast<ISC_DATE>(dias) + kDiasBaseFirebird;
    ts.timestamp_time = static_cast<ISC_TIME>(std::llround(fracao * kUnidadesHoraPorDia));
    if (ts.timestamp_time >= kUnidadesHoraPorDia) ts.timestamp_time = static_cast<ISC_TIME>(kUnidadesHoraPorDia) - 1;
    return ts;
}

template <class T>
T LerBruto(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Coluna sem conjunto de caracteres (NONE, comum nos bancos antigos do PDV) ou binária: o
// Firebird entrega os bytes gravados, que no PDV são CP1252
bool SemConjuntoDeCaracteres(short charset) { return charset == kCharsetNone || charset == kCharsetOctets; }

// Texto de coluna: a conexão é UTF-8, menos nas colunas sem conjunto de caracteres
std::string TextoDaColuna(const XSQLVAR& v, std::string_view bytes) {
    if (SemConjuntoDeCaracteres(v.sqlsubtype & 0xFF)) return std::string(bytes);
    return Utf8ParaCp1252(bytes);
}

// Texto de coluna CHAR: a conexão em UTF-8 completa com brancos até 4 bytes por caractere
std::string TextoFixo(const XSQLVAR& v) {
    std::string texto = TextoDaColuna(v, {v.sqldata, static_cast<std::size_t>(v.sqllen)});
    int charset = v.sqlsubtype & 0xFF;
    std::size_t bytesPorCaractere = charset == kCharsetUtf8 ? 4 : charset == kCharsetUnicodeFss ? 3 : 1;
    std::size_t caracteres = static_cast<std::size_t>(v.sqllen) / bytesPorCaractere;
    if (texto.size() > caracteres) texto.resize(caracteres);
    return texto;
}

TValor LerColuna(const XSQLVAR& v) {
    if ((v.sqltype & 1) && v.sqlind && *v.sqlind < 0) return std::monostate{};
    const char* p = v.sqldata;
    switch (v.sqltype & ~1) {
        case SQL_TEXT: return TextoFixo(v);
        case SQL_VARYING:
            return TextoDaColuna(v, {p + sizeof(short), static_cast<std::size_t>(LerBruto<unsigned short>(p))});
        case SQL_SHORT: return InteiroEscalado(LerBruto<int16_t>(p), v.sqlscale);
        case SQL_LONG: return InteiroEscalado(LerBruto<int32_t>(p), v.sqlscale);
        case SQL_INT64: return InteiroEscalado(LerBruto<int64_t>(p), v.sqlscale);
        case SQL_FLOAT: return static_cast<double>(LerBruto<float>(p));
        case SQL_DOUBLE:
        case SQL_D_FLOAT: return LerBruto<double>(p);
        case SQL_TIMESTAMP: {
            auto ts = LerBruto<ISC_TIMESTAMP>(p);
            return DeTimestamp(ts.timestamp_date, ts.timestamp_time);
        }
        case SQL_TYPE_DATE: return DeTimestamp(LerBruto<ISC_DATE>(p), 0);
        case SQL_TYPE_TIME: return TDataHora{LerBruto<ISC_TIME>(p) / kUnidadesHoraPorDia};
        case SQL_BOOLEAN: return static_cast<int64_t>(*p != 0);
        default: throw EErroBanco("Tipo de coluna não suportado: "_cp + std::string(v.aliasname, v.aliasname_length));
    }
}

template <class T>
void Gravar(std::vector<char>& buffer, const T& valor) {
    std::memcpy(buffer.data(), &valor, sizeof valor);
}

// Parâmetro de texto que o comando espera sem conjunto de caracteres (coluna NONE): vai com
// os bytes CP1252, como o PDV grava; os outros vão em UTF-8, o conjunto da conexão
bool TextoSemConjunto(const XSQLVAR& var) {
    short tipo = static_cast<short>(var.sqltype & ~1);
    return (tipo == SQL_TEXT || tipo == SQL_VARYING) && SemConjuntoDeCaracteres(var.sqlsubtype & 0xFF);
}

// Liga um parâmetro; o Firebird converte para o tipo da coluna
void VincularParametro(TDescritor& d, int i, const TValor& valor) {
    XSQLVAR& var = d.da()->sqlvar[i];
    const bool semConjunto = TextoSemConjunto(var);
    auto definir = [&](short tipo, std::size_t tamanho, short escala) {
        var.sqltype = static_cast<ISC_SHORT>(tipo | 1);
        var.sqllen = static_cast<ISC_SHORT>(tamanho);
        var.sqlscale = escala;
        var.sqlsubtype = 0;
        d.Reservar(i, tamanho + sizeof(short));
    };
    std::visit(TVisitante{
                   [&](std::monostate) {
                       definir(SQL_VARYING, 0, 0);
                       *var.sqlind = -1;
                   },
                   [&](const std::string& texto) {
                       std::string bytes = semConjunto ? texto : Cp1252ParaUtf8(texto);
                       if (bytes.size() > 32765) throw EErroBanco("Texto longo demais para o banco."_cp);
                       definir(SQL_VARYING, bytes.size(), 0);
                       var.sqlsubtype = semConjunto ? kCharsetNone : kCharsetUtf8;
                       Gravar(d.Buffer(i), static_cast<short>(bytes.size()));
                       std::memcpy(d.Buffer(i).data() + sizeof(short), bytes.data(), bytes.size());
                   },
                   [&](int64_t n) {
                       definir(SQL_INT64, sizeof n, 0);
                       Gravar(d.Buffer(i), n);
                   },
                   [&](TMoeda m) {
                       definir(SQL_INT64, sizeof(int64_t), -4);
                       Gravar(d.Buffer(i), m.Bruto());
                   },
                   [&](TDataHora dh) {
                       definir(SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP), 0);
                       Gravar(d.Buffer(i), ParaTimestamp(dh));
                   },
                   [&](double r) {
                       definir(SQL_DOUBLE, sizeof r, 0);
                       Gravar(d.Buffer(i), r);
                   },
               },
               valor);
}

std::size_t TamanhoSaida(const XSQLVAR& v) {
    return (v.sqltype & ~1) == SQL_VARYING ? v.sqllen + sizeof(short) : v.sqllen;
}

// Um comando preparado, executado e liberado
class TComando {
public:
    TComando(isc_db_handle* db, isc_tr_handle* tr, std::string_view sql) : tr_(tr), saida_(1), entrada_(1) {
        TStatus s;
        isc_dsql_allocate_statement(s.v, db, &h_);
        Verificar(s);
        std::string utf8 = Cp1252ParaUtf8(sql);
        isc_dsql_prepare(s.v, tr_, &h_, 0, utf8.c_str(), kDialeto, saida_.da());
        Verificar(s);
        Descrever();
    }
    ~TComando() {
        TStatus s;
        if (h_) isc_dsql_free_statement(s.v, &h_, DSQL_drop);
    }
    TComando(const TComando&) = delete;
    TComando& operator=(const TComando&) = delete;

    void Vincular(std::span<const TValor> parametros) {
        if (static_cast<int>(parametros.size()) != entrada_.da()->sqld)
            throw EErroBanco("Número de parâmetros diferente do comando."_cp);
        for (int i = 0; i < entrada_.da()->sqld; ++i) VincularParametro(entrada_, i, parametros[i]);
    }

    TResultado Consultar() {
        TStatus s;
        XSQLDA* entrada = entrada_.da()->sqld ? entrada_.da() : nullptr;
        TResultado r = ResultadoVazio();
        if (tipo_ == isc_info_sql_stmt_exec_procedure) {
            isc_dsql_execute2(s.v, tr_, &h_, kDialeto, entrada, saida_.da()->sqld ? saida_.da() : nullptr);
            Verificar(s);
            if (saida_.da()->sqld) r.linhas.push_back(LinhaAtual());
            return r;
        }
        isc_dsql_execute(s.v, tr_, &h_, kDialeto, entrada);
        Verificar(s);
        if (tipo_ != isc_info_sql_stmt_select) return r;
        while (true) {
            ISC_STATUS fim = isc_dsql_fetch(s.v, &h_, kDialeto, saida_.da());
            if (fim == 100) break;
            Verificar(s);
            r.linhas.push_back(LinhaAtual());
        }
        isc_dsql_free_statement(s.v, &h_, DSQL_close);
        return r;
    }

    int64_t LinhasAlteradas() { return LinhasAlteradasInfo(Informacao(isc_info_sql_records)); }

private:
    void Descrever() {
        TStatus s;
        if (saida_.da()->sqld > saida_.da()->sqln) {
            saida_.Dimensionar(saida_.da()->sqld);
            isc_dsql_describe(s.v, &h_, kDialeto, saida_.da());
            Verificar(s);
        }
        for (int i = 0; i < saida_.da()->sqld; ++i) saida_.Reservar(i, TamanhoSaida(saida_.da()->sqlvar[i]));
        isc_dsql_describe_bind(s.v, &h_, kDialeto, entrada_.da());
        Verificar(s);
        if (entrada_.da()->sqld > entrada_.da()->sqln) {
            entrada_.Dimensionar(entrada_.da()->sqld);
            isc_dsql_describe_bind(s.v, &h_, kDialeto, entrada_.da());
            Verificar(s);
        }
        tipo_ = TipoComando();
    }

    int TipoComando() { return TipoComandoInfo(Informacao(isc_info_sql_stmt_type)); }

    // Resposta do Firebird a um pedido de informação sobre o comando
    std::string Informacao(char pedido) {
        std::string resposta(64, '\0');
        TStatus s;
        isc_dsql_sql_info(s.v, &h_, 1, &pedido, static_cast<short>(resposta.size()), resposta.data());
        Verificar(s);
        return resposta;
    }

    TResultado ResultadoVazio() {
        TResultado r;
        for (int i = 0; i < saida_.da()->sqld; ++i) {
            const XSQLVAR& v = saida_.da()->sqlvar[i];
            r.colunas.emplace_back(v.aliasname, v.aliasname_length);
        }
        return r;
    }

    std::vector<TValor> LinhaAtual() {
        std::vector<TValor> linha;
        for (int i = 0; i < saida_.da()->sqld; ++i) linha.push_back(LerColuna(saida_.da()->sqlvar[i]));
        return linha;
    }

    isc_tr_handle* tr_;
    isc_stmt_handle h_ = 0;
    TDescritor saida_;
    TDescritor entrada_;
    int tipo_ = 0;
};

std::string NovoNomeConexao() {
    static std::atomic<int> contador{0};
    return "quir-firebird-" + std::to_string(++contador);
}

QString ParaQString(const std::string& cp1252) { return QString::fromStdString(Cp1252ParaUtf8(cp1252)); }

// Cada item do DPB leva o comprimento num byte só: um valor maior estragaria os parâmetros seguintes
void VerificarItemDpb(const char* nome, std::string_view valor) {
    if (valor.size() > kMaximoItemDpb)
        throw EErroBanco("Parâmetro de conexão longo demais: "_cp + nome +
                         " com mais de 255 bytes, que o Firebird não aceita. Confira a seção [Banco] de "
                         "Instalacao.ini."_cp);
}

void AcrescentarDpb(std::string& dpb, char item, const char* nome, std::string_view valor) {
    VerificarItemDpb(nome, valor);
    dpb += item;
    dpb += static_cast<char>(valor.size());
    dpb += valor;
}

// ---- Motor embutido compartilhado ----
// Sem configuração, o motor embutido abre o banco só para si (modo Super): com a janela aberta, a
// linha de comando não abriria o banco, nem dois registros ao mesmo tempo. Antes do primeiro uso
// do cliente, o Firebird é apontado (variável FIREBIRD) para uma pasta de configuração só do
// usuário com o modo SuperClassic, em que cada processo tem o seu motor e os processos se
// entendem pela pasta de travas ([Banco] PastaTravas), e o resto da configuração do Firebird
// instalado. Quem já aponta a variável FIREBIRD fica com a configuração que escolheu.

#ifdef _WIN32
void PrepararMotorCompartilhado() {}
#else
constexpr const char* kRaizesFirebird[] = {"/usr/lib/x86_64-linux-gnu/firebird/3.0", "/usr/lib/firebird/3.0",
                                           "/opt/firebird"};
// O que a pasta própria aproveita da instalação do Firebird (onde os caminhos são relativos à raiz)
constexpr const char* kItensDaRaiz[] = {"plugins",        "lib",         "UDF", "firebird.msg", "plugins.conf",
                                        "databases.conf", "fbtrace.conf"};

std::optional<std::filesystem::path> RaizFirebirdInstalado() {
    std::error_code erro;
    for (const char* raiz : kRaizesFirebird)
        if (std::filesystem::exists(std::filesystem::path(raiz) / "firebird.conf", erro)) return raiz;
    return std::nullopt;
}

// Pasta que só o usuário pode mudar (um firebird.conf de outro usuário carregaria o que ele quisesse)
bool PastaSoDoUsuario(const std::filesystem::path& pasta) {
    ::mkdir(pasta.c_str(), 0700);
    struct stat dados {};
    return ::lstat(pasta.c_str(), &dados) == 0 && S_ISDIR(dados.st_mode) && dados.st_uid == ::geteuid() &&
           (dados.st_mode & 022) == 0;
}

std::optional<std::filesystem::path> PastaConfiguracaoPropria() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code erro;
    const std::filesystem::path base = runtime && *runtime
                                           ? std::filesystem::path(runtime) / "registro-impressoras-fiscais"
                                           : std::filesystem::temp_directory_path(erro) /
                                                 ("registro-impressoras-fiscais-" + std::to_string(::geteuid()));
    const std::filesystem::path pasta = base / "firebird";
    if (erro || !PastaSoDoUsuario(base) || !PastaSoDoUsuario(pasta)) return std::nullopt;
    return pasta;
}

// O módulo dos conjuntos de caracteres fica na raiz (o Firebird recusa um link simbólico para ele):
// uma cópia, refeita quando o do Firebird instalado muda de tamanho
bool CopiarConjuntosDeCaracteres(const std::filesystem::path& raiz, const std::filesystem::path& pasta) {
    namespace fs = std::filesystem;
    std::error_code erro;
    fs::create_directories(pasta / "intl", erro);
    for (const auto& entrada : fs::directory_iterator(raiz / "intl", erro)) {
        const fs::path destino = pasta / "intl" / entrada.path().filename();
        if (!entrada.is_regular_file() || fs::file_size(destino, erro) == entrada.file_size()) continue;
        // cópia provisória própria: dois programas começando juntos não se atrapalham
        const fs::path provisorio = destino.string() + "." + std::to_string(::getpid()) + ".tmp";
        if (!fs::copy_file(entrada.path(), provisorio, fs::copy_options::overwrite_existing, erro)) return false;
        fs::rename(provisorio, destino, erro);
        if (erro) return false;
    }
    return !erro;
}

// O arquivo tem o conteúdo, escrito agora se preciso; vários programas começando juntos escrevem
// cada um numa cópia provisória própria, e qualquer uma que tome o lugar serve (são iguais)
bool ArquivoCom(const std::filesystem::path& arquivo, const std::string& conteudo) {
    const auto igual = [&] {
        try {
            return LerArquivoLimitado(arquivo, conteudo.size()) == conteudo;
        } catch (const EErroArquivo&) {
            return false;
        }
    };
    if (igual()) return true;
    const std::filesystem::path provisorio = arquivo.string() + "." + std::to_string(::getpid()) + ".tmp";
    {
        std::ofstream saida(provisorio, std::ios::binary | std::ios::trunc);
        saida << conteudo;
    }
    std::error_code erro;
    std::filesystem::rename(provisorio, arquivo, erro);
    if (erro) std::filesystem::remove(provisorio, erro);
    return igual();
}

void PrepararMotorCompartilhado() {
    const std::string& travas = Instalacao().pastaTravas;
    if (!Aparar(travas).empty()) ::setenv("FIREBIRD_LOCK", Cp1252ParaUtf8(Aparar(travas)).c_str(), 1);
    if (std::getenv("FIREBIRD")) return;
    const auto raiz = RaizFirebirdInstalado();
    const auto pasta = PastaConfiguracaoPropria();
    if (!raiz || !pasta) return;
    std::error_code erro;
    for (const char* item : kItensDaRaiz)
        if (std::filesystem::exists(*raiz / item, erro) && !std::filesystem::exists(*pasta / item, erro))
            std::filesystem::create_symlink(*raiz / item, *pasta / item, erro);
    if (!CopiarConjuntosDeCaracteres(*raiz, *pasta)) return;
    // no firebird.conf vale a primeira ocorrência de cada chave: o modo vem antes da inclusão
    const std::string conf =
        "# Firebird embutido do Registro das Impressoras Fiscais\n"
        "ServerMode = SuperClassic\n"
        "include " +
        (*raiz / "firebird.conf").string() + "\n";
    if (!ArquivoCom(*pasta / "firebird.conf", conf)) return;  // vale a configuração do Firebird instalado
    ::setenv("FIREBIRD", pasta->c_str(), 1);
}
#endif

// ---- Espera com prazo ----
// Abrir ou criar um banco embutido espera, sem prazo, a trava do motor (pasta de travas do
// Firebird) que outro processo pode estar segurando. A chamada roda numa linha de execução
// própria e o chamador desiste no prazo; se ela terminar depois, desfaz o que fez.

std::atomic<int> g_chamadasPresas{0};
std::atomic<bool> g_clienteUsado{false};

#ifdef _WIN32
// No Windows o cliente do Firebird não troca os tratadores do programa
struct TTratadoresDoPrograma {};
struct TPedidosDeFimAdiados {};
#else
constexpr int kSinaisDeFim[] = {SIGINT, SIGTERM, SIGHUP};

// Os pedidos de fim ficam pendentes nesta linha de execução (e nas que ela criar) enquanto o
// objeto existir. Na primeira conexão o cliente do Firebird põe os próprios tratadores, que
// desligam o cliente: um pedido que chegasse a eles com a abertura em andamento derrubaria o
// motor. Adiado, o pedido chega depois aos tratadores do programa, já devolvidos.
class TPedidosDeFimAdiados {
public:
    TPedidosDeFimAdiados() {
        sigset_t sinais;
        sigemptyset(&sinais);
        for (int sinal : kSinaisDeFim) sigaddset(&sinais, sinal);
        pthread_sigmask(SIG_BLOCK, &sinais, &antes_);
    }
    ~TPedidosDeFimAdiados() { pthread_sigmask(SIG_SETMASK, &antes_, nullptr); }
    TPedidosDeFimAdiados(const TPedidosDeFimAdiados&) = delete;
    TPedidosDeFimAdiados& operator=(const TPedidosDeFimAdiados&) = delete;

private:
    sigset_t antes_{};
};

// O cliente do Firebird põe os próprios tratadores de SIGINT, SIGTERM e SIGHUP na primeira
// conexão (que terminam as conexões sem terminar o programa); os do programa voltam logo depois
class TTratadoresDoPrograma {
public:
    TTratadoresDoPrograma() {
        for (std::size_t i = 0; i < std::size(kSinaisDeFim); ++i) ::sigaction(kSinaisDeFim[i], nullptr, &antes_[i]);
    }
    ~TTratadoresDoPrograma() {
        for (std::size_t i = 0; i < std::size(kSinaisDeFim); ++i) ::sigaction(kSinaisDeFim[i], &antes_[i], nullptr);
    }
    TTratadoresDoPrograma(const TTratadoresDoPrograma&) = delete;
    TTratadoresDoPrograma& operator=(const TTratadoresDoPrograma&) = delete;

private:
    struct sigaction antes_[std::size(kSinaisDeFim)]{};
};
#endif

// Uma chamada presa prende também a saída do processo (a limpeza do Firebird espera por ela)
void SairSemEsperarChamadasPresas() {
    if (g_chamadasPresas.load() == 0) return;
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

std::chrono::seconds PrazoConexao() {
    const std::string& texto = Instalacao().prazoConexao;
    auto segundos = LerInteiro(Aparar(texto));
    if (!segundos || *segundos < 1 || *segundos > 3600)
        throw EErroBanco("Valor inválido em Instalacao.ini, [Banco] PrazoConexao: \""_cp + texto +
                         "\" (segundos, de 1 a 3600)."_cp);
    return std::chrono::seconds(*segundos);
}

std::string MensagemBancoEmUso(std::chrono::seconds prazo) {
    return "Não foi possível abrir o banco de dados em "_cp + std::to_string(prazo.count()) +
           " segundos: banco em uso por outro programa (a trava do Firebird não foi liberada) ou servidor sem "
           "resposta.\r\nFeche o outro programa que usa o banco e tente de novo."_cp;
}

// Resultado de uma abertura: o identificador do banco ou o erro (o texto do Firebird, quando é dele)
struct TAbertura {
    isc_db_handle db = 0;
    std::string erro;
    std::string textoFirebird;

    void Lancar() const {
        if (!textoFirebird.empty()) throw ErroFirebird(textoFirebird);
        if (!erro.empty()) throw EErroBanco(erro);
    }
};

struct TChamadaBanco {
    std::function<TAbertura()> executar;
    std::function<void(TAbertura&)> entregar;  // na linha da chamada, antes de entregar ao chamador
    std::function<void(TAbertura&)> desfazer;  // na linha da chamada, quando o chamador já desistiu
};

TAvisoEsperaBanco& AvisoEspera() {
    static TAvisoEsperaBanco aviso;
    return aviso;
}

// Espera `pronto` até o prazo, avisando a cada segundo que passa sem resposta
template <typename Pronto>
bool EsperarComAviso(std::unique_lock<std::mutex>& guarda, std::condition_variable& sinal, std::chrono::seconds prazo,
                     Pronto pronto) {
    const TAvisoEsperaBanco& aviso = AvisoEspera();
    std::chrono::seconds decorrido{0};
    bool chegou = false;
    while (!(chegou = sinal.wait_for(guarda, std::chrono::seconds(1), pronto)) && ++decorrido < prazo)
        if (aviso) aviso(decorrido, prazo, false);
    if (aviso && decorrido.count() > 0) aviso(decorrido, prazo, true);
    return chegou;
}

TAbertura ChamarComPrazo(const TChamadaBanco& chamada) {
    struct TEstado {
        std::mutex trava;
        std::condition_variable pronto;
        std::optional<TAbertura> resultado;
        bool abandonada = false;
    };
    const std::chrono::seconds prazo = PrazoConexao();
    static std::once_flag preparado;
    std::call_once(preparado, PrepararMotorCompartilhado);
    auto estado = std::make_shared<TEstado>();
    g_clienteUsado = true;
    // na primeira conexão (quando o cliente põe os tratadores dele), a linha da chamada nasce
    // com os pedidos de fim adiados, e esta espera por ela também
    static std::atomic<bool> tratadoresDoClientePostos{false};
    std::optional<TPedidosDeFimAdiados> adiados;
    if (!tratadoresDoClientePostos.exchange(true)) adiados.emplace();
    std::thread([estado, chamada] {
        TAbertura r;
        try {
            const TTratadoresDoPrograma tratadores;
            r = chamada.executar();
        } catch (const std::exception& e) {
            r.erro = e.what();
        }
        {
            std::lock_guard<std::mutex> guarda(estado->trava);
            if (!estado->abandonada) {
                if (chamada.entregar) chamada.entregar(r);
                estado->resultado = std::move(r);
                estado->pronto.notify_all();
                return;
            }
        }
        if (chamada.desfazer) chamada.desfazer(r);
        --g_chamadasPresas;
    }).detach();
    std::unique_lock<std::mutex> guarda(estado->trava);
    if (!EsperarComAviso(guarda, estado->pronto, prazo, [&] { return estado->resultado.has_value(); })) {
        estado->abandonada = true;
        static const bool registrada = std::atexit(SairSemEsperarChamadasPresas) == 0;
        (void)registrada;
        ++g_chamadasPresas;
        throw EErroBanco(MensagemBancoEmUso(prazo));
    }
    return std::move(*estado->resultado);
}

// Abre pelo driver QIBASE do Qt SQL (na linha da chamada); a conexão passa à linha de quem pediu
TChamadaBanco AberturaQt(const std::string& nome, const std::string& nomeBanco, const std::string& usuario,
                         const std::string& senha) {
    QThread* destino = QThread::currentThread();
    TChamadaBanco chamada;
    chamada.executar = [=] {
        TAbertura r;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QString::fromStdString(nome));
        if (!db.isValid()) {
            r.erro = "Driver QIBASE do Qt SQL não disponível."_cp;
            return r;
        }
        db.setDatabaseName(QString::fromStdString(nomeBanco));
        db.setUserName(ParaQString(usuario));
        db.setPassword(ParaQString(senha));
        if (db.open())
            r.db = db.driver()->handle().value<isc_db_handle>();
        else
            r.textoFirebird = Utf8ParaCp1252(db.lastError().databaseText().toStdString());
        if (!r.db && r.erro.empty() && r.textoFirebird.empty()) r.erro = "Conexão sem identificador do Firebird."_cp;
        return r;
    };
    chamada.entregar = [=](TAbertura& r) {
        if (r.db)
            QSqlDatabase::database(QString::fromStdString(nome), false).driver()->moveToThread(destino);
        else
            QSqlDatabase::removeDatabase(QString::fromStdString(nome));
    };
    chamada.desfazer = [=](TAbertura&) { QSqlDatabase::removeDatabase(QString::fromStdString(nome)); };
    return chamada;
}

}  // namespace

void AvisarEsperaBanco(TAvisoEsperaBanco aviso) { AvisoEspera() = std::move(aviso); }

// Causas dos erros do Firebird pelo trecho do texto dele (as mensagens do Firebird 3, em inglês);
// a primeira que aparece no texto vale
struct TCausaFirebird {
    std::string_view trecho;
    std::string_view explicacao;  // UTF-8
};

// clang-format off
constexpr TCausaFirebird kCausasFirebird[] = {
    {"already opened with engine instance, incompatible",
     "o banco está aberto por outro programa que não o divide com este: um servidor Firebird, ou um programa com o "
     "Firebird embutido em modo exclusivo (Super) ou com outra pasta de travas. Feche esse programa, ou faça-o usar "
     "a mesma pasta de travas ([Banco] PastaTravas do Instalacao.ini)."},
    {"is not a valid database",
     "o arquivo não é um banco de dados Firebird. Confira o caminho do banco no PDV.INI ([CAMINHOS] Caminho Banco "
     "de Dados - IBX)."},
    {"unsupported on-disk structure",
     "o banco é de outra versão do Firebird (estrutura em disco que este Firebird não lê)."},
    {"No space left on device", "disco cheio: libere espaço no disco do banco e tente de novo."},
    {"Disk quota exceeded", "a cota do disco do banco acabou: libere espaço e tente de novo."},
    {"Permission denied",
     "sem permissão para abrir o arquivo do banco ou a pasta de travas do Firebird: confira o dono e as permissões "
     "deles."},
    {"Read-only file system", "o disco do banco está só para leitura."},
    {"read-only database", "o banco está marcado só para leitura."},
    {"No such file or directory",
     "o arquivo do banco não foi encontrado. Confira o caminho do banco no PDV.INI ([CAMINHOS] Caminho Banco de "
     "Dados - IBX) e a unidade em [Unidades] do Instalacao.ini."},
    {"Connection refused",
     "o servidor Firebird recusou a conexão: confira se ele está no ar e se a porta é a certa."},
    {"Unable to complete network request",
     "o servidor Firebird não respondeu: confira o nome do servidor, a porta e a rede."},
    {"user name and password are not defined",
     "usuário ou senha recusados pelo banco: confira [Banco] SenhaSYSDBA do Instalacao.ini."},
    {"E_VALIDACAO",
     "o usuário de validação ([Banco] UsuarioValidacao do Instalacao.ini) não está autorizado no banco do PDV."},
    {"lock conflict", "outro programa está alterando os mesmos registros agora: tente de novo em instantes."},
    {"deadlock", "outro programa está alterando os mesmos registros agora: tente de novo em instantes."},
    {"update conflicts", "outro programa está alterando os mesmos registros agora: tente de novo em instantes."},
    {"violation of PRIMARY or UNIQUE KEY", "já existe um registro com a mesma chave."},
    {"violation of FOREIGN KEY", "o registro depende de outro que não existe, ou outro depende dele."},
    {"string truncation", "um valor não cabe na coluna do banco."},
    {"numeric overflow", "um valor não cabe na coluna do banco."},
    {"validation error for column", "um valor obrigatório ficou vazio ou fora do permitido pela coluna."},
    {"Table unknown", "o banco não tem a estrutura do PDV (tabela desconhecida): é de outra versão ou de outro sistema."},
    {"Column unknown", "o banco não tem a estrutura do PDV (coluna desconhecida): é de outra versão ou de outro sistema."},
    {"Procedure unknown",
     "o banco não tem a estrutura do PDV (procedimento desconhecido): é de outra versão ou de outro sistema."},
    {"shutdown", "a conexão com o banco foi encerrada (o banco foi desligado ou o programa está terminando)."},
    {"connection lost", "a conexão com o banco caiu."},
    {"Error writing data to the connection", "a conexão com o banco caiu."},
    {"Error reading data from the connection", "a conexão com o banco caiu."},
    {"I/O error", "erro de leitura ou gravação no arquivo do banco."},
};
// clang-format on

std::string ExplicacaoFirebird(std::string_view texto) {
    std::string_view explicacao = "o Firebird recusou a operação (o texto dele vem abaixo).";
    for (const TCausaFirebird& c : kCausasFirebird)
        if (texto.find(c.trecho) != std::string_view::npos) {
            explicacao = c.explicacao;
            break;
        }
    return "Erro no banco de dados do PDV: "_cp + Utf8ParaCp1252(explicacao);
}

std::string ValorComoTexto(const TValor& v) {
    return std::visit(TVisitante{
                          [](std::monostate) { return std::string(); },
                          [](const std::string& t) { return t; },
                          [](int64_t n) { return std::to_string(n); },
                          [](TMoeda m) { return FormatarNumero("0.####", m, '.', ','); },
                          [](TDataHora dh) { return FormatarDataHora("dd/mm/yyyy hh:nn:ss", dh); },
                          [](double r) { return RealParaTexto(r, '.'); },
                      },
                      v);
}

std::optional<TMoeda> ValorComoMoeda(const TValor& v) {
    // maior real que ainda cabe na moeda com folga (64 bits de décimos de milésimo)
    constexpr double kMaiorReal = 9.0e14;
    return std::visit(TVisitante{
                          [](int64_t n) -> std::optional<TMoeda> {
                              if (n > kMaiorReal || n < -kMaiorReal) return std::nullopt;
                              return TMoeda::DeInteiro(n);
                          },
                          [](TMoeda m) -> std::optional<TMoeda> { return m; },
                          [](double r) -> std::optional<TMoeda> {
                              if (!std::isfinite(r) || std::fabs(r) > kMaiorReal) return std::nullopt;
                              return TMoeda::DeReal(r);
                          },
                          [](const auto&) -> std::optional<TMoeda> { return std::nullopt; },
                      },
                      v);
}

std::size_t TResultado::Indice(std::string_view coluna) const {
    for (std::size_t i = 0; i < colunas.size(); ++i)
        if (IguaisSemCaixa(colunas[i], coluna)) return i;
    throw EErroBanco("Coluna não encontrada: "_cp + std::string(coluna));
}

struct TBancoFirebird::TDados {
    std::string nomeConexao;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;

    isc_tr_handle* Transacao() {
        if (!db) throw EErroBanco("Banco de dados não conectado."_cp);
        if (!tr) {
            static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                       isc_tpb_nowait};
            TStatus s;
            isc_start_transaction(s.v, &tr, 1, &db, static_cast<unsigned short>(sizeof tpb), tpb);
            Verificar(s);
        }
        return &tr;
    }
};

TBancoFirebird::TBancoFirebird() : d_(std::make_unique<TDados>()) {}

TBancoFirebird::~TBancoFirebird() {
    try {
        Desconectar();
    } catch (const EErroBanco&) {
        // no fim do objeto um erro de confirmação não tem a quem ser mostrado
    }
}

void TBancoFirebird::Conectar(const std::string& nomeBanco, const std::string& usuario, const std::string& senha) {
    if (Conectado()) Desconectar();
    VerificarItemDpb("usuário", Cp1252ParaUtf8(usuario));
    VerificarItemDpb("senha", Cp1252ParaUtf8(senha));
    std::string nome = NovoNomeConexao();
    TAbertura r = ChamarComPrazo(AberturaQt(nome, nomeBanco, usuario, senha));
    r.Lancar();
    d_->db = r.db;
    d_->nomeConexao = nome;
}

void TBancoFirebird::Desconectar() {
    if (!Conectado()) return;
    Confirmar();
    Largar();
}

void TBancoFirebird::Largar() noexcept {
    if (!Conectado()) return;
    if (d_->tr) {
        TStatus s;
        isc_rollback_transaction(s.v, &d_->tr);  // um erro aqui não impede largar a conexão
        d_->tr = 0;
    }
    {
        QSqlDatabase db = QSqlDatabase::database(QString::fromStdString(d_->nomeConexao), false);
        db.close();
    }
    QSqlDatabase::removeDatabase(QString::fromStdString(d_->nomeConexao));
    d_->db = 0;
    d_->nomeConexao.clear();
}

bool TBancoFirebird::Conectado() const { return d_->db != 0; }

TResultado TBancoFirebird::Consultar(std::string_view sql, std::span<const TValor> parametros) {
    TComando comando(&d_->db, d_->Transacao(), sql);
    comando.Vincular(parametros);
    return comando.Consultar();
}

int64_t TBancoFirebird::Executar(std::string_view sql, std::span<const TValor> parametros) {
    TComando comando(&d_->db, d_->Transacao(), sql);
    comando.Vincular(parametros);
    comando.Consultar();
    return comando.LinhasAlteradas();
}

void TBancoFirebird::ConfirmarMantendo() {
    if (!d_->tr) return;
    TStatus s;
    isc_commit_retaining(s.v, &d_->tr);
    Verificar(s);
}

void TBancoFirebird::Confirmar() {
    if (!d_->tr) return;
    TStatus s;
    isc_commit_transaction(s.v, &d_->tr);
    Verificar(s);
}

void TBancoFirebird::Desfazer() {
    if (!d_->tr) return;
    TStatus s;
    isc_rollback_transaction(s.v, &d_->tr);
    Verificar(s);
}

void CriarBancoFirebird(const std::string& nomeBanco, const std::string& usuario, const std::string& senha,
                        const std::string& conjunto) {
    std::string dpb(1, static_cast<char>(isc_dpb_version1));
    AcrescentarDpb(dpb, isc_dpb_user_name, "usuário", Cp1252ParaUtf8(usuario));
    AcrescentarDpb(dpb, isc_dpb_password, "senha", Cp1252ParaUtf8(senha));
    AcrescentarDpb(dpb, isc_dpb_set_db_charset, "conjunto de caracteres", conjunto);
    AcrescentarDpb(dpb, isc_dpb_lc_ctype, "conjunto de caracteres", "UTF8");
    AcrescentarDpb(dpb, isc_dpb_sql_dialect, "dialeto", std::string("\x03\0\0\0", 4));
    // Banco de demonstração e de testes: sem gravação síncrona a cada confirmação
    AcrescentarDpb(dpb, isc_dpb_force_write, "gravação síncrona", std::string("\0", 1));
    TChamadaBanco chamada;
    chamada.executar = [nomeBanco, dpb] {
        TAbertura r;
        TStatus s;
        isc_create_database(s.v, 0, nomeBanco.c_str(), &r.db, static_cast<short>(dpb.size()), dpb.data(), 0);
        if (s.Falhou()) r.textoFirebird = TextoErro(s.v);
        return r;
    };
    chamada.desfazer = [](TAbertura& r) {
        TStatus s;
        if (r.db) isc_detach_database(s.v, &r.db);
    };
    TAbertura r = ChamarComPrazo(chamada);
    r.Lancar();
    TStatus s;
    isc_detach_database(s.v, &r.db);
    Verificar(s);
}

void EncerrarClienteFirebird(std::chrono::milliseconds prazo) noexcept {
    if (!g_clienteUsado.exchange(false)) return;
    // numa linha de execução própria: um cliente preso não prende quem encerra
    struct TEstado {
        std::mutex trava;
        std::condition_variable pronto;
        bool feito = false;
    };
    try {
        auto estado = std::make_shared<TEstado>();
        std::thread([estado, prazo] {
            fb_shutdown(static_cast<unsigned>(prazo.count()), fb_shutrsn_app_stopped);
            const std::lock_guard<std::mutex> guarda(estado->trava);
            estado->feito = true;
            estado->pronto.notify_all();
        }).detach();
        std::unique_lock<std::mutex> guarda(estado->trava);
        estado->pronto.wait_for(guarda, prazo + std::chrono::milliseconds(500), [&] { return estado->feito; });
    } catch (const std::exception&) {
        // sem linha de execução nova: o processo termina sem esperar o cliente
    }
}

bool AberturaFirebirdPresa() noexcept { return g_chamadasPresas.load() > 0; }

}  // namespace quir
