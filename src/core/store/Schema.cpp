/*
 * Describes the dossier schema as static arrays of tables, columns, indexes and reference data,
 * and turns them into SQL. CreeSchema creates every table, then every index, then fills currencies
 * with exchange rates in both directions, categories with their sub-categories and payment
 * methods, and finally calls CompleteTextesOperations. CompleteIndex reads the index names already
 * in sqlite_master and creates only the kIndex entries missing from them. The remaining functions
 * answer schema questions (table order, column lists, REAL columns, qualified index names) from
 * the same arrays, so editing kTables or kIndex changes both creation and these answers.
 */
#include "store/Schema.h"

#include "store/Database.h"
#include "store/TextesOperations.h"

#include <QDate>
#include <QSet>

namespace {

// A column's name and its declared SQL type, copied verbatim into CREATE TABLE; a type text ending
// in "PRIMARY KEY AUTOINCREMENT" makes the column the rowid alias.
struct Colonne {
    const char* nom;
    const char* type;
};

// clePrimaire carries composite or text keys, e.g. "(CodeVentilation, NumeroLigne)", which cannot
// be declared on a single column.
struct Table {
    const char* nom;
    std::initializer_list<Colonne> colonnes;
    const char* clePrimaire; // constraint clause appended after the columns, or nullptr
};

// Storage types: AUTOINC is the rowid alias, VARCHAR/MEMO are TEXT, FLOAT is REAL, DATE and
// DATETIME are ISO texts. Length limits are enforced by the code that writes the fields.
const Table kTables[] = {
    {"Dossier",
     {{"Id", "INTEGER"},
      {"CodeDeviseDossier", "TEXT"},
      {"CodeDeviseContrevaleur", "TEXT"},
      {"DateCreation", "TEXT"},
      {"VersionInitiale", "INTEGER"},
      {"VersionCourante", "INTEGER"},
      {"MotPasse", "TEXT"},
      {"DateDerniereSauvegarde", "TEXT"},
      {"NombreSauvegardes", "INTEGER"}},
     nullptr},
    {"Comptes",
     {{"CodeCompte", "INTEGER CONSTRAINT PK_Comptes PRIMARY KEY AUTOINCREMENT"},
      {"LibelleCompte", "TEXT"},
      {"CodeDevise", "TEXT"},
      {"ModePaiementDefaut", "TEXT"},
      {"SoldeInitial", "REAL"},
      {"SoldeEnCours", "REAL"},
      {"SoldePointe", "REAL"},
      {"SoldeAVenir", "REAL"},
      {"NombreOperations", "INTEGER"},
      {"EtatCompte", "INTEGER"},
      {"SoldeMinimal", "REAL"},
      {"SoldeMaximal", "REAL"},
      {"DernierNumeroCheque1", "INTEGER"},
      {"DernierNumeroCheque2", "INTEGER"},
      {"DernierNumeroCheque3", "INTEGER"},
      {"IntituleCompte", "TEXT"},
      {"AdresseDomiciliation1", "TEXT"},
      {"AdresseDomiciliation2", "TEXT"},
      {"AdresseDomiciliation3", "TEXT"},
      {"CodePostalDomiciliation", "TEXT"},
      {"VilleDomiciliation", "TEXT"},
      {"LibelleBanque", "TEXT"},
      {"CodeBanque", "TEXT"},
      {"CodeGuichet", "TEXT"},
      {"NumeroCompte", "TEXT"},
      {"CleRIB", "TEXT"},
      {"CodeIBAN", "TEXT"},
      {"CodeSWIFT", "TEXT"},
      {"LogoBanque", "TEXT"},
      {"AdresseServiceEnLigne", "TEXT"},
      {"IdentifiantServiceEnLigne", "TEXT"},
      {"Commentaire", "TEXT"}},
     nullptr},
    {"Operations",
     {{"CodeOperation", "INTEGER CONSTRAINT PK_Operations PRIMARY KEY AUTOINCREMENT"},
      {"TypeOperation", "INTEGER"},
      {"CodeCompte", "INTEGER"},
      {"DateOperation", "TEXT"},
      {"CodeTiers", "INTEGER"},
      {"LibelleTiers", "TEXT"},
      {"ModePaiement", "TEXT"},
      {"NumeroCheque", "TEXT"},
      {"NombreLignesVentilation", "INTEGER"},
      {"CodeVentilation", "INTEGER"},
      {"CodeDevise", "TEXT"},
      {"SensOperation", "INTEGER"},
      {"MontantDeviseOperation", "REAL"},
      {"MontantDeviseCompte", "REAL"},
      {"MontantDeviseDossier", "REAL"},
      {"EtatOperation", "INTEGER"},
      {"Commentaires", "TEXT"},
      {"DateDebit", "TEXT"}},
     nullptr},
    {"Ventilation",
     {{"CodeVentilation", "INTEGER"},
      {"NumeroLigne", "INTEGER"},
      {"CodeCategorie", "INTEGER"},
      {"SensVentilation", "INTEGER"},
      {"MontantDeviseOperation", "REAL"},
      {"MontantDeviseCompte", "REAL"},
      {"MontantDeviseDossier", "REAL"},
      {"Commentaires", "TEXT"}},
     "CONSTRAINT PK_Ventilation PRIMARY KEY (CodeVentilation, NumeroLigne)"},
    {"Virements",
     {{"CodeVirement", "INTEGER PRIMARY KEY AUTOINCREMENT"},
      {"CodeOperationDebit", "INTEGER"},
      {"CodeOperationCredit", "INTEGER"}},
     nullptr},
    {"Tiers",
     {{"CodeTiers", "INTEGER PRIMARY KEY AUTOINCREMENT"},
      {"LibelleTiers", "TEXT"},
      {"CodeCategorieParDefaut", "INTEGER"},
      {"Adresse1", "TEXT"},
      {"Adresse2", "TEXT"},
      {"Adresse3", "TEXT"},
      {"CodePostal", "TEXT"},
      {"Ville", "TEXT"},
      {"Telephone", "TEXT"},
      {"Portable", "TEXT"},
      {"Mail", "TEXT"},
      {"URL", "TEXT"},
      {"Commentaire", "TEXT"}},
     nullptr},
    {"Paiements",
     {{"CodePaiement", "INTEGER CONSTRAINT PK_Paiements PRIMARY KEY AUTOINCREMENT"},
      {"LibellePaiement", "TEXT"}},
     nullptr},
    {"Categories",
     {{"CodeCategorie", "INTEGER CONSTRAINT PK_Categories PRIMARY KEY AUTOINCREMENT"},
      {"LibelleCategorie", "TEXT"},
      {"SousCategorie", "INTEGER"},
      {"TypeCategorie", "INTEGER"},
      {"CodeCategorieParente", "INTEGER"},
      {"NatureParDefaut", "TEXT"},
      {"Commentaire", "TEXT"},
      {"LibelleCategorieParente", "TEXT"}},
     nullptr},
    {"Devises",
     {{"CodeDevise", "TEXT"},
      {"LibelleDevise", "TEXT"},
      {"ZoneEuro", "INTEGER"},
      {"SymboleDevise", "TEXT"},
      {"PositionSymbole", "INTEGER"},
      {"NombreDecimales", "INTEGER"}},
     "CONSTRAINT PK_Devises PRIMARY KEY (CodeDevise)"},
    {"Change",
     {{"CodeDevise1", "TEXT"}, {"CodeDevise2", "TEXT"}, {"DateTaux", "TEXT"}, {"TauxChange", "REAL"}},
     "CONSTRAINT PK_Change PRIMARY KEY (CodeDevise1, CodeDevise2, DateTaux)"},
    {"Echeances",
     {{"CodeEcheance", "INTEGER CONSTRAINT PK_Echeances PRIMARY KEY AUTOINCREMENT"},
      {"LibelleEcheance", "TEXT"},
      {"PeriodiciteEcheance", "INTEGER"},
      {"NombreEcheancesRestantes", "INTEGER"},
      {"DateDerniereEcheance", "TEXT"},
      {"TypeEcheance", "INTEGER"},
      {"CodeCompte", "INTEGER"},
      {"DateProchaineEcheance", "TEXT"},
      {"CodeTiers", "INTEGER"},
      {"LibelleTiers", "TEXT"},
      {"ModePaiement", "TEXT"},
      {"NombreLignesVentilation", "INTEGER"},
      {"CodeVentilation", "INTEGER"},
      {"CodeDevise", "TEXT"},
      {"MontantDeviseEcheance", "REAL"},
      {"CodeCompteCredit", "INTEGER"},
      {"Commentaires", "TEXT"},
      {"CodeEmprunt", "INTEGER"}},
     nullptr},
    {"Emprunts",
     {{"CodeEmprunt", "INTEGER CONSTRAINT PK_Emprunts PRIMARY KEY AUTOINCREMENT"},
      {"LibelleEmprunt", "TEXT"},
      {"MotifEmprunt", "TEXT"},
      {"OrganismePreteur", "TEXT"},
      {"LogoOrganismePreteur", "TEXT"},
      {"CodeDevise", "TEXT"},
      {"MontantEmprunte", "REAL"},
      {"TauxNominalAnnuel", "REAL"},
      {"NombreEcheances", "INTEGER"},
      {"MontantEcheance", "REAL"},
      {"TypeAssurance", "INTEGER"},
      {"MontantAssurance", "REAL"},
      {"MontantFrais", "REAL"},
      {"DatePremiereEcheance", "TEXT"},
      {"Simulation", "INTEGER"},
      {"MontantTotalInterets", "REAL"},
      {"MontantTotalAssurance", "REAL"},
      {"CodeEcheance", "INTEGER"},
      {"Commentaire", "TEXT"}},
     nullptr},
    {"Amortissements",
     {{"CodeEmprunt", "INTEGER"},
      {"NumeroEcheance", "INTEGER"},
      {"DateEcheance", "TEXT"},
      {"MontantCapitalDu", "REAL"},
      {"MontantAmortissement", "REAL"},
      {"MontantInterets", "REAL"},
      {"MontantAssurance", "REAL"},
      {"MontantEcheance", "REAL"}},
     "CONSTRAINT PK_Amortissements PRIMARY KEY (CodeEmprunt, NumeroEcheance)"},
    {"Budgets",
     {{"CodeBudget", "INTEGER CONSTRAINT PK_Budgets PRIMARY KEY AUTOINCREMENT"},
      {"LibelleBudget", "TEXT"},
      {"Annee", "INTEGER"},
      {"CodeDevise", "TEXT"},
      {"Commentaire", "TEXT"}},
     nullptr},
    {"LignesBudgets",
     {{"CodeBudget", "INTEGER"},
      {"CodeCategorie", "INTEGER"},
      {"Montant01", "REAL"},
      {"Montant02", "REAL"},
      {"Montant03", "REAL"},
      {"Montant04", "REAL"},
      {"Montant05", "REAL"},
      {"Montant06", "REAL"},
      {"Montant07", "REAL"},
      {"Montant08", "REAL"},
      {"Montant09", "REAL"},
      {"Montant10", "REAL"},
      {"Montant11", "REAL"},
      {"Montant12", "REAL"}},
     "CONSTRAINT PK_LignesBudgets PRIMARY KEY (CodeBudget, CodeCategorie)"},
    {"Taches",
     {{"CodeTache", "INTEGER CONSTRAINT PK_Taches PRIMARY KEY AUTOINCREMENT"},
      {"LibelleTache", "TEXT"},
      {"Commentaires", "TEXT"},
      {"EtatTache", "INTEGER"},
      {"DateEcheance", "TEXT"}},
     nullptr},
    {"Parametres",
     {{"Code", "TEXT NOT NULL"}, {"Libelle", "TEXT"}, {"ValeurNumerique", "REAL"}, {"ValeurTexte", "TEXT"}},
     "CONSTRAINT PK_Parametres PRIMARY KEY (Code)"},
};

// The table it is built on, the short name (qualified with the table at creation), the column list
// text (which may contain DESC) and whether duplicates are refused.
struct Index {
    const char* table;
    const char* nom;
    const char* colonnes;
    bool unique;
    const char* condition = nullptr; // a partial index holds only the rows meeting it
};

// Short names repeat across tables (I_Libelle appears four times) because creeIndex prefixes each
// with its table; the partial ones hold only the rows their condition selects, which keeps them
// small.
const Index kIndex[] = {
    {"Comptes", "I_LibelleCompte", "LibelleCompte", true},
    {"Comptes", "I_LibelleComptesDesc", "LibelleCompte DESC", false},
    {"Operations", "I_CompteDate", "CodeCompte, DateOperation, CodeOperation", false},
    // Covers the balance sums of an account, up to a date or not, without reading the table.
    {"Operations", "I_CompteDateSoldes",
     "CodeCompte, DateOperation, EtatOperation, SensOperation, MontantDeviseCompte", false},
    // The few deferred operations, found at each opening without reading the table.
    {"Operations", "I_Differees", "DateDebit", false, "EtatOperation = 7"},
    // The dashboard's sums of a recent period by category, read without the table.
    {"Operations", "I_DateVentilation", "DateOperation, EtatOperation, CodeVentilation", false},
    // The cheque numbers and the transfer halves, looked up by the entry dialogs.
    {"Operations", "I_ChequesCompte", "CodeCompte, NumeroCheque", false, "NumeroCheque <> ''"},
    {"Operations", "I_VirementsTiers", "LibelleTiers, DateOperation", false, "TypeOperation = 7"},
    // The last ordinary operation of a payee in an account, looked up each time the payee field
    // of the entry dialog is left.
    {"Operations", "I_CompteTiersDate", "CodeCompte, LibelleTiers, DateOperation", false,
     "TypeOperation = 0"},
    {"Virements", "I_CodeOperationDebit", "CodeOperationDebit", false},
    {"Virements", "I_CodeOperationCredit", "CodeOperationCredit", false},
    {"Tiers", "I_Libelle", "LibelleTiers", false},
    {"Paiements", "I_Libelle", "LibellePaiement", false},
    {"Categories", "I_Libelle", "LibelleCategorie", false},
    {"Categories", "I_SousCategorie", "SousCategorie", false},
    {"Devises", "I_Libelle", "LibelleDevise", true},
    {"Echeances", "I_DateProchaineEcheance", "DateProchaineEcheance", false},
    {"Emprunts", "I_LibelleEmprunt", "LibelleEmprunt", true},
    {"Taches", "I_DateEcheance", "DateEcheance DESC", false},
    {"Taches", "I_LibelleTache", "LibelleTache", true},
    {"Budgets", "I_LibelleBudget", "LibelleBudget", true},
};

// One currency row and its rate against the euro; dateTaux is an ISO date text, read only when
// tauxDepuisEuro is positive.
struct Devise {
    const char* code;
    const char* libelle;
    int zoneEuro;
    const char* symbole;
    int decimales;
    double tauxDepuisEuro; // units of the currency for one euro; 0 for the euro itself
    const char* dateTaux;
};

// EUR alone has a zero rate and a null date, so it gets a Devises row but no Change rows.
const Devise kDevises[] = {
    {"EUR", "Euro", 1, "€", 2, 0.0, nullptr},
    {"FRF", "Francs Français", 1, "F", 2, 6.55957, "1997-01-01"},
    {"USD", "Dollar américain", 0, "$", 2, 1.0389, "2025-01-02"},
    {"GBP", "Livre sterling", 0, "£", 2, 0.82918, "2025-01-02"},
    {"CHF", "Franc suisse", 0, "CHF", 2, 0.9389, "2025-01-02"},
    {"JPY", "Yen japonais", 0, "¥", 0, 163.25, "2025-01-02"},
    {"CAD", "Dollar canadien", 0, "$CA", 2, 1.4935, "2025-01-02"},
    {"BEF", "Francs belges", 1, "FB", 0, 40.3399, "1999-01-01"},
    {"DEM", "Deutsche Mark", 1, "DM", 2, 1.95583, "1999-01-01"},
};

// Expense (1) and income (2) categories with their sub-categories.
struct Categorie {
    // 1 or 2, written to TypeCategorie of the parent and of each of its sub-categories alike.
    int type;
    const char* libelle;
    // An empty list gives a category with no children.
    std::initializer_list<const char*> sousCategories;
};

const Categorie kCategories[] = {
    {1, "Alimentation", {"Supermarché", "Boulangerie", "Restaurant"}},
    {1, "Logement", {"Loyer", "Charges", "Électricité", "Gaz", "Eau", "Entretien"}},
    {1, "Transport", {"Carburant", "Entretien véhicule", "Transports en commun", "Péage et stationnement"}},
    {1, "Santé", {"Médecin", "Pharmacie", "Mutuelle"}},
    {1, "Assurances", {"Habitation", "Automobile", "Prévoyance"}},
    {1, "Télécommunications", {"Téléphone", "Internet"}},
    {1, "Loisirs", {"Sorties", "Vacances", "Sport", "Culture"}},
    {1, "Habillement", {}},
    {1, "Enfants", {"Garde", "Scolarité"}},
    {1, "Impôts et taxes", {"Impôt sur le revenu", "Taxe foncière", "Taxe d'habitation"}},
    {1, "Frais bancaires", {"Cotisation carte", "Agios"}},
    {1, "Emprunts", {"Remboursement capital", "Intérêts", "Assurance emprunt"}},
    {1, "Cadeaux et dons", {}},
    {2, "Salaires", {"Salaire", "Primes"}},
    {2, "Allocations", {"Allocations familiales", "Aide au logement"}},
    {2, "Revenus du patrimoine", {"Intérêts", "Dividendes", "Loyers perçus"}},
    {2, "Remboursements", {"Sécurité sociale", "Mutuelle"}},
    {2, "Pensions et retraites", {}},
    {2, "Autres recettes", {}},
};

// Inserted in array order, each row receiving the next AUTOINCREMENT code.
const char* const kPaiements[] = {"Carte bancaire", "Chèque",  "Espèces", "Prélèvement",      "Virement",
                                  "Dépôt",          "Retrait", "TIP",     "Remise de chèques"};

// The literals of this file are UTF-8 (accented labels and symbols such as "€"), so they are
// converted with fromUtf8 rather than Latin-1.
QString texte(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Builds e.g. CREATE INDEX "Operations.I_Differees" ON Operations (DateDebit) WHERE EtatOperation
// = 7; the name is quoted because of the point, and UNIQUE is added only when asked.
void creeIndex(Database& db, const Index& index) {
    db.execute(QStringLiteral("CREATE %1INDEX \"%2.%3\" ON %2 (%4)%5")
                   .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), texte(index.table),
                        texte(index.nom), texte(index.colonnes),
                        index.condition ? QStringLiteral(" WHERE ") + texte(index.condition) : QString()));
}

