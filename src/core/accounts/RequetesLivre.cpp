/*
 * Builds and runs the SQL of the account ledger page: the filtered operation codes, their grid
 * rows, their totals, the next search hit and the balances as of one operation. A private
 * condition builder turns a FiltreLivre into WHERE text whose values all go through numbered bound
 * parameters, and it chooses whether TextesOperations or Operations leads the query. Each query
 * method creates one builder, asks it for source, condition and order, prepares the statement,
 * then binds the collected values with lie(). Alert and reconciliation figures are compared after
 * rounding to the cent.
 */
#include "accounts/RequetesLivre.h"

#include "accounts/LibComptes.h"
#include "accounts/LibOperations.h"
#include "app/Dates.h"
#include "app/Global.h"
#include "store/Database.h"

#include <algorithm>
#include <utility>
#include <variant>
#include <vector>

namespace {

// The WHERE condition of the ledger over the operations aliased O. Its text is written here
// only; every value it compares with travels as a bound parameter. The text conditions read the
// folded texts of TextesOperations, aliased T, which then leads the query in the ledger's order.
class ConditionLivre final {
public:
    using Valeur = std::variant<int, double, QString, QDate>;

    // m_textes is settled in the initializer because every cle() call in the body reads it to pick
    // the alias; any text criterion forces the folded texts to lead, which contient() asserts.
    ConditionLivre(const FiltreLivre& f, bool textes)
        : m_textes(textes || !f.tiers.isEmpty() || !f.paiement.isEmpty() || !f.commentaire.isEmpty()) {
        m_texte = cle("CodeCompte") + QStringLiteral(" = ") + parametre(f.codeCompte);
        // Exactly one ticked box restricts the direction; with only the account before it, debits
        // alone adds "SensOperation = :L1" bound to SENS_DEBIT.
        if (f.debits != f.credits)
            m_texte += QStringLiteral(" AND ") + cle("SensOperation") + QStringLiteral(" = ") +
                       parametre(f.debits ? SENS_DEBIT : SENS_CREDIT);
        if (f.dateDebut.isValid())
            m_texte += QStringLiteral(" AND ") + cle("DateOperation") + QStringLiteral(" >= ") +
                       parametre(f.dateDebut);
        if (f.dateFin.isValid())
            m_texte += QStringLiteral(" AND ") + cle("DateOperation") + QStringLiteral(" <= ") +
                       parametre(f.dateFin);
        if (f.montantMinimum)
            m_texte += QStringLiteral(" AND ") + cle("MontantDeviseCompte") + QStringLiteral(" >= ") +
                       parametre(*f.montantMinimum);
        if (f.montantMaximum)
            m_texte += QStringLiteral(" AND ") + cle("MontantDeviseCompte") + QStringLiteral(" <= ") +
                       parametre(*f.montantMaximum);
        // Each state gets its own parameter; with only the account before them, states {1, 2}
        // become "IN (:L1, :L2)".
        if (!f.etats.isEmpty()) {
            QStringList noms;
            for (int etat : f.etats)
                noms << parametre(etat);
            m_texte +=
                QStringLiteral(" AND %1 IN (%2)").arg(cle("EtatOperation"), noms.join(QStringLiteral(", ")));
        }
        // The three criteria are case-folded "contains" tests on T, which the initializer already
        // made lead.
        for (const auto& [colonne, texte] :
             {std::pair{"LibelleTiers", &f.tiers}, std::pair{"ModePaiement", &f.paiement},
              std::pair{"Commentaires", &f.commentaire}})
            if (!texte->isEmpty())
                m_texte += QStringLiteral(" AND ") + contient(colonne, *texte, false);
        // The split group code is only on the operation row, so operations() marks that source()
        // must join Operations.
        if (f.codeCategorie != 0)
            m_texte += QStringLiteral(" AND ") + operations() +
                       QStringLiteral(".CodeVentilation > 0 AND EXISTS (SELECT 1 FROM Ventilation V "
                                      "WHERE V.CodeVentilation = O.CodeVentilation AND V.CodeCategorie = ") +
                       parametre(f.codeCategorie) + QLatin1Char(')');
    }

