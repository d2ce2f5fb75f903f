/*
 * Holds the filter groups shared by the report dialogs: a state group whose boxes the caller
 * lists, and an amount group whose range caption the caller gives. Both build their check boxes
 * ticked. The state group returns the codes of ticked boxes, and the amount group writes its ticks
 * and bounds into a FiltreOperations.
 */
#include "reports/GroupesFiltre.h"

#include "base/EditeurMontant.h"
#include "base/Formulaire.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QCheckBox* caseCochee(const QString& texte, const char* nom) {
    auto* c = new QCheckBox(texte);
    c->setObjectName(QLatin1String(nom));
    c->setChecked(true);
    return c;
}

} // namespace

TGroupeEtats::TGroupeEtats(const QList<Case>& cases, QWidget* parent)
    : QGroupBox(QStringLiteral("Etat des opérations"), parent) {
    setObjectName(QStringLiteral("gbEtats"));
    auto* grille = new QGridLayout(this);
    for (const Case& c : cases) {
        QCheckBox* boite = caseCochee(QString::fromUtf8(c.texte), c.nom);
        // The rank of the box about to be added, so boxes fill a two-column grid row by row: ranks
        // 0 and 1 on row 0, rank 2 on row 1.
        const int rang = int(m_cases.size());
        grille->addWidget(boite, rang / 2, rang % 2);
        m_cases << std::pair{boite, c.etat};
    }
}

QList<int> TGroupeEtats::etats() const {
    QList<int> etats;
    for (const auto& [boite, etat] : m_cases)
        if (boite->isChecked())
            etats << etat;
    return etats;
}

TGroupeMontants::TGroupeMontants(const QString& libelleEntre, const QString& titre, QWidget* parent)
    : QGroupBox(titre, parent), m_debits(caseCochee(QStringLiteral("Débits"), "cbDebits")),
      m_credits(caseCochee(QStringLiteral("Crédits"), "cbCredits")), m_minimum(new TEditeurMontant),
      m_maximum(new TEditeurMontant) {
    setObjectName(QStringLiteral("gbSens"));
    auto* colonne = new QVBoxLayout(this);
    auto* cases = new QHBoxLayout;
    cases->addWidget(m_debits);
    cases->addWidget(m_credits);
    cases->addStretch(1);
    colonne->addLayout(cases);
    m_minimum->setObjectName(QStringLiteral("eMontantMinimum"));
    m_maximum->setObjectName(QStringLiteral("eMontantMaximum"));
    // Both bounds get the same width and start empty, so an untouched range reads back as no
    // amounts.
    for (TEditeurMontant* e : {m_minimum, m_maximum}) {
        e->setFixedWidth(110);
        e->setMontant(std::nullopt);
    }
    auto* plage = new QHBoxLayout;
    plage->addWidget(LibelleChamp(libelleEntre, m_minimum));
    plage->addWidget(m_minimum);
    plage->addWidget(LibelleChamp(QStringLiteral("et"), m_maximum));
    plage->addWidget(m_maximum);
    plage->addStretch(1);
    colonne->addLayout(plage);
}

// All four fields of the filter are overwritten on each call.
void TGroupeMontants::appliqueA(FiltreOperations& filtre) const {
    filtre.debits = m_debits->isChecked();
    filtre.credits = m_credits->isChecked();
    filtre.montantMinimum = m_minimum->montant();
    filtre.montantMaximum = m_maximum->montant();
}
