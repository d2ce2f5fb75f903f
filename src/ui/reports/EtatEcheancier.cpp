/*
 * Schedule print dialog: a period starting on all dates, an amount range and a detail box ticked
 * at first. prepareEtat checks the period, then reads the scheduled entries into m_echeances with
 * today's date, the reminder lead in days and the detail flag. It then describes a report whose
 * master, detail and summary bands all draw from those stored rows.
 */
#include "reports/EtatEcheancier.h"

#include "accounts/LibOperations.h"
#include "app/Horloge.h"
#include "dossier/Dossier.h"
#include "reports/GroupePeriode.h"
#include "reports/GroupesFiltre.h"
#include "store/LibParametres.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace {

// Column indexes in the order of etat.colonnes, from Echeance as 0 to Commentaires as 8. Cells
// name their column by these values, and differences between them give spans.
enum Colonne { Echeance, Libelle, Periodicite, Paiement, Tiers, Montant, Devise, Pointage, Commentaires };

// A cell whose value prints as text, aligned left.
CelluleEtat texte(const QString& valeur, int colonne, int etendue = 1) {
    CelluleEtat c = Cellule(valeur, colonne, etendue);
    c.genre = GenreCellule::Texte;
    c.alignement = Qt::AlignLeft;
    return c;
}

} // namespace

TfEtatEcheancier::TfEtatEcheancier(TdmDossier& dossier, QWidget* parent)
    : TfDialogueEtat(dossier, QStringLiteral("Imprimer l'échéancier"), parent),
      m_periode(new TGroupePeriode(dossier.horloge(), PERIODE_TOUTES_DATES)),
      m_montants(new TGroupeMontants(QStringLiteral("Montant compris entre"),
                                     QStringLiteral("Montants des échéances à sélectionner"))),
      m_detail(new QCheckBox(QStringLiteral("Afficher le détail de la ventilation des opérations"))) {
    setObjectName(QStringLiteral("fEtatEcheancier"));
    ajouteNote(QStringLiteral("Sélectionner les critères de sélection des échéances à imprimer."));
    corps()->addWidget(m_periode);
    corps()->addWidget(m_montants);
    m_detail->setObjectName(QStringLiteral("cbDetailVentilation"));
    m_detail->setChecked(true);
    corps()->addWidget(m_detail);
    termine();
}

std::optional<DescriptionEtat> TfEtatEcheancier::prepareEtat() {
    // The || short-circuits, so the range check runs only when the period itself is accepted.
    if (!m_periode->controle() || !m_periode->controlePlage())
        return std::nullopt;
    CriteresEtatEcheances criteres;
    criteres.periode = m_periode->bornes();
    m_montants->appliqueA(criteres.filtre);
    // The rows go into a member because the band lambdas below hold references into it. They stay
    // valid while the dialog lives and until the next run.
    m_echeances = LitEcheancesEtat(dossier().db(), criteres, dossier().horloge().aujourdhui(),
                                   dossier().dmParametres().preferences.echeancesNbJoursAvantRappel,
                                   m_detail->isChecked());

    DescriptionEtat etat = nouvelEtat(QStringLiteral("Echéancier des paiements"));
    etat.variables.insert(QStringLiteral("PlageDates"),
                          PlageDates(criteres.periode.debut, criteres.periode.fin));
    etat.entetePage = EntetePageStandard();
    etat.piedPage = PiedPageStandard();
    etat.taillePolice = 7.5;
    // Nine columns in the order of Colonne. The unnamed one, Devise, holds the currency symbol
    // printed next to the amount.
    etat.colonnes = {{QStringLiteral("Echéance"), 1.4, Qt::AlignLeft, GenreCellule::Date},
                     {QStringLiteral("Libellé"), 2.9},
                     {QStringLiteral("Périodicité"), 1.9},
                     {QStringLiteral("Paiement"), 1.4},
                     {QStringLiteral("Tiers"), 2.0},
                     {QStringLiteral("Montant"), 1.5, Qt::AlignRight, GenreCellule::Montant},
                     {QString(), 0.5},
                     {QStringLiteral("P"), 0.3, Qt::AlignHCenter, GenreCellule::Lettre},
                     {QStringLiteral("Commentaires"), 2.3}};
    etat.titreEtat = {LigneTitre(QStringLiteral("Echéancier des paiements"), true, 14),
                      LigneTitre(QStringLiteral("[PlageDates]"), false)};
    etat.nomMaitre = QStringLiteral("MaitreOperations");
    etat.nombreLignes = int(m_echeances.lignes.size());
    const std::vector<LigneEcheanceEtat>& lignes = m_echeances.lignes;
    // Master line i gives one row, its values in column order. Its P cell holds the mark
    // LettreEcheanceDue gives for a due entry, which the legend explains.
    etat.maitre = [&lignes](int i) {
        const LigneEcheanceEtat& l = lignes[std::size_t(i)];
        return QList<LigneEtat>{
            LigneColonnes({l.date, l.libelle, l.periodicite, l.modePaiement, l.tiers, l.montant, l.symbole,
                           LettreEcheanceDue(l.due), l.commentaires})};
    };
    etat.detail.nom = QStringLiteral("DetailVentilation");
    etat.detail.visible = m_detail->isChecked();
    const VentilationsEtat& ventilations = m_echeances.ventilations;
    etat.detail.nombre = [&ventilations](int ligne) { return ventilations.nombre(ligne); };
    etat.detail.ligne = [&ventilations, &lignes](int ligne, int rang) {
        const LigneVentilationEtat& v = ventilations.ligne(ligne, rang);
        // The category spans from Periodicite up to Montant: 5 - 2 = 3 columns, covering
        // Periodicite, Paiement and Tiers.
        LigneEtat l{{texte(v.categorie, Periodicite, Montant - Periodicite),
                     Cellule(v.sens == SENS_DEBIT ? -v.montant : v.montant, Montant),
                     texte(lignes[std::size_t(ligne)].symboleCompte, Devise)}};
        // The comment cell is added only when there is a comment.
        if (!v.commentaires.isEmpty())
            l.cellules << texte(v.commentaires, Commentaires, 0);
        return l;
    };
    // The summary is a spacer, the bold legend heading, the legend line, another spacer and the
    // bold entry count.
    etat.resume = [](int) {
        CelluleEtat legende = texte(QStringLiteral("Légende:"), 0, 0);
        legende.gras = true;
        // COUNT names the master band set in nomMaitre above; renaming one without the other
        // breaks the count.
        CelluleEtat nombre = CelluleModele(QStringLiteral("[COUNT(MaitreOperations)] échéances"), 0, 0);
        nombre.gras = true;
        return QList<LigneEtat>{LigneEtat{{}, 3}, LigneEtat{{legende}},
                                LigneEtat{{texte(QStringLiteral("E - Opération arrivée à échéance"), 0, 0)}},
                                LigneEtat{{}, 3}, LigneEtat{{nombre}}};
    };
    return etat;
}
