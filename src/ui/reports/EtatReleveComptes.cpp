/*
 * Prints one account's statement. decrisEtat works out the balance before the period and gives
 * every operation line its running balance from it. It then builds a report with a single group
 * whose header shows that balance, one line per operation with its split lines below, and a
 * summary of the count, the totals and the closing balance. The criteria, lines and operations all
 * come from the TfEtatListeOperations base.
 */
#include "reports/EtatReleveComptes.h"

#include "accounts/LibComptes.h"
#include "dossier/Dossier.h"
#include "reports/CriteresOperations.h"

namespace {

// The values are column indices, so their order must match the column list decrisEtat builds:
// Solde (8) and Commentaires (9) are the two appended after the base operation columns.
enum Colonne { Date, Paiement, Cheque, Tiers, DateValeur, Debit, Credit, Pointage, Solde, Commentaires };

} // namespace

TfEtatReleveComptes::TfEtatReleveComptes(TdmDossier& dossier, int codeCompte, QWidget* parent)
    : TfEtatListeOperations(
          dossier, codeCompte,
          {QStringLiteral("Imprimer un relevé de comptes"),
           QStringLiteral("Sélectionner le compte et les critères de sélection des opérations."), true,
           GroupementEtat::Aucun},
          parent) {
    setObjectName(QStringLiteral("fEtatReleveComptes"));
}

DescriptionEtat TfEtatReleveComptes::decrisEtat(DescriptionEtat etat) {
    const CriteresEtatOperations c = criteres()->criteres();
    // The balance at the end of the day before the period; without a start, the opening balance.
    if (c.periode.debut.isValid())
        m_soldeDebut =
            dossier().dmComptes().SoldesCompteDate(c.codeCompte, c.periode.debut.addDays(-1)).soldeEnCours;
    else
        m_soldeDebut = dossier().dmComptes().RechercheCompte(c.codeCompte).value_or(Compte{}).soldeInitial;
    // The running balances are written into the lines themselves, starting from m_soldeDebut and
    // following the lines' order.
    std::vector<LigneOperationEtat>& lignes = this->lignes().lignes;
    CalculeSoldesEnCours(lignes, m_soldeDebut);

    etat.colonnes = BandesOperations::Colonnes(true);
    etat.colonnes << ColonneEtat{QStringLiteral("Solde"), 1.4, Qt::AlignRight, GenreCellule::Montant}
                  << ColonneEtat{QStringLiteral("Commentaires"), 2.0};
    etat.titreEtat = BandesOperations::Titre(QStringLiteral("Relevé de comptes"));

    // The key is always empty, so every line falls into one group; the group exists to print the
    // start balance once, as its header.
    GroupeEtat compte;
    compte.cle = [](int) { return QString(); };
    compte.libellePlan = [libelle = etat.variables.value(QStringLiteral("LibelleCompte"))](int) {
        return libelle;
    };
    // The text cell runs from Tiers up to the column before Solde (Solde − Tiers = 8 − 3 = 5
    // columns), so the amount lands in the Solde column itself.
    compte.entete = [solde = m_soldeDebut](int) {
        CelluleEtat texte = Cellule(QStringLiteral("Solde de début de période:"), Tiers, Solde - Tiers);
        texte.genre = GenreCellule::Texte;
        texte.alignement = Qt::AlignRight;
        texte.gras = true;
        CelluleEtat montant = Cellule(solde, Solde);
        montant.gras = true;
        return QList<LigneEtat>{LigneEtat{{texte, montant}}};
    };
    etat.groupes = {compte};

    // The operations are captured by reference: the report reads them when it renders each line,
    // after decrisEtat has returned.
    etat.maitre = [&operations = operations()](int i) {
        const LigneOperationEtat& l = operations.lignes[std::size_t(i)];
        const auto [debit, credit] = BandesOperations::DebitCredit(l.sens, l.montant);
        return QList<LigneEtat>{
            LigneColonnes({l.date, operations.texte(l.modePaiement), operations.texte(l.numeroCheque),
                           operations.texte(l.tiers), l.dateValeur, debit, credit, LettreEtat(l.etat),
                           l.solde, operations.texte(l.commentaires)})};
    };
    etat.detail = BandesOperations::Ventilations(operations(), Tiers, Debit, Commentaires);

    // Totals over every line, from index 0 to the last.
    const TotauxEtat totaux = TotalisePlage(lignes, 0, int(lignes.size()) - 1);
    // Closing balance = start − debits + credits, e.g. 1000 − 300 + 450 = 1150; both the totals
    // and the start are captured by value.
    etat.resume = [totaux, solde = m_soldeDebut](int) {
        QList<LigneEtat> resume{LigneEtat{{}, 3}};
        resume << BandesOperations::Legende();
        // [COUNT(MaitreOperations)] is a template that the report fills with its number of master
        // lines.
        CelluleEtat nombre = CelluleModele(QStringLiteral("[COUNT(MaitreOperations)] opérations"), 0, 0);
        nombre.gras = true;
        resume << LigneEtat{{}, 3} << LigneEtat{{nombre}};
        const auto ligneTotal = [](const QString& texte, QList<CelluleEtat> montants) {
            CelluleEtat c = Cellule(texte, 0, Debit);
            c.genre = GenreCellule::Texte;
            c.alignement = Qt::AlignRight;
            c.gras = true;
            LigneEtat l{{c}};
            for (CelluleEtat& m : montants) {
                m.gras = true;
                l.cellules << m;
            }
            return l;
        };
        LigneEtat total = ligneTotal(
            QStringLiteral("Total débit/crédit et évolution du solde sur la période:"),
            {Cellule(totaux.debits, Debit), Cellule(totaux.credits, Credit), Cellule(totaux.solde(), Solde)});
        total.filetDessus = true;
        resume << total
               << ligneTotal(QStringLiteral("Solde à fin de période:"),
                             {Cellule(solde - totaux.debits + totaux.credits, Solde)});
        return resume;
    };
    return etat;
}
