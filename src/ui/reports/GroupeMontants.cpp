/*
 * Builds the amount criteria group: two ticked direction boxes above a range of two amount editors
 * that start empty. completeFiltre copies the ticks and the editors' current amounts into a
 * FiltreOperations, so it reads the widgets at the moment it is called.
 */
#include "reports/GroupeMontants.h"

#include "base/EditeurMontant.h"
#include "base/Formulaire.h"

#include <QCheckBox>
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

TEditeurMontant* borne(const char* nom) {
    auto* e = new TEditeurMontant;
    e->setObjectName(QLatin1String(nom));
    e->setFixedWidth(110);
    // No amount at first, so the bound reads back as nothing until one is typed.
    e->setMontant(std::nullopt);
    return e;
}

} // namespace

TGroupeMontants::TGroupeMontants(const QString& titre, QWidget* parent)
    : QGroupBox(titre, parent), m_debits(caseCochee(QStringLiteral("Débits"), "cbDebits")),
      m_credits(caseCochee(QStringLiteral("Crédits"), "cbCredits")), m_minimum(borne("eMontantMinimum")),
      m_maximum(borne("eMontantMaximum")) {
    setObjectName(QStringLiteral("gbSens"));
    auto* colonne = new QVBoxLayout(this);
    auto* cases = new QHBoxLayout;
    cases->addWidget(m_debits);
    cases->addWidget(m_credits);
    cases->addStretch(1);
    colonne->addLayout(cases);
    auto* plage = new QHBoxLayout;
    plage->addWidget(LibelleChamp(QStringLiteral("Montant compris entre"), m_minimum));
    plage->addWidget(m_minimum);
    plage->addWidget(LibelleChamp(QStringLiteral("et"), m_maximum));
    plage->addWidget(m_maximum);
    plage->addStretch(1);
    colonne->addLayout(plage);
}

// Every call overwrites all four fields of the filter, whatever they held before.
void TGroupeMontants::completeFiltre(FiltreOperations& filtre) const {
    filtre.debits = m_debits->isChecked();
    filtre.credits = m_credits->isChecked();
    filtre.montantMinimum = m_minimum->montant();
    filtre.montantMaximum = m_maximum->montant();
}
