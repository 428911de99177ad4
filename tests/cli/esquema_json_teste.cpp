// A saída --json de cada comando confere com o esquema de docs/saida-json.schema.json: os campos
// conhecidos, um tipo por campo em todos os comandos, códigos do SAT em texto
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>

#include "tests/cli/estacao_cli.h"

namespace quir::teste {
namespace {

// O pedaço do JSON Schema que o esquema usa: type, enum, pattern, minimum/maximum, properties,
// required, additionalProperties, items e $ref para #/$defs
class TEsquema {
public:
    // Keeps the whole schema document so that "$ref" can be resolved against its $defs from any
    // depth.
    explicit TEsquema(const QJsonObject& raiz) : raiz_(raiz) {}

    // Checks valor against esquema and appends "path: problem" strings to erros without stopping
    // at the first problem; onde grows on the way down, for example "documento.resultado.campo[]".
    void Conferir(const QJsonValue& valor, const QJsonObject& esquema, const std::string& onde,
                  std::vector<std::string>& erros) const {
        if (esquema.contains("$ref")) {
            // Only the last segment of the reference is used, so "#/$defs/Nome" resolves to
            // $defs.Nome; a name that is not found yields an empty schema, which checks nothing.
            const QString ref = esquema.value("$ref").toString().section('/', -1);
            return Conferir(valor, raiz_.value("$defs").toObject().value(ref).toObject(), onde, erros);
        }
        // A type mismatch returns at once, skipping enum, bounds and children, which would only
        // repeat the error for a value of the wrong kind.
        if (esquema.contains("type") && !DoTipo(valor, esquema.value("type")))
            return erros.push_back(onde + ": tipo errado");
        if (esquema.contains("enum") && !esquema.value("enum").toArray().contains(valor))
            erros.push_back(onde + ": valor fora da lista");
        if (esquema.contains("pattern") && valor.isString() &&
            !QRegularExpression(esquema.value("pattern").toString()).match(valor.toString()).hasMatch())
            erros.push_back(onde + ": fora do padrão");
        // Bounds are compared as doubles; for example, with minimum 1 a value of 0 is reported.
        if (esquema.contains("minimum") && valor.toDouble() < esquema.value("minimum").toDouble())
            erros.push_back(onde + ": abaixo do mínimo");
        if (esquema.contains("maximum") && valor.toDouble() > esquema.value("maximum").toDouble())
            erros.push_back(onde + ": acima do máximo");
        // Every array is walked with the "items" schema; without "items" the empty schema checks
        // nothing.
        if (valor.isArray())
            for (const QJsonValue& item : valor.toArray())
                Conferir(item, esquema.value("items").toObject(), onde + "[]", erros);
        if (valor.isObject()) ConferirObjeto(valor.toObject(), esquema, onde, erros);
    }

private:
    // type may be a single name or a list; a list matches if any member does, so ["string","null"]
    // accepts null.
    static bool DoTipo(const QJsonValue& valor, const QJsonValue& tipo) {
        if (tipo.isArray()) {
            for (const QJsonValue& t : tipo.toArray())
                if (DoTipo(valor, t)) return true;
            return false;
        }
        const QString t = tipo.toString();
        // JSON has only one number kind, so "integer" means a double equal to its integer
        // conversion: 42.0 passes and 42.5 does not.
        if (t == "integer") return valor.isDouble() && valor.toDouble() == static_cast<double>(valor.toInteger());
        return (t == "string" && valor.isString()) || (t == "boolean" && valor.isBool()) ||
               (t == "object" && valor.isObject()) || (t == "array" && valor.isArray()) ||
               (t == "null" && valor.isNull()) || (t == "number" && valor.isDouble());
    }

