#pragma once

#include "app/Verdict.h"
#include "base/AncModale.h"

#include <functional>

class QDialogButtonBox;
class QPlainTextEdit;
class QTabWidget;

// The base of the property dialogs: their tabs, one Notes tab, OK / Annuler / Aide, and one way
// to show a refusal with the focus on the refused field.
class TfDialogueProprietes : public TfAncModale {
    Q_OBJECT
public:
    // The help topic that Aide and F1 open; empty when the dialog has no Aide button (F1 then
    // opens the help contents).
    virtual QString pageAide() const { return {}; }

protected:
    explicit TfDialogueProprietes(QWidget* parent = nullptr);

    // The dialog's tab widget, named `nom`; created once, by the first call.
    QTabWidget* creeOnglets(const char* nom);
    QTabWidget* onglets() const { return m_onglets; }
    // Adds the page under `titre`, after creeOnglets().
    void ajouteOnglet(QWidget* page, const QString& titre);
    // The "Notes" tab (tsNotes): one plain-text editor named `nom`, under the caption `legende`
    // when given. Tab leaves the notes for the next field, as everywhere else in the form.
    QPlainTextEdit* ajouteOngletNotes(const char* nom, const QString& legende = QString());

    // "OK" (bOK, default, calling `valide`), "Annuler" (bAnnuler) and, when pageAide() names a
    // topic, "Aide" (bAide) opening it.
    QDialogButtonBox* creeBoutons(const std::function<void()>& valide);

    enum class GraviteRefus { Avertissement, Erreur };
    // Shows the refusal's box, then brings the tab holding `champ` forward and focuses it.
    void montreRefus(const ContenuMessage& refus, QWidget* champ,
                     GraviteRefus gravite = GraviteRefus::Avertissement);

private:
    QTabWidget* m_onglets = nullptr;
};
