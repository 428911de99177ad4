/*
 * Maps an exception that ends a command to an exit code by its dynamic type, and builds the
 * standard failure for a final "no".
 */
#include "app/cli/falha.h"

#include "comum/erros.h"
#include "comum/paginacodigo.h"
#include "db/firebird.h"
#include "ecf/biblioteca_ecf.h"
#include "printing/device.h"
#include "printing/tipos_impressora.h"
#include "sat/erro.h"

namespace quir::cli {

EFalhaComando OperacaoNaoConfirmada() {
    return EFalhaComando(TCodigoSaida::NaoConcluido, "Operação não confirmada: nada foi feito."_cp);
}

TCodigoSaida CodigoDoErro(const std::exception& erro) {
    // The checks run in order; EFalhaComando brings its own code, and any type not listed ends as
    // NaoConcluido (7).
    if (const auto* falha = dynamic_cast<const EFalhaComando*>(&erro)) return falha->Codigo();
    if (dynamic_cast<const ERespostaNecessaria*>(&erro) || dynamic_cast<const EErroConversao*>(&erro))
        return TCodigoSaida::Argumentos;
    if (dynamic_cast<const EErroBanco*>(&erro)) return TCodigoSaida::Banco;
    // Library, SAT, printer and device errors map to SemResposta (5); no branch here returns
    // Recusado.
    if (dynamic_cast<const sat::EQuirSATErro*>(&erro) || dynamic_cast<const EErroBibliotecaECF*>(&erro) ||
        dynamic_cast<const EPosPrinterException*>(&erro) || dynamic_cast<const EQuirDeviceErro*>(&erro))
        return TCodigoSaida::SemResposta;
    return TCodigoSaida::NaoConcluido;
}

}  // namespace quir::cli
