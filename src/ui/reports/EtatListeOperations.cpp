/*
 * Base dialog for operation lists, plus the bands they share. The constructor shows the note and
 * the criteria widget. prepareEtat checks the criteria and reads the operations once. It fills the
 * common parts of the report, lets the subclass's decrisEtat add columns and bands, and finally
 * sets whether the detail band is shown. Several BandesOperations helpers return callbacks that
 * capture the operations or lines by reference, so those must outlive the printed report.
 */
#include "reports/EtatListeOperations.h"

#include "accounts/LibOperations.h"
#include "dossier/Dossier.h"
#include "reports/CriteresOperations.h"

#include <QVBoxLayout>

TfEtatListeOperations::TfEtatListeOperations(TdmDossier& dossier, int codeCompte, const Modele& modele,
                                             QWidget* parent)
    : TfDialogueEtat(dossier, modele.titre, parent), m_modele(modele),
      m_criteres(new TCriteresOperations(dossier, codeCompte, modele.avecDetail)) {
    ajouteNote(modele.note);
    corps()->addWidget(m_criteres);
    termine();
}

std::optional<DescriptionEtat> TfEtatListeOperations::prepareEtat() {
    // A refused criterion stops before any read, and the previous lines are kept.
    if (!m_criteres->controle())
        return std::nullopt;
    m_operations = LitOperationsEtat(dossier().db(), m_criteres->criteres(), m_modele.groupement,
                                     m_modele.avecDetail && m_criteres->detail());
    DescriptionEtat etat = nouvelEtat(m_modele.titre);
    etat.variables.insert(m_criteres->variables());
    etat.entetePage = EntetePageStandard();
    etat.piedPage = PiedPageStandard();
    etat.nomMaitre = QStringLiteral("MaitreOperations");
    // The master band gets one entry per operation line read.
    etat.nombreLignes = int(m_operations.lignes.size());
    etat.taillePolice = 7.5;
    etat = decrisEtat(std::move(etat));
    // This is set after decrisEtat, so the criteria decide the detail band's visibility whatever
    // the subclass set.
    etat.detail.visible = m_criteres->detail();
    return etat;
}

