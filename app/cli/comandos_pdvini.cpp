// Comandos das seções de equipamento do "PDV.INI" ([SAT], [PosPrinter], [Emit], [SwH], [Rede]):
// ver as chaves (as secretas escondidas) e definir uma, sem abrir a janela nem editar o arquivo
#include <istream>
#include <ostream>

#include "app/cli/comandos.h"
#include "app/cli/falha.h"
#include "app/cli/terminal.h"
#include "comum/caminhos.h"
#include "comum/ini.h"
#include "comum/numeros.h"
#include "comum/paginacodigo.h"
#include "comum/texto.h"
#include "sat/pdv_ini_sat.h"

namespace quir::cli {
namespace {

using sat::TChavePdvIni;
using sat::TTipoChavePdvIni;

// Mask shown in place of a secret key's value, both in output and in error messages.
constexpr const char* kSegredo = "******";

std::filesystem::path ArquivoPdvIni() { return PastaPrograma() / "PDV.INI"; }

// Section names match without regard to case, so "sat" selects the [SAT] keys.
bool DaSecao(const TChavePdvIni& c, const std::string& secao) { return IguaisSemCaixa(secao, c.secao); }

std::string Nome(const TChavePdvIni& c) { return "[" + std::string(c.secao) + "] " + c.chave; }

// Lists each section once, in order of first appearance: keys in SAT, SAT, Rede give "[SAT],
// [Rede]". The membership check searches the bracketed name in the text built so far.
std::string SecoesConhecidas() {
    std::string secoes;
    for (const TChavePdvIni& c : sat::ChavesPdvIniEquipamento())
        if (secoes.find("[" + std::string(c.secao) + "]") == std::string::npos)
            secoes += (secoes.empty() ? "" : ", ") + ("[" + std::string(c.secao) + "]");
    return secoes;
}

// Both section and key match without regard to case. The returned reference points into the table
// from ChavesPdvIniEquipamento, so its section and key spelling, not the typed one, is what gets
// written.
const TChavePdvIni& Chave(const std::string& secao, const std::string& chave) {
    for (const TChavePdvIni& c : sat::ChavesPdvIniEquipamento())
        if (DaSecao(c, secao) && IguaisSemCaixa(chave, c.chave)) return c;
    throw EFalhaComando(TCodigoSaida::Argumentos, "chave desconhecida: [" + secao + "] " + chave +
                                                      " (pdvini ver mostra as chaves de " + SecoesConhecidas() + ")");
}

// Valor conferido pelo tipo da chave, como será gravado; inválido, EFalhaComando(Argumentos)
std::string ValorConferido(const TChavePdvIni& c, const std::string& digitado) {
    // The trimmed text is what gets checked and stored for every type except Texto.
    const std::string valor = Aparar(digitado);
    const auto recusar = [&](const std::string& esperado) {
        // A secret key's rejected value is replaced by the mask, so it never appears in the error.
        throw EFalhaComando(TCodigoSaida::Argumentos, "valor inválido para "_cp + Nome(c) + ": " +
                                                          (c.secreta ? std::string(kSegredo) : valor) + " (" +
                                                          esperado + ")");
    };
    switch (c.tipo) {
        // Text keys keep exactly what was typed, including surrounding spaces.
        case TTipoChavePdvIni::Texto: return digitado;
        case TTipoChavePdvIni::Booleana:
            if (valor != "0" && valor != "1") recusar("0 ou 1");
            return valor;
        case TTipoChavePdvIni::Inteira: {
            const auto n = LerInteiro(valor);
            if (!n || *n < c.minimo || *n > c.maximo)
                recusar("número de " + std::to_string(c.minimo) + " a " + std::to_string(c.maximo));
            // Stored from the parsed number, not the typed text.
            return std::to_string(*n);
        }
        case TTipoChavePdvIni::Real:
            // A comma is taken as the decimal point: "0,07" passes the check and is stored as
            // "0.07".
            if (!LerReal(TrocarTodos(valor, ",", "."), '.')) recusar("número, como 0.07");
            return TrocarTodos(valor, ",", ".");
    }
    // Reached only if the type holds a value outside the listed cases.
    return valor;
}

void Ver(TContexto& c) {
    // With no parameter, no section filter applies and every equipment key is listed.
    const std::string secao = c.parametros.empty() ? std::string() : c.parametros[0];
    const TArquivoIni ini(ArquivoPdvIni());
    QJsonArray chaves;
    for (const TChavePdvIni& chave : sat::ChavesPdvIniEquipamento()) {
        if (!secao.empty() && !DaSecao(chave, secao)) continue;
        QJsonObject linha{{"secao", chave.secao}, {"chave", chave.chave}, {"secreta", chave.secreta}};
        // A missing key is told apart from an empty one: missing gives JSON null, empty gives "".
        if (!ini.ExisteChave(chave.secao, chave.chave)) {
            linha.insert("valor", QJsonValue::Null);
            c.saida.Texto(Nome(chave) + " (ausente)");
        } else {
            const std::string valor = ini.LerTexto(chave.secao, chave.chave, "");
            // An empty secret is shown as empty rather than masked, so an unset secret is visible.
            const std::string mostrado = chave.secreta && !valor.empty() ? kSegredo : valor;
            linha.insert("valor", Json(mostrado));
            c.saida.Texto(Nome(chave) + "=" + mostrado);
        }
        chaves.append(linha);
    }
    // Nothing was listed, as with a section name that matches no known section.
    if (chaves.isEmpty())
        throw EFalhaComando(TCodigoSaida::Argumentos, "seção desconhecida: " + secao + " (" + SecoesConhecidas() + ")");
    c.saida.Resultado().insert("chaves", chaves);
}

// O valor: o terceiro parâmetro ou uma linha da entrada padrão (sem eco no terminal); o de uma
// chave secreta só pela entrada padrão, que ninguém vê na lista de processos
std::string ValorDado(TContexto& c, const TChavePdvIni& chave) {
    // Parameters are section, key, value; a third one means the value came on the command line.
    if (c.parametros.size() > 2) {
        if (chave.secreta)
            throw EFalhaComando(TCodigoSaida::Argumentos,
                                Nome(chave) +
                                    " é secreta: informe o valor pela entrada padrão, não na linha de "
                                    "comando."_cp);
        return c.parametros[2];
    }
    if (!c.entrada) throw EFalhaComando(TCodigoSaida::Argumentos, "falta o valor de "_cp + Nome(chave));
    // The prompt goes to the terminal stream, not to the command's output, and only when input is
    // interactive.
    if (EntradaInterativa() && c.terminal) *c.terminal << ParaTerminal(Nome(chave)) << ": " << std::flush;
    const auto linha = LerLinhaSemEco(*c.entrada);
    if (!linha) throw EFalhaComando(TCodigoSaida::Argumentos, "falta na entrada padrão o valor de "_cp + Nome(chave));
    return DoTerminal(*linha);
}

void Definir(TContexto& c) {
    // The key is resolved first, so an unknown key fails before any value is read or prompted for.
    const TChavePdvIni& chave = Chave(c.parametros[0], c.parametros[1]);
    // The value is checked before the file is opened, so an invalid value leaves PDV.INI
    // unchanged.
    const std::string valor = ValorConferido(chave, ValorDado(c, chave));
    TArquivoIni ini(ArquivoPdvIni());
    ini.GravarTexto(chave.secao, chave.chave, valor);
    ini.Salvar();
    // Unlike Ver, a secret is masked here even when the stored value is empty.
    const std::string mostrado = chave.secreta ? kSegredo : valor;
    c.saida.Resultado().insert("secao", chave.secao);
    c.saida.Resultado().insert("chave", chave.chave);
    c.saida.Resultado().insert("valor", Json(mostrado));
    c.saida.Texto(Nome(chave) + "=" + mostrado + " gravado no PDV.INI");
}

// "ver" takes zero or one parameter (the section); "definir" takes two or three (section, key,
// optional value).
constexpr TComando kComandos[] = {
    {"pdvini ver", "[SECAO]", 0, 1, false, true, Ver,
     "mostra as chaves de equipamento do PDV.INI (SAT, PosPrinter, Emit, SwH, Rede); as secretas como ******"},
    {"pdvini definir", "SECAO CHAVE [VALOR]", 2, 3, true, true, Definir,
     "grava uma chave de equipamento do PDV.INI; sem VALOR, lê da entrada padrão (sem eco); as secretas "
     "(código de ativação, assinatura, senhas) só pela entrada padrão"},
};

}  // namespace

std::span<const TComando> ComandosPdvIni() { return kComandos; }

}  // namespace quir::cli
