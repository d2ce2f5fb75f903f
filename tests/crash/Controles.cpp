/*
 * Helpers for crash tests. They build a model dossier at a fixed instant and check that a dossier
 * still opens, passes the SQLite integrity check and holds stored balances equal to a
 * recomputation from its operations. They can also dump a dossier's content as sorted lines and
 * summarise how two dumps differ. ControleDossier and ContenuFichier each open the file with their
 * own TdmDossier, run their checks or dump, and close it before returning.
 */
#include "Controles.h"

#include "DossierTest.h"
#include "EmpreinteDossier.h"
#include "Genre.h"
#include "accounts/LibOperations.h"
#include "app/Horloge.h"
#include "dossier/Dossier.h"

#include <QSet>
#include <cmath>
#include <stdexcept>

namespace {

// The opening balance plus the signed sum of the account's operations whose state passes `etats`.
QString somme(const char* etats) {
    // A correlated subquery that must sit in a query over Comptes aliased C. It counts debits as
    // negative. TOTAL gives 0.0 for an account with no operations, and IFNULL does the same for a
    // missing opening balance.
    return QStringLiteral(
               "(SELECT TOTAL(CASE WHEN O.SensOperation = :Debit THEN -O.MontantDeviseCompte ELSE "
               "O.MontantDeviseCompte END) FROM Operations O WHERE O.CodeCompte = C.CodeCompte AND "
               "O.EtatOperation %1) + IFNULL(C.SoldeInitial, 0)")
        .arg(QLatin1String(etats));
}

// Written apart from the core's own recomputation, so that a fault there does not hide itself.
QStringList ecartsSoldes(Database& db) {
    // Columns 1 to 3 are the stored current, reconciled and pending balances, and 5 to 7 are their
    // recomputations. Current counts unreconciled and reconciled operations, reconciled counts
    // only reconciled ones, and pending adds the deferred ones. Column 4 is the stored operation
    // count and column 8 the actual one.
    Statement st = db.prepare(
        QStringLiteral(
            "SELECT C.LibelleCompte, C.SoldeEnCours, C.SoldePointe, C.SoldeAVenir, C.NombreOperations, "
            "%1, %2, %3, (SELECT COUNT(*) FROM Operations O WHERE O.CodeCompte = C.CodeCompte) "
            "FROM Comptes C ORDER BY C.CodeCompte")
            .arg(somme("IN (:NonPointee, :Pointee)"), somme("= :Pointee"),
                 somme("IN (:NonPointee, :Pointee, :Differee)")));
    st.bind(":Debit", SENS_DEBIT)
        .bind(":NonPointee", ETAT_NON_POINTEE)
        .bind(":Pointee", ETAT_POINTEE)
        .bind(":Differee", ETAT_DIFFEREE);
    QStringList ecarts;
    while (st.next()) {
        // Counts must match exactly, while balances may differ by less than half a cent. A stored
        // 100.00 against a recomputed 100.004 is still equal.
        bool egal = st.getInt(4) == st.getInt(8);
        for (int i = 1; i <= 3; ++i)
            egal = egal && std::fabs(st.getDouble(i) - st.getDouble(i + 4)) < 0.005;
        if (!egal)
            ecarts << QStringLiteral(
                          "compte « %1 » : stocké %2 / %3 / %4 (%5 op.), recalculé %6 / %7 / %8 (%9 op.)")
                          .arg(st.getText(0))
                          .arg(st.getDouble(1), 0, 'f', 2)
                          .arg(st.getDouble(2), 0, 'f', 2)
                          .arg(st.getDouble(3), 0, 'f', 2)
                          .arg(st.getInt(4))
                          .arg(st.getDouble(5), 0, 'f', 2)
                          .arg(st.getDouble(6), 0, 'f', 2)
                          .arg(st.getDouble(7), 0, 'f', 2)
                          .arg(st.getInt(8));
    }
    return ecarts;
}

} // namespace

QDateTime MaintenantEssai() {
    // A fixed instant, so that every dossier built or checked here sees the same clock.
    return QDateTime(QDate(2024, 3, 15), QTime(9, 30));
}

