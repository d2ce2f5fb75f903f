/*
 * Exercises the schedule page through DossierEcheancier, which creates schedules in a test folder
 * and shows the page when ouvre is called. Its cellule and donnee helpers read the list model by
 * schedule code and column. The tests cover column text and roles, the next-occurrence rules, the
 * due envelope, the command pane and calendar, the stored column layout, and the reschedule and
 * delete commands. Settings are wiped before each test so that layouts and preferences stored by
 * one test do not carry over to the next.
 */
#include "EcheancierTest.h"
#include "base/TaskDialog.h"
#include "base/VoletCommandes.h"
#include "loans/LibEmprunts.h"
#include "schedule/CalendrierEcheances.h"
#include "schedule/ModeleEcheancier.h"

#include <QBrush>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QTextCharFormat>
#include <QToolButton>

// QTest::addColumn needs a registered metatype, and this registration lets std::optional<int> be a
// column in the next-occurrence data table.
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// The row commands that an empty list must disable; only these seven names are checked.
const QStringList kSansCommandeDeLigne = {
    QStringLiteral("aModifierOperation"),  QStringLiteral("aCopierOperation"),
    QStringLiteral("aSupprimerOperation"), QStringLiteral("aReplanifierOperation"),
    QStringLiteral("aSaisirOperation"),    QStringLiteral("aSaisirEcheances"),
    QStringLiteral("aImprimerEcheancier")};

} // namespace

// The schedule page: its list columns, calendar, pane, stored layout, and the commands that work
// on the list without a dialog of their own (delete, reschedule).
class TestEcheancier final : public QObject {
    Q_OBJECT

    ReglagesTest m_reglages;

private Q_SLOTS:
    void init() { ReglagesTest::efface(); }

    // Both schedules are monthly, from 11 May and 20 May 2024, so the date after the next falls in
    // June. Amounts carry their sign and two decimals: the debit of 42.5 shows as "-42,50" and the
    // transfer as "+100,00".
    void columnsShowWhatTheScheduleHolds_data() {
        QTest::addColumn<int>("colonne");
        QTest::addColumn<QString>("debit");    // the monthly debit of 42.5 with one sub-category line
        QTest::addColumn<QString>("virement"); // the transfer of 100
        QTest::newRow("next date") << int(TModeleEcheancier::ColDate) << QStringLiteral("11/05/2024")
                                   << QStringLiteral("20/05/2024");
        QTest::newRow("frequency") << int(TModeleEcheancier::ColPeriodicite)
                                   << QStringLiteral("Tous les mois") << QStringLiteral("Tous les mois");
        QTest::newRow("the date after the next")
            << int(TModeleEcheancier::ColEcheanceSuivante) << QStringLiteral("11/06/2024")
            << QStringLiteral("20/06/2024");
        QTest::newRow("signed amount")
            << int(TModeleEcheancier::ColMontant) << QStringLiteral("-42,50") << QStringLiteral("+100,00");
        QTest::newRow("categories") << int(TModeleEcheancier::ColCategories)
                                    << QStringLiteral("Loisirs : Sport") << QString();
        QTest::newRow("account, or both accounts of a transfer")
            << int(TModeleEcheancier::ColCompte) << QStringLiteral("Compte courant")
            << QStringLiteral("Compte courant -> Livret");
        QTest::newRow("currency symbol")
            << int(TModeleEcheancier::ColDevise) << QStringLiteral("€") << QStringLiteral("€");
        QTest::newRow("comment up to its first line")
            << int(TModeleEcheancier::ColCommentaires) << QStringLiteral("Club...") << QString();
    }
    void columnsShowWhatTheScheduleHolds() {
        QFETCH(int, colonne);
        Repondeurs r;
        DossierEcheancier d;
        const int debit =
            d.operation(QStringLiteral("Club"), QDate(2024, 5, 11), 42.5, PERIODICITE_MOIS, std::nullopt, {},
                        {{QStringLiteral("Loisirs"), QStringLiteral("Sport"), 42.5, {}, {}, {}}});
        // The comment is stored with a CRLF break, so the column shows only the text before it
        // followed by "...".
        d.preparation()
            .db()
            .prepare("UPDATE Echeances SET Commentaires = :C WHERE CodeEcheance = :Code")
            .bind(":C", QStringLiteral("Club\r\nsaison 2024"))
            .bind(":Code", debit)
            .exec();
        const int virement = d.virement(QStringLiteral("Epargne"), QDate(2024, 5, 20), 100.0);
        d.ouvre();
        QTEST(d.cellule(debit, colonne), "debit");
        QTEST(d.cellule(virement, colonne), "virement");
    }

