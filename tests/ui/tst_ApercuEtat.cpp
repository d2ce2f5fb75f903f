/*
 * Drives the report preview window on the sample report from EtatEssai.h, triggering its actions
 * by object name and reading its labels, outline, thumbnails and current page. A Repondeurs object
 * stands in for every dialog, so file, print and message boxes are answered in code and recorded
 * for checks. Each test builds a fresh preview from the same row list.
 */
#include "EtatEssai.h"
#include "OutilsTestUi.h"
#include "RepondeurTest.h"
#include "edition/ApercuEtat.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

// The preview: opened on page 1 at 100 % with the outline collapsed, its commands turn pages,
// zoom, find, follow the outline, and hand the file and print dialogs to the responder.
class TestApercuEtat final : public QObject {
    Q_OBJECT

private:
    // Kept for the life of the test object, since each description's callbacks capture this list
    // by reference.
    QList<LigneEssai> m_lignes = LignesEssai();

    static void declenche(const TfApercuEtat& apercu, const char* nom) {
        enfant<QAction>(apercu, nom)->trigger();
    }

private Q_SLOTS:
    void opensOnTheFirstPageWithTheOutlineCollapsed() {
        TfApercuEtat apercu(DescriptionEssai(m_lignes));
        const int pages = apercu.etat().nombrePages();
        QCOMPARE(apercu.page(), 0);
        QCOMPARE(apercu.zoom(), 1.0);
        QCOMPARE(enfant<QLabel>(apercu, "lPage")->text().trimmed(), QStringLiteral("Page 1 / %1").arg(pages));
        QCOMPARE(enfant<QLabel>(apercu, "lZoom")->text().trimmed(), QStringLiteral("100 %"));
        const auto* plan = enfant<QTreeWidget>(apercu, "twPlan");
        // One top-level outline entry per group; the defaults of LignesEssai make three.
        QCOMPARE(plan->topLevelItemCount(), 3);
        for (int i = 0; i < plan->topLevelItemCount(); ++i)
            QVERIFY(!plan->topLevelItem(i)->isExpanded());
        const QAbstractItemModel* miniatures = enfant<QListView>(apercu, "lvMiniatures")->model();
        QCOMPARE(miniatures->rowCount(), pages);
        // The last thumbnail must hold a real pixmap, so thumbnails are expected up to the final
        // page.
        QVERIFY(
            !miniatures->data(miniatures->index(pages - 1, 0), Qt::DecorationRole).value<QPixmap>().isNull());
    }

    void navigationAndZoom_data() {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<int>("page"); // -1: the last
        QTest::addColumn<double>("zoom");
        QTest::newRow("last page") << QStringList{QStringLiteral("aDerniere")} << -1 << 1.0;
        QTest::newRow("next then previous")
            << QStringList{QStringLiteral("aSuivante"), QStringLiteral("aSuivante"),
                           QStringLiteral("aPrecedente")}
            << 1 << 1.0;
        QTest::newRow("previous stays on the first page")
            << QStringList{QStringLiteral("aPrecedente")} << 0 << 1.0;
        QTest::newRow("next stops at the last page")
            << QStringList(20, QStringLiteral("aSuivante")) << -1 << 1.0;
        QTest::newRow("first page") << QStringList{QStringLiteral("aDerniere"), QStringLiteral("aPremiere")}
                                    << 0 << 1.0;
        QTest::newRow("zoom in twice then out")
            << QStringList{QStringLiteral("aZoomAvant"), QStringLiteral("aZoomAvant"),
                           QStringLiteral("aZoomArriere")}
            << 0 << 1.25;
    }

    void navigationAndZoom() {
        QFETCH(QStringList, actions);
        QFETCH(int, page);
        QFETCH(double, zoom);
        TfApercuEtat apercu(DescriptionEssai(m_lignes));
        for (const QString& a : actions)
            declenche(apercu, qPrintable(a));
        // Turns the -1 marker into the index of the last page.
        const int attendue = page < 0 ? apercu.etat().nombrePages() - 1 : page;
        QCOMPARE(apercu.page(), attendue);
        QCOMPARE(apercu.zoom(), zoom);
        QCOMPARE(enfant<QLabel>(apercu, "lPage")->text().trimmed(),
                 QStringLiteral("Page %1 / %2").arg(attendue + 1).arg(apercu.etat().nombrePages()));
    }

