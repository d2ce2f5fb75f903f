/*
 * Tests the loan properties dialog and the loans page against a real dossier built fresh for each
 * test by DossierOperations, with Repondeurs answering every box and nested dialog and recording
 * what was shown. The base loan is 1 000 at 12 % in two instalments of 507,51. At 1 % a month, the
 * first instalment pays 10,00 interest and 497,51 capital, leaving 502,49. The second pays 5,02
 * interest, so the totals are 15,02 of interest and 1 015,02 paid. Most expected amounts below
 * trace back to these figures.
 */
#include "DossierOperations.h"
#include "RepondeurTest.h"
#include "SaisieClavier.h"
#include "app/Global.h"
#include "base/EditeurDate.h"
#include "lists/ChampsSaisie.h"
#include "lists/LibDevises.h"
#include "loans/CadreEmprunts.h"
#include "loans/LibEmprunts.h"
#include "loans/PiedGrille.h"
#include "loans/ProprietesEmprunt.h"
#include "schedule/LibEcheances.h"
#include "store/LibParametres.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

// Prefers an editable field of that name and falls back to a label, so one helper reads both the
// dialog's input boxes and the page's read-only figures.
QString texte(QWidget& parent, const char* nom) {
    if (auto* champ = parent.findChild<QLineEdit*>(QLatin1String(nom)))
        return champ->text();
    return enfant<QLabel>(parent, nom)->text();
}

// A French amount as the masks write it, "_" standing for the no-break space between thousands.
QString fr(const char* texte) {
    return QString::fromUtf8(texte).replace(QLatin1Char('_'), QChar(0x00A0));
}

// The four calculator fields as the user types them, in the order the dialog lays them out; an
// empty string means the field is left blank for the calculator to fill.
struct Figures {
    Figures() = default;
    // UTF-8 literals, for the data rows, where the French decimal comma is written as-is.
    Figures(const char* p, const char* t, const char* n, const char* a)
        : montant(QString::fromUtf8(p)), taux(QString::fromUtf8(t)), nombre(QString::fromUtf8(n)),
          echeance(QString::fromUtf8(a)) {}
    // Texts read back from the dialog, moved in without conversion.
    Figures(QString p, QString t, QString n, QString a)
        : montant(std::move(p)), taux(std::move(t)), nombre(std::move(n)), echeance(std::move(a)) {}
    QString montant;
    QString taux;
    QString nombre;
    QString echeance;
};

} // namespace

// Registers the struct with the meta-type system so QTest::addColumn<Figures> can carry it through
// data-driven rows.
Q_DECLARE_METATYPE(Figures)

// The loan dialog and the loans page on a real dossier, every box answered by the test.
class TestEmprunts final : public QObject {
    Q_OBJECT

    ReglagesTest m_reglages;
    // Recreated by init and dropped by cleanup, so each test function starts on an empty dossier
    // and the helpers below are valid only between the two.
    std::unique_ptr<DossierOperations> m_d;

    TdmDossier& dossier() { return m_d->dossier(); }
    TdmEmprunts& emprunts() { return dossier().dmEmprunts(); }

    // 1 000 at 12 % in 2 instalments of 507,51 from 31 January 2024 (today is 15 March 2024).
    int creeEmprunt(const QString& libelle = QStringLiteral("Voiture"),
                    const QString& devise = QStringLiteral("EUR"), int n = 2, double a = 507.51) {
        // Saved through the data module rather than the dialog, so tests that exercise the page
        // start from a stored loan and its table without any box being raised.
        Emprunt e;
        e.libelleEmprunt = libelle;
        e.motifEmprunt = QStringLiteral("Achat d'une voiture");
        e.codeDevise = devise;
        e.montantEmprunte = 1000.0;
        e.tauxNominalAnnuel = 12.0;
        e.nombreEcheances = n;
        e.montantEcheance = a;
        e.datePremiereEcheance = QDate(2024, 1, 31);
        // A refusal aborts the whole run; e.codeEmprunt is read back afterwards, so the save must
        // write the new code into e.
        if (!emprunts().EnregistreEmprunt(e, ModeEmprunt::Nouveau, {}).accepte())
            qFatal("emprunt de test refusé");
        return e.codeEmprunt;
    }

    // Types each figure into its field as a user would, empty strings included, so blank fields
    // stay blank for the calculator.
    void remplit(TfProprietesEmprunt& d, const Figures& f) {
        saisit(d, "cxceMontantEmprunte", f.montant);
        saisit(d, "cxceTauxNominalAnnuel", f.taux);
        saisit(d, "cxceNombreEcheances", f.nombre);
        saisit(d, "cxceMontantEcheance", f.echeance);
    }
    // Reads the same four fields back, in the same order remplit writes them.
    Figures lit(TfProprietesEmprunt& d) {
        return {texte(d, "cxceMontantEmprunte"), texte(d, "cxceTauxNominalAnnuel"),
                texte(d, "cxceNombreEcheances"), texte(d, "cxceMontantEcheance")};
    }
    // A blank field reads as 0.0, matching the zero the calculator is given for an unknown amount,
    // count or instalment.
    static double nombre(const QString& t) { return t.isEmpty() ? 0.0 : TexteEnReel(t, -1.0); }

private Q_SLOTS:
    // Fresh dossier per test function and per data row.
    void init() { m_d = std::make_unique<DossierOperations>(); }
    void cleanup() { m_d.reset(); }

