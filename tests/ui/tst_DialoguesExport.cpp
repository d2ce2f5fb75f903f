/*
 * Drives the text and QIF account export dialogs against a test folder that init rebuilds before
 * each test function, then checks the message boxes they raise, where keyboard focus lands and
 * what ends up on disk. Each test creates a Repondeurs object, which records message boxes, file
 * pickers and dialogs in r.boites, r.demandes and similar lists and answers them through the
 * surBoite, surFichier and surDialogue callbacks. fixePeriode sets a custom period and lignes
 * reads an exported text file back as lines. The March 2024 total computed in init is the
 * reference that both export formats are measured against.
 */
#include "DossierTest.h"
#include "OperationsTest.h"
#include "OutilsTestUi.h"
#include "RepondeurTest.h"
#include "exchange/DialogueExportCpteCsv.h"
#include "exchange/DialogueExportCpteQif.h"
#include "exchange/ImportQIF.h"
#include "reports/ListePeriodes.h"
#include "reports/SmartDateEdit.h"
#include "shell/Main4.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Switches the period list to PERIODE_PERSONNALISEE and then writes both date texts as given, so
// impossible or reversed dates reach the dialog's own checks. An empty QString leaves that box
// blank.
void fixePeriode(QWidget& d, const QString& debut, const QString& fin) {
    enfant<TListePeriodes>(d, "cbPeriode")->choisit(PERIODE_PERSONNALISEE);
    enfant<TSmartDateEdit>(d, "eDateDebut")->setText(debut);
    enfant<TSmartDateEdit>(d, "eDateFin")->setText(fin);
}

// Returns an empty list when the file cannot be opened, so a missing export shows up as a size
// mismatch in the caller. Only "\r\n" splits lines, so a file with bare "\n" endings comes back as
// a single entry.
QStringList lignes(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList l = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    // The final terminator leaves one empty element after the split. Dropping it means three
    // written lines give three entries, not four.
    if (!l.isEmpty() && l.constLast().isEmpty())
        l.removeLast();
    return l;
}

} // namespace

// The account export dialogs: their checks in order, the period, the file, and what they write.
class TestDialoguesExport final : public QObject {
    Q_OBJECT

    std::unique_ptr<DossierTest> m_test;
    // Code of "Compte courant", the account that every export in this class targets; "Livret"
    // exists only so the account box has another name to match.
    int m_compte = 0;
    double m_totalMars = 0.0; // signed total of March 2024

    TdmDossier& dossier() { return m_test->dossier(); }
    QString fichier(const QString& nom) const { return m_test->chemin(nom); }

private Q_SLOTS:
    // The program runs with French number formats, whatever the system's.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    // Builds a fresh folder with no categories except the three below, with Courses as a child of
    // Alimentation. It then adds two accounts and five operations on the current account: one in
    // February, three in March and one in April.
    void init() {
        m_test = std::make_unique<DossierTest>();
        OperationsTest o(m_test->db());
        o.videCategories();
        const int alimentation = o.categorie(QStringLiteral("Alimentation"), 1);
        const int courses = o.categorie(QStringLiteral("Courses"), 1, alimentation);
        const int salaire = o.categorie(QStringLiteral("Salaire"), 2);
        m_compte = o.compte(QStringLiteral("Compte courant"));
        o.compte(QStringLiteral("Livret"));
        o.operation(m_compte, QDate(2024, 2, 28), 1, 1, 12.0, courses);
        o.operation(m_compte, QDate(2024, 3, 1), 1, 2, 2100.0, salaire);
        // A split operation whose lines add up to its amount: 30.0 + 15.9 = 45.9. The Alimentation
        // : Courses name checked later in the QIF test comes from this operation.
        o.operation(m_compte, QDate(2024, 3, 5), 0, 1, 45.9, {{courses, 1, 30.0}, {alimentation, 1, 15.9}});
        o.operation(m_compte, QDate(2024, 3, 9), 9, 1, 8.25);
        o.operation(m_compte, QDate(2024, 4, 2), 0, 1, 99.0);
        // Only the three March operations count: 2100 − 45.9 − 8.25 = 2045.85. The 28 February and
        // 2 April operations fall outside the period that the export tests choose.
        m_totalMars = 2100.0 - 45.9 - 8.25;
    }
    // Dropping the folder here means no file or setting written by one test is seen by the next.
    void cleanup() { m_test.reset(); }

