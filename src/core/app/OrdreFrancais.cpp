/*
 * Compares labels with a French, case-insensitive collator built once per thread, falling back to
 * exact text comparison when it sees them as equal.
 */
#include "app/OrdreFrancais.h"

#include <QCollator>
#include <QLocale>

namespace {

const QCollator& collateurFrancais() {
    thread_local const QCollator collateur = [] {
        QCollator c{QLocale(QLocale::French, QLocale::France)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collateur;
}

} // namespace

bool LibelleAvant(const QString& a, const QString& b) {
    const int ordre = collateurFrancais().compare(a, b);
    // The fallback to QString ordering keeps distinct texts from ever comparing equal.
    return ordre != 0 ? ordre < 0 : a < b;
}