    // The tables the condition reads: the folded texts lead; an operation row is read, by its key,
    // only for what they lack (split categories, texts compared with their letter case).
    QString source() const {
        // Call only after every condition is added: operations() may still set m_operations, and
        // an earlier source() would lack the join.
        if (!m_textes)
            return QStringLiteral("Operations O");
        // SQLite keeps the left table of a CROSS JOIN as the outer loop, so T drives the scan and
        // each O row is fetched by its key.
        return m_operations ? QStringLiteral("TextesOperations T CROSS JOIN Operations O "
                                             "ON O.CodeOperation = T.CodeOperation")
                            : QStringLiteral("TextesOperations T");
    }
    // A column both tables hold (key, direction, state, account amount), from the leading one.
    QString cle(const char* colonne) const {
        return (m_textes ? QStringLiteral("T.") : QStringLiteral("O.")) + QLatin1String(colonne);
    }
    // The date, then the code, breaks ties the same way PositionLivre does; descending reverses
    // both keys.
    QString ordre(bool descendant) const {
        const QString sens = descendant ? QStringLiteral(" DESC") : QString();
        return QStringLiteral(" ORDER BY ") + cle("DateOperation") + sens + QStringLiteral(", ") +
               cle("CodeOperation") + sens;
    }
    // The text found in a column, letter case folded or, when asked, respected (the folded text
    // then still narrows the rows read). Only for a condition that reads the folded texts.
    QString contient(const char* colonne, const QString& texte, bool respecterCasse) {
        Q_ASSERT(m_textes);
        // The search text is upper-cased to meet the folded column; "dupont" is bound as "DUPONT",
        // and instr > 0 means it occurs anywhere.
        QString test =
            QStringLiteral("instr(T.%1, %2) > 0").arg(QLatin1String(colonne), parametre(texte.toUpper()));
        // The folded test stays first so it filters rows before the exact comparison on O's
        // column, which pulls in the join.
        if (respecterCasse)
            test = QStringLiteral("(%1 AND instr(%2.%3, %4) > 0)")
                       .arg(test, operations(), QLatin1String(colonne), parametre(texte));
        return test;
    }

    const QString& texte() const { return m_texte; }

    // Adds a condition of the caller's own fixed text around its parameters.
    QString parametre(Valeur valeur) {
        // Names follow insertion order, :L0, :L1 and so on, so they are unique within one
        // condition.
        const QByteArray nom = QByteArray(":L") + QByteArray::number(qsizetype(m_valeurs.size()));
        m_valeurs.emplace_back(nom, std::move(valeur));
        return QString::fromLatin1(nom);
    }

    void lie(Statement& st) const {
        // std::visit hands each stored alternative (int, double, QString, QDate) to the matching
        // bind overload under its name.
        for (const auto& [nom, valeur] : m_valeurs)
            std::visit([&st, &nom](const auto& v) { st.bind(nom.constData(), v); }, valeur);
    }

private:
    // The operation rows themselves, for a column TextesOperations lacks.
    QString operations() {
        m_operations = true;
        return QStringLiteral("O");
    }

