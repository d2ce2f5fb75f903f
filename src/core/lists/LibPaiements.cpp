/*
 * Reads and writes the Paiements table for the payment-method list and the entry dialogs'
 * drop-downs. Look-ups compare labels through SQL Upper on both sides, and the list is sorted in
 * memory with LibelleAvant. EnregistrePaiement checks the trimmed label before any write, so a
 * refusal leaves the table untouched. The two Question functions only build the texts the dialogs
 * show before saving or deleting.
 */
#include "lists/LibPaiements.h"

#include "app/OrdreFrancais.h"
#include "app/Refus.h"
#include "store/Database.h"

#include <algorithm>

namespace {

QString titreSaisie() {
    return QStringLiteral("Saisie d'un mode de paiement");
}

} // namespace

TdmPaiements::TdmPaiements(Database& db) : m_db(db) {}

int TdmPaiements::CodePaiementParLibelle(const QString& libelle) {
    Statement st = m_db.prepare(
        "SELECT CodePaiement FROM Paiements WHERE Upper(LibellePaiement) = Upper(:LibellePaiement)");
    st.bind(":LibellePaiement", libelle);
    if (!st.next())
        return -1;
    // The code is read before stepping again because a second matching row makes the label
    // ambiguous: two methods named "CB" and "cb" both match "Cb", so the result is -1.
    const int code = st.getInt(0);
    return st.next() ? -1 : code;
}

QList<LibelleCode> TdmPaiements::ListePaiements() {
    QList<LibelleCode> liste;
    // The query has no ORDER BY; the order comes only from the sort below.
    Statement st = m_db.prepare("SELECT CodePaiement, LibellePaiement FROM Paiements");
    while (st.next())
        liste.append({st.getInt(0), st.getText(1)});
    // ListePaiements and LibellesPaiements both list labels in LibelleAvant order.
    std::sort(liste.begin(), liste.end(),
              [](const LibelleCode& a, const LibelleCode& b) { return LibelleAvant(a.libelle, b.libelle); });
    return liste;
}

QStringList TdmPaiements::LibellesPaiements() {
    QStringList libelles;
    for (const LibelleCode& paiement : ListePaiements())
        libelles << paiement.libelle;
    return libelles;
}

ResultatSaisie TdmPaiements::EnregistrePaiement(int code, const QString& saisi) {
    // The trimmed label is what is checked and stored: "  Espèces " is saved as "Espèces".
    const QString libelle = saisi.trimmed();
    if (libelle.isEmpty())
        return RefusSaisie(titreSaisie(), QStringLiteral("Saisissez un libellé pour ce mode de paiement"),
                           QStringLiteral("Le libellé du mode de paiement doit être unique et suffisamment "
                                          "explicite pour être sélectionné rapidement dans les listes."),
                           ChampSaisie::Libelle);
    // The length is counted after trimming.
    if (libelle.size() > LONGUEUR_LIBELLE_PAIEMENT)
        return RefusSaisie(titreSaisie(), QStringLiteral("Ce libellé de mode de paiement est trop long"),
                           QStringLiteral("Le libellé d'un mode de paiement ne peut pas dépasser %1 "
                                          "caractères.")
                               .arg(LONGUEUR_LIBELLE_PAIEMENT),
                           ChampSaisie::Libelle);
    // Any code of 0 or below is a creation.
    const bool nouveau = code <= 0;
    QString libelleInitial;
    if (!nouveau) {
        Statement st =
            m_db.prepare("SELECT LibellePaiement FROM Paiements WHERE CodePaiement = :CodePaiement");
        st.bind(":CodePaiement", code);
        // A row deleted since the dialog opened gives a rejection on no field, built with
        // RefusDisparu, rather than an exception.
        if (!st.next())
            return ResultatSaisie::rejet(
                ChampSaisie::Aucun,
                RefusDisparu(titreSaisie(), QStringLiteral("Ce mode de paiement n'existe plus")));
        libelleInitial = st.getText(0);
    }
    // This comparison is exact, so only a label unchanged to the letter skips the check. For a new
    // method libelleInitial is empty and the label is not, so the check always runs. Renaming row
    // 4 from "Chèque" to "chèque" runs the query; only row 4 matches and it is excluded, so the
    // rename is accepted.
    if (libelle != libelleInitial) {
        Statement st =
            m_db.prepare("SELECT 1 FROM Paiements WHERE Upper(LibellePaiement) = Upper(:LibellePaiement) "
                         "AND CodePaiement <> :CodePaiement LIMIT 1");
        st.bind(":LibellePaiement", libelle).bind(":CodePaiement", code);
        if (st.next())
            return RefusSaisie(titreSaisie(),
                               QStringLiteral("Ce libellé de mode de paiement a déjà été utilisé"),
                               QStringLiteral("Le libellé que vous avez saisi a déjà été utilisé pour un "
                                              "autre mode de paiement. Les libellés de mode de paiement "
                                              "doivent être uniques."),
                               ChampSaisie::Libelle);
    }
    if (nouveau) {
        m_db.prepare("INSERT INTO Paiements (LibellePaiement) VALUES (:LibellePaiement)")
            .bind(":LibellePaiement", libelle)
            .exec();
        // The new row's code is the last insert id, narrowed to int.
        return ResultatSaisie::succes(int(m_db.lastInsertId()));
    }
    m_db.prepare("UPDATE Paiements SET LibellePaiement = :LibellePaiement WHERE CodePaiement = :CodePaiement")
        .bind(":LibellePaiement", libelle)
        .bind(":CodePaiement", code)
        .exec();
    return ResultatSaisie::succes(code);
}

ResultatSaisie TdmPaiements::SupprimePaiement(int code) {
    // No use is checked and no row need exist: the result is a success carrying the code either
    // way.
    m_db.prepare("DELETE FROM Paiements WHERE CodePaiement = :CodePaiement")
        .bind(":CodePaiement", code)
        .exec();
    return ResultatSaisie::succes(code);
}

ContenuMessage TdmPaiements::QuestionEnregistrement(bool nouveau) {
    return {
        titreSaisie(),
        nouveau
            ? QStringLiteral("Voulez-vous enregistrer ce nouveau mode de paiement ?")
            : QStringLiteral("Voulez-vous enregistrer les modifications apportées à ce mode de paiement ?"),
        QStringLiteral("Appuyez sur le bouton 'Annuler' pour annuler votre dernière action et poursuivre la "
                       "saisie de ce mode de paiement.")};
}

ContenuMessage TdmPaiements::QuestionSuppression() {
    return {QStringLiteral("Supprimer un mode de paiement"),
            QStringLiteral("Confirmez-vous la suppression de ce mode de paiement ?"), QString()};
}
