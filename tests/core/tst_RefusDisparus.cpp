#include "DossierTest.h"
#include "accounts/LibComptes.h"
#include "lists/LibCategories.h"
#include "lists/LibPaiements.h"
#include "lists/LibTiers.h"

#include <QTest>
#include <functional>

// Saves a row under a code no row carries (deleted from another window meanwhile) and gives the
// refusal it meets, empty when the save was accepted.
using SauvegardeDisparue = std::function<std::optional<ContenuMessage>(TdmDossier&)>;
Q_DECLARE_METATYPE(SauvegardeDisparue)

// Saving a row deleted meanwhile is a refusal the window shows, not an engine failure, and it
// writes nothing.
class TestRefusDisparus final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void savingARowDeletedMeanwhileIsRefused_data() {
        QTest::addColumn<SauvegardeDisparue>("sauvegarde");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("instruction");
        QTest::newRow("account") << SauvegardeDisparue([](TdmDossier& d) {
            Compte c;
            c.codeCompte = 4242;
            c.libelleCompte = QStringLiteral("Livret");
            c.codeDevise = QStringLiteral("EUR");
            return d.dmComptes().EnregistreCompte(c).refus;
        }) << QStringLiteral("Comptes")
                                 << QStringLiteral("Ce compte n'existe plus");
        QTest::newRow("payee") << SauvegardeDisparue([](TdmDossier& d) {
            Tiers t;
            t.code = 4242;
            t.libelle = QStringLiteral("Garage");
            return d.dmTiers().EnregistreTiers(t).refus;
        }) << QStringLiteral("Tiers")
                               << QStringLiteral("Ce tiers n'existe plus");
        QTest::newRow("category") << SauvegardeDisparue([](TdmDossier& d) {
            Categorie c;
            c.code = 4242;
            c.libelle = QStringLiteral("Loisirs");
            return d.dmCategories().EnregistreCategorie(c).refus;
        }) << QStringLiteral("Categories")
                                  << QStringLiteral("Cette catégorie n'existe plus");
        QTest::newRow("payment method") << SauvegardeDisparue([](TdmDossier& d) {
            return d.dmPaiements().EnregistrePaiement(4242, QStringLiteral("Virement SEPA")).refus;
        }) << QStringLiteral("Paiements")
                                        << QStringLiteral("Ce mode de paiement n'existe plus");
    }

    void savingARowDeletedMeanwhileIsRefused() {
        QFETCH(SauvegardeDisparue, sauvegarde);
        QFETCH(QString, table);
        QFETCH(QString, instruction);
        DossierTest t;
        const QString compte = QStringLiteral("SELECT COUNT(*) FROM %1").arg(table);
        const qint64 avant = t.db().scalarInt(compte);
        const std::optional<ContenuMessage> refus = sauvegarde(t.dossier());
        QVERIFY(refus);
        QCOMPARE(refus->instruction, instruction);
        QVERIFY(!refus->titre.isEmpty());
        QCOMPARE(t.db().scalarInt(compte), avant);
    }
};

QTEST_GUILESS_MAIN(TestRefusDisparus)
#include "tst_RefusDisparus.moc"