    bool m_textes;
    bool m_operations = false;
    QString m_texte;
    std::vector<std::pair<QByteArray, Valeur>> m_valeurs;
};

// The last column is the label of the group's first line; with the LEFT JOIN, a line whose
// category is gone yields NULL, as does a group with no line.
const char* const kColonnesLigne =
    "SELECT O.CodeOperation, O.TypeOperation, O.DateOperation, O.DateDebit, O.ModePaiement, O.NumeroCheque, "
    "O.LibelleTiers, O.CodeDevise, O.SensOperation, O.MontantDeviseOperation, O.MontantDeviseCompte, "
    "O.EtatOperation, O.Commentaires, O.NombreLignesVentilation, "
    "(SELECT CASE WHEN C.SousCategorie <> 0 AND IFNULL(C.LibelleCategorieParente, '') <> '' "
    "THEN C.LibelleCategorieParente || ' : ' || C.LibelleCategorie ELSE C.LibelleCategorie END "
    "FROM Ventilation V LEFT JOIN Categories C ON C.CodeCategorie = V.CodeCategorie "
    "WHERE V.CodeVentilation = O.CodeVentilation ORDER BY V.NumeroLigne LIMIT 1) "
    "FROM Operations O WHERE O.CodeOperation = :CodeOperation";

LigneLivre litLigne(const Statement& st) {
    LigneLivre l;
    l.codeOperation = st.getInt(0);
    l.typeOperation = st.getInt(1);
    l.dateOperation = st.getDate(2);
    l.dateDebit = st.getDate(3);
    l.modePaiement = st.getText(4);
    l.numeroCheque = st.getText(5);
    l.libelleTiers = st.getText(6);
    l.codeDevise = st.getText(7);
    l.sensOperation = st.getInt(8);
    l.montantDeviseOperation = st.getDouble(9);
    l.montantDeviseCompte = st.getDouble(10);
    l.etatOperation = st.getOptionalInt(11);
    l.commentaires = st.getText(12);
    // Column 13 picks the label: above 1 the several-categories text, exactly 1 the label or
    // "#REF!" for NULL, otherwise it stays empty.
    const int lignes = st.getInt(13);
    if (lignes > 1)
        l.libelleCategorie = QStringLiteral("(Plusieurs catégories)");
    else if (lignes == 1)
        l.libelleCategorie = st.isNull(14) ? QStringLiteral("#REF!") : st.getText(14);
    return l;
}

double centimes(double montant) {
    return ArrondiDecimales(2, montant);
}

} // namespace

// "Loyer\r\nMars" gives "Loyer..."; a comment with no line break is returned whole.
QString LigneLivre::commentairesTexte() const {
    // Read for every comment cell painted: a plain scan, not a pattern compiled per call.
    const auto fin = std::find_if(commentaires.cbegin(), commentaires.cend(),
                                  [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); });
    if (fin == commentaires.cend())
        return commentaires;
    return commentaires.left(fin - commentaires.cbegin()) + QStringLiteral("...");
}

bool SoldeADateEnAlerte(double solde, const std::optional<double>& minimal,
                        const std::optional<double>& maximal) {
    // Both sides are rounded first: a balance of -100.004 against a minimum of -100 gives -100.00
    // <= -100.00, so an alert.
    const double s = centimes(solde);
    return (minimal && s <= centimes(*minimal)) || (maximal && s >= centimes(*maximal));
}

double ResteAPointer(const std::optional<double>& soldeReleve, double soldePointe) {
    // A statement balance of 1500.00 and a cleared balance of 1234.56 give 265.44.
    return soldeReleve ? centimes(centimes(*soldeReleve) - centimes(soldePointe)) : 0.0;
}

TRequetesLivre::TRequetesLivre(Database& db, TdmComptes& comptes) : m_db(db), m_comptes(comptes) {}

QVector<int> TRequetesLivre::CodesOperations(const FiltreLivre& filtre) {
    QVector<int> codes;
    // Without an account no query runs, matching the filter's rule that 0 keeps no row.
    if (filtre.codeCompte == 0)
        return codes;
    ConditionLivre condition(filtre, false);
    Statement st = m_db.prepare(QStringLiteral("SELECT ") + condition.cle("CodeOperation") +
                                QStringLiteral(" FROM ") + condition.source() + QStringLiteral(" WHERE ") +
                                condition.texte() + condition.ordre(false));
    condition.lie(st);
    while (st.next())
        codes.append(st.getInt(0));
    return codes;
}

// One statement is prepared and reused for every code, so the list costs one prepare.
QList<LigneLivre> TRequetesLivre::DonneLignes(const QVector<int>& codes) {
    QList<LigneLivre> lignes;
    lignes.reserve(codes.size());
    Statement st = m_db.prepare(kColonnesLigne);
    for (int code : codes) {
        // reset() clears the previous code's result before rebinding; a code with no stored row
        // adds nothing, and the given order holds.
        st.reset();
        st.bind(":CodeOperation", code);
        if (st.next())
            lignes.append(litLigne(st));
    }
    return lignes;
}

