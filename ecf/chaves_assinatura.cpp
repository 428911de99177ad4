/*
 * Supplies the signature key pair for the page: the pair stored in the database, the installation
 * default, or a new pair produced by the key library. AcaoChaves chooses among these by SAT mode
 * and by the radio choice. It writes a generated pair into the records, and turns any exception
 * into an operator message and nullopt.
 */
#include "ecf/chaves_assinatura.h"

#include "comum/erros.h"
#include "comum/instalacao.h"
#include "comum/paginacodigo.h"
#include "ecf/fabricantes/funcoes_chaves.h"

namespace quir {
namespace {

constexpr std::size_t kTamanhoChave = 256;
constexpr int32_t kSucessoChaves = 1;

}  // namespace

TChavesAssinatura ChavesPadrao() {
    const TInstalacao& inst = Instalacao();
    return {inst.chavePublicaPadrao, inst.chavePrivadaPadrao};
}

// value_or takes ChavesPadrao() as an evaluated argument, so the installation settings are read on
// every call, even when a stored pair exists.
TChavesAssinatura ChavesDoBanco(TDM& dm) { return dm.ChavesGravadas().value_or(ChavesPadrao()); }

TChavesAssinatura GeraChaves(TBibliotecasECF& bibliotecas, TDadosECF& dados, TOperador& operador,
                             const TChavesAssinatura& memos) {
    TBibliotecaDinamica& biblioteca = bibliotecas.Chaves();
    // Each buffer holds 256 blanks plus a terminating NUL; Texto() stops at the first NUL the
    // library writes.
    TBuffer publica(kTamanhoChave), privada(kTamanhoChave);
    // This code is overwritten by the next call; only genkkey's return is compared with 1.
    dados.Retorno = biblioteca.Chamar(funcoes_ecf::setLibType, 0);
    dados.Retorno = biblioteca.Chamar(funcoes_ecf::genkkey, publica.Dados(), privada.Dados());
    if (dados.Retorno != kSucessoChaves) {
        operador.Mensagem("Erro ao Gerar as Chaves Públicas e Privadas."_cp);
        return memos;
    }
    return {publica.Texto(), privada.Texto()};
}

std::optional<TChavesAssinatura> AcaoChaves(TDM& dm, TBibliotecasECF& bibliotecas, TOperador& operador, bool modoSAT,
                                            TGeraChaves gerar, const TChavesAssinatura& memos) {
    if (modoSAT) {
        operador.Mensagem("Opção não disponível para SAT..."_cp);
        return std::nullopt;
    }
    try {
        if (gerar == TGeraChaves::gcNao) return ChavesDoBanco(dm);
        TChavesAssinatura chaves = GeraChaves(bibliotecas, dm.DadosECF, operador, memos);
        // When generation fails, GeraChaves returns the memo texts, and those texts are what gets
        // written here.
        dm.GravarChavesEmTodas(chaves);
        return chaves;
    } catch (const std::exception& erro) {
        operador.MostrarErro(erro);
        return std::nullopt;
    }
}

void RecusaChaveSim(TOperador& operador) { operador.Mensagem("Opção disponível apenas para desenvolvimento."_cp); }

}  // namespace quir
