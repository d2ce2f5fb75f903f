#include "DossierOperations.h"
#include "accounts/ModeleLivreComptes.h"
#include "base/CacheBlocs.h"

#include <QTest>

// The model kit: rows read a block at a time and matched by code, and the roles a grid model
// answers for exports (code and raw value), on a real dossier.
class TestModeleGrille final : public QObject {
    Q_OBJECT

    struct Ligne {
        int code = 0;
    };

    // A cache over codes 1000..1000+n whose reader leaves out the codes in `absents` and counts
    // its calls.
    struct Fixture {
        QList<QList<int>> lectures;
        QSet<int> absents;
        TCacheBlocs<Ligne> cache{[this](const QList<int>& codes) {
                                     lectures.append(codes);
                                     QList<Ligne> lues;
                                     for (int c : codes)
                                         if (!absents.contains(c))
                                             lues.append(Ligne{c});
                                     return lues;
                                 },
                                 [](const Ligne& l) { return l.code; }};

        explicit Fixture(int n) {
            QList<int> codes;
            for (int i = 0; i < n; ++i)
                codes.append(1000 + i);
            cache.remplace(codes);
        }
    };

private Q_SLOTS:
    void lectureParBlocs_data() {
        QTest::addColumn<QList<int>>("rangs");
        QTest::addColumn<int>("lectures");
        constexpr int b = TCacheBlocs<Ligne>::kLignesParBloc;
        QTest::newRow("un bloc pour ses lignes") << QList<int>{0, 1, b - 1, 5} << 1;
        QTest::newRow("bloc suivant") << QList<int>{b - 1, b} << 2;
        QTest::newRow("retour sur un bloc lu") << QList<int>{0, 3 * b, 1} << 2;
        QTest::newRow("dernier bloc incomplet") << QList<int>{299, 290} << 1;
        QTest::newRow("hors liste, rien lu") << QList<int>{-1, 300} << 0;
    }
    void lectureParBlocs() {
        QFETCH(QList<int>, rangs);
        QFETCH(int, lectures);
        Fixture f(300);
        for (int rang : rangs) {
            const Ligne* l = f.cache.ligne(rang);
            if (rang < 0 || rang >= 300)
                QVERIFY(!l);
            else
                QCOMPARE(l ? l->code : -1, 1000 + rang);
        }
        QCOMPARE(f.lectures.size(), lectures);
        for (const QList<int>& lus : f.lectures)
            QVERIFY(lus.size() <= TCacheBlocs<Ligne>::kLignesParBloc);
    }

    // A row deleted since the codes were read is missing from the answer: its neighbours keep
    // their own rows, it shows nothing, and asking again does not read again and again.
    void ligneDisparue() {
        Fixture f(10);
        f.absents = {1003, 1009};
        QCOMPARE(f.cache.ligne(2)->code, 1002);
        QVERIFY(!f.cache.ligne(3));
        QVERIFY(!f.cache.ligne(9));
        QCOMPARE(f.cache.ligne(4)->code, 1004);
        QCOMPARE(f.lectures.size(), 1);
        f.cache.oublie();
        f.absents.clear();
        QCOMPARE(f.cache.ligne(3)->code, 1003);
        QCOMPARE(f.cache.code(3), 1003);
        QCOMPARE(f.cache.rang(1004), 4);
        QCOMPARE(f.cache.rang(42), -1);
    }

    // Past the rows it keeps, the cache forgets them and reads again what is shown.
    void memoireBornee() {
        const int n = TCacheBlocs<Ligne>::kLignesEnMemoire * 2;
        Fixture f(n);
        for (int r = 0; r < n; r += TCacheBlocs<Ligne>::kLignesParBloc)
            QCOMPARE(f.cache.ligne(r)->code, 1000 + r);
        const qsizetype avant = f.lectures.size();
        QCOMPARE(f.cache.ligne(0)->code, 1000);
        QCOMPARE(f.lectures.size(), avant + 1);
        f.cache.remplace({7});
        QCOMPARE(f.cache.taille(), 1);
        QCOMPARE(f.cache.ligne(0)->code, 7);
    }

    // The ledger answers the raw values an export reads, the row's code on every column, and
    // finds a row from its code; nothing for an operation deleted since the grid was filled.
    void rolesDuLivre() {
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Courant"));
        SaisieOperation debit = DossierOperations::saisie(compte, 1234.5);
        debit.dateOperation = QDate(2026, 3, 14);
        const int codeDebit = d.reserve(debit);
        SaisieOperation credit = DossierOperations::saisie(compte, 0.0, 0.1);
        credit.dateOperation = QDate(2026, 3, 15);
        const int codeCredit = d.reserve(credit);

        TModeleLivreComptes modele(d.dossier());
        FiltreLivre filtre;
        filtre.codeCompte = compte;
        modele.Charge(filtre);
        QCOMPARE(modele.rowCount(), 2);
        const QModelIndex iDebit = modele.indexCode(codeDebit, TModeleLivreComptes::ColDebit);
        QVERIFY(iDebit.isValid());
        QCOMPARE(iDebit.data(RoleValeur), QVariant(1234.5));
        QVERIFY(iDebit.data(Qt::DisplayRole).toString().startsWith(QStringLiteral("1\u00A0234,50")));
        QCOMPARE(iDebit.siblingAtColumn(TModeleLivreComptes::ColCredit).data(RoleValeur), QVariant());
        QCOMPARE(iDebit.siblingAtColumn(TModeleLivreComptes::ColDate).data(RoleValeur),
                 QVariant(QDate(2026, 3, 14)));
        const QModelIndex iCredit = modele.indexCode(codeCredit, TModeleLivreComptes::ColCredit);
        QCOMPARE(iCredit.data(RoleValeur), QVariant(0.1));
        for (int colonne = 0; colonne < TModeleLivreComptes::NombreColonnes; ++colonne)
            QCOMPARE(iCredit.siblingAtColumn(colonne).data(RoleCode), QVariant(codeCredit));
        QCOMPARE(modele.codeLigne(iCredit.row()), codeCredit);
        QVERIFY(!modele.indexCode(codeCredit + 1000).isValid());
        QCOMPARE(modele.codeLigne(-1), -1);

        TModeleLivreComptes avantSuppression(d.dossier());
        avantSuppression.Charge(filtre);
        d.operations().SupprimeOperation(codeCredit);
        const int rang = avantSuppression.ligneCode(codeCredit);
        QCOMPARE(avantSuppression.index(rang, TModeleLivreComptes::ColCredit).data(), QVariant());
        QCOMPARE(avantSuppression.indexCode(codeDebit, TModeleLivreComptes::ColDebit).data(RoleValeur),
                 QVariant(1234.5));
    }
};

QTEST_MAIN(TestModeleGrille)
#include "tst_ModeleGrille.moc"
