/*
 * Prints every account's balances at a chosen date. The constructor lays out one date field, set
 * to today. prepareEtat checks the date, rebuilds m_lignes with one line per account that
 * ComptesADate returns, and describes the report. The master band and the summary read m_lignes
 * through this when the report renders, so those lines must stay as they are until then; each new
 * prepareEtat clears and refills them.
 */
#include "reports/EtatSoldesComptes.h"

#include "accounts/LibComptes.h"
#include "app/Horloge.h"
#include "base/Formulaire.h"
#include "dossier/Dossier.h"
#include "lists/LibDevises.h"
#include "reports/OperationsEtat.h"
#include "reports/SmartDateEdit.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

TfEtatSoldesComptes::TfEtatSoldesComptes(TdmDossier& dossier, QWidget* parent)
    : TfDialogueEtat(dossier, QStringLiteral("Imprimer les soldes des comptes"), parent),
      m_eDateArrete(new TSmartDateEdit) {
    setObjectName(QStringLiteral("fEtatSoldesComptes"));
    ajouteNote(QStringLiteral("Saisir la date d'arrêté des soldes des comptes pour calculer les"), "lNote1");
    ajouteNote(QStringLiteral("soldes des comptes à une date donnée."), "lNote2");
    m_eDateArrete->setObjectName(QStringLiteral("eDateArrete"));
    m_eDateArrete->setHorloge(&dossier.horloge());
    m_eDateArrete->setFixedWidth(100);
    m_eDateArrete->setDate(dossier.horloge().aujourdhui());
    auto* ligne = new QFormLayout;
    ligne->addRow(LibelleChamp(QStringLiteral("Date d'arrêté des soldes:"), m_eDateArrete), m_eDateArrete);
    corps()->addLayout(ligne);
    termine();
}

std::optional<DescriptionEtat> TfEtatSoldesComptes::prepareEtat() {
    // Stops when the field refuses its input; a valid date or an empty one goes on.
    if (!m_eDateArrete->Controle())
        return std::nullopt;
    const QDate aujourdhui = dossier().horloge().aujourdhui();
    // An empty date means today: an empty bound would count no operation at all.
    const QDate date = m_eDateArrete->date().isValid() ? m_eDateArrete->date() : aujourdhui;
    // A date after today is refused with a message that points at the field, and no report is
    // built.
    if (date > aujourdhui) {
        refuse(MessageDateArreteFuture(), m_eDateArrete);
        return std::nullopt;
    }
    TdmComptes& comptes = dossier().dmComptes();
    const QString devise = dossier().DonneDeviseDossier();
    m_lignes.clear();
    // The three balances come back in column order (current, reconciled, future) and are converted
    // into the dossier's currency by SoldesConvertis, which is given today's date whatever date
    // was chosen.
    for (const Compte& c : comptes.ComptesADate(date)) {
        const std::array<double, 3> soldes = comptes.SoldesConvertis(c, devise, aujourdhui);
        m_lignes.push_back(
            {c.libelleCompte, c.numeroCompte, soldes[0], soldes[1], soldes[2], c.nombreOperations});
    }

    DescriptionEtat etat = nouvelEtat(QStringLiteral("Soldes des comptes"));
    // Written as day/month/four-digit year and substituted into the title line "au [DateArrete]".
    etat.variables.insert(QStringLiteral("DateArrete"), date.toString(QStringLiteral("dd/MM/yyyy")));
    etat.variables.insert(QStringLiteral("LibelleDeviseDossier"),
                          dossier().dmDevises().LibelleDeviseParCode(devise));
    etat.entetePage = EntetePageStandard();
    etat.piedPage = PiedPageStandard();
    // The unnamed last column holds each account's operation count as an integer; indices 0 to 5
    // of this list are the column numbers the summary cells use.
    etat.colonnes = {{QStringLiteral("Compte"), 3.2},
                     {QStringLiteral("N° Compte"), 1.8},
                     {QStringLiteral("Solde en cours"), 1.5, Qt::AlignRight, GenreCellule::Montant},
                     {QStringLiteral("Solde pointé"), 1.5, Qt::AlignRight, GenreCellule::Montant},
                     {QStringLiteral("Solde à venir"), 1.5, Qt::AlignRight, GenreCellule::Montant},
                     {QString(), 0.6, Qt::AlignRight, GenreCellule::Entier}};
    etat.titreEtat = {LigneTitre(QStringLiteral("Soldes des comptes"), true, 14),
                      LigneTitre(QStringLiteral("au [DateArrete]"), false),
                      LigneTitre(QStringLiteral("en [LibelleDeviseDossier]"), false)};
    etat.nomMaitre = QStringLiteral("MaitreComptes");
    etat.nombreLignes = int(m_lignes.size());
    etat.maitre = [this](int i) {
        const Ligne& l = m_lignes[std::size_t(i)];
        return QList<LigneEtat>{LigneColonnes(
            {l.libelle, l.numero, l.soldeEnCours, l.soldePointe, l.soldeAVenir, l.nombreOperations})};
    };
    // The totals are summed anew each time the summary renders, so they always match m_lignes. The
    // first cell's count template is filled by the report, and "Total:" sits right-aligned in
    // column 1.
    etat.resume = [this](int) {
        Ligne total;
        for (const Ligne& l : m_lignes) {
            total.soldeEnCours += l.soldeEnCours;
            total.soldePointe += l.soldePointe;
            total.soldeAVenir += l.soldeAVenir;
            total.nombreOperations += l.nombreOperations;
        }
        CelluleEtat nombre = CelluleModele(QStringLiteral("[COUNT(MaitreComptes)] comptes"), 0);
        CelluleEtat libelle = Cellule(QStringLiteral("Total:"), 1);
        libelle.alignement = Qt::AlignRight;
        LigneEtat ligne{{nombre, libelle, Cellule(total.soldeEnCours, 2), Cellule(total.soldePointe, 3),
                         Cellule(total.soldeAVenir, 4), Cellule(total.nombreOperations, 5)}};
        ligne.filetDessus = true;
        for (CelluleEtat& c : ligne.cellules)
            c.gras = true;
        return QList<LigneEtat>{ligne};
    };
    return etat;
}
