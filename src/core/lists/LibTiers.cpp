/*
 * Reads and writes the Tiers table: label look-ups, a look-up that can create the payee, the full
 * payee row, the sorted list, saving from the payee dialog and deletion. Labels are matched
 * through SQL Upper on both sides, and a label carried by several rows counts as no match, except
 * in CodeTiersParLibelleOuCree when it may create. EnregistreTiers refuses an empty or already
 * used trimmed label before writing. SupprimeTiers refuses any payee that TiersUtilise finds in
 * Operations.
 */
#include "lists/LibTiers.h"

#include "app/OrdreFrancais.h"
#include "app/Refus.h"
#include "store/Database.h"

#include <algorithm>

namespace {

QString titreSaisie() {
    return QStringLiteral("Saisie d'un tiers");
}
QString titreSuppression() {
    return QStringLiteral("Supprimer un tiers");
}

} // namespace

TdmTiers::TdmTiers(Database& db) : m_db(db) {}

int TdmTiers::CodeTiersParLibelle(const QString& libelle) {
    Statement st =
        m_db.prepare("SELECT CodeTiers FROM Tiers WHERE Upper(LibelleTiers) = Upper(:LibelleTiers)");
    st.bind(":LibelleTiers", libelle);
    if (!st.next())
        return -1;
    // The code is read before stepping again because a second matching row makes the label
    // ambiguous, and the result is then -1.
    const int code = st.getInt(0);
    return st.next() ? -1 : code;
}

int TdmTiers::CodeTiersParLibelleOuCree(const QString& libelle, bool cree) {
    // MIN and COUNT in one aggregate give exactly one row even when nothing matches (COUNT 0), so
    // the result of next() needs no test.
    Statement st = m_db.prepare(
        "SELECT MIN(CodeTiers), COUNT(*) FROM Tiers WHERE Upper(LibelleTiers) = Upper(:LibelleTiers)");
    st.bind(":LibelleTiers", libelle);
    st.next();
    const int correspondances = st.getInt(1);
    // Exactly one match gives its code whatever `cree` is.
    if (correspondances == 1)
        return st.getInt(0);
    // Two payees already share the label: a third would only make it worse.
    if (correspondances > 1)
        return cree ? st.getInt(0) : -1;
    // A blank label is never created. A label that is not blank is inserted as passed, untrimmed.
    if (!cree || libelle.trimmed().isEmpty())
        return -1;
    m_db.prepare("INSERT INTO Tiers (LibelleTiers) VALUES (:LibelleTiers)")
        .bind(":LibelleTiers", libelle)
        .exec();
    return int(m_db.lastInsertId());
}

QString TdmTiers::DonneLibelleTiers(int code) {
    Statement st = m_db.prepare("SELECT LibelleTiers FROM Tiers WHERE CodeTiers = :CodeTiers");
    st.bind(":CodeTiers", code);
    // An unknown code gives a null text.
    return st.next() ? st.getText(0) : QString();
}

bool TdmTiers::TiersUtilise(int code) {
    // Only Operations is searched, and one row is enough, hence LIMIT 1.
    Statement st = m_db.prepare("SELECT 1 FROM Operations WHERE CodeTiers = :CodeTiers LIMIT 1");
    st.bind(":CodeTiers", code);
    return st.next();
}

std::optional<Tiers> TdmTiers::DonneTiers(int code) {
    Statement st = m_db.prepare("SELECT CodeTiers, LibelleTiers, CodeCategorieParDefaut, Adresse1, Adresse2, "
                                "Adresse3, CodePostal, Ville, Telephone, Portable, Mail, URL, Commentaire "
                                "FROM Tiers WHERE CodeTiers = :CodeTiers");
    st.bind(":CodeTiers", code);
    if (!st.next())
        return std::nullopt;
    Tiers t;
    t.code = st.getInt(0);
    t.libelle = st.getText(1);
    // The default category is read as an optional int, unlike the text columns.
    t.codeCategorieParDefaut = st.getOptionalInt(2);
    t.adresse1 = st.getText(3);
    t.adresse2 = st.getText(4);
    t.adresse3 = st.getText(5);
    t.codePostal = st.getText(6);
    t.ville = st.getText(7);
    t.telephone = st.getText(8);
    t.portable = st.getText(9);
    t.mail = st.getText(10);
    t.url = st.getText(11);
    t.commentaire = st.getText(12);
    return t;
}

QList<LibelleCode> TdmTiers::ListeTiers() {
    QList<LibelleCode> liste;
    Statement st = m_db.prepare("SELECT CodeTiers, LibelleTiers FROM Tiers");
    while (st.next())
        liste.append({st.getInt(0), st.getText(1)});
    std::sort(liste.begin(), liste.end(),
              [](const LibelleCode& a, const LibelleCode& b) { return LibelleAvant(a.libelle, b.libelle); });
    return liste;
}