std::optional<LigneLivre> TRequetesLivre::DonneLigne(int codeOperation) {
    const QList<LigneLivre> lignes = DonneLignes({codeOperation});
    if (lignes.isEmpty())
        return std::nullopt;
    return lignes.first();
}

TotauxLivre TRequetesLivre::Totaux(const FiltreLivre& filtre) {
    TotauxLivre totaux;
    if (filtre.codeCompte == 0)
        return totaux;
    ConditionLivre condition(filtre, false);
    // TOTAL gives 0.0 over no rows. IFNULL keeps rows with no state, which a bare "<>" against
    // NULL would drop.
    Statement st =
        m_db.prepare(QStringLiteral("SELECT TOTAL(CASE WHEN %1 = :Debit THEN %2 ELSE 0 END), "
                                    "TOTAL(CASE WHEN %1 = :Debit THEN 0 ELSE %2 END) FROM %3 WHERE %4 "
                                    "AND IFNULL(%5, -1) <> :Annulee")
                         .arg(condition.cle("SensOperation"), condition.cle("MontantDeviseCompte"),
                              condition.source(), condition.texte(), condition.cle("EtatOperation")));
    condition.lie(st);
    // These fixed names cannot clash with the builder's :L-numbered ones, which lie() has already
    // bound.
    st.bind(":Debit", SENS_DEBIT).bind(":Annulee", ETAT_ANNULEE);
    if (st.next()) {
        totaux.debit = st.getDouble(0);
        totaux.credit = st.getDouble(1);
    }
    return totaux;
}

int TRequetesLivre::RechercheSuivante(const FiltreLivre& filtre, const RechercheLivre& recherche,
                                      const PositionLivre& depuis, bool enAvant) {
    if (filtre.codeCompte == 0 || recherche.texte.isEmpty())
        return -1;
    // T must lead whenever a text column is searched, since contient() asserts it; the date and
    // amount tests work on either table.
    const bool textes =
        recherche.modePaiement || recherche.tiers || recherche.commentaires || recherche.numeroCheque;
    ConditionLivre condition(filtre, textes);
    QStringList tests;
    const auto contient = [&](const char* colonne) {
        tests << condition.contient(colonne, recherche.texte, recherche.respecterCasse);
    };
    if (recherche.date) {
        // Text that is not a date in FORMAT_DATE adds no date test, and no error.
        const QDate date = QDate::fromString(recherche.texte.trimmed(), FORMAT_DATE);
        if (date.isValid())
            tests << condition.cle("DateOperation") + QStringLiteral(" = ") + condition.parametre(date);
    }
    if (recherche.modePaiement)
        contient("ModePaiement");
    if (recherche.tiers)
        contient("LibelleTiers");
    if (recherche.commentaires)
        contient("Commentaires");
    if (recherche.numeroCheque)
        contient("NumeroCheque");
    // Unreadable text counts as 0. The half-cent window makes 12.5 match a stored 12.504 but not
    // 12.51.
    const double montant = centimes(TexteEnReel(recherche.texte, 0.0));
    if (recherche.montantDebit)
        tests << QStringLiteral("(%1 = %2 AND abs(%3 - %4) < 0.005)")
                     .arg(condition.cle("SensOperation"), condition.parametre(SENS_DEBIT),
                          condition.cle("MontantDeviseCompte"), condition.parametre(montant));
    // Any direction other than debit counts as a credit here.
    if (recherche.montantCredit)
        tests << QStringLiteral("(%1 <> %2 AND abs(%3 - %4) < 0.005)")
                     .arg(condition.cle("SensOperation"), condition.parametre(SENS_DEBIT),
                          condition.cle("MontantDeviseCompte"), condition.parametre(montant));
    // When no test applies, for example only the date is ticked and the text is no date, nothing
    // can match.
    if (tests.isEmpty())
        return -1;
    const QString date = condition.parametre(depuis.date);
    const QString code = condition.parametre(depuis.codeOperation);
    // Forward from date D and code 57 keeps a later date, or date D with a code above 57, so the
    // starting row itself is excluded.
    const QString position = QStringLiteral("(%1 %5 %3 OR (%1 = %3 AND %2 %5 %4))")
                                 .arg(condition.cle("DateOperation"), condition.cle("CodeOperation"), date,
                                      code, enAvant ? QStringLiteral(">") : QStringLiteral("<"));
    // source() is read only here, after every test is built, so a case-respecting test has already
    // asked for the join.
    Statement st = m_db.prepare(QStringLiteral("SELECT ") + condition.cle("CodeOperation") +
                                QStringLiteral(" FROM ") + condition.source() + QStringLiteral(" WHERE ") +
                                condition.texte() + QStringLiteral(" AND ") + position +
                                QStringLiteral(" AND (") + tests.join(QStringLiteral(" OR ")) +
                                QLatin1Char(')') + condition.ordre(!enAvant) + QStringLiteral(" LIMIT 1"));
    condition.lie(st);
    return st.next() ? st.getInt(0) : -1;
}

