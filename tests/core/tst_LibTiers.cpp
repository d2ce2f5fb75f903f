/*
 * Exercises the payee store of a dossier file made and opened anew in init: case-insensitive
 * look-up by label, the look-up-or-create used by the import, the saving rules of the payee
 * dialog, deletion depending on use, and list order. Payees are mostly seeded with raw SQL through
 * insereBrut, which skips the dialog's trimming and defaults, so the tests show how the store
 * treats rows it did not write itself. Each test ends by discarding the dossier in cleanup.
 */
#include "app/Horloge.h"
#include "dossier/Dossier.h"
#include "lists/LibTiers.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Payees: look-up by label, creation by the import, the list dialog's saving and deleting rules.
class TestLibTiers final : public QObject {
    Q_OBJECT

private:
    // Lives for the whole run; init creates the same file name in it before each test.
    QTemporaryDir m_dir;
    // Fixed date and time handed both to file creation and to the dossier.
    HorlogeFixe m_horloge{QDateTime(QDate(2024, 3, 15), QTime(9, 30))};
    std::unique_ptr<TdmDossier> m_dossier;

    TdmTiers& tiers() { return m_dossier->dmTiers(); }
    Database& db() { return m_dossier->db(); }

    // A payee written outside the dialog (as the import or an older dossier may leave it).
    int insereBrut(const QString& libelle) {
        // Only the label is set, so every other column keeps the table's default, the default
        // category included, which stays NULL.
        db().prepare("INSERT INTO Tiers (LibelleTiers) VALUES (:L)").bind(":L", libelle).exec();
        // The new row's code; look-up results are compared with it.
        return int(db().lastInsertId());
    }
    int nombreTiers() { return int(db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Tiers"))); }

private Q_SLOTS:
    void init() {
        const QString chemin = m_dir.filePath(QStringLiteral("tiers.tvd"));
        QVERIFY(TdmDossier::CreeFichier(chemin, m_horloge));
        m_dossier = std::make_unique<TdmDossier>(m_horloge);
        QCOMPARE(m_dossier->OuvreFichier(chemin).etat, EtatOuverture::Ouvert);
    }
    void cleanup() { m_dossier.reset(); }

    // A match is the whole label compared without case, accented capitals included. A prefix does
    // not match, and two payees equal but for case make the label ambiguous, so the look-up
    // returns −1 rather than picking one.
    void lookUpNeedsExactlyOneMatch_data() {
        QTest::addColumn<QStringList>("existants");
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<int>("trouve"); // position in existants, −1 for none
        const QStringList deux{QStringLiteral("Boulangerie Dupont"), QStringLiteral("Électricité de France")};
        QTest::newRow("no payee at all") << QStringList() << QStringLiteral("Dupont") << -1;
        QTest::newRow("one payee matches ignoring case") << deux << QStringLiteral("BOULANGERIE dupont") << 0;
        QTest::newRow("accented capitals match") << deux << QStringLiteral("ÉLECTRICITÉ DE FRANCE") << 1;
        QTest::newRow("a part of a label is no match") << deux << QStringLiteral("Boulangerie") << -1;
        QTest::newRow("two payees differing only by case give none")
            << QStringList{QStringLiteral("Garage Martin"), QStringLiteral("GARAGE MARTIN")}
            << QStringLiteral("Garage Martin") << -1;
    }
    void lookUpNeedsExactlyOneMatch() {
        QFETCH(QStringList, existants);
        QFETCH(QString, libelle);
        QFETCH(int, trouve);
        QList<int> codes;
        for (const QString& l : existants)
            codes << insereBrut(l);
        QCOMPARE(tiers().CodeTiersParLibelle(libelle), trouve < 0 ? -1 : codes.at(trouve));
        if (trouve >= 0)
            QCOMPARE(tiers().DonneLibelleTiers(codes.at(trouve)), existants.at(trouve));
    }

    // The create flag only matters when nothing matches. A new label is kept untrimmed, unlike in
    // the dialog, and a blank or empty label returns −1 without adding a row. With two payees
    // sharing the label, creation returns the first one inserted and adds nothing, while the same
    // pair without creation gives −1.
    void lookUpOrCreate_data() {
        QTest::addColumn<QStringList>("existants");
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<bool>("cree");
        QTest::addColumn<int>("resultat"); // position in existants, −1 for none, −2 for a new payee
        QTest::newRow("a new label is stored as given, blanks included")
            << QStringList() << QStringLiteral("  Pharmacie du Centre ") << true << -2;
        QTest::newRow("a label of blanks creates nothing")
            << QStringList() << QStringLiteral("   ") << true << -1;
        QTest::newRow("an empty label creates nothing") << QStringList() << QString() << true << -1;
        QTest::newRow("without create nothing is created")
            << QStringList() << QStringLiteral("Pharmacie") << false << -1;
        QTest::newRow("an existing payee in another case is returned")
            << QStringList{QStringLiteral("Pharmacie")} << QStringLiteral("PHARMACIE") << true << 0;
        QTest::newRow("two payees sharing the label: the oldest, no third one")
            << QStringList{QStringLiteral("Garage"), QStringLiteral("garage")} << QStringLiteral("Garage")
            << true << 0;
        QTest::newRow("two payees sharing the label, without create: none")
            << QStringList{QStringLiteral("Garage"), QStringLiteral("garage")} << QStringLiteral("Garage")
            << false << -1;
    }
    void lookUpOrCreate() {
        QFETCH(QStringList, existants);
        QFETCH(QString, libelle);
        QFETCH(bool, cree);
        QFETCH(int, resultat);
        QList<int> codes;
        for (const QString& l : existants)
            codes << insereBrut(l);
        const int avant = nombreTiers();
        const int code = tiers().CodeTiersParLibelleOuCree(libelle, cree);
        if (resultat == -2) {
            QCOMPARE(nombreTiers(), avant + 1);
            // The created row holds only the label: no default category and a null city.
            const Tiers nouveau = *tiers().DonneTiers(code);
            QCOMPARE(nouveau.libelle, libelle);
            QVERIFY(!nouveau.codeCategorieParDefaut.has_value());
            QVERIFY(nouveau.ville.isNull());
            // A second call with the same label finds the row just made instead of adding another.
            QCOMPARE(tiers().CodeTiersParLibelleOuCree(libelle, true), code);
            QCOMPARE(nombreTiers(), avant + 1);
            return;
        }
        QCOMPARE(nombreTiers(), avant);
        QCOMPARE(code, resultat < 0 ? -1 : codes.at(resultat));
    }

    // Every row seeds Boulangerie Dupont and Pharmacie; an empty edite means a new payee,
    // otherwise Pharmacie is loaded and edited.
    void savingRules_data() {
        QTest::addColumn<QString>("edite"); // label of the payee edited; empty for a new one
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QString>("instruction"); // of the refusal; empty when accepted
        // A label of one blank counts as empty once trimmed.
        QTest::newRow("a new payee needs a label")
            << QString() << QStringLiteral(" ") << QStringLiteral("Saisissez un libellé pour ce tiers");
        QTest::newRow("a new payee is saved trimmed")
            << QString() << QStringLiteral(" Garage Martin ") << QString();
        // The duplicate check ignores case and runs against other payees only, so an edited payee
        // may change just the case of its own label.
        QTest::newRow("another payee's label in another case is refused")
            << QString() << QStringLiteral("boulangerie dupont")
            << QStringLiteral("Ce libellé de tiers a déjà été utilisé");
        QTest::newRow("renaming onto another payee is refused")
            << QStringLiteral("Pharmacie") << QStringLiteral("Boulangerie Dupont")
            << QStringLiteral("Ce libellé de tiers a déjà été utilisé");
        QTest::newRow("changing only the case is accepted")
            << QStringLiteral("Pharmacie") << QStringLiteral("PHARMACIE") << QString();
        QTest::newRow("an existing payee cannot lose its label")
            << QStringLiteral("Pharmacie") << QString()
            << QStringLiteral("Saisissez un libellé pour ce tiers");
    }
    void savingRules() {
        QFETCH(QString, edite);
        QFETCH(QString, libelle);
        QFETCH(QString, instruction);
        insereBrut(QStringLiteral("Boulangerie Dupont"));
        const int pharmacie = insereBrut(QStringLiteral("Pharmacie"));
        Tiers saisie;
        if (!edite.isEmpty())
            saisie = *tiers().DonneTiers(pharmacie);
        saisie.libelle = libelle;
        // A lowercase city is set on every row so the upper-casing on save can be checked.
        saisie.ville = QStringLiteral("évry");
        const int avant = nombreTiers();

        const ResultatSaisie r = tiers().EnregistreTiers(saisie);

        if (!instruction.isEmpty()) {
            QVERIFY(!r);
            // A refusal names the dialog, gives an instruction and a non-empty explanation, points
            // at the label field and writes nothing, Pharmacie keeping its label.
            QCOMPARE(r.refus->titre, QStringLiteral("Saisie d'un tiers"));
            QCOMPARE(r.refus->instruction, instruction);
            QVERIFY(!r.refus->texte.isEmpty());
            QCOMPARE(r.champ, ChampSaisie::Libelle);
            QCOMPARE(nombreTiers(), avant);
            QCOMPARE(tiers().DonneLibelleTiers(pharmacie), QStringLiteral("Pharmacie"));
            return;
        }
        QVERIFY(r);
        // An edit updates the row in place; only a new payee adds one.
        QCOMPARE(nombreTiers(), avant + (edite.isEmpty() ? 1 : 0));
        const Tiers stocke = *tiers().DonneTiers(r.valeur);
        QCOMPARE(stocke.libelle, libelle.trimmed());
        // The city is upper-cased on save, accented letters included: évry becomes ÉVRY.
        QCOMPARE(stocke.ville, QStringLiteral("ÉVRY"));
        // Created in the list: default category 0; created elsewhere: left as it was (NULL).
        QCOMPARE(stocke.codeCategorieParDefaut, edite.isEmpty() ? std::optional<int>(0) : std::nullopt);
    }

    // Two payees already equal but for case: because the label is unchanged, the save does not run
    // the duplicate test, so the phone change goes through instead of being refused over GARAGE.
    void unchangedLabelSkipsTheDuplicateTest() {
        const int premier = insereBrut(QStringLiteral("Garage"));
        insereBrut(QStringLiteral("GARAGE"));
        Tiers garage = *tiers().DonneTiers(premier);
        garage.telephone = QStringLiteral("01 02 03 04 05");
        QVERIFY(tiers().EnregistreTiers(garage));
        QCOMPARE(tiers().DonneTiers(premier)->telephone, QStringLiteral("01 02 03 04 05"));
    }

    // Operations keep their own copy of the payee's label; renaming the payee leaves that copy as
    // it was written.
    void renamingKeepsTheLabelOfOperations() {
        const int code = insereBrut(QStringLiteral("Pharmacie"));
        db().prepare(
                "INSERT INTO Operations (CodeCompte, CodeTiers, LibelleTiers) VALUES (1, :T, 'Pharmacie')")
            .bind(":T", code)
            .exec();
        Tiers t = *tiers().DonneTiers(code);
        t.libelle = QStringLiteral("Pharmacie de la Gare");
        QVERIFY(tiers().EnregistreTiers(t));
        QCOMPARE(db().scalarText(QStringLiteral("SELECT LibelleTiers FROM Operations")),
                 QStringLiteral("Pharmacie"));
    }

    // Only the Operations table blocks deletion; a scheduled operation naming the payee does not,
    // and its label text stays after the payee is gone.
    void deletionRefusedOnlyWhenOperationsUseIt_data() {
        QTest::addColumn<QString>("utilisation"); // SQL giving the payee (:T) a use; empty for none
        QTest::addColumn<bool>("refuse");
        QTest::newRow("used by an operation")
            << QStringLiteral(
                   "INSERT INTO Operations (CodeCompte, CodeTiers, LibelleTiers) VALUES (1, :T, 'Garage')")
            << true;
        QTest::newRow("used only by a scheduled operation")
            << QStringLiteral(
                   "INSERT INTO Echeances (CodeCompte, CodeTiers, LibelleTiers) VALUES (1, :T, 'Garage')")
            << false;
        QTest::newRow("unused") << QString() << false;
    }
    void deletionRefusedOnlyWhenOperationsUseIt() {
        QFETCH(QString, utilisation);
        QFETCH(bool, refuse);
        const int code = insereBrut(QStringLiteral("Garage"));
        if (!utilisation.isEmpty())
            db().prepare(utilisation).bind(":T", code).exec();
        QCOMPARE(tiers().TiersUtilise(code), refuse);
        // SupprimeTiers refuses exactly when TiersUtilise reports a use, and on refusal the payee
        // remains.
        const ResultatSaisie r = tiers().SupprimeTiers(code);
        QCOMPARE(bool(r), !refuse);
        QCOMPARE(tiers().DonneTiers(code).has_value(), refuse);
        if (refuse) {
            QCOMPARE(r.refus->titre, QStringLiteral("Supprimer un tiers"));
            QCOMPARE(r.refus->instruction, QStringLiteral("Vous ne pouvez pas supprimer ce tiers"));
            QCOMPARE(r.refus->texte,
                     QStringLiteral("Ce tiers ne peut pas être supprimé car il a déjà été utilisé dans "
                                    "des opérations bancaires. Vous ne pouvez supprimer que des tiers "
                                    "inutilisés."));
        } else if (!utilisation.isEmpty()) {
            QCOMPARE(db().scalarText(QStringLiteral("SELECT LibelleTiers FROM Echeances")),
                     QStringLiteral("Garage"));
        }
    }

    // The order ignores case and accents: école sorts among the e's, after Eau because c follows
    // a.
    void listIsAlphabetical() {
        for (const char* l : {"Zoo", "école Jules Ferry", "Eau de Paris", "agence", "Banque"})
            insereBrut(QString::fromUtf8(l));
        QStringList libelles;
        for (const LibelleCode& t : tiers().ListeTiers())
            libelles << t.libelle;
        QCOMPARE(libelles, (QStringList{QStringLiteral("agence"), QStringLiteral("Banque"),
                                        QStringLiteral("Eau de Paris"), QStringLiteral("école Jules Ferry"),
                                        QStringLiteral("Zoo")}));
    }
};

QTEST_GUILESS_MAIN(TestLibTiers)
#include "tst_LibTiers.moc"
