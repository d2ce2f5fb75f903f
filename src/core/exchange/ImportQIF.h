#pragma once

#include "app/Verdict.h"

#include <QByteArrayView>
#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QIODevice;
class TablesImport;
class TdmDossier;

// Reading of QIF statement files (bank and card accounts): by the reader alone into plain records,
// which is linear in the size of the file, and from there into the staging tables of the import.
// Each line is decoded as UTF-8 when its bytes are valid UTF-8, else as windows-1252 (the code page
// these files are usually written in); a UTF-8 byte-order mark is skipped. CR, LF and CR LF all end
// a line, and line numbers count every line of the file from 1, blank ones included.
// Records are taken from the sections of a bank-like account (!Type:Bank, Cash, CCard, Oth A, Oth L)
// and, without strict control, from the lines before any section. Another section (!Account, any
// other !Type:) ends the statement once a record has been taken, keeping the records before it;
// before the first record it is passed over up to the next bank-like section.

struct ParametresImportQIF {
    QString formatDate = QStringLiteral("DD/MM/YYYY"); // a proposed pattern or one typed by the user
    QChar separateurDecimal = u',';
    QChar separateurMilliers = u'.'; // a null QChar stands for a blank
    QString codeDevise;              // given to every row
    bool importerCategories = true;
    bool controleStrict = true;
    bool inverserTiersPaiement = false;
    // Required (from the dossier's clock): the date of records without a date line and the pivot of
    // two-digit years; left invalid, such records have no date and two-digit years do not read.
    QDate aujourdhui;
};

struct ResultatImportQIF {
    std::optional<Refus> refus;
    int nombreLignes = 0; // records read, or Import rows written, when done
    // Records whose split lines did not add up to their amount, given one more for the difference.
    int nombreVentilationsEquilibrees = 0;
    qint64 ligneErreur = 0; // the file line at fault (bad date or amount, failed write), else 0
    bool annule = false;    // stopped through the progress callback: nothing of the file stays
    bool reussi() const { return !refus && !annule; }
};

// One split line of a record, as read.
struct VentilationQIF {
    QString libelleCategorie; // the S text, or the L path of a record without S lines
    double montant = 0.0;     // signed as in the file
    QString commentaires;
};

// One record of a QIF file, as read: what becomes one Import row and its split lines. Texts not
// given by the file are empty; control characters in the others are blanks (SansCaracteresControle).
// Split lines that do not add up to the amount are followed by one without category for the
// difference.
struct EnregistrementQIF {
    QDate date;           // aujourdhui when the record has no date line
    double montant = 0.0; // signed as in the file
    QString paiement;
    QString tiers;
    QString commentaires;
    std::vector<VentilationQIF> ventilations;
    bool pointee = false; // a C line marks it cleared ("*", "c") or reconciled ("X", "R")
    qint64 ligne = 0;     // the file line of its ^
    qint64 position = 0;  // bytes of the source up to the end of that line
};

// Given each record as soon as it is read, in file order; it may take the record's content.
using RecoitEnregistrementQIF = std::function<void(EnregistrementQIF& enregistrement)>;

// Called as the source is read and after each record written: progress so far against its end (0 when
// the size of the source is unknown). The caller may process pending window events there; answering
// false stops the reading.
using ProgressionImportQIF = std::function<bool(qint64 position, qint64 taille)>;

// The text of one line's bytes as the statement readers decode it: UTF-8 when the bytes are valid
// UTF-8, else windows-1252.
QString DecodeLigneReleve(QByteArrayView octets);

// The date patterns proposed to the user, in the order of the list.
QStringList FormatsDateQIF();

// The date text read with the pattern: the order of day, month and year is that of the first D, M and
// Y of the pattern (apostrophes in both count as slashes). Three numbers separated by '/', '-', '.' or
// blanks, or the digits alone in the pattern's widths; a year of 1 or 2 digits falls in the hundred
// years that end 19 years after aujourdhui, a 4-digit year must be 1900 or later. Invalid date when
// the text does not read that way or is not a calendar date.
QDate LitDateQIF(const QString& texte, const QString& format, const QDate& aujourdhui);

// The amount text read with the separators (a null or blank thousands separator is a blank): the
// thousands separator may stand anywhere and is dropped, the sign comes first and nothing may follow
// the digits. nullopt when the text is not such a number or is beyond ±MONTANT_MAXIMUM.
std::optional<double> LitMontantQIF(const QString& texte, QChar decimal, QChar milliers);

// The reader alone, without any database: reads the source (opened read-only when it is not open yet)
// and gives each record to recoit, holding no more than the longest line and one record. On failure
// the result carries the message, and the records already given belong to a file that is refused.
ResultatImportQIF ParcourtFichierQIF(QIODevice& source, const ParametresImportQIF& parametres,
                                     const RecoitEnregistrementQIF& recoit);
ResultatImportQIF ParcourtFichierQIF(const QString& chemin, const ParametresImportQIF& parametres,
                                     const RecoitEnregistrementQIF& recoit);
// The same, keeping the records; they are left empty on failure.
ResultatImportQIF LitEnregistrementsQIF(QIODevice& source, const ParametresImportQIF& parametres,
                                        std::vector<EnregistrementQIF>& enregistrements);

// Empties the staging tables, reads the source (opened read-only when it is not open yet) into records,
// then writes them into Import and ImportVentilation in one transaction with one prepared statement
// per table (NumeroLigne each record's rank from 1, split keys 1, 2, 3... over the records that have
// split lines), telling progression as it reads (the first half) and after each record written (the
// second); answers the number of Import rows. On any failure, and when progression answers false,
// nothing of the file stays: the tables are dropped and the result carries the message or says it was
// cancelled. Throws DbError only when the engine cannot create the staging tables or begin writing
// them.
ResultatImportQIF LitFichierQIF(TablesImport& tables, QIODevice& source,
                                const ParametresImportQIF& parametres,
                                const ProgressionImportQIF& progression = {});
// The same from a file path.
ResultatImportQIF LitFichierQIF(TablesImport& tables, const QString& chemin,
                                const ParametresImportQIF& parametres,
                                const ProgressionImportQIF& progression = {});
// The same with today's date taken from the dossier's clock (parametres.aujourdhui is ignored).
ResultatImportQIF LitFichierQIF(TdmDossier& dossier, TablesImport& tables, const QString& chemin,
                                ParametresImportQIF parametres, const ProgressionImportQIF& progression = {});