    // Each row leaves one figure blank. 10 000 at 6 % (0,5 % a month) over 12 months gives 860,66,
    // and the other rows ask back for whichever figure was removed. 1 200 over 12 at 100 needs a
    // rate of 0.
    void theDialogFillsTheMissingFigureAsTheCalculator_data() {
        QTest::addColumn<Figures>("saisie");
        QTest::newRow("the instalment") << Figures{"10000", "6", "12", ""};
        QTest::newRow("the amount borrowed") << Figures{"", "6", "12", "860,66"};
        QTest::newRow("the rate") << Figures{"10000", "", "12", "860,66"};
        QTest::newRow("the number of instalments") << Figures{"10000", "6", "", "860,66"};
        QTest::newRow("an interest-free rate") << Figures{"1200", "", "12", "100"};
        QTest::newRow("the instalment at a rate of 0") << Figures{"1200", "0", "12", ""};
    }
    void theDialogFillsTheMissingFigureAsTheCalculator() {
        QFETCH(Figures, saisie);
        // A blank rate becomes NaN rather than 0, because 0 is itself a rate the calculator must
        // accept, as in the last row.
        ComposantesEmprunt attendu{nombre(saisie.montant),
                                   saisie.taux.isEmpty() ? qQNaN() : nombre(saisie.taux),
                                   int(nombre(saisie.nombre)), nombre(saisie.echeance)};
        // The calculator runs first on the same figures; the dialog must then show exactly what it
        // put in attendu, so the dialog and the calculator cannot drift apart.
        QVERIFY(CalculeValeurManquante(attendu, QStringLiteral("Nouvel emprunt")).verdict.accepte());

        Repondeurs r;
        TfProprietesEmprunt d(dossier(), ModeEmprunt::Nouveau);
        remplit(d, saisie);
        // No box may appear: every row has exactly one blank figure and a solvable set.
        enfant<QPushButton>(d, "bCalculer")->click();
        QVERIFY(r.boites.isEmpty());
        const Figures lu = lit(d);
        QCOMPARE(nombre(lu.montant), attendu.montantEmprunte);
        QCOMPARE(nombre(lu.taux), attendu.tauxNominalAnnuel);
        QCOMPARE(int(nombre(lu.nombre)), attendu.nombreEcheances);
        QCOMPARE(nombre(lu.echeance), attendu.montantEcheance);
        QVERIFY(!lu.taux.isEmpty()); // a rate of 0 shows as "0,00", not as an empty field
    }