void CreeModele(const QString& chemin, const std::function<void(TdmDossier&)>& remplit) {
    const HorlogeFixe horloge(MaintenantEssai());
    // Any failure to create or open throws, so a faulty model stops the test instead of being
    // checked later.
    if (!TdmDossier::CreeFichier(chemin, horloge))
        throw std::runtime_error("modèle non créé");
    TdmDossier dossier(horloge);
    if (dossier.OuvreFichier(chemin).etat != EtatOuverture::Ouvert)
        throw std::runtime_error("modèle non ouvert");
    {
        Transaction tx(dossier.db()); // one commit: the model is built in a fraction of the time
        remplit(dossier);
        tx.commit();
    }
    dossier.FermeFichier();
}

QStringList ControleDossier(const QString& chemin, const std::optional<QString>& motPasse,
                            const std::function<QStringList(TdmDossier&)>& suite) {
    const HorlogeFixe horloge(MaintenantEssai());
    TdmDossier dossier(horloge);
    const ResultatOuverture ouverture = dossier.OuvreFichier(chemin, motPasse);
    // A dossier that no longer opens gives a single fault carrying the opening state number and
    // message. Nothing else is checked.
    if (ouverture.etat != EtatOuverture::Ouvert)
        return {QStringLiteral("le dossier ne s'ouvre plus (état %1) : %2 %3")
                    .arg(int(ouverture.etat))
                    .arg(ouverture.message.instruction, ouverture.message.texte)};
    QStringList fautes = ControleCommun(dossier);
    // The caller's extra checks run only on a dossier that already passed the common ones.
    if (fautes.isEmpty() && suite)
        fautes << suite(dossier);
    dossier.FermeFichier();
    return fautes;
}

QStringList ControleCommun(TdmDossier& dossier) {
    QStringList fautes;
    Statement st = dossier.db().prepare("PRAGMA integrity_check");
    while (st.next())
        if (st.getText(0) != QLatin1String("ok"))
            fautes << QStringLiteral("intégrité : ") + st.getText(0);
    // Balances are compared only when the integrity check reports nothing, since a damaged file
    // would give meaningless sums.
    if (fautes.isEmpty())
        fautes << ecartsSoldes(dossier.db());
    return fautes;
}

QStringList Contenu(TdmDossier& dossier) {
    // A rewrite of the file may renumber the rows of a table keyed otherwise than by its rowid:
    // the rowid is left out and the rows sorted.
    QStringList lignes;
    for (const QString& ligne : ContenuBase(dossier.db())) {
        // Removes the second ';'-separated field. For example, "T;5;abc" gives debut 1 and fin 3,
        // which yields "T;abc". When there is no second ';', everything from the first ';' on is
        // dropped.
        const qsizetype debut = ligne.indexOf(QLatin1Char(';'));
        const qsizetype fin = ligne.indexOf(QLatin1Char(';'), debut + 1);
        lignes << ligne.left(debut) + ligne.mid(fin < 0 ? ligne.size() : fin);
    }
    lignes.sort();
    return lignes;
}

QStringList ContenuFichier(const QString& chemin, const std::optional<QString>& motPasse) {
    const HorlogeFixe horloge(MaintenantEssai());
    TdmDossier dossier(horloge);
    // Failing to open the reference dossier throws, since there would be nothing to compare
    // against.
    if (dossier.OuvreFichier(chemin, motPasse).etat != EtatOuverture::Ouvert)
        throw std::runtime_error("dossier de référence non ouvert");
    QStringList contenu = Contenu(dossier);
    dossier.FermeFichier();
    return contenu;
}

QString DifferenceContenus(const QStringList& attendu, const QStringList& trouve) {
    // Sets only tell whether a line is present, so a line that is duplicated shows only in the two
    // counts.
    const QSet<QString> a(attendu.cbegin(), attendu.cend());
    const QSet<QString> t(trouve.cbegin(), trouve.cend());
    QStringList lignes;
    // At most three missing lines are listed. Extra lines then fill up to six entries in all, and
    // each is cut to 200 characters to keep the message short.
    for (const QString& ligne : attendu)
        if (!t.contains(ligne) && lignes.size() < 3)
            lignes << QStringLiteral("manque : ") + ligne.left(200);
    for (const QString& ligne : trouve)
        if (!a.contains(ligne) && lignes.size() < 6)
            lignes << QStringLiteral("en trop : ") + ligne.left(200);
    return QStringLiteral("%1 ligne(s) attendue(s), %2 trouvée(s) ; %3")
        .arg(attendu.size())
        .arg(trouve.size())
        .arg(lignes.join(QStringLiteral(" | ")));
}
