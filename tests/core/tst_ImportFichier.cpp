/*
 * Exercises the bank-file import engine against a fresh test dossier built before each test
 * function or data row and destroyed after it. Each test stages LigneImport rows, either directly
 * through the import tables or by reading an OFX or QIF file, then runs PrepareLignes to pair rows
 * with booked operations and Importe to write them, and checks rows, balances and table contents
 * afterwards. Helpers parse compact movement strings, book operations through the operations
 * module and snapshot every table an import can touch, so refusals, failures and cancellations can
 * be shown to change nothing. Every test stages first, then calls PrepareLignes, then Importe;
 * file tests call ControleParametres or LitReleves before LitLignes.
 */
#include "DossierTest.h"
#include "TestSupport.h"
#include "accounts/LibComptes.h"
#include "accounts/LibOperations.h"
#include "exchange/ImportFichier.h"
#include "exchange/TablesImport.h"
#include "lists/LibCategories.h"
#include "lists/LibTiers.h"

#include <QFile>
#include <QTest>
#include <cmath>
#include <memory>

namespace {

// Fixed clock date given to every DossierTest in init, so results never depend on the real date.
// Most staged movements fall in the days just before it, and a value date after it, such as
// 2024-03-25, makes a booked operation deferred.
const QDate kAujourdhui(2024, 3, 15);

// "2024-03-10 D 45.90 EUR [autre]": date, debit or credit, amount, currency, and for an operation
// whether it lies in another account.
struct Mouvement {
    QDate date;
    // Defaults to debit; LitMouvement sets credit for any second field other than "D".
    int sens = SENS_DEBIT;
    double montant = 0.0;
    QString devise;
    // Only meaningful for booked operations: the matching test books such a movement in a second
    // account, which must never match.
    bool autreCompte = false;
};

// Splits on single spaces, and QStringList::value returns an empty string for any missing field,
// so a four-field text leaves autreCompte false. For "2024-03-10 D 45.90 EUR" the result is 10
// March 2024, debit, 45.9, "EUR". A malformed date gives an invalid QDate, and an unparsable
// amount gives 0.
Mouvement LitMouvement(const QString& texte) {
    const QStringList p = texte.split(u' ');
    Mouvement s;
    s.date = QDate::fromString(p.value(0), Qt::ISODate);
    s.sens = p.value(1) == QLatin1String("D") ? SENS_DEBIT : SENS_CREDIT;
    s.montant = p.value(2).toDouble();
    s.devise = p.value(3);
    s.autreCompte = p.value(4) == QLatin1String("autre");
    return s;
}

// Turns a brace list of UTF-8 literals into a QStringList so data rows can list movements inline.
QStringList Textes(std::initializer_list<const char*> textes) {
    QStringList liste;
    for (const char* texte : textes)
        liste << QString::fromUtf8(texte);
    return liste;
}

// Compares money at cent precision: balances built by adding doubles can drift in the last bits,
// and llround of the scaled value maps a product a hair below a whole cent count to that count, so
// exact QCOMPARE on the result is reliable.
qint64 Centimes(double montant) {
    return std::llround(montant * 100.0);
}

// An SGML OFX file holding two statements in file order: the first has CURDEF EUR, account 222 and
// one debit written with a comma decimal; the second has no CURDEF, account 111 and two
// transactions, one posted with a time and time-zone suffix. The listing tests expect the second
// statement to sort first yet keep index 1, its position in the file.
QByteArray OfxDeuxReleves() {
    return "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><BANKMSGSRSV1>"
           "<STMTTRNRS><STMTRS><CURDEF>EUR<BANKACCTFROM><BANKID>30004<BRANCHID>00800<ACCTID>222<ACCTTYPE>"
           "CHECKING"
           "</BANKACCTFROM><BANKTRANLIST>"
           "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240305<TRNAMT>-12,50<FITID>a1<NAME>CB "
           "MARKET<MEMO>Courses</STMTTRN>"
           "</BANKTRANLIST></STMTRS></STMTTRNRS>"
           "<STMTTRNRS><STMTRS><BANKACCTFROM><BANKID>10001<BRANCHID>00100<ACCTID>111<ACCTTYPE>SAVINGS"
           "</BANKACCTFROM><BANKTRANLIST>"
           "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240301120000[+1:CET]<TRNAMT>250.00<FITID>b1<NAME>VIR SALAIRE"
           "<MEMO>Employeur</STMTTRN>"
           "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240302<TRNAMT>-3.2<FITID>b2<NAME>FRAIS</STMTTRN>"
           "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
}

} // namespace

// The bank-file import engine: staging rows from OFX, the matching pass, the import transaction
// with its increments, payees and categories, its refusals, its all-or-nothing failure, and real
// statements imported into a fresh dossier.
class TestImportFichier final : public QObject {
    Q_OBJECT

    std::unique_ptr<DossierTest> m_test;
    // Code of the "Compte courant" account created in init; booke, parametres and soldes fall back
    // to it when given no account code.
    int m_compte = 0;

    TdmDossier& dossier() { return m_test->dossier(); }
    Database& db() { return m_test->db(); }

    // Creates an account through the accounts module and returns the codeCompte the save leaves in
    // c. A refusal stops the whole test run with qFatal rather than failing one check, since no
    // later step would make sense.
    int compte(const QString& libelle, const QString& devise = QStringLiteral("EUR")) {
        Compte c;
        c.libelleCompte = libelle;
        c.codeDevise = devise;
        if (!dossier().dmComptes().EnregistreCompte(c).accepte())
            qFatal("compte de test refusé");
        return c.codeCompte;
    }

    // Books one operation through the operations module, as the application would. pointee books
    // it cleared, and a value date after kAujourdhui makes it deferred. codeCompte 0 means
    // m_compte. A refused save stops the run with qFatal. Returns the code of the new operation.
    int booke(const Mouvement& s, bool pointee = false, const QDate& valeur = {}, const QString& tiers = {},
              int codeCompte = 0) {
        SaisieOperation saisie;
        saisie.codeCompte = codeCompte > 0 ? codeCompte : m_compte;
        saisie.dateOperation = s.date;
        saisie.dateDebit = valeur;
        saisie.codeDevise = s.devise;
        (s.sens == SENS_DEBIT ? saisie.debit : saisie.credit) = s.montant;
        saisie.pointee = pointee;
        saisie.libelleTiers = tiers;
        if (!dossier().dmOperations().EnregistreOperation(saisie).accepte())
            qFatal("opération de test refusée");
        return saisie.codeOperation;
    }

    // Builds one staging row at midnight of the movement's date, with the given number and payee.
    // Payment mode and comments start as empty strings; tests overwrite them where they matter.
    static LigneImport Ligne(int numero, const Mouvement& s, const QString& tiers = {}) {
        LigneImport l;
        l.numeroLigne = numero;
        l.date = QDateTime(s.date, QTime(0, 0));
        l.sens = s.sens;
        l.montant = s.montant;
        l.codeDevise = s.devise;
        l.tiers = tiers;
        l.paiement = QStringLiteral("");
        l.commentaires = QStringLiteral("");
        return l;
    }

    // Parameters targeting m_compte; every other field keeps its default. Reconcile mode is the
    // default because most tests exercise matching.
    ParametresImportFichier parametres(ModeImport mode = ModeImport::Rapprocher) {
        ParametresImportFichier p;
        p.codeCompte = m_compte;
        p.mode = mode;
        return p;
    }

    // Reads the account record and dereferences it, so the account must exist. Returns current,
    // cleared and forthcoming balances and the operation count, in that order.
    SoldesCompte soldes(int codeCompte = 0) {
        const Compte c = *dossier().dmComptes().RechercheCompte(codeCompte > 0 ? codeCompte : m_compte);
        return {c.soldeEnCours, c.soldePointe, c.soldeAVenir, c.nombreOperations};
    }

