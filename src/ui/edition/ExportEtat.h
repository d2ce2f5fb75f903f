#pragma once

#include "edition/EtatPagine.h"

#include <QList>
#include <QString>

// The kinds of file a report exports to.
enum class FormatExport { Pdf, Html, Tableur, Xml, TexteRiche, Csv, Texte };

// A kind as the save dialog offers it.
struct DescriptionFormat {
    FormatExport format;
    QString filtre;  // "Document PDF (*.pdf)"
    QString suffixe; // without the dot
};
// Every kind, in the order of the save dialog's filters.
const QList<DescriptionFormat>& FormatsExport();

// What an export gave. On a failure `raison` says why in French and `details` holds the system's
// words; a cancelled or failed export leaves no file under the target name.
struct ResultatExport {
    enum class Etat { Fait, Annule, Echec };
    Etat etat = Etat::Fait;
    QString raison;
    QString details;
};

// Writes the report to `chemin` through a save file: nothing appears under that name until the
// whole file is written; the progression may cancel it.
ResultatExport ExporteEtat(const TEtatPagine& etat, FormatExport format, const QString& chemin,
                           const ProgressionEtat& progression = {});
