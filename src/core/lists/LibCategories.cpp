/*
 * Holds the data-access layer for the two-level category list: look-ups by label or code, building
 * a tree for display, resolving colon-separated paths with creation on the fly, and checked saving
 * and deletion. Every method works directly on the Categories table through the shared Database,
 * with no cached state between calls. A sub-category keeps both its parent's code and a copy of
 * the parent's label, so saving a category also rewrites that copy in its children. Saves and path
 * creation run inside a Transaction, while refusals return a ResultatSaisie naming the field to
 * focus before anything is written.
 */
#include "lists/LibCategories.h"

#include "app/OrdreFrancais.h"
#include "app/Refus.h"
#include "store/Database.h"

#include <QHash>
#include <algorithm>

namespace {

// The column order here fixes the indices litCategorie reads. DonneCategorie appends its own WHERE
// clause, while ArbreCategories uses the text as is.
const char* const kColonnes = "SELECT CodeCategorie, LibelleCategorie, SousCategorie, TypeCategorie, "
                              "CodeCategorieParente, LibelleCategorieParente, NatureParDefaut, Commentaire "
                              "FROM Categories";

// Normalises as it reads: SousCategorie counts as true only when it is 1, and any stored type
// other than recette, for example 0 or 3, is read as dépense.
Categorie litCategorie(const Statement& st) {
    Categorie c;
    c.code = st.getInt(0);
    c.libelle = st.getText(1);
    c.sousCategorie = st.getInt(2) == 1;
    c.type = st.getInt(3) == CATEGORIE_RECETTE ? CATEGORIE_RECETTE : CATEGORIE_DEPENSE;
    c.codeParente = st.getInt(4);
    c.libelleParente = st.getText(5);
    c.natureParDefaut = st.getText(6);
    c.commentaire = st.getText(7);
    return c;
}

// The code when the statement yields exactly one row, else −1.
int codeUnique(Statement& st) {
    // The second next() detects ambiguity. Two top-level rows labelled "divers" and "Divers" both
    // match the Upper comparison, so the caller gets −1 rather than an arbitrary code.
    if (!st.next())
        return -1;
    const int code = st.getInt(0);
    return st.next() ? -1 : code;
}

// Both levels of the tree use this one ordering, so parents and children sort by the same label
// rule.
bool avant(const Categorie& a, const Categorie& b) {
    return LibelleAvant(a.libelle, b.libelle);
}

QString titreSaisie() {
    return QStringLiteral("Saisie d'une catégorie");
}
QString titreSuppression() {
    return QStringLiteral("Supprimer une catégorie");
}

} // namespace

TdmCategories::TdmCategories(Database& db) : m_db(db) {}

// Only rows with SousCategorie = 0 are candidates, and Upper on both sides makes the match ignore
// case.
int TdmCategories::CodeCategorieParLibelle(const QString& libelle) {
    Statement st = m_db.prepare("SELECT CodeCategorie FROM Categories WHERE SousCategorie = 0 "
                                "AND Upper(LibelleCategorie) = Upper(:LibelleCategorie)");
    st.bind(":LibelleCategorie", libelle);
    return codeUnique(st);
}

// With codeParente 0 this searches the top level, because top-level rows store 0 as their parent.
int TdmCategories::CodeSousCategorieParLibelle(int codeParente, const QString& libelle) {
    Statement st = m_db.prepare("SELECT CodeCategorie FROM Categories WHERE Upper(LibelleCategorie) = "
                                "Upper(:LibelleSousCategorie) AND CodeCategorieParente = "
                                ":CodeCategorieParente");
    st.bind(":LibelleSousCategorie", libelle).bind(":CodeCategorieParente", codeParente);
    return codeUnique(st);
}

// MIN always returns exactly one row, which is NULL when nothing matches; hence the isNull test.
// Unlike codeUnique, it still gives a code when several rows match, namely the lowest one.
int TdmCategories::premiereCategorie(int codeParente, const QString& libelle) {
    Statement st = m_db.prepare("SELECT MIN(CodeCategorie) FROM Categories WHERE Upper(LibelleCategorie) = "
                                "Upper(:Libelle) AND CodeCategorieParente = :CodeCategorieParente");
    st.bind(":Libelle", libelle).bind(":CodeCategorieParente", codeParente);
    return st.next() && !st.isNull(0) ? st.getInt(0) : -1;
}

