#pragma once

#include "store/Database.h"

#include <QDate>
#include <QList>
#include <QString>

// Rows written straight into a test dossier: categories, accounts and operations with their
// split lines, without the booking rules (states and amounts are taken as given).
class OperationsTest {
public:
    // One split line: category, direction (1 debit, 2 credit), amount.
    struct Ligne {
        int categorie = 0;
        int sens = 1;
        double montant = 0.0;
    };

    explicit OperationsTest(Database& db) : m_db(db) {}

    // Removes the categories of the model dossier.
    void videCategories() { m_db.execute("DELETE FROM Categories"); }

    // A category (a sub-category under `parent`); gives its code.
    int categorie(const QString& libelle, int type, int parent = 0) {
        QString libelleParent;
        if (parent > 0) {
            Statement st =
                m_db.prepare("SELECT LibelleCategorie FROM Categories WHERE CodeCategorie = :Code");
            st.bind(":Code", parent);
            if (st.next())
                libelleParent = st.getText(0);
        }
        m_db.prepare("INSERT INTO Categories (LibelleCategorie, SousCategorie, TypeCategorie, "
                     "CodeCategorieParente, "
                     "LibelleCategorieParente) VALUES (:Libelle, :Sous, :Type, :Parent, :LibelleParent)")
            .bind(":Libelle", libelle)
            .bind(":Sous", parent > 0 ? 1 : 0)
            .bind(":Type", type)
            .bind(":Parent", parent)
            .bind(":LibelleParent", parent > 0 ? libelleParent : QStringLiteral(""))
            .exec();
        return int(m_db.lastInsertId());
    }

    // An account whose three balances start at its opening balance; gives its code.
    int compte(const QString& libelle, const QString& devise = QStringLiteral("EUR"),
               double soldeInitial = 0.0) {
        m_db.prepare(
                "INSERT INTO Comptes (LibelleCompte, CodeDevise, SoldeInitial, SoldeEnCours, SoldePointe, "
                "SoldeAVenir, NombreOperations, EtatCompte) VALUES (:Libelle, :Devise, :Solde, :Solde, "
                ":Solde, "
                ":Solde, 0, 0)")
            .bind(":Libelle", libelle)
            .bind(":Devise", devise)
            .bind(":Solde", soldeInitial)
            .exec();
        return int(m_db.lastInsertId());
    }

    // An ordinary operation of the account in its currency, the same amount in all three
    // columns, without split lines; gives its code.
    int operation(int compte, const QDate& date, int etat, int sens, double montant) {
        return operation(compte, date, etat, sens, montant, QList<Ligne>{});
    }
    // The same, wholly assigned to one category.
    int operation(int compte, const QDate& date, int etat, int sens, double montant, int categorie) {
        return operation(compte, date, etat, sens, montant, QList<Ligne>{{categorie, sens, montant}});
    }
    // The same, split over the lines given.
    int operation(int compte, const QDate& date, int etat, int sens, double montant,
                  const QList<Ligne>& lignes) {
        int codeVentilation = 0;
        if (!lignes.isEmpty()) {
            codeVentilation =
                int(m_db.scalarInt(QStringLiteral("SELECT IFNULL(MAX(CodeVentilation), 0) + 1 FROM "
                                                  "Ventilation")));
            int numero = 0;
            for (const Ligne& l : lignes)
                m_db.prepare("INSERT INTO Ventilation (CodeVentilation, NumeroLigne, CodeCategorie, "
                             "SensVentilation, "
                             "MontantDeviseOperation, MontantDeviseCompte, MontantDeviseDossier, "
                             "Commentaires) VALUES "
                             "(:Code, :Numero, :Categorie, :Sens, :Montant, :Montant, :Montant, '')")
                    .bind(":Code", codeVentilation)
                    .bind(":Numero", ++numero)
                    .bind(":Categorie", l.categorie)
                    .bind(":Sens", l.sens)
                    .bind(":Montant", l.montant)
                    .exec();
        }
        m_db.prepare(
                "INSERT INTO Operations (TypeOperation, CodeCompte, DateOperation, CodeTiers, LibelleTiers, "
                "NombreLignesVentilation, CodeVentilation, CodeDevise, SensOperation, "
                "MontantDeviseOperation, "
                "MontantDeviseCompte, MontantDeviseDossier, EtatOperation, DateDebit) VALUES (0, :Compte, "
                ":Date, "
                "0, '', :Lignes, :Ventilation, (SELECT CodeDevise FROM Comptes WHERE CodeCompte = :Compte), "
                ":Sens, :Montant, :Montant, :Montant, :Etat, :Date)")
            .bind(":Compte", compte)
            .bind(":Date", date)
            .bind(":Lignes", int(lignes.size()))
            .bind(":Ventilation", codeVentilation)
            .bind(":Sens", sens)
            .bind(":Montant", montant)
            .bind(":Etat", etat)
            .exec();
        return int(m_db.lastInsertId());
    }

private:
    Database& m_db;
};
