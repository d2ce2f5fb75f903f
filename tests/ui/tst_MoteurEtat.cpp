/*
 * Checks the report engine in two layers: the free functions `FormateValeur` and
 * `SubstitueVariables` are fed table-driven rows directly, and a `TEtatPagine` is built from
 * `DescriptionEssai` over generated `LignesEssai` rows and read back through `TextesPages`, one
 * string list per page. Every test builds its own description, so no state is shared between
 * slots. When a test changes the description after construction, it calls `pagine()` again before
 * reading the page count. Search with `cherche` starts with page 0 and order -1, and each next
 * call passes back the page and order of the previous match.
 */
#include "EtatEssai.h"
#include "edition/EtatPagine.h"

#include <QApplication>
#include <QImage>
#include <QTest>

// The report engine: values written in the French format, template variables substituted as
// plain text, a pagination that repeats the headings and is the same whenever it runs, and find
// and outline that land on the page drawing the text.
class TestMoteurEtat final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void valeurs_data() {
        QTest::addColumn<QVariant>("valeur");
        QTest::addColumn<int>("genre");
        QTest::addColumn<QString>("attendu");
        // The no-break space is the thousands separator, so the expected strings are built around
        // it rather than with an ordinary space.
        const QString e = QStringLiteral("\u00A0");
        QTest::newRow("amount with thousands")
            << QVariant(1234567.5) << int(GenreCellule::Montant)
            << QStringLiteral("1") + e + QStringLiteral("234") + e + QStringLiteral("567,50");
        // The third decimal is rounded away: -1234.566 is expected as -1 234,57.
        QTest::newRow("negative amount rounded") << QVariant(-1234.566) << int(GenreCellule::Montant)
                                                 << QStringLiteral("-1") + e + QStringLiteral("234,57");
        QTest::newRow("zero amount") << QVariant(0.0) << int(GenreCellule::Montant) << QStringLiteral("0,00");
        QTest::newRow("whole number") << QVariant(12500) << int(GenreCellule::Entier)
                                      << QStringLiteral("12") + e + QStringLiteral("500");
        QTest::newRow("date") << QVariant(QDate(2009, 1, 5)) << int(GenreCellule::Date)
                              << QStringLiteral("05/01/2009");
        // An invalid date yields an empty string, not a placeholder.
        QTest::newRow("invalid date prints nothing")
            << QVariant(QDate()) << int(GenreCellule::Date) << QString();
        // A text cell is returned verbatim, so the markup and the bracketed variable name are not
        // touched here.
        QTest::newRow("text stays as stored") << QVariant(QStringLiteral("<b>[Page]</b>"))
                                              << int(GenreCellule::Texte) << QStringLiteral("<b>[Page]</b>");
    }

    void valeurs() {
        QFETCH(QVariant, valeur);
        QFETCH(int, genre);
        QFETCH(QString, attendu);
        QCOMPARE(FormateValeur(valeur, GenreCellule(genre)), attendu);
    }

    void variables_data() {
        QTest::addColumn<QString>("modele");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("page and date")
            << QStringLiteral("Page [Page] du [Date]") << QStringLiteral("Page 3 du 30/06/2024");
        // In the test description the account label is itself "Compte [Page] <i>", so the expected
        // output shows substitution is a single pass over the template.
        QTest::newRow("a value holding a variable name is not substituted again")
            << QStringLiteral("[LibelleCompte]") << QStringLiteral("Compte [Page] <i>");
        // Unknown names and an unclosed bracket pass through unchanged.
        QTest::newRow("unknown name left as written")
            << QStringLiteral("[Inconnu] [") << QStringLiteral("[Inconnu] [");
        // The 7 is the `contexte.compte` value set in `variables()`, not a count of the rows.
        QTest::newRow("count of the master band")
            << QStringLiteral("[COUNT(MaitreOperations)] opérations") << QStringLiteral("7 opérations");
    }

    void variables() {
        QFETCH(QString, modele);
        QFETCH(QString, attendu);
        // One small row set is enough, because only the description's names and values are read.
        const QList<LigneEssai> lignes = LignesEssai(1, 1);
        const DescriptionEtat etat = DescriptionEssai(lignes);
        ContexteVariables contexte;
        contexte.page = 3;
        contexte.compte = 7;
        QCOMPARE(SubstitueVariables(modele, etat, contexte), attendu);
    }

    void paginationRepeatsHeadingsAndNumbersPages_data() {
        QTest::addColumn<bool>("details");
        QTest::newRow("with the detail band") << true;
        QTest::newRow("without the detail band") << false;
    }

    void paginationRepeatsHeadingsAndNumbersPages() {
        QFETCH(bool, details);
        const QList<LigneEssai> lignes = LignesEssai();
        DescriptionEtat description = DescriptionEssai(lignes);
        description.detail.visible = details;
        TEtatPagine etat(description);
        // At least two pages are needed for the repeated headings and page numbers to be
        // exercised.
        QVERIFY(etat.nombrePages() >= 2);
        const int pages = etat.nombrePages();
        // Paginating a second time must give the same page count.
        etat.pagine();
        QCOMPARE(etat.nombrePages(), pages);

        const QList<QStringList> textes = TextesPages(etat);
        int maitres = 0;
        int detailsVus = 0;
        for (int p = 0; p < pages; ++p) {
            const QStringList& page = textes[p];
            // Column headings must appear exactly once per page, and the footer "Page n" must be
            // the page's last text.
            QCOMPARE(page.count(QStringLiteral("Date")), 1);
            QCOMPARE(page.count(QStringLiteral("Débit")), 1);
            QCOMPARE(page.constLast(), QStringLiteral("Page %1").arg(p + 1));
            // The title is printed only on the first page, while the edition date is printed on
            // every page.
            QCOMPARE(page.contains(QStringLiteral("Relevé de comptes")), p == 0);
            QVERIFY(page.contains(QStringLiteral("Edition du 30/06/2024")));
            maitres += int(page.filter(QStringLiteral("Tiers ")).size());
            detailsVus += int(page.filter(QStringLiteral("Catégorie ")).size());
        }
        // Every row and every detail line is drawn once, on one page.
        QCOMPARE(maitres, int(lignes.size()) - 3);
        int detailsAttendus = 0;
        for (const LigneEssai& l : lignes)
            detailsAttendus += details ? l.details : 0;
        QCOMPARE(detailsVus, detailsAttendus);
        QVERIFY(textes.constLast().contains(QStringLiteral("120 opérations au total")));
        QStringList tous;
        for (const QStringList& page : textes)
            tous += page;
        // The texts of all pages are joined first, so the count covers the whole report and not
        // any single page.
        QCOMPARE(tous.count(QStringLiteral("40 opérations")), 3);
    }

    void hidingTheDetailBandShortensTheReport() {
        const QList<LigneEssai> lignes = LignesEssai();
        DescriptionEtat description = DescriptionEssai(lignes);
        TEtatPagine etat(description);
        const int avec = etat.nombrePages();
        // `description()` gives a mutable description, but the page count only changes after
        // `pagine()` runs again.
        etat.description().detail.visible = false;
        etat.pagine();
        QVERIFY2(etat.nombrePages() < avec, qPrintable(QStringLiteral("%1 pages").arg(avec)));
    }

    void storedTextsPrintAsWritten() {
        const QList<LigneEssai> lignes = LignesEssai();
        // The fixture stores markup, a variable name and a file name as plain texts, and all of
        // them must print literally.
        const TEtatPagine etat(DescriptionEssai(lignes));
        const QStringList premiere = TextesPages(etat).constFirst();
        QVERIFY(premiere.contains(QStringLiteral("[Page] <b>x</b>")));
        QVERIFY(premiere.contains(QStringLiteral("Compte [Page] <i>")));
        QVERIFY(premiere.contains(QStringLiteral("essai.tvd")));
    }

    void findLandsOnThePageOfTheText_data() {
        QTest::addColumn<QString>("texte");
        QTest::newRow("first group") << TiersEssai(1, 10);
        QTest::newRow("last row") << TiersEssai(3, 39);
        QTest::newRow("detail line, case ignored") << QStringLiteral("catégorie 100.1");
    }

    void findLandsOnThePageOfTheText() {
        QFETCH(QString, texte);
        const QList<LigneEssai> lignes = LignesEssai();
        const TEtatPagine etat(DescriptionEssai(lignes));
        const QList<QStringList> textes = TextesPages(etat);
        int attendue = -1;
        // The expected page is the first one holding the text, ignoring case, which is the rule
        // `cherche` must follow.
        for (int p = 0; p < textes.size() && attendue < 0; ++p)
            if (!textes[p].filter(texte, Qt::CaseInsensitive).isEmpty())
                attendue = p;
        // The text must lie past page 0 unless it contains "1-", so a search that wrongly stays on
        // the first page cannot pass.
        QVERIFY(attendue > 0 || texte.contains(QStringLiteral("1-")));
        const std::optional<TEtatPagine::Occurrence> trouvee = etat.cherche(texte, 0, -1);
        QVERIFY(trouvee);
        QCOMPARE(trouvee->page, attendue);
        QVERIFY(!trouvee->zoneMm.isEmpty());
        // Resuming from the found match must find nothing more, since each searched text is drawn
        // only once.
        QVERIFY(!etat.cherche(texte, trouvee->page, trouvee->ordre));
    }

    void findGoesFromOneMatchToTheNext() {
        const QList<LigneEssai> lignes = LignesEssai();
        const TEtatPagine etat(DescriptionEssai(lignes));
        int trouvees = 0;
        std::optional<TEtatPagine::Occurrence> o = etat.cherche(QStringLiteral("Groupe"), 0, -1);
        int page = -1;
        while (o) {
            // Following matches must never go back to an earlier page.
            QVERIFY(o->page >= page);
            page = o->page;
            ++trouvees;
            // The loop ends when `cherche` returns an empty optional after the last match.
            o = etat.cherche(QStringLiteral("Groupe"), o->page, o->ordre);
        }
        QCOMPARE(trouvees, 3);
    }

    void outlineGivesEachGroupItsPage() {
        const QList<LigneEssai> lignes = LignesEssai();
        const TEtatPagine etat(DescriptionEssai(lignes));
        const QList<QStringList> textes = TextesPages(etat);
        // The outline holds one top-level entry per group, in group order, each pointing to a page
        // that draws its label.
        QCOMPARE(etat.plan().size(), 3);
        for (int g = 0; g < 3; ++g) {
            const TEtatPagine::EntreePlan& entree = etat.plan()[g];
            QCOMPARE(entree.libelle, QStringLiteral("Groupe %1").arg(g + 1));
            QCOMPARE(entree.niveau, 0);
            QVERIFY2(textes[entree.page].contains(entree.libelle), qPrintable(entree.libelle));
            // The header is printed with the group's first row, never alone at a page's foot.
            QVERIFY(textes[entree.page].contains(TiersEssai(g + 1, 0)) || g == 0);
        }
    }

    void repeatedGroupHeaderOpensEveryPageOfItsGroup() {
        // With 200 rows in one group, the group spans at least three pages.
        const QList<LigneEssai> lignes = LignesEssai(1, 200);
        DescriptionEtat description = DescriptionEssai(lignes);
        // With `repeteEntete` set, the group header must open each page exactly once: it is
        // neither missing nor doubled.
        description.groupes[0].repeteEntete = true;
        const TEtatPagine etat(description);
        QVERIFY(etat.nombrePages() >= 3);
        for (const QStringList& page : TextesPages(etat))
            QCOMPARE(page.count(QStringLiteral("Groupe 1")), 1);
    }

    void emptyReportHasOnePageWithItsSummary() {
        // An empty row list still yields a single page with its summary and an empty outline.
        const QList<LigneEssai> lignes;
        const TEtatPagine etat(DescriptionEssai(lignes));
        QCOMPARE(etat.nombrePages(), 1);
        const QStringList page = TextesPages(etat).constFirst();
        QVERIFY(page.contains(QStringLiteral("0 opérations au total")));
        QVERIFY(etat.plan().isEmpty());
    }

    void landscapePageIsWiderAndDrawn() {
        const QList<LigneEssai> lignes = LignesEssai();
        DescriptionEtat description = DescriptionEssai(lignes);
        description.orientation = QPageLayout::Landscape;
        const TEtatPagine etat(description);
        QVERIFY(etat.taillePageMm().width() > etat.taillePageMm().height());
        // At 2.0 pixels per millimetre, a 297×210 mm landscape page gives the expected 594×420
        // image.
        const QImage image = etat.imagePage(0, 2.0);
        QCOMPARE(image.size(), QSize(594, 420));
        // The title's gradient is grey at its top, the page white outside it.
        QVERIFY(qGray(image.pixel(image.width() / 2, 2)) == 255);
        bool gris = false;
        // The left edge of the title area is scanned down 80 pixels for any pixel darker than grey
        // level 230.
        for (int y = 0; y < 80 && !gris; ++y)
            gris = qGray(image.pixel(25, y)) < 230;
        QVERIFY(gris);
    }
};

QTEST_MAIN(TestMoteurEtat)
#include "tst_MoteurEtat.moc"
