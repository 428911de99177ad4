/*
 * Talks to the CUPS print service. It lists the installed destinations and sends bytes to a
 * printer as a raw job, so the printer receives them unchanged.
 */
#include "printing/spooler.h"

#include <cups/cups.h>

namespace quir {

std::vector<TImpressoraInstalada> ImpressorasInstaladas() {
    cups_dest_t* destinos = nullptr;
    int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinos);
    std::vector<TImpressoraInstalada> lista;
    for (int i = 0; i < n; ++i) {
        // Instances of a destination are skipped, so each printer appears once, under its base
        // name.
        if (destinos[i].instance) continue;
        lista.push_back({destinos[i].name, destinos[i].is_default != 0});
    }
    cupsFreeDests(n, destinos);
    return lista;
}

std::optional<std::string> ImprimirBruto(const std::string& impressora, const std::string& documento,
                                         std::string_view dados) {
    // Each failing step returns the text of cupsLastErrorString, and success returns nullopt.
    int trabalho = cupsCreateJob(CUPS_HTTP_DEFAULT, impressora.c_str(), documento.c_str(), 0, nullptr);
    if (trabalho == 0) return std::string(cupsLastErrorString());
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, impressora.c_str(), trabalho, documento.c_str(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE)
        return std::string(cupsLastErrorString());
    bool escreveu = cupsWriteRequestData(CUPS_HTTP_DEFAULT, dados.data(), dados.size()) == HTTP_STATUS_CONTINUE;
    // The document is finished even when the write failed, so the job opened above is closed
    // before the error is reported.
    bool terminou = cupsFinishDocument(CUPS_HTTP_DEFAULT, impressora.c_str()) == IPP_STATUS_OK;
    if (!escreveu || !terminou) return std::string(cupsLastErrorString());
    return std::nullopt;
}

}  // namespace quir
