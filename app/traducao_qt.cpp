#include "app/traducao_qt.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace quir {

void PrepararAplicacao(QApplication& aplicacao) {
    auto* traducao = new QTranslator(&aplicacao);
    if (traducao->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(traducao);
}

}  // namespace quir
