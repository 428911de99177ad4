#pragma once
// Tabela do código nacional de identificação das impressoras fiscais por fabricante,
// modelo e versão de firmware.
#include <optional>
#include <string>
#include <string_view>

namespace quir {

struct TCodigoNacionalTabela {
    std::string MFD;                      // "S" ou "N"
    std::string CodigoNacional;           // vazio quando o firmware não está na tabela
    std::optional<std::string> Firmware;  // firmware reescrito (Daruma FS700)
};

// Primeira linha do modelo (comparado exatamente) e, nela, o primeiro firmware que casa;
// nullopt quando o modelo não está na tabela do fabricante
std::optional<TCodigoNacionalTabela> ProcurarCodigoNacional(std::string_view fabricante, std::string_view modelo,
                                                            std::string_view firmware);

}  // namespace quir
