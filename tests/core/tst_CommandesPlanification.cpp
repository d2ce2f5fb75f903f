/*
 * Runs the command-line program through LanceCli against one dossier file built in initTestCase,
 * and checks the exit code, standard output and standard error of the schedule, loan and
 * loan-simulation commands. initTestCase stores one account, two monthly schedules and one loan,
 * then closes the file so that every later test reaches it only through the command line. The data
 * rows show the exit codes in use: 0 for success, 1 when the dossier, the store or the calculator
 * refuses, and 2 for a usage error. Each command is checked both as a table for a reader, with
 * decimal commas, and as --tsv output for a script, with decimal points.
 */
#include "LanceCli.h"
#include "TestSupport.h"
#include "accounts/LibComptes.h"
#include "app/Horloge.h"
#include "dossier/Dossier.h"
#include "loans/LibEmprunts.h"
#include "schedule/LibEcheances.h"

#include <QTemporaryDir>
#include <QTest>

// The schedule and loan commands of the command-line program: exit status, French messages,
// tables for a reader and for a script.
class TestCommandesPlanification final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the shared dossier, set once in initTestCase; it lives inside m_dir, so it
    // disappears with the test object.
    QString m_dossier;

    // Prepends the subcommand, so each data row lists only its options.
    static QStringList simule(const QStringList& options) {
        return QStringList{QStringLiteral("simuler-emprunt")} + options;
    }

