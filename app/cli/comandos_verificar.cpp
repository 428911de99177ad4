// Verificação da estação pela linha de comando: as linhas da verificação, uma por conferência,
// e o código 7 quando alguma reprovou; o pacote de diagnóstico para o suporte
#include <ctime>
#include <filesystem>

#include "app/cli/comandos.h"
#include "app/cli/falha.h"
#include "app/verificacao/diagnostico.h"
#include "app/verificacao/verificacao_estacao.h"
#include "comum/datahora.h"
#include "comum/paginacodigo.h"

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
        throw EFalhaComando(TCodigoSaida::NaoConcluido, "a estação não passou em todas as verificações."_cp);
}

// Sem --saida: diagnostico-AAAAMMDD-HHNNSS.tar.gz na pasta atual
void Diagnostico(TContexto& c) {
    const std::filesystem::path arquivo = c.argumentos.saida.value_or(
        "diagnostico-" + FormatarDataHora("yyyymmdd-hhnnss", Agora()) + ".tar.gz");
    verificacao::GravarDiagnostico(arquivo);
    c.saida.Resultado().insert("arquivo", QString::fromStdString(arquivo.string()));
    c.saida.Texto("Pacote de diagnóstico gravado em "_cp + Utf8ParaCp1252(arquivo.string()));
}

constexpr TComando kComandos[] = {
    {"verificar", "", 0, 0, false, true, Verificar,
     "confere a estação sem gravar nada: banco, PDV.INI, registro do caixa, SAT e impressora de extrato "
     "(ou a impressora fiscal)"},
    {"diagnostico", "", 0, 0, false, true, Diagnostico,
     "pacote .tar.gz para o suporte (--saida ARQUIVO), com todo segredo mascarado"},
};

}  // namespace

std::span<const TComando> ComandosVerificacao() { return kComandos; }

}  // namespace quir::cli