ResultatSaisie TdmTiers::EnregistreTiers(const Tiers& saisie) {
    // Only emptiness of the trimmed label is checked here; its length is not.
    const QString libelle = saisie.libelle.trimmed();
    if (libelle.isEmpty())
        return RefusSaisie(titreSaisie(), QStringLiteral("Saisissez un libellé pour ce tiers"),
                           QStringLiteral("Le libellé du tiers doit être unique et suffisamment explicite "
                                          "pour être sélectionné rapidement dans les listes."),
                           ChampSaisie::Libelle);
    const bool nouveau = saisie.code <= 0;
    QString libelleInitial;
    if (!nouveau) {
        // The stored label comes from DonneTiers. A row deleted meanwhile gives a rejection on no
        // field, built with RefusDisparu.
        const std::optional<Tiers> stocke = DonneTiers(saisie.code);
        if (!stocke)
            return ResultatSaisie::rejet(
                ChampSaisie::Aucun, RefusDisparu(titreSaisie(), QStringLiteral("Ce tiers n'existe plus")));
        libelleInitial = stocke->libelle;
    }
    // For a new payee libelleInitial is empty, so the check always runs; an exact comparison means
    // a change of case alone is still checked.
    if (libelle != libelleInitial) {
        // Any other payee with the label refuses it, even when several already share it.
        Statement st = m_db.prepare("SELECT 1 FROM Tiers WHERE Upper(LibelleTiers) = Upper(:LibelleTiers) "
                                    "AND CodeTiers <> :CodeTiers LIMIT 1");
        st.bind(":LibelleTiers", libelle).bind(":CodeTiers", saisie.code);
        if (st.next())
            return RefusSaisie(titreSaisie(), QStringLiteral("Ce libellé de tiers a déjà été utilisé"),
                               QStringLiteral("Le libellé que vous avez saisi a déjà été utilisé pour un "
                                              "autre tiers. Les libellés de tiers doivent être uniques."),
                               ChampSaisie::Libelle);
    }

    // A new payee gets default category 0. An update never touches CodeCategorieParDefaut, so the
    // stored value stays whatever the entry holds.
    Statement ecrit = m_db.prepare(
        nouveau
            ? "INSERT INTO Tiers (LibelleTiers, CodeCategorieParDefaut, Adresse1, Adresse2, Adresse3, "
              "CodePostal, "
              "Ville, Telephone, Portable, Mail, URL, Commentaire) VALUES (:LibelleTiers, 0, :Adresse1, "
              ":Adresse2, :Adresse3, :CodePostal, :Ville, :Telephone, :Portable, :Mail, :URL, :Commentaire)"
            : "UPDATE Tiers SET LibelleTiers = :LibelleTiers, Adresse1 = :Adresse1, Adresse2 = :Adresse2, "
              "Adresse3 = :Adresse3, CodePostal = :CodePostal, Ville = :Ville, Telephone = :Telephone, "
              "Portable = :Portable, Mail = :Mail, URL = :URL, Commentaire = :Commentaire "
              "WHERE CodeTiers = :CodeTiers");
    ecrit.bind(":LibelleTiers", libelle)
        .bind(":Adresse1", saisie.adresse1)
        .bind(":Adresse2", saisie.adresse2)
        .bind(":Adresse3", saisie.adresse3)
        .bind(":CodePostal", saisie.codePostal)
        .bind(":Ville", saisie.ville.isNull() ? QString() : saisie.ville.toUpper())
        .bind(":Telephone", saisie.telephone)
        .bind(":Portable", saisie.portable)
        .bind(":Mail", saisie.mail)
        .bind(":URL", saisie.url)
        .bind(":Commentaire", saisie.commentaire);
    // Only the UPDATE has a :CodeTiers parameter, so it is bound only then.
    if (!nouveau)
        ecrit.bind(":CodeTiers", saisie.code);
    ecrit.exec();
    // A new payee's code is the last insert id, narrowed to int.
    return ResultatSaisie::succes(nouveau ? int(m_db.lastInsertId()) : saisie.code);
}

ResultatSaisie TdmTiers::SupprimeTiers(int code) {
    // A used payee gives a refusal on no field, and nothing is deleted.
    if (TiersUtilise(code))
        return RefusSaisie(titreSuppression(), QStringLiteral("Vous ne pouvez pas supprimer ce tiers"),
                           QStringLiteral("Ce tiers ne peut pas être supprimé car il a déjà été utilisé "
                                          "dans des opérations bancaires. Vous ne pouvez supprimer que "
                                          "des tiers inutilisés."),
                           ChampSaisie::Aucun);
    // A code with no row deletes nothing and still gives a success.
    m_db.prepare("DELETE FROM Tiers WHERE CodeTiers = :CodeTiers").bind(":CodeTiers", code).exec();
    return ResultatSaisie::succes(code);
}

ContenuMessage TdmTiers::QuestionEnregistrement(bool nouveau) {
    return {
        titreSaisie(),
        nouveau ? QStringLiteral("Voulez-vous enregistrer ce nouveau tiers ?")
                : QStringLiteral("Voulez-vous enregistrer les modifications apportées à ce tiers ?"),
        QStringLiteral("Appuyez sur le bouton 'Annuler' pour annuler votre dernière action et poursuivre la "
                       "saisie de ce tiers.")};
}

ContenuMessage TdmTiers::QuestionSuppression() {
    // The third text states the rule that SupprimeTiers applies.
    return {titreSuppression(), QStringLiteral("Confirmez-vous la suppression de ce tiers ?"),
            QStringLiteral("Seuls les tiers inutilisés peuvent être supprimés.")};
}