    // Colours are fixed per type: C00000 for a debit, 008000 for a credit and 0000C0 for a
    // transfer. A negative amount passed to operation gives a credit, and 2000 is written with a
    // non-breaking space as the thousands separator.
    void amountsAreColouredByTypeAndTheCounterValueIsItalic() {
        Repondeurs r;
        DossierEcheancier d;
        const int debit = d.operation(QStringLiteral("Loyer"), QDate(2024, 6, 1), 700.0);
        const int credit = d.operation(QStringLiteral("Salaire"), QDate(2024, 6, 2), -2000.0);
        const int virement = d.virement(QStringLiteral("Epargne"), QDate(2024, 6, 3), 100.0);
        d.ouvre();
        const auto couleur = [&](int code) {
            return d.donnee(code, TModeleEcheancier::ColMontant, Qt::ForegroundRole).value<QBrush>().color();
        };
        QCOMPARE(couleur(debit), QColor(0xC0, 0x00, 0x00));
        QCOMPARE(couleur(credit), QColor(0x00, 0x80, 0x00));
        QCOMPARE(couleur(virement), QColor(0x00, 0x00, 0xC0));
        QCOMPARE(d.cellule(credit, TModeleEcheancier::ColMontant), QStringLiteral("+2\u00A0000,00"));
        // Only the transfer carries an icon in the transfer column.
        QVERIFY(!d.donnee(virement, TModeleEcheancier::ColVirement, Qt::DecorationRole).isNull());
        QVERIFY(d.donnee(debit, TModeleEcheancier::ColVirement, Qt::DecorationRole).isNull());
        QVERIFY(d.donnee(debit, TModeleEcheancier::ColContrevaleur, Qt::FontRole).value<QFont>().italic());
        QVERIFY(!d.grille()->isColumnHidden(TModeleEcheancier::ColContrevaleur));
        d.fenetre().dossier().dmParametres().preferences.affichageContrevaleur = false;
        // The column's visibility is checked again only after the page is refreshed with the
        // preference turned off.
        d.page().Rafraichit();
        QVERIFY(d.grille()->isColumnHidden(TModeleEcheancier::ColContrevaleur));
    }

    // Every schedule starts on 30 April 2024. A count of 1 means the current occurrence is the
    // last, so no later date is shown. An end date of 29 May falls before the monthly candidate of
    // 30 May and hides it, while an end date of exactly 30 May keeps it, so the end date is
    // inclusive.
    void nextOccurrenceColumnFollowsTheEngine_data() {
        QTest::addColumn<int>("periodicite");
        QTest::addColumn<std::optional<int>>("restantes");
        QTest::addColumn<QDate>("derniere");
        QTest::addColumn<QString>("suivante");
        QTest::newRow("a count of 1 shows none")
            << PERIODICITE_MOIS << std::optional<int>(1) << QDate() << QString();
        QTest::newRow("a count of 2 shows it")
            << PERIODICITE_MOIS << std::optional<int>(2) << QDate() << QStringLiteral("30/05/2024");
        QTest::newRow("a one-off schedule shows none")
            << PERIODICITE_UNIQUE << std::optional<int>() << QDate() << QString();
        QTest::newRow("an end date before the candidate shows none")
            << PERIODICITE_MOIS << std::optional<int>() << QDate(2024, 5, 29) << QString();
        QTest::newRow("an end date on the candidate shows it")
            << PERIODICITE_MOIS << std::optional<int>() << QDate(2024, 5, 30) << QStringLiteral("30/05/2024");
        QTest::newRow("yearly from 30 April")
            << PERIODICITE_AN << std::optional<int>() << QDate() << QStringLiteral("30/04/2025");
    }
    void nextOccurrenceColumnFollowsTheEngine() {
        QFETCH(int, periodicite);
        QFETCH(std::optional<int>, restantes);
        QFETCH(QDate, derniere);
        Repondeurs r;
        DossierEcheancier d;
        const int code = d.operation(QStringLiteral("Abonnement"), QDate(2024, 4, 30), 10.0, periodicite,
                                     restantes, derniere);
        d.ouvre();
        QTEST(d.cellule(code, TModeleEcheancier::ColEcheanceSuivante), "suivante");
    }

