#include "DossierOperations.h"
#include "accounts/RequetesLivre.h"
#include "lists/LibCategories.h"

#include <QTest>
#include <memory>

Q_DECLARE_METATYPE(FiltreLivre)
Q_DECLARE_METATYPE(RechercheLivre)

// The ledger's queries: the filter with its bound values, the rows and their calculated
// columns, the selection totals, the next match of a search and the balances at an operation.
class TestRequetesLivre final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DossierOperations> m_d;
    int m_compte = 0;
    int m_autre = 0;
    QMap<QString, int> m_ops; // by name

    int op(const char* nom) const { return m_ops.value(QLatin1String(nom)); }
    static QStringList liste(std::initializer_list<const char*> noms) {
        QStringList l;
        for (const char* n : noms)
            l << QLatin1String(n);
        return l;
    }

    DossierOperations& d() { return *m_d; }
    TRequetesLivre requetes() { return d().dossier().requetesLivre(); }

    int reserve(const QString& nom, const QDate& date, double debit, double credit, const QString& tiers,
                const QString& paiement = QString(), const QString& commentaire = QString(),
                const QList<SaisieLigneVentilation>& ventilation = {}) {
        SaisieOperation s = DossierOperations::saisie(m_compte, debit, credit);
        s.dateOperation = date;
        s.libelleTiers = tiers;
        s.modePaiement = paiement;
        s.commentaires = commentaire;
        s.ventilation = ventilation;
        const int code = d().reserve(s);
        m_ops.insert(nom, code);
        return code;
    }
    static SaisieLigneVentilation ligne(const QString& categorie, const QString& sous, double debit) {
        return {categorie, sous, debit, {}, {}, std::nullopt};
    }
    QStringList noms(const QVector<int>& codes) {
        QStringList n;
        for (int c : codes)
            n << m_ops.key(c);
        return n;
    }
    FiltreLivre filtre() {
        FiltreLivre f;
        f.codeCompte = m_compte;
        return f;
    }

