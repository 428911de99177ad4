// Respostas malformadas das impressoras fiscais: tabela de alíquotas, estado da Epson,
// números e a tabela do código nacional nunca derrubam o programa
#include <cstddef>
#include <cstdint>
#include <string>

#include "comum/erros.h"
#include "ecf/aliquotas_ecf.h"
#include "ecf/codigo_nacional.h"
#include "ecf/mensagens_ecf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho) {
    std::string texto(reinterpret_cast<const char*>(dados), tamanho);
    quir::TGradeAliquotas grade;
    quir::InterpretaAliquotasECF(texto, grade);
    if (grade.Linhas.size() < 2) __builtin_trap();
    quir::EstadoImpressoraEpson(texto);
    quir::EstadoFiscalEpson(texto);
    quir::ProcurarCodigoNacional(texto.substr(0, 2), texto.size() > 2 ? texto.substr(2) : "", texto);
    for (int casas : {0, 2, 3}) {
        try {
            quir::FormataNumero(texto, 2, casas);
        } catch (const quir::EErroConversao&) {
        }
    }
    return 0;
}
