/*
 * Tests the file import wizard end to end. Each test gets a fresh dossier from DossierTest with
 * two accounts and writes OFX or QIF statements into its temporary folder. It then drives
 * TfImportFichier through ChoisitFichier, Suivant and widgets found by object name. Results are
 * read back through SQL on the dossier database, including the MEMORY.Import table that holds the
 * rows being imported. A Repondeurs object answers and records every box and file dialog, and
 * etape() counts from 0, so the wizard's step 3 is index 2.
 */
#include "DossierTest.h"
#include "OperationsTest.h"
#include "OutilsTestUi.h"
#include "RepondeurTest.h"
#include "exchange/AssistantImport.h"
#include "exchange/ModeleImport.h"
#include "exchange/OuvertureEchange.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

struct Mouvement {
    QDate date;
    // Signed: a negative amount is a debit and shows in the debit column, while a positive one is
    // a credit.
    double montant;
    QString tiers; // <MEMO>, the payee column of the wizard
};

// One statement block; an empty guichet leaves the account identified by its bank code alone.
struct ReleveTest {
    QString banque;
    QString guichet;
    QString compte;
    QList<Mouvement> mouvements;
};

// Builds an SGML OFX file with one transaction response per statement. Transaction ids run from 1
// across the whole file, not per statement, and each NAME repeats its id; the payee goes in MEMO.
QByteArray fichierOFX(const QList<ReleveTest>& releves) {
    QString t = QStringLiteral("OFXHEADER:100\nDATA:OFXSGML\n\n<OFX>\n<BANKMSGSRSV1>\n");
    int id = 0;
    for (const ReleveTest& r : releves) {
        t += QStringLiteral("<STMTTRNRS>\n<STMTRS>\n<CURDEF>EUR\n<BANKACCTFROM>\n<BANKID>%1\n").arg(r.banque);
        // Branch and account ids are written together or not at all, which changes the source's
        // label: "30004 (1 opérations)" without them, "30004 - 01234 - 000111 (1 opérations)" with
        // them.
        if (!r.guichet.isEmpty())
            t += QStringLiteral("<BRANCHID>%1\n<ACCTID>%2\n").arg(r.guichet, r.compte);
        t += QStringLiteral("</BANKACCTFROM>\n<BANKTRANLIST>\n");
        // Dates are written as yyyyMMdd and amounts with a point and two decimals, so -45.9 on 7
        // March 2024 becomes 20240307 and -45.90.
        for (const Mouvement& m : r.mouvements)
            t += QStringLiteral(
                     "<STMTTRN>\n<TRNTYPE>OTHER\n<DTPOSTED>%1\n<TRNAMT>%2\n<FITID>%3\n<NAME>Libellé %3\n"
                     "<MEMO>%4\n</STMTTRN>\n")
                     .arg(m.date.toString(QStringLiteral("yyyyMMdd")), QString::number(m.montant, 'f', 2),
                          QString::number(++id), m.tiers);
        t += QStringLiteral("</BANKTRANLIST>\n</STMTRS>\n</STMTTRNRS>\n");
    }
    t += QStringLiteral("</BANKMSGSRSV1>\n</OFX>\n");
    return t.toUtf8();
}

// True when the focus is the widget itself or anything inside it, such as the line edit of an
// editable combo box.
bool focusDans(QWidget* cible) {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == cible || cible->isAncestorOf(focus));
}

} // namespace

// The import wizard on real dossiers and real files written into a temporary folder.
class TestAssistantImport final : public QObject {
    Q_OBJECT

    std::unique_ptr<DossierTest> m_test;
    int m_compte = 0;
    int m_livret = 0;

    TdmDossier& dossier() { return m_test->dossier(); }
    Database& db() { return m_test->db(); }

    // Writes a test file in the dossier's temporary folder; a failed or short write ends the
    // program, since no later step could run.
    QString ecrit(const QString& nom, const QByteArray& contenu) {
        const QString chemin = m_test->chemin(nom);
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly) || f.write(contenu) != contenu.size())
            qFatal("fichier de test non écrit");
        return chemin;
    }

    // Everything an import may change, to prove it changed nothing.
    QString etatDossier() {
        // Takes one value per table, each a comma-joined list, and joins them with |. Comparing
        // two of these strings, before and after an import, shows whether operations, payees,
        // categories, split lines or account balances changed.
        QStringList etat;
        for (const char* sql :
             {"SELECT group_concat(CodeOperation || ':' || EtatOperation || ':' || LibelleTiers, ',') FROM "
              "Operations",
              "SELECT group_concat(LibelleTiers, ',') FROM Tiers",
              "SELECT group_concat(LibelleCategorie, ',') FROM Categories",
              "SELECT group_concat(CodeVentilation || ':' || NumeroLigne, ',') FROM Ventilation",
              "SELECT group_concat(SoldeEnCours || ':' || SoldePointe || ':' || SoldeAVenir || ':' || "
              "NombreOperations, ',') FROM Comptes"})
            etat << db().scalarText(QString::fromUtf8(sql));
        return etat.join(u'|');
    }

    int nombre(const char* sql) { return int(db().scalarInt(QString::fromUtf8(sql))); }
    // The clearing state of one operation; the tests read 1 as cleared and 0 as not.
    int etat(int codeOperation) {
        return int(
            db().scalarInt(QStringLiteral("SELECT EtatOperation FROM Operations WHERE CodeOperation = %1")
                               .arg(codeOperation)));
    }

    // Step 1 filled on the file, step 2 on the mode: the wizard shows step 3.
    void jusquEtape3(TfImportFichier& d, const QString& chemin, bool creer, int indexSource = -1) {
        // The file must be chosen first, since choosing it fills the source list; the mode radio
        // is set once etape() reads 1.
        d.ChoisitFichier(chemin);
        if (indexSource >= 0) {
            auto* source = enfant<QComboBox>(d, "cbCompteSource");
            // indexSource is matched against item data, not the row. In the two-statement test,
            // data 0 is the first statement in the file even though it shows second in the list.
            source->setCurrentIndex(source->findData(indexSource));
        }
        d.Suivant();
        QCOMPARE(d.etape(), 1);
        (creer ? enfant<QRadioButton>(d, "rbCreer") : enfant<QRadioButton>(d, "rbRapprocher"))
            ->setChecked(true);
        d.Suivant();
        QCOMPARE(d.etape(), 2);
    }

