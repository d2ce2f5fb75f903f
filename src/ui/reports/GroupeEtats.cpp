/*
 * Builds the group of state check boxes for report filters, each box tied to an EtatOperation code
 * and ticked at first. etats() then reads back the codes of the boxes still ticked, in the order
 * the boxes were added.
 */
#include "reports/GroupeEtats.h"

#include "accounts/LibOperations.h"

#include <QCheckBox>
#include <QGridLayout>

TGroupeEtats::TGroupeEtats(bool avecAnnulees, QWidget* parent)
    : QGroupBox(QStringLiteral("Etat des opérations"), parent) {
    setObjectName(QStringLiteral("gbEtats"));
    struct Case {
        const char* texte;
        const char* nom;
        int etat;
    };
    QList<Case> cases{{"Rapprochées", "cbRapprochees", ETAT_POINTEE},
                      {"Non rapprochées", "cbNonRapprochees", ETAT_NON_POINTEE}};
    if (avecAnnulees)
        cases << Case{"Annulées", "cbAnnulees", ETAT_ANNULEE};
    cases << Case{"A venir", "cbAVenir", ETAT_DIFFEREE};
    auto* grille = new QGridLayout(this);
    for (const Case& c : cases) {
        auto* boite = new QCheckBox(QString::fromUtf8(c.texte));
        boite->setObjectName(QLatin1String(c.nom));
        boite->setChecked(true);
        // Two boxes per row, filled left to right: the third box (index 2) goes to row 1, column
        // 0.
        grille->addWidget(boite, int(m_cases.size()) / 2, int(m_cases.size()) % 2);
        m_cases << std::pair(boite, c.etat);
    }
}

QList<int> TGroupeEtats::etats() const {
    QList<int> etats;
    for (const auto& [boite, etat] : m_cases)
        if (boite->isChecked())
            etats << etat;
    return etats;
}
