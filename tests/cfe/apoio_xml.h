#pragma once
// Conferência de XML bem formado com o pugixml (oráculo dos testes)
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace quir::teste {

inline ::testing::AssertionResult BemFormado(const std::string& xml) {
    pugi::xml_document doc;
    auto r = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (r) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << r.description() << " na posição " << r.offset;
}

}  // namespace quir::teste
