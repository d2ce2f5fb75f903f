#pragma once

#include "base/DialogueProprietes.h"
#include "edition/DescriptionEtat.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;
class TdmDossier;

// The base of the report dialogs: the criteria above OK / Annuler / Aide; OK checks them, runs
// the query and shows the result (the report's preview, or a chart window), after which the
// dialog stays open so the user can change the criteria and look again. A database failure shows
// the general error box and leaves the dialog open.
class TfDialogueEtat : public TfDialogueProprietes {
    Q_OBJECT
public:
    QString pageAide() const override { return m_pageAide; }
    void fixePageAide(const QString& page) { m_pageAide = page; }

    // The report the criteria give, its rows read; nothing when a check refused them (its
    // warning shown and the focus on the field), and nothing from a dialog that only draws charts.
    virtual std::optional<DescriptionEtat> prepareEtat() { return std::nullopt; }
    // The window that shows the result, child of the dialog: by default the preview of
    // prepareEtat's report; nothing when a check refused the criteria.
    virtual std::unique_ptr<TfAncModale> prepareResultat();
    // What OK does: the result, then its window.
    void imprime();

protected:
    TfDialogueEtat(TdmDossier& dossier, const QString& titre, QWidget* parent);

    TdmDossier& dossier() const { return m_dossier; }
    // The criteria go here, from top to bottom.
    QVBoxLayout* corps() const { return m_corps; }
    // A note at the top of the criteria.
    QLabel* ajouteNote(const QString& texte, const char* nom = "lNote");
    // The buttons, under the criteria; call once they are in place.
    void termine();
    // The warning of a refused criterion, with the focus on its field.
    void refuse(const ContenuMessage& message, QWidget* champ);

    // A new report with the variables every report has: LibelleDossier and today's date.
    DescriptionEtat nouvelEtat(const QString& titre) const;

private:
    TdmDossier& m_dossier;
    QString m_pageAide = QStringLiteral("Etats");
    QVBoxLayout* m_corps;
};