    std::optional<Operation> operation(int code) { return dossier().dmOperations().DonneOperation(code); }

    // Every row of the tables an import may touch, as text, to prove nothing changed.
    QStringList contenu() {
        // Lists every row of the six tables as "Table|col|col…", with SQL NULL written as NULL so
        // it differs from empty text. Rows are ordered by rowid, so equal lists before and after
        // an import mean no row was added, removed or changed. The staging tables are not
        // included; etatLignes covers them.
        QStringList lignes;
        for (const char* table :
             {"Operations", "Ventilation", "Virements", "Tiers", "Categories", "Comptes"}) {
            Statement st =
                db().prepare(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
            while (st.next()) {
                QString ligne = QLatin1String(table);
                for (int c = 0; c < st.columnCount(); ++c)
                    ligne += QLatin1Char('|') + (st.isNull(c) ? QStringLiteral("NULL") : st.getText(c));
                lignes << ligne;
            }
        }
        return lignes;
    }

    // Writes the bytes into the test dossier's directory and returns the full path; a failed open
    // or short write stops the run.
    QString fichier(const QString& nom, const QByteArray& octets) {
        const QString chemin = m_test->chemin(nom);
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size())
            qFatal("fichier de test non écrit");
        return chemin;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so every case starts from an
    // empty dossier with a single EUR account.
    void init() {
        m_test = std::make_unique<DossierTest>(QDateTime(kAujourdhui, QTime(9, 30)));
        m_compte = compte(QStringLiteral("Compte courant"));
    }

    // Destroying the DossierTest discards the dossier, so nothing booked in one case reaches the
    // next.
    void cleanup() { m_test.reset(); }

    // --- Matching -------------------------------------------------------------------------------

    void matchingPairsRowsWithOperations_data() {
        // Operations are booked in list order, and attendu refers to their positions in that list;
        // rows are staged numbered from 1.
        QTest::addColumn<QStringList>("operations");
        QTest::addColumn<QStringList>("lignes");
        QTest::addColumn<int>("tolerance");
        QTest::addColumn<QList<int>>("attendu"); // per row: index of the operation matched, -1 for none

        // With a tolerance of 3, a row dated 03-10 accepts operations from 03-07 to 03-13
        // inclusive; this row and the next three probe both edges.
        QTest::newRow("an operation on the earlier edge of the window matches")
            << Textes({"2024-03-07 D 45.90 EUR"}) << Textes({"2024-03-10 D 45.90 EUR"}) << 3 << QList<int>{0};
        QTest::newRow("one day before the window does not match")
            << Textes({"2024-03-06 D 45.90 EUR"}) << Textes({"2024-03-10 D 45.90 EUR"}) << 3
            << QList<int>{-1};
        QTest::newRow("an operation on the later edge of the window matches")
            << Textes({"2024-03-13 D 45.90 EUR"}) << Textes({"2024-03-10 D 45.90 EUR"}) << 3 << QList<int>{0};
        QTest::newRow("one day after the window does not match")
            << Textes({"2024-03-14 D 45.90 EUR"}) << Textes({"2024-03-10 D 45.90 EUR"}) << 3
            << QList<int>{-1};
        // Tolerance 0 leaves only the 03-10 operation, index 1, although the 03-09 one comes first
        // in the list.
        QTest::newRow("a tolerance of zero keeps to the same day")
            << Textes({"2024-03-09 C 10 EUR", "2024-03-10 C 10 EUR"}) << Textes({"2024-03-10 C 10 EUR"}) << 0
            << QList<int>{1};
        // Both candidates lie in 03-07..03-13; 03-08 wins over 03-11 even though 03-11 is one day
        // away and 03-08 two.
        QTest::newRow("the earliest date in the window wins, not the nearest")
            << Textes({"2024-03-11 D 45.90 EUR", "2024-03-08 D 45.90 EUR"})
            << Textes({"2024-03-10 D 45.90 EUR"}) << 3 << QList<int>{1};
        QTest::newRow("of two identical rows only the first matches the one operation")
            << Textes({"2024-03-10 D 20 EUR"}) << Textes({"2024-03-10 D 20 EUR", "2024-03-10 D 20 EUR"}) << 3
            << QList<int>{0, -1};
        // Row 1 (03-11) sees both operations and takes the earliest, 03-09 (index 1); row 2
        // (03-10) is left with 03-12 (index 0), still inside its window.
        QTest::newRow("each operation matches one row, earliest first in row order")
            << Textes({"2024-03-12 D 20 EUR", "2024-03-09 D 20 EUR"})
            << Textes({"2024-03-11 D 20 EUR", "2024-03-10 D 20 EUR"}) << 3 << QList<int>{1, 0};
        // Tolerance 1 gives each row the window 03-01..03-03; the rows take 03-01, 03-02 and 03-03
        // in turn, and the fourth finds nothing left.
        QTest::newRow("an operation taken by an earlier row leaves the next one to a later row")
            << Textes({"2024-03-01 C 5 EUR", "2024-03-02 C 5 EUR", "2024-03-03 C 5 EUR"})
            << Textes(
                   {"2024-03-02 C 5 EUR", "2024-03-02 C 5 EUR", "2024-03-02 C 5 EUR", "2024-03-02 C 5 EUR"})
            << 1 << QList<int>{0, 1, 2, -1};
        QTest::newRow("another currency does not match")
            << Textes({"2024-03-10 D 45.90 FRF"}) << Textes({"2024-03-10 D 45.90 EUR"}) << 3
            << QList<int>{-1};
        QTest::newRow("another direction does not match")
            << Textes({"2024-03-10 C 45.90 EUR"}) << Textes({"2024-03-10 D 45.90 EUR"}) << 3
            << QList<int>{-1};
        QTest::newRow("one cent more does not match")
            << Textes({"2024-03-10 D 45.91 EUR"}) << Textes({"2024-03-10 D 45.90 EUR"}) << 3
            << QList<int>{-1};
        QTest::newRow("an operation of another account does not match")
            << Textes({"2024-03-10 D 45.90 EUR autre"}) << Textes({"2024-03-10 D 45.90 EUR"}) << 3
            << QList<int>{-1};
        // Each row's window is measured from its own date, so the 2024 row takes the 2024
        // operation and the 2023 row the 2023 one, more than a year apart.
        QTest::newRow("rows far apart match within their own windows")
            << Textes({"2023-01-02 D 7 EUR", "2024-03-01 D 7 EUR"})
            << Textes({"2024-03-02 D 7 EUR", "2023-01-01 D 7 EUR"}) << 3 << QList<int>{1, 0};
    }

    // Books the listed operations, staging rows and tolerance, runs one matching pass and checks
    // each staged row: its matched operation code (0 for none), its reconcile flag, and that every
    // row stays ticked for import whether matched or not. The pass's count must equal the number
    // of matched rows.
    void matchingPairsRowsWithOperations() {
        QFETCH(QStringList, operations);
        QFETCH(QStringList, lignes);
        QFETCH(int, tolerance);
        QFETCH(QList<int>, attendu);
        // Created in every case so that movements flagged "autre" have somewhere else to be
        // booked.
        const int autre = compte(QStringLiteral("Livret"));
        QList<int> codes;
        for (const QString& texte : operations) {
            const Mouvement s = LitMouvement(texte);
            codes << booke(s, false, {}, {}, s.autreCompte ? autre : m_compte);
        }
        ImportFichier import(dossier());
        std::vector<LigneImport> staging;
        for (int i = 0; i < lignes.size(); ++i)
            staging.push_back(Ligne(i + 1, LitMouvement(lignes[i])));
        import.tables().AjouteLignes(staging);
        ParametresImportFichier p = parametres();
        p.toleranceJours = tolerance;

        const int rapprochees = import.PrepareLignes(p).nombreRapprochees;

        int nombre = 0;
        const std::vector<LigneImport> lu = import.tables().LitLignes();
        for (int i = 0; i < lignes.size(); ++i) {
            const int index = attendu[i];
            QCOMPARE(lu[size_t(i)].codeOperation, index < 0 ? 0 : codes[index]);
            QCOMPARE(lu[size_t(i)].operationARapprocher, index >= 0);
            QVERIFY(lu[size_t(i)].operationAImporter);
            nombre += index >= 0 ? 1 : 0;
        }
        QCOMPARE(rapprochees, nombre);
    }

    // A matched row receives the operation's own date, payment mode, payee, debit or credit and
    // comments, and the operation's code goes into the Rapprochements list. Matching again with
    // tolerance 0 puts the 03-09 operation outside the 03-10 row's window, and the row then
    // carries no operation and no copied fields, so a new pass clears earlier results instead of
    // keeping them. Create mode matches nothing at all.
    void aMatchCopiesWhatTheGridShowsAndANewPassStartsAfresh() {
        const int code = booke(LitMouvement(QStringLiteral("2024-03-09 D 45.90 EUR")), false, {},
                               QStringLiteral("Market"));
        // booke cannot set a payment mode or comments, so they are written directly with SQL.
        db().prepare("UPDATE Operations SET ModePaiement = 'CB', Commentaires = 'Noël' WHERE CodeOperation = "
                     ":Code")
            .bind(":Code", code)
            .exec();
        ImportFichier import(dossier());
        import.tables().AjouteLignes({Ligne(1, LitMouvement(QStringLiteral("2024-03-10 D 45.90 EUR")))});
        QCOMPARE(import.PrepareLignes(parametres()).nombreRapprochees, 1);
        LigneImport l = import.tables().LitLignes().front();
        // The grid shows the operation's date, 03-09, not the row's 03-10.
        QCOMPARE(l.dateOperation, QDate(2024, 3, 9));
        QCOMPARE(l.paiementOperation, QStringLiteral("CB"));
        QCOMPARE(l.tiersOperation, QStringLiteral("Market"));
        QCOMPARE(l.debitOperation, std::optional<double>(45.90));
        // The operation is a debit, so the credit side stays empty rather than zero.
        QCOMPARE(l.creditOperation, std::optional<double>());
        QCOMPARE(l.commentairesOperation, QStringLiteral("Noël"));
        QCOMPARE(import.tables().LitRapprochements(), std::vector<int>{code});

        ParametresImportFichier etroit = parametres();
        etroit.toleranceJours = 0;
        QCOMPARE(import.PrepareLignes(etroit).nombreRapprochees, 0);
        l = import.tables().LitLignes().front();
        QCOMPARE(l.codeOperation, 0);
        QVERIFY(!l.dateOperation.isValid());
        QCOMPARE(l.debitOperation, std::optional<double>());

        QCOMPARE(import.PrepareLignes(parametres(ModeImport::Creer)).nombreRapprochees, 0);
        QCOMPARE(import.tables().LitLignes().front().codeOperation, 0);
    }

    // --- Import transaction -----------------------------------------------------------------------

    void matchedRowsAreClearedWithTheClearingIncrements_data() {
        // Deltas in account currency after importing a row matched to a 50 debit in the given
        // state. A current operation already counts in the current and forthcoming balances, so
        // clearing adds -50 to the cleared one only; a deferred one counts only in forthcoming; a
        // cancelled one counts in none; an already cleared one already counts in all three.
        QTest::addColumn<int>("etat");
        QTest::addColumn<double>("deltaEnCours");
        QTest::addColumn<double>("deltaPointe");
        QTest::addColumn<double>("deltaAVenir");
        QTest::newRow("a current operation enters the cleared balance")
            << ETAT_NON_POINTEE << 0.0 << -50.0 << 0.0;
        QTest::newRow("a deferred one enters the current and cleared balances")
            << ETAT_DIFFEREE << -50.0 << -50.0 << 0.0;
        QTest::newRow("a cancelled one counts again in all three balances")
            << ETAT_ANNULEE << -50.0 << -50.0 << -50.0;
        QTest::newRow("an operation already cleared is not changed") << ETAT_POINTEE << 0.0 << 0.0 << 0.0;
    }

    // Books a 50 debit on 03-14 in the state the data row names, imports a matching row in
    // reconcile mode and checks the counts, the final cleared state and the balance deltas. The
    // operation count never changes, because clearing creates nothing.
    void matchedRowsAreClearedWithTheClearingIncrements() {
        QFETCH(int, etat);
        QFETCH(double, deltaEnCours);
        QFETCH(double, deltaPointe);
        QFETCH(double, deltaAVenir);
        const Mouvement s = LitMouvement(QStringLiteral("2024-03-14 D 50 EUR"));
        // A value date of 03-25, after kAujourdhui, is what yields the deferred state.
        const int code = booke(s, etat == ETAT_POINTEE, etat == ETAT_DIFFEREE ? QDate(2024, 3, 25) : QDate());
        if (etat == ETAT_ANNULEE)
            dossier().dmOperations().AnnuleOperation(code);
        // Confirms the setup reached the intended state before the import, so a wrong setup cannot
        // pass as a right increment.
        QCOMPARE(operation(code)->etatOperation, std::optional<int>(etat));
        const SoldesCompte avant = soldes();

        ImportFichier import(dossier());
        import.tables().AjouteLignes({Ligne(1, s)});
        QCOMPARE(import.PrepareLignes(parametres()).nombreRapprochees, 1);
        const ResultatImport resultat = import.Importe(parametres());

        QVERIFY(resultat.reussi());
        QCOMPARE(resultat.nombreCreees, 0);
        // An operation already cleared is counted apart from those the import clears, and not in
        // both.
        QCOMPARE(resultat.nombrePointees, etat == ETAT_POINTEE ? 0 : 1);
        QCOMPARE(resultat.nombreDejaPointees, etat == ETAT_POINTEE ? 1 : 0);
        QCOMPARE(operation(code)->etatOperation, std::optional<int>(ETAT_POINTEE));
        const SoldesCompte apres = soldes();
        // Deltas rather than absolute balances, so the booked operation's own effect cancels out.
        QCOMPARE(Centimes(apres.soldeEnCours - avant.soldeEnCours), Centimes(deltaEnCours));
        QCOMPARE(Centimes(apres.soldePointe - avant.soldePointe), Centimes(deltaPointe));
        QCOMPARE(Centimes(apres.soldeAVenir - avant.soldeAVenir), Centimes(deltaAVenir));
        QCOMPARE(apres.nombreOperations, avant.nombreOperations);
    }

    // The etat column follows the row names: 1 for cleared, 0 for current. In reconcile mode an
    // unmatched row is booked cleared even with the pointer flag off.
    void createdRowsAreBookedInTheStateTheModeGives_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("pointer");
        QTest::addColumn<int>("etat");
        QTest::newRow("reconcile mode books unmatched rows cleared")
            << int(ModeImport::Rapprocher) << false << 1;
        QTest::newRow("create mode books them current") << int(ModeImport::Creer) << false << 0;
        QTest::newRow("create mode with 'Pointer les opérations importées' books them cleared")
            << int(ModeImport::Creer) << true << 1;
    }