private Q_SLOTS:
    // The program runs with French number formats, whatever the system's.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    // Each test gets a new dossier with its two accounts, so no test sees another test's
    // operations.
    void init() {
        m_test = std::make_unique<DossierTest>();
        OperationsTest o(db());
        m_compte = o.compte(QStringLiteral("Compte courant"));
        m_livret = o.compte(QStringLiteral("Livret"));
    }
    void cleanup() { m_test.reset(); }

    void stepOneOpensOnTheAccountAndTheOfxSwitchChangesTheOptions() {
        Repondeurs r;
        TfImportFichier d(dossier(), m_livret);
        QCOMPARE(d.windowTitle(), QStringLiteral("Importer un fichier"));
        QCOMPARE(enfant<QLabel>(d, "lTitreEtape")->text(), QStringLiteral("Sélection du fichier à importer"));
        QCOMPARE(enfant<QLabel>(d, "lNumeroEtape")->text(), QStringLiteral("Etape 1/3"));
        QVERIFY(enfant<QRadioButton>(d, "rbQIF")->isChecked());
        QVERIFY(enfant<QLineEdit>(d, "eNomFichier")->isReadOnly());
        QCOMPARE(enfant<QComboBox>(d, "cbCompteDestination")->currentText(), QStringLiteral("Livret"));
        QCOMPARE(enfant<QComboBox>(d, "cbDevise")->currentData().toString(), QStringLiteral("EUR"));
        QCOMPARE(enfant<QComboBox>(d, "cbSeparateurDecimal")->currentText(), QStringLiteral(","));
        QCOMPARE(enfant<QComboBox>(d, "cbSeparateurMilliers")->currentText(), QStringLiteral(" "));
        QCOMPARE(enfant<QComboBox>(d, "cbFormatDate")->currentText(), QStringLiteral("DD/MM/YYYY"));
        QVERIFY(!enfant<QCheckBox>(d, "cbImporterTiers")->isChecked());
        QVERIFY(enfant<QCheckBox>(d, "cbImporterCategories")->isChecked());
        QVERIFY(enfant<QCheckBox>(d, "cbControleStrict")->isChecked());
        QVERIFY(!enfant<QCheckBox>(d, "cbInverser")->isChecked());
        QVERIFY(!enfant<QComboBox>(d, "cbCompteSource")->isEnabled());
        QVERIFY(!enfant<QPushButton>(d, "bPrecedent")->isEnabled());
        QCOMPARE(enfant<QPushButton>(d, "bSuivant")->text(), QStringLiteral("Suivant >"));

        const QString ofx =
            ecrit(QStringLiteral("releve.ofx"),
                  fichierOFX({{QStringLiteral("30004"), {}, {}, {{QDate(2024, 3, 1), -5.0, {}}}}}));
        // Choosing an .ofx file switches the format to OFX and changes the defaults: a point as
        // decimal separator, YYYYMMDD dates, no currency, and the options that OFX leaves unused
        // turned off.
        d.ChoisitFichier(ofx);
        QVERIFY(enfant<QRadioButton>(d, "rbOFX")->isChecked());
        QVERIFY(enfant<QComboBox>(d, "cbCompteSource")->isEnabled());
        for (const char* nom : {"cbDevise", "cbImporterCategories", "lNoteCategories", "cbControleStrict",
                                "lNoteControle", "cbInverser", "lNoteInverser"})
            QVERIFY2(!enfant<QWidget>(d, nom)->isEnabled(), nom);
        QCOMPARE(enfant<QComboBox>(d, "cbDevise")->currentIndex(), -1);
        QCOMPARE(enfant<QComboBox>(d, "cbSeparateurDecimal")->currentText(), QStringLiteral("."));
        QCOMPARE(enfant<QComboBox>(d, "cbSeparateurMilliers")->currentText(), QStringLiteral(" "));
        QCOMPARE(enfant<QComboBox>(d, "cbFormatDate")->currentText(), QStringLiteral("YYYYMMDD"));
        QCOMPARE(enfant<QComboBox>(d, "cbCompteSource")->currentText(),
                 QStringLiteral("30004 (1 opérations)"));

        // Going back to QIF clears the chosen source and turns the currency back on.
        enfant<QRadioButton>(d, "rbQIF")->setChecked(true);
        QCOMPARE(enfant<QComboBox>(d, "cbCompteSource")->currentIndex(), -1);
        QVERIFY(!enfant<QComboBox>(d, "cbCompteSource")->isEnabled());
        QVERIFY(enfant<QComboBox>(d, "cbDevise")->isEnabled());
        // None of this switching shows a message box.
        QVERIFY(r.boites.isEmpty());
    }

    void browsingOffersEveryStatementKindThenEachAndRefusesAnyOtherExtension() {
        Repondeurs r;
        // The file holds QIF text but ends in .txt. It is refused with one box, and the file name
        // and preview stay empty.
        const QString texte = ecrit(QStringLiteral("releve.txt"), "!Type:Bank\n");
        r.surFichier = [&](const DemandeFichier&) { return texte; };
        TfImportFichier d(dossier(), m_compte);
        enfant<QPushButton>(d, "bParcourir")->click();
        QCOMPARE(r.demandes.size(), 1);
        QCOMPARE(r.demandes.at(0).titre, QStringLiteral("Sélectionner le fichier à importer"));
        QCOMPARE(r.demandes.at(0).filtre.split(QStringLiteral(";;")),
                 (QStringList{QStringLiteral("Relevés (*.ofx *.qif)"), QStringLiteral("Fichiers OFX (*.ofx)"),
                              QStringLiteral("Fichiers QIF (*.qif)")}));
        // The suggested suffix is qif, and the dialog opens a file rather than saving one.
        QCOMPARE(r.demandes.at(0).suffixe, QStringLiteral("qif"));
        QVERIFY(!r.demandes.at(0).enregistrement);
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites.at(0).titre, QStringLiteral("Importer un fichier"));
        QCOMPARE(r.boites.at(0).instruction, QStringLiteral("Format de fichier à importer non reconnu"));
        QVERIFY(enfant<QLineEdit>(d, "eNomFichier")->text().isEmpty());
        QVERIFY(enfant<QPlainTextEdit>(d, "mmApercu")->toPlainText().isEmpty());
    }

    void stepOneChecksShowTheirBoxAndFocus_data() {
        // Each case breaks one step-1 setting. The row gives the box's instruction and the widget
        // expected to hold the focus after it.
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no file") << "fichier"
                                 << "Sélectionnez un nom de fichier à importer"
                                 << "bParcourir";
        QTest::newRow("an OFX file without source statement")
            << "source"
            << "Sélectionner le compte du fichier dont il faut importer les opérations"
            << "cbCompteSource";
        QTest::newRow("no target account") << "destination"
                                           << "Sélectionnez un compte dans lequel importer les opérations"
                                           << "cbCompteDestination";
        QTest::newRow("a QIF file without currency")
            << "devise"
            << "Choisissez la devise à utiliser pour l'importation des opérations"
            << "cbDevise";
        QTest::newRow("equal separators") << "separateurs"
                                          << "Séparateurs décimal et des milliers incohérents"
                                          << "cbSeparateurDecimal";
        QTest::newRow("a blank date format") << "format"
                                             << "Le format de date saisi est invalide"
                                             << "cbFormatDate";
        // Refused by the reading itself, which names its box; the focus stays where it was.
        QTest::newRow("a record whose date does not read")
            << "illisible"
            << "Une date contenue dans le fichier n'est pas conforme au format choisi"
            << "";
    }
    void stepOneChecksShowTheirBoxAndFocus() {
        QFETCH(QString, cas);
        QFETCH(QString, instruction);
        QFETCH(QString, focus);
        Repondeurs r;
        // The unreadable case differs only in its date, whose day and month are 99.
        const QString qif = ecrit(QStringLiteral("releve.qif"), cas == QLatin1String("illisible")
                                                                    ? "!Type:Bank\nD99/99/2024\nT-5,00\n^\n"
                                                                    : "!Type:Bank\nD01/03/2024\nT-5,00\n^\n");
        const QString ofx =
            ecrit(QStringLiteral("releve.ofx"),
                  fichierOFX({{QStringLiteral("30004"), {}, {}, {{QDate(2024, 3, 1), -5.0, {}}}}}));
        TfImportFichier d(dossier(), m_compte);
        // Shown and active so that setting the focus really moves it and focusDans can check it.
        d.show();
        QApplication::setActiveWindow(&d);
        // Every case but the no-file one picks a file. The source case needs the OFX file, since
        // only OFX fills the source list.
        if (cas != QLatin1String("fichier"))
            d.ChoisitFichier(cas == QLatin1String("source") ? ofx : qif);
        if (cas == QLatin1String("source"))
            enfant<QComboBox>(d, "cbCompteSource")->setCurrentIndex(-1);
        if (cas == QLatin1String("destination"))
            enfant<QComboBox>(d, "cbCompteDestination")->setCurrentIndex(-1);
        if (cas == QLatin1String("devise"))
            enfant<QComboBox>(d, "cbDevise")->setCurrentIndex(-1);
        if (cas == QLatin1String("separateurs")) {
            enfant<QComboBox>(d, "cbSeparateurDecimal")->setCurrentText(QStringLiteral(","));
            enfant<QComboBox>(d, "cbSeparateurMilliers")->setCurrentText(QStringLiteral(","));
        }
        if (cas == QLatin1String("format"))
            enfant<QComboBox>(d, "cbFormatDate")->setEditText(QStringLiteral("  "));
        enfant<QPushButton>(d, "bSuivant")->click();
        // Refused: the wizard stays on step 1 (index 0) with exactly one error box.
        QCOMPARE(d.etape(), 0);
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites.at(0).instruction, instruction);
        QCOMPARE(r.boites.at(0).icone, IconeTache::Erreur);
        // The unreadable-date case has no expected focus and skips this check.
        if (!focus.isEmpty())
            QVERIFY2(focusDans(enfant<QWidget>(d, focus.toUtf8().constData())), qPrintable(focus));
    }

    void anOfxFileWithTwoStatementsImportsTheChosenOne() {
        Repondeurs r;
        const QString ofx =
            ecrit(QStringLiteral("deux.ofx"),
                  fichierOFX({{QStringLiteral("30004"),
                               QStringLiteral("01234"),
                               QStringLiteral("000111"),
                               {{QDate(2024, 3, 1), -10.0, QStringLiteral("Boulangerie")}}},
                              {QStringLiteral("10278"),
                               {},
                               {},
                               {{QDate(2024, 3, 2), -20.0, QStringLiteral("Pharmacie")},
                                {QDate(2024, 3, 3), 30.0, QStringLiteral("Remboursement")}}}}));
        TfImportFichier d(dossier(), m_compte);
        d.ChoisitFichier(ofx);
        auto* source = enfant<QComboBox>(d, "cbCompteSource");
        QCOMPARE(source->count(), 2);
        // The file's second statement is listed first, and the one with branch and account ids
        // second.
        QCOMPARE(source->itemText(0), QStringLiteral("10278 (2 opérations)"));
        QCOMPARE(source->itemText(1), QStringLiteral("30004 - 01234 - 000111 (1 opérations)"));
        QCOMPARE(source->currentIndex(), 0);
        // Item data 0 is the 30004 statement, first in the file, which is shown at row 1.
        jusquEtape3(d, ofx, true, 0);
        // Only the chosen statement's single movement reaches step 3, bound for the account the
        // wizard was opened on.
        QCOMPARE(enfant<QLabel>(d, "lNombreOperations")->text(), QStringLiteral("1 opération"));
        QCOMPARE(enfant<QLabel>(d, "lCompte")->text(), QStringLiteral("Compte courant"));
        QCOMPARE(enfant<QPushButton>(d, "bSuivant")->text(), QStringLiteral("Terminer"));
        // On step 3 the button reads Terminer, and Suivant runs the import and closes the dialog
        // as accepted.
        d.Suivant();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // The two movements of the 10278 statement are not imported; Boulangerie is the only payee
        // in Operations.
        QCOMPARE(db().scalarText(QStringLiteral("SELECT group_concat(LibelleTiers) FROM Operations")),
                 QStringLiteral("Boulangerie"));
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites.at(0).titre, QStringLiteral("Importer un fichier"));
        QCOMPARE(r.boites.at(0).instruction, QStringLiteral("Importation terminée"));
        QCOMPARE(r.boites.at(0).icone, IconeTache::Information);
        QCOMPARE(r.boites.at(0).texte, QStringLiteral("Opérations créées : 1\nOpérations rapprochées : 0"));
    }

    void reconcileModeMatchesWithinTheWindowAndClearsTheMatchedOperations() {
        Repondeurs r;
        OperationsTest o(db());
        // The 45.90 and 100.00 operations of the current account are candidates for matching; the
        // 12.00 one is in Livret.
        const int courses = o.operation(m_compte, QDate(2024, 3, 5), 0, 1, 45.9);
        const int salaire = o.operation(m_compte, QDate(2024, 3, 10), 9, 2, 100.0);
        const int ailleurs = o.operation(m_livret, QDate(2024, 3, 20), 0, 1, 12.0);
        // The 7 March row is two days from the 5 March operation and matches it. The 1 March row
        // has the same amount but is four days away and does not match. The 20 March row has
        // Livret's amount, but the import goes to the current account, so it finds no match.
        const QString ofx = ecrit(QStringLiteral("releve.ofx"),
                                  fichierOFX({{QStringLiteral("30004"),
                                               {},
                                               {},
                                               {{QDate(2024, 3, 7), -45.9, QStringLiteral("Market")},
                                                {QDate(2024, 3, 1), -45.9, QStringLiteral("Hors fenêtre")},
                                                {QDate(2024, 3, 10), 100.0, QStringLiteral("Employeur")},
                                                {QDate(2024, 3, 20), -12.0, QStringLiteral("Nouveau")}}}}));
        TfImportFichier d(dossier(), m_compte);
        jusquEtape3(d, ofx, false);
        auto* grille = enfant<QTableView>(d, "cxgImport");
        const QAbstractItemModel* m = grille->model();
        // All four movements become rows, the unmatched ones included.
        QCOMPARE(m->rowCount(), 4);
        QCOMPARE(enfant<QLabel>(d, "lNombreOperations")->text(), QStringLiteral("4 opérations"));
        // Reconcile mode shows the match column and its legend and narrows the comments column to
        // 190, against 400 in create mode.
        QVERIFY(!grille->isColumnHidden(TModeleImport::ColRapprocher));
        QVERIFY(!enfant<QLabel>(d, "lLegende")->isHidden());
        QCOMPARE(enfant<QLabel>(d, "lLegende")->text(),
                 QStringLiteral("Opérations rapprochées avec les opérations importées"));
        QCOMPARE(grille->columnWidth(TModeleImport::ColCommentaires), 190);
        // Rows in date order: 01/03 unmatched, 07/03 matched with the 05/03 operation, 10/03 matched.
        const QStringList dates = {m->index(0, TModeleImport::ColDate).data().toString(),
                                   m->index(1, TModeleImport::ColDate).data().toString()};
        QCOMPARE(dates, (QStringList{QStringLiteral("01/03/2024"), QStringLiteral("07/03/2024")}));
        QCOMPARE(m->index(0, TModeleImport::ColRapprocher).data(Qt::CheckStateRole).toInt(),
                 int(Qt::Unchecked));
        QCOMPARE(m->index(1, TModeleImport::ColRapprocher).data(Qt::CheckStateRole).toInt(),
                 int(Qt::Checked));
        // A matched row also shows the existing operation's own date and debit, 5 March and 45,90
        // in French format.
        QCOMPARE(m->index(1, TModeleImport::ColDateOperation).data().toString(),
                 QStringLiteral("05/03/2024"));
        QCOMPARE(m->index(1, TModeleImport::ColDebitOperation).data().toString(), QStringLiteral("45,90"));
        QCOMPARE(m->index(1, TModeleImport::ColTiersOperation).data(Qt::BackgroundRole).value<QColor>(),
                 TModeleImport::CouleurRapprochement());
        // An unmatched row has no background colour at all, not even a neutral one.
        QVERIFY(!m->index(0, TModeleImport::ColTiersOperation).data(Qt::BackgroundRole).isValid());
        QCOMPARE(m->index(1, TModeleImport::ColDebit).data().toString(), QStringLiteral("45,90"));
        QVERIFY(m->index(1, TModeleImport::ColCredit).data().toString().isEmpty());

        d.Suivant();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(r.boites.size(), 1);
        // Created: the 1 and 20 March rows. Matched: the 7 and 10 March rows.
        QCOMPARE(r.boites.at(0).texte, QStringLiteral("Opérations créées : 2\nOpérations rapprochées : 2"));
        // Matching clears the existing operations, while the Livret one is left at 0.
        QCOMPARE(etat(courses), 1);
        QCOMPARE(etat(salaire), 1);
        QCOMPARE(etat(ailleurs), 0);
        // The unmatched rows are booked cleared in the account; the matched ones are not booked again.
        QCOMPARE(
            db().scalarText(QStringLiteral("SELECT group_concat(LibelleTiers || ':' || EtatOperation) FROM "
                                           "Operations WHERE CodeCompte = %1 AND LibelleTiers <> ''")
                                .arg(m_compte)),
            QStringLiteral("Hors fenêtre:1,Nouveau:1"));
        // Three operations existed before and two were created, which makes five.
        QCOMPARE(nombre("SELECT COUNT(*) FROM Operations"), 5);
    }

    void createModeBooksEveryTickedRowInTheStateThePointerBoxGives_data() {
        QTest::addColumn<bool>("pointer");
        QTest::newRow("unticked: not cleared") << false;
        QTest::newRow("ticked: cleared") << true;
    }
    void createModeBooksEveryTickedRowInTheStateThePointerBoxGives() {
        QFETCH(bool, pointer);
        Repondeurs r;
        OperationsTest o(db());
        // The Doublon row below repeats this operation's date and amount, yet create mode books it
        // anyway.
        o.operation(m_compte, QDate(2024, 3, 5), 0, 1, 45.9);
        const QString ofx = ecrit(QStringLiteral("releve.ofx"),
                                  fichierOFX({{QStringLiteral("30004"),
                                               {},
                                               {},
                                               {{QDate(2024, 3, 5), -45.9, QStringLiteral("Doublon")},
                                                {QDate(2024, 3, 6), -3.5, QStringLiteral("Café")},
                                                {QDate(2024, 3, 7), -8.0, QStringLiteral("Décoché")}}}}));
        TfImportFichier d(dossier(), m_compte);
        jusquEtape3(d, ofx, true);
        auto* grille = enfant<QTableView>(d, "cxgImport");
        // Create mode hides the match column and legend, shows the clearing box unticked, and
        // gives the comments column 400.
        QVERIFY(grille->isColumnHidden(TModeleImport::ColRapprocher));
        QVERIFY(enfant<QLabel>(d, "lLegende")->isHidden());
        QVERIFY(!enfant<QCheckBox>(d, "cbPointer")->isHidden());
        QVERIFY(!enfant<QCheckBox>(d, "cbPointer")->isChecked());
        QCOMPARE(grille->columnWidth(TModeleImport::ColCommentaires), 400);
        enfant<QCheckBox>(d, "cbPointer")->setChecked(pointer);

        // Unticking one row writes that row alone.
        QAbstractItemModel* m = grille->model();
        // The model writes the tick straight into MEMORY.Import, where OperationAImporter turns to
        // 0 for that row only.
        QVERIFY(m->setData(m->index(2, TModeleImport::ColImporter), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(
            db().scalarText(QStringLiteral("SELECT group_concat(Tiers || ':' || OperationAImporter) FROM "
                                           "(SELECT * FROM MEMORY.Import ORDER BY NumeroLigne)")),
            QStringLiteral("Doublon:1,Café:1,Décoché:0"));
        d.Suivant();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // Only the two ticked rows are booked, both in the state the clearing box chose.
        QCOMPARE(
            db().scalarText(QStringLiteral("SELECT group_concat(LibelleTiers || ':' || EtatOperation) FROM "
                                           "(SELECT * FROM Operations WHERE LibelleTiers <> '' ORDER BY "
                                           "CodeOperation)")),
            pointer ? QStringLiteral("Doublon:1,Café:1") : QStringLiteral("Doublon:0,Café:0"));
        QCOMPARE(r.boites.size(), 1);
        // The duplicate counts as created, and create mode matches nothing.
        QCOMPARE(r.boites.at(0).texte, QStringLiteral("Opérations créées : 2\nOpérations rapprochées : 0"));
    }

    void theSelectionButtonsTickEveryRow() {
        Repondeurs r;
        const QString ofx = ecrit(QStringLiteral("releve.ofx"),
                                  fichierOFX({{QStringLiteral("30004"),
                                               {},
                                               {},
                                               {{QDate(2024, 3, 5), -1.0, QStringLiteral("Un")},
                                                {QDate(2024, 3, 6), -2.0, QStringLiteral("Deux")}}}}));
        TfImportFichier d(dossier(), m_compte);
        jusquEtape3(d, ofx, true);
        QAbstractItemModel* m = enfant<QTableView>(d, "cxgImport")->model();
        const auto coches = [&] {
            // Two digits taken from the check states of rows 0 and 1, where 0 is Qt::Unchecked and
            // 2 is Qt::Checked, so "02" means only row 1 is ticked.
            return QString::number(m->index(0, 0).data(Qt::CheckStateRole).toInt()) +
                   QString::number(m->index(1, 0).data(Qt::CheckStateRole).toInt());
        };
        enfant<QPushButton>(d, "bToutDeselectionner")->click();
        QCOMPARE(coches(), QStringLiteral("00"));
        m->setData(m->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        // Before the inversion row 0 is ticked and row 1 is not; inverting swaps them.
        enfant<QPushButton>(d, "bInverser")->click();
        QCOMPARE(coches(), QStringLiteral("02"));
        enfant<QPushButton>(d, "bToutSelectionner")->click();
        QCOMPARE(coches(), QStringLiteral("22"));
        // The table stores 1 per ticked row, so two ticked rows sum to 2.
        QCOMPARE(nombre("SELECT SUM(OperationAImporter) FROM MEMORY.Import"), 2);
    }

    void cancelAtEachStepWritesNothing_data() {
        QTest::addColumn<int>("etape");
        QTest::newRow("on step 1") << 0;
        QTest::newRow("on step 2") << 1;
        QTest::newRow("on step 3") << 2;
    }
    void cancelAtEachStepWritesNothing() {
        QFETCH(int, etape);
        Repondeurs r;
        OperationsTest o(db());
        o.operation(m_compte, QDate(2024, 3, 5), 0, 1, 45.9);
        const QString avant = etatDossier();
        // Two records with categories and a new payee, so a finished import would change the
        // payee, category and operation tables.
        const QString qif = ecrit(QStringLiteral("releve.qif"),
                                  "!Type:Bank\nD05/03/2024\nT-45,90\nPMarket\nLAlimentation:Primeurs\n^\n"
                                  "D06/03/2024\nT-3,00\nPNouveau tiers\nLLoisirs:Jeux\n^\n");
        TfImportFichier d(dossier(), m_compte);
        // Importing payees is turned on, so a cancel that still wrote something would add the new
        // payee.
        enfant<QCheckBox>(d, "cbImporterTiers")->setChecked(true);
        d.ChoisitFichier(qif);
        // Suivant is pressed etape times, so the first row cancels on step 1 without moving.
        for (int i = 0; i < etape; ++i)
            d.Suivant();
        QCOMPARE(d.etape(), etape);
        QSignalSpy rejete(&d, &QDialog::rejected);
        enfant<QPushButton>(d, "bAnnuler")->click();
        QCOMPARE(rejete.count(), 1);
        // The dossier snapshot is unchanged and no box was shown, whatever the step.
        QCOMPARE(etatDossier(), avant);
        QVERIFY(r.boites.isEmpty());
    }

    void aFailureDuringTheImportLeavesEveryTableAsItWasAndTheWizardOpen() {
        Repondeurs r;
        OperationsTest o(db());
        o.operation(m_compte, QDate(2024, 3, 5), 0, 1, 45.9);
        const QString avant = etatDossier();
        // The third record carries the payee that the trigger below refuses.
        const QString qif =
            ecrit(QStringLiteral("releve.qif"), "!Type:Bank\nD05/03/2024\nT-45,90\nPMarket\n^\n"
                                                "D06/03/2024\nT-3,00\nPNouveau tiers\nLLoisirs:Jeux\n^\n"
                                                "D07/03/2024\nT-9,00\nPPANNE\nLAutre:Chose\n^\n");
        // A temporary trigger aborts any insert into Operations whose payee is PANNE, so the
        // import fails.
        db().execute(
            "CREATE TEMP TRIGGER panne BEFORE INSERT ON main.Operations WHEN NEW.LibelleTiers = 'PANNE' "
            "BEGIN SELECT RAISE(ABORT, 'panne simulée'); END");
        TfImportFichier d(dossier(), m_compte);
        enfant<QCheckBox>(d, "cbImporterTiers")->setChecked(true);
        jusquEtape3(d, qif, false);
        QSignalSpy accepte(&d, &QDialog::accepted);
        d.Suivant();
        // The failure is reported with one box. The dialog is neither accepted nor moved on, and
        // it is no longer busy.
        QCOMPARE(accepte.count(), 0);
        QCOMPARE(d.etape(), 2);
        QVERIFY(!d.occupe());
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites.at(0).instruction,
                 QStringLiteral("Une erreur est survenue dans le fichier de données"));
        // Every table matches the snapshot, new payees included.
        QCOMPARE(etatDossier(), avant);
        QVERIFY(enfant<QPushButton>(d, "bSuivant")->isEnabled());

        // The wizard is still usable: once the fault is gone the same rows import.
        db().execute("DROP TRIGGER temp.panne");
        d.Suivant();
        QCOMPARE(accepte.count(), 1);
        // There was one operation before. In reconcile mode the 5 March record matches it and the
        // other two are created, which makes three in all.
        QCOMPARE(nombre("SELECT COUNT(*) FROM Operations"), 3);
        // Both new payees are created, PANNE among them, now that the trigger is gone.
        QCOMPARE(nombre("SELECT COUNT(*) FROM Tiers WHERE LibelleTiers IN ('Nouveau tiers', 'PANNE')"), 2);
    }

    void cancellingTheWorkKeepsTheDossierAndTheWizardOnItsStep_data() {
        QTest::addColumn<int>("etape");
        QTest::addColumn<QString>("moyen");
        QTest::newRow("Annuler while the file is read") << 0 << "Annuler";
        QTest::newRow("Annuler while the rows are matched") << 1 << "Annuler";
        QTest::newRow("Annuler while the rows are imported") << 2 << "Annuler";
        QTest::newRow("Escape while the rows are matched") << 1 << "Echap";
        QTest::newRow("closing the window while the rows are imported") << 2 << "fermeture";
    }
    void cancellingTheWorkKeepsTheDossierAndTheWizardOnItsStep() {
        QFETCH(int, etape);
        QFETCH(QString, moyen);
        Repondeurs r;
        OperationsTest o(db());
        o.operation(m_compte, QDate(2024, 3, 5), 0, 1, 45.9);
        const QString avant = etatDossier();
        const QString qif = ecrit(QStringLiteral("releve.qif"),
                                  "!Type:Bank\nD05/03/2024\nT-45,90\nPMarket\nLAlimentation:Primeurs\n^\n"
                                  "D06/03/2024\nT-3,00\nPNouveau tiers\nLLoisirs:Jeux\n^\n");
        TfImportFichier d(dossier(), m_compte);
        d.show();
        enfant<QCheckBox>(d, "cbImporterTiers")->setChecked(true);
        d.ChoisitFichier(qif);
        for (int i = 0; i < etape; ++i)
            d.Suivant();
        QCOMPARE(d.etape(), etape);
        // Records the matching flags of the rows already in MEMORY.Import, to compare after the
        // cancelled work.
        const QString lignesAvant = db().scalarText(QStringLiteral(
            "SELECT group_concat(NumeroLigne || ':' || OperationARapprocher) FROM MEMORY.Import"));

        // Pressed while the work runs: the window then processes its events.
        QStringList actifs;
        bool occupe = false;
        // A zero-delay timer fires only once the event loop runs, which here happens during the
        // work Suivant starts, so its checks see the wizard busy.
        QTimer::singleShot(0, &d, [&] {
            occupe = d.occupe();
            // Records every button that is enabled while the wizard is busy; only Annuler is
            // expected.
            for (const QPushButton* b : d.findChildren<QPushButton*>())
                if (b->isEnabled())
                    actifs << b->objectName();
            // The work is then interrupted in the way this row names: the Annuler button, Escape,
            // or closing the window.
            if (moyen == QLatin1String("Annuler"))
                enfant<QPushButton>(d, "bAnnuler")->click();
            else if (moyen == QLatin1String("Echap"))
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                d.close();
        });
        QSignalSpy rejete(&d, &QDialog::rejected);
        d.Suivant();

        QVERIFY(occupe);
        QCOMPARE(actifs, QStringList{QStringLiteral("bAnnuler")});
        // Cancelling the work does not reject the dialog: it stays visible, on the same step, and
        // idle.
        QCOMPARE(rejete.count(), 0);
        QVERIFY(d.isVisible());
        QCOMPARE(d.etape(), etape);
        QVERIFY(!d.occupe());
        QVERIFY(r.boites.isEmpty());
        QCOMPARE(etatDossier(), avant);
        // On steps 2 and 3, the rows read earlier keep their matching flags.
        if (etape > 0)
            QCOMPARE(
                db().scalarText(QStringLiteral(
                    "SELECT group_concat(NumeroLigne || ':' || OperationARapprocher) FROM MEMORY.Import")),
                lignesAvant);
        QVERIFY(enfant<QPushButton>(d, "bSuivant")->isEnabled());
        // Précédent is enabled on every step but the first.
        QCOMPARE(enfant<QPushButton>(d, "bPrecedent")->isEnabled(), etape > 0);

        // Left alone, the wizard carries on from the same step.
        d.Suivant();
        // From steps 1 and 2 the wizard moves on one step. From step 3 it imports, and a count of
        // two operations means the 5 March record matched the existing one and only the 6 March
        // record was created.
        if (etape < 2) {
            QCOMPARE(d.etape(), etape + 1);
        } else {
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QCOMPARE(nombre("SELECT COUNT(*) FROM Operations"), 2);
        }
    }

    void aLargeFilesPreviewShowsOnlyItsBeginning() {
        // CRLF records are repeated until the file passes 20 MiB.
        QByteArray contenu = "!Type:Bank\r\n";
        const QByteArray enregistrement = "D05/03/2024\r\nT-1 234,56\r\nPSupermarch\xE9 Gallia\r\n^\r\n";
        while (contenu.size() < 20 * 1024 * 1024)
            contenu += enregistrement;
        const QString qif = ecrit(QStringLiteral("grand.qif"), contenu);
        TfImportFichier d(dossier(), m_compte);
        QElapsedTimer chrono;
        chrono.start();
        d.ChoisitFichier(qif);
        // Choosing the file must take under a second, so the preview cannot wait on the whole
        // file.
        QVERIFY(chrono.elapsed() < 1000);
        auto* apercu = enfant<QPlainTextEdit>(d, "mmApercu");
        const QString texte = apercu->toPlainText();
        // The preview stays under 70 KiB and about a thousand lines, and CRLF shows as plain line
        // breaks.
        QVERIFY(texte.size() < 70 * 1024);
        QVERIFY(texte.count(u'\n') <= 1003);
        QVERIFY(texte.startsWith(QStringLiteral("!Type:Bank\nD05/03/2024\n")));
        // The windows-1252 byte reads as the readers read it.
        QVERIFY(texte.contains(QStringLiteral("PSupermarché Gallia")));
        // A closing note says that the rest of the file is not shown.
        QVERIFY(texte.contains(QStringLiteral("la suite n'est pas montrée")));
        QVERIFY(QFontInfo(apercu->font()).fixedPitch());
    }

    void aSmallFilesPreviewIsWhole() {
        const QString qif = ecrit(QStringLiteral("petit.qif"), "!Type:Bank\nD05/03/2024\nT-1,00\n^\n");
        TfImportFichier d(dossier(), m_compte);
        d.ChoisitFichier(qif);
        // A file this small is shown exactly as written, with nothing cut and no closing note.
        QCOMPARE(enfant<QPlainTextEdit>(d, "mmApercu")->toPlainText(),
                 QStringLiteral("!Type:Bank\nD05/03/2024\nT-1,00\n^\n"));
    }

    void withoutAnAccountTheOpenerAsksToCreateOne() {
        Repondeurs r;
        // With every account deleted, the opener has no account to import into.
        db().execute("DELETE FROM Comptes");
        QStringList ouverts;
        r.surDialogue = [&](QDialog& d) {
            ouverts << d.objectName();
            return int(QDialog::Rejected);
        };
        // The question has no OK button, so the responder's default answers No, and the opener
        // returns false without opening any dialog.
        QVERIFY(!OuvreImportFichier(dossier(), -1, nullptr));
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites.at(0).titre, QStringLiteral("Importer des opérations"));
        QCOMPARE(r.boites.at(0).instruction,
                 QStringLiteral("Aucun compte n'a été créé. Souhaitez-vous créer un compte maintenant ?"));
        QVERIFY(ouverts.isEmpty());

        r.surBoite = [](TaskDialog&) { return QDialogButtonBox::Yes; };
        bool cree = false;
        const auto nouveauCompte = [&] {
            OperationsTest(db()).compte(QStringLiteral("Nouveau"));
            cree = true;
        };
        // After a Yes, the callback runs and creates an account, then the wizard opens. The
        // responder rejects the wizard, so the opener still returns false.
        QVERIFY(!OuvreImportFichier(dossier(), -1, nullptr, nouveauCompte, true));
        QVERIFY(cree);
        QCOMPARE(ouverts, QStringList{QStringLiteral("fImportFichier")});
    }
};

QTEST_MAIN(TestAssistantImport)
#include "tst_AssistantImport.moc"
