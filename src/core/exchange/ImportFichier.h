#pragma once

#include "app/Verdict.h"
#include "exchange/OFXMain.h"
#include "exchange/TablesImport.h"

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class TdmDossier;

// The engine of the wizard "Importer un fichier": a QIF or OFX statement read into the staging
// tables, matched with the operations already booked in the target account, then written in one
// transaction (matched operations cleared, the other ticked rows booked through the operation store).

enum class TypeFichierImport { QIF, OFX };
enum class ModeImport { Rapprocher, Creer };

// Every choice of the wizard.
struct ParametresImportFichier {
    TypeFichierImport type = TypeFichierImport::QIF;
    QString chemin;
    int indexReleve = -1; // OFX: the statement, by its 0-based position in the file ("Compte source")
    int codeCompte = -1;  // "Compte destination"
    // QIF: the currency of every row. OFX: the currency of transactions the file gives none for.
    QString codeDevise;
    QChar separateurDecimal = u',';
    QChar separateurMilliers = u'.'; // a null QChar stands for a blank
    QString formatDate = QStringLiteral("DD/MM/YYYY");
    bool importerTiers = false;
    bool importerCategories = true;
    bool controleStrict = true;
    bool inverserTiersPaiement = false;
    ModeImport mode = ModeImport::Rapprocher;
    int toleranceJours = 3; // "Ecart de tolérance (+/-)", in days
    bool pointer = false;   // create mode: "Pointer les opérations importées"
};

// The wizard's controls a refused step puts the focus on.
enum class ChampImport { Aucun, Fichier, CompteSource, CompteDestination, Devise, Separateurs, FormatDate };

// One entry of the list "Compte source", designating a statement by its position in the file.
struct ReleveOFX {
    int index = 0;
    QString libelle; // "BankId - BranchId - AcctId (n opérations)" or "BankId (n opérations)"
};

// What a statement holds, as the command "lire" shows it.
struct ResumeReleve {
    int nombreOperations = 0;
    double total = 0.0; // signed sum of the amounts
    QDate premiereDate; // earliest and latest valid dates; invalid when none
    QDate derniereDate;
    int nombreSansDate = 0;
    QStringList devises; // the distinct currencies, in order of appearance
};

// Sums up the rows of a statement one at a time, as they are read, without keeping them.
class CumulReleve final {
public:
    void ajoute(double montant, const QDate& date, const QString& devise);
    // The summary; rows without currency count in deviseParDefaut, which is also the statement's
    // only currency when it has no row.
    ResumeReleve resume(const QString& deviseParDefaut = {}) const;

private:
    ResumeReleve m_resume;
};

struct ResultatLecture {
    std::optional<Refus> refus;
    int nombreLignes = 0; // Import rows written
    // QIF: records whose split lines did not add up to their amount, given one more line without
    // category for the difference.
    int nombreVentilationsEquilibrees = 0;
    bool annule = false; // cancelled through the progress callback: the staging tables are dropped
    bool reussi() const { return !refus && !annule; }
};

struct ResultatRapprochement {
    int nombreRapprochees = 0;
    bool annule = false; // cancelled through the progress callback: the rows are as they were
};

struct ResultatImport {
    std::optional<Refus> refus; // nothing was written then
    int nombrePointees = 0;     // matched operations cleared by the import
    int nombreDejaPointees = 0; // matched operations that were already cleared
    int nombreIntrouvables = 0; // matched operations gone from the account since the matching
    int nombreCreees = 0;
    int nombreTiersCrees = 0;
    int nombreCategoriesCreees = 0;
    bool annule = false; // cancelled through the progress callback: nothing was written
    bool reussi() const { return !refus && !annule; }
};

// Told as a long step goes, with the rows done and the total (none done yet while the step reads what
// it needs), never more than a few milliseconds apart; the window processes its events there.
// Answering false cancels the step: it stops at once, its transaction rolled back. While the import
// commits, past cancelling, the window is still told.
using ProgressionImport = std::function<bool(int fait, int total)>;