    void theDialogsOpenWithTheirInitialValues() {
        TfExportCpteCSV csv(dossier(), m_compte, nullptr);
        QCOMPARE(csv.windowTitle(), QStringLiteral("Exporter dans un fichier texte"));
        QCOMPARE(enfant<QComboBox>(csv, "cbCompte")->currentText(), QStringLiteral("Compte courant"));
        QCOMPARE(enfant<QComboBox>(csv, "cbPeriode")->currentText(), QStringLiteral("Toutes les dates"));
        QVERIFY(enfant<TSmartDateEdit>(csv, "eDateDebut")->text().isEmpty());
        QVERIFY(enfant<TSmartDateEdit>(csv, "eDateFin")->text().isEmpty());
        QCOMPARE(enfant<QComboBox>(csv, "cbSeparateurColonne")->currentText(), QStringLiteral("|"));
        QCOMPARE(enfant<QComboBox>(csv, "cbSeparateurColonne")->count(), 11);
        QCOMPARE(enfant<QComboBox>(csv, "cbSeparateurDecimal")->currentText(), QStringLiteral(","));
        QCOMPARE(enfant<QComboBox>(csv, "cbFormatDate")->currentText(), QStringLiteral("DD/MM/YYYY"));
        // Passing -1 as the account code opens the dialog with an empty account box instead of a
        // preselected account.
        TfExportCpteQif qif(dossier(), -1, nullptr);
        QCOMPARE(qif.windowTitle(), QStringLiteral("Exporter au format QIF"));
        QVERIFY(enfant<QComboBox>(qif, "cbCompte")->currentText().isEmpty());
        QVERIFY(enfant<QCheckBox>(qif, "cbExporterCategories")->isChecked());
    }

    // Emitting editingFinished by hand stands in for the focus leaving the combo box. The typed
    // name is trimmed and still matches "Livret" despite its case, and the box keeps the trimmed
    // text as typed. An unknown name clears the box and resets codeCompte to -1.
    void leavingTheAccountBoxKeepsOnlyAnAccountsLabel() {
        TfExportCpteQif d(dossier(), -1, nullptr);
        auto* compte = enfant<QComboBox>(d, "cbCompte");
        compte->setEditText(QStringLiteral("  livret "));
        Q_EMIT compte->lineEdit()->editingFinished();
        QCOMPARE(compte->currentText(), QStringLiteral("livret"));
        QVERIFY(d.codeCompte() > 0);
        compte->setEditText(QStringLiteral("Inconnu"));
        Q_EMIT compte->lineEdit()->editingFinished();
        QVERIFY(compte->currentText().isEmpty());
        QCOMPARE(d.codeCompte(), -1);
    }