SoldesADate TRequetesLivre::SoldesAOperation(int codeCompte, const PositionLivre& position) {
    SoldesADate resultat;
    const std::optional<Compte> compte = m_comptes.RechercheCompte(codeCompte);
    // An unknown account gives the default result: zero balances and no alert.
    if (!compte)
        return resultat;
    // Sums only operations after the position, with the position itself excluded so that it stays
    // counted. In-progress takes unreconciled and reconciled; reconciled takes reconciled;
    // upcoming also takes deferred. Debits are negative, and COUNT takes every later row.
    Statement st = m_db.prepare(
        "SELECT TOTAL(CASE WHEN EtatOperation IN (:NonPointee, :Pointee) THEN CASE WHEN SensOperation = "
        ":Debit "
        "THEN -MontantDeviseCompte ELSE MontantDeviseCompte END ELSE 0 END), "
        "TOTAL(CASE WHEN EtatOperation = :Pointee THEN CASE WHEN SensOperation = :Debit THEN "
        "-MontantDeviseCompte "
        "ELSE MontantDeviseCompte END ELSE 0 END), "
        "TOTAL(CASE WHEN EtatOperation IN (:NonPointee, :Pointee, :Differee) THEN CASE WHEN SensOperation = "
        ":Debit THEN -MontantDeviseCompte ELSE MontantDeviseCompte END ELSE 0 END), COUNT(*) "
        "FROM Operations WHERE CodeCompte = :CodeCompte AND (DateOperation > :Date OR (DateOperation = :Date "
        "AND CodeOperation > :CodeOperation))");
    st.bind(":CodeCompte", codeCompte)
        .bind(":Date", position.date)
        .bind(":CodeOperation", position.codeOperation)
        .bind(":NonPointee", ETAT_NON_POINTEE)
        .bind(":Pointee", ETAT_POINTEE)
        .bind(":Differee", ETAT_DIFFEREE)
        .bind(":Debit", SENS_DEBIT);
    SoldesCompte& s = resultat.soldes;
    // The stored figures are the starting point; a later unreconciled debit of 200 sums to -200,
    // so 1000 in progress becomes 1200.
    s = {compte->soldeEnCours, compte->soldePointe, compte->soldeAVenir, compte->nombreOperations};
    if (st.next()) {
        s.soldeEnCours -= st.getDouble(0);
        s.soldePointe -= st.getDouble(1);
        s.soldeAVenir -= st.getDouble(2);
        s.nombreOperations -= st.getInt(3);
    }
    // Each at-date balance is compared against the account's own limits, to the cent.
    resultat.alerteEnCours = SoldeADateEnAlerte(s.soldeEnCours, compte->soldeMinimal, compte->soldeMaximal);
    resultat.alertePointe = SoldeADateEnAlerte(s.soldePointe, compte->soldeMinimal, compte->soldeMaximal);
    resultat.alerteAVenir = SoldeADateEnAlerte(s.soldeAVenir, compte->soldeMinimal, compte->soldeMaximal);
    return resultat;
}
