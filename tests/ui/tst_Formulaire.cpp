/*
 * Tests the shared form label helpers: LibelleChamp builds a caption whose Alt shortcut moves
 * focus to its field, with the letter taken from an & in the text or given separately, and Libelle
 * and LibelleValeur must show stored text literally instead of reading markup.
 */
#include "OutilsTestUi.h"
#include "SaisieClavier.h"
#include "TextesBruts.h"
#include "base/Formulaire.h"

#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

// The shared form labels: a caption's Alt shortcut reaches its field although the caption is
// plain text, and a stored text is shown as its characters.
class TestFormulaire final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void altAndTheMarkedLetterMoveToTheField_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QChar>("raccourci");
        QTest::addColumn<QString>("affiche");
        QTest::addColumn<Qt::Key>("lettre");
        // QChar() means no separate letter, so the & already in the text is kept as it stands.
        QTest::newRow("letter marked in the text")
            << QStringLiteral("&Devise:") << QChar() << QStringLiteral("&Devise:") << Qt::Key_D;
        // With 'e' given, the & goes before the first e, turning "Devise:" into "D&evise:".
        QTest::newRow("letter given apart: its first occurrence")
            << QStringLiteral("Devise:") << QChar(u'e') << QStringLiteral("D&evise:") << Qt::Key_E;
    }
    void altAndTheMarkedLetterMoveToTheField() {
        QFETCH(QString, texte);
        QFETCH(QChar, raccourci);
        QFETCH(QString, affiche);
        QFETCH(Qt::Key, lettre);
        QDialog fenetre;
        auto* formulaire = new QFormLayout(&fenetre);
        auto* autre = new QLineEdit;
        auto* champ = new QLineEdit;
        formulaire->addRow(QStringLiteral("Libellé:"), autre);
        QLabel* libelle = LibelleChamp(texte, champ, {.nom = "lDevise", .raccourci = raccourci});
        formulaire->addRow(libelle, champ);
        QCOMPARE(libelle->text(), affiche);
        QCOMPARE(libelle->objectName(), QStringLiteral("lDevise"));
        montre(fenetre);
        // Focus starts on the other field, so landing on champ proves the shortcut moved it.
        autre->setFocus();
        touche(lettre, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), champ);
    }

    void aStoredTextIsShownAsItsCharacters() {
        QWidget fenetre;
        // Markup and a lone & that must stay visible as written, neither bold nor a mnemonic.
        Libelle(QStringLiteral("<b>Banque</b> & Co"), {.parent = &fenetre});
        LibelleValeur("lSolde", &fenetre)->setText(QStringLiteral("<i>12,00</i>"));
        QVERIFY(TextesBruts(fenetre));
    }
};

QTEST_MAIN(TestFormulaire)
#include "tst_Formulaire.moc"