    // Rows follow the dialog's order of checks: account, file name, period, date pattern, then the
    // export's own file check. Each row supplies everything that an earlier check needs, so only
    // its own fault is reached.
    void okChecksInOrderAndPutsTheFocusOnTheFault_data() {
        QTest::addColumn<bool>("avecCompte");
        QTest::addColumn<QString>("nomFichier"); // empty: none typed
        QTest::addColumn<QString>("formatDate");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<int>("icone");
        QTest::addColumn<QString>("focus");
        // Only the period fault uses the warning icon; every other refusal is reported as an
        // error.
        const int erreur = int(IconeTache::Erreur);
        QTest::newRow("no account") << false << ""
                                    << ""
                                    << "Exporter les opérations bancaires"
                                    << "Sélectionner le compte dans la liste" << erreur << "cbCompte";
        QTest::newRow("no file name") << true << ""
                                      << ""
                                      << "Exporter les opérations bancaires"
                                      << "Nom de fichier d'export incorrect" << erreur << "eNomFichier";
        QTest::newRow("an end before the start")
            << true << "export.qif"
            << ""
            << "Choisir la période"
            << "La plage de date saisie est incorrecte" << int(IconeTache::Avertissement) << "eDateDebut";
        QTest::newRow("a date pattern the import could not read back")
            << true << "export.qif"
            << "%s%n"
            << "Exporter les opérations bancaires"
            << "Le format de date saisi est invalide" << erreur << "cbFormatDate";
        // Refused by the export itself, which names its box.
        QTest::newRow("a folder as the file")
            << true << "dossier"
            << "DD/MM/YYYY"
            << "Exporter les opérations bancaires"
            << "'%1' n'est pas un fichier ordinaire" << erreur << "eNomFichier";
    }
    void okChecksInOrderAndPutsTheFocusOnTheFault() {
        QFETCH(bool, avecCompte);
        QFETCH(QString, nomFichier);
        QFETCH(QString, formatDate);
        QFETCH(QString, titre);
        QFETCH(QString, instruction);
        QFETCH(int, icone);
        QFETCH(QString, focus);
        Repondeurs r;
        TfExportCpteQif d(dossier(), avecCompte ? m_compte : -1, nullptr);
        // The dialog is shown and made the active window so that QApplication::focusWidget reports
        // the box that received focus after the refusal.
        d.show();
        QApplication::setActiveWindow(&d);
        // Creates a real directory at that path, so the name exists on disk but is not an ordinary
        // file.
        if (nomFichier == QLatin1String("dossier"))
            QDir().mkpath(fichier(nomFichier));
        if (!nomFichier.isEmpty())
            enfant<QLineEdit>(d, "eNomFichier")->setText(fichier(nomFichier));
        // A pattern typed in stands for the period's fault, which comes first.
        if (formatDate.isEmpty())
            fixePeriode(d, QStringLiteral("31/03/2024"), QStringLiteral("01/03/2024"));
        else
            enfant<QComboBox>(d, "cbFormatDate")->setEditText(formatDate);
        // Exporte returns false and raises exactly one box for each fault, whichever check refuses
        // it.
        QVERIFY(!d.Exporte());
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites.at(0).titre, titre);
        // Only the folder row carries "%1"; it is filled with the full path, matching how the
        // export names the file in its message.
        if (instruction.contains(QLatin1String("%1")))
            instruction = instruction.arg(fichier(nomFichier));
        QCOMPARE(r.boites.at(0).instruction, instruction);
        QCOMPARE(int(r.boites.at(0).icone), icone);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // No row leaves an export.qif behind, including the row whose fault is found after the
        // file name passes.
        QVERIFY(!QFile::exists(fichier(QStringLiteral("export.qif"))));
    }

    void aWrongDateTypedThenOkIsRefusedByTheDateBox() {
        Repondeurs r;
        TfExportCpteQif d(dossier(), m_compte, nullptr);
        enfant<QLineEdit>(d, "eNomFichier")->setText(fichier(QStringLiteral("export.qif")));
        // 31 February 2024 does not exist and the end is left blank. The refusal carries the date
        // box's own message, not the range message.
        fixePeriode(d, QStringLiteral("31/02/2024"), QString());
        QVERIFY(!d.Exporte());
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites.at(0).instruction, QStringLiteral("La date saisie est incorrecte"));
        QVERIFY(!QFile::exists(fichier(QStringLiteral("export.qif"))));
    }

    void qifExportOfAPeriodReadsBackWithTheSameTotals() {
        Repondeurs r;
        const QString chemin = fichier(QStringLiteral("mars.qif"));
        // Answers only the picker whose title matches and returns an empty path to any other, so
        // an unexpected picker leaves the name box unchanged.
        r.surFichier = [&](const DemandeFichier& demande) {
            return demande.titre == QLatin1String("Exporter dans un fichier QIF") ? chemin : QString();
        };
        TfExportCpteQif d(dossier(), m_compte, nullptr);
        enfant<QPushButton>(d, "bParcourir")->click();
        QCOMPARE(r.demandes.at(0).filtre, QStringLiteral("Fichier QIF (*.qif)"));
        QCOMPARE(r.demandes.at(0).suffixe, QStringLiteral("qif"));
        QVERIFY(r.demandes.at(0).enregistrement);
        QCOMPARE(enfant<QLineEdit>(d, "eNomFichier")->text(), chemin);
        fixePeriode(d, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
        // Clicking OK instead of calling Exporte also exercises the success box shown after the
        // file is written.
        enfant<QPushButton>(d, "bOK")->click();
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites.at(0).titre, QStringLiteral("Exporter les opérations bancaires"));
        QCOMPARE(r.boites.at(0).instruction, QStringLiteral("Export terminé"));
        QCOMPARE(r.boites.at(0).texte,
                 QStringLiteral("Les opérations sélectionnées ont été exportées dans le fichier '%1'")
                     .arg(chemin));

        QFile f(chemin);
        QVERIFY(f.open(QIODevice::ReadOnly));
        ParametresImportQIF p;
        p.aujourdhui = QDate(2024, 3, 15);
        std::vector<EnregistrementQIF> lus;
        QVERIFY(LitEnregistrementsQIF(f, p, lus).reussi());
        // The cancelled debit of 8,25 is left out of a QIF file.
        QCOMPARE(int(lus.size()), 2);
        double total = 0.0;
        for (const EnregistrementQIF& e : lus)
            total += e.montant;
        // The QIF total excludes the cancelled 8.25 debit: 2100 − 45.9 = 2054.1, which equals
        // 2045.85 + 8.25. Amounts are compared in whole cents through qRound64 so floating-point
        // error cannot fail the test.
        QCOMPARE(qRound64(total * 100), qRound64((m_totalMars + 8.25) * 100));
        // The second record is the 45.90 split. Its first line names the subcategory as "parent :
        // child".
        QCOMPARE(int(lus.at(1).ventilations.size()), 2);
        QCOMPARE(lus.at(1).ventilations.at(0).libelleCategorie, QStringLiteral("Alimentation : Courses"));
    }

    void csvExportWritesThirteenFieldsPerOperation() {
        Repondeurs r;
        const QString chemin = fichier(QStringLiteral("mars.txt"));
        TfExportCpteCSV d(dossier(), m_compte, nullptr);
        enfant<QLineEdit>(d, "eNomFichier")->setText(chemin);
        // A two-character separator is accepted and written as is, which is why each line is split
        // on "!!" below.
        enfant<QComboBox>(d, "cbSeparateurColonne")->setEditText(QStringLiteral("!!"));
        fixePeriode(d, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
        QVERIFY(d.Exporte());
        const QStringList l = lignes(chemin);
        // Three March lines, including the 9 March debit that the QIF export leaves out.
        QCOMPARE(l.size(), 3);
        double total = 0.0;
        for (const QString& ligne : l) {
            const QStringList champs = ligne.split(QStringLiteral("!!"));
            QCOMPARE(champs.size(), 13);
            const double montant = QString(champs.at(6)).replace(u',', u'.').toDouble();
            // The sign comes from field 5, with "1" counted as a debit. The total is +2100 − 45.9
            // − 8.25 = 2045.85, the same as m_totalMars.
            total += champs.at(5) == QLatin1String("1") ? -montant : montant;
        }
        QCOMPARE(qRound64(total * 100), qRound64(m_totalMars * 100));
        // The third line is the 9 March operation, whose code written in field 3 is "9".
        QCOMPARE(l.at(2).split(QStringLiteral("!!")).at(3), QStringLiteral("9"));
        // Amounts use the comma decimal separator and no fixed decimals, so 45.9 is written as
        // "45,9".
        QCOMPARE(l.at(1).split(QStringLiteral("!!")).at(6), QStringLiteral("45,9"));
    }

    void anEmptyColumnSeparatorIsRefused() {
        Repondeurs r;
        TfExportCpteCSV d(dossier(), m_compte, nullptr);
        enfant<QLineEdit>(d, "eNomFichier")->setText(fichier(QStringLiteral("x.txt")));
        // Clears the separator's edit text; the file name is valid, so the separator is the only
        // fault left.
        enfant<QComboBox>(d, "cbSeparateurColonne")->setEditText(QString());
        QVERIFY(!d.Exporte());
        QCOMPARE(r.boites.size(), 1);
        QVERIFY(!QFile::exists(fichier(QStringLiteral("x.txt"))));
    }

    void aTypedNameOfAnExistingFileAsksBeforeReplacingIt() {
        Repondeurs r;
        const QString chemin = fichier(QStringLiteral("existant.qif"));
        {
            QFile f(chemin);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("ancien");
        }
        TfExportCpteQif d(dossier(), m_compte, nullptr);
        enfant<QLineEdit>(d, "eNomFichier")->setText(chemin);
        // Answering No to the overwrite question cancels the export and leaves the old bytes in
        // place. After repondAuxQuestions switches the answer to Yes, the same call replaces the
        // file.
        r.surBoite = [](TaskDialog&) { return QDialogButtonBox::No; };
        QVERIFY(!d.Exporte());
        QCOMPARE(r.boites.at(0).instruction, QStringLiteral("Le fichier '%1' existe déjà").arg(chemin));
        QCOMPARE(ContenuFichier(chemin), QByteArray("ancien"));
        repondAuxQuestions(r, QDialogButtonBox::Yes);
        QVERIFY(d.Exporte());
        QVERIFY(ContenuFichier(chemin).startsWith("!Type:Bank"));
    }

    void cancellingTheProgressWindowWritesNoFile() {
        Repondeurs r;
        const QString chemin = fichier(QStringLiteral("annule.qif"));
        TfExportCpteQif d(dossier(), m_compte, nullptr);
        d.show();
        enfant<QLineEdit>(d, "eNomFichier")->setText(chemin);
        // Pressed as soon as the window processes its events, at the export's first report.
        QString bouton;
        QTimer::singleShot(0, &d, [&] {
            auto* progression = d.findChild<QProgressDialog*>(QStringLiteral("pdExport"));
            auto* annuler = progression ? progression->findChild<QPushButton*>() : nullptr;
            if (!annuler || !annuler->isEnabled())
                return;
            bouton = annuler->text();
            annuler->click();
        });
        // After the cancel, no file exists, no box was raised and the dialog is enabled again. The
        // timer fires only once, so the second Exporte runs to the end.
        QVERIFY(!d.Exporte());
        QCOMPARE(bouton, QStringLiteral("Annuler"));
        QVERIFY(!QFile::exists(chemin));
        QVERIFY(r.boites.isEmpty());
        QVERIFY(d.isEnabled());

        QVERIFY(d.Exporte());
        QVERIFY(ContenuFichier(chemin).startsWith("!Type:Bank"));
    }

    void anAccountWithoutOperationsInThePeriodGivesAnEmptyFile() {
        Repondeurs r;
        const QString chemin = fichier(QStringLiteral("vide.qif"));
        TfExportCpteQif d(dossier(), m_compte, nullptr);
        enfant<QLineEdit>(d, "eNomFichier")->setText(chemin);
        // No operation falls in 2020. The file is still created, at zero bytes, and the success
        // box is still raised.
        fixePeriode(d, QStringLiteral("01/01/2020"), QStringLiteral("31/12/2020"));
        QVERIFY(d.Exporte());
        QVERIFY(QFile::exists(chemin));
        QCOMPARE(QFileInfo(chemin).size(), 0);
        QCOMPARE(r.boites.constLast().instruction, QStringLiteral("Export terminé"));
    }

    void theFileMenuCommandsOpenTheDialogs() {
        ReglagesTest reglages;
        Repondeurs r;
        QStringList ouverts;
        // Records the object name of each dialog the menu opens and rejects it, so no export runs.
        r.surDialogue = [&](QDialog& d) {
            ouverts << d.objectName();
            return int(QDialog::Rejected);
        };
        HorlogeFixe horloge(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
        TfMain4 fenetre(&horloge);
        const QString chemin = fichier(QStringLiteral("main.tvd"));
        QVERIFY(TdmDossier::CreeFichier(chemin, horloge));
        // Opening a freshly created folder is what enables the export actions checked in the loop
        // below.
        QVERIFY(fenetre.OuvreFichier(chemin, true));
        for (const char* nom : {"aFichierExporterCSV", "aFichierExporterQIF"}) {
            QAction* a = fenetre.findChild<QAction*>(QLatin1String(nom));
            QVERIFY2(a->isEnabled(), nom);
            a->trigger();
        }
        QCOMPARE(ouverts, (QStringList{QStringLiteral("fExportCpteCSV"), QStringLiteral("fExportCpteQif")}));
        fenetre.FermeFichier(false);
    }
};

QTEST_MAIN(TestDialoguesExport)
#include "tst_DialoguesExport.moc"
