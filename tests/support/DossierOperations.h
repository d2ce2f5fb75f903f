#pragma once

#include "DossierTest.h"
#include "EmpreinteDossier.h"
#include "accounts/LibComptes.h"
#include "accounts/LibOperations.h"
#include "budgets/LibBudgets.h"
#include "lists/LibDevises.h"

#include <QStringList>
#include <stdexcept>

// A test dossier with accounts to book into and the shortcuts the operation tests share.
class DossierOperations : public DossierTest {
public:
    using DossierTest::DossierTest;

    TdmOperations& operations() { return dossier().dmOperations(); }
    TdmComptes& comptes() { return dossier().dmComptes(); }
    QDate aujourdhui() { return horloge().aujourdhui(); }

    int creeCompte(const QString& libelle, double soldeInitial = 0.0,
                   const QString& devise = QStringLiteral("EUR")) {
        Compte c;
        c.libelleCompte = libelle;
        c.codeDevise = devise;
        c.soldeInitial = soldeInitial;
        if (!comptes().EnregistreCompte(c).accepte())
            throw std::runtime_error("compte de test refusé");
        return c.codeCompte;
    }
    // One euro buys `taux` units of the currency from `date` on.
    void fixeTaux(const QString& devise, double taux, const QDate& date) {
        if (!dossier().dmDevises().FixeTauxChange(devise, TdmDossier::DonneDeviseEuro(), taux, 1.0 / taux,
                                                  date))
            throw std::runtime_error("taux de test refusé");
    }

    // An operation as the entry dialog gives it, in euros, dated today unless told.
    static SaisieOperation saisie(int compte, double debit, double credit = 0.0) {
        SaisieOperation s;
        s.codeCompte = compte;
        s.codeDevise = QStringLiteral("EUR");
        s.debit = debit;
        s.credit = credit;
        return s;
    }
    static SaisieVirement virement(int debite, int credite, double montant) {
        SaisieVirement v;
        v.codeCompteDebit = debite;
        v.codeCompteCredit = credite;
        v.codeDevise = QStringLiteral("EUR");
        v.montant = montant;
        return v;
    }
    // The budget "Prévisions" of 2024 filled from the operations of 2023.
    static SaisieCreationBudget budgetDuPasse() {
        SaisieCreationBudget s;
        s.libelle = QStringLiteral("Prévisions");
        s.annee = 2024;
        s.codeDevise = QStringLiteral("EUR");
        s.alimenterParPeriodePassee = true;
        s.du = QDate(2023, 1, 1);
        s.au = QDate(2023, 12, 31);
        return s;
    }
    // Books it (the saisie then names the row written); throws when refused.
    int reserve(SaisieOperation&& s) { return reserve(s); }
    int reserve(SaisieOperation& s) {
        const Verdict<ChampOperation> v = operations().EnregistreOperation(s);
        if (!v.accepte())
            throw std::runtime_error(v.refus->instruction.toStdString());
        return s.codeOperation;
    }
    std::pair<int, int> vire(SaisieVirement&& v) { return vire(v); }
    std::pair<int, int> vire(SaisieVirement& v) {
        const Verdict<ChampOperation> verdict = operations().EnregistreVirement(v);
        if (!verdict.accepte())
            throw std::runtime_error(verdict.refus->instruction.toStdString());
        return {v.codeOperationDebit, v.codeOperationCredit};
    }

    // A schedule "Loyer" of 800 € on the account, 3 occurrences left, the next on 5 March 2024;
    // gives its code.
    int creeEcheance(int compte) {
        db().prepare(
                "INSERT INTO Echeances (LibelleEcheance, PeriodiciteEcheance, NombreEcheancesRestantes, "
                "TypeEcheance, CodeCompte, DateProchaineEcheance, CodeTiers, LibelleTiers, ModePaiement, "
                "NombreLignesVentilation, CodeVentilation, CodeDevise, MontantDeviseEcheance, "
                "CodeCompteCredit, Commentaires, CodeEmprunt) VALUES ('Loyer', 6, 3, 1, :Compte, "
                "'2024-03-05', 0, 'Agence', 'Prélèvement', 0, 0, 'EUR', 800, 0, '', 0)")
            .bind(":Compte", compte)
            .exec();
        return int(db().lastInsertId());
    }

    SoldesCompte soldes(int compte) {
        const std::optional<Compte> c = comptes().RechercheCompte(compte);
        return c ? SoldesCompte{c->soldeEnCours, c->soldePointe, c->soldeAVenir, c->nombreOperations}
                 : SoldesCompte{};
    }
    int etat(int codeOperation) {
        const std::optional<Operation> o = operations().DonneOperation(codeOperation);
        return o && o->etatOperation ? *o->etatOperation : -1;
    }
    int compte(const char* table) {
        return int(db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))));
    }

    // Every row of every table of the dossier, in key order, as text: equal dumps are equal dossiers.
    QStringList contenu() { return ContenuBase(db()); }
};