// Any row naming this code as its parent is enough; LIMIT 1 stops at the first.
bool TdmCategories::aSousCategories(int code) {
    Statement st =
        m_db.prepare("SELECT 1 FROM Categories WHERE CodeCategorieParente = :CodeCategorie LIMIT 1");
    st.bind(":CodeCategorie", code);
    return st.next();
}

// codeExclu keeps the category being edited from clashing with itself. A new category passes −1,
// which matches no row, so every sibling counts.
bool TdmCategories::autreCategorieMemeNiveau(int codeParente, const QString& libelle, int codeExclu) {
    Statement st = m_db.prepare("SELECT 1 FROM Categories WHERE Upper(LibelleCategorie) = Upper(:Libelle) "
                                "AND CodeCategorieParente = :CodeCategorieParente "
                                "AND CodeCategorie <> :CodeCategorie LIMIT 1");
    st.bind(":Libelle", libelle).bind(":CodeCategorieParente", codeParente).bind(":CodeCategorie", codeExclu);
    return st.next();
}

// The whole recursive resolution runs inside one Transaction, which is committed only after the
// last level has returned its code.
int TdmCategories::CreeCategorieChemin(const QString& chemin, int type, const QString& libelleParent,
                                       int codeParent) {
    Transaction transaction(m_db);
    const int code = resoutChemin(chemin, type, libelleParent, codeParent);
    transaction.commit();
    return code;
}

int TdmCategories::resoutChemin(const QString& brut, int type, const QString& libelleParent, int codeParent) {
    const QString chemin = brut.trimmed();
    // Only the first colon splits the path. Whatever follows is handed back to resoutChemin and is
    // split again there.
    const qsizetype deuxPoints = chemin.indexOf(QLatin1Char(':'));
    if (deuxPoints >= 0) {
        const QString parent = chemin.left(deuxPoints);
        // The part before the colon is resolved from the top level, whatever codeParent was passed
        // in. For "Alimentation:Restaurant", Alimentation is found or created at the top level,
        // and Restaurant is then resolved under its code.
        const int codeParentChemin = resoutChemin(parent, type, {}, 0);
        const QString reste = chemin.mid(deuxPoints + 1);
        // "Alimentation:" names Alimentation itself rather than no category at all.
        if (reste.trimmed().isEmpty())
            return codeParentChemin;
        // The trimmed parent label travels along, so the insert can still fill
        // LibelleCategorieParente if the code look-up comes back empty.
        return resoutChemin(reste, type, parent.trimmed(), codeParentChemin);
    }
    // An empty part yields 0. For ":Loyer", the empty parent resolves to 0, so Loyer is looked up
    // or created at the top level.
    if (chemin.isEmpty())
        return 0;
    // Any existing match is reused: creating one more when two already match would only add to
    // the ambiguity.
    const int existante = premiereCategorie(codeParent, chemin);
    if (existante > 0)
        return existante;

    QString libelleParente;
    // The parent's stored label is preferred. The label passed in is used only when
    // DonneLibelleCategorie finds nothing for codeParent.
    if (codeParent != 0) {
        libelleParente = DonneLibelleCategorie(codeParent);
        if (libelleParente.isEmpty())
            libelleParente = libelleParent;
    }
    // SousCategorie and the parent-label copy are both derived from codeParent, so a top-level row
    // gets flag 0 and an empty parent label.
    m_db.prepare(
            "INSERT INTO Categories (LibelleCategorie, TypeCategorie, SousCategorie, CodeCategorieParente, "
            "LibelleCategorieParente, NatureParDefaut, Commentaire) VALUES (:LibelleCategorie, "
            ":TypeCategorie, :SousCategorie, :CodeCategorieParente, :LibelleCategorieParente, NULL, NULL)")
        .bind(":LibelleCategorie", chemin)
        .bind(":TypeCategorie", type == CATEGORIE_RECETTE ? CATEGORIE_RECETTE : CATEGORIE_DEPENSE)
        .bind(":SousCategorie", codeParent != 0 ? 1 : 0)
        .bind(":CodeCategorieParente", codeParent)
        .bind(":LibelleCategorieParente", codeParent != 0 ? libelleParente : QString())
        .exec();
    // The new row's key comes from lastInsertId, which is read before the Transaction in
    // CreeCategorieChemin commits.
    return int(m_db.lastInsertId());
}

QString TdmCategories::DonneLibelleCategorie(int code) {
    Statement st =
        m_db.prepare("SELECT LibelleCategorie FROM Categories WHERE CodeCategorie = :CodeCategorie");
    st.bind(":CodeCategorie", code);
    return st.next() ? st.getText(0) : QString();
}

