#pragma once

class TdmDossier;

// What the demonstration loans added.
struct BilanDemoEmprunts {
    int emprunts = 0;
    int echeances = 0;
    int lignesVentilation = 0;
};

// Adds the demonstration dossier's two loans, dated from today: a home loan begun three years ago,
// with its insurance on the capital owed and its repayment scheduled from the account `codeCompte`
// (one split line on "Emprunts : Remboursement capital" when that category exists), and a car loan
// begun last year, without schedule. Inside the caller's transaction; throws DbError, or RefusDemo
// when a rule refuses.
BilanDemoEmprunts GenereEmpruntsDemo(TdmDossier& dossier, int codeCompte);