    // No operation is booked beforehand, so the single credit row matches nothing and is created
    // in every mode. Checks every field of the new operation and the balances: the current and
    // forthcoming balances always get 1200.55, the cleared one only when the row is booked
    // cleared.
    void createdRowsAreBookedInTheStateTheModeGives() {
        QFETCH(int, mode);
        QFETCH(bool, pointer);
        QFETCH(int, etat);
        ImportFichier import(dossier());
        LigneImport l =
            Ligne(1, LitMouvement(QStringLiteral("2024-03-01 C 1200.55 EUR")), QStringLiteral("Employeur"));
        l.paiement = QStringLiteral("Virement");
        l.commentaires = QStringLiteral("Salaire de mars");
        import.tables().AjouteLignes({l});
        ParametresImportFichier p = parametres(ModeImport(mode));
        p.pointer = pointer;
        import.PrepareLignes(p);
        const ResultatImport resultat = import.Importe(p);

        QVERIFY(resultat.reussi());
        QCOMPARE(resultat.nombreCreees, 1);
        // The dossier started with no operations, so the highest code is the one just created.
        const int code = int(db().scalarInt(QStringLiteral("SELECT MAX(CodeOperation) FROM Operations")));
        const Operation o = *operation(code);
        QCOMPARE(o.typeOperation, TYPE_ORDINAIRE);
        QCOMPARE(o.codeCompte, m_compte);
        QCOMPARE(o.dateOperation, QDate(2024, 3, 1));
        // With no value date on the row, the debit date equals the operation date.
        QCOMPARE(o.dateDebit, QDate(2024, 3, 1));
        QCOMPARE(o.libelleTiers, QStringLiteral("Employeur"));
        QCOMPARE(o.modePaiement, QStringLiteral("Virement"));
        QCOMPARE(o.numeroCheque, QString());
        QCOMPARE(o.codeDevise, QStringLiteral("EUR"));
        QCOMPARE(o.sensOperation, SENS_CREDIT);
        // All three amounts are equal here because the row's currency is that of the account.
        QCOMPARE(o.montantDeviseOperation, 1200.55);
        QCOMPARE(o.montantDeviseCompte, 1200.55);
        QCOMPARE(o.montantDeviseDossier, 1200.55);
        QCOMPARE(o.commentaires, QStringLiteral("Salaire de mars"));
        QCOMPARE(o.etatOperation, std::optional<int>(etat));
        QCOMPARE(o.codeVentilation, 0);
        const SoldesCompte s = soldes();
        QCOMPARE(s.nombreOperations, 1);
        QCOMPARE(Centimes(s.soldeEnCours), Centimes(1200.55));
        QCOMPARE(Centimes(s.soldePointe), etat == 1 ? Centimes(1200.55) : 0);
        QCOMPARE(Centimes(s.soldeAVenir), Centimes(1200.55));
    }