QString TdmCategories::DonneNomCompletCategorie(int code) {
    // COALESCE prefers the parent row's current label and falls back to the copy stored in the
    // child when the parent row no longer exists.
    Statement st = m_db.prepare(
        "SELECT c.LibelleCategorie, c.SousCategorie, COALESCE(p.LibelleCategorie, c.LibelleCategorieParente) "
        "FROM Categories c LEFT OUTER JOIN Categories p ON p.CodeCategorie = c.CodeCategorieParente "
        "WHERE c.CodeCategorie = :CodeCategorie");
    st.bind(":CodeCategorie", code);
    if (!st.next())
        return {};
    // Only rows flagged as sub-categories get the prefix. A flagged row with no parent label of
    // any kind comes back as its own label, through NomCompletCategorie.
    return st.getInt(1) == 1 ? NomCompletCategorie(st.getText(2), st.getText(0)) : st.getText(0);
}

QString TdmCategories::NomCompletCategorie(const QString& libelleParente, const QString& libelle) {
    // For example, ("Alimentation", "Restaurant") gives "Alimentation : Restaurant", and ("",
    // "Restaurant") gives "Restaurant".
    return libelleParente.isEmpty() ? libelle : libelleParente + QStringLiteral(" : ") + libelle;
}

bool TdmCategories::CategorieUtilisee(int code) {
    static const char* const kUtilisations[] = {
        "SELECT 1 FROM Ventilation WHERE CodeCategorie = :CodeCategorie LIMIT 1",
        "SELECT 1 FROM Categories WHERE CodeCategorieParente = :CodeCategorie LIMIT 1",
        "SELECT 1 FROM Tiers WHERE CodeCategorieParDefaut = :CodeCategorie LIMIT 1",
        "SELECT 1 FROM LignesBudgets WHERE CodeCategorie = :CodeCategorie LIMIT 1",
    };
    // Each query stops at its first hit, and the loop returns on the first table that answers, so
    // later tables are not queried.
    for (const char* sql : kUtilisations) {
        Statement st = m_db.prepare(sql);
        st.bind(":CodeCategorie", code);
        if (st.next())
            return true;
    }
    return false;
}

std::optional<Categorie> TdmCategories::DonneCategorie(int code) {
    Statement st =
        m_db.prepare(QString::fromUtf8(kColonnes) + QStringLiteral(" WHERE CodeCategorie = :CodeCategorie"));
    st.bind(":CodeCategorie", code);
    if (!st.next())
        return std::nullopt;
    return litCategorie(st);
}

// Works in two passes over every row read, because a child may come before its parent in the query
// result.
QList<NoeudCategorie> TdmCategories::ArbreCategories() {
    QList<Categorie> toutes;
    Statement st = m_db.prepare(kColonnes);
    while (st.next())
        toutes << litCategorie(st);

    QList<NoeudCategorie> arbre;
    QHash<int, qsizetype> racines; // code -> position in arbre
    // Roots are rows whose codeParente is 0 or negative. racines remembers each root's index so
    // that children can be attached without searching.
    for (const Categorie& c : toutes)
        if (c.codeParente <= 0) {
            racines.insert(c.code, arbre.size());
            arbre.append({c, {}});
        }
    for (const Categorie& c : toutes) {
        if (c.codeParente <= 0)
            continue;
        const auto racine = racines.constFind(c.codeParente);
        // The stored indices stay valid because the code only appends to arbre. A child whose
        // parent is not a root, being missing or itself a child, becomes a node of its own.
        if (racine != racines.cend())
            arbre[*racine].sousCategories << c;
        else
            arbre.append({c, {}});
    }
    // Sorting happens only after all children are attached. Sorting earlier would move the nodes
    // and make the positions in racines stale.
    std::sort(arbre.begin(), arbre.end(), [](const NoeudCategorie& a, const NoeudCategorie& b) {
        return avant(a.categorie, b.categorie);
    });
    for (NoeudCategorie& noeud : arbre)
        std::sort(noeud.sousCategories.begin(), noeud.sousCategories.end(), avant);
    return arbre;
}

QList<LibelleCode> TdmCategories::CategoriesPrincipales() {
    QList<LibelleCode> liste;
    // The top level here is chosen by the SousCategorie flag, whereas ArbreCategories chooses it
    // by codeParente.
    Statement st =
        m_db.prepare("SELECT CodeCategorie, LibelleCategorie FROM Categories WHERE SousCategorie = 0");
    while (st.next())
        liste.append({st.getInt(0), st.getText(1)});
    std::sort(liste.begin(), liste.end(),
              [](const LibelleCode& a, const LibelleCode& b) { return LibelleAvant(a.libelle, b.libelle); });
    return liste;
}

