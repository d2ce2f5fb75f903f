#pragma once

#include "edition/EtatPagine.h"

#include <QList>
#include <QString>

class QIODevice;

// The writers behind the exports. They read the bands' raw values, never the drawn pages, and
// each gives false once the progression reports a cancellation.

// What a line is, for the writers that say it.
enum class BandeExport { EnteteGroupe, Maitre, Detail, PiedGroupe, Resume };

// Walks every line of the body in print order (groups, rows, details, summary), reporting
// progress by rows; false when cancelled.
bool ParcourtCorps(
    const DescriptionEtat& etat,
    const std::function<void(const LigneEtat&, BandeExport, const ContexteVariables&)>& visiteur,
    const ProgressionEtat& progression);
// The cell of each column on that line (a cell covering several columns at its first), or null.
QList<const CelluleEtat*> CellulesParColonne(const LigneEtat& ligne, const DescriptionEtat& etat);

// CSV with ";": headings then the body; a text a spreadsheet would evaluate (= + - @) gets a
// leading single quote.
bool EcritCsv(const DescriptionEtat& etat, QIODevice& sortie, const ProgressionEtat& progression);
// Plain text in fixed-width columns: title, page header, headings, body.
bool EcritTexte(const DescriptionEtat& etat, QIODevice& sortie, const ProgressionEtat& progression);
// An HTML page holding one table; every stored text escaped.
bool EcritHtml(const DescriptionEtat& etat, QString& html, const ProgressionEtat& progression);
// Our XML: one <ligne> per line with its cells' raw values (see the README).
bool EcritXml(const DescriptionEtat& etat, QIODevice& sortie, const ProgressionEtat& progression);
// An .xlsx workbook of one sheet at `chemin`: headings (frozen) then the body, numbers as
// numbers, dates as dates, texts as strings. False with `erreur` empty when cancelled, with the
// library's reason when it fails.
bool EcritTableur(const DescriptionEtat& etat, const QString& chemin, const ProgressionEtat& progression,
                  QString& erreur);
