#pragma once

#include "app/Verdict.h"

#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Database;
class QIODevice;
class TdmDossier;

// Export of one account's operations over a period to a text file. The base runs the query and the
// loop and holds the formatting both formats share; ExportCpteQif and ExportCpteCsv write the lines.
// Text is written as UTF-8 without byte-order mark, each line ended by CR LF; amounts are in the
// account's currency.

// What the export dialogs ask for.
struct ParametresExport {
    int codeCompte = -1;
    QDate du; // invalid: no lower bound
    QDate au; // invalid: no upper bound
    QString formatDate = QStringLiteral("DD/MM/YYYY");
    QChar separateurDecimal = u',';
};

// The longest text the account box of the export dialogs accepts.
inline constexpr int kLongueurCompteExport = 80;

// The fields of the dialogs a refused export puts the focus on.
enum class ChampExport { Aucun, Compte, Fichier, Periode, SeparateurDecimal, FormatDate, SeparateurColonne };

// One operation as the formats receive it, in the order of the export query.
struct OperationExportee {
    int codeOperation = 0;
    int codeCompte = 0;
    int codeVentilation = 0;
    int nombreLignesVentilation = 0;
    QDate dateDebit; // invalid when NULL
    QString commentaires;
    QString libelleTiers;
    QString numeroCheque;
    QString modePaiement;
    double montantDeviseCompte = 0.0;
    int sensOperation = 1;
    QString codeDeviseCompte;
    std::optional<int> etatOperation;
    QDate dateOperation;
};

struct ResultatExport {
    std::optional<Refus> refus; // the file is then left as it was
    bool annule = false;        // cancelled through the progress callback: the file is left as it was
    int nombreOperations = 0;
    ContenuMessage message; // "Export terminé", when done
    bool reussi() const { return !refus && !annule; }
};

// Told before each operation is written and once all are, with the operations written and their
// number; the window processes its events there. Answering false cancels the export.
using ProgressionExport = std::function<bool(int faites, int total)>;

// The date written with the pattern: DD day and MM month on two digits (one letter: no leading
// zero), YYYY the year on four digits, YY on two; any other character is copied (a slash stays a
// slash). Empty text for an invalid date.
QString FormateDateExport(const QDate& date, const QString& format);
// The shortest decimal form with at most 15 significant digits, no thousands separator and no
// trailing zeros (12.50 → "12,5", 100.00 → "100"), with the given decimal separator; never "-0".
// Empty text for NaN and infinities.
QString FormateMontantExport(double montant, QChar separateurDecimal);
// The text up to its first line break (CR or LF).
QString PremiereLigneTexte(const QString& texte);

// The decimal separators of the amounts, in the order of the dialogs' list.
QStringList SeparateursDecimauxExport();
// True for a date pattern the export writes and the import reads back: one run each of D (1 or 2
// letters), M (1 or 2) and Y (2 or 4), in any order and case, separated by at most one of / - . '
// or a blank.
bool FormatDateExportValide(const QString& format);

// The checks of "OK", in the dialogs' order: an account that exists, a file name, an end date that
// is not before the start date, a decimal separator of the list and a valid date pattern. Reads
// only.
Verdict<ChampExport> ControleExport(TdmDossier& dossier, const ParametresExport& parametres,
                                    const QString& cheminFichier);

// The shared export: a query in ledger order, then EcrireEntete, EcrireOperation per row and
// EcrirePied. Not reentrant: one export at a time per object.
class AncExportCpte {
public:
    virtual ~AncExportCpte() = default;

    // Writes the account's operations (every state, cancelled ones unless the format leaves them
    // out) dated within the period,
    // ordered by date then code, to the device, which must be open for writing. Nothing at all is
    // written when there is no such operation. Fails with its message when the device refuses the
    // data; stops when progression cancels, the device then holding part of the lines; throws
    // DbError when the engine fails.
    ResultatExport Exporte(TdmDossier& dossier, const ParametresExport& parametres, QIODevice& sortie,
                           const ProgressionExport& progression = {});
    // The same into a file that is replaced only once it is completely written and committed: a
    // failure or a cancel leaves an existing file as it was and nothing new under the name. The open
    // dossier's own file is refused, and so is an existing target that is not a regular file (a
    // device, a FIFO, a folder); a symbolic link is followed.
    ResultatExport ExporteFichier(TdmDossier& dossier, const ParametresExport& parametres,
                                  const QString& chemin, const ProgressionExport& progression = {});

protected:
    virtual void EcrireEntete();
    virtual void EcrireOperation(const OperationExportee& operation) = 0;
    virtual void EcrirePied();
    // Whether cancelled operations are written; the count covers only what is written.
    virtual bool ExporteAnnulees() const { return true; }

    const ParametresExport& parametres() const { return m_parametres; }
    // The dossier's connection, for what a format reads of each operation. Throws DbError.
    Database& db() const { return *m_db; }
    // Queues one line (CR LF added); written to the device in large blocks.
    void EcritLigne(const QString& ligne);
    QString Date(const QDate& date) const { return FormateDateExport(date, m_parametres.formatDate); }
    QString Montant(double montant) const {
        return FormateMontantExport(montant, m_parametres.separateurDecimal);
    }

    // The period condition on Operations for the parameters (bound as :Du and :Au), and its binding.
    static QString ConditionPeriode(const ParametresExport& parametres);

private:
    bool vide();

    // Reports the operations written; false once the export is cancelled.
    bool avance(int faites);

    ParametresExport m_parametres;
    Database* m_db = nullptr;
    ProgressionExport m_progression;
    int m_total = 0;
    bool m_annule = false;
    QIODevice* m_sortie = nullptr;
    QByteArray m_tampon;
    bool m_erreur = false;
};

// The error box of a file that cannot be written.
ContenuMessage MessageEcritureExport(const QString& chemin);