    void payeesAreCreatedOnlyWhenAsked_data() {
        QTest::addColumn<bool>("importerTiers");
        QTest::newRow("'Importer les tiers' unticked keeps the text with payee code -1") << false;
        QTest::newRow("'Importer les tiers' ticked creates the missing payee") << true;
    }

    // Creates "Market" first, then stages three debits: one with a payee not yet known, one with
    // "MARKET" in other letter case, and one with no payee. The upper-case row gets Market's code
    // in both cases while keeping its own text. The unknown payee is created only when
    // importerTiers is set, otherwise its text is kept with code -1, and the row without a payee
    // gets -1 either way.
    void payeesAreCreatedOnlyWhenAsked() {
        QFETCH(bool, importerTiers);
        TdmTiers& tiers = dossier().dmTiers();
        const int market = tiers.CodeTiersParLibelleOuCree(QStringLiteral("Market"), true);
        ImportFichier import(dossier());
        const Mouvement s = LitMouvement(QStringLiteral("2024-03-01 D 10 EUR"));
        import.tables().AjouteLignes({Ligne(1, s, QStringLiteral("Nouveau tiers")),
                                      Ligne(2, s, QStringLiteral("MARKET")), Ligne(3, s)});
        ParametresImportFichier p = parametres(ModeImport::Creer);
        p.importerTiers = importerTiers;
        import.PrepareLignes(p);
        const ResultatImport resultat = import.Importe(p);

        QVERIFY(resultat.reussi());
        QCOMPARE(resultat.nombreTiersCrees, importerTiers ? 1 : 0);
        const int nouveau = tiers.CodeTiersParLibelle(QStringLiteral("Nouveau tiers"));
        QCOMPARE(nouveau > 0, importerTiers);
        // Reading in code order gives the staging order, since the rows are created one after
        // another.
        Statement st = db().prepare("SELECT LibelleTiers, CodeTiers FROM Operations ORDER BY CodeOperation");
        QVERIFY(st.next());
        QCOMPARE(st.getText(0), QStringLiteral("Nouveau tiers"));
        QCOMPARE(st.getInt(1), importerTiers ? nouveau : -1);
        QVERIFY(st.next());
        QCOMPARE(st.getText(0), QStringLiteral("MARKET"));
        QCOMPARE(st.getInt(1), market);
        QVERIFY(st.next());
        QCOMPARE(st.getInt(1), -1);
    }

    // The bank's text is not a comment template, and a label two payees share books the oldest.
    void statementTextIsKeptAsReadAndSharedPayeeLabelsGiveTheOldest() {
        // Two payees sharing a label are inserted directly, since the payee module is not used to
        // create them.
        db().execute("INSERT INTO Tiers (LibelleTiers) VALUES ('Doublon'); INSERT INTO Tiers (LibelleTiers) "
                     "VALUES ('Doublon')");
        // The lower-case "doublon" on the row must resolve to this smaller code, the older of the
        // two.
        const int ancien = int(db().scalarInt(
            QStringLiteral("SELECT MIN(CodeTiers) FROM Tiers WHERE LibelleTiers = 'Doublon'")));
        ImportFichier import(dossier());
        LigneImport ligne =
            Ligne(1, LitMouvement(QStringLiteral("2024-03-01 D 10 EUR")), QStringLiteral("doublon"));
        ligne.commentaires = QStringLiteral("Réf <do> <TIE>");
        import.tables().AjouteLignes({ligne});
        ParametresImportFichier p = parametres(ModeImport::Creer);
        p.importerTiers = true;
        import.PrepareLignes(p);
        QVERIFY(import.Importe(p).reussi());
        Statement st = db().prepare("SELECT CodeTiers, Commentaires FROM Operations");
        QVERIFY(st.next());
        QCOMPARE(st.getInt(0), ancien);
        // The angle-bracket tokens come out exactly as staged, not replaced by any payee or date.
        QCOMPARE(st.getText(1), QStringLiteral("Réf <do> <TIE>"));
    }

