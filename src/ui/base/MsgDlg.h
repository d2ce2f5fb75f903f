#pragma once

#include "app/Verdict.h"
#include "base/TaskDialog.h"

#include <QString>

class DbError;
class QLineEdit;

// The five standard message boxes: each plays its sound, shows a task dialog owned by the
// active window (the main window when none is) and gives the button pressed. Details start
// shown. Arguments in order: title, instruction, text, footer icon, footer text, details.
QDialogButtonBox::StandardButton MessageAvertissement(const QString& titre, const QString& instruction,
                                                      const QString& texte,
                                                      IconeTache iconePied = IconeTache::Aucune,
                                                      const QString& pied = QString(),
                                                      const QString& details = QString());
QDialogButtonBox::StandardButton MessageErreur(const QString& titre, const QString& instruction,
                                               const QString& texte,
                                               IconeTache iconePied = IconeTache::Aucune,
                                               const QString& pied = QString(),
                                               const QString& details = QString());
QDialogButtonBox::StandardButton MessageInformation(const QString& titre, const QString& instruction,
                                                    const QString& texte,
                                                    IconeTache iconePied = IconeTache::Aucune,
                                                    const QString& pied = QString(),
                                                    const QString& details = QString());
QDialogButtonBox::StandardButton QuestionOuiNon(const QString& titre, const QString& instruction,
                                                const QString& texte,
                                                IconeTache iconePied = IconeTache::Aucune,
                                                const QString& pied = QString(),
                                                const QString& details = QString());
QDialogButtonBox::StandardButton QuestionOuiNonAnnuler(const QString& titre, const QString& instruction,
                                                       const QString& texte,
                                                       IconeTache iconePied = IconeTache::Aucune,
                                                       const QString& pied = QString(),
                                                       const QString& details = QString());

// The same boxes over a message given by a data module.
QDialogButtonBox::StandardButton MessageAvertissement(const ContenuMessage& message);
QDialogButtonBox::StandardButton MessageErreur(const ContenuMessage& message);
QDialogButtonBox::StandardButton MessageInformation(const ContenuMessage& message);
QDialogButtonBox::StandardButton QuestionOuiNon(const ContenuMessage& message);

// Shows `boite` with the check box "Ne plus afficher ce message à l'avenir" and gives the button
// pressed; ticked, it turns `afficher` off (the preference that asked for the box).
QDialogButtonBox::StandardButton ExecuteNePlusAfficher(TaskDialog& boite, bool& afficher);

// A typed text refused: the warning box, then the focus back in `champ` with its text selected,
// so that it is corrected there.
void RefuseTexte(QLineEdit* champ, const QString& titre, const QString& instruction, const QString& texte);

// A refusal in the box it names.
void AfficheRefus(const Refus& refus);

// The application's general error report: one error box for a database failure.
void AfficheErreurBase(const DbError& erreur);

// The window that owns the program's boxes: the active one, else the first main window.
QWidget* FenetreProprietaire();
