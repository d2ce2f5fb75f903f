/*
 * Dialog for the account balance chart. The constructor puts a period selector beside two radio
 * groups: annual or monthly, and the balance type. prepareResultat checks the period, narrows it
 * to the effective range under an hourglass, and returns a chart. That chart's callback reads the
 * balances with the options chosen at the time of the call.
 */
#include "reports/EtatEvolutionSoldesComptes.h"

#include "base/Sablier.h"
#include "dossier/Dossier.h"
#include "reports/AnalysesPeriodes.h"
#include "reports/GraphiqueEvolutionSoldesComptes.h"
#include "reports/GroupePeriode.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The button is created without a parent; adding it to a group box's layout reparents it.
QRadioButton* bouton(const QString& texte, const char* nom) {
    auto* b = new QRadioButton(texte);
    b->setObjectName(QLatin1String(nom));
    return b;
}

QGroupBox* groupe(const QString& titre, const char* nom, const QList<QRadioButton*>& boutons) {
    auto* g = new QGroupBox(titre);
    g->setObjectName(QLatin1String(nom));
    auto* colonne = new QVBoxLayout(g);
    for (QRadioButton* b : boutons)
        colonne->addWidget(b);
    return g;
}

} // namespace

TfEtatEvolutionSoldesComptes::TfEtatEvolutionSoldesComptes(TdmDossier& dossier, QWidget* parent)
    : TfDialogueEtat(dossier, QStringLiteral("Courbe d'évolution des soldes des comptes"), parent),
      m_periode(new TGroupePeriode(dossier.horloge(), PERIODE_ANNEE_EN_COURS)),
      m_rbSoldesMensuels(bouton(QStringLiteral("Soldes mensuels"), "rbSoldesMensuels")),
      m_soldes{bouton(QStringLiteral("Soldes En cours"), "rbSoldesEnCours"),
               bouton(QStringLiteral("Soldes A venir"), "rbSoldesAVenir"),
               bouton(QStringLiteral("Soldes Pointés"), "rbSoldesPointes")} {
    setObjectName(QStringLiteral("fEtatEvolutionSoldesComptes"));
    // Each group starts with one button checked, so both choices always have a value.
    m_rbSoldesMensuels->setChecked(true);
    m_soldes.first()->setChecked(true);
    auto* droite = new QVBoxLayout;
    droite->addWidget(
        groupe(QStringLiteral("Type de cumuls"), "gbTypeCumuls",
               {bouton(QStringLiteral("Soldes annuels"), "rbSoldesAnnuels"), m_rbSoldesMensuels}));
    droite->addWidget(groupe(QStringLiteral("Type de soldes"), "gbTypeSoldes", m_soldes));
    droite->addStretch(1);
    auto* colonnes = new QHBoxLayout;
    colonnes->addWidget(m_periode, 0, Qt::AlignTop);
    colonnes->addLayout(droite);
    corps()->addLayout(colonnes);
    termine();
}

std::unique_ptr<TfAncModale> TfEtatEvolutionSoldesComptes::prepareResultat() {
    if (!m_periode->verifie())
        return nullptr;
    const BornesDates bornes = m_periode->bornes();
    BornesDates plage;
    {
        // The hourglass lasts only for the range query.
        SablierActif sablier;
        plage = dossier().analysesPeriodes().PlageEffective(bornes.debut, bornes.fin);
    }
    const bool mensuel = m_rbSoldesMensuels->isChecked();
    // The index of the checked button is cast to TypeSolde, so the order of m_soldes must match
    // the enum. If no button is checked, EnCours is used.
    TypeSolde type = TypeSolde::EnCours;
    for (int i = 0; i < m_soldes.size(); ++i)
        if (m_soldes.at(i)->isChecked())
            type = TypeSolde(i);
    TdmDossier& d = dossier();
    // The chart is labelled with the requested bounds, but its callback reads the effective range
    // `plage`.
    return std::make_unique<TfGraphiqueEvolutionSoldesComptes>(
        PlageDates(bornes.debut, bornes.fin),
        [&d, plage, mensuel, type] {
            return d.analysesPeriodes().SoldesComptes(plage.debut, plage.fin, mensuel, type);
        },
        this);
}