    // 12 May is marked and 13 May is not, so the cut-off lies between these two days for the
    // folder's clock. An end date before the next date removes the mark even from a missed
    // schedule.
    void theEnvelopeMarksDueSchedulesOnly_data() {
        QTest::addColumn<QDate>("prochaine");
        QTest::addColumn<QDate>("derniere");
        QTest::addColumn<bool>("due");
        QTest::newRow("missed") << QDate(2024, 5, 1) << QDate() << true;
        QTest::newRow("within the N days") << QDate(2024, 5, 12) << QDate() << true;
        QTest::newRow("N days ahead is not yet due") << QDate(2024, 5, 13) << QDate() << false;
        QTest::newRow("an ended schedule is never due") << QDate(2024, 5, 1) << QDate(2024, 4, 30) << false;
    }
    void theEnvelopeMarksDueSchedulesOnly() {
        QFETCH(QDate, prochaine);
        QFETCH(QDate, derniere);
        QFETCH(bool, due);
        Repondeurs r;
        DossierEcheancier d;
        const int code =
            d.operation(QStringLiteral("Loyer"), prochaine, 700.0, PERIODICITE_MOIS, std::nullopt, derniere);
        d.ouvre();
        QCOMPARE(!d.donnee(code, TModeleEcheancier::ColEnveloppe, Qt::DecorationRole).isNull(), due);
    }

    void anEmptyListDisablesEveryCommandButTheTwoNewOnes() {
        Repondeurs r;
        DossierEcheancier d;
        // An empty folder gives a list with no rows and therefore no selection for the row
        // commands.
        d.ouvre();
        QCOMPARE(d.grille()->model()->rowCount(), 0);
        for (const QString& nom : kSansCommandeDeLigne)
            QVERIFY2(!d.page().findChild<QAction*>(nom)->isEnabled(), qPrintable(nom));
        d.fenetre().close();
    }

    // Each group's title is read from its tool button, and the schedule calendar lives inside the
    // first group. The hide button toggles the whole command pane.
    void thePaneHasItsThreeGroupsAndFolds() {
        Repondeurs r;
        DossierEcheancier d;
        d.ouvre();
        QStringList groupes;
        for (const char* nom : {"gpEcheancier", "gpPaiementsPlanifies", "gpEcheances"})
            groupes
                << d.page().findChild<TGroupeVolet*>(QLatin1String(nom))->findChild<QToolButton*>()->text();
        QCOMPARE(groupes,
                 (QStringList{QStringLiteral("Echéancier"), QStringLiteral("Mes paiements planifiés"),
                              QStringLiteral("Mes échéances")}));
        QVERIFY(d.page()
                    .findChild<TGroupeVolet*>(QStringLiteral("gpEcheancier"))
                    ->findChild<TCalendrierEcheances*>());
        auto* volet = d.page().findChild<TVoletCommandes*>();
        auto* masquer = d.page().findChild<QToolButton*>(QStringLiteral("tbxMasquerMenu"));
        QCOMPARE(masquer->toolTip(), QStringLiteral("Afficher ou masquer le volet de commandes"));
        masquer->click();
        QVERIFY(volet->isHidden());
        masquer->click();
        QVERIFY(!volet->isHidden());
    }

    // With no explicit selection the calendar already sits on the first schedule's date. Selecting
    // the August row moves both the date and the month shown, and the tooltip and the day label
    // list that day's schedules.
    void theCalendarFollowsTheSelectedRow() {
        Repondeurs r;
        DossierEcheancier d;
        const int mai = d.operation(QStringLiteral("Loyer"), QDate(2024, 5, 28), 700.0);
        const int aout = d.operation(QStringLiteral("Assurance"), QDate(2024, 8, 14), 300.0);
        d.ouvre();
        auto* calendrier = d.page().findChild<TCalendrierEcheances*>();
        QCOMPARE(calendrier->firstDayOfWeek(), Qt::Monday);
        QCOMPARE(calendrier->locale().language(), QLocale::French);
        QCOMPARE(calendrier->selectedDate(), QDate(2024, 5, 28));
        QVERIFY(d.page().SelectionneEcheance(aout));
        QCOMPARE(calendrier->selectedDate(), QDate(2024, 8, 14));
        QCOMPARE(calendrier->monthShown(), 8);
        QCOMPARE(calendrier->echeancesDuJour(QDate(2024, 8, 14)).size(), 1);
        QCOMPARE(calendrier->echeancesDuJour(QDate(2024, 8, 14)).at(0).libelle, QStringLiteral("Assurance"));
        QCOMPARE(calendrier->dateTextFormat(QDate(2024, 8, 14)).toolTip(), QStringLiteral("Assurance"));
        QCOMPARE(d.page().findChild<QLabel*>(QStringLiteral("lEcheancesJour"))->text(),
                 QStringLiteral("• Assurance"));
        // Going back to May and emitting a click on the 28th selects the schedule due that day, so
        // the link between calendar and list runs both ways.
        calendrier->setCurrentPage(2024, 5);
        Q_EMIT calendrier->clicked(QDate(2024, 5, 28));
        QCOMPARE(d.page().EcheanceSelectionnee(), mai);
    }

