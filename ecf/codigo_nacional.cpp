/*
 * Looks up a fiscal printer's national identification code in a fixed table keyed by manufacturer
 * code, model and firmware text. The table is scanned in order. The first row matching
 * manufacturer and model fixes the MFD flag. The first row of that model whose firmware matches
 * supplies the code and, on some rows, a replacement firmware text. A listed model with no
 * matching firmware still gives a result with an empty code; an unlisted model gives nullopt.
 */
#include "ecf/codigo_nacional.h"

namespace quir {
namespace {

// Firmware "*" casa com qualquer versão; nullptr não casa com nenhuma (modelo sem código)
struct TLinha {
    // Manufacturer code, compared exactly, as in "BE", "DA" or "EL".
    const char* fabricante;
    const char* modelo;
    // "S" or "N"; only the value from the model's first row reaches the result.
    const char* mfd;
    // Compared exactly, so case and leading zeros matter: "0305", "VER.0300" and "VER0315" are
    // distinct entries.
    const char* firmware;
    const char* codigo;
    // Firmware text reported in place of the one read; nullptr leaves the result's Firmware empty.
    const char* firmwareNovo;
};

// The search returns the first matching row, so row order decides ties. Example: DA "FS345" lists
// "122" and "0122" as separate rows, both giving 080505. The BE 4610-KR4 and 4679-3B4 rows have
// nullptr firmware, so they only yield MFD "S" with an empty code.
constexpr TLinha kTabela[] = {
    {"BE", "MP20FI", "N", "0305", "030502", nullptr},
    {"BE", "MP20FI", "N", "0310", "030503", nullptr},
    {"BE", "MP20FI", "N", "VER.0300", "030501", nullptr},
    {"BE", "MP20FI", "N", "VER0315", "030504", nullptr},
    {"BE", "MP20FI", "N", "VER0322", "030505", nullptr},
    {"BE", "MP20FI", "N", "VER0325", "030506", nullptr},
    {"BE", "MP20FI", "N", "VER0326", "030507", nullptr},
    {"BE", "MP40FI", "N", "212", "031201", nullptr},
    {"BE", "MP40FI", "N", "213", "031202", nullptr},
    {"BE", "MP40FI", "N", "0305", "031302", nullptr},
    {"BE", "MP40FI", "N", "0310", "031303", nullptr},
    {"BE", "MP40FI", "N", "VER.0300", "031301", nullptr},
    {"BE", "MP40FI", "N", "VER0321", "031304", nullptr},
    {"BE", "MP40FI", "N", "0300", "031401", nullptr},
    {"BE", "MP25FI", "N", "010000", "031001", nullptr},
    {"BE", "MP25FI", "N", "010101", "031002", nullptr},
    {"BE", "MP25FI", "N", "010202", "031003", nullptr},
    {"BE", "MP25FI", "N", "010302", "031004", nullptr},
    {"BE", "MP50FI", "N", "010000", "031602", nullptr},
    {"BE", "MP50FI", "N", "212", "031601", nullptr},
    {"BE", "MP2000FI", "S", "010000", "030801", nullptr},
    {"BE", "MP2000FI", "S", "010001", "030802", nullptr},
    {"BE", "MP2000FI", "S", "010101", "030803", nullptr},
    {"BE", "MP2000FI", "S", "010202", "030804", nullptr},
    {"BE", "MP2000FI", "S", "010302", "030805", nullptr},
    {"BE", "MP2000FI", "S", "010303", "030806", nullptr},
    {"BE", "MP2100FI", "S", "010000", "030901", nullptr},
    {"BE", "MP2100FI", "S", "010100", "030902", nullptr},
    {"BE", "MP3000FI", "S", "010000", "031901", nullptr},
    {"BE", "MP4000FI", "S", "010000", "041901", nullptr},
    {"BE", "MP6000FI", "S", "010000", "031701", nullptr},
    {"BE", "MP6000FI", "S", "010101", "031702", nullptr},
    {"BE", "MP6000FI", "S", "010202", "031703", nullptr},
    {"BE", "MP6000FI", "S", "010302", "031704", nullptr},
    {"BE", "MP6000FI", "S", "010303", "031705", nullptr},
    {"BE", "MP6100FI", "S", "010102", "031801", nullptr},
    {"BE", "MP6100FI", "S", "010302", "031802", nullptr},
    {"BE", "4610-KR4", "S", nullptr, "", nullptr},
    {"BE", "4679-3B4", "S", nullptr, "", nullptr},
    {"DA", "FS345", "N", "100", "080501", nullptr},
    {"DA", "FS345", "N", "111", "080503", nullptr},
    {"DA", "FS345", "N", "120", "080504", nullptr},
    {"DA", "FS345", "N", "122", "080505", nullptr},
    {"DA", "FS345", "N", "0122", "080505", nullptr},
    {"DA", "FS345", "N", "V110", "080502", nullptr},
    {"DA", "FS318", "N", "110", "080302", nullptr},
    {"DA", "FS318", "N", "120", "080303", nullptr},
    {"DA", "FS318", "N", "V100", "080301", nullptr},
    {"DA", "FS2000", "N", "100", "080101", nullptr},
    {"DA", "FS2000", "N", "101", "080102", nullptr},
    {"DA", "FS600", "S", "010100", "080801", nullptr},
    {"DA", "FS600", "S", "010200", "080802", nullptr},
    {"DA", "FS600", "S", "010300", "080803", nullptr},
    {"DA", "FS600", "S", "010400", "080804", nullptr},
    {"DA", "FS600", "S", "010500", "080805", nullptr},
    {"DA", "FS700 M", "S", "*", "081101", "010100"},
    {"DA", "FS700 L", "S", "*", "081001", "010100"},
    {"DA", "FS700 H", "S", "*", "081201", "010100"},
    {"EL", "ELGIN FIT", "S", "010008", "140702", nullptr},
    {"EL", "IF 6000TH", "S", "010008", "141102", nullptr},
    {"EL", "ECF PDV FX7", "S", "010007", "141201", nullptr},
    {"EL", "X5", "S", "010007", "141301", nullptr},
    {"EL", "ZPM/1 FIT LOGGER", "S", "030304", "491207", nullptr},
    {"EL", "ZPM/2EFC LOGGER", "S", "030304", "491307", nullptr},
};

// nullptr firmware never matches, so such rows only set MFD. "*" matches any firmware, including
// empty text.
bool Casa(const TLinha& linha, std::string_view firmware) {
    if (!linha.firmware) return false;
    return std::string_view(linha.firmware) == "*" || firmware == linha.firmware;
}

}  // namespace

std::optional<TCodigoNacionalTabela> ProcurarCodigoNacional(std::string_view fabricante, std::string_view modelo,
                                                            std::string_view firmware) {
    std::optional<TCodigoNacionalTabela> resultado;
    for (const TLinha& linha : kTabela) {
        if (fabricante != linha.fabricante || modelo != linha.modelo) continue;
        // Created at the model's first row, so MFD comes from that row even when a later row
        // supplies the code.
        if (!resultado) resultado = TCodigoNacionalTabela{linha.mfd, "", std::nullopt};
        if (!Casa(linha, firmware)) continue;
        resultado->CodigoNacional = linha.codigo;
        // Example: DA "FS700 M" with any firmware yields code 081101 and Firmware "010100".
        if (linha.firmwareNovo) resultado->Firmware = linha.firmwareNovo;
        return resultado;
    }
    // Here the result is either nullopt (model absent) or MFD with an empty code and no Firmware.
    // Example: BE "MP20FI" with firmware "9999" gives MFD "N" and an empty code.
    return resultado;
}

}  // namespace quir