    // Three ways the calculator refuses. Two blanks is ambiguous. 99 × 12 = 1 188 is below 1 200
    // borrowed. At 12 % a month on 10 000 the interest is 100, so an instalment of 100 never
    // reduces the capital. Each row names the field that must receive the focus.
    void calculatorRefusalsShowTheirBoxAndTouchNothing_data() {
        QTest::addColumn<Figures>("saisie");
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<QString>("focus");
        QTest::newRow("two figures left empty")
            << Figures{"10000", "", "12", ""}
            << QStringLiteral("Vous devez laisser la zone de saisie à calculer vide")
            << QStringLiteral("cxceMontantEmprunte");
        QTest::newRow("an instalment below the amount over the count")
            << Figures{"1200", "", "12", "99"} << QStringLiteral("Le montant de l'échéance est trop faible")
            << QStringLiteral("cxceMontantEcheance");
        QTest::newRow("an instalment that never covers the interest")
            << Figures{"10000", "12", "", "100"} << QStringLiteral("Le nombre d'échéances est trop élevé")
            << QStringLiteral("cxceNombreEcheances");
    }
    void calculatorRefusalsShowTheirBoxAndTouchNothing() {
        QFETCH(Figures, saisie);
        QFETCH(QString, instruction);
        QFETCH(QString, focus);
        Repondeurs r;
        TfProprietesEmprunt d(dossier(), ModeEmprunt::Nouveau);
        d.show();
        remplit(d, saisie);
        // The dialog is put on another tab first, to prove the refusal brings the user back to the
        // first tab.
        enfant<QTabWidget>(d, "pcEmprunt")->setCurrentIndex(2);
        enfant<QPushButton>(d, "bCalculer")->click();
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites[0].titre, QStringLiteral("Nouvel emprunt"));
        QCOMPARE(r.boites[0].instruction, instruction);
        const Figures lu = lit(d);
        QCOMPARE(lu.montant, saisie.montant);
        QCOMPARE(lu.taux, saisie.taux);
        QCOMPARE(lu.nombre, saisie.nombre);
        QCOMPARE(lu.echeance, saisie.echeance);
        // Back on the first tab, with the focus on the field the message concerns.
        QCOMPARE(enfant<QTabWidget>(d, "pcEmprunt")->currentIndex(), 0);
        QCOMPARE(d.focusWidget()->objectName(), focus);
    }

    // Saving with a blank rate is refused even though 0 would be valid; only the calculator turns
    // the blank into an explicit 0.
    void anInterestFreeLoanIsSavedAndAnEmptyRateIsNot() {
        Repondeurs r;
        TfProprietesEmprunt d(dossier(), ModeEmprunt::Nouveau);
        d.show();
        saisit(d, "eLibelleEmprunt", QStringLiteral("Prêt familial"));
        remplit(d, {"1200", "", "12", "100"});
        enfant<QPushButton>(d, "bOK")->click();
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites[0].instruction,
                 QStringLiteral("Entrez le montant du taux nominal annuel de votre emprunt"));
        QCOMPARE(d.focusWidget()->objectName(), QStringLiteral("cxceTauxNominalAnnuel"));
        QCOMPARE(emprunts().ListeEmprunts().size(), 0);

        // Calculer fills the rate with 0, after which the same OK is accepted.
        enfant<QPushButton>(d, "bCalculer")->click();
        enfant<QPushButton>(d, "bOK")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const Emprunt e = *emprunts().RechercheEmprunt(d.CodeEmprunt());
        QCOMPARE(e.tauxNominalAnnuel, 0.0);
        const TableauAmortissement t = emprunts().DonneAmortissements(e.codeEmprunt);
        QCOMPARE(t.lignes.size(), 12);
        QCOMPARE(t.totalInterets, 0.0);
        // With no interest, each of the 12 lines repays 100, so 100 is still owed before the last
        // instalment.
        QCOMPARE(t.lignes[11].montantAmortissement, 100.0);
        QCOMPARE(t.lignes[11].montantCapitalDu, 100.0);
    }

    // Three OKs each stop at the first failing check: an empty label, then a label that differs
    // from "Voiture" only by case, then a fixed-amount insurance with no amount. Nothing is saved
    // beyond the loan created first.
    void savingChecksComeInOrderOnTheFirstTab() {
        creeEmprunt();
        Repondeurs r;
        TfProprietesEmprunt d(dossier(), ModeEmprunt::Nouveau);
        d.show();
        remplit(d, {"1000", "12", "2", "507,51"});
        enfant<QTabWidget>(d, "pcEmprunt")->setCurrentIndex(1);
        enfant<QPushButton>(d, "bOK")->click();
        saisit(d, "eLibelleEmprunt", QStringLiteral("VOITURE"));
        enfant<QPushButton>(d, "bOK")->click();
        saisit(d, "eLibelleEmprunt", QStringLiteral("Moto"));
        // Choosing a fixed amount makes the amount field required; it is left empty.
        enfant<QComboBox>(d, "cbTypeAssurance")->setCurrentIndex(ASSURANCE_MONTANT_FIXE);
        enfant<QPushButton>(d, "bOK")->click();
        QCOMPARE(r.boites.size(), 3);
        QCOMPARE(r.boites[0].instruction, QStringLiteral("Entrez un libellé pour cet emprunt"));
        QCOMPARE(r.boites[1].instruction, QStringLiteral("Le libellé de cet emprunt a déjà été utilisé"));
        QCOMPARE(r.boites[2].instruction, QStringLiteral("Entrez le montant ou le taux d'assurance"));
        QCOMPARE(d.focusWidget()->objectName(), QStringLiteral("cxceMontantAssurance"));
        // Although the test moved to the second tab, the refusal returns to the first, where the
        // insurance amount field sits.
        QCOMPARE(enfant<QTabWidget>(d, "pcEmprunt")->currentIndex(), 0);
        QCOMPARE(emprunts().ListeEmprunts().size(), 1);
    }

    // The amount field shows only for an insurance type that needs one, and its percent label only
    // for the percentage-of-remaining type.
    void theInsuranceFieldFollowsItsType() {
        TfProprietesEmprunt d(dossier(), ModeEmprunt::Nouveau);
        d.show();
        auto* type = enfant<QComboBox>(d, "cbTypeAssurance");
        QCOMPARE(type->currentText(), QStringLiteral("Sans assurance"));
        QVERIFY(!enfant<QWidget>(d, "cxceMontantAssurance")->isVisible());
        type->setCurrentIndex(ASSURANCE_MONTANT_FIXE);
        QVERIFY(enfant<QWidget>(d, "cxceMontantAssurance")->isVisible());
        QVERIFY(!enfant<QWidget>(d, "lPourcentAnnuel")->isVisible());
        type->setCurrentIndex(ASSURANCE_POURCENTAGE_RESTANT);
        QVERIFY(enfant<QWidget>(d, "lPourcentAnnuel")->isVisible());
        // A new loan starts in the dossier currency, due today.
        QCOMPARE(enfant<TChampDate>(d, "dePremiereEcheance")->date(), QDate(2024, 3, 15));
        QCOMPARE(enfant<QComboBox>(d, "cbDevise")->currentText(),
                 dossier().dmDevises().LibelleDeviseParCode(dossier().DonneDeviseDossier()));
    }

    // The copy opens with its original's label, so the first OK is refused. After that, 3
    // instalments of 340,02 (1 000 at 1 % a month over three months) make a different table from
    // the original's two lines.
    void copyingALoanCreatesANewLabelAndTable() {
        const int original = creeEmprunt();
        TfrmEmprunts page(dossier(), nullptr);
        QCOMPARE(page.EmpruntChoisi(), original);
        Repondeurs r;
        int tentative = 0;
        QStringList vus;
        // Runs in place of the copy dialog's event loop; its return value stands for the dialog's
        // result.
        r.surDialogue = [&](QDialog& d) {
            vus << d.windowTitle() << texte(d, "eLibelleEmprunt");
            enfant<QPushButton>(d, "bOK")->click(); // its original's label: refused
            ++tentative;
            saisit(d, "eLibelleEmprunt", QStringLiteral("Voiture 2"));
            saisit(d, "cxceNombreEcheances", QStringLiteral("3"));
            saisit(d, "cxceMontantEcheance", QStringLiteral("340,02"));
            enfant<QPushButton>(d, "bOK")->click();
            return d.result();
        };
        // The copy dialog and then the schedule offer are both answered by r, which answers No by
        // default, judging by the counts below.
        page.CopierEmprunt();
        QCOMPARE(vus, (QStringList{QStringLiteral("Copier l'emprunt"), QStringLiteral("Voiture")}));
        QCOMPARE(tentative, 1);
        // The refusal, then the offer to schedule the copy's repayment (answered No).
        QCOMPARE(r.boites.size(), 2);
        QCOMPARE(r.boites[0].instruction, QStringLiteral("Le libellé de cet emprunt a déjà été utilisé"));
        QCOMPARE(r.boites[1].instruction,
                 QStringLiteral(
                     "Voulez-vous créer l'opération de remboursement de cet emprunt dans l'échéancier ?"));
        // The copy is stored under a new code and becomes the page's choice, while the original
        // keeps its own two-line table.
        const int copie = emprunts().CodeEmpruntParLibelle(QStringLiteral("Voiture 2"));
        QVERIFY(copie > 0 && copie != original);
        QCOMPARE(page.EmpruntChoisi(), copie);
        QCOMPARE(emprunts().DonneAmortissements(copie).lignes.size(), 3);
        QCOMPARE(emprunts().DonneAmortissements(original).lignes.size(), 2);
        QCOMPARE(enfant<QComboBox>(page, "cbEmprunts")->currentText(), QStringLiteral("Voiture 2"));
        QCOMPARE(enfant<QTableView>(page, "cxgAmortissements")->model()->rowCount(), 3);
        QCOMPARE(emprunts().RechercheEmprunt(copie)->motifEmprunt, QStringLiteral("Achat d'une voiture"));
    }

    // 12 instalments of 88,85 repay 1 000 at 1 % a month. A planned repayment is stored for it
    // first, so the deletion must also remove that schedule.
    void deletingALoanRemovesItsRepaymentSchedule() {
        const int compte = m_d->creeCompte(QStringLiteral("Compte courant"));
        const int code = creeEmprunt(QStringLiteral("Voiture"), QStringLiteral("EUR"), 12, 88.85);
        std::optional<ValeursOperationPlanifiee> v =
            dossier().dmEcheances().PrepareRemboursementEmprunt(code);
        v->libelleCompte = dossier().dmComptes().DonneLibelleCompte(compte);
        QVERIFY(dossier().dmEcheances().EnregistreOperationPlanifiee(*v));
        QCOMPARE(m_d->compte("Echeances"), 1);
        TfrmEmprunts page(dossier(), nullptr);
        int rafraichissements = 0;
        connect(&page, &TCadrePage::donneesModifiees, this, [&] { ++rafraichissements; });
        Repondeurs r;
        // Confirms the deletion box.
        r.surBoite = [](TaskDialog&) { return QDialogButtonBox::Yes; };
        page.findChild<QAction*>(QStringLiteral("aSupprimerEmprunt"))->trigger();
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites[0].titre, QStringLiteral("Supprimer un emprunt"));
        QCOMPARE(r.boites[0].instruction, QStringLiteral("Confirmez-vous la suppression de cet emprunt ?"));
        // Both the schedule and the amortization lines go with the loan.
        QCOMPARE(m_d->compte("Echeances"), 0);
        QCOMPARE(m_d->compte("Amortissements"), 0);
        QCOMPARE(page.EmpruntChoisi(), 0);
        // The page announces one data change, and with no loan left the delete action is disabled.
        QCOMPARE(rafraichissements, 1);
        QVERIFY(!page.findChild<QAction*>(QStringLiteral("aSupprimerEmprunt"))->isEnabled());
    }

    // The loan's stored totals are overwritten with SQL so the cost label can be checked. 1 200
    // interest + 300 insurance + 500 fees gives 2 000, the capital not being counted.
    void theDetailShowsTheLoanAndItsCost() {
        const int code = creeEmprunt();
        m_d->db()
            .prepare("UPDATE Emprunts SET MontantTotalInterets = 1200, MontantTotalAssurance = 300, "
                     "MontantFrais = "
                     "500 WHERE CodeEmprunt = :C")
            .bind(":C", code)
            .exec();
        TfrmEmprunts page(dossier(), nullptr);
        // fr turns "_" into the no-break space the thousands separator uses.
        QCOMPARE(texte(page, "lCoutEmprunt"), fr("2_000,00 €"));
        QCOMPARE(texte(page, "lMontantEmprunte"), fr("1_000,00 €"));
        QCOMPARE(texte(page, "lTauxNominalAnnuel"), QStringLiteral("12,00"));
        QCOMPARE(texte(page, "lNombreEcheances"), QStringLiteral("2"));
        QCOMPARE(texte(page, "lMotifEmprunt"), QStringLiteral("Achat d'une voiture"));
        auto* pied = enfant<TPiedGrille>(page, "piedAmortissements");
        // The footer totals come from the table rather than the overwritten columns: 1 000 of
        // capital, 15,02 of interest, 1 015,02 in all, and an empty total under column 3.
        QCOMPARE(pied->texte(4), fr("1_000,00 €"));
        QCOMPARE(pied->texte(5), QStringLiteral("15,02 €"));
        QCOMPARE(pied->texte(7), fr("1_015,02 €"));
        QCOMPARE(pied->texte(3), QString());
        // Painted as shown: the footer follows the grid's columns.
        page.resize(1100, 700);
        QVERIFY(!page.grab().isNull());
        auto* grille = enfant<QTableView>(page, "cxgAmortissements");
        QCOMPARE(grille->model()->index(1, 8).data().toString(), QStringLiteral("0,00 €"));
        // 1 000 − 497,51 = 502,49 appears on the second line.
        QCOMPARE(grille->model()->index(1, 3).data().toString(), QStringLiteral("502,49 €"));
        // Both instalments are past on 15 March 2024: both ticked.
        QVERIFY(!grille->model()->index(1, 0).data(Qt::DecorationRole).isNull());
    }

    // Two instalments of 400 repay only 800 of 1 000, which gives total interest of 800 − 1 000 =
    // −200.
    void aNegativeSliceIsDrawnEmptyAndShownAsItIs() {
        const int code = creeEmprunt(QStringLiteral("Voiture"), QStringLiteral("EUR"), 2, 400.0);
        // The stored total is negative, and the label shows it as it is.
        QVERIFY(emprunts().RechercheEmprunt(code)->montantTotalInterets < 0);
        TfrmEmprunts page(dossier(), nullptr);
        QCOMPARE(texte(page, "lMontantTotalInterets"), QStringLiteral("-200,00 €"));
        auto* serie =
            qobject_cast<QPieSeries*>(enfant<QChartView>(page, "chCoutEmprunt")->chart()->series().at(0));
        QCOMPARE(serie->slices().size(), 4);
        QCOMPARE(serie->slices().at(1)->label(), QStringLiteral("Intérêts"));
        // A pie slice cannot be negative, so the interest slice is kept with a value of 0, and its
        // legend entry stays.
        QCOMPARE(serie->slices().at(1)->value(), 0.0);
        QCOMPARE(serie->slices().at(0)->value(), 1000.0);
        // Every name whole under the pie, however narrow the pane.
        page.resize(1100, 700);
        page.show();
        QCoreApplication::processEvents();
        QStringList noms;
        for (const QLabel* l :
             enfant<QWidget>(page, "lgCoutEmprunt")->findChildren<QLabel*>(QStringLiteral("lPartLegende"))) {
            noms << l->text();
            // A legend label passes if its text fits on one line or if it is tall enough for its
            // wrapped height.
            QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(l->text()) ||
                         l->height() >= l->heightForWidth(l->width()),
                     qPrintable(l->text()));
        }
        QCOMPARE(noms, (QStringList{QStringLiteral("Capital"), QStringLiteral("Intérêts"),
                                    QStringLiteral("Assurance"), QStringLiteral("Frais")}));
    }

    // An instalment due on the situation date counts as paid. On 31 January, 497,51 is repaid and
    // the one remaining instalment of 507,51 is still due. The day before, nothing is repaid and 1
    // 015,02 remains. After the last instalment, all the capital is repaid.
    void theSituationCountsAnInstalmentDueThatDayAsRepaid_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("rembourse");
        QTest::addColumn<QString>("reste");
        // 507,51 is the last instalment still to pay; unpaid interest is included in what remains.
        QTest::newRow("the day of the first instalment")
            << QDate(2024, 1, 31) << QStringLiteral("497,51 €") << QStringLiteral("507,51 €");
        QTest::newRow("the day before it")
            << QDate(2024, 1, 30) << QStringLiteral("0,00 €") << fr("1_015,02 €");
        QTest::newRow("after the last") << QDate(2024, 3, 1) << fr("1_000,00 €") << QStringLiteral("0,00 €");
    }
    void theSituationCountsAnInstalmentDueThatDayAsRepaid() {
        QFETCH(QDate, date);
        QFETCH(QString, rembourse);
        QFETCH(QString, reste);
        creeEmprunt();
        TfrmEmprunts page(dossier(), nullptr);
        // The repayments group's contents start out of view, yet the labels inside are computed
        // and read below.
        QVERIFY(!enfant<QWidget>(page, "gpRemboursements")
                     ->findChild<QWidget*>(QStringLiteral("contenu"))
                     ->isVisibleTo(&page));
        auto* situation = enfant<TChampDate>(page, "deSituation");
        QCOMPARE(situation->date(), QDate(2024, 3, 15));
        situation->setDate(date);
        QCOMPARE(texte(page, "lCapitalRembourse"), rembourse);
        QCOMPARE(texte(page, "lResteARembourser"), reste);
    }

    // The yen is set up with no decimals, so every amount in this currency is rounded to whole
    // units.
    void aZeroDecimalCurrencyLoanShowsNoDecimals() {
        QCOMPARE(dossier().dmDevises().RechercheDevise(QStringLiteral("JPY"))->nombreDecimales, 0);
        creeEmprunt(QStringLiteral("Prêt au Japon"), QStringLiteral("JPY"));
        TfrmEmprunts page(dossier(), nullptr);
        QCOMPARE(texte(page, "lMontantEmprunte"), fr("1_000 ¥"));
        QCOMPARE(texte(page, "lTauxNominalAnnuel"), QStringLiteral("12,00"));
        // 497,51 of capital on the first line shows as 498.
        QCOMPARE(enfant<QTableView>(page, "cxgAmortissements")->model()->index(0, 4).data().toString(),
                 QStringLiteral("498 ¥"));
    }

    // With no loan, only New is enabled, the figures are blank and the grid is empty.
    void withoutLoanOnlyNewIsEnabledAndNothingShows() {
        TfrmEmprunts page(dossier(), nullptr);
        QVERIFY(page.findChild<QAction*>(QStringLiteral("aNouvelEmprunt"))->isEnabled());
        for (const char* nom : {"aProprietesEmprunt", "aCopierEmprunt", "aSupprimerEmprunt",
                                "aEcheanceRemboursement", "aImprimerEmprunt"})
            QVERIFY2(!page.findChild<QAction*>(QLatin1String(nom))->isEnabled(), nom);
        QCOMPARE(texte(page, "lMontantEmprunte"), QString());
        QCOMPARE(texte(page, "lCoutEmprunt"), QString());
        QCOMPARE(enfant<QTableView>(page, "cxgAmortissements")->model()->rowCount(), 0);
        Repondeurs r;
        // Called directly, bypassing the disabled actions; each command asks for a loan to be
        // selected.
        page.ProprietesEmprunt();
        page.SupprimerEmprunt();
        QCOMPARE(r.boites.size(), 2);
        QCOMPARE(r.boites[0].titre, QStringLiteral("Sélectionner un emprunt"));
        QCOMPARE(r.boites[0].instruction,
                 QStringLiteral("Sélectionnez un emprunt dans la liste des emprunts"));
        QCOMPARE(r.boites[1].instruction,
                 QStringLiteral("Sélectionnez l'emprunt à supprimer dans la liste des emprunts"));
    }

    // A second loan saved from the page becomes the chosen one and joins the combo box.
    void aNewLoanIsChosenOnceSaved() {
        creeEmprunt(QStringLiteral("Voiture"));
        TfrmEmprunts page(dossier(), nullptr);
        Repondeurs r;
        QString titre;
        r.surDialogue = [&](QDialog& d) {
            titre = d.windowTitle();
            saisit(d, "eLibelleEmprunt", QStringLiteral("Appartement"));
            // The nested dialog arrives as a QDialog; the cast is what allows the dialog-specific
            // helper to be used.
            remplit(static_cast<TfProprietesEmprunt&>(d), {"10000", "6", "12", ""});
            enfant<QPushButton>(d, "bCalculer")->click();
            enfant<QPushButton>(d, "bOK")->click();
            return d.result();
        };
        page.NouvelEmprunt();
        QCOMPARE(titre, QStringLiteral("Nouvel emprunt"));
        QCOMPARE(page.EmpruntChoisi(), emprunts().CodeEmpruntParLibelle(QStringLiteral("Appartement")));
        QCOMPARE(texte(page, "lMontantEcheance"), QStringLiteral("860,66 €"));
        // Two loans are listed, with the new one first.
        QCOMPARE(enfant<QComboBox>(page, "cbEmprunts")->count(), 2);
        QCOMPARE(enfant<QComboBox>(page, "cbEmprunts")->itemText(0), QStringLiteral("Appartement"));
    }

    // Both instalments fell before the fixed date of 15 March 2024 and no schedule exists, so the
    // command only shows a box and never opens a dialog.
    void aRepaidLoanHasNoRepaymentToSchedule() {
        creeEmprunt();
        TfrmEmprunts page(dossier(), nullptr);
        Repondeurs r;
        // r.ordre keeps the order of boxes and dialogs; no "dialogue:" entry means no dialog
        // opened.
        page.EcheanceRemboursement();
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites[0].instruction, QStringLiteral("Cet emprunt est entièrement remboursé"));
        QVERIFY(!r.ordre.join(QLatin1Char(' ')).contains(QStringLiteral("dialogue:")));
        QCOMPARE(m_d->compte("Echeances"), 0);
    }

    // The clock is set after the last of the 12 instalments, so the loan counts as repaid. Because
    // a schedule already exists, the command still opens it for modification, with no box.
    void aRepaidLoanStillOpensItsSchedule() {
        m_d->creeCompte(QStringLiteral("Compte courant"));
        const int emprunt = creeEmprunt(QStringLiteral("Voiture"), QStringLiteral("EUR"), 12, 88.85);
        TdmEcheances& echeances = dossier().dmEcheances();
        std::optional<ValeursOperationPlanifiee> v = echeances.PrepareRemboursementEmprunt(emprunt);
        v->libelleCompte = QStringLiteral("Compte courant");
        QVERIFY(echeances.EnregistreOperationPlanifiee(*v).valeur > 0);
        // The schedule is saved before the clock moves, while instalments are still due.
        m_d->horloge().fixe(QDateTime(QDate(2025, 6, 1), QTime(9, 0)));
        QVERIFY(emprunts().EmpruntRembourse(emprunt));
        TfrmEmprunts page(dossier(), nullptr);
        Repondeurs r;
        QString titre;
        r.surDialogue = [&](QDialog& d) {
            titre = d.windowTitle();
            return int(QDialog::Rejected);
        };
        page.EcheanceRemboursement();
        QVERIFY(r.boites.isEmpty());
        QCOMPARE(titre, QStringLiteral("Modifier l'opération planifiée"));
    }

    // The title tells which path the command took: planning a new repayment when the loan has no
    // schedule or its recorded schedule no longer exists, and editing the schedule when it does.
    void repaymentCommandOpensTheLoanScheduleOrCreatesIt_data() {
        QTest::addColumn<int>("etat"); // 0 no schedule yet, 1 its schedule was deleted since, 2 it exists
        QTest::addColumn<QString>("titre");
        QTest::newRow("no schedule yet: loan mode")
            << 0 << QStringLiteral("Planifier l'opération de remboursement d'emprunt");
        QTest::newRow("a schedule deleted since: loan mode")
            << 1 << QStringLiteral("Planifier l'opération de remboursement d'emprunt");
        QTest::newRow("an existing schedule: modify it")
            << 2 << QStringLiteral("Modifier l'opération planifiée");
    }
    void repaymentCommandOpensTheLoanScheduleOrCreatesIt() {
        QFETCH(int, etat);
        m_d->creeCompte(QStringLiteral("Compte courant"));
        const int emprunt = creeEmprunt(QStringLiteral("Voiture"), QStringLiteral("EUR"), 12, 88.85);
        TdmEcheances& echeances = dossier().dmEcheances();
        // Saving the schedule records its code on the loan. This is what state 2 relies on to find
        // it.
        if (etat > 0) {
            std::optional<ValeursOperationPlanifiee> v = echeances.PrepareRemboursementEmprunt(emprunt);
            v->libelleCompte = QStringLiteral("Compte courant");
            const int ancienne = echeances.EnregistreOperationPlanifiee(*v).valeur;
            QCOMPARE(emprunts().RechercheEmprunt(emprunt)->codeEcheance, ancienne);
            // Removes the schedule behind the loan's back, so the loan still holds a code that no
            // longer exists.
            if (etat == 1)
                m_d->db().prepare("DELETE FROM Echeances").exec();
        }
        TfrmEmprunts page(dossier(), nullptr);
        QVERIFY(page.findChild<QAction*>(QStringLiteral("aEcheanceRemboursement"))->isEnabled());
        Repondeurs r;
        QString titre;
        r.surDialogue = [&](QDialog& d) {
            titre = d.windowTitle();
            enfant<QComboBox>(d, "cbCompte")->setEditText(QStringLiteral("Compte courant"));
            enfant<QPushButton>(d, "bEnregistrerQuitter")->click();
            return d.result();
        };
        page.EcheanceRemboursement();
        QVERIFY(r.boites.isEmpty());
        QTEST(titre, "titre");
        QCOMPARE(m_d->compte("Echeances"), 1);
        const int code = emprunts().RechercheEmprunt(emprunt)->codeEcheance;
        const std::optional<Echeance> e = echeances.RechercheEcheance(code);
        QVERIFY(e);
        QCOMPARE(e->codeEmprunt, emprunt);
        // The 3rd of 12 monthly instalments from 31 January is the next due after 15 March 2024;
        // its code is now stored on the loan.
        QCOMPARE(e->dateProchaineEcheance, QDate(2024, 3, 31));
        QCOMPARE(e->montantDeviseEcheance, 88.85);
    }

    // The schedule offer comes only when a new or copied loan is saved and still has an instalment
    // to come. Modification never asks, and a first instalment in January 2022 with 12 monthly
    // instalments ends before 15 March 2024.
    void savingANewLoanOffersToScheduleItsRepayment_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QDate>("premiere");
        QTest::addColumn<bool>("oui");
        QTest::addColumn<bool>("question");
        QTest::addColumn<int>("echeances");
        const int nouveau = int(ModeEmprunt::Nouveau);
        const QDate avril(2024, 4, 5);
        QTest::newRow("new, yes: loan mode, hooked to the loan") << nouveau << avril << true << true << 1;
        QTest::newRow("new, no") << nouveau << avril << false << true << 0;
        QTest::newRow("copy, yes") << int(ModeEmprunt::Copie) << avril << true << true << 1;
        QTest::newRow("modify never asks") << int(ModeEmprunt::Modification) << avril << true << false << 0;
        // Every instalment is already past, so no question is asked.
        QTest::newRow("every instalment past: nothing to schedule")
            << nouveau << QDate(2022, 1, 5) << true << false << 0;
    }
    void savingANewLoanOffersToScheduleItsRepayment() {
        QFETCH(int, mode);
        QFETCH(QDate, premiere);
        QFETCH(bool, oui);
        m_d->creeCompte(QStringLiteral("Compte courant"));
        const int existant = creeEmprunt(QStringLiteral("Ancien"));
        Repondeurs r;
        // Fixes the answer to the schedule question for this row.
        repondAuxQuestions(r, oui ? QDialogButtonBox::Yes : QDialogButtonBox::No);
        QString titre;
        r.surDialogue = [&](QDialog& d) {
            titre = d.windowTitle();
            enfant<QComboBox>(d, "cbCompte")->setEditText(QStringLiteral("Compte courant"));
            enfant<QPushButton>(d, "bEnregistrerQuitter")->click();
            return d.result();
        };
        const auto m = ModeEmprunt(mode);
        // A new loan starts from code 0; a copy or modification starts from the existing loan.
        TfProprietesEmprunt d(dossier(), m, m == ModeEmprunt::Nouveau ? 0 : existant);
        saisit(d, "eLibelleEmprunt", QStringLiteral("Appartement"));
        remplit(d, {"10000", "6", "12", ""});
        enfant<QPushButton>(d, "bCalculer")->click();
        // Set after Calculer, so the date the offer checks is this row's.
        enfant<TChampDate>(d, "dePremiereEcheance")->setDate(premiere);
        enfant<QPushButton>(d, "bOK")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QFETCH(bool, question);
        const QStringList questions = [&] {
            QStringList l;
            for (const BoiteVue& b : std::as_const(r.boites))
                l << b.instruction;
            return l;
        }();
        QCOMPARE(questions.contains(QStringLiteral(
                     "Voulez-vous créer l'opération de remboursement de cet emprunt dans l'échéancier ?")),
                 question);
        QTEST(int(m_d->compte("Echeances")), "echeances");
        const Emprunt e = *emprunts().RechercheEmprunt(d.CodeEmprunt());
        if (m_d->compte("Echeances") == 1) {
            QCOMPARE(titre, QStringLiteral("Planifier l'opération de remboursement d'emprunt"));
            QVERIFY(e.codeEcheance > 0);
            QCOMPARE(dossier().dmEcheances().RechercheEcheance(e.codeEcheance)->codeEmprunt, e.codeEmprunt);
            QCOMPARE(dossier().dmEcheances().RechercheEcheance(e.codeEcheance)->dateProchaineEcheance,
                     premiere);
        } else {
            QCOMPARE(e.codeEcheance, 0);
        }
    }

    // The column order and widths of the grid survive from one page to the next through the
    // dossier's parameters.
    void theGridKeepsItsLayout() {
        creeEmprunt();
        {
            TfrmEmprunts page(dossier(), nullptr);
            QHeaderView* entete = enfant<QTableView>(page, "cxgAmortissements")->horizontalHeader();
            // Moves logical column 5 to visual position 1, next to the first column.
            entete->moveSection(entete->visualIndex(5), 1);
            entete->resizeSection(5, 150);
            page.SauveDispositions(); // as the window does before it destroys its pages
        }
        TfrmEmprunts page(dossier(), nullptr);
        QHeaderView* entete = enfant<QTableView>(page, "cxgAmortissements")->horizontalHeader();
        QCOMPARE(entete->visualIndex(5), 1);
        QCOMPARE(entete->sectionSize(5), 150);
        // The layout was written to the dossier, under a parameter the page reads when it is built
        // again.
        QVERIFY(dossier().dmParametres().LitParametre(QStringLiteral("EMPRUNTS_COL_01")).has_value());
    }
};

// Creates the application object the widgets need, then runs every private slot, with init and
// cleanup around each one.
QTEST_MAIN(TestEmprunts)
#include "tst_Emprunts.moc"
