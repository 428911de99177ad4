#include "db/firebird.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QString>
#include <QThread>
#include <QVariant>

#include <ibase.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "comum/instalacao.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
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

// O texto do Firebird (em inglês) vem como detalhe, depois de uma linha em português
std::string TextoFirebird(const std::string& texto) { return "Erro no banco de dados do PDV:\r\n"_cp + texto; }

void Verificar(const TStatus& s) {
    if (s.Falhou()) throw EErroBanco(TextoFirebird(TextoErro(s.v)));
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

// ---- Espera com prazo ----
// Abrir ou criar um banco embutido espera, sem prazo, a trava do motor (pasta de travas do
// Firebird) que outro processo pode estar segurando. A chamada roda numa linha de execução
// própria e o chamador desiste no prazo; se ela terminar depois, desfaz o que fez.

std::atomic<int> g_chamadasPresas{0};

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

// Resultado de uma abertura: o identificador do banco ou o erro
struct TAbertura {
    isc_db_handle db = 0;
    std::string erro;
};

struct TChamadaBanco {
    std::function<TAbertura()> executar;
    std::function<void(TAbertura&)> entregar;  // na linha da chamada, antes de entregar ao chamador
    std::function<void(TAbertura&)> desfazer;  // na linha da chamada, quando o chamador já desistiu
};

TAbertura ChamarComPrazo(const TChamadaBanco& chamada) {
    struct TEstado {
        std::mutex trava;
        std::condition_variable pronto;
        std::optional<TAbertura> resultado;
        bool abandonada = false;
    };
    const std::chrono::seconds prazo = PrazoConexao();
    auto estado = std::make_shared<TEstado>();
    std::thread([estado, chamada] {
        TAbertura r;
        try {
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
    if (!estado->pronto.wait_for(guarda, prazo, [&] { return estado->resultado.has_value(); })) {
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
            r.erro = TextoFirebird(Utf8ParaCp1252(db.lastError().databaseText().toStdString()));
        if (!r.db && r.erro.empty()) r.erro = "Conexão sem identificador do Firebird."_cp;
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
    if (!r.erro.empty()) throw EErroBanco(r.erro);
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
        if (s.Falhou()) r.erro = TextoFirebird(TextoErro(s.v));
        return r;
    };
    chamada.desfazer = [](TAbertura& r) {
        TStatus s;
        if (r.db) isc_detach_database(s.v, &r.db);
    };
    TAbertura r = ChamarComPrazo(chamada);
    if (!r.erro.empty()) throw EErroBanco(r.erro);
    TStatus s;
    isc_detach_database(s.v, &r.db);
    Verificar(s);
}

}  // namespace quir
