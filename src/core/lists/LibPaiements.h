#pragma once

#include "lists/SaisieListe.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// The longest label of a payment method; the label field accepts no more.
inline constexpr int LONGUEUR_LIBELLE_PAIEMENT = 30;

// The data module of payment methods, alive while the dossier is open. Operations, schedules
// and accounts keep the label itself, so renaming or deleting a method changes none of them.
// Look-ups never fail (−1); writes throw DbError.
class TdmPaiements final {
public:
    explicit TdmPaiements(Database& db);

    // Code of the one payment method whose label equals `libelle` ignoring case; −1 when none or
    // several do.
    int CodePaiementParLibelle(const QString& libelle);
    // Every payment method in alphabetical order.
    QList<LibelleCode> ListePaiements();
    // The labels of ListePaiements: the choices of the entry dialogs' drop-down lists.
    QStringList LibellesPaiements();

    // Checks and saves a new (code −1) or existing payment method as the list dialog does: label
    // trimmed, required, at most LONGUEUR_LIBELLE_PAIEMENT characters and unique ignoring case
    // (tested only when it changed). A refusal writes nothing. Throws DbError when `code` names
    // no row.
    ResultatSaisie EnregistrePaiement(int code, const QString& libelle);
    // Deletes the payment method; its label stays in the rows that carry it.
    ResultatSaisie SupprimePaiement(int code);

    // The Yes/No/Cancel question asked before leaving a payment method being created or edited.
    static ContenuMessage QuestionEnregistrement(bool nouveau);
    // The Yes/No confirmation asked before SupprimePaiement (it has no text).
    static ContenuMessage QuestionSuppression();

private:
    Database& m_db;
};
