/*
 * Lays out the analysis dialog in two columns. Period, states and amounts go on the left;
 * accounts, kind of totals, presentation and the optional sub-category box go on the right. Both
 * result paths go through optionsEffectives, which checks the period and swaps the typed range for
 * PlageEffective's. The table path keeps the cross table in m_tableau and describes it as a
 * report. The chart path asks the subclass for a chart window.
 */
#include "reports/EtatAnalyse.h"

#include "accounts/LibOperations.h"
#include "base/Formulaire.h"
#include "base/Sablier.h"
#include "dossier/Dossier.h"
#include "lists/LibDevises.h"
#include "reports/BoutonSelectionComptes.h"
#include "reports/Graphique.h"
#include "reports/GroupePeriode.h"
#include "reports/GroupesFiltre.h"
#include "reports/SmartDateEdit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A radio button with its object name, not yet in any layout.
QRadioButton* bouton(const QString& texte, const char* nom) {
    auto* b = new QRadioButton(texte);
    b->setObjectName(QLatin1String(nom));
    return b;
}

} // namespace

TfEtatAnalyse::TfEtatAnalyse(TdmDossier& dossier, const Modele& modele, QWidget* parent)
    : TfDialogueEtat(dossier, modele.titre, parent), m_modele(modele),
      m_periode(new TGroupePeriode(dossier.horloge(), modele.periode)),
      m_etats(new TGroupeEtats({{"Rapprochées", "cbRapprochees", ETAT_POINTEE},
                                {"Non rapprochées", "cbNonRapprochees", ETAT_NON_POINTEE},
                                {"A venir", "cbAVenir", ETAT_DIFFEREE}})),
      m_montants(new TGroupeMontants(QStringLiteral("Montant entre"))),
      m_comptes(new TBoutonSelectionComptes(dossier.dmComptes())) {
    auto* colonnes = new QHBoxLayout;
    auto* gauche = new QVBoxLayout;
    gauche->addWidget(m_periode);
    gauche->addWidget(m_etats);
    gauche->addWidget(m_montants);
    gauche->addStretch(1);
    auto* droite = new QVBoxLayout;

    droite->addWidget(m_comptes);

    auto* gbCumuls = new QGroupBox(QStringLiteral("Type de cumuls"));
    gbCumuls->setObjectName(QStringLiteral("gbTypeCumuls"));
    auto* cumuls = new QVBoxLayout(gbCumuls);
    // The order matters: options() turns the position of the checked button into the regroupement.
    // Index 0 means totals over the period, 1 per year and 2 per month.
    m_cumuls = {bouton(QStringLiteral("Cumuls sur la période"), "rbCumulPeriode"),
                bouton(QStringLiteral("Cumuls par an sur la période"), "rbCumulAnnee"),
                bouton(QStringLiteral("Cumuls par mois sur la période"), "rbCumulMois")};
    for (QRadioButton* b : std::as_const(m_cumuls))
        cumuls->addWidget(b);
    // QList::value gives the fallback for an index out of range. A regroupement of 5, or -1,
    // therefore ticks the first button.
    m_cumuls.value(modele.regroupement, m_cumuls.first())->setChecked(true);
    droite->addWidget(gbCumuls);

    auto* gbPresentation = new QGroupBox(QStringLiteral("Présentation des résultats"));
    gbPresentation->setObjectName(QStringLiteral("gbPresentation"));
    auto* presentation = new QVBoxLayout(gbPresentation);
    QRadioButton* tableau = bouton(QStringLiteral("Tableau croisé détaillé"), "rbTableau");
    m_rbGraphique = bouton(QStringLiteral("Représentation graphique"), "rbGraphique");
    // Both buttons share the group box as parent, so ticking one unticks the other. The table is
    // the starting choice.
    tableau->setChecked(true);
    presentation->addWidget(tableau);
    presentation->addWidget(m_rbGraphique);
    droite->addWidget(gbPresentation);

    if (modele.sousCategories) {
        m_masquerSousCategories = new QCheckBox(QStringLiteral("Masquer les sous catégories"));
        m_masquerSousCategories->setObjectName(QStringLiteral("cbMasquerSousCategories"));
        droite->addWidget(m_masquerSousCategories);
    }
    droite->addStretch(1);
    colonnes->addLayout(gauche);
    colonnes->addLayout(droite);
    corps()->addLayout(colonnes);
    termine();
}