// Every table is created before any index, since an index needs its table to exist.
void creeTables(Database& db) {
    for (const Table& table : kTables) {
        QStringList definitions;
        for (const Colonne& c : table.colonnes)
            definitions << texte(c.nom) + QLatin1Char(' ') + texte(c.type);
        if (table.clePrimaire)
            definitions << texte(table.clePrimaire);
        db.execute(QStringLiteral("CREATE TABLE %1 (%2)")
                       .arg(texte(table.nom), definitions.join(QStringLiteral(", "))));
    }
    for (const Index& index : kIndex)
        creeIndex(db, index);
}

// Both statements are prepared once and rebound for each currency; every currency gets
// PositionSymbole 0.
void remplitDevises(Database& db) {
    Statement devise =
        db.prepare("INSERT INTO Devises (CodeDevise, LibelleDevise, ZoneEuro, SymboleDevise, "
                   "PositionSymbole, NombreDecimales) VALUES (:Code, :Libelle, :Zone, :Symbole, 0, "
                   ":Decimales)");
    Statement taux = db.prepare("INSERT INTO Change (CodeDevise1, CodeDevise2, DateTaux, TauxChange) "
                                "VALUES (:Devise1, :Devise2, :Date, :Taux)");
    const QString euro = QStringLiteral("EUR");
    for (const Devise& d : kDevises) {
        const QString code = texte(d.code);
        devise.bind(":Code", code)
            .bind(":Libelle", texte(d.libelle))
            .bind(":Zone", d.zoneEuro)
            .bind(":Symbole", texte(d.symbole))
            .bind(":Decimales", d.decimales)
            .exec();
        // Skips the Change rows for the euro itself, whose rate is 0.
        if (d.tauxDepuisEuro <= 0.0)
            continue;
        // The rate date is parsed from its ISO text before binding, e.g. "2025-01-02".
        const QDate date = QDate::fromString(texte(d.dateTaux), Qt::ISODate);
        // Writes two rows per currency on the same date: euro to currency with the listed rate,
        // then currency to euro with its inverse, e.g. USD gives 1.0389 and 1 / 1.0389, about
        // 0.96256.
        taux.bind(":Devise1", euro)
            .bind(":Devise2", code)
            .bind(":Date", date)
            .bind(":Taux", d.tauxDepuisEuro)
            .exec();
        // FRF takes the stored value instead of the computed 1 / 6.55957; every other currency
        // gets the computed inverse.
        const double inverse = code == QLatin1String("FRF") ? 0.15244901723741 : 1.0 / d.tauxDepuisEuro;
        taux.bind(":Devise1", code).bind(":Devise2", euro).bind(":Date", date).bind(":Taux", inverse).exec();
    }
}

