/*
 * Base of the report dialogs: the criteria are stacked in one vertical layout, and termine appends
 * the buttons, whose OK runs imprime. imprime builds the result through prepareResultat inside
 * ExecuteCommande, under the window's title. The result window is opened only when the command
 * succeeded and something was built.
 */
#include "reports/DialogueEtat.h"

#include "app/Horloge.h"
#include "base/Commande.h"
#include "base/Formulaire.h"
#include "dossier/Dossier.h"
#include "edition/ApercuEtat.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

TfDialogueEtat::TfDialogueEtat(TdmDossier& dossier, const QString& titre, QWidget* parent)
    : TfDialogueProprietes(parent), m_dossier(dossier), m_corps(new QVBoxLayout(this)) {
    setWindowTitle(titre);
}

QLabel* TfDialogueEtat::ajouteNote(const QString& texte, const char* nom) {
    QLabel* note = Libelle(texte);
    note->setObjectName(QLatin1String(nom));
    note->setWordWrap(true);
    m_corps->addWidget(note);
    return note;
}

void TfDialogueEtat::termine() {
    // The stretch sits between the criteria and the buttons, so extra height goes to the gap and
    // the buttons stay at the bottom.
    m_corps->addStretch(1);
    m_corps->addWidget(creeBoutons([this] { imprime(); }));
}

void TfDialogueEtat::refuse(const ContenuMessage& message, QWidget* champ) {
    montreRefus(message, champ);
}

DescriptionEtat TfDialogueEtat::nouvelEtat(const QString& titre) const {
    DescriptionEtat etat;
    etat.titre = titre;
    etat.dateEdition = m_dossier.horloge().aujourdhui();
    etat.variables.insert(QStringLiteral("LibelleDossier"), m_dossier.DonneNomFichier());
    return etat;
}

std::unique_ptr<TfAncModale> TfDialogueEtat::prepareResultat() {
    std::optional<DescriptionEtat> etat = prepareEtat();
    if (!etat)
        return nullptr;
    return std::make_unique<TfApercuEtat>(std::move(*etat), this);
}

void TfDialogueEtat::imprime() {
    std::unique_ptr<TfAncModale> resultat;
    // The lambda fills resultat by reference and returns an empty Donnees; the window travels out
    // through resultat.
    const IssueCommande issue = ExecuteCommande({windowTitle(), [&] {
                                                     resultat = prepareResultat();
                                                     return Donnees{};
                                                 }});
    // resultat is null when a check refused the criteria. When the command fails, nothing is shown
    // either and the dialog stays open.
    if (issue && resultat)
        resultat->execute();
}