OptionsAnalyse TfEtatAnalyse::options() const {
    OptionsAnalyse o;
    const BornesDates bornes = m_periode->bornes();
    o.debut = bornes.debut;
    o.fin = bornes.fin;
    // The three buttons share a parent and one is ticked from the start, so the loop finds exactly
    // one and stores its index.
    for (int i = 0; i < m_cumuls.size(); ++i)
        if (m_cumuls[i]->isChecked())
            o.regroupement = i;
    o.filtre.etats = m_etats->etats();
    m_montants->appliqueA(o.filtre);
    o.filtre.comptes = m_comptes->comptes();
    // The box exists only when the modele asks for sub-categories. Otherwise the pointer is null
    // and the option is false.
    o.masquerSousCategories = m_masquerSousCategories && m_masquerSousCategories->isChecked();
    return o;
}

std::optional<OptionsAnalyse> TfEtatAnalyse::optionsEffectives() {
    // A refused period gives nothing, so no analysis runs and no hourglass appears.
    if (!m_periode->verifie())
        return std::nullopt;
    SablierActif sablier;
    OptionsAnalyse o = options();
    // Only the range is replaced by the effective bounds; every other option stays as shown in the
    // dialog.
    const BornesDates plage = dossier().analysesPeriodes().PlageEffective(o.debut, o.fin);
    o.debut = plage.debut;
    o.fin = plage.fin;
    return o;
}

std::unique_ptr<TfAncModale> TfEtatAnalyse::prepareResultat() {
    if (!m_rbGraphique->isChecked())
        return TfDialogueEtat::prepareResultat();
    const std::optional<OptionsAnalyse> o = optionsEffectives();
    if (!o)
        return nullptr;
    // The chart's period line uses the bounds as typed, not the effective ones, so it shows the
    // period the user asked for.
    const BornesDates bornes = m_periode->bornes();
    return creeGraphique(*o, PlageDates(bornes.debut, bornes.fin));
}

std::optional<DescriptionEtat> TfEtatAnalyse::prepareEtat() {
    const std::optional<OptionsAnalyse> o = optionsEffectives();
    if (!o)
        return std::nullopt;
    {
        // The hourglass is scoped to the computation alone and ends before the report is
        // described.
        SablierActif sablier;
        AnalysesPeriodes analyses = dossier().analysesPeriodes();
        m_tableau = calculeTableau(analyses, *o);
    }
    const BornesDates bornes = m_periode->bornes();

    DescriptionEtat etat = nouvelEtat(m_modele.titreEtat);
    etat.orientation = m_modele.orientation;
    etat.variables.insert(QStringLiteral("LibelleDeviseDossier"),
                          dossier().dmDevises().LibelleDeviseParCode(dossier().DonneDeviseDossier()));
    // The fourth title line refers to this variable; here it is set empty.
    etat.variables.insert(QStringLiteral("LibelleCategories"), QString());
    etat.variables.insert(QStringLiteral("PlageDates"), PlageDates(bornes.debut, bornes.fin));
    etat.entetePage = EntetePageStandard();
    etat.piedPage = PiedPageStandard();
    etat.titreEtat = {LigneTitre(m_modele.titreEtat, true, 14),
                      LigneTitre(QStringLiteral("[PlageDates]"), false),
                      LigneTitre(QStringLiteral("En [LibelleDeviseDossier]"), false),
                      LigneTitre(QStringLiteral("[LibelleCategories]"), false)};
    // Small enough for "-1 234,56" and "Sept 2024" to fit the narrow period columns.
    etat.taillePolice = 7;
    // First the width of the label column, then the width of each value column, in millimetres.
    const auto [libelles, colonnes] = largeurs();
    // The table described is the one kept in m_tableau, which tableau() also returns after the
    // run.
    DecritTableauCroise(etat, m_tableau, libelles, colonnes);
    return etat;
}