// Each parent is written with SousCategorie 0, parent code 0 and an empty parent label, then its
// sub-categories with SousCategorie 1, the parent's code and its label.
void remplitCategories(Database& db) {
    Statement insere = db.prepare("INSERT INTO Categories (LibelleCategorie, SousCategorie, TypeCategorie, "
                                  "CodeCategorieParente, LibelleCategorieParente) VALUES (:Libelle, :Sous, "
                                  ":Type, :Parent, :LibelleParent)");
    for (const Categorie& c : kCategories) {
        const QString parent = texte(c.libelle);
        insere.bind(":Libelle", parent).bind(":Sous", 0).bind(":Type", c.type).bind(":Parent", 0);
        insere.bind(":LibelleParent", QStringLiteral("")).exec();
        // Read right after the parent's insert, before any sub-category insert replaces the last
        // inserted id.
        const qint64 codeParent = db.lastInsertId();
        for (const char* sous : c.sousCategories) {
            // All five parameters are rebound for every row, so nothing carries over from the
            // previous insert on the reused statement.
            insere.bind(":Libelle", texte(sous)).bind(":Sous", 1).bind(":Type", c.type);
            insere.bind(":Parent", codeParent).bind(":LibelleParent", parent).exec();
        }
    }
}

void remplitPaiements(Database& db) {
    Statement insere = db.prepare("INSERT INTO Paiements (LibellePaiement) VALUES (:Libelle)");
    for (const char* libelle : kPaiements)
        insere.bind(":Libelle", texte(libelle)).exec();
}

} // namespace