// The checks run in a fixed order and stop at the first refusal: label present, the row still
// exists, the label is unique among siblings, a parent is chosen, the parent is not the category
// itself, the parent exists, the parent is top-level, and the category has no children of its own.
ResultatSaisie TdmCategories::EnregistreCategorie(const Categorie& saisie) {
    const QString libelle = saisie.libelle.trimmed();
    if (libelle.isEmpty())
        return RefusSaisie(titreSaisie(), QStringLiteral("Saisissez un libellé pour cette catégorie"),
                           QStringLiteral("Le libellé de la catégorie doit être unique au sein d'un même "
                                          "niveau et suffisamment explicite pour être sélectionné "
                                          "rapidement dans les listes"),
                           ChampSaisie::Libelle);

    // A code of 0 or below means a new category. Otherwise the stored row supplies the label and
    // parent to compare against.
    const bool nouvelle = saisie.code <= 0;
    QString libelleInitial;
    int parenteInitiale = 0;
    if (!nouvelle) {
        const std::optional<Categorie> stockee = DonneCategorie(saisie.code);
        if (!stockee)
            return ResultatSaisie::rejet(
                ChampSaisie::Aucun,
                RefusDisparu(titreSaisie(), QStringLiteral("Cette catégorie n'existe plus")));
        libelleInitial = stockee->libelle;
        parenteInitiale = stockee->codeParente;
    }
    // Without the sub-category flag the parent is none, whatever the list still shows.
    const int parente = saisie.sousCategorie && saisie.codeParente > 0 ? saisie.codeParente : 0;

    // The uniqueness test runs only when the label or the parent changed. Editing just the comment
    // of a row that already shares its label is therefore not refused. The comparison is
    // case-sensitive, so renaming "divers" to "Divers" runs the test, which excludes the row's own
    // code.
    if ((libelle != libelleInitial || parente != parenteInitiale) &&
        autreCategorieMemeNiveau(parente, libelle, saisie.code))
        return RefusSaisie(titreSaisie(), QStringLiteral("Le libellé de cette catégorie a déjà été utilisé"),
                           QStringLiteral("Le libellé de la catégorie a déjà été utilisé pour une autre "
                                          "catégorie de même niveau. Les libellés de catégories doivent "
                                          "être uniques au sein d'un même niveau."),
                           ChampSaisie::Libelle);

    const auto sansParente = [] {
        return RefusSaisie(
            titreSaisie(),
            QStringLiteral("Indiquer la catégorie dans laquelle affecter cette sous catégorie"),
            QStringLiteral("Pour créer une sous catégorie, vous devez sélectionner une "
                           "catégorie parente dans la liste."),
            ChampSaisie::CategorieParente);
    };
    // The flag is set but no parent was chosen, because codeParente was 0 or below.
    if (saisie.sousCategorie && parente == 0)
        return sansParente();

    QString libelleParente;
    if (parente != 0) {
        const std::optional<Categorie> parent = DonneCategorie(parente);
        // This test runs before the existence test, so the message can quote the parent's label
        // when that row exists.
        if (!nouvelle && parente == saisie.code)
            return RefusSaisie(
                titreSaisie(),
                QStringLiteral("La catégorie de rattachement doit être différente de la catégorie en cours"),
                QStringLiteral("Vous ne pouvez pas affecter cette catégorie dans la catégorie '%1'")
                    .arg(parent ? parent->libelle : QString()),
                ChampSaisie::CategorieParente);
        if (!parent)
            return sansParente();
        // A parent must itself be top-level, which keeps the tree at two levels.
        if (parent->codeParente > 0)
            return RefusSaisie(
                titreSaisie(),
                QStringLiteral("La catégorie de rattachement doit être une catégorie principale"),
                QStringLiteral(
                    "Vous ne pouvez pas affecter cette catégorie dans la catégorie '%1' car celle-ci est "
                    "déjà une sous catégorie.")
                    .arg(parent->libelle),
                ChampSaisie::CategorieParente);
        // A category that already has children cannot move under a parent, since its children
        // would then sit on a third level.
        if (!nouvelle && aSousCategories(saisie.code))
            return RefusSaisie(
                titreSaisie(), QStringLiteral("Cette catégorie contient des sous catégories"),
                QStringLiteral(
                    "Une catégorie qui contient des sous catégories ne peut pas devenir elle-même une "
                    "sous catégorie."),
                ChampSaisie::CategorieParente);
        libelleParente = parent->libelle;
    }

    Transaction transaction(m_db);
    Statement ecrit = m_db.prepare(
        nouvelle
            ? "INSERT INTO Categories (LibelleCategorie, SousCategorie, TypeCategorie, CodeCategorieParente, "
              "NatureParDefaut, Commentaire, LibelleCategorieParente) VALUES (:LibelleCategorie, "
              ":SousCategorie, :TypeCategorie, :CodeCategorieParente, :NatureParDefaut, :Commentaire, "
              ":LibelleCategorieParente)"
            : "UPDATE Categories SET LibelleCategorie = :LibelleCategorie, SousCategorie = :SousCategorie, "
              "TypeCategorie = :TypeCategorie, CodeCategorieParente = :CodeCategorieParente, "
              "NatureParDefaut = :NatureParDefaut, Commentaire = :Commentaire, "
              "LibelleCategorieParente = :LibelleCategorieParente WHERE CodeCategorie = :CodeCategorie");
    // The same bindings serve both the INSERT and the UPDATE. The flag and the parent-label copy
    // follow the parente computed above, not saisie.sousCategorie.
    ecrit.bind(":LibelleCategorie", libelle)
        .bind(":SousCategorie", parente != 0 ? 1 : 0)
        .bind(":TypeCategorie", saisie.type == CATEGORIE_RECETTE ? CATEGORIE_RECETTE : CATEGORIE_DEPENSE)
        .bind(":CodeCategorieParente", parente)
        .bind(":NatureParDefaut", saisie.natureParDefaut)
        .bind(":Commentaire", saisie.commentaire)
        .bind(":LibelleCategorieParente", parente != 0 ? libelleParente : QString());
    // Only the UPDATE text has :CodeCategorie, so only it binds the code.
    if (!nouvelle)
        ecrit.bind(":CodeCategorie", saisie.code);
    ecrit.exec();
    const int code = nouvelle ? int(m_db.lastInsertId()) : saisie.code;
    // After an edit, every child's copy of the parent label is rewritten with the saved label,
    // inside the same transaction. This runs even when the label did not change.
    if (!nouvelle)
        m_db.prepare("UPDATE Categories SET LibelleCategorieParente = :LibelleCategorieParente "
                     "WHERE SousCategorie = 1 AND CodeCategorieParente = :CodeCategorieParente")
            .bind(":LibelleCategorieParente", libelle)
            .bind(":CodeCategorieParente", code)
            .exec();
    transaction.commit();
    return ResultatSaisie::succes(code);
}

