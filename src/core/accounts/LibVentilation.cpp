/*
 * Stores and checks the split lines of an operation, kept as rows of the Ventilation table grouped
 * under one CodeVentilation. TdmVentilation turns category labels into codes through TdmCategories
 * and converts amounts into the account's and the dossier's currency through TdmDevises.
 * ControleLignesVentilation checks the lines entered in the grid and EnregistreLignesVentilation
 * writes them under a code that CalculeCodeVentilation gives. ChargeVentilation reads them back as
 * entry lines, and DonneLignesVentilation reads them back as stored rows. Free functions compute
 * the grid's assigned and remaining totals and refuse negative or oversized amounts.
 */
#include "accounts/LibVentilation.h"

#include "app/Global.h"
#include "app/Refus.h"
#include "lists/LibCategories.h"
#include "lists/LibDevises.h"
#include "store/Database.h"

// Only whether an amount is present is tested, so a line holding an amount of 0 is not empty.
bool LigneVentilationVide(const SaisieLigneVentilation& ligne) {
    return ligne.categorie.trimmed().isEmpty() && ligne.sousCategorie.trimmed().isEmpty() && !ligne.debit &&
           !ligne.credit && ligne.libelle.trimmed().isEmpty();
}

// Each line amount is rounded to 2 decimals before it is summed. The assigned total follows the
// operation's sense: line debits minus line credits for a debit operation, the reverse otherwise.
// Example: a debit of 100 with lines debit 60 and credit 10 gives affecte 50 and reste 50.
TotauxVentilation CalculeTotauxVentilation(double debit, double credit,
                                           const QList<SaisieLigneVentilation>& lignes) {
    const auto r2 = [](double montant) { return ArrondiDecimales(2, montant); };
    double debits = 0.0;
    double credits = 0.0;
    for (const SaisieLigneVentilation& ligne : lignes) {
        debits += r2(ligne.debit.value_or(0.0));
        credits += r2(ligne.credit.value_or(0.0));
    }
    TotauxVentilation totaux;
    totaux.affecte = r2(debit != 0.0 ? debits - credits : credits - debits);
    totaux.reste = r2((debit != 0.0 ? debit : credit) - totaux.affecte);
    return totaux;
}

TdmVentilation::TdmVentilation(Database& db, TdmCategories& categories, TdmDevises& devises)
    : m_db(db), m_categories(categories), m_devises(devises) {}

// Gives 1 on an empty table, otherwise the highest code plus one, so the code of the highest group
// comes back once that group is deleted.
int TdmVentilation::CalculeCodeVentilation() {
    Statement st = m_db.prepare("SELECT CASE WHEN Max(CodeVentilation) IS NULL THEN 1 ELSE "
                                "Max(CodeVentilation) + 1 END FROM Ventilation");
    return st.next() ? st.getInt(0) : 1;
}

void TdmVentilation::SupprimeVentilation(int codeVentilation) {
    m_db.prepare("DELETE FROM Ventilation WHERE CodeVentilation = :CodeVentilation")
        .bind(":CodeVentilation", codeVentilation)
        .exec();
}

// An explicit code wins. A blank category gives -1 and an unknown one gives the category look-up's
// negative result. When a sub-category is given, its code under the found parent is returned
// instead of the parent's code.
int TdmVentilation::codeCategorieLigne(const SaisieLigneVentilation& ligne) {
    if (ligne.codeCategorie)
        return *ligne.codeCategorie;
    const QString categorie = ligne.categorie.trimmed();
    if (categorie.isEmpty())
        return -1;
    const int code = m_categories.CodeCategorieParLibelle(categorie);
    const QString sousCategorie = ligne.sousCategorie.trimmed();
    if (sousCategorie.isEmpty() || code < 0)
        return code;
    return m_categories.CodeSousCategorieParLibelle(code, sousCategorie);
}

