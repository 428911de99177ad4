// Qualquer texto de coluna vai ao pacote XML e volta (em UTF-8) por um leitor de XML
#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "comum/paginacodigo.h"
#include "db/exportacao.h"

namespace {

// Só a coluna que recebe o texto: os metadados das outras não mudam com a entrada
std::span<const quir::TColunaImpFiscal> ColunaModelo() {
    const auto colunas = quir::ColunasExportacaoImpFiscal();
    const auto coluna = std::find_if(colunas.begin(), colunas.end(),
                                     [](const quir::TColunaImpFiscal& c) { return c.nome == "IMP_MODELO"; });
    return {coluna, 1};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    std::string texto(reinterpret_cast<const char*>(dados), tamanho);
    if (texto.find('\0') != std::string::npos) return 0;
    std::vector<quir::TRegistroImpFiscal> linhas(1);
    linhas[0].Definir("IMP_MODELO", texto);
    std::string xml = quir::PacoteXML(ColunaModelo(), linhas);
    for (unsigned char c : xml)
        if (c >= 0x80) std::abort();
    pugi::xml_document doc;
    if (!doc.load_string(xml.c_str())) std::abort();
    pugi::xml_attribute valor = doc.child("DATAPACKET").child("ROWDATA").child("ROW").attribute("IMP_MODELO");
    // Os controles que o XML 1.0 não aceita viram brancos; o resto volta igual
    std::string esperado = texto;
    for (char& c : esperado)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') c = ' ';
    if (quir::Cp1252ParaUtf8(esperado) != valor.value()) std::abort();
    return 0;
}
