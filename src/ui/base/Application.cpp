/*
 * Makes French (France) the default locale and installs Qt's own French texts when the qtbase
 * catalogue loads; otherwise the translator is discarded and Qt's texts stay untranslated.
 */
#include "base/Application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void InitialiseApplication(QApplication& application) {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    auto* traduction = new QTranslator(&application);
    if (traduction->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(traduction);
    else
        delete traduction;
}
