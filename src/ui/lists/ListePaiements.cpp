/*
 * Builds the payment-method dialog on top of TfListeSaisie: a list of labels, filled by
 * TModeleLibelles from TdmPaiements, beside a single label field. The base class runs the row
 * lifecycle and calls back the overrides here. remplitListe refills the model, chargeLigne shows a
 * row, enregistre and supprimeLigne write through TdmPaiements, and reprendSaisie puts the focus
 * back in the field. In the constructor, installeListe must come before rechargeListe, because
 * showing a row looks it up through the installed view.
 */
#include "lists/ListePaiements.h"

#include "lists/LibPaiements.h"
#include "lists/ModelesListes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

TfListePaiements::TfListePaiements(TdmPaiements& paiements, QWidget* parent)
    : TfListeSaisie(QStringLiteral("PaiementsListe"), &TdmPaiements::QuestionEnregistrement, parent),
      m_paiements(paiements) {
    setObjectName(QStringLiteral("fListePaiements"));
    setWindowTitle(QStringLiteral("Modes de paiement"));

    m_modele = new TModeleLibelles(this);
    m_liste = new QListView(this);
    m_liste->setObjectName(QStringLiteral("lbPaiements"));
    m_liste->setModel(m_modele);
    m_liste->setMinimumSize(220, 260);

    m_eLibelle = new QLineEdit(this);
    m_eLibelle->setObjectName(QStringLiteral("eLibellePaiement"));
    m_eLibelle->setMaxLength(LONGUEUR_LIBELLE_PAIEMENT);
    m_eLibelle->setMinimumWidth(220);
    auto* lLibelle = new QLabel(QStringLiteral("&Libellé:"), this);
    lLibelle->setObjectName(QStringLiteral("lLibellePaiement"));
    lLibelle->setBuddy(m_eLibelle);
    // textEdited fires only on typing, not on setText, so loading a row into the field never
    // starts a modification.
    connect(m_eLibelle, &QLineEdit::textEdited, this, &TfListePaiements::commenceModification);

    auto* champs = new QVBoxLayout;
    champs->addWidget(lLibelle);
    champs->addWidget(m_eLibelle);
    champs->addStretch(1);
    auto* haut = new QHBoxLayout;
    haut->addWidget(m_liste, 1);
    haut->addLayout(champs);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(haut, 1);
    layout->addWidget(creeBoutons(QStringLiteral("&Ajouter"), QStringLiteral("&Supprimer")));

    // With true, moving into the list from the keyboard also runs the pending-changes check.
    installeListe(m_liste, true);
    // An invalid key shows the first row, or no row when there are no payment methods yet.
    rechargeListe(QVariant());
    m_liste->setFocus();
}

void TfListePaiements::remplitListe() {
    m_modele->remplit(m_paiements.ListePaiements());
}

void TfListePaiements::chargeLigne(const QVariant& cle) {
    // The label is read from the model just filled by remplitListe, not from TdmPaiements; a code
    // the model lacks gives an empty field.
    m_eLibelle->setText(cle.isValid() ? m_modele->libelle(cle.toInt()) : QString());
    // The field is disabled only when no row is shown and none is being created, for example on an
    // empty list.
    m_eLibelle->setEnabled(champsActifs(cle));
}

QVariant TfListePaiements::enregistre() {
    // codeEnSaisie gives −1 during a creation; a refused save returns an invalid key, so the base
    // keeps the row in edition.
    return cleEnregistree(m_paiements.EnregistrePaiement(codeEnSaisie(), m_eLibelle->text()));
}

bool TfListePaiements::supprimeLigne(const QVariant& cle) {
    // The lambda captures cle by reference and is called inside supprimeSiConfirme, only after the
    // Yes answer.
    return supprimeSiConfirme(TdmPaiements::QuestionSuppression(),
                              [&] { return m_paiements.SupprimePaiement(cle.toInt()); });
}

void TfListePaiements::reprendSaisie() {
    m_eLibelle->setFocus();
}
