#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TdmDossier;

// Writes a new dossier at `chemin`, opens it with the trials' clock, lets `remplit` fill it and
// closes it. Throws std::runtime_error when a step is refused.
void CreeModele(const QString& chemin, const std::function<void(TdmDossier&)>& remplit);

// Opens the dossier as the program does (with `motPasse` when given), runs the checks every trial
// shares and then `suite`, and closes it: the faults found, empty when sound. A refused opening
// is a fault.
QStringList ControleDossier(const QString& chemin, const std::optional<QString>& motPasse = std::nullopt,
                            const std::function<QStringList(TdmDossier&)>& suite = {});

// The checks every trial shares on an open dossier: the engine's integrity check, then each
// account's stored balances and count against a recomputation from its operations.
QStringList ControleCommun(TdmDossier& dossier);

// Every row of the open dossier as ContenuBase gives them, without their rowid, sorted.
QStringList Contenu(TdmDossier& dossier);
// The same for a dossier file, opened and closed for it; throws when it does not open.
QStringList ContenuFichier(const QString& chemin, const std::optional<QString>& motPasse = std::nullopt);

// What differs between two contents, in a few lines.
QString DifferenceContenus(const QStringList& attendu, const QStringList& trouve);
