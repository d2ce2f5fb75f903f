/*
 * Keeps the staging tables of an import in an in-memory database attached as MEMORY, and moves
 * rows between them and the LigneImport, LigneImportVentilation and OperationRapprochee
 * structures. The constructor attaches MEMORY when needed and creates the tables through Vide();
 * reads and writes need them to exist. Bulk writes go through EcritureImport and
 * EcritureImportVentilation, one prepared insert each, inside a transaction opened by AjouteLignes
 * or AjouteVentilations. Reads append an ORDER BY or WHERE clause to the shared column lists and
 * map each row by column index. Matching updates Import rows and records each matched operation
 * code in Rapprochements.
 */
#include "exchange/TablesImport.h"

namespace {

// The NumeroLigne index is not unique, so duplicate row numbers are accepted; the lookup by number
// therefore uses LIMIT 1. Rapprochements keys on CodeOperation, so each operation appears at most
// once there.
const char* const kCreation = R"(
CREATE TABLE MEMORY.Import (
    NumeroLigne INTEGER NOT NULL,
    Date TEXT,
    Paiement TEXT,
    Tiers TEXT,
    Sens INTEGER NOT NULL,
    Montant REAL NOT NULL,
    CodeDevise TEXT,
    Commentaires TEXT,
    CodeVentilation INTEGER NOT NULL,
    NbreLignesVentilation INTEGER NOT NULL,
    OperationAImporter INTEGER NOT NULL,
    OperationARapprocher INTEGER NOT NULL,
    CodeOperation INTEGER NOT NULL,
    DateOperation TEXT,
    PaiementOperation TEXT,
    TiersOperation TEXT,
    DebitOperation REAL,
    CreditOperation REAL,
    CommentairesOperation TEXT,
    Pointee INTEGER NOT NULL DEFAULT 0);
CREATE INDEX MEMORY."Import.idxPrimary" ON Import (NumeroLigne);
CREATE TABLE MEMORY.ImportVentilation (
    CodeVentilation INTEGER NOT NULL,
    NumeroLigne INTEGER NOT NULL,
    LibelleCategorie TEXT,
    Montant REAL NOT NULL,
    Commentaires TEXT,
    PRIMARY KEY (CodeVentilation, NumeroLigne));
CREATE TABLE MEMORY.Rapprochements (
    CodeOperation INTEGER NOT NULL PRIMARY KEY);
)";

// IF EXISTS lets Supprime run when the tables are already gone. The three statements go through
// one execute call, as kCreation's do.
const char* const kSuppression = "DROP TABLE IF EXISTS MEMORY.Import;"
                                 "DROP TABLE IF EXISTS MEMORY.ImportVentilation;"
                                 "DROP TABLE IF EXISTS MEMORY.Rapprochements;";

// Columns are read back by position in LitLigne (0 to 19), so this order and those indexes must
// change together. The trailing space lets a WHERE or ORDER BY clause be appended directly.
const char* const kColonnesImport =
    "SELECT NumeroLigne, Date, Paiement, Tiers, Sens, Montant, CodeDevise, Commentaires, CodeVentilation, "
    "NbreLignesVentilation, OperationAImporter, OperationARapprocher, CodeOperation, DateOperation, "
    "PaiementOperation, TiersOperation, DebitOperation, CreditOperation, CommentairesOperation, Pointee "
    "FROM MEMORY.Import ";

// Positions 0 to 4 here are the indexes LitVentilationsDe reads.
const char* const kColonnesVentilation = "SELECT CodeVentilation, NumeroLigne, LibelleCategorie, Montant, "
                                         "Commentaires FROM MEMORY.ImportVentilation ";

