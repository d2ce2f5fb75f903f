#pragma once

#include "edition/DescriptionEtat.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A table of figures with labelled rows and columns, printed by the report engine. Columns that
// do not fit the page's width continue on the following pages, in slices: each slice starts a
// page with its column headings and repeats the row labels, so a ten-year monthly table prints
// whole at its stated column width instead of being squeezed.
struct TableauCroise {
    QString titreLibelles; // heading over the row labels
    QStringList colonnes;  // headings of the value columns
    struct Ligne {
        QString libelle;
        QList<std::optional<double>> valeurs; // one per column; nothing: a blank cell
        bool gras = false;
        bool filetDessus = false;
    };
    QList<Ligne> lignes;
};

// Sets the columns and bands of `etat` to print `tableau` (which must outlive the report): the
// label column `largeurLibelleMm` wide, then value columns `largeurColonneMm` wide, as many per
// page as the page's width holds.
void DecritTableauCroise(DescriptionEtat& etat, const TableauCroise& tableau, double largeurLibelleMm,
                         double largeurColonneMm);