// Lines whose category does not resolve are skipped silently. NumeroLigne counts written lines
// only, so the numbers run from 1 with no gaps even when some lines are dropped. An empty list
// returns 0 before any rate is fetched, and both rates are fetched once for the whole list at
// `date`. Returns how many rows were written.
int TdmVentilation::EnregistreLignesVentilation(int codeVentilation,
                                                const QList<SaisieLigneVentilation>& lignes,
                                                const QString& deviseOperation, const QString& deviseCompte,
                                                const QString& deviseDossier, const QDate& date) {
    if (lignes.isEmpty())
        return 0;
    const double tauxCompte = m_devises.TauxChange(deviseOperation, deviseCompte, date);
    const double tauxDossier = m_devises.TauxChange(deviseOperation, deviseDossier, date);
    Statement insere = m_db.prepare(
        "INSERT INTO Ventilation (CodeVentilation, NumeroLigne, CodeCategorie, SensVentilation, "
        "MontantDeviseOperation, MontantDeviseCompte, MontantDeviseDossier, Commentaires) VALUES "
        "(:CodeVentilation, "
        ":NumeroLigne, :CodeCategorie, :SensVentilation, :MontantDeviseOperation, :MontantDeviseCompte, "
        ":MontantDeviseDossier, :Commentaires)");
    int ecrites = 0;
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const SaisieLigneVentilation& ligne = lignes[i];
        const int codeCategorie = codeCategorieLigne(ligne);
        if (codeCategorie < 0)
            continue;
        // A present debit decides the sense even when a credit is also present, and a line with
        // neither amount is written as a credit of 0. Each converted amount is rounded on its own
        // after multiplying by its rate.
        const bool debit = ligne.debit.has_value();
        const double montant = debit ? *ligne.debit : ligne.credit.value_or(0.0);
        insere.bind(":CodeVentilation", codeVentilation)
            .bind(":NumeroLigne", ecrites + 1)
            .bind(":CodeCategorie", codeCategorie)
            .bind(":SensVentilation", debit ? 1 : 2)
            .bind(":MontantDeviseOperation", ArrondiDecimales(2, montant))
            .bind(":MontantDeviseCompte", ArrondiDecimales(2, montant * tauxCompte))
            .bind(":MontantDeviseDossier", ArrondiDecimales(2, montant * tauxDossier))
            .bind(":Commentaires", ligne.libelle.isNull() ? QStringLiteral("") : ligne.libelle)
            .exec();
        ++ecrites;
    }
    return ecrites;
}

// Stops at the first faulty line and returns its row and column (0 category, 1 sub-category, 2
// amount) so the grid can put the focus there. Wholly empty lines are passed over. Within a line
// the checks run in this order: missing category, unknown category, unknown sub-category, no
// amount, then sign and size.
std::optional<RefusVentilation>
TdmVentilation::ControleLignesVentilation(const QList<SaisieLigneVentilation>& lignes, const QString& titre) {
    const auto refus = [&titre](int ligne, int colonne, const QString& instruction, const QString& texte,
                                const QString& pied) {
        return RefusVentilation{{titre,
                                 instruction,
                                 texte,
                                 pied,
                                 pied.isEmpty() ? IconePied::Aucune : IconePied::Information,
                                 {}},
                                ligne,
                                colonne};
    };
    for (int i = 0; i < lignes.size(); ++i) {
        const SaisieLigneVentilation& ligne = lignes.at(i);
        const QString categorie = ligne.categorie.trimmed();
        const QString sousCategorie = ligne.sousCategorie.trimmed();
        if (categorie.isEmpty()) {
            if (LigneVentilationVide(ligne))
                continue;
            return refus(
                i, 0,
                QStringLiteral("Vous devez spécifier une catégorie sur chaque ligne de ventilation de "
                               "l'opération"),
                QStringLiteral("La ventilation de l'opération permet de répartir le montant d'une "
                               "opération sur plusieurs catégories de recettes ou dépenses. Vous devez "
                               "saisir une catégorie pour chaque ligne de ventilation."),
                {});
        }
        const int code = m_categories.CodeCategorieParLibelle(categorie);
        if (code < 0) {
            const ContenuMessage m = RefusCategorieInconnue(titre, categorie);
            return refus(i, 0, m.instruction, m.texte, m.pied);
        }
        if (!sousCategorie.isEmpty() && m_categories.CodeSousCategorieParLibelle(code, sousCategorie) < 0) {
            const ContenuMessage m = RefusSousCategorieInconnue(titre, sousCategorie, categorie);
            return refus(i, 1, m.instruction, m.texte, m.pied);
        }
        // Only presence is tested here, so an amount of 0 passes this check and goes on to
        // RefusMontants.
        if (!ligne.debit && !ligne.credit)
            return refus(
                i, 2,
                QStringLiteral("Aucun montant de ventilation n'est saisi sur une ou plusieurs lignes de "
                               "ventilation."),
                QStringLiteral("La ventilation de l'opération permet de répartir le montant d'une "
                               "opération sur plusieurs catégories de recettes ou dépenses. Vous devez "
                               "saisir un montant sur chaque ligne de ventilation"),
                {});
        if (const std::optional<ContenuMessage> m =
                RefusMontants(ligne.debit.value_or(0.0), ligne.credit.value_or(0.0), titre))
            return refus(i, 2, m->instruction, m->texte, {});
    }
    return std::nullopt;
}

