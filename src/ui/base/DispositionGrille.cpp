/*
 * Maps stored column layouts to a QHeaderView through the field names in `champs`: restoring moves
 * and resizes sections, saving records each visible column's field and width in visual order.
 */
#include "base/DispositionGrille.h"

#include "store/LibParametres.h"

#include <QHeaderView>

void RestaureDispositionGrille(TdmParametres& parametres, const QString& nomGrille, QHeaderView& entete,
                               const QStringList& champs) {
    const auto disposition = parametres.LitDispositionGrille(nomGrille, int(champs.size()));
    int position = 0;
    for (const auto& colonne : disposition) {
        // Empty entries in the stored layout are skipped.
        if (!colonne)
            continue;
        const int logique = int(champs.indexOf(colonne->champ));
        // A field the model no longer has, or one beyond the header's sections, is skipped without
        // using up a position.
        if (logique < 0 || logique >= entete.count())
            continue;
        // For example, with champs [A, B, C] and a stored [C, A], C moves to visual 0, A to 1, and
        // B follows them.
        entete.moveSection(entete.visualIndex(logique), position++);
        // A stored width of zero or less keeps the section's current width.
        if (colonne->largeur > 0)
            entete.resizeSection(logique, colonne->largeur);
    }
}

void SauveDispositionGrille(TdmParametres& parametres, const QString& nomGrille, const QHeaderView& entete,
                            const QStringList& champs) {
    QList<ColonneGrille> colonnes;
    for (int visuel = 0; visuel < entete.count(); ++visuel) {
        const int logique = entete.logicalIndex(visuel);
        // Hidden sections and indices outside champs are left out of what is written.
        if (logique < 0 || logique >= champs.size() || entete.isSectionHidden(logique))
            continue;
        colonnes.append({champs.at(logique), entete.sectionSize(logique)});
    }
    parametres.SauveDispositionGrille(nomGrille, colonnes);
}
