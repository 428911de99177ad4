#pragma once
// Forma canônica dos documentos assinados pelo SAT emulado (XML canônico 1.0, sem
// comentários): o texto sobre o qual o resumo e a assinatura são calculados, o mesmo que um
// verificador XML-DSig calcula a partir do documento.
#include <pugixml.hpp>

#include <string>

namespace quir::emulador {

// O elemento e a sua subárvore, com os namespaces herdados dos ancestrais
std::string Canonico(pugi::xml_node elemento);

}  // namespace quir::emulador
