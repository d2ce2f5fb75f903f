/*
 * Checks the comptes command on dossiers built with DossierOperations, which creates accounts and
 * entries directly. Each test closes the dossier before running the program through LanceCli, and
 * the first test reopens it afterwards to read the stored accounts back. The tab-separated form is
 * compared field by field with those stored accounts and with exact expected lines. The readable
 * form is checked for its labels, its French number format and its final count.
 */
#include "DossierOperations.h"
#include "LanceCli.h"
#include "app/OrdreFrancais.h"

#include <QTest>
#include <algorithm>

// The list of accounts of the command-line program: every account in French label order with its
// currency, its three stored balances and its operation count, labels exactly as stored.
class TestCliComptes final : public QObject {
    Q_OBJECT

    // Labels a careless program would mangle: markup, SQL, other scripts, and the two characters
    // that would break a tab-separated line.
    static QStringList LibellesHostiles() {
        // Eight labels; "Courant" is the one the tests give entries to, and "Ligne 1\nLigne 2" and
        // "Tab\tulé" hold the characters the tab-separated form must replace.
        return {QStringLiteral("'; DROP TABLE Comptes;--"),
                QStringLiteral("<b>x</b>"),
                QStringLiteral("Courant"),
                QStringLiteral("Ligne 1\nLigne 2"),
                QStringLiteral("Tab\tulé"),
                QStringLiteral("Épargne « logement »"),
                QStringLiteral("حساب جاري"),
                QStringLiteral("銀行口座")};
    }

    // Two decimals with a point and no grouping, the form the tab-separated listing uses for
    // amounts.
    static QString Tsv(double montant) { return QString::number(montant, 'f', 2); }

private Q_SLOTS:
    void tsvListsEveryAccountExactlyInLabelOrder() {
        DossierOperations d;
        // Created out of order: the listing sorts them.
        QStringList libelles = LibellesHostiles();
        std::reverse(libelles.begin(), libelles.end());
        // Every account starts at 250; only 銀行口座 is in USD, which must then appear in its currency
        // column.
        for (const QString& libelle : libelles)
            d.creeCompte(libelle, 250.0,
                         libelle == QStringLiteral("銀行口座") ? QStringLiteral("USD")
                                                               : QStringLiteral("EUR"));
        const int courant = d.comptes().CodeCompteParLibelle(QStringLiteral("Courant"));
        // One entry of 1234.56 and one of 10.01 in the other column: the expected line below has
        // 250 − 1234.56 + 10.01 = −974.55 in progress and to come, 250.00 pointed, and 2
        // operations.
        d.reserve(DossierOperations::saisie(courant, 1234.56));
        d.reserve(DossierOperations::saisie(courant, 0.0, 10.01));
        // A drift below the cent on a zero balance is written as zero, not as a debt.
        const int arabe = d.comptes().CodeCompteParLibelle(QStringLiteral("حساب جاري"));
        // Sets the three balances and the count directly, giving 0.00, -0.50, 1000000000000.00 and
        // 7 in the expected line below.
        d.comptes().InitialiseSoldesCompte(arabe, -1e-9, -0.5, 1e12, 7);
        d.dossier().FermeFichier();

        const SortieCli s = LanceCli({QStringLiteral("comptes"), d.chemin(), QStringLiteral("--tsv")});
        QCOMPARE(s.code, 0);
        QVERIFY2(s.err.isEmpty(), qPrintable(s.err));
        const QStringList lignes = s.out.split(QLatin1Char('\n'));
        // With eight labels: one header, eight rows and the empty piece after the last line break
        // make ten.
        QCOMPARE(lignes.size(), LibellesHostiles().size() + 2); // header, rows, then the final line break
        QCOMPARE(lignes.last(), QString());
        QCOMPARE(lignes.first(),
                 QStringLiteral("LibelleCompte\tCodeDevise\tSoldeEnCours\tSoldePointe\tSoldeAVenir\t"
                                "NombreOperations"));

        // Reopens the same file to read the stored accounts, whose order must match the rows of
        // the listing.
        QCOMPARE(d.dossier().OuvreFichier(d.chemin()).etat, EtatOuverture::Ouvert);
        const QList<Compte> comptes = d.comptes().ListeComptes();
        QStringList attendus = LibellesHostiles();
        std::sort(attendus.begin(), attendus.end(), LibelleAvant); // French order
        QCOMPARE(comptes.size(), attendus.size());
        // Row i + 1 of the output belongs to the i-th account that ListeComptes returns, and that
        // account's label must be the i-th of the sorted labels.
        for (qsizetype i = 0; i < comptes.size(); ++i) {
            const Compte& c = comptes[i];
            // Only a tab or a line break becomes a blank; every other character is as stored.
            QString libelle = c.libelleCompte;
            libelle.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            QCOMPARE(libelle, QString(attendus[i])
                                  .replace(QLatin1Char('\t'), QLatin1Char(' '))
                                  .replace(QLatin1Char('\n'), QLatin1Char(' ')));
            const QStringList champs = lignes[i + 1].split(QLatin1Char('\t'));
            QCOMPARE(champs.size(), 6);
            QCOMPARE(champs[0], libelle);
            QCOMPARE(champs[1], c.codeDevise);
            // This account's stored balance in progress is −1e-9, which Tsv would write as -0.00;
            // the listing writes 0.00, checked in its own line below.
            if (c.codeCompte == arabe)
                continue;
            QCOMPARE(champs.mid(2), (QStringList{Tsv(c.soldeEnCours), Tsv(c.soldePointe), Tsv(c.soldeAVenir),
                                                 QString::number(c.nombreOperations)}));
        }
        // Finds a label's row from its place in the sorted list, plus one for the header.
        const auto ligne = [&](const QString& libelle) { return lignes[attendus.indexOf(libelle) + 1]; };
        QCOMPARE(ligne(QStringLiteral("Courant")),
                 QStringLiteral("Courant\tEUR\t-974.55\t250.00\t-974.55\t2"));
        QCOMPARE(ligne(QStringLiteral("'; DROP TABLE Comptes;--")),
                 QStringLiteral("'; DROP TABLE Comptes;--\tEUR\t250.00\t250.00\t250.00\t0"));
        // The line break in the label becomes a single space, so the row still splits into six
        // fields.
        QCOMPARE(ligne(QStringLiteral("Ligne 1\nLigne 2")),
                 QStringLiteral("Ligne 1 Ligne 2\tEUR\t250.00\t250.00\t250.00\t0"));
        QCOMPARE(ligne(QStringLiteral("حساب جاري")),
                 QStringLiteral("حساب جاري\tEUR\t0.00\t-0.50\t1000000000000.00\t7"));
        QCOMPARE(ligne(QStringLiteral("銀行口座")),
                 QStringLiteral("銀行口座\tUSD\t250.00\t250.00\t250.00\t0"));
    }

