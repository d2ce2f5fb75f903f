/*
 * Builds the two demonstration loans through the loan module and schedules the home loan's
 * repayment. One helper assembles a loan from its amounts, the other saves it as new. Every
 * refusal from a module becomes a RefusDemo through ExigeAccord. The home loan is saved first
 * because its code is needed to prepare the repayment schedule.
 */
#include "demo/DemoEmprunts.h"

#include "accounts/LibComptes.h"
#include "app/Horloge.h"
#include "demo/RefusDemo.h"
#include "dossier/Dossier.h"
#include "lists/LibCategories.h"
#include "loans/LibEmprunts.h"
#include "schedule/LibEcheances.h"

namespace {

Emprunt emprunt(const QString& libelle, const QString& motif, const QString& preteur, const QString& devise,
                double montant, double taux, int nombre, const QDate& premiere) {
    Emprunt e;
    e.libelleEmprunt = libelle;
    e.motifEmprunt = motif;
    e.organismePreteur = preteur;
    e.logoOrganismePreteur = QStringLiteral("Credit");
    e.codeDevise = devise;
    // The fourth component starts at 0. The loan takes all four fields back from c, so whatever
    // CalculeValeurManquante sets there is what gets saved.
    ComposantesEmprunt c{montant, taux, nombre, 0.0};
    CalculeValeurManquante(c, libelle);
    e.montantEmprunte = c.montantEmprunte;
    e.tauxNominalAnnuel = c.tauxNominalAnnuel;
    e.nombreEcheances = c.nombreEcheances;
    e.montantEcheance = c.montantEcheance;
    e.datePremiereEcheance = premiere;
    return e;
}

int enregistre(TdmEmprunts& emprunts, Emprunt& e) {
    ExigeAccord(emprunts.EnregistreEmprunt(e, ModeEmprunt::Nouveau, {}));
    // The loan is passed by reference, and its code is read after the call, once saving has filled
    // it.
    return e.codeEmprunt;
}

} // namespace

BilanDemoEmprunts GenereEmpruntsDemo(TdmDossier& dossier, int codeCompte) {
    BilanDemoEmprunts bilan;
    TdmEmprunts& emprunts = dossier.dmEmprunts();
    const QDate aujourdhui = dossier.horloge().aujourdhui();
    const QString devise = dossier.DonneDeviseDossier();

    // The first installment falls in the month after the date three years back, on the 5th. For a
    // mid-March today, that is 5 April three years earlier.
    const QDate debutMaison = aujourdhui.addYears(-3).addMonths(1);
    Emprunt maison = emprunt(QStringLiteral("Prêt immobilier"), QStringLiteral("Achat de la maison"),
                             QStringLiteral("Banque du Lac"), devise, 180000.0, 3.2, 240,
                             QDate(debutMaison.year(), debutMaison.month(), 5));
    maison.typeAssurance = ASSURANCE_POURCENTAGE_RESTANT;
    maison.montantAssurance = 0.36;
    maison.montantFrais = 800.0;
    maison.commentaire = QStringLiteral("Taux fixe, remboursement anticipé sans pénalité après cinq ans.");
    const int codeMaison = enregistre(emprunts, maison);
    ++bilan.emprunts;

    // Eight months back, on that month's last day, whatever its length.
    const QDate debutVoiture = aujourdhui.addMonths(-8);
    Emprunt voiture = emprunt(QStringLiteral("Crédit voiture"), QStringLiteral("Voiture familiale"),
                              QStringLiteral("Crédit Horizon"), devise, 15000.0, 4.9, 48,
                              QDate(debutVoiture.year(), debutVoiture.month(), debutVoiture.daysInMonth()));
    voiture.typeAssurance = ASSURANCE_MONTANT_FIXE;
    voiture.montantAssurance = 9.5;
    voiture.montantFrais = 150.0;
    enregistre(emprunts, voiture);
    ++bilan.emprunts;

    std::optional<ValeursOperationPlanifiee> remboursement =
        dossier.dmEcheances().PrepareRemboursementEmprunt(codeMaison);
    // Without a prepared repayment, the home loan stays unscheduled and the summary counts only
    // the two loans.
    if (!remboursement)
        return bilan;
    remboursement->libelleCompte = dossier.dmComptes().DonneLibelleCompte(codeCompte);
    TdmCategories& categories = dossier.dmCategories();
    const int parent = categories.CodeCategorieParLibelle(QStringLiteral("Emprunts"));
    // Both the parent category and its sub-category must be found. When either look-up fails, the
    // schedule is saved without a split line.
    const int capital =
        parent > 0 ? categories.CodeSousCategorieParLibelle(parent, QStringLiteral("Remboursement capital"))
                   : -1;
    if (capital > 0) {
        SaisieLigneVentilation ligne;
        ligne.codeCategorie = capital;
        ligne.debit = remboursement->debit;
        remboursement->ventilation.append(ligne);
        ++bilan.lignesVentilation;
    }
    ExigeAccord(dossier.dmEcheances().EnregistreOperationPlanifiee(*remboursement));
    ++bilan.echeances;
    return bilan;
}