// The sign is checked before the size, so an amount that is both negative and too large gets the
// sign message.
std::optional<ContenuMessage> RefusMontants(double debit, double credit, const QString& titre) {
    if (debit < 0.0 || credit < 0.0)
        return ContenuMessage{
            titre,
            QStringLiteral("Un montant ne peut pas être négatif"),
            QStringLiteral("Les montants d'une opération et de sa ventilation se saisissent sans signe : la "
                           "colonne Débit ou Crédit donne leur sens. Saisissez le montant positif dans la "
                           "colonne qui convient."),
            {},
            IconePied::Aucune,
            {}};
    if (!MontantAdmis(debit) || !MontantAdmis(credit))
        return RefusMontantTropEleve(titre);
    return std::nullopt;
}

// The inner join with Categories drops rows whose category code matches no category. A row whose
// category has a parent gives the parent label as categorie and its own label as sousCategorie.
// SensVentilation 1 fills debit and any other value fills credit.
QList<SaisieLigneVentilation> TdmVentilation::ChargeVentilation(int codeVentilation) {
    Statement st = m_db.prepare(
        "SELECT V.NumeroLigne, C.LibelleCategorieParente, C.LibelleCategorie, V.SensVentilation, "
        "V.MontantDeviseOperation, V.Commentaires FROM Ventilation V, Categories C WHERE V.CodeVentilation = "
        ":CodeVentilation AND V.CodeCategorie = C.CodeCategorie ORDER BY V.NumeroLigne");
    st.bind(":CodeVentilation", codeVentilation);
    QList<SaisieLigneVentilation> lignes;
    while (st.next()) {
        SaisieLigneVentilation ligne;
        const QString parent = st.getText(1);
        if (parent.isEmpty()) {
            ligne.categorie = st.getText(2);
        } else {
            ligne.categorie = parent;
            ligne.sousCategorie = st.getText(2);
        }
        if (st.getInt(3) == 1)
            ligne.debit = st.getDouble(4);
        else
            ligne.credit = st.getDouble(4);
        ligne.libelle = st.getText(5);
        lignes.append(ligne);
    }
    return lignes;
}

// Reads the rows as stored, in line order and with no join, so rows whose category is gone are
// still returned with their three amounts.
QList<LigneVentilation> TdmVentilation::DonneLignesVentilation(int codeVentilation) {
    Statement st = m_db.prepare(
        "SELECT CodeVentilation, NumeroLigne, CodeCategorie, SensVentilation, MontantDeviseOperation, "
        "MontantDeviseCompte, MontantDeviseDossier, Commentaires FROM Ventilation "
        "WHERE CodeVentilation = :CodeVentilation ORDER BY NumeroLigne");
    st.bind(":CodeVentilation", codeVentilation);
    QList<LigneVentilation> lignes;
    while (st.next())
        lignes.append({st.getInt(0), st.getInt(1), st.getInt(2), st.getInt(3), st.getDouble(4),
                       st.getDouble(5), st.getDouble(6), st.getText(7)});
    return lignes;
}