    // Row 1 carries three split lines, each {split code, line number, category text, signed
    // amount, comment}. "alimentation : Primeurs" finds the existing category despite case and
    // spaces around the colon and creates Primeurs under it; "Partages:Amis" creates both levels;
    // a blank label gets no category. A negative amount gives an expense category and a debit
    // line, and a positive one an income category and a credit line, so three categories are
    // created.
    void splitLinesCreateTheirCategoriesOnTheWay() {
        TdmCategories& categories = dossier().dmCategories();
        const int alimentation = categories.CodeCategorieParLibelle(QStringLiteral("Alimentation"));
        // A new dossier already holds this category; the split-line case depends on that.
        QVERIFY(alimentation > 0);
        ImportFichier import(dossier());
        LigneImport l = Ligne(1, LitMouvement(QStringLiteral("2024-03-01 D 20 EUR")));
        // The split code ties the row to the split lines whose first field is 1, and the count
        // must agree with the three lines staged.
        l.codeVentilation = 1;
        l.nbreLignesVentilation = 3;
        import.tables().AjouteLignes({l});
        import.tables().AjouteVentilations(
            {{1, 1, QStringLiteral("alimentation : Primeurs"), -30.004, QStringLiteral("Fruits")},
             {1, 2, QStringLiteral("Partages:Amis"), 10.0, QStringLiteral("")},
             { 1,
               3,
               QStringLiteral(" "),
               -0.0,
               QStringLiteral("") }});
        import.PrepareLignes(parametres());
        const ResultatImport resultat = import.Importe(parametres());

        QVERIFY(resultat.reussi());
        QCOMPARE(resultat.nombreCategoriesCreees, 3);
        const int primeurs = categories.CodeSousCategorieParLibelle(alimentation, QStringLiteral("Primeurs"));
        const int partages = categories.CodeCategorieParLibelle(QStringLiteral("Partages"));
        const int amis = categories.CodeSousCategorieParLibelle(partages, QStringLiteral("Amis"));
        QVERIFY(primeurs > 0 && amis > 0);
        QCOMPARE(categories.DonneCategorie(primeurs)->type, CATEGORIE_DEPENSE);
        QCOMPARE(categories.DonneCategorie(partages)->type, CATEGORIE_RECETTE);
        QCOMPARE(categories.DonneCategorie(amis)->type, CATEGORIE_RECETTE);

        const Operation o =
            *operation(int(db().scalarInt(QStringLiteral("SELECT MAX(CodeOperation) FROM Operations"))));
        QCOMPARE(o.nombreLignesVentilation, 3);
        const QList<LigneVentilation> lignes =
            dossier().dmVentilation().DonneLignesVentilation(o.codeVentilation);
        QCOMPARE(lignes.size(), 3);
        QCOMPARE(lignes[0].numeroLigne, 1);
        QCOMPARE(lignes[0].codeCategorie, primeurs);
        QCOMPARE(lignes[0].sensVentilation, SENS_DEBIT);
        // -30.004 is stored as 30.0: rounded to the cent, with its sign moved into the line's
        // direction.
        QCOMPARE(lignes[0].montantDeviseOperation, 30.0);
        QCOMPARE(lignes[0].montantDeviseCompte, 30.0);
        QCOMPARE(lignes[0].commentaires, QStringLiteral("Fruits"));
        QCOMPARE(lignes[1].codeCategorie, amis);
        QCOMPARE(lignes[1].sensVentilation, SENS_CREDIT);
        QCOMPARE(lignes[1].montantDeviseOperation, 10.0);
        QCOMPARE(lignes[2].codeCategorie, 0);
        // The line with amount -0.0 and a blank label gets no category and the credit direction,
        // so a negative zero does not count as a debit.
        QCOMPARE(lignes[2].sensVentilation, SENS_CREDIT);
    }

    // Row 1 matches a booked operation and row 2 is new, but every row is unticked after matching.
    // The import still succeeds, yet it neither creates row 2 nor clears the matched operation,
    // and no table changes.
    void untickedRowsWriteNothing() {
        const Mouvement s = LitMouvement(QStringLiteral("2024-03-10 D 45.90 EUR"));
        booke(s);
        ImportFichier import(dossier());
        import.tables().AjouteLignes(
            {Ligne(1, s), Ligne(2, LitMouvement(QStringLiteral("2024-03-10 C 3 EUR")))});
        import.PrepareLignes(parametres());
        import.tables().SelectionneTout(TablesImport::Selection::Rien);
        const QStringList avant = contenu();
        const ResultatImport resultat = import.Importe(parametres());
        QVERIFY(resultat.reussi());
        QCOMPARE(resultat.nombreCreees + resultat.nombrePointees, 0);
        QCOMPARE(contenu(), avant);
    }

    // An empty instruction means the row must be accepted; montantCompte is the expected amount in
    // the account's currency for a 100 debit.
    void rowsInAnotherCurrencyNeedARate_data() {
        QTest::addColumn<QString>("devise");
        QTest::addColumn<QString>("instruction"); // empty: accepted
        QTest::addColumn<double>("montantCompte");
        QTest::newRow("francs are converted at the stored rate") << "FRF"
                                                                 << "" << 15.24;
        QTest::newRow("dollars are converted through their rate to the euro") << "USD"
                                                                              << "" << 96.26;
        QTest::newRow("a currency without any rate is refused")
            << "XAU"
            << "La devise des opérations diffère de celle du compte" << 0.0;
        QTest::newRow("a currency the dossier does not know is refused")
            << "XYZ"
            << "Devise des opérations inconnue" << 0.0;
        QTest::newRow("rows without currency are refused")
            << ""
            << "Choisissez la devise à utiliser pour l'importation des opérations" << 0.0;
    }

    // Stages one 100 debit in the currency under test. When refused, the refusal carries the
    // expected instruction and no table changes; when accepted, the operation keeps 100 in its own
    // currency, stores the converted amount for the account, and the current balance falls by that
    // converted amount.
    void rowsInAnotherCurrencyNeedARate() {
        QFETCH(QString, devise);
        QFETCH(QString, instruction);
        QFETCH(double, montantCompte);
        // Makes XAU a known currency with no exchange rate, so its row tells "no rate" apart from
        // the unknown XYZ.
        db().execute(
            "INSERT INTO Devises (CodeDevise, LibelleDevise, ZoneEuro, SymboleDevise, PositionSymbole, "
            "NombreDecimales) VALUES ('XAU', 'Once d''or', 0, 'oz', 0, 2)");
        ImportFichier import(dossier());
        LigneImport l = Ligne(1, LitMouvement(QStringLiteral("2025-03-01 D 100 EUR")));
        l.codeDevise = devise;
        import.tables().AjouteLignes({l});
        import.PrepareLignes(parametres());
        const QStringList avant = contenu();
        const ResultatImport resultat = import.Importe(parametres());

        // An accepted import has no refusal, so value_or gives an empty instruction and one
        // comparison covers both outcomes.
        QCOMPARE(resultat.refus.value_or(Refus{}).message.instruction, instruction);
        QCOMPARE(resultat.reussi(), instruction.isEmpty());
        if (!resultat.reussi()) {
            QCOMPARE(contenu(), avant);
            return;
        }
        const Operation o =
            *operation(int(db().scalarInt(QStringLiteral("SELECT MAX(CodeOperation) FROM Operations"))));
        QCOMPARE(o.codeDevise, devise);
        QCOMPARE(o.montantDeviseOperation, 100.0);
        QCOMPARE(o.montantDeviseCompte, montantCompte);
        QCOMPARE(Centimes(soldes().soldeEnCours), -Centimes(montantCompte));
    }

    // Row 1 is new with a new payee and a new two-level category, row 2 matches a booked
    // operation, and row 3 names the payee PANNE. The trigger makes inserting row 3 fail after
    // rows 1 and 2 are handled, so Importe throws DbError, and every table must be as before with
    // no transaction left open. Once the trigger is dropped, the same staged rows import in full,
    // so the failure did not damage staging.
    void aFailureOnTheLastRowLeavesTheDossierAsBefore() {
        const Mouvement s = LitMouvement(QStringLiteral("2024-03-10 D 45.90 EUR"));
        booke(s);
        ImportFichier import(dossier());
        LigneImport nouvelle =
            Ligne(1, LitMouvement(QStringLiteral("2024-03-01 C 80 EUR")), QStringLiteral("Tiers inédit"));
        nouvelle.codeVentilation = 1;
        nouvelle.nbreLignesVentilation = 1;
        import.tables().AjouteLignes(
            {nouvelle, Ligne(2, s),
             Ligne(3, LitMouvement(QStringLiteral("2024-03-12 D 9 EUR")), QStringLiteral("PANNE"))});
        import.tables().AjouteVentilations(
            {{ 1,
               1,
               QStringLiteral("Catégorie inédite:Détail"),
               80.0,
               QStringLiteral("") }});
        ParametresImportFichier p = parametres();
        p.importerTiers = true;
        QCOMPARE(import.PrepareLignes(p).nombreRapprochees, 1);
        // A temporary trigger on main.Operations aborts any insert whose payee is PANNE with an
        // SQLite error.
        db().execute(
            "CREATE TEMP TRIGGER panne BEFORE INSERT ON main.Operations WHEN NEW.LibelleTiers = 'PANNE' "
            "BEGIN SELECT RAISE(ABORT, 'panne simulée'); END");
        const QStringList avant = contenu();

        QVERIFY_THROWS_EXCEPTION(DbError, import.Importe(p));

        QCOMPARE(contenu(), avant);
        QVERIFY(!db().inTransaction());
        db().execute("DROP TRIGGER panne");
        const ResultatImport reprise = import.Importe(p);
        QVERIFY(reprise.reussi());
        QCOMPARE(reprise.nombreCreees, 2);
        QCOMPARE(reprise.nombrePointees, 1);
        // Two payees, "Tiers inédit" and "PANNE", and the category and its subcategory are all
        // created this time.
        QCOMPARE(reprise.nombreTiersCrees, 2);
        QCOMPARE(reprise.nombreCategoriesCreees, 2);
    }

