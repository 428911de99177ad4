#include "app/traducao_qt.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quir {

void PrepararAplicacao(QApplication& aplicacao) {
    // Datas e números dos diálogos do Qt como no Brasil, qualquer que seja o LANG da sessão (o ssh
    // traz en_US): "13/12/2026", não "13 Dec"
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    auto* traducao = new QTranslator(&aplicacao);
    if (traducao->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(traducao);
}

}  // namespace quir
