// Verificação da estação pela linha de comando: as linhas da verificação, uma por conferência,
// e o código 7 quando alguma reprovou
#include "app/cli/comandos.h"
#include "app/cli/falha.h"
#include "app/verificacao/verificacao_estacao.h"

namespace quir::cli {
namespace {

void Verificar(TContexto& c) {
    const auto linhas = verificacao::VerificarEstacao();
    QJsonArray lista;
    for (const verificacao::TLinhaVerificacao& l : linhas) {
        c.saida.TextoUtf8(verificacao::TextoLinha(l));
        QJsonObject item{{"nome", Json(l.nome)}, {"passou", l.passou}, {"detalhe", Json(l.detalhe)}};
        if (!l.passou) item.insert("conselho", Json(l.conselho));
        lista.append(item);
    }
    c.saida.Resultado().insert("verificacoes", lista);
    if (!verificacao::EstacaoAprovada(linhas))
        throw EFalhaComando(TCodigoSaida::NaoConcluido, "a estação não passou em todas as verificações.");
}

constexpr TComando kComandos[] = {
    {"verificar", "", 0, 0, false, true, Verificar,
     "confere a estação sem gravar nada: banco, PDV.INI, registro do caixa, SAT, impressora de extrato"},
};

}  // namespace

std::span<const TComando> ComandosVerificacao() { return kComandos; }

}  // namespace quir::cli