    void readableListShowsLabelsAsStored() {
        DossierOperations d;
        for (const QString& libelle : LibellesHostiles())
            d.creeCompte(libelle, -1234.5);
        d.dossier().FermeFichier();
        const SortieCli s = LanceCli({QStringLiteral("comptes"), d.chemin()});
        QCOMPARE(s.code, 0);
        // The readable form opens with a header row whose account column is titled "Compte".
        QVERIFY(s.out.startsWith(QStringLiteral("Compte ")));
        QVERIFY(s.out.contains(QStringLiteral("Solde en cours  Solde pointé  Solde à venir  Opérations\n")));
        for (const QString& libelle : LibellesHostiles())
            QVERIFY2(s.out.contains(libelle), qPrintable(libelle));
        // −1234.5 is written with a no-break space between the thousands and a comma before the
        // cents.
        QVERIFY(s.out.contains(QStringLiteral("-1\u00A0234,50")));
        // The eight accounts give the closing count line.
        QVERIFY(s.out.endsWith(QStringLiteral("\n8 compte(s).\n")));
    }

    void aDossierWithoutAccounts() {
        DossierOperations d;
        d.dossier().FermeFichier();
        const SortieCli texte = LanceCli({QStringLiteral("comptes"), d.chemin()});
        QCOMPARE(texte.code, 0);
        // Without accounts, the readable form is a single sentence with no header.
        QCOMPARE(texte.out, QStringLiteral("Aucun compte.\n"));
        const SortieCli tsv = LanceCli({QStringLiteral("comptes"), d.chemin(), QStringLiteral("--tsv")});
        QCOMPARE(tsv.code, 0);
        // The tab-separated form still writes its header line, and nothing more.
        QCOMPARE(tsv.out.count(QLatin1Char('\n')), 1);
        // A missing file fails with 1.
        QCOMPARE(LanceCli({QStringLiteral("comptes"), d.chemin(QStringLiteral("absent.tvd"))}).code, 1);
    }
};

QTEST_GUILESS_MAIN(TestCliComptes)
#include "tst_CliComptes.moc"