// Tables come first because every later step inserts into them; CompleteTextesOperations is called
// last, once the reference lists are in place.
void CreeSchema(Database& db) {
    creeTables(db);
    remplitDevises(db);
    remplitCategories(db);
    remplitPaiements(db);
    CompleteTextesOperations(db);
}

// sqlite_master stores index names in the qualified form "Tiers.I_Libelle", so each kIndex entry
// is rebuilt in that form before the lookup; automatic key indexes listed there never match any
// entry.
void CompleteIndex(Database& db) {
    QSet<QString> existants;
    Statement st = db.prepare("SELECT name FROM sqlite_master WHERE type = 'index'");
    while (st.next())
        existants.insert(st.getText(0));
    // The query is reset before the CREATE INDEX statements run, so no read is left pending on the
    // connection while indexes are created.
    st.reset();
    for (const Index& index : kIndex)
        if (!existants.contains(texte(index.table) + QLatin1Char('.') + texte(index.nom)))
            creeIndex(db, index);
}

// Follows the order of kTables, which is also the creation order.
QStringList TablesDossier() {
    QStringList noms;
    for (const Table& table : kTables)
        noms << texte(table.nom);
    return noms;
}

// The name must match exactly, case included; an unknown table gives an empty list.
QStringList ColonnesTable(const QString& nom) {
    QStringList colonnes;
    for (const Table& table : kTables)
        if (texte(table.nom) == nom)
            for (const Colonne& c : table.colonnes)
                colonnes << texte(c.nom);
    return colonnes;
}

// Keeps only columns whose declared type is exactly "REAL", e.g. "Change" gives TauxChange and
// "Ventilation" gives its three amount columns.
QStringList ColonnesReelles(const QString& nom) {
    QStringList colonnes;
    for (const Table& table : kTables)
        if (texte(table.nom) == nom)
            for (const Colonne& c : table.colonnes)
                if (qstrcmp(c.type, "REAL") == 0)
                    colonnes << texte(c.nom);
    return colonnes;
}

// Gives e.g. {"Tiers", "Tiers.I_Libelle", false}; the partial-index condition is not carried over.
QList<DefinitionIndex> IndexNommes() {
    QList<DefinitionIndex> liste;
    for (const Index& index : kIndex)
        liste.append(
            {texte(index.table), texte(index.table) + QLatin1Char('.') + texte(index.nom), index.unique});
    return liste;
}