    void theLayoutIsKeptUnderItsGridName() {
        Repondeurs r;
        DossierEcheancier d;
        d.ouvre();
        QHeaderView* entete = d.grille()->horizontalHeader();
        // ColLibelle is moved to visual position 0 and given a width of 333. Both are saved when
        // the file is closed and must be restored when it is reopened.
        entete->moveSection(entete->visualIndex(TModeleEcheancier::ColLibelle), 0);
        entete->resizeSection(TModeleEcheancier::ColLibelle, 333);
        d.fenetre().FermeFichier(false);
        QVERIFY(d.fenetre().OuvreFichier(d.chemin()));
        // The saved layout is stored as parameters named ECHEANCIER_COL_nn, where the entry for
        // visual position 0 holds the field name of the column shown there.
        std::optional<TdmParametres::Valeur> premiere =
            d.fenetre().dossier().dmParametres().LitParametre(QStringLiteral("ECHEANCIER_COL_00"));
        QVERIFY(premiere);
        QCOMPARE(premiere->texte, std::optional<QString>(QStringLiteral("LibelleEcheance")));
        entete = d.grille()->horizontalHeader();
        QCOMPARE(entete->logicalIndex(0), int(TModeleEcheancier::ColLibelle));
        QCOMPARE(entete->sectionSize(TModeleEcheancier::ColLibelle), 333);
    }

    void rescheduleIsRefused_data() {
        QTest::addColumn<bool>("emprunt");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("instruction");
        QTest::newRow("a count of 1 has no next occurrence")
            << false << QStringLiteral("Replanifier une échéance")
            << QStringLiteral("Cette opération planifiée n'a pas de prochaine échéance");
        QTest::newRow("a loan schedule")
            << true << QStringLiteral("Echéance de remboursement d'emprunt")
            << QStringLiteral("Les échéances de remboursement d'emprunt ne sont pas "
                              "replanifiables");
    }
    void rescheduleIsRefused() {
        QFETCH(bool, emprunt);
        Repondeurs r;
        DossierEcheancier d;
        // The plain schedule has a count of 1, which leaves nothing to move to; for the loan row
        // it is replaced by the loan's schedule.
        int code = d.operation(QStringLiteral("Dernière"), QDate(2024, 6, 1), 10.0, PERIODICITE_MOIS, 1);
        if (emprunt) {
            Emprunt e;
            e.libelleEmprunt = QStringLiteral("Voiture");
            e.codeDevise = QStringLiteral("EUR");
            e.montantEmprunte = 1000.0;
            e.tauxNominalAnnuel = 12.0;
            e.nombreEcheances = 3;
            e.montantEcheance = 340.02;
            e.datePremiereEcheance = QDate(2024, 6, 15);
            // A loan of 1000 at 12% a year repaid in 3 payments of 340.02 from 15 June 2024, whose
            // prepared schedule is given an account and then stored.
            QVERIFY(d.preparation().dmEmprunts().EnregistreEmprunt(e, ModeEmprunt::Nouveau, {}).accepte());
            std::optional<ValeursOperationPlanifiee> v =
                d.echeances().PrepareRemboursementEmprunt(e.codeEmprunt);
            v->libelleCompte = QStringLiteral("Compte courant");
            code = d.echeances().EnregistreOperationPlanifiee(*v).valeur;
        }
        d.ouvre();
        QVERIFY(d.page().SelectionneEcheance(code));
        const QDate avant = d.echeances().RechercheEcheance(code)->dateProchaineEcheance;
        d.action("aReplanifierOperation")->trigger();
        QCOMPARE(r.boites.size(), 1);
        QTEST(r.boites[0].titre, "titre");
        QTEST(r.boites[0].instruction, "instruction");
        // A refusal must leave the next date untouched.
        QCOMPARE(d.echeances().RechercheEcheance(code)->dateProchaineEcheance, avant);
    }

