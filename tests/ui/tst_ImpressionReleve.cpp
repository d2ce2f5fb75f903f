/*
 * Creates a dossier file in a temporary folder under a fixed clock, opens it in the main window,
 * fills it with generated demo operations, shows the ledger page and triggers its statement print
 * action. Every dialog opened along the way goes through one responder callback: the statement
 * dialog has its account and period recorded and is printed, and the preview has a payee searched
 * and the report exported three times. Once the action returns, the test checks the recorded
 * values, the page the search reached, that no message box was shown, the header of each saved
 * file and the text export's contents.
 */
#include "OutilsTestUi.h"
#include "RepondeurTest.h"
#include "accounts/CadreLivreComptes.h"
#include "accounts/LibComptes.h"
#include "app/Horloge.h"
#include "demo/GenerateurDemo.h"
#include "edition/ApercuEtat.h"
#include "reports/ChoixCompte.h"
#include "reports/EtatReleveComptes.h"
#include "reports/ListePeriodes.h"
#include "shell/Main4.h"
#include "store/Registr.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

// From the ledger of a demo dossier: the statement of the current month, its preview, a payee
// found, then the report saved as PDF, workbook and text.
class TestImpressionReleve final : public QObject {
    Q_OBJECT

    ReglagesTest m_reglages;
    QTemporaryDir m_dir;
    // The clock fixes "today" at 15 March 2024, so the current-month period seen by the statement
    // is March 2024.
    HorlogeFixe m_horloge{QDateTime(QDate(2024, 3, 15), QTime(9, 30))};

private Q_SLOTS:
    // The default locale is French for every test, so locale-dependent formatting does not vary
    // with the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    void ledgerPrintsTheCurrentMonthThenSavesIt() {
        // Settings are wiped, and the default folder is pointed at the temporary directory before
        // the window is built.
        ReglagesTest::efface();
        EcritRegistreTexte(QString(), QStringLiteral("DefaultFolderPath"), m_dir.path());
        const QString chemin = m_dir.filePath(QStringLiteral("Demo.tvd"));
        QVERIFY(TdmDossier::CreeFichier(chemin, m_horloge));
        Repondeurs r;
        TfMain4 fenetre(&m_horloge);
        QVERIFY(fenetre.OuvreFichier(chemin));
        ParametresDemo parametres;
        parametres.nombreOperations = 2000;
        // A false refus means the demo generation was accepted. Two thousand operations give the
        // statement more than a trivial amount of content to page through.
        QVERIFY(!GenereDossierDemo(fenetre.dossier(), parametres).refus);
        fenetre.RafraichitPages();
        enfant<QAction>(fenetre, "aPageLivreComptes")->trigger();
        const auto* livre = enfant<TfrmLivreComptes>(fenetre, "frmLivreComptes");
        const QString compte = fenetre.dossier().dmComptes().DonneLibelleCompte(livre->compteAffiche());
        QVERIFY(!compte.isEmpty());

        QStringList enregistres;
        QString trouve;
        int pageTrouvee = -1;
        int pageAttendue = -1;
        int pageOuverture = -1;
        // Both the statement dialog and its preview pass through this callback. Each is then
        // dismissed by returning Rejected, once its work is done.
        r.surDialogue = [&](QDialog& d) -> int {
            if (auto* releve = qobject_cast<TfEtatReleveComptes*>(&d)) {
                enregistres << enfant<TChoixCompte>(d, "cbCompte")->currentText();
                enregistres << QString::number(enfant<TListePeriodes>(d, "cbPeriode")->currentIndex());
                releve->imprime();
            } else if (auto* apercu = qobject_cast<TfApercuEtat*>(&d)) {
                pageOuverture = apercu->page();
                // A payee of the last page: found where it first appears.
                QString tiers;
                // Walks the last page line by line. Only the first line with more than three cells
                // and a date in its first cell gives the payee, read from its fourth cell. Later
                // lines are ignored because tiers is no longer empty.
                const int derniere = apercu->etat().nombrePages() - 1;
                apercu->etat().parcourtPage(derniere,
                                            [&](const LigneEtat& l, const QRectF&, const ContexteVariables&) {
                                                if (tiers.isEmpty() && l.cellules.size() > 3 &&
                                                    l.cellules[0].valeur.typeId() == QMetaType::QDate)
                                                    tiers = l.cellules[3].valeur.toString();
                                            });
                apercu->findChild<QLineEdit*>(QStringLiteral("edRecherche"))->setText(tiers);
                apercu->chercheSuivant();
                trouve = tiers;
                pageTrouvee = apercu->page();
                // The report's own search from page 0 gives the expected first occurrence. When
                // nothing is found, -2 matches no page, so the comparison at the end fails.
                const auto premiere = apercu->etat().cherche(tiers, 0, -1);
                pageAttendue = premiere ? premiere->page : -2;
                for (const char* suffixe : {"pdf", "xlsx", "txt"}) {
                    const QString fichier =
                        m_dir.filePath(QStringLiteral("Releve.") + QLatin1String(suffixe));
                    // Each export asks for a file name, and the responder answers with the path
                    // for that format. The path is captured by value because the loop rebinds it.
                    r.surFichier = [fichier](const DemandeFichier&) { return fichier; };
                    apercu->exporte();
                }
            }
            return int(QDialog::Rejected);
        };
        enfant<QAction>(*livre, "aImprimerReleve")->trigger();

        // The statement must open on the account the ledger was showing, with the current-month
        // period selected.
        QCOMPARE(enregistres, (QStringList{compte, QString::number(PERIODE_MOIS_EN_COURS)}));
        QCOMPARE(pageOuverture, 0);
        QVERIFY(!trouve.isEmpty());
        QCOMPARE(pageTrouvee, pageAttendue);
        QVERIFY(r.boites.isEmpty());
        QFile pdf(m_dir.filePath(QStringLiteral("Releve.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // A PDF file starts with "%PDF-".
        QVERIFY(pdf.read(5) == "%PDF-");
        QFile classeur(m_dir.filePath(QStringLiteral("Releve.xlsx")));
        QVERIFY(classeur.open(QIODevice::ReadOnly));
        // An xlsx workbook is a ZIP archive, so it starts with "PK".
        QVERIFY(classeur.read(2) == "PK");
        QFile texte(m_dir.filePath(QStringLiteral("Releve.txt")));
        QVERIFY(texte.open(QIODevice::ReadOnly));
        const QString contenu = QString::fromUtf8(texte.readAll());
        // The text export must hold the balance and legend headings, the account label and the
        // payee that was searched.
        for (const QString& attendu :
             {QStringLiteral("Solde de début de période:"), QStringLiteral("Légende:"),
              QStringLiteral("Solde à fin de période:"), compte, trouve})
            QVERIFY2(contenu.contains(attendu), qPrintable(attendu));
    }
};

QTEST_MAIN(TestImpressionReleve)
#include "tst_ImpressionReleve.moc"