private Q_SLOTS:
    void init() {
        m_d = std::make_unique<DossierOperations>(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
        m_ops.clear();
        TdmCategories& categories = d().dossier().dmCategories();
        categories.CreeCategorieChemin(QStringLiteral("Loisirs:Cinéma"), CATEGORIE_DEPENSE);
        categories.CreeCategorieChemin(QStringLiteral("Loisirs:Sport"), CATEGORIE_DEPENSE);
        m_compte = d().creeCompte(QStringLiteral("Compte courant"), 100.0);
        m_autre = d().creeCompte(QStringLiteral("Livret"), 0.0);
        reserve(QStringLiteral("janvier"), QDate(2024, 1, 31), 20.0, 0, QStringLiteral("Boulangerie Été"),
                QStringLiteral("Carte bancaire"), QStringLiteral("Pain\net croissants"),
                {ligne(QStringLiteral("Loisirs"), QStringLiteral("Cinéma"), 20.0)});
        reserve(QStringLiteral("fevrier1"), QDate(2024, 2, 1), 0, 1500.0, QStringLiteral("Employeur"),
                QStringLiteral("Virement"), QStringLiteral("Salaire"));
        reserve(QStringLiteral("fevrier2"), QDate(2024, 2, 29), 35.5, 0, QStringLiteral("Cinéma Lux"),
                QStringLiteral("Chèque"), QString(),
                {ligne(QString(), QString(), 0), ligne(QStringLiteral("Loisirs"), QString(), 35.5)});
        reserve(QStringLiteral("mars1"), QDate(2024, 3, 2), 60.0, 0, QStringLiteral("Club de sport"),
                QStringLiteral("Prélèvement"), QString(),
                {ligne(QStringLiteral("Loisirs"), QStringLiteral("Sport"), 40.0),
                 ligne(QStringLiteral("Loisirs"), QStringLiteral("Cinéma"), 20.0)});
        reserve(QStringLiteral("mars2"), QDate(2024, 3, 2), 10.0, 0, QStringLiteral("boulangerie été"),
                QStringLiteral("Espèces"));
        reserve(QStringLiteral("annulee"), QDate(2024, 3, 10), 200.0, 0, QStringLiteral("Garage"),
                QStringLiteral("Chèque"));
        d().operations().AnnuleOperation(m_ops.value(QStringLiteral("annulee")));
        d().operations().PointeOperation(m_ops.value(QStringLiteral("fevrier1")));
        SaisieOperation autre = DossierOperations::saisie(m_autre, 5.0);
        d().reserve(autre);
    }
    void cleanup() { m_d.reset(); }

    void theFilterKeepsWhatItSays_data() {
        QTest::addColumn<FiltreLivre>("critere");
        QTest::addColumn<QStringList>("attendus");
        const QStringList tous = liste({"janvier", "fevrier1", "fevrier2", "mars1", "mars2", "annulee"});
        QTest::newRow("no criterion lists every state, by date then code") << FiltreLivre() << tous;
        FiltreLivre f;
        f.debits = true;
        QTest::newRow("debits only") << f << liste({"janvier", "fevrier2", "mars1", "mars2", "annulee"});
        f = {};
        f.credits = true;
        QTest::newRow("credits only") << f << liste({"fevrier1"});
        f = {};
        f.dateDebut = QDate(2024, 2, 1);
        f.dateFin = QDate(2024, 2, 29);
        QTest::newRow("a real month, both ends included") << f << liste({"fevrier1", "fevrier2"});
        f = {};
        f.montantMinimum = 20.0;
        f.montantMaximum = 60.0;
        QTest::newRow("amount bounds on the positive amount") << f << liste({"janvier", "fevrier2", "mars1"});
        f = {};
        f.etats = {ETAT_ANNULEE, ETAT_POINTEE};
        QTest::newRow("two state boxes") << f << liste({"fevrier1", "annulee"});
        f = {};
        f.tiers = QStringLiteral("BOULANGERIE ÉTÉ");
        QTest::newRow("payee contains, case ignored also on accents") << f << liste({"janvier", "mars2"});
        f = {};
        f.paiement = QStringLiteral("chè");
        QTest::newRow("payment method contains") << f << liste({"fevrier2", "annulee"});
        f = {};
        f.commentaire = QStringLiteral("croissant");
        QTest::newRow("comment contains, past its first line") << f << liste({"janvier"});
        f = {};
        f.tiers = QStringLiteral("boulangerie");
        f.montantMaximum = 15.0;
        f.debits = true;
        QTest::newRow("payee with direction and amount") << f << liste({"mars2"});
        f = {};
        f.paiement = QStringLiteral("chèque");
        f.etats = {ETAT_ANNULEE};
        QTest::newRow("payment method with a state box") << f << liste({"annulee"});
        f = {};
        f.tiers = QStringLiteral("e");
        f.codeCategorie = 1; // replaced by the row's own look-up below
        QTest::newRow("payee with a category reads the split lines") << f << liste({"janvier", "mars1"});
        f = {};
        f.tiers = QStringLiteral("'; DROP TABLE Operations;--");
        QTest::newRow("a hostile payee text finds nothing") << f << QStringList();
        f = {};
        f.tiers = QStringLiteral("%");
        QTest::newRow("a percent sign is a plain character") << f << QStringList();
    }
    void theFilterKeepsWhatItSays() {
        QFETCH(FiltreLivre, critere);
        critere.codeCompte = m_compte;
        if (critere.codeCategorie != 0) {
            TdmCategories& categories = d().dossier().dmCategories();
            critere.codeCategorie = categories.CodeSousCategorieParLibelle(
                categories.CodeCategorieParLibelle(QStringLiteral("Loisirs")), QStringLiteral("Cinéma"));
        }
        QTEST(noms(requetes().CodesOperations(critere)), "attendus");
        QCOMPARE(d().compte("Operations"), 7);
    }

    void aCategoryFilterMatchesItsOwnLinesOnly() {
        TdmCategories& categories = d().dossier().dmCategories();
        const int loisirs = categories.CodeCategorieParLibelle(QStringLiteral("Loisirs"));
        const int cinema = categories.CodeSousCategorieParLibelle(loisirs, QStringLiteral("Cinéma"));
        FiltreLivre f = filtre();
        f.codeCategorie = loisirs;
        QCOMPARE(noms(requetes().CodesOperations(f)), liste({"fevrier2"}));
        f.codeCategorie = cinema;
        QCOMPARE(noms(requetes().CodesOperations(f)), (liste({"janvier", "mars1"})));
        f.codeCompte = 0;
        QVERIFY(requetes().CodesOperations(f).isEmpty());
    }

    void rowsCarryTheirCalculatedColumns() {
        const QList<LigneLivre> lignes =
            requetes().DonneLignes({op("janvier"), op("fevrier2"), op("mars1"), op("mars2"), 9999});
        QCOMPARE(lignes.size(), 4);
        QCOMPARE(lignes.at(0).libelleCategorie, QStringLiteral("Loisirs : Cinéma"));
        QCOMPARE(lignes.at(0).commentairesTexte(), QStringLiteral("Pain..."));
        // Its first grid row was left empty.
        QCOMPARE(lignes.at(1).libelleCategorie, QStringLiteral("Loisirs"));
        QCOMPARE(lignes.at(2).libelleCategorie, QStringLiteral("(Plusieurs catégories)"));
        QCOMPARE(lignes.at(3).libelleCategorie, QString());
        QCOMPARE(lignes.at(3).commentairesTexte(), QString());
        QCOMPARE(lignes.at(1).sensOperation, SENS_DEBIT);
        QCOMPARE(lignes.at(1).montantDeviseCompte, 35.5);
        QVERIFY(!requetes().DonneLigne(9999));
    }

    void theCategoryTextDoesNotDependOnTheLineNumbers() {
        const auto renumerote = [this](const char* nom, int ancien, int nouveau) {
            d().db()
                .prepare(
                    "UPDATE Ventilation SET NumeroLigne = :Nouveau WHERE NumeroLigne = :Ancien AND "
                    "CodeVentilation = (SELECT CodeVentilation FROM Operations WHERE CodeOperation = :Code)")
                .bind(":Nouveau", nouveau)
                .bind(":Ancien", ancien)
                .bind(":Code", op(nom))
                .exec();
        };
        renumerote("janvier", 1, 5);
        renumerote("mars1", 2, 5);
        renumerote("mars1", 1, 2);
        const QList<LigneLivre> lignes = requetes().DonneLignes({op("janvier"), op("mars1")});
        QCOMPARE(lignes.at(0).libelleCategorie, QStringLiteral("Loisirs : Cinéma"));
        QCOMPARE(lignes.at(1).libelleCategorie, QStringLiteral("(Plusieurs catégories)"));
        const QList<SaisieLigneVentilation> mars = d().dossier().dmVentilation().ChargeVentilation(
            d().operations().DonneOperation(op("mars1"))->codeVentilation);
        QCOMPARE(mars.size(), 2);
        QCOMPARE(mars.at(0).sousCategorie, QStringLiteral("Sport"));
        QCOMPARE(mars.at(1).sousCategorie, QStringLiteral("Cinéma"));
    }

    void totalsLeaveCancelledOperationsOut() {
        const TotauxLivre t = requetes().Totaux(filtre());
        QCOMPARE(t.debit, 125.5);
        QCOMPARE(t.credit, 1500.0);
        QCOMPARE(t.solde(), 1374.5);
        FiltreLivre f = filtre();
        f.debits = true;
        QCOMPARE(requetes().Totaux(f).credit, 0.0);
    }

    // The folded texts the filters read follow every write: a payee changed, an operation
    // cancelled (the totals), one deleted, one moved to another account.
    void theFoldedTextsFollowEveryWrite() {
        FiltreLivre f = filtre();
        f.tiers = QStringLiteral("BOULANGERIE");
        QCOMPARE(noms(requetes().CodesOperations(f)), liste({"janvier", "mars2"}));
        QCOMPARE(requetes().Totaux(f).debit, 30.0);

        SaisieOperation s = DossierOperations::saisie(m_compte, 10.0);
        s.mode = ModeSaisie::Modification;
        s.codeOperation = op("mars2");
        s.dateOperation = QDate(2024, 3, 2);
        s.libelleTiers = QStringLiteral("Marché");
        d().reserve(s);
        QCOMPARE(noms(requetes().CodesOperations(f)), liste({"janvier"}));
        f.tiers = QStringLiteral("MARCHÉ");
        QCOMPARE(noms(requetes().CodesOperations(f)), liste({"mars2"}));

        d().operations().AnnuleOperation(op("mars2"));
        QCOMPARE(requetes().Totaux(f).debit, 0.0);
        d().operations().SupprimeOperation(op("mars2"));
        QVERIFY(requetes().CodesOperations(f).isEmpty());
        QVERIFY(d().dossier().VerifieIntegrite().isEmpty());
    }

    // A dossier written without the folded texts (an earlier version) gets them at its next
    // opening; one whose texts no longer match its operations is reported, and repaired.
    void theFoldedTextsAreBuiltAndRepaired() {
        Database& db = d().db();
        for (const char* instruction :
             {"DROP TRIGGER \"Operations.TextesAjout\"", "DROP TABLE TextesOperations"})
            db.execute(instruction);
        const QString chemin = d().dossier().chemin();
        d().dossier().FermeFichier();
        QCOMPARE(d().dossier().OuvreFichier(chemin).etat, EtatOuverture::Ouvert);
        FiltreLivre f = filtre();
        f.tiers = QStringLiteral("boulangerie été");
        QCOMPARE(noms(requetes().CodesOperations(f)), liste({"janvier", "mars2"}));
        QVERIFY(d().dossier().VerifieIntegrite().isEmpty());

        d().db()
            .prepare("DELETE FROM TextesOperations WHERE CodeOperation = :Code")
            .bind(":Code", op("janvier"))
            .exec();
        QCOMPARE(d().dossier().VerifieIntegrite().size(), 1);
        QVERIFY(d().dossier().RepareFichier().accepte());
        QVERIFY(d().dossier().VerifieIntegrite().isEmpty());
        QCOMPARE(noms(requetes().CodesOperations(f)), liste({"janvier", "mars2"}));
    }

    void searchFindsTheNextMatch_data() {
        QTest::addColumn<RechercheLivre>("recherche");
        QTest::addColumn<QString>("depuis");
        QTest::addColumn<bool>("enAvant");
        QTest::addColumn<QString>("attendu");
        RechercheLivre r;
        r.texte = QStringLiteral("boulangerie");
        QTest::newRow("backward from the last row, case ignored") << r << "annulee" << false << "mars2";
        QTest::newRow("backward from that match finds the older one") << r << "mars2" << false << "janvier";
        QTest::newRow("backward past the first match ends") << r << "janvier" << false << "";
        QTest::newRow("forward from the first row") << r << "janvier" << true << "mars2";
        r.texte = QStringLiteral("Boulangerie");
        r.respecterCasse = true;
        QTest::newRow("case significant skips the lower-case payee") << r << "annulee" << false << "janvier";
        r = {};
        r.texte = QStringLiteral("35,50");
        r.tiers = r.commentaires = r.modePaiement = r.numeroCheque = false;
        r.montantDebit = true;
        QTest::newRow("a debit amount read as a French number") << r << "janvier" << true << "fevrier2";
        r.montantDebit = false;
        r.montantCredit = true;
        QTest::newRow("the same amount as a credit matches nothing") << r << "janvier" << true << "";
        r = {};
        r.texte = QStringLiteral("02/03/2024");
        r.tiers = r.commentaires = r.modePaiement = r.numeroCheque = false;
        r.date = true;
        QTest::newRow("a date equal to the text, same-date rows by code")
            << r << "janvier" << true << "mars1";
        r.texte.clear();
        QTest::newRow("an empty text matches nothing") << r << "janvier" << true << "";
    }
    void searchFindsTheNextMatch() {
        QFETCH(RechercheLivre, recherche);
        QFETCH(QString, depuis);
        QFETCH(bool, enAvant);
        const int code = m_ops.value(depuis);
        const PositionLivre position{d().operations().DonneOperation(code)->dateOperation, code};
        QTEST(m_ops.key(requetes().RechercheSuivante(filtre(), recherche, position, enAvant), QString()),
              "attendu");
    }

    void balancesAtAnOperation() {
        // The stored balances: 100 - 20 + 1500 - 35.5 - 60 - 10 = 1474.5 current and future,
        // 1600 cleared; six operations, the cancelled one included.
        const auto soldes = [this](const char* nom) {
            const int code = m_ops.value(QLatin1String(nom));
            return requetes().SoldesAOperation(m_compte,
                                               {d().operations().DonneOperation(code)->dateOperation, code});
        };
        SoldesADate s = soldes("annulee");
        QCOMPARE(s.soldes.soldeEnCours, 1474.5);
        QCOMPARE(s.soldes.soldePointe, 1600.0);
        QCOMPARE(s.soldes.soldeAVenir, 1474.5);
        QCOMPARE(s.soldes.nombreOperations, 6);
        s = soldes("mars2"); // followed by the cancelled one only: same balances, one operation less
        QCOMPARE(s.soldes.soldeEnCours, 1474.5);
        QCOMPARE(s.soldes.nombreOperations, 5);
        s = soldes("mars1"); // same date as mars2, smaller code: mars2 is later
        QCOMPARE(s.soldes.soldeEnCours, 1484.5);
        QCOMPARE(s.soldes.nombreOperations, 4);
        s = soldes("janvier");
        QCOMPARE(s.soldes.soldeEnCours, 80.0);
        QCOMPARE(s.soldes.soldePointe, 100.0);
        QCOMPARE(s.soldes.nombreOperations, 1);
        QCOMPARE(requetes().SoldesAOperation(9999, {QDate(2024, 1, 1), 1}).soldes.nombreOperations, 0);
    }

    void atDateAlertsAndTheReconciliationCompareToTheCent_data() {
        QTest::addColumn<double>("solde");
        QTest::addColumn<bool>("alerte");
        QTest::newRow("equal to the minimum is an alert") << 50.0 << true;
        QTest::newRow("a float drift above the minimum is still equal") << 50.0 + 1e-12 << true;
        QTest::newRow("a cent above the minimum is not") << 50.01 << false;
        QTest::newRow("equal to the maximum is an alert") << 500.0 << true;
        QTest::newRow("between the limits") << 200.0 << false;
    }
    void atDateAlertsAndTheReconciliationCompareToTheCent() {
        QFETCH(double, solde);
        QTEST(SoldeADateEnAlerte(solde, 50.0, 500.0), "alerte");
        QVERIFY(!SoldeADateEnAlerte(solde, std::nullopt, std::nullopt));
        QCOMPARE(ResteAPointer(0.1 + 0.2, 0.3), 0.0);
        QCOMPARE(ResteAPointer(std::nullopt, 123.0), 0.0);
        QCOMPARE(ResteAPointer(100.0, 99.99), 0.01);
    }
};

QTEST_GUILESS_MAIN(TestRequetesLivre)
#include "tst_RequetesLivre.moc"
