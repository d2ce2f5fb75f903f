#pragma once

#include "lists/SaisieListe.h"

#include <QList>
#include <QString>
#include <optional>

class Database;

// The longest payee label: the list dialog, the entry dialogs and the import keep at most this
// many characters.
inline constexpr int kLongueurLibelleTiers = 30;

// One row of Tiers. Null texts are stored as NULL.
struct Tiers {
    int code = -1; // -1 until saved
    QString libelle;
    std::optional<int> codeCategorieParDefaut; // 0 when created in the list, none when created by the import
    QString adresse1;
    QString adresse2;
    QString adresse3;
    QString codePostal;
    QString ville;
    QString telephone;
    QString portable;
    QString mail;
    QString url;
    QString commentaire;
};

// The data module of payees, alive while the dossier is open.
// Look-ups never fail (−1 or an empty text); writes throw DbError.
class TdmTiers final {
public:
    explicit TdmTiers(Database& db);

    // Code of the one payee whose label equals `libelle` ignoring case; −1 when none or several do.
    int CodeTiersParLibelle(const QString& libelle);
    // CodeTiersParLibelle; when no payee carries the label and `cree` is set, a payee with the
    // label exactly as given (only the other columns left NULL) is created and its code returned.
    // Blank labels create nothing (−1). When several payees carry it, the oldest is returned.
    int CodeTiersParLibelleOuCree(const QString& libelle, bool cree);
    // The payee's label; empty text when there is none.
    QString DonneLibelleTiers(int code);
    // True when an operation names this payee; scheduled operations do not count.
    bool TiersUtilise(int code);

    std::optional<Tiers> DonneTiers(int code);
    // Every payee in alphabetical order.
    QList<LibelleCode> ListeTiers();

    // Checks and saves a new (code −1) or existing payee as the list dialog does: label trimmed,
    // required and unique ignoring case (tested only when it changed); the town upper-cased; a
    // new payee gets default category 0, an existing one keeps its own. A refusal names the field
    // to focus and writes nothing. Throws DbError when `saisie.code` names no row.
    ResultatSaisie EnregistreTiers(const Tiers& saisie);
    // Deletes the payee unless TiersUtilise; the refusal carries its message.
    ResultatSaisie SupprimeTiers(int code);

    // The Yes/No/Cancel question asked before leaving a payee being created or edited.
    static ContenuMessage QuestionEnregistrement(bool nouveau);
    // The Yes/No confirmation asked before SupprimeTiers.
    static ContenuMessage QuestionSuppression();

private:
    Database& m_db;
};
