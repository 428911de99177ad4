/*
 * Builds the workstation diagnostic package and writes it as one tar.gz file. The package holds
 * the INI files, the registered fiscal printer rows, the SAT status, the printer identity, the
 * versions, the log tails and the verification text. Secrets are removed in two layers.
 * MascararIni blanks the values of secret INI keys line by line. OcultarValores then replaces
 * every occurrence of the secret values in use, wherever they appear. GravarDiagnostico chains
 * ConteudoDiagnostico, CompactarTarGz and the file write.
 */
#include "app/verificacao/diagnostico.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <stdexcept>

#include "app/verificacao/estacao_lida.h"
#include "comum/arquivo.h"
#include "comum/caminhos.h"
#include "comum/instalacao.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "sat/paginas_sat.h"

namespace quir::verificacao {
namespace {

// Colunas de PDV_IMPFISCAL que nunca saem da estação
constexpr std::string_view kColunasSecretas[] = {"IMP_CHAVE_PRIVADA", "IMP_CODIGO_ATIVACAO"};

// Chaves do "PDV.INI" com segredo: o código de ativação, senhas e chaves da rede e do proxy
bool SecretaPdvIni(const std::string& secao, const std::string& chave) {
    // Matching ignores case and the section, and uses substrings, so a key such as "ProxySenha"
    // matches through "senha".
    const std::string c = Minusculas(chave);
    (void)secao;
    return c == "codigoativacao" || c.find("senha") != std::string::npos || c.find("pass") != std::string::npos ||
           c.find("chave") != std::string::npos || c == "codigo";
}

// As chaves marcadas secretas da instalação
bool SecretaInstalacao(const std::string& secao, const std::string& chave) {
    const auto chaves = ChavesInstalacao();
    // A key counts only if it is flagged secreta and both its section and name match, ignoring
    // case.
    return std::any_of(chaves.begin(), chaves.end(), [&](const TChaveInstalacao& c) {
        return c.secreta && Minusculas(c.secao) == Minusculas(secao) && Minusculas(c.chave) == Minusculas(chave);
    });
}

// Cada valor secreto em uso trocado onde aparecer (os da instalação, o código de ativação do
// "PDV.INI" e os das linhas registradas)
std::string OcultarValores(std::string texto, const TEstacao& e) {
    texto = OcultarSegredos(std::move(texto));
    // The activation code and every registered row's secret columns, trimmed, are the values
    // searched for in the text.
    std::vector<std::string> segredos = {e.v.codigoAtivacao};
    for (const TRegistroImpFiscal& r : e.registros)
        for (std::string_view coluna : kColunasSecretas) segredos.push_back(Aparar(r.Texto(coluna)));
    // Longest values are replaced first, so a secret that contains a shorter one is hidden whole
    // instead of leaving a fragment, e.g. "ABCD1234" before "ABCD".
    std::sort(segredos.begin(), segredos.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    for (const std::string& s : segredos)
        if (s.size() >= 4) texto = TrocarTodos(texto, s, kSegredoOculto);
    return texto;
}

// Logs grandes: as últimas linhas saem do arquivo inteiro, até este limite
constexpr std::size_t kLimiteLeitura = std::size_t{64} << 20;

std::string LerSeExistir(const fs::path& arquivo) {
    try {
        return LerArquivoLimitado(arquivo, kLimiteLeitura);
    } catch (const std::exception& erro) {
        // A read failure becomes a line of text inside the package instead of aborting it.
        return std::string("(não lido: "_cp) + erro.what() + ")\r\n";
    }
}

// As últimas linhas do texto
std::string UltimasLinhas(const std::string& texto, int quantas) {
    // Trace for "a\nb\nc\n" and 2 lines: inicio starts at 5 past the final break, the breaks are
    // found at 3 and then 1, and the result is "b\nc\n".
    std::size_t inicio = texto.size();
    if (inicio > 0 && texto.back() == '\n') --inicio;
    for (int n = 0; n < quantas && inicio > 0; ++n) {
        const auto quebra = texto.rfind('\n', inicio - 1);
        // With fewer lines than requested the whole text is returned; empty text returns empty.
        if (quebra == std::string::npos) return texto;
        inicio = quebra;
        if (n + 1 == quantas) return texto.substr(inicio + 1);
    }
    return texto.substr(inicio == 0 ? 0 : inicio + 1);
}

std::string Registros(const TEstacao& e) {
    // When the database did not open, only the error is reported and no rows are listed.
    if (!e.erroBanco.empty()) return "Banco não aberto: "_cp + e.erroBanco + "\r\n";
    std::string texto;
    for (const TRegistroImpFiscal& r : e.registros) {
        texto += "[Registro]\r\n";
        for (const auto& [coluna, valor] : r.Valores()) {
            const bool secreta = std::find(std::begin(kColunasSecretas), std::end(kColunasSecretas), coluna) !=
                                 std::end(kColunasSecretas);
            // Secret columns always show the hidden marker, whatever they hold; the other values
            // are trimmed.
            texto += coluna + "=" + (secreta ? std::string(kSegredoOculto) : Aparar(ValorComoTexto(valor))) + "\r\n";
        }
    }
    if (!texto.empty()) return texto;
    // With no rows, the message depends on whether the register number is known.
    return e.caixa ? "Nenhuma linha para o caixa " + std::to_string(*e.caixa) + "\r\n"
                   : "Caixa desconhecido: a impressora fiscal não respondeu\r\n"_cp;
}

std::string StatusSAT(TEstacao& e) {
    std::string texto = "Resposta: " + std::to_string(e.codigoStatus) +
                        (e.erroSAT.empty() ? "" : " (" + e.erroSAT + ")") + "\r\n";
    for (const std::string& linha : sat::LinhasStatusSAT(e.sat.Status)) texto += linha + "\r\n";
    texto += "VER_SB=" + e.sat.Status.VER_SB + "\r\nVER_LAYOUT=" + e.sat.Status.VER_LAYOUT + "\r\n";
    return texto;
}

std::string Impressora(TEstacao& e) {
    std::string texto = "Porta=" + e.v.impressoraPorta + "\r\n";
    try {
        texto += "[Identidade]\r\n" + e.impressora.LerInfoImpressora() + "\r\n";
    } catch (const std::exception& erro) {
        texto += "Identidade não lida: "_cp + erro.what() + "\r\n";
    }
    return texto;
}

std::string Versoes(const TEstacao& e) {
    // QUIR_VERSAO is joined to the neighbouring literals at compile time, so it has to expand to a
    // string literal.
    return "Programa=" QUIR_VERSAO "\r\nFirebird=" +
           (e.versaoFirebird.empty() ? "(banco não aberto)"_cp : e.versaoFirebird) + "\r\nSAT=" + e.sat.Status.VER_SB +
           "\r\nLeiaute do SAT=" + e.sat.Status.VER_LAYOUT + "\r\n";
}

// Os logs da pasta do programa e o log do SAT do "PDV.INI"
std::vector<fs::path> Logs(const TEstacao& e) {
    std::vector<fs::path> logs;
    std::error_code erro;
    // A directory error ends the listing without failing; only regular files with a ".log"
    // extension, in any case, are taken.
    for (auto it = fs::directory_iterator(PastaPrograma(), erro); !erro && it != fs::directory_iterator();
         it.increment(erro))
        if (it->is_regular_file() && Minusculas(it->path().extension().string()) == ".log") logs.push_back(it->path());
    const fs::path doSAT = PastaPrograma() / e.v.arqLog;
    // The SAT log named in the INI is added unless it is the same file as one already listed,
    // which fs::equivalent detects even under a different spelling.
    if (fs::is_regular_file(doSAT, erro) &&
        std::none_of(logs.begin(), logs.end(), [&](const fs::path& p) { return fs::equivalent(p, doSAT, erro); }))
        logs.push_back(doSAT);
    // Sorting by path keeps the log order inside the package stable.
    std::sort(logs.begin(), logs.end());
    return logs;
}

using TArchive = std::unique_ptr<archive, int (*)(archive*)>;

}  // namespace

// Each line is copied with its own line break. A "[...]" line sets the current section to the text
// up to its first ']'. A key line that the predicate marks secret keeps its "key=" and its break,
// and its value is replaced, e.g. "Senha=abc\r\n" becomes "Senha=" plus the marker plus "\r\n".
std::string MascararIni(const std::string& texto, bool (*secreta)(const std::string&, const std::string&)) {
    std::string saida, secao;
    std::size_t inicio = 0;
    while (inicio < texto.size()) {
        std::size_t fim = texto.find('\n', inicio);
        fim = fim == std::string::npos ? texto.size() : fim + 1;
        std::string linha = texto.substr(inicio, fim - inicio);
        const std::string aparada = Aparar(linha);
        const auto igual = linha.find('=');
        if (!aparada.empty() && aparada.front() == '[' && aparada.find(']') != std::string::npos)
            secao = aparada.substr(1, aparada.find(']') - 1);
        else if (igual != std::string::npos && secreta(Aparar(secao), Aparar(linha.substr(0, igual)))) {
            // This is the line's trailing CR/LF; it is empty on a last line with no break.
            const std::string quebra = linha.substr(linha.find_last_not_of("\r\n") + 1);
            linha = linha.substr(0, igual + 1) + kSegredoOculto + quebra;
        }
        saida += linha;
        inicio = fim;
    }
    return saida;
}

std::vector<TArquivoPacote> ConteudoDiagnostico() {
    TEstacao e;
    // a verificação em UTF-8 (as marcas ✓ e ✗), cada texto sem segredo
    std::string verificacao;
    // The verification runs on e before any of the files below are built from it.
    for (TLinhaVerificacao& l : VerificarEstacao(e)) {
        l.detalhe = OcultarValores(std::move(l.detalhe), e);
        l.conselho = OcultarValores(std::move(l.conselho), e);
        verificacao += TextoLinha(l) + "\n";
    }
    std::vector<TArquivoPacote> arquivos = {
        {"PDV.INI", MascararIni(LerSeExistir(e.pdvIni), SecretaPdvIni)},
        {"Instalacao.ini", MascararIni(LerSeExistir(PastaPrograma() / "Instalacao.ini"), SecretaInstalacao)},
        {"registros.txt", Registros(e)},
        {"sat-status.txt", StatusSAT(e)},
        {"impressora.txt", Impressora(e)},
        {"versoes.txt", Versoes(e)},
    };
    for (const fs::path& log : Logs(e))
        arquivos.push_back({"logs/" + log.filename().string(), UltimasLinhas(LerSeExistir(log), kLinhasLog)});
    // Every file goes through OcultarValores here; verificar.txt is added afterwards because its
    // lines were already hidden one by one.
    for (TArquivoPacote& a : arquivos) a.conteudo = OcultarValores(std::move(a.conteudo), e);
    arquivos.push_back({"verificar.txt", verificacao});
    return arquivos;
}

std::string CompactarTarGz(const std::vector<TArquivoPacote>& arquivos) {
    TArchive a(archive_write_new(), archive_write_free);
    std::size_t tamanho = 0;
    // The output buffer starts at 1 MiB.
    std::string buffer(1 << 20, '\0');
    const auto falha = [&a](const char* onde) {
        const char* erro = archive_error_string(a.get());
        return std::runtime_error(std::string(onde) + ": " + (erro ? std::string(erro) : "erro da compactação"_cp));
    };
    if (archive_write_set_format_pax_restricted(a.get()) != ARCHIVE_OK ||
        archive_write_add_filter_gzip(a.get()) != ARCHIVE_OK)
        throw falha("formato");
    for (;;) {
        // The archive is written straight into the buffer, and tamanho receives the number of
        // bytes used.
        if (archive_write_open_memory(a.get(), buffer.data(), buffer.size(), &tamanho) != ARCHIVE_OK)
            throw falha("abertura");
        bool coube = true;
        for (const TArquivoPacote& arq : arquivos) {
            std::unique_ptr<archive_entry, void (*)(archive_entry*)> entrada(archive_entry_new(), archive_entry_free);
            archive_entry_set_pathname(entrada.get(), arq.nome.c_str());
            archive_entry_set_size(entrada.get(), static_cast<la_int64_t>(arq.conteudo.size()));
            archive_entry_set_filetype(entrada.get(), AE_IFREG);
            archive_entry_set_perm(entrada.get(), 0600);
            archive_entry_set_mtime(entrada.get(), std::time(nullptr), 0);
            // A header error or a short data write marks the attempt as not fitting.
            if (archive_write_header(a.get(), entrada.get()) != ARCHIVE_OK ||
                archive_write_data(a.get(), arq.conteudo.data(), arq.conteudo.size()) !=
                    static_cast<la_ssize_t>(arq.conteudo.size())) {
                coube = false;
                break;
            }
        }
        // Close flushes the gzip stream, so a close failure also triggers another attempt.
        if (coube && archive_write_close(a.get()) == ARCHIVE_OK) break;
        // o buffer em memória não coube: de novo com o dobro
        if (buffer.size() > (std::size_t{256} << 20)) throw falha("pacote grande demais");
        // The old archive is freed and a new one is set up with the same format and filter before
        // the whole package is written again.
        a.reset(archive_write_new());
        archive_write_set_format_pax_restricted(a.get());
        archive_write_add_filter_gzip(a.get());
        buffer.assign(buffer.size() * 2, '\0');
    }
    // The buffer is cut to the bytes actually written.
    buffer.resize(tamanho);
    return buffer;
}

void GravarDiagnostico(const fs::path& arquivo) {
    GravarArquivoInteiro(arquivo, CompactarTarGz(ConteudoDiagnostico()));
}

}  // namespace quir::verificacao