ResultatSaisie TdmCategories::SupprimeCategorie(int code) {
    // Any single use found by CategorieUtilisee blocks the deletion. The refusal names no field,
    // because the problem lies with the row rather than with an input.
    if (CategorieUtilisee(code))
        return RefusSaisie(titreSuppression(), QStringLiteral("Vous ne pouvez pas supprimer cette catégorie"),
                           QStringLiteral("Cette catégorie ne peut pas être supprimée car elle a déjà été "
                                          "utilisée dans des opérations, des budgets ou contient des sous "
                                          "catégories. Vous ne pouvez supprimer que les catégories "
                                          "inutilisées."),
                           ChampSaisie::Aucun);
    m_db.prepare("DELETE FROM Categories WHERE CodeCategorie = :CodeCategorie")
        .bind(":CodeCategorie", code)
        .exec();
    return ResultatSaisie::succes(code);
}

ContenuMessage TdmCategories::QuestionEnregistrement(bool nouvelle) {
    // Static and free of data access, so the dialog can ask the question without touching the
    // table.
    return {
        titreSaisie(),
        nouvelle ? QStringLiteral("Voulez-vous enregistrer cette nouvelle catégorie ?")
                 : QStringLiteral("Voulez-vous enregistrer les modifications apportées à cette catégorie ?"),
        QStringLiteral("Appuyez sur le bouton 'Annuler' pour annuler votre dernière action et poursuivre la "
                       "saisie de cette catégorie.")};
}

ContenuMessage TdmCategories::QuestionSuppression() {
    return {titreSuppression(), QStringLiteral("Confirmez-vous la suppression de cette rubrique ?"),
            QStringLiteral(
                "Les catégories utilisées dans des opérations ou contenant des sous catégories ne peuvent "
                "pas être supprimées.")};
}