    // Three rows: a new one with a new payee and category, one matching a booked operation, a new one.
    void stagesRowsToImport(ImportFichier& import) {
        booke(LitMouvement(QStringLiteral("2024-03-10 D 45.90 EUR")));
        LigneImport nouvelle =
            Ligne(1, LitMouvement(QStringLiteral("2024-03-01 C 80 EUR")), QStringLiteral("Tiers inédit"));
        nouvelle.codeVentilation = 1;
        nouvelle.nbreLignesVentilation = 1;
        import.tables().AjouteLignes({nouvelle,
                                      Ligne(2, LitMouvement(QStringLiteral("2024-03-10 D 45.90 EUR"))),
                                      Ligne(3, LitMouvement(QStringLiteral("2024-03-12 D 9 EUR")))});
        import.tables().AjouteVentilations(
            {{ 1,
               1,
               QStringLiteral("Catégorie inédite:Détail"),
               80.0,
               QStringLiteral("") }});
    }

    // What the wizard's grid shows of the staged rows and the operations matched.
    QString etatLignes() {
        // Encodes each staged row as number:ticked:reconcile:operation code:operation date, or "-"
        // when there is none, joined by commas in row order, followed by "|" and the codes in the
        // Rapprochements list, so one string comparison checks the whole matching state.
        return db().scalarText(QStringLiteral(
                   "SELECT group_concat(NumeroLigne || ':' || OperationAImporter || ':' || "
                   "OperationARapprocher || ':' || CodeOperation || ':' || IFNULL(DateOperation, '-'), ',') "
                   "FROM (SELECT * FROM MEMORY.Import ORDER BY NumeroLigne)")) +
               u'|' +
               db().scalarText(
                   QStringLiteral("SELECT group_concat(CodeOperation) FROM MEMORY.Rapprochements"));
    }

    // The progress callback cancels at its first report of `arret` rows done or more.
    static ProgressionImport AnnuleA(int arret, int* reports = nullptr) {
        // The total argument is ignored. With arret 2 the callback returns true for 0 and 1 rows
        // done and false at 2; with arret 0 the very first report cancels.
        return [arret, reports](int fait, int) {
            if (reports)
                ++*reports;
            return fait < arret;
        };
    }

    void aCancelledImportLeavesTheDossierAsBefore_data() {
        QTest::addColumn<int>("arret");
        QTest::newRow("while the rows are read, before anything is written") << 0;
        QTest::newRow("once the first row is booked with its new payee and category") << 1;
        QTest::newRow("once the matched operation is cleared too") << 2;
    }
    // Cancels an import of the three staged rows at the point the data row names. The result must
    // be flagged as cancelled, neither successful nor refused, with zero counts; the tables, the
    // matching state and the transaction state must all be as before. Importing again with a limit
    // of 4, which these three rows never reach, must then succeed with more than three progress
    // reports.
    void aCancelledImportLeavesTheDossierAsBefore() {
        QFETCH(int, arret);
        ImportFichier import(dossier());
        stagesRowsToImport(import);
        ParametresImportFichier p = parametres();
        p.importerTiers = true;
        QCOMPARE(import.PrepareLignes(p).nombreRapprochees, 1);
        const QStringList avant = contenu();
        const QString lignesAvant = etatLignes();

        const ResultatImport annule = import.Importe(p, AnnuleA(arret));

        QVERIFY(annule.annule);
        QVERIFY(!annule.reussi());
        QVERIFY(!annule.refus);
        // Even when a row was written before the cancel, nothing is counted as created.
        QCOMPARE(annule.nombreCreees, 0);
        QCOMPARE(contenu(), avant);
        QCOMPARE(etatLignes(), lignesAvant);
        QVERIFY(!db().inTransaction());
        // The same rows import once left alone.
        int reports = 0;
        const ResultatImport reprise = import.Importe(p, AnnuleA(4, &reports));
        QVERIFY(reprise.reussi());
        QVERIFY(reports > 3);
        QCOMPARE(reprise.nombreCreees, 2);
        QCOMPARE(reprise.nombrePointees, 1);
        // Only row 1 has a payee, so one payee is created; the split line adds a category and its
        // subcategory.
        QCOMPARE(reprise.nombreTiersCrees, 1);
        QCOMPARE(reprise.nombreCategoriesCreees, 2);
    }

    void aCancelledMatchingLeavesTheRowsAsBefore_data() {
        QTest::addColumn<int>("arret");
        QTest::newRow("while the rows and the candidates are read") << 0;
        QTest::newRow("once the first rows are matched") << 2;
    }
    // After a first pass matches row 2, row 3 is unticked and a matching operation is booked for
    // it on 03-12. A pass with tolerance 0, cancelled at the point the data row names, must leave
    // the staging state exactly as captured, including the unticked flag. Left alone, the same
    // pass matches both row 2 (same day) and row 3, so unticking a row does not exclude it from
    // matching.
    void aCancelledMatchingLeavesTheRowsAsBefore() {
        QFETCH(int, arret);
        ImportFichier import(dossier());
        stagesRowsToImport(import);
        QCOMPARE(import.PrepareLignes(parametres()).nombreRapprochees, 1);
        import.tables().FixeOperationAImporter(3, false);
        const QString avant = etatLignes();
        ParametresImportFichier etroit = parametres();
        etroit.toleranceJours = 0;
        booke(LitMouvement(QStringLiteral("2024-03-12 D 9 EUR")));

        const ResultatRapprochement annule = import.PrepareLignes(etroit, AnnuleA(arret));

        QVERIFY(annule.annule);
        QCOMPARE(etatLignes(), avant);
        QVERIFY(!db().inTransaction());
        const ResultatRapprochement reprise = import.PrepareLignes(etroit);
        QVERIFY(!reprise.annule);
        QCOMPARE(reprise.nombreRapprochees, 2);
        QVERIFY(etatLignes() != avant);
    }

    // Cancelling the read of the two-transaction statement after two reports must stage nothing:
    // the staging tables do not exist afterwards. An uncancelled read then stages both
    // transactions.
    void aCancelledOfxReadingStagesNothing() {
        const QString chemin = fichier(QStringLiteral("deux.ofx"), OfxDeuxReleves());
        ImportFichier import(dossier());
        QVERIFY(import.LitReleves(chemin).reussi());
        ParametresImportFichier p = parametres();
        p.type = TypeFichierImport::OFX;
        p.chemin = chemin;
        // Index 1 is the second statement in the file, the one with two transactions.
        p.indexReleve = 1;
        const ResultatLecture lu = import.LitLignes(p, AnnuleA(2));
        QVERIFY(lu.annule);
        QVERIFY(!lu.reussi());
        QVERIFY(!lu.refus);
        QVERIFY(!import.tables().existent());
        QVERIFY(import.LitLignes(p).reussi());
        QCOMPARE(import.tables().NombreLignes(), 2);
    }

