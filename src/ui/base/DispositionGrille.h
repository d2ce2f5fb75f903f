#pragma once

#include <QStringList>

class QHeaderView;
class TdmParametres;

// A grid's column order and widths kept in the dossier's preferences under the grid's name.
// `champs` names the model's columns in the model's order; a stored field the model no longer
// has is passed over, and columns the layout does not name keep their place after it.
void RestaureDispositionGrille(TdmParametres& parametres, const QString& nomGrille, QHeaderView& entete,
                               const QStringList& champs);
// Writes the columns in their visual order with their widths (hidden columns are left out).
void SauveDispositionGrille(TdmParametres& parametres, const QString& nomGrille, const QHeaderView& entete,
                            const QStringList& champs);