    void ConferirObjeto(const QJsonObject& objeto, const QJsonObject& esquema, const std::string& onde,
                        std::vector<std::string>& erros) const {
        // Each required name missing from the object is reported, even when the object has other
        // errors as well.
        for (const QJsonValue& r : esquema.value("required").toArray())
            if (!objeto.contains(r.toString())) erros.push_back(onde + "." + r.toString().toStdString() + ": falta");
        const QJsonObject propriedades = esquema.value("properties").toObject();
        const QJsonValue outras = esquema.value("additionalProperties");
        for (auto it = objeto.begin(); it != objeto.end(); ++it) {
            const std::string campo = onde + "." + it.key().toStdString();
            // Declared properties use their own schema; other fields use additionalProperties when
            // it is a schema object, are rejected when it is false, and pass unchecked when it is
            // absent or true.
            if (propriedades.contains(it.key()))
                Conferir(it.value(), propriedades.value(it.key()).toObject(), campo, erros);
            else if (outras.isObject())
                Conferir(it.value(), outras.toObject(), campo, erros);
            else if (outras.isBool() && !outras.toBool())
                erros.push_back(campo + ": campo fora do esquema");
        }
    }

    QJsonObject raiz_;
};

class EsquemaJSON : public TesteCLI {};

TEST_F(EsquemaJSON, SaidaDeCadaComando) {
    // QUIR_ESQUEMA_JSON is the path of the schema file; an unreadable file or a document that is
    // not an object fails the test before any command runs.
    QFile arquivo(QUIR_ESQUEMA_JSON);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QJsonObject raiz = QJsonDocument::fromJson(arquivo.readAll()).object();
    ASSERT_FALSE(raiz.isEmpty());
    const TEsquema esquema(raiz);
    // o conferente recusa o que a saída de antes tinha: código numérico, nome interno, campo a mais
    for (const QJsonObject& resultado :
         {QJsonObject{{"codigoDeRetorno", 6004}}, QJsonObject{{"ambiente", "taHomologacao"}}, QJsonObject{{"caixa", 1}},
          QJsonObject{{"campoNovo", "x"}}}) {
        std::vector<std::string> erros;
        // Each sample is checked against the "resultado" schema alone and must produce at least
        // one error, so a checker that accepted everything would fail here.
        esquema.Conferir(resultado, raiz.value("properties").toObject().value("resultado").toObject(), "resultado",
                         erros);
        EXPECT_FALSE(erros.empty()) << QJsonDocument(resultado).toJson().toStdString();
    }
    // Sets the demonstration CNPJ in the emulated fiscal printer, which the ecf commands in the
    // list run against.
    Ini(pasta / "EmuladorECF.ini", "Impressora", "CNPJ", kCNPJDemonstracao);

    const QString c = Credencial();
    // clang-format off
    const QStringList comandos[] = {
        {"explicar", "06004"}, {"--fabricante", "sweda", "explicar", "-27"}, {"explicar", "99999"},
        {"sat", "status"}, {"sat", "consultar"}, {"sat", "rede", "ler"}, {"pdvini", "ver"},
        {c, "pdvini", "definir", "PosPrinter", "Colunas", "42"},
        {"--fabricante", "daruma", "ecf", "ler"}, {"--fabricante", "daruma", "ecf", "z-pendente"},
        {c, "--sim", "--fabricante", "daruma", "ecf", "aliquota", "7", "icms"},
        {c, "sat", "ativar"}, {c, "--se-necessario", "sat", "ativar"}, {c, "sat", "associar"},
        {c, "--respostas", "n,s", "sat", "registrar"}, {c, "sat", "venda-teste"}, {"sat", "testar-impressao"},
        {c, "sat", "cancelar"}, {"registros"}, {c, "--nao", "zerar-versao-bd"},
    };
    // clang-format on
    for (const QStringList& comando : comandos) {
        // --json is prepended to every command; each output must parse as a JSON object and is
        // checked from the document root, with every schema error reported separately under the
        // command's words.
        const TExecucao r = Rodar(QStringList{"--json"} + comando);
        const std::string nome = comando.join(' ').toStdString();
        ASSERT_FALSE(r.json.isEmpty()) << nome << r.saida << r.erros;
        std::vector<std::string> erros;
        esquema.Conferir(r.json, raiz, "documento", erros);
        for (const std::string& erro : erros) ADD_FAILURE() << nome << ": " << erro << "\n" << r.saida;
    }
}

}  // namespace
}  // namespace quir::teste
