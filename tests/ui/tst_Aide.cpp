/*
 * Opens the help window on each topic name in the data table. It checks both that the topic's HTML
 * file exists in the help folder and that the window's browser does not show the not-found text.
 * Each name is its own data row, so one missing topic fails alone and the others still run.
 */
#include "base/Aide.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTextBrowser>

// Every topic a dialog's "Aide" button names is a real page of the help file.
class TestAide final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void namedTopicsExist_data() {
        QTest::addColumn<QString>("page");
        for (const char* page : {"Sommaire",
                                 "Preferences",
                                 "CategoriesListe",
                                 "TiersListe",
                                 "PaiementsListe",
                                 "DevisesListe",
                                 "MotPasse",
                                 "Sauvegarde",
                                 "Reparation",
                                 "Fichiers",
                                 "EmpruntsModifier",
                                 "BudgetModifier",
                                 "OperationsCreer",
                                 "OperationsModifier",
                                 "OperationsCopier",
                                 "EcheancesSaisir",
                                 "VirementsCreer",
                                 "LivreComptes",
                                 "OperationsImporter",
                                 "OperationsExporterCSV",
                                 "OperationsExporterQIF"})
            QTest::newRow(page) << QString::fromLatin1(page);
    }

    void namedTopicsExist() {
        QFETCH(QString, page);
        TfAide aide;
        aide.montrePage(page);
        QVERIFY(QFile::exists(CheminAide() + QStringLiteral("/Html/") + page + QStringLiteral(".html")));
        // The browser is looked up among the window's children; a window without one fails here
        // rather than on the text check.
        const auto* navigateur = aide.findChild<QTextBrowser*>();
        QVERIFY(navigateur);
        QVERIFY(!navigateur->toPlainText().contains(QStringLiteral("Page introuvable")));
    }
};

QTEST_MAIN(TestAide)
#include "tst_Aide.moc"