private Q_SLOTS:
    // A dossier with one schedule due today, one due in a month, and a loan with its table.
    void initTestCase() {
        m_dossier = m_dir.filePath(QStringLiteral("planification.tvd"));
        HorlogeSysteme horloge;
        QVERIFY(TdmDossier::CreeFichier(m_dossier, horloge));
        TdmDossier dossier(horloge);
        QCOMPARE(dossier.OuvreFichier(m_dossier).etat, EtatOuverture::Ouvert);
        Compte compte;
        compte.libelleCompte = QStringLiteral("Compte courant");
        compte.codeDevise = QStringLiteral("EUR");
        QVERIFY(dossier.dmComptes().EnregistreCompte(compte).accepte());
        // Dates come from the system clock, so "due today" holds whenever the tests run; the
        // second schedule is a month later and so is not yet due.
        const QDate aujourdhui = horloge.aujourdhui();
        // The tab inside the second label checks that a label cannot add a column to the --tsv
        // output.
        for (const auto& [libelle, date] :
             {std::pair{QStringLiteral("Loyer"), aujourdhui},
              std::pair{QStringLiteral("Assurance\thabitation"), aujourdhui.addMonths(1)}}) {
            ValeursOperationPlanifiee v;
            v.libelleEcheance = libelle;
            v.periodicite = PERIODICITE_MOIS;
            v.dateProchaineEcheance = date;
            v.libelleCompte = compte.libelleCompte;
            v.codeDevise = QStringLiteral("EUR");
            v.debit = 650.0;
            QVERIFY(dossier.dmEcheances().EnregistreOperationPlanifiee(v));
        }
        // 1000 at 12 % a year over 2 instalments: at 1 % a month the annuity is 10 / (1 − 1.01⁻²)
        // = 507.51, which is the instalment stored.
        Emprunt e;
        e.libelleEmprunt = QStringLiteral("Travaux");
        e.codeDevise = QStringLiteral("EUR");
        e.montantEmprunte = 1000.0;
        e.tauxNominalAnnuel = 12.0;
        e.nombreEcheances = 2;
        e.montantEcheance = 507.51;
        // A fixed 31 January makes the second instalment fall on 29 February 2024, the last day of
        // that month.
        e.datePremiereEcheance = QDate(2024, 1, 31);
        QVERIFY(dossier.dmEmprunts().EnregistreEmprunt(e, ModeEmprunt::Nouveau, {}).accepte());
        // Closed so the command line opens the file on its own.
        dossier.FermeFichier();
    }

    void theScheduleMarksWhatIsDue() {
        const SortieCli s = LanceCli({QStringLiteral("echeances"), m_dossier});
        QCOMPARE(s.code, 0);
        const QStringList lignes = s.out.split(QLatin1Char('\n'));
        // Returns the first output line that contains the label, or an empty string when none
        // does.
        const auto ligne = [&](const QString& libelle) {
            for (const QString& l : lignes)
                if (l.contains(libelle))
                    return l;
            return QString();
        };
        // A leading '*' marks an operation that is due; Loyer falls due today.
        QVERIFY2(ligne(QStringLiteral("Loyer")).startsWith(QLatin1Char('*')), qPrintable(s.out));
        // The monthly periodicity is printed in words, and the amount uses a decimal comma.
        QVERIFY(ligne(QStringLiteral("Tous les mois")).contains(QStringLiteral("650,00")));
        QVERIFY(!ligne(QStringLiteral("Assurance")).startsWith(QLatin1Char('*')));
        QVERIFY(s.out.contains(QStringLiteral("2 opération(s) planifiée(s), dont 1 à saisir")));

        const SortieCli tsv = LanceCli({QStringLiteral("echeances"), m_dossier, QStringLiteral("--tsv")});
        QCOMPARE(tsv.code, 0);
        // trimmed() drops the final newline, so the split yields the header plus one row per
        // schedule: 3 in all.
        const QStringList rangs = tsv.out.trimmed().split(QLatin1Char('\n'));
        QCOMPARE(rangs.size(), 3);
        for (const QString& rang : rangs)
            QCOMPARE(rang.count(QLatin1Char('\t')), 12);
        QVERIFY(rangs[1].startsWith(QStringLiteral("1\tLoyer\t1\tCompte courant\t\t6\t")));
        // In the script form the amount uses a decimal point and is followed by the currency code.
        QVERIFY(rangs[1].endsWith(QStringLiteral("\t650.00\tEUR\t1")));
        // The tab in the stored label comes out as a space.
        QVERIFY(rangs[2].contains(QStringLiteral("Assurance habitation")));
    }

    void aStoredLoanShowsItsTable() {
        // The lower-case "travaux" still finds the loan stored as "Travaux".
        const SortieCli s = LanceCli(
            {QStringLiteral("emprunt"), m_dossier, QStringLiteral("travaux"), QStringLiteral("--tsv")});
        QCOMPARE(s.code, 0);
        // Worked table: the first interest is 1000 × 1 % = 10.00, so 507.51 − 10.00 = 497.51 of
        // capital is repaid and 502.49 remains; the second interest is 502.49 × 1 % = 5.02, and
        // the capital left is repaid in full. The interest totals 15.02.
        QCOMPARE(s.out,
                 QStringLiteral(
                     "NumeroEcheance\tDateEcheance\tMontantCapitalDu\tMontantAmortissement\tMontantInterets\t"
                     "MontantAssurance\tMontantEcheance\n"
                     "1\t2024-01-31\t1000.00\t497.51\t10.00\t0.00\t507.51\n"
                     "2\t2024-02-29\t502.49\t502.49\t5.02\t0.00\t507.51\n"
                     "Total\t\t\t1000.00\t15.02\t0.00\t1015.02\n"));
        // An unknown label gives exit code 1 and a message on standard error.
        const SortieCli inconnu = LanceCli({QStringLiteral("emprunt"), m_dossier, QStringLiteral("Maison")});
        QCOMPARE(inconnu.code, 1);
        QVERIFY(inconnu.err.contains(QStringLiteral("Aucun emprunt ne porte le libellé 'Maison'")));
    }

    // Each row gives three of the four figures (amount, rate, count, instalment), and the output
    // marks the computed one with "(calculé)".
    void simulationComputesTheMissingFigure_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("attendu");
        // 10000 at 0.5 % a month over 12 instalments: 50 / (1 − 1.005⁻¹²) = 860.66.
        QTest::newRow("the instalment")
            << QStringList{QStringLiteral("--montant"),   QStringLiteral("10000"),
                           QStringLiteral("--taux"),      QStringLiteral("6"),
                           QStringLiteral("--echeances"), QStringLiteral("12")}
            << QStringLiteral("Montant de l'échéance : 860,66 (hors assurance) (calculé)");
        // The inverse of the row above, with "10 000" written with a grouping space, "860,66" with
        // a decimal comma, and the --option=value form; it yields 6.00 % again.
        QTest::newRow("the rate, amounts written the French way")
            << QStringList{QStringLiteral("--montant"), QStringLiteral("10 000"),
                           QStringLiteral("--echeance=860,66"), QStringLiteral("--echeances"),
                           QStringLiteral("12")}
            << QStringLiteral("Taux nominal annuel : 6,00 % (calculé)");
        // 12 × 100 repays exactly 1200, so the computed rate is zero.
        QTest::newRow("an interest-free loan")
            << QStringList{QStringLiteral("--montant"),   QStringLiteral("1200"),
                           QStringLiteral("--echeances"), QStringLiteral("12"),
                           QStringLiteral("--echeance"),  QStringLiteral("100")}
            << QStringLiteral("Taux nominal annuel : 0,00 % (calculé)");
    }
    void simulationComputesTheMissingFigure() {
        QFETCH(QStringList, options);
        QFETCH(QString, attendu);
        const SortieCli s = LanceCli(simule(options));
        QCOMPARE(s.code, 0);
        QVERIFY2(s.out.contains(attendu), qPrintable(s.out));
        QVERIFY(s.out.contains(QStringLiteral("Total")));
    }

    void simulationTableForAScript() {
        const SortieCli s = LanceCli(
            simule({QStringLiteral("--montant"), QStringLiteral("10000"), QStringLiteral("--taux"),
                    QStringLiteral("6"), QStringLiteral("--echeances"), QStringLiteral("12"),
                    QStringLiteral("--assurance-type"), QStringLiteral("3"), QStringLiteral("--assurance"),
                    QStringLiteral("0,36"), QStringLiteral("--premiere"), QStringLiteral("31/01/2024"),
                    QStringLiteral("--tsv")}));
        QCOMPARE(s.code, 0);
        const QStringList rangs = s.out.trimmed().split(QLatin1Char('\n'));
        // The header, 12 instalment rows and a Total row make 14.
        QCOMPARE(rangs.size(), 14);
        // Interest is 10000 × 0.5 % = 50.00, capital repaid is 860.66 − 50.00 = 810.66, and the
        // instalment with insurance is 860.66 + 3.00 = 863.66.
        QCOMPARE(rangs[1], QStringLiteral("1\t2024-01-31\t10000.00\t810.66\t50.00\t3.00\t863.66"));
        QVERIFY(rangs[2].startsWith(QStringLiteral("2\t2024-02-29\t")));
        // Total interest is 12 × 860.66 − 10000 = 327.92.
        QVERIFY(rangs[13].startsWith(QStringLiteral("Total\t\t\t10000.00\t327.92\t")));
    }

    // On every refusal standard output must stay empty, and the message must be on standard error.
    void simulationRefusals_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("two figures left out is the calculator's refusal")
            << QStringList{QStringLiteral("--montant"), QStringLiteral("10000"),
                           QStringLiteral("--echeances"), QStringLiteral("12")}
            << 1 << QStringLiteral("Vous devez laisser la zone de saisie à calculer vide");
        // 12 × 99 = 1188 falls short of 1200 even at a zero rate.
        QTest::newRow("an instalment below P / n is too low")
            << QStringList{QStringLiteral("--montant"),   QStringLiteral("1200"),
                           QStringLiteral("--echeances"), QStringLiteral("12"),
                           QStringLiteral("--echeance"),  QStringLiteral("99")}
            << 1 << QStringLiteral("Le montant de l'échéance est trop faible");
        QTest::newRow("an unreadable amount is a usage error")
            << QStringList{QStringLiteral("--montant"),   QStringLiteral("dix"),
                           QStringLiteral("--taux"),      QStringLiteral("6"),
                           QStringLiteral("--echeances"), QStringLiteral("12")}
            << 2 << QStringLiteral("Nombre illisible pour --montant : 'dix'");
        QTest::newRow("an unknown option is a usage error")
            << QStringList{QStringLiteral("--duree"), QStringLiteral("12")} << 2
            << QStringLiteral("Option inconnue : --duree");
        // 30 February does not exist, so the date is rejected while the options are read.
        QTest::newRow("an impossible first date is a usage error")
            << QStringList{QStringLiteral("--montant"),   QStringLiteral("1000"),
                           QStringLiteral("--taux"),      QStringLiteral("6"),
                           QStringLiteral("--echeances"), QStringLiteral("12"),
                           QStringLiteral("--premiere"),  QStringLiteral("30/02/2024")}
            << 2 << QStringLiteral("Date illisible pour --premiere");
        // 10¹³, written with grouping spaces, is read correctly and then refused by the bound.
        QTest::newRow("an amount beyond the bound is refused")
            << QStringList{QStringLiteral("--montant"),   QStringLiteral("10 000 000 000 000"),
                           QStringLiteral("--taux"),      QStringLiteral("6"),
                           QStringLiteral("--echeances"), QStringLiteral("12")}
            << 1 << QStringLiteral("Le montant est trop élevé");
        // 24 monthly instalments from December 9999 would run into the year 10001.
        QTest::newRow("instalments running past the year 9999 are refused")
            << QStringList{QStringLiteral("--montant"),   QStringLiteral("1000"),
                           QStringLiteral("--taux"),      QStringLiteral("6"),
                           QStringLiteral("--echeances"), QStringLiteral("24"),
                           QStringLiteral("--premiere"),  QStringLiteral("01/12/9999")}
            << 1 << QStringLiteral("La date de la première échéance est trop tardive");
    }
    void simulationRefusals() {
        QFETCH(QStringList, options);
        QFETCH(int, code);
        QFETCH(QString, message);
        const SortieCli s = LanceCli(simule(options));
        QCOMPARE(s.code, code);
        QVERIFY2(s.err.contains(message), qPrintable(s.err));
        QVERIFY(s.out.isEmpty());
    }

    // A missing dossier or loan argument is a usage error (2), while a dossier that does not exist
    // is a failure (1).
    void commandsNeedTheirArguments() {
        QCOMPARE(LanceCli({QStringLiteral("echeances")}).code, 2);
        QCOMPARE(LanceCli({QStringLiteral("emprunt"), m_dossier}).code, 2);
        QCOMPARE(LanceCli({QStringLiteral("echeances"), m_dir.filePath(QStringLiteral("absent.tvd"))}).code,
                 1);
    }
};

QTEST_GUILESS_MAIN(TestCommandesPlanification)
#include "tst_CommandesPlanification.moc"