    void findTurnsToTheMatchThenTheNext() {
        Repondeurs repondeurs;
        TfApercuEtat apercu(DescriptionEssai(m_lignes));
        enfant<QLineEdit>(apercu, "edRecherche")->setText(QStringLiteral("Groupe"));
        QList<int> pages;
        // The search text matches each group heading, so three clicks visit the three outline
        // pages and the fourth shows where the search restarts.
        for (int i = 0; i < 4; ++i) {
            enfant<QPushButton>(apercu, "bSuivant")->click();
            pages << apercu.page();
        }
        QList<int> attendues;
        for (const TEtatPagine::EntreePlan& e : apercu.etat().plan())
            attendues << e.page;
        attendues << attendues.constFirst(); // past the last match, from the start again
        QCOMPARE(pages, attendues);
        QVERIFY(repondeurs.boites.isEmpty());

        enfant<QLineEdit>(apercu, "edRecherche")->setText(QStringLiteral("introuvable"));
        enfant<QPushButton>(apercu, "bSuivant")->click();
        // With no match, the preview shows one message box, which the responder answers by its
        // default.
        QCOMPARE(repondeurs.boites.size(), 1);
        QCOMPARE(repondeurs.boites[0].instruction, QStringLiteral("Texte introuvable"));
    }

    void outlineJumpsToTheGroupsPage() {
        TfApercuEtat apercu(DescriptionEssai(m_lignes));
        auto* plan = enfant<QTreeWidget>(apercu, "twPlan");
        QTreeWidgetItem* dernier = plan->topLevelItem(2);
        // The signal is emitted directly, standing in for a mouse click on the third group.
        Q_EMIT plan->itemClicked(dernier, 0);
        QCOMPARE(apercu.page(), apercu.etat().plan()[2].page);
        // If the third group also began on page 0, the comparison above would prove nothing.
        QVERIFY(apercu.page() > 0);
    }

    void exportGoesThroughTheSaveDialog() {
        QTemporaryDir dossier;
        Repondeurs repondeurs;
        const QString chemin = dossier.filePath(QStringLiteral("releve.csv"));
        repondeurs.surFichier = [&](const DemandeFichier&) { return chemin; };
        TfApercuEtat apercu(DescriptionEssai(m_lignes));
        declenche(apercu, "aExporter");
        QCOMPARE(repondeurs.demandes.size(), 1);
        QVERIFY(repondeurs.demandes[0].enregistrement);
        // The save dialog offers seven file types, separated by ";;".
        QCOMPARE(repondeurs.demandes[0].filtre.split(QStringLiteral(";;")).size(), 7);
        QVERIFY(QFile::exists(chemin));
        QVERIFY(repondeurs.boites.isEmpty());
    }

    void failedExportSaysWhy() {
        QTemporaryDir dossier;
        Repondeurs repondeurs;
        // The folder "absent" is never created, so the export file cannot be written there.
        const QString chemin = dossier.filePath(QStringLiteral("absent/releve.pdf"));
        repondeurs.surFichier = [&](const DemandeFichier&) { return chemin; };
        TfApercuEtat apercu(DescriptionEssai(m_lignes));
        declenche(apercu, "aExporter");
        QCOMPARE(repondeurs.boites.size(), 1);
        QCOMPARE(repondeurs.boites[0].titre, QStringLiteral("Exporter l'état"));
        QVERIFY(repondeurs.boites[0].texte.contains(QStringLiteral("ne peut pas être créé")));
        QVERIFY(!QFile::exists(chemin));
    }

    void printAsksThePrintDialog() {
        Repondeurs repondeurs;
        TfApercuEtat apercu(DescriptionEssai(m_lignes));
        declenche(apercu, "aImprimer");
        // Only the print dialog is seen. The default answer rejects it, so no box follows.
        QCOMPARE(repondeurs.ordre, QStringList{QStringLiteral("dialogue:pdImprimer")});
    }

    // A printer that cannot start the job is reported, not taken for a printed report.
    void failedPrintSaysSo() {
        QTemporaryDir dossier;
        Repondeurs repondeurs;
        repondeurs.surDialogue = [&](QDialog& d) {
            // This action's only dialog is the print dialog, as printAsksThePrintDialog checks, so
            // the cast holds.
            auto& impression = static_cast<QPrintDialog&>(d);
            impression.printer()->setOutputFormat(QPrinter::PdfFormat);
            // The dialog is accepted with a PDF target inside a missing folder, so the print job
            // cannot start.
            impression.printer()->setOutputFileName(dossier.filePath(QStringLiteral("absent/etat.pdf")));
            return int(QDialog::Accepted);
        };
        TfApercuEtat apercu(DescriptionEssai(m_lignes));
        declenche(apercu, "aImprimer");
        QCOMPARE(repondeurs.boites.size(), 1);
        QCOMPARE(repondeurs.boites[0].instruction, QStringLiteral("L'état n'a pas pu être imprimé"));
    }
};

QTEST_MAIN(TestApercuEtat)
#include "tst_ApercuEtat.moc"