// The file kind named by the extension (.qif or .ofx, any case); nothing for any other.
std::optional<TypeFichierImport> TypeFichierParExtension(const QString& chemin);
// The file dialog's filters: every kind read together, then each kind alone.
QString FiltreFichiersImport();
// The error box of a file whose extension is neither QIF nor OFX.
ContenuMessage MessageFormatNonReconnu();
// The information box closing an import: the operations created and matched (those gone from the
// account since the matching counted apart).
ContenuMessage MessageImportTermine(const ResultatImport& resultat);
// The error box of an OFX file the reader refused: its error, explained for an unreadable amount.
ContenuMessage MessageOFXIlisible(const OFXError& erreur);
// "Aucune opération", "1 opération" or "n opérations".
QString TexteNombreOperations(int nombre);
// The entry of "Compte source" for a statement.
QString LibelleReleveOFX(const TOFXAccount& releve);
// The statements of a file read, sorted by their entry's text.
QList<ReleveOFX> ListeRelevesOFX(const TOFXReader& lecteur);
// The summary of the rows in the staging table Import.
ResumeReleve ResumeLignesImport(TablesImport& tables);

// Fills the staging tables with the transactions of one statement, refusing the whole statement
// (tables dropped, message given) when a transaction has no valid posting date or an amount beyond
// ±MONTANT_MAXIMUM. A transaction without currency takes deviseParDefaut. Cancelled, the tables are
// dropped. Throws DbError.
ResultatLecture RemplitLignesOFX(TablesImport& tables, const TOFXAccount& releve,
                                 const QString& deviseParDefaut, const ProgressionImport& progression = {});

// Matches each Import row, in NumeroLigne order, with the first operation of the account by date
// then code, not matched to an earlier row, dated within ±tolerance days of the row and with its
// currency, direction and amount (to the cent); a row without date matches nothing. Reads the
// candidate operations of the whole date range with one query, and copies what the grid shows of
// each match into its row; MEMORY.Rapprochements then holds the operations matched. Gives the
// number of rows matched; cancelled, the staging tables are left as they were. Throws DbError.
ResultatRapprochement RapprocheLignes(TablesImport& tables, int codeCompte, int toleranceJours,
                                      const ProgressionImport& progression = {});

// One import wizard's run on the open dossier: owns the staging tables (dropped with it) and the
// OFX reader whose statements the wizard lists. Every method but the constructor may throw DbError.
class ImportFichier final {
public:
    explicit ImportFichier(TdmDossier& dossier);

    TablesImport& tables() { return m_tables; }
    const TOFXReader& lecteurOFX() const { return m_ofx; }

    // "Parcourir..." on an OFX file: reads it and lists its statements. On failure the previous
    // statements are forgotten and the message is the reader's.
    ResultatLecture LitReleves(const QString& chemin, QList<ReleveOFX>* releves = nullptr);
    // The checks of step 1's "Suivant >", in the wizard's order. Reads only.
    Verdict<ChampImport> ControleParametres(const ParametresImportFichier& parametres);
    // Reads the rows of the file (QIF) or of the chosen statement (OFX, after LitReleves) into the
    // staging tables, emptied first; on failure they are dropped and the message says why.
    ResultatLecture LitLignes(const ParametresImportFichier& parametres,
                              const ProgressionImport& progression = {});
    // Step 2's "Suivant >": every row ticked and unmatched, then in reconcile mode the matching.
    // Gives the number of rows matched; cancelled, the rows are left as they were.
    ResultatRapprochement PrepareLignes(const ParametresImportFichier& parametres,
                                        const ProgressionImport& progression = {});
    // "Terminer": in one transaction, clears the matched operations of the ticked rows and books the
    // other ticked rows in the target account, creating payees (when asked) and categories on the
    // way. Refused, writing nothing, for an unknown account, a row without date, or a row whose
    // currency is unknown or cannot be converted to the account's. Any engine failure rolls the
    // whole import back and is passed on; a cancellation rolls it back too.
    ResultatImport Importe(const ParametresImportFichier& parametres,
                           const ProgressionImport& progression = {});

private:
    TdmDossier& m_dossier;
    TablesImport m_tables;
    TOFXReader m_ofx;
    bool m_ofxLu = false;
};