namespace BandesOperations {

QList<LigneEtat> Titre(const QString& titre) {
    return {LigneTitre(titre, true, 14), LigneTitre(QStringLiteral("[LibelleCompte]"), true, 11),
            LigneTitre(QStringLiteral("[PlageDates]"), false),
            LigneTitre(QStringLiteral("En [LibelleDeviseCompte]"), false)};
}

QList<ColonneEtat> Colonnes(bool tiers) {
    // Column indices: Date 0, Paiement 1, N° Chq 2, optional Tiers 3, then Date val., Débit,
    // Crédit, P. Débit is at 5 with Tiers and at 4 without, which is why callers take size() - 3.
    QList<ColonneEtat> colonnes{{QStringLiteral("Date"), 1.4, Qt::AlignLeft, GenreCellule::Date},
                                {QStringLiteral("Paiement"), 1.4},
                                {QStringLiteral("N° Chq"), 1.1, Qt::AlignRight}};
    if (tiers)
        colonnes << ColonneEtat{QStringLiteral("Tiers"), 2.4};
    colonnes << ColonneEtat{QStringLiteral("Date val."), 1.4, Qt::AlignLeft, GenreCellule::Date}
             << ColonneEtat{QStringLiteral("Débit"), 1.3, Qt::AlignRight, GenreCellule::Montant}
             << ColonneEtat{QStringLiteral("Crédit"), 1.3, Qt::AlignRight, GenreCellule::Montant}
             << ColonneEtat{QStringLiteral("P"), 0.3, Qt::AlignHCenter, GenreCellule::Lettre};
    return colonnes;
}

QList<LigneEtat> Legende() {
    QList<LigneEtat> lignes;
    CelluleEtat titre = Cellule(QStringLiteral("Légende:"), 0, 0);
    titre.gras = true;
    lignes << LigneEtat{{titre}};
    // Three fixed lines follow the bold heading, one for each state letter.
    for (const char* texte : {"P - Opération pointée", "V - Opération à venir", "A - Opération annulée"}) {
        CelluleEtat c = Cellule(QString::fromUtf8(texte), 0, 0);
        c.genre = GenreCellule::Texte;
        c.alignement = Qt::AlignLeft;
        lignes << LigneEtat{{c}};
    }
    return lignes;
}

std::pair<QVariant, QVariant> DebitCredit(int sens, double montant) {
    // Any sens other than SENS_DEBIT goes to the credit column.
    if (sens == SENS_DEBIT)
        return {montant, QVariant()};
    return {QVariant(), montant};
}

BandeDetail Ventilations(const OperationsEtat& operations, int colonneCategorie, int colonneDebit,
                         int colonneCommentaire) {
    BandeDetail bande;
    bande.nom = QStringLiteral("DetailVentilation");
    // Both callbacks capture `operations` by reference.
    bande.nombre = [&operations](int ligne) { return operations.nombreVentilations(ligne); };
    bande.ligne = [&operations, colonneCategorie, colonneDebit, colonneCommentaire](int ligne, int rang) {
        const LigneVentilationEtat& v = operations.ventilation(ligne, rang);
        // The category spans colonneDebit - colonneCategorie columns. With the category at 3 and
        // Débit at 5, it covers 2 columns and ends just before the amount.
        CelluleEtat categorie = Cellule(v.categorie, colonneCategorie, colonneDebit - colonneCategorie);
        categorie.genre = GenreCellule::Texte;
        categorie.alignement = Qt::AlignLeft;
        LigneEtat l{{categorie}};
        // The credit column is the one right after the debit column.
        l.cellules << Cellule(v.montant, v.sens == SENS_DEBIT ? colonneDebit : colonneDebit + 1);
        // The comment cell is added only when there is text.
        if (!v.commentaires.isEmpty())
            l.cellules << Cellule(v.commentaires, colonneCommentaire, 0);
        return l;
    };
    return bande;
}

GroupeEtat GroupeReprisParPage(const DescriptionEtat& etat, std::function<QString(int ligne)> cle) {
    GroupeEtat groupe;
    groupe.cle = cle;
    // The headings are built once from the columns already set in `etat`, so the columns must be
    // filled before this call.
    LigneEtat titres = LigneTitresColonnes(etat);
    titres.filetDessous = true;
    for (CelluleEtat& c : titres.cellules)
        c.alignement = Qt::AlignHCenter;
    // `premiere` is the first line of the group; its key gives the bold label printed above the
    // headings.
    groupe.entete = [cle, titres](int premiere) {
        CelluleEtat libelle = Cellule(cle(premiere), 0, 0);
        libelle.genre = GenreCellule::Texte;
        libelle.alignement = Qt::AlignLeft;
        libelle.gras = true;
        return QList<LigneEtat>{LigneEtat{{libelle}, 6, 10}, titres};
    };
    // The header is printed again at the top of each page the group runs onto.
    groupe.repeteEntete = true;
    return groupe;
}

std::function<QList<LigneEtat>(int, int)> PiedTotaux(const std::vector<LigneOperationEtat>& lignes,
                                                     int colonneDebit, const QString& libelleSolde) {
    return [&lignes, colonneDebit, libelleSolde](int premiere, int derniere) {
        // Totals are taken only over the group's lines, from `premiere` to `derniere`.
        const TotauxEtat t = TotalisePlage(lignes, premiere, derniere);
        // The count is a template the report fills in. It spans the columns before Débit, so it
        // does not overlap the sums.
        CelluleEtat compte =
            CelluleModele(QStringLiteral("[COUNT(MaitreOperations)] opérations"), 0, colonneDebit);
        compte.genre = GenreCellule::Texte;
        compte.alignement = Qt::AlignLeft;
        LigneEtat sommes{{compte, Cellule(t.debits, colonneDebit), Cellule(t.credits, colonneDebit + 1)}};
        sommes.filetDessus = true;
        for (CelluleEtat& c : sommes.cellules)
            c.gras = true;
        CelluleEtat texte = Cellule(libelleSolde, 0, colonneDebit + 1);
        texte.genre = GenreCellule::Texte;
        texte.alignement = Qt::AlignRight;
        CelluleEtat solde = Cellule(t.solde(), colonneDebit + 1);
        solde.gras = true;
        // The last, empty line adds space after the group.
        return QList<LigneEtat>{sommes, LigneEtat{{texte, solde}}, LigneEtat{{}, 3}};
    };
}

} // namespace BandesOperations
