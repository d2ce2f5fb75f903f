#pragma once

#include "lists/SaisieListe.h"

#include <QList>
#include <QString>
#include <optional>

class Database;

inline constexpr int CATEGORIE_DEPENSE = 1; // "Dépense"
inline constexpr int CATEGORIE_RECETTE = 2; // "Recette"
// The longest category label its field accepts.
inline constexpr int kLongueurLibelleCategorie = 50;

// One row of Categories. Null texts are stored as NULL.
struct Categorie {
    int code = -1; // -1 until saved
    QString libelle;
    bool sousCategorie = false;
    int type = CATEGORIE_DEPENSE;
    int codeParente = 0;    // 0 for a top-level category
    QString libelleParente; // copy of the parent's label; empty for a top-level category
    QString natureParDefaut;
    QString commentaire;
};

// A top-level category and its sub-categories, each level in alphabetical order.
struct NoeudCategorie {
    Categorie categorie;
    QList<Categorie> sousCategories;
};

// The data module of categories and sub-categories, alive while the dossier is open.
// Look-ups never fail (−1 or an empty text); writes throw DbError and leave nothing half-done.
class TdmCategories final {
public:
    explicit TdmCategories(Database& db);

    // Code of the one top-level category whose label equals `libelle` ignoring case; −1 when
    // none or several do.
    int CodeCategorieParLibelle(const QString& libelle);
    // Code of the one category under `codeParente` (0: the top level) whose label equals
    // `libelle` ignoring case; −1 when none or several do.
    int CodeSousCategorieParLibelle(int codeParente, const QString& libelle);
    // Code of the category the path names ("Alimentation:Restaurant", blanks around each part
    // ignored), creating what is missing with `type`; a path ending in a colon names its parent;
    // 0 for an empty path. `codeParent`/`libelleParent` place a path without colon under a parent.
    int CreeCategorieChemin(const QString& chemin, int type, const QString& libelleParent = {},
                            int codeParent = 0);
    // The label of that category; empty text when there is none.
    QString DonneLibelleCategorie(int code);
    // "Parent : Enfant" for a sub-category, the label alone for a top-level one; empty when none.
    QString DonneNomCompletCategorie(int code);
    static QString NomCompletCategorie(const QString& libelleParente, const QString& libelle);
    // True when a split line, another category (as parent), a payee (as default category) or a
    // budget line uses the category, tested in that order.
    bool CategorieUtilisee(int code);

    std::optional<Categorie> DonneCategorie(int code);
    // Every category as a two-level tree in alphabetical order. A sub-category whose parent is
    // missing or is itself a sub-category shows at the top level, so it can still be reached.
    QList<NoeudCategorie> ArbreCategories();
    // The top-level categories in alphabetical order: the choices of "Sous catégorie de:".
    QList<LibelleCode> CategoriesPrincipales();

    // Checks and saves a new (code −1) or existing category as the list dialog does: label
    // trimmed, required and unique ignoring case among its siblings; a sub-category needs an
    // existing top-level parent other than itself; a category with sub-categories stays at the
    // top level. Renaming carries the new label to its sub-categories in the same transaction.
    // A refusal names the field to focus and writes nothing. Throws DbError when `saisie.code`
    // names no row or the engine fails.
    ResultatSaisie EnregistreCategorie(const Categorie& saisie);
    // Deletes the category unless CategorieUtilisee; the refusal carries its message.
    ResultatSaisie SupprimeCategorie(int code);

    // The Yes/No/Cancel question asked before leaving a category being created or edited.
    static ContenuMessage QuestionEnregistrement(bool nouvelle);
    // The Yes/No confirmation asked before SupprimeCategorie.
    static ContenuMessage QuestionSuppression();

private:
    int resoutChemin(const QString& chemin, int type, const QString& libelleParent, int codeParent);
    int premiereCategorie(int codeParente, const QString& libelle);
    bool autreCategorieMemeNiveau(int codeParente, const QString& libelle, int codeExclu);
    bool aSousCategories(int code);

    Database& m_db;
};