    void rescheduleAsksWithTheDateAndYesMovesOneStep_data() {
        QTest::addColumn<bool>("oui");
        QTest::newRow("yes moves the schedule and keeps its count") << true;
        QTest::newRow("no leaves it") << false;
    }
    void rescheduleAsksWithTheDateAndYesMovesOneStep() {
        QFETCH(bool, oui);
        Repondeurs r;
        r.surBoite = [oui](TaskDialog&) { return oui ? QDialogButtonBox::Yes : QDialogButtonBox::No; };
        DossierEcheancier d;
        // An earlier schedule listed on 2 May means the target is not the only row, so selection
        // by code and its survival after the list reloads are both exercised.
        d.operation(QStringLiteral("Autre"), QDate(2024, 5, 2), 10.0);
        const int code = d.operation(QStringLiteral("Loyer"), QDate(2024, 5, 31), 700.0, PERIODICITE_MOIS, 2);
        d.ouvre();
        QVERIFY(d.page().SelectionneEcheance(code));
        d.action("aReplanifierOperation")->trigger();
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites[0].titre, QStringLiteral("Replanifier une échéance"));
        // Moving 31 May by one month gives 30 June, because June has only 30 days.
        QCOMPARE(r.boites[0].instruction,
                 QStringLiteral("Confirmez-vous la planification de cette échéance au 30/06/2024 ?"));
        QCOMPARE(r.boites[0].texte, QStringLiteral("L'échéance sera planifiée à cette nouvelle date et "
                                                   "l'échéance en cours ne sera pas saisie."));
        const std::optional<Echeance> apres = d.echeances().RechercheEcheance(code);
        QCOMPARE(apres->dateProchaineEcheance, oui ? QDate(2024, 6, 30) : QDate(2024, 5, 31));
        // The remaining count stays at 2 whether or not the move is accepted.
        QCOMPARE(apres->echeancesRestantes, std::optional<int>(2));
        QCOMPARE(d.page().EcheanceSelectionnee(), code);
        QCOMPARE(d.cellule(code, TModeleEcheancier::ColDate),
                 oui ? QStringLiteral("30/06/2024") : QStringLiteral("31/05/2024"));
        QVERIFY(d.grille()->hasFocus() || !QApplication::focusWidget());
    }

    // The check box in the question turns the preference off whichever button is pressed. Without
    // the preference, the schedule is deleted without any question.
    void deleteAsksUnderItsPreference_data() {
        QTest::addColumn<bool>("confirmer");
        QTest::addColumn<bool>("oui");
        QTest::addColumn<bool>("coche");
        QTest::addColumn<bool>("supprimee");
        QTest::addColumn<bool>("confirmerApres");
        QTest::newRow("yes deletes") << true << true << false << true << true;
        QTest::newRow("no keeps it") << true << false << false << false << true;
        QTest::newRow("the check box turns the question off") << true << true << true << true << false;
        QTest::newRow("the check box also counts with no") << true << false << true << false << false;
        QTest::newRow("without the preference nothing is asked") << false << false << false << true << false;
    }
    void deleteAsksUnderItsPreference() {
        QFETCH(bool, confirmer);
        QFETCH(bool, oui);
        QFETCH(bool, coche);
        Repondeurs r;
        // The verification box is set before answering, as a user would tick it before pressing a
        // button.
        r.surBoite = [oui, coche](TaskDialog& t) {
            t.setVerificationCochee(coche);
            return oui ? QDialogButtonBox::Yes : QDialogButtonBox::No;
        };
        DossierEcheancier d;
        const int code =
            d.operation(QStringLiteral("Loyer"), QDate(2024, 6, 1), 700.0, PERIODICITE_MOIS, std::nullopt, {},
                        {{QStringLiteral("Loisirs"), QStringLiteral("Sport"), 700.0, {}, {}, {}}});
        d.ouvre();
        // The preference is set after the page opens and is still honoured when the delete command
        // runs.
        d.fenetre().dossier().dmParametres().preferences.saisieConfSupprEcheance = confirmer;
        d.action("aSupprimerOperation")->trigger();
        QCOMPARE(r.boites.size(), confirmer ? 1 : 0);
        if (confirmer) {
            QCOMPARE(r.boites[0].titre, QStringLiteral("Supprimer une échéance"));
            QCOMPARE(r.boites[0].instruction,
                     QStringLiteral("Confirmez-vous la suppression de cette échéance ?"));
            QCOMPARE(r.boites[0].texte,
                     QStringLiteral("En supprimant cette échéance, vous ne serez plus averti lorsque cette "
                                    "recette ou cette dépense se réalisera dans l'avenir."));
            QCOMPARE(r.boites[0].verification, QStringLiteral("Ne plus afficher ce message à l'avenir"));
        }
        // Deletion is checked both in storage and in the list's row count.
        QTEST(!d.echeances().RechercheEcheance(code).has_value(), "supprimee");
        QTEST(d.fenetre().dossier().dmParametres().preferences.saisieConfSupprEcheance, "confirmerApres");
        QTEST(d.grille()->model()->rowCount() == 0, "supprimee");
    }
};

QTEST_MAIN(TestEcheancier)
#include "tst_Echeancier.moc"