    // PrepareLignes does not check the account; Importe refuses 999 with the instruction asking
    // for an account.
    void anUnknownAccountIsRefused() {
        ImportFichier import(dossier());
        import.tables().AjouteLignes({Ligne(1, LitMouvement(QStringLiteral("2024-03-01 C 1 EUR")))});
        ParametresImportFichier p = parametres(ModeImport::Creer);
        p.codeCompte = 999;
        import.PrepareLignes(p);
        const ResultatImport resultat = import.Importe(p);
        QVERIFY(!resultat.reussi());
        QCOMPARE(resultat.refus->message.instruction,
                 QStringLiteral("Sélectionnez un compte dans lequel importer les opérations"));
    }

    // --- OFX staging ------------------------------------------------------------------------------

    void ofxStatementsAreListedSortedAndTheChosenOneIsStaged() {
        const QString chemin = fichier(QStringLiteral("deux.ofx"), OfxDeuxReleves());
        ImportFichier import(dossier());
        QList<ReleveOFX> releves;
        QVERIFY(import.LitReleves(chemin, &releves).reussi());
        QCOMPARE(releves.size(), 2);
        QCOMPARE(releves[0].libelle, QStringLiteral("10001 - 00100 - 111 (2 opérations)"));
        QCOMPARE(releves[0].index, 1);
        QCOMPARE(releves[1].libelle, QStringLiteral("30004 - 00800 - 222 (1 opérations)"));

        ParametresImportFichier p = parametres();
        p.type = TypeFichierImport::OFX;
        p.chemin = chemin;
        p.indexReleve = releves[0].index;
        p.codeDevise = QStringLiteral("EUR");
        QVERIFY(import.ControleParametres(p).accepte());
        const ResultatLecture lu = import.LitLignes(p);
        QVERIFY(lu.reussi());
        QCOMPARE(lu.nombreLignes, 2);
        const std::vector<LigneImport> lignes = import.tables().LitLignes();
        QCOMPARE(lignes[0].numeroLigne, 0);
        QCOMPARE(lignes[0].date, QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
        QCOMPARE(lignes[0].tiers, QStringLiteral("Employeur"));
        QCOMPARE(lignes[0].commentaires, QStringLiteral("VIR SALAIRE"));
        QCOMPARE(lignes[0].sens, int(LigneImport::SensCredit));
        QCOMPARE(lignes[0].montant, 250.0);
        // Without CURDEF the currency comes from the parameters, here EUR.
        QCOMPARE(lignes[0].codeDevise, QStringLiteral("EUR")); // the statement has no CURDEF
        // -1 marks a row that has no split lines.
        QCOMPARE(lignes[0].codeVentilation, -1);
        QCOMPARE(lignes[1].sens, int(LigneImport::SensDebit));
        QCOMPARE(lignes[1].montant, 3.2);
        QCOMPARE(lignes[1].paiement, QString());
    }

    // Removes the posting date of the statement's second transaction. Reading is refused with an
    // instruction about the invalid date and a text naming transaction n°2, and nothing is staged.
    // An Importe call with nothing staged then succeeds and books nothing.
    void anOfxTransactionWithoutDateIsRefusedNotBookedToday() {
        const QByteArray sansDate = QByteArray(OfxDeuxReleves()).replace("<DTPOSTED>20240302", "");
        const QString chemin = fichier(QStringLiteral("sansdate.ofx"), sansDate);
        ImportFichier import(dossier());
        QVERIFY(import.LitReleves(chemin).reussi());
        ParametresImportFichier p = parametres();
        p.type = TypeFichierImport::OFX;
        p.chemin = chemin;
        p.indexReleve = 1;
        const ResultatLecture lu = import.LitLignes(p);
        QVERIFY(!lu.reussi());
        QCOMPARE(lu.refus->message.instruction,
                 QStringLiteral("Une opération du fichier n'a pas de date valide"));
        QVERIFY(lu.refus->message.texte.contains(QStringLiteral("n°2")));
        QVERIFY(!import.tables().existent());
        QVERIFY(import.Importe(p).reussi());
        QCOMPARE(soldes().nombreOperations, 0);
    }

    // The refusal carries the OFX reader's own error text. With no statement listed, checking the
    // parameters then faults the source statement field.
    void anUnreadableOfxFileGivesTheReadersMessage() {
        EXIGE_CORPUS();
        ImportFichier import(dossier());
        QList<ReleveOFX> releves;
        const ResultatLecture lu = import.LitReleves(
            cheminCorpus(QStringLiteral("ofx/bad_missing_and_invalid_dtposted.ofx")), &releves);
        QVERIFY(!lu.reussi());
        QVERIFY2(lu.refus->message.texte.contains(QStringLiteral("Error code 281")),
                 qPrintable(lu.refus->message.texte));
        ParametresImportFichier p = parametres();
        p.type = TypeFichierImport::OFX;
        p.chemin = cheminCorpus(QStringLiteral("ofx/bad_missing_and_invalid_dtposted.ofx"));
        p.indexReleve = 0;
        QCOMPARE(import.ControleParametres(p).champ, ChampImport::CompteSource);
    }

    // Matched operations already cleared are added to those cleared by the import, so 2 and 1 show
    // as 3. The line for matched operations no longer in the account appears only when that count
    // is not zero.
    void theClosingBoxCountsCreatedAndMatchedOperations_data() {
        QTest::addColumn<int>("creees");
        QTest::addColumn<int>("pointees");
        QTest::addColumn<int>("dejaPointees");
        QTest::addColumn<int>("introuvables");
        QTest::addColumn<QString>("texte");
        QTest::newRow("created only")
            << 3 << 0 << 0 << 0 << "Opérations créées : 3\nOpérations rapprochées : 0";
        QTest::newRow("matched ones already cleared count as matched")
            << 1 << 2 << 1 << 0 << "Opérations créées : 1\nOpérations rapprochées : 3";
        QTest::newRow("matched ones gone from the account are told apart")
            << 0 << 1 << 0 << 2
            << "Opérations créées : 0\nOpérations rapprochées : 1\n"
               "Opérations rapprochées qui n'existaient plus dans le compte : 2";
    }
    void theClosingBoxCountsCreatedAndMatchedOperations() {
        ResultatImport resultat;
        QFETCH(int, creees);
        QFETCH(int, pointees);
        QFETCH(int, dejaPointees);
        QFETCH(int, introuvables);
        resultat.nombreCreees = creees;
        resultat.nombrePointees = pointees;
        resultat.nombreDejaPointees = dejaPointees;
        resultat.nombreIntrouvables = introuvables;
        // Builds the closing message from the counts alone; nothing else in the result is set.
        const ContenuMessage message = MessageImportTermine(resultat);
        QCOMPARE(message.titre, QStringLiteral("Importer un fichier"));
        QCOMPARE(message.instruction, QStringLiteral("Importation terminée"));
        QTEST(message.texte, "texte");
    }

    // Each row spoils one field, in the order the wizard asks for them, and expects that field to
    // be reported. The separator row gives "," for thousands to clash with the decimal separator;
    // a format of two spaces counts as blank.
    void stepOneChecksComeInTheWizardsOrder_data() {
        QTest::addColumn<QString>("chemin");
        QTest::addColumn<bool>("compte");
        QTest::addColumn<QString>("devise");
        QTest::addColumn<QString>("milliers");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("champ");
        const QString qif = cheminCorpus(QStringLiteral("qif/fr_lcl_ddmmyy.qif"));
        QTest::newRow("no file") << "" << true << "EUR"
                                 << "."
                                 << "DD/MM/YY" << int(ChampImport::Fichier);
        QTest::newRow("a file that does not exist") << "/nulle/part.qif" << true << "EUR"
                                                    << "."
                                                    << "DD/MM/YY" << int(ChampImport::Fichier);
        QTest::newRow("no target account") << qif << false << "EUR"
                                           << "."
                                           << "DD/MM/YY" << int(ChampImport::CompteDestination);
        QTest::newRow("no currency") << qif << true << ""
                                     << "."
                                     << "DD/MM/YY" << int(ChampImport::Devise);
        QTest::newRow("the same character for decimals and thousands")
            << qif << true << "EUR"
            << ","
            << "DD/MM/YY" << int(ChampImport::Separateurs);
        QTest::newRow("a blank date format") << qif << true << "EUR"
                                             << "."
                                             << "  " << int(ChampImport::FormatDate);
        QTest::newRow("everything given") << qif << true << "EUR"
                                          << "."
                                          << "DD/MM/YY" << int(ChampImport::Aucun);
    }

    void stepOneChecksComeInTheWizardsOrder() {
        QFETCH(QString, chemin);
        // cheminCorpus({}) is the corpus root, so only rows that point into the corpus require it.
        if (chemin.startsWith(cheminCorpus({})))
            EXIGE_CORPUS();
        QFETCH(bool, compte);
        QFETCH(QString, devise);
        QFETCH(QString, milliers);
        QFETCH(QString, format);
        QFETCH(int, champ);
        ImportFichier import(dossier());
        ParametresImportFichier p = parametres();
        p.chemin = chemin;
        p.codeCompte = compte ? m_compte : -1;
        p.codeDevise = devise;
        // Only the first character of the data string is used as the separator.
        p.separateurMilliers = milliers.at(0);
        p.formatDate = format;
        const Verdict<ChampImport> verdict = import.ControleParametres(p);
        QCOMPARE(int(verdict.champ), champ);
        QCOMPARE(verdict.accepte(), champ == int(ChampImport::Aucun));
    }

    // --- Real statements --------------------------------------------------------------------------

    void realStatementsImportToTheirTotalsAndReconcileOnASecondImport_data() {
        QTest::addColumn<QString>("fichier");
        // For OFX, the statement's position in the file; ignored for QIF.
        QTest::addColumn<int>("releve");     // OFX: position in the file
        QTest::addColumn<QString>("format"); // QIF
        QTest::addColumn<QString>("devise");
        QTest::addColumn<int>("nombre");
        QTest::addColumn<double>("total");
        QTest::newRow("AXA statement with comma decimals")
            << "ofx/fr_axa_comma_decimals_blank_lines.ofx" << 0 << ""
            << "EUR" << 11 << 3270.31;
        QTest::newRow("the card statement of a CIC file holding two")
            << "ofx/fr_cic_bank_plus_cc_in_one_file.ofx" << 1 << ""
            << "EUR" << 2 << -100.91;
        QTest::newRow("La Poste statement with several transactions per line")
            << "ofx/fr_laposte_multiline_values_utf8.ofx" << 0 << ""
            << "EUR" << 16 << -5696.18;
        QTest::newRow("the dollar statement of a Desjardins file into a dollar account")
            << "ofx/latin1_desjardins_three_statements.ofx" << 2 << ""
            << "USD" << 3 << 2364.52;
        QTest::newRow("LCL QIF statement") << "qif/fr_lcl_ddmmyy.qif" << 0 << "DD/MM/YY"
                                           << "EUR" << 34 << 1160.36;
        QTest::newRow("Money export with split lines and apostrophe years")
            << "qif/fr_ms_money_export_splits_dd_mm_apos_yyyy.qif" << 0 << "DD/MM'YYYY"
            << "EUR" << 5 << 735.83;
        QTest::newRow("a year of a French Money 95 file with many split lines")
            << "qif/fr_gnucash_money95_splits_thousands_accents.qif" << 0 << "MM/DD/YY"
            << "EUR" << 143 << 8822.40;
    }

    // Imports a whole statement into a new account in create mode with clearing on, and checks the
    // row count and that all three balances equal the expected total. A second import of the same
    // file in reconcile mode must match every row to an operation the first pass booked cleared,
    // creating no operations, payees or categories. Recomputing all balances from the operations
    // must then give the same current balance the imports built up by increments.
    void realStatementsImportToTheirTotalsAndReconcileOnASecondImport() {
        EXIGE_CORPUS();
        QFETCH(QString, fichier);
        QFETCH(int, releve);
        QFETCH(QString, format);
        QFETCH(QString, devise);
        QFETCH(int, nombre);
        QFETCH(double, total);
        // The account takes the statement's currency, so no conversion takes place.
        const int cible = compte(QStringLiteral("Relevé"), devise);
        ParametresImportFichier p;
        p.chemin = cheminCorpus(fichier);
        // The file extension decides between OFX and QIF; the dereference assumes the corpus file
        // has a recognised extension.
        p.type = *TypeFichierParExtension(p.chemin);
        p.indexReleve = releve;
        p.codeCompte = cible;
        p.codeDevise = devise;
        p.formatDate = format;
        p.separateurDecimal = u'.';
        p.separateurMilliers = u',';
        p.importerTiers = true;
        p.mode = ModeImport::Creer;
        p.pointer = true;

        // Each pass uses a new ImportFichier and runs the full sequence: list the OFX statements,
        // check parameters, read rows, match, import. Any setup failure, or a read that does not
        // yield exactly the expected number of rows, stops the run with its message.
        const auto importe = [&](ModeImport mode) {
            p.mode = mode;
            ImportFichier import(dossier());
            if (p.type == TypeFichierImport::OFX && !import.LitReleves(p.chemin).reussi())
                qFatal("relevé OFX illisible");
            const Verdict<ChampImport> verdict = import.ControleParametres(p);
            if (!verdict.accepte())
                qFatal("%s", qPrintable(verdict.refus->instruction));
            const ResultatLecture lu = import.LitLignes(p);
            if (!lu.reussi() || lu.nombreLignes != nombre)
                qFatal("%s", qPrintable(lu.refus.value_or(Refus{}).message.texte));
            import.PrepareLignes(p);
            return import.Importe(p);
        };

        const ResultatImport premier = importe(ModeImport::Creer);
        QVERIFY2(premier.reussi(), qPrintable(premier.refus.value_or(Refus{}).message.texte));
        QCOMPARE(premier.nombreCreees, nombre);
        SoldesCompte s = soldes(cible);
        QCOMPARE(s.nombreOperations, nombre);
        QCOMPARE(Centimes(s.soldeEnCours), Centimes(total));
        QCOMPARE(Centimes(s.soldePointe), Centimes(total));
        QCOMPARE(Centimes(s.soldeAVenir), Centimes(total));

        const ResultatImport second = importe(ModeImport::Rapprocher);
        QVERIFY(second.reussi());
        QCOMPARE(second.nombreCreees, 0);
        // Every operation booked by the first pass is already cleared, so each row counts as
        // already cleared rather than cleared now.
        QCOMPARE(second.nombreDejaPointees, nombre);
        QCOMPARE(second.nombreTiersCrees, 0);
        QCOMPARE(second.nombreCategoriesCreees, 0);
        s = soldes(cible);
        QCOMPARE(s.nombreOperations, nombre);
        QCOMPARE(Centimes(s.soldePointe), Centimes(total));

        // Recomputes every account's balances from its operations, which checks the balances kept
        // up to date by the imports.
        dossier().dmComptes().CalculeSoldesComptes();
        QCOMPARE(Centimes(soldes(cible).soldeEnCours), Centimes(total));
    }
};

// Runs the test class with a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(TestImportFichier)
#include "tst_ImportFichier.moc"
