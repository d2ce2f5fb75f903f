/*
 * Builds the schedule report's rows with one SQL query whose WHERE clause grows with the criteria,
 * then walks the result once. Each optional condition is added to the text and later bound under
 * the same test, so the two stay paired. The split-line codes and counts are collected in row
 * order and handed to VentilationsEtat only when asked for.
 */
#include "reports/EcheancesEtat.h"

#include "schedule/LibEcheances.h"
#include "store/Database.h"

EcheancesEtat LitEcheancesEtat(Database& db, const CriteresEtatEcheances& criteres, const QDate& aujourdhui,
                               int nombreJoursAvantRappel, bool avecVentilations) {
    const FiltreOperations& f = criteres.filtre;
    // A condition that is always true, so that every added criterion can begin with AND.
    QString condition = QStringLiteral("(1=1)");
    if (criteres.periode.debut.isValid())
        condition += QStringLiteral(" AND E.DateProchaineEcheance >= :dtdeb");
    if (criteres.periode.fin.isValid())
        condition += QStringLiteral(" AND E.DateProchaineEcheance <= :dtfin");
    // A transfer is both a debit and a credit: either box keeps it.
    if (f.debits != f.credits)
        condition += QStringLiteral(" AND E.TypeEcheance IN (:Sens, :Virement)");
    if (f.montantMinimum)
        condition += QStringLiteral(" AND E.MontantDeviseEcheance >= :Minimum");
    if (f.montantMaximum)
        condition += QStringLiteral(" AND E.MontantDeviseEcheance <= :Maximum");
    // The LEFT JOINs keep a schedule whose currency or account is missing, and IFNULL then gives
    // an empty symbol.
    Statement st = db.prepare(
        QStringLiteral("SELECT E.DateProchaineEcheance, E.LibelleEcheance, E.PeriodiciteEcheance, "
                       "E.ModePaiement, E.LibelleTiers, E.TypeEcheance, E.MontantDeviseEcheance, "
                       "IFNULL(D.SymboleDevise, ''), IFNULL(DC.SymboleDevise, ''), E.DateDerniereEcheance, "
                       "E.Commentaires, E.CodeVentilation, E.NombreLignesVentilation "
                       "FROM Echeances E LEFT JOIN Devises D ON D.CodeDevise = E.CodeDevise "
                       "LEFT JOIN Comptes C ON C.CodeCompte = E.CodeCompte "
                       "LEFT JOIN Devises DC ON DC.CodeDevise = C.CodeDevise "
                       "WHERE %1 ORDER BY E.DateProchaineEcheance, E.CodeEcheance")
            .arg(condition));
    if (criteres.periode.debut.isValid())
        st.bind(":dtdeb", criteres.periode.debut);
    if (criteres.periode.fin.isValid())
        st.bind(":dtfin", criteres.periode.fin);
    // With exactly one box ticked, debits keeps ECHEANCE_DEBIT and ECHEANCE_VIREMENT, and credits
    // keeps ECHEANCE_CREDIT and ECHEANCE_VIREMENT; with both or neither ticked, no condition was
    // added and nothing is bound.
    if (f.debits != f.credits)
        st.bind(":Sens", f.debits ? ECHEANCE_DEBIT : ECHEANCE_CREDIT).bind(":Virement", ECHEANCE_VIREMENT);
    if (f.montantMinimum)
        st.bind(":Minimum", *f.montantMinimum);
    if (f.montantMaximum)
        st.bind(":Maximum", *f.montantMaximum);

    const QStringList periodicites = LibellesPeriodicites();
    EcheancesEtat etat;
    std::vector<int> codes;
    std::vector<int> nombres;
    while (st.next()) {
        LigneEcheanceEtat l;
        l.date = st.getDate(0);
        l.libelle = st.getText(1);
        const int periodicite = st.getInt(2);
        // A frequency code outside the label list leaves the label empty rather than indexing past
        // it.
        if (periodicite >= 0 && periodicite < periodicites.size())
            l.periodicite = periodicites[periodicite];
        l.modePaiement = st.getText(3);
        l.tiers = st.getText(4);
        const double montant = st.getDouble(6);
        // A debit's amount is negated, so 45.00 is printed as -45.00; credits and transfers keep
        // the stored value.
        l.montant = st.getInt(5) == ECHEANCE_DEBIT ? -montant : montant;
        l.symbole = st.getText(7);
        l.symboleCompte = st.getText(8);
        // A temporary schedule carries the next and last dates so that EcheanceTerminee can judge
        // whether the schedule has ended.
        Echeance echeance;
        echeance.dateProchaineEcheance = l.date;
        echeance.dateDerniereEcheance = st.getDate(9);
        l.due = !EcheanceTerminee(echeance) && EcheanceDue(l.date, aujourdhui, nombreJoursAvantRappel);
        l.commentaires = st.getText(10);
        const int codeVentilation = st.getInt(11);
        // Entry i of codes and nombres belongs to row i, and a row without a split code counts 0
        // lines.
        codes.push_back(codeVentilation);
        nombres.push_back(codeVentilation > 0 ? st.getInt(12) : 0);
        etat.lignes.push_back(std::move(l));
    }
    if (avecVentilations)
        etat.ventilations = VentilationsEtat(db, std::move(codes), std::move(nombres));
    return etat;
}

QString LettreEcheanceDue(bool due) {
    return due ? QStringLiteral("E") : QString();
}
