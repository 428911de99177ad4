#pragma once
// Colunas da software house na linha de registro (PDV_IMPFISCAL), as mesmas no registro da ECF e
// no do SAT: o valor que cada uma guarda, antes da codificação, pela instalação
#include <string>
#include <utility>
#include <vector>

#include "comum/instalacao.h"

namespace quir::teste {

using TColunasEsperadas = std::vector<std::pair<const char*, std::string>>;

inline TColunasEsperadas ColunasSoftwareHouseEsperadas(const TInstalacao& inst) {
    return {
        {"IMP_CNPJ_QUIR", inst.shCNPJ},
        {"IMP_INSC_ESTADUAL_QUIR", "ISENTO"},
        {"IMP_INSC_MUNICIPAL_QUIR", inst.shInscricaoMunicipal},
        {"IMP_DESCRICAO_QUIR", inst.shRazaoSocial},
        {"IMP_ENDERECO_QUIR", inst.shEndereco},
        {"IMP_TELEFONE_QUIR", inst.shTelefone},
        {"IMP_NOME_CONTATO_QUIR", inst.shContato},
        {"IMP_NOME_PAF_ECF", "ARKELO PDV-ECF-TEF"},
        {"IMP_VERSAO_PAF_ECF", "MG02"},
        {"IMP_NOME_EXECUTAVEL", "PDV.EXE"},
    };
}

}  // namespace quir::teste
