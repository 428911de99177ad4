/*
 * Startup helpers: asking the operator for the mode, the caption's build date and relaunching from
 * the temporary folder. VerificarRelancamento hashes the running executable with SHA-256, rewrites
 * the copy in the temporary folder only when its hash differs, hashes the copy again and starts it
 * only on a match. PastaInstalacaoDaCopia then lets the relaunched copy take its installation
 * folder from the passed value, but only when it runs from that temporary folder.
 */
#include "app/inicio.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "comum/datahora.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"

namespace fs = std::filesystem;

namespace quir {
namespace {

// Resumo SHA-256 do conteúdo; nullopt quando o arquivo não pode ser lido
std::optional<QByteArray> Resumo(const fs::path& arquivo) {
    QFile f(QString::fromStdString(arquivo.string()));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QCryptographicHash resumo(QCryptographicHash::Sha256);
    // addData fails on a read error, so a partly read file yields no digest instead of a wrong
    // one.
    if (!resumo.addData(&f)) return std::nullopt;
    return resumo.result();
}

// Copia para um nome provisório na mesma pasta e troca de nome: o destino nunca fica pela metade
bool Copiar(const fs::path& origem, const fs::path& destino) {
    std::error_code e;
    fs::create_directories(destino.parent_path(), e);
    const fs::path provisorio = destino.string() + ".novo";
    fs::copy_file(origem, provisorio, fs::copy_options::overwrite_existing, e);
    // The copy gets owner-only permissions, replacing the source's, before it is renamed into
    // place.
    if (!e) fs::permissions(provisorio, fs::perms::owner_all, fs::perm_options::replace, e);
    if (!e) fs::rename(provisorio, destino, e);
    if (e) fs::remove(provisorio, e);
    return !e;
}

// Absolute, normalized and upper-cased, so paths that differ only in letter case or in . and ..
// parts compare equal.
std::string CaminhoComparavel(const fs::path& p) { return MaiusculasAnsi(fs::absolute(p).lexically_normal().string()); }

}  // namespace

std::optional<TModo> PerguntarModo(TOperador& operador) {
    const std::string titulo = "Cadastrar Impressora Fiscal/SAT";
    const std::string rotulo = "1 – Impressora Fiscal\r\n2 – SAT\r\n"_cp;
    for (;;) {
        const auto resposta = operador.Entrada(titulo, rotulo, "");
        if (!resposta) return std::nullopt;
        const auto numero = LerInteiro(*resposta);
        // 1 and 2 map directly onto the TModo values; any other number, or text that does not read
        // as an integer, repeats the question.
        if (numero == 1 || numero == 2) return static_cast<TModo>(*numero);
        operador.Mensagem("Opção inválida.."_cp);
    }
}

std::string DataCompilacao(double segundosUnix) {
    return " " + DataCurta(TDataHora{DeSegundosUnix(segundosUnix).dias - 0.085});
}

double CarimboExecutavel(const fs::path& executavel) {
    const QDateTime gravacao = QFileInfo(QString::fromStdString(executavel.string())).lastModified();
    return gravacao.isValid() ? static_cast<double>(gravacao.toSecsSinceEpoch()) : 0.0;
}

TRelancamento VerificarRelancamento(const TParametrosRelancamento& p) {
    std::error_code e;
    if (p.marcador.empty() || !fs::exists(p.marcador, e)) return TRelancamento::Continuar;
    if (p.pastaTemporaria.empty()) return TRelancamento::Falhou;
    const fs::path destino = p.pastaTemporaria / p.programa.filename();
    // Already running from the temporary copy, so go on instead of relaunching again.
    if (CaminhoComparavel(destino) == CaminhoComparavel(p.programa)) return TRelancamento::Continuar;

    const auto original = Resumo(p.programa);
    if (!original) return TRelancamento::Falhou;
    // Copy only when the digests differ; a missing or unreadable destination gives nullopt, which
    // also differs.
    if (Resumo(destino) != original && !Copiar(p.programa, destino)) return TRelancamento::Falhou;
    // Só a cópia idêntica ao programa em uso é iniciada; um arquivo posto lá por outro nunca roda
    if (Resumo(destino) != original) return TRelancamento::Falhou;
    return p.iniciar(destino) ? TRelancamento::Relancado : TRelancamento::Falhou;
}

std::optional<fs::path> PastaInstalacaoDaCopia(const fs::path& programa, const fs::path& pastaTemporaria,
                                               const char* passada) {
    if (!passada || !*passada || pastaTemporaria.empty()) return std::nullopt;
    if (CaminhoComparavel(programa.parent_path()) != CaminhoComparavel(pastaTemporaria)) return std::nullopt;
    return fs::path(passada);
}

}  // namespace quir