// The first `longueur` characters of the text, without splitting a surrogate pair; null stays null.
QString Coupe(const QString& texte, int longueur) {
    // A null or short text is returned unchanged. Example: longueur 3 and "ab" followed by a
    // surrogate pair (size 4): position 2 holds the high surrogate, so fin drops to 2 and "ab" is
    // returned, one character short rather than half a pair.
    if (texte.size() <= longueur)
        return texte;
    qsizetype fin = longueur;
    if (texte.at(fin - 1).isHighSurrogate())
        --fin;
    return texte.left(fin);
}

bool MemoryAttachee(Database& db) {
    Statement liste = db.prepare("PRAGMA database_list");
    while (liste.next()) {
        if (liste.getText(1).compare(QLatin1String("MEMORY"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Integer flags map to true when nonzero. The two operation amounts stay optional, so a NULL
// column remains distinct from 0.
LigneImport LitLigne(const Statement& st) {
    LigneImport l;
    l.numeroLigne = st.getInt(0);
    l.date = st.getDateTime(1);
    l.paiement = st.getText(2);
    l.tiers = st.getText(3);
    l.sens = st.getInt(4);
    l.montant = st.getDouble(5);
    l.codeDevise = st.getText(6);
    l.commentaires = st.getText(7);
    l.codeVentilation = st.getInt(8);
    l.nbreLignesVentilation = st.getInt(9);
    l.operationAImporter = st.getInt(10) != 0;
    l.operationARapprocher = st.getInt(11) != 0;
    l.codeOperation = st.getInt(12);
    l.dateOperation = st.getDate(13);
    l.paiementOperation = st.getText(14);
    l.tiersOperation = st.getText(15);
    l.debitOperation = st.getOptionalDouble(16);
    l.creditOperation = st.getOptionalDouble(17);
    l.commentairesOperation = st.getText(18);
    l.pointee = st.getInt(19) != 0;
    return l;
}

// poursuite is asked after each row is appended; a false answer discards the rows read so far and
// yields nullopt. With an empty poursuite every row is read, so the result is always engaged and
// callers may dereference it.
std::optional<std::vector<LigneImport>> LitToutes(Database& db, const QString& sql,
                                                  const PoursuiteLecture& poursuite = {}) {
    std::vector<LigneImport> lignes;
    Statement st = db.prepare(sql);
    while (st.next()) {
        lignes.push_back(LitLigne(st));
        if (poursuite && !poursuite())
            return std::nullopt;
    }
    return lignes;
}

// Takes a statement already prepared and bound by the caller; the rule on poursuite is the same as
// in LitToutes.
std::optional<std::vector<LigneImportVentilation>> LitVentilationsDe(Statement& st,
                                                                     const PoursuiteLecture& poursuite = {}) {
    std::vector<LigneImportVentilation> lignes;
    while (st.next()) {
        LigneImportVentilation l;
        l.codeVentilation = st.getInt(0);
        l.numeroLigne = st.getInt(1);
        l.libelleCategorie = st.getText(2);
        l.montant = st.getDouble(3);
        l.commentaires = st.getText(4);
        lignes.push_back(std::move(l));
        if (poursuite && !poursuite())
            return std::nullopt;
    }
    return lignes;
}

} // namespace

TablesImport::TablesImport(Database& db) : m_db(db) {
    // The check avoids attaching a second time, which SQLite refuses under a name already in use.
    if (!MemoryAttachee(m_db))
        m_db.execute("ATTACH DATABASE ':memory:' AS MEMORY");
    Vide();
}

TablesImport::~TablesImport() {
    try {
        // An exception leaving a destructor would end the program, so DbError stops here.
        Supprime();
    } catch (const DbError&) {
        // The connection is going away or failing: the in-memory tables go with it.
    }
}

void TablesImport::Vide() {
    // Tables left by an earlier read or an earlier owner are dropped first, because kCreation has
    // no IF NOT EXISTS and would fail on them.
    Supprime();
    m_db.execute(kCreation);
    m_existent = true;
}

void TablesImport::Supprime() {
    // On a closed connection m_existent is left as it was.
    if (!m_db.isOpen())
        return;
    m_db.execute(kSuppression);
    m_existent = false;
}

void TablesImport::AjouteLignes(const std::vector<LigneImport>& lignes) {
    // All rows share one transaction: an exception from ajoute skips the commit, and a large batch
    // does not commit row by row. An empty vector commits an empty transaction.
    Transaction transaction(m_db);
    EcritureImport ecriture(*this);
    for (const LigneImport& ligne : lignes)
        ecriture.ajoute(ligne);
    transaction.commit();
}

void TablesImport::AjouteVentilations(const std::vector<LigneImportVentilation>& lignes) {
    Transaction transaction(m_db);
    EcritureImportVentilation ecriture(*this);
    for (const LigneImportVentilation& ligne : lignes)
        ecriture.ajoute(ligne);
    transaction.commit();
}

std::vector<LigneImport> TablesImport::LitLignes() {
    // An empty PoursuiteLecture never stops the read, so the optional is always engaged.
    return *LitLignes(PoursuiteLecture());
}

std::optional<std::vector<LigneImport>> TablesImport::LitLignes(const PoursuiteLecture& poursuite) {
    return LitToutes(m_db, QLatin1String(kColonnesImport) + QLatin1String("ORDER BY NumeroLigne"), poursuite);
}

std::vector<LigneImport> TablesImport::LitLignesParDate() {
    return *LitToutes(m_db, QLatin1String(kColonnesImport) + QLatin1String("ORDER BY Date, NumeroLigne"));
}

QList<int> TablesImport::LitNumerosParDate() {
    QList<int> numeros;
    // The reservation costs one extra COUNT query, in exchange for no regrowth while appending.
    numeros.reserve(NombreLignes());
    Statement st = m_db.prepare("SELECT NumeroLigne FROM MEMORY.Import ORDER BY Date, NumeroLigne");
    while (st.next())
        numeros.append(st.getInt(0));
    return numeros;
}

QList<LigneImport> TablesImport::LitLignes(const QList<int>& numerosLignes) {
    QList<LigneImport> lignes;
    lignes.reserve(numerosLignes.size());
    // Prepared once for the whole list. reset() before each bind lets the statement be stepped
    // again. A number with no row adds nothing, so the result can be shorter than numerosLignes.
    Statement st = m_db.prepare(QLatin1String(kColonnesImport) +
                                QLatin1String("WHERE NumeroLigne = :NumeroLigne LIMIT 1"));
    for (const int numero : numerosLignes) {
        st.reset();
        st.bind(":NumeroLigne", numero);
        if (st.next())
            lignes.append(::LitLigne(st));
    }
    return lignes;
}

int TablesImport::NombreLignes() {
    return static_cast<int>(m_db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM MEMORY.Import")));
}

std::vector<LigneImportVentilation> TablesImport::LitVentilations(int codeVentilation) {
    Statement st =
        m_db.prepare(QLatin1String(kColonnesVentilation) +
                     QLatin1String("WHERE CodeVentilation = :CodeVentilation ORDER BY NumeroLigne"));
    // One bound statement serves every split line of that code.
    st.bind(":CodeVentilation", codeVentilation);
    return *LitVentilationsDe(st);
}

std::vector<LigneImportVentilation> TablesImport::LitVentilations() {
    return *LitVentilations(PoursuiteLecture());
}

std::optional<std::vector<LigneImportVentilation>>
TablesImport::LitVentilations(const PoursuiteLecture& poursuite) {
    Statement st = m_db.prepare(QLatin1String(kColonnesVentilation) +
                                QLatin1String("ORDER BY CodeVentilation, NumeroLigne"));
    return LitVentilationsDe(st, poursuite);
}

void TablesImport::ReinitialiseRapprochements() {
    // Rapprochements is left untouched here; VideRapprochements empties it separately.
    m_db.prepare(
            "UPDATE MEMORY.Import SET OperationAImporter = 1, OperationARapprocher = 0, CodeOperation = 0, "
            "DateOperation = NULL, PaiementOperation = NULL, TiersOperation = NULL, DebitOperation = NULL, "
            "CreditOperation = NULL, CommentairesOperation = NULL")
        .exec();
}

void TablesImport::EnregistreRapprochement(int numeroLigne, const OperationRapprochee& operation) {
    // Any sensOperation other than SensDebit counts as credit. Example: SensCredit with 12.5 binds
    // DebitOperation NULL and CreditOperation 12.5, the same one-column convention as
    // LigneImport::debit() and credit().
    const bool debit = operation.sensOperation == LigneImport::SensDebit;
    // The update and the insert commit together, so a row is never shown matched without its
    // operation being listed in Rapprochements, or the reverse.
    Transaction transaction(m_db);
    // OperationAImporter is not changed here. When no row has numeroLigne the update changes
    // nothing, but the operation is still recorded below.
    m_db.prepare("UPDATE MEMORY.Import SET OperationARapprocher = 1, CodeOperation = :CodeOperation, "
                 "DateOperation = :DateOperation, PaiementOperation = :PaiementOperation, "
                 "TiersOperation = :TiersOperation, DebitOperation = :DebitOperation, "
                 "CreditOperation = :CreditOperation, CommentairesOperation = :CommentairesOperation "
                 "WHERE NumeroLigne = :NumeroLigne")
        .bind(":CodeOperation", operation.codeOperation)
        .bind(":DateOperation", operation.dateOperation)
        .bind(":PaiementOperation", operation.modePaiement)
        .bind(":TiersOperation", operation.libelleTiers)
        .bind(":DebitOperation", debit ? std::optional(operation.montantDeviseOperation) : std::nullopt)
        .bind(":CreditOperation", debit ? std::nullopt : std::optional(operation.montantDeviseOperation))
        .bind(":CommentairesOperation", operation.commentaires)
        .bind(":NumeroLigne", numeroLigne)
        .exec();
    // OR IGNORE with the primary key keeps one row when the same operation is recorded twice.
    m_db.prepare("INSERT OR IGNORE INTO MEMORY.Rapprochements (CodeOperation) VALUES (:CodeOperation)")
        .bind(":CodeOperation", operation.codeOperation)
        .exec();
    transaction.commit();
}

bool TablesImport::EstRapprochee(int codeOperation) {
    // True as soon as the first step returns a row.
    Statement st = m_db.prepare("SELECT 1 FROM MEMORY.Rapprochements WHERE CodeOperation = :CodeOperation");
    st.bind(":CodeOperation", codeOperation);
    return st.next();
}

void TablesImport::VideRapprochements() {
    m_db.prepare("DELETE FROM MEMORY.Rapprochements").exec();
}

std::vector<int> TablesImport::LitRapprochements() {
    std::vector<int> codes;
    Statement st = m_db.prepare("SELECT CodeOperation FROM MEMORY.Rapprochements ORDER BY CodeOperation");
    while (st.next())
        codes.push_back(st.getInt(0));
    return codes;
}

void TablesImport::FixeOperationAImporter(int numeroLigne, bool aImporter) {
    m_db.prepare("UPDATE MEMORY.Import SET OperationAImporter = :OperationAImporter WHERE NumeroLigne = "
                 ":NumeroLigne")
        .bind(":OperationAImporter", aImporter)
        .bind(":NumeroLigne", numeroLigne)
        .exec();
}

void TablesImport::SelectionneTout(Selection selection) {
    switch (selection) {
    case Selection::Tout:
        m_db.prepare("UPDATE MEMORY.Import SET OperationAImporter = 1").exec();
        break;
    case Selection::Rien:
        m_db.prepare("UPDATE MEMORY.Import SET OperationAImporter = 0").exec();
        break;
    case Selection::Inverse:
        // Flips 0 to 1 and 1 to 0; the column only ever receives bool values from the other
        // writers.
        m_db.prepare("UPDATE MEMORY.Import SET OperationAImporter = 1 - OperationAImporter").exec();
        break;
    }
}

// Prepared once per writer, so a batch reuses one statement for every row.
EcritureImport::EcritureImport(TablesImport& tables)
    : m_insertion(tables.db().prepare(
          "INSERT INTO MEMORY.Import (NumeroLigne, Date, Paiement, Tiers, Sens, Montant, CodeDevise, "
          "Commentaires, "
          "CodeVentilation, NbreLignesVentilation, OperationAImporter, OperationARapprocher, CodeOperation, "
          "DateOperation, PaiementOperation, TiersOperation, DebitOperation, CreditOperation, "
          "CommentairesOperation, Pointee) VALUES (:NumeroLigne, :Date, :Paiement, :Tiers, :Sens, :Montant, "
          ":CodeDevise, "
          ":Commentaires, :CodeVentilation, :NbreLignesVentilation, :OperationAImporter, "
          ":OperationARapprocher, "
          ":CodeOperation, :DateOperation, :PaiementOperation, :TiersOperation, :DebitOperation, "
          ":CreditOperation, :CommentairesOperation, :Pointee)")) {}

void EcritureImport::ajoute(const LigneImport& l) {
    // All twenty placeholders are bound on each call, so no value carries over from the previous
    // row. The text columns are cut to their declared lengths, except the comments, which are
    // written whole.
    m_insertion.bind(":NumeroLigne", l.numeroLigne)
        .bind(":Date", l.date)
        .bind(":Paiement", Coupe(l.paiement, LigneImport::LongueurPaiement))
        .bind(":Tiers", Coupe(l.tiers, LigneImport::LongueurTiers))
        .bind(":Sens", l.sens)
        .bind(":Montant", l.montant)
        .bind(":CodeDevise", Coupe(l.codeDevise, LigneImport::LongueurDevise))
        .bind(":Commentaires", l.commentaires)
        .bind(":CodeVentilation", l.codeVentilation)
        .bind(":NbreLignesVentilation", l.nbreLignesVentilation)
        .bind(":OperationAImporter", l.operationAImporter)
        .bind(":OperationARapprocher", l.operationARapprocher)
        .bind(":CodeOperation", l.codeOperation)
        .bind(":DateOperation", l.dateOperation)
        .bind(":PaiementOperation", Coupe(l.paiementOperation, LigneImport::LongueurPaiement))
        .bind(":TiersOperation", Coupe(l.tiersOperation, LigneImport::LongueurTiers))
        .bind(":DebitOperation", l.debitOperation)
        .bind(":CreditOperation", l.creditOperation)
        .bind(":CommentairesOperation", l.commentairesOperation)
        .bind(":Pointee", l.pointee)
        .exec();
}

EcritureImportVentilation::EcritureImportVentilation(TablesImport& tables)
    : m_insertion(tables.db().prepare(
          "INSERT INTO MEMORY.ImportVentilation (CodeVentilation, NumeroLigne, LibelleCategorie, Montant, "
          "Commentaires) VALUES (:CodeVentilation, :NumeroLigne, :LibelleCategorie, :Montant, "
          ":Commentaires)")) {}

void EcritureImportVentilation::ajoute(const LigneImportVentilation& l) {
    // Only the category label is cut, to LongueurLibelleCategorie; the amount keeps the sign it
    // was read with.
    m_insertion.bind(":CodeVentilation", l.codeVentilation)
        .bind(":NumeroLigne", l.numeroLigne)
        .bind(":LibelleCategorie",
              Coupe(l.libelleCategorie, LigneImportVentilation::LongueurLibelleCategorie))
        .bind(":Montant", l.montant)
        .bind(":Commentaires", l.commentaires)
        .exec();
}
