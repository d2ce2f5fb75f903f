/*
 * Drives the reference-list dialogs for categories, payees, payment methods, currencies and
 * exchange rates on test dossiers, using the key and mouse input a person would give. The helpers
 * in the anonymous namespace type text, replace field contents, find rows by label and click them.
 * A Repondeurs instance records each message box in boites and answers it through surBoite or
 * repondAuxQuestions. After each action the tests check the boxes shown, the dialog's EtatLigne
 * state, the focused widget and the stored data, read either through the dossier's models or by
 * SQL. Data-driven tests pair each _data function with QFETCH columns of the same names.
 */
#include "DossierOperations.h"
#include "OutilsTestUi.h"
#include "RepondeurTest.h"
#include "TextesBruts.h"
#include "lists/ChangeDevise.h"
#include "lists/LibCategories.h"
#include "lists/LibDevises.h"
#include "lists/LibPaiements.h"
#include "lists/LibTiers.h"
#include "lists/ListeCategories.h"
#include "lists/ListeDevises.h"
#include "lists/ListePaiements.h"
#include "lists/ListeTiers.h"
#include "lists/ModelesListes.h"
#include "shell/Main4.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {

// Looks the button up by object name and clicks it synchronously, so its handlers (and any message
// box) have run before the next line.
void clique(QWidget& dialogue, const char* bouton) {
    enfant<QPushButton>(dialogue, bouton)->click();
}

// Types the text key by key; accented letters arrive as the keyboard sends them, as text.
void tape(QWidget* champ, const QString& texte) {
    // ASCII characters are sent as real key clicks. Any other character, such as "é", is sent as a
    // key event with Qt::Key_unknown that carries the character as its text.
    for (const QChar c : texte)
        if (c.unicode() < 128)
            QTest::keyClick(champ, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, champ, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Types in the field as a person would (its old text selected and replaced).
void saisit(QLineEdit* champ, const QString& texte) {
    // Selecting all and then pressing Delete empties the field through key events, so the typed
    // text replaces the old value instead of being appended to it.
    champ->selectAll();
    QTest::keyClick(champ, Qt::Key_Delete);
    tape(champ, texte);
}

// The row of the list (or node of the tree) showing that label; invalid when none does.
QModelIndex ligne(QAbstractItemView* vue, const QString& libelle, int colonne = 0) {
    // Searches column colonne from row 0 for the first exact, case-sensitive match, descending
    // into tree children. For example, "boulangerie" does not find the "Boulangerie" row.
    const QAbstractItemModel* m = vue->model();
    const QModelIndexList trouves =
        m->match(m->index(0, colonne), Qt::DisplayRole, libelle, 1,
                 Qt::MatchFixedString | Qt::MatchCaseSensitive | Qt::MatchRecursive);
    return trouves.isEmpty() ? QModelIndex() : trouves.constFirst();
}

// Clicks the row of that label, as a person moving to it.
void choisit(QAbstractItemView* vue, const QString& libelle, int colonne = 0) {
    const QModelIndex index = ligne(vue, libelle, colonne);
    // A missing row stops the whole run at once rather than clicking an invalid rectangle.
    if (!index.isValid())
        qFatal("ligne %s absente", qPrintable(libelle));
    // Scrolling first keeps the row's rectangle inside the viewport. The events processed
    // afterwards let the dialog react to the change of row before the test checks it.
    vue->scrollTo(index);
    QTest::mouseClick(vue->viewport(), Qt::LeftButton, {}, vue->visualRect(index).center());
    QCoreApplication::processEvents();
}

// Builds a QStringList from UTF-8 literals, so accented names such as "Alpha modifié" arrive
// intact.
QStringList noms(std::initializer_list<const char*> textes) {
    QStringList liste;
    for (const char* t : textes)
        liste << QString::fromUtf8(t);
    return liste;
}

// Display text of the current index; empty when the view has no current row.
QString libelleCourant(QAbstractItemView* vue) {
    return vue->currentIndex().data().toString();
}

// Maps the French answer names to buttons. Any other name, such as "Annuler", gives Cancel.
QDialogButtonBox::StandardButton bouton(const QString& nom) {
    return nom == QLatin1String("Oui")   ? QDialogButtonBox::Yes
           : nom == QLatin1String("Non") ? QDialogButtonBox::No
                                         : QDialogButtonBox::Cancel;
}

// Returns the code found in the valeur of EnregistreTiers's result.
int creeTiers(TdmDossier& d, const QString& libelle) {
    Tiers t;
    t.libelle = libelle;
    return d.dmTiers().EnregistreTiers(t).valeur;
}

} // namespace

// The reference-list dialogs on a real dossier, answered as a person would answer them.
class TestListes final : public QObject {
    Q_OBJECT

    ReglagesTest m_reglages;

private Q_SLOTS:
    // The dialog opens with Alimentation, a parent of three sub-categories, as its current row.
    void renamingAParentCategoryCarriesItsSubCategories() {
        DossierTest d;
        TdmCategories& categories = d.dossier().dmCategories();
        const int alimentation = categories.CodeCategorieParLibelle(QStringLiteral("Alimentation"));
        Repondeurs r;
        TfListeCategories dialogue(categories, alimentation);
        dialogue.show();
        auto* arbre = enfant<QTreeWidget>(dialogue, "tvCategories");
        QCOMPARE(libelleCourant(arbre), QStringLiteral("Alimentation"));
        // A category with sub-categories cannot become one itself; a leaf can.
        QVERIFY(!enfant<QCheckBox>(dialogue, "cbSousCategorie")->isEnabled());
        QVERIFY(!enfant<QComboBox>(dialogue, "cbCategorieParente")->isEnabled());

        saisit(enfant<QLineEdit>(dialogue, "eLibelleCategorie"), QStringLiteral("Nourriture"));
        QVERIFY(enfant<QPushButton>(dialogue, "bOK")->isEnabled());
        QVERIFY(enfant<QPushButton>(dialogue, "bAnnuler")->isEnabled());
        // OK saves the new label of the top-level category.
        clique(dialogue, "bOK");

        QVERIFY(r.boites.isEmpty());
        // A successful save returns the dialog to consultation, which disables OK again.
        QCOMPARE(dialogue.etat(), EtatLigne::Consultation);
        QVERIFY(!enfant<QPushButton>(dialogue, "bOK")->isEnabled());
        QCOMPARE(libelleCourant(arbre), QStringLiteral("Nourriture"));
        const QTreeWidgetItem* noeud = arbre->currentItem();
        QVERIFY(!noeud->parent());
        QStringList enfants;
        // Collects the child labels in tree order.
        for (int i = 0; i < noeud->childCount(); ++i)
            enfants << noeud->child(i)->text(0);
        QCOMPARE(enfants, (QStringList{QStringLiteral("Boulangerie"), QStringLiteral("Restaurant"),
                                       QStringLiteral("Supermarché")}));
        // Top-level nodes stay in alphabetical order around the renamed one.
        const int rang = arbre->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(noeud));
        // Loisirs before and Pensions et retraites after show that the renamed node was re-sorted
        // under its new label.
        QCOMPARE(arbre->topLevelItem(rang - 1)->text(0), QStringLiteral("Loisirs"));
        QCOMPARE(arbre->topLevelItem(rang + 1)->text(0), QStringLiteral("Pensions et retraites"));
        // Each sub-category is still found under the unchanged parent code, and the stored parent
        // label now reads Nourriture, so the rename reached the children.
        for (const QString& sous : enfants) {
            const int code = categories.CodeSousCategorieParLibelle(alimentation, sous);
            QCOMPARE(categories.DonneCategorie(code)->libelleParente, QStringLiteral("Nourriture"));
        }
        // The parent list offered for sub-categories is refreshed with the new label.
        QVERIFY(enfant<QComboBox>(dialogue, "cbCategorieParente")->findText(QStringLiteral("Nourriture")) >=
                0);

        // Moving to a leaf enables the sub-category box and shows its parent under the new name.
        choisit(arbre, QStringLiteral("Restaurant"));
        QVERIFY(enfant<QCheckBox>(dialogue, "cbSousCategorie")->isEnabled());
        QCOMPARE(enfant<QComboBox>(dialogue, "cbCategorieParente")->currentText(),
                 QStringLiteral("Nourriture"));
        // Closing accepts the dialog. The codes it returns are those of the current row
        // (Restaurant) and of its parent (Alimentation).
        clique(dialogue, "bFermer");
        QCOMPARE(dialogue.result(), int(QDialog::Accepted));
        QCOMPARE(dialogue.CodeSortie(),
                 categories.CodeSousCategorieParLibelle(alimentation, QStringLiteral("Restaurant")));
        QCOMPARE(dialogue.CodeParenteSortie(), alimentation);
    }

    void categoryLabels_data() {
        QTest::addColumn<QString>("modifiee"); // the category changed; empty: a new one
        QTest::addColumn<QString>("parente");  // the parent chosen; empty: top level
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QString>("refus"); // the instruction of the refusal; empty: saved
        QTest::addColumn<QString>("champ"); // the field then focused

        // Restaurant already exists under Alimentation; the same label under Logement is accepted,
        // so uniqueness is checked among siblings only.
        QTest::newRow("a label used under another parent is accepted") << ""
                                                                       << "Logement"
                                                                       << "Restaurant"
                                                                       << ""
                                                                       << "";
        QTest::newRow("a label used by a sibling is refused whatever its case")
            << ""
            << "Alimentation"
            << "BOULANGERIE"
            << "Le libellé de cette catégorie a déjà été utilisé"
            << "eLibelleCategorie";
        // Alimentation is already a top-level label, so its lower-case form is refused among
        // top-level categories too.
        QTest::newRow("a top-level label differing only by case is refused")
            << ""
            << ""
            << "alimentation"
            << "Le libellé de cette catégorie a déjà été utilisé"
            << "eLibelleCategorie";
        // Restaurant is renamed Sorties and moved under Loisirs. The row is refused, so the new
        // label collides with a sibling at its new place.
        QTest::newRow("moving a sub-category beside one of the same label is refused")
            << "Restaurant"
            << "Loisirs"
            << "Sorties"
            << "Le libellé de cette catégorie a déjà été utilisé"
            << "eLibelleCategorie";
        // Changing only the case of a category's own label is accepted, so the row being edited
        // does not count as a duplicate of itself.
        QTest::newRow("changing only the case of a label is accepted") << "Boulangerie"
                                                                       << "Alimentation"
                                                                       << "boulangerie"
                                                                       << ""
                                                                       << "";
        QTest::newRow("a blank label is refused") << ""
                                                  << ""
                                                  << "   "
                                                  << "Saisissez un libellé pour cette catégorie"
                                                  << "eLibelleCategorie";
        // "-" means the sub-category box is ticked with no parent chosen. The refusal then focuses
        // the parent list.
        QTest::newRow("a sub-category without a parent is refused on the parent list")
            << ""
            << "-"
            << "Divers"
            << "Indiquer la catégorie dans laquelle affecter cette sous catégorie"
            << "cbCategorieParente";
    }

    void categoryLabels() {
        QFETCH(QString, modifiee);
        QFETCH(QString, parente);
        QFETCH(QString, libelle);
        QFETCH(QString, refus);
        QFETCH(QString, champ);
        DossierTest d;
        TdmCategories& categories = d.dossier().dmCategories();
        Repondeurs r;
        TfListeCategories dialogue(categories);
        dialogue.show();
        auto* arbre = enfant<QTreeWidget>(dialogue, "tvCategories");
        auto* sous = enfant<QCheckBox>(dialogue, "cbSousCategorie");
        auto* parentes = enfant<QComboBox>(dialogue, "cbCategorieParente");
        // An empty modifiee starts a new category through Ajouter; otherwise the named row is
        // selected for editing.
        if (modifiee.isEmpty())
            clique(dialogue, "bAjouter");
        else
            choisit(arbre, modifiee);
        saisit(enfant<QLineEdit>(dialogue, "eLibelleCategorie"), libelle);
        // A programmatic setCurrentIndex does not emit activated, which only follows user
        // interaction. The signal is emitted by hand so the dialog reacts as it would to a
        // person's choice.
        if (parente == QLatin1String("-")) {
            sous->click();
        } else if (!parente.isEmpty()) {
            parentes->setCurrentIndex(parentes->findText(parente));
            Q_EMIT parentes->activated(parentes->currentIndex());
        }
        // The box must be ticked whenever a parent is given, including "-".
        QCOMPARE(sous->isChecked(), !parente.isEmpty());
        // The row count is taken before OK, to measure what the save added.
        const int nombre = int(d.db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Categories")));
        // Moving to the second tab lets the refusal branch check that the dialog brings the first
        // tab back.
        enfant<QTabWidget>(dialogue, "pcCategorie")->setCurrentIndex(1);
        clique(dialogue, "bOK");

        // Saved: a new category adds exactly one row and a modification adds none. The node sits
        // under the chosen parent, or at top level when parente is empty.
        if (refus.isEmpty()) {
            QVERIFY(r.boites.isEmpty());
            QCOMPARE(dialogue.etat(), EtatLigne::Consultation);
            QCOMPARE(libelleCourant(arbre), libelle);
            const QTreeWidgetItem* noeud = arbre->currentItem();
            QCOMPARE(noeud->parent() ? noeud->parent()->text(0) : QString(), parente);
            QCOMPARE(d.db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Categories")),
                     nombre + (modifiee.isEmpty() ? 1 : 0));
        } else {
            // Refused: exactly one box is shown. Its title is shared by every refusal, and only
            // its instruction differs.
            QCOMPARE(r.boites.size(), 1);
            QCOMPARE(r.boites.at(0).titre, QStringLiteral("Saisie d'une catégorie"));
            QCOMPARE(r.boites.at(0).instruction, refus);
            // A refusal keeps the pending creation or modification, shows the first tab, focuses
            // the faulty field and writes nothing.
            QCOMPARE(dialogue.etat(), modifiee.isEmpty() ? EtatLigne::Creation : EtatLigne::Modification);
            QCOMPARE(enfant<QTabWidget>(dialogue, "pcCategorie")->currentIndex(), 0);
            QCOMPARE(dialogue.focusWidget()->objectName(), champ);
            QCOMPARE(d.db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Categories")), nombre);
            // The edited category still shows its old label in the tree.
            if (!modifiee.isEmpty())
                QVERIFY(ligne(arbre, modifiee).isValid());
        }
    }

    void pendingChangesWhenMovingToAnotherRow_data() {
        QTest::addColumn<bool>("clavier"); // the list entered with Tab then the Down key; else a click
        QTest::addColumn<bool>("nouveau");
        QTest::addColumn<QString>("reponse");
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<QStringList>("tiersFinal");
        QTest::addColumn<QString>("ligneFinale");
        QTest::addColumn<QString>("libelleAffiche");

        const QString modifications =
            QStringLiteral("Voulez-vous enregistrer les modifications apportées à ce tiers ?");
        const QString nouveau = QStringLiteral("Voulez-vous enregistrer ce nouveau tiers ?");
        // Every case is run twice: once by leaving the field with a mouse click on Beta and once
        // by keyboard.
        for (const bool clavier : {false, true}) {
            const char* par = clavier ? ", by keyboard" : ", by mouse";
            QTest::addRow("Yes saves the changes and moves on%s", par)
                << clavier << false << "Oui" << modifications << noms({"Alpha modifié", "Beta"}) << "Beta"
                << "Beta";
            QTest::addRow("No drops the changes and moves on%s", par)
                << clavier << false << "Non" << modifications << noms({"Alpha", "Beta"}) << "Beta"
                << "Beta";
            // Cancel keeps Alpha current, and the field keeps the typed text unsaved.
            QTest::addRow("Cancel keeps the row in edition%s", par)
                << clavier << false << "Annuler" << modifications << noms({"Alpha", "Beta"}) << "Alpha"
                << "Alpha modifié";
            QTest::addRow("Yes saves a new payee and moves on%s", par)
                << clavier << true << "Oui" << nouveau << noms({"Alpha", "Alpha modifié", "Beta"}) << "Beta"
                << "Beta";
            QTest::addRow("No drops a new payee and moves on%s", par)
                << clavier << true << "Non" << nouveau << noms({"Alpha", "Beta"}) << "Beta"
                << "Beta";
            // Cancelling a new payee leaves no current row in the list, only the typed text in the
            // field.
            QTest::addRow("Cancel keeps the new payee in edition%s", par)
                << clavier << true << "Annuler" << nouveau << noms({"Alpha", "Beta"}) << ""
                << "Alpha modifié";
        }
    }

    void pendingChangesWhenMovingToAnotherRow() {
        QFETCH(bool, clavier);
        QFETCH(bool, nouveau);
        QFETCH(QString, reponse);
        QFETCH(QString, instruction);
        QFETCH(QStringList, tiersFinal);
        QFETCH(QString, ligneFinale);
        QFETCH(QString, libelleAffiche);
        DossierTest d;
        // Beta is created first, yet Alpha is the current row when the dialog opens (checked
        // below).
        creeTiers(d.dossier(), QStringLiteral("Beta"));
        creeTiers(d.dossier(), QStringLiteral("Alpha"));
        Repondeurs r;
        // Every box is answered with the button named in the row.
        r.surBoite = [&](TaskDialog&) { return bouton(reponse); };
        TfListeTiers dialogue(d.dossier().dmTiers());
        dialogue.show();
        // An active window is needed for focus changes and key events to reach the widgets.
        dialogue.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialogue));
        auto* liste = enfant<QListView>(dialogue, "lbTiers");
        auto* libelle = enfant<QLineEdit>(dialogue, "eLibelleTiers");
        QCOMPARE(libelleCourant(liste), QStringLiteral("Alpha"));
        if (nouveau)
            clique(dialogue, "bAjouter");
        libelle->setFocus();
        saisit(libelle, QStringLiteral("Alpha modifié"));
        // Tab focus followed by Down moves from Alpha to Beta, which is the keyboard's way of
        // leaving the edited row.
        if (clavier) {
            liste->setFocus(Qt::TabFocusReason);
            QTest::keyClick(dialogue.focusWidget(), Qt::Key_Down);
        } else {
            choisit(liste, QStringLiteral("Beta"));
        }

        // Exactly one question is asked, whatever the answer. Its text names Annuler as the way to
        // keep editing.
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites.at(0).titre, QStringLiteral("Saisie d'un tiers"));
        QCOMPARE(r.boites.at(0).instruction, instruction);
        QCOMPARE(r.boites.at(0).texte,
                 QStringLiteral("Appuyez sur le bouton 'Annuler' pour annuler votre dernière "
                                "action et poursuivre la saisie de ce tiers."));
        QStringList stockes;
        for (const LibelleCode& t : d.dossier().dmTiers().ListeTiers())
            stockes << t.libelle;
        // Only Oui stores the typed label: as a rename of Alpha, or as a third payee when the
        // entry was new.
        QCOMPARE(stockes, tiersFinal);
        QCOMPARE(libelleCourant(liste), ligneFinale);
        // No row is selected when no row is current.
        QCOMPARE(liste->selectionModel()->selectedIndexes().size(), ligneFinale.isEmpty() ? 0 : 1);
        QCOMPARE(libelle->text(), libelleAffiche);
        const bool annule = reponse == QLatin1String("Annuler");
        // Oui and Non both return to consultation; Annuler keeps the creation or modification that
        // was pending.
        QCOMPARE(dialogue.etat(), !annule   ? EtatLigne::Consultation
                                  : nouveau ? EtatLigne::Creation
                                            : EtatLigne::Modification);
        // OK stays enabled only while an edit is still pending, and focus then returns to the
        // label field.
        QCOMPARE(enfant<QPushButton>(dialogue, "bOK")->isEnabled(), annule);
        if (annule)
            QCOMPARE(dialogue.focusWidget(), libelle);
    }

    // A payee named like markup shows as those characters, in the list, the field and the notes.
    void aStoredTextIsNeverMarkup() {
        DossierTest d;
        const QString nom = QStringLiteral("<img src=x>");
        const QString note = QStringLiteral("<b>gras</b> & <a href=\"http://x\">lien</a>");
        Tiers t;
        t.libelle = nom;
        t.commentaire = note;
        // A code above zero means the payee was stored with its markup-like label and note.
        QVERIFY(d.dossier().dmTiers().EnregistreTiers(t).valeur > 0);
        TfListeTiers dialogue(d.dossier().dmTiers());
        dialogue.show();
        auto* liste = enfant<QListView>(dialogue, "lbTiers");
        QCOMPARE(libelleCourant(liste), nom);
        QCOMPARE(enfant<QLineEdit>(dialogue, "eLibelleTiers")->text(), nom);
        // The single plain-text editor holds the note, shown character for character.
        const auto notes = dialogue.findChildren<QPlainTextEdit*>();
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first()->toPlainText(), note);
        QVERIFY(TextesBruts(dialogue));
    }

    void closingAsksForPendingChanges_data() {
        QTest::addColumn<QString>("reponse");
        QTest::addColumn<bool>("ferme");
        QTest::addColumn<QString>("libelleFinal");
        QTest::newRow("Yes saves and closes") << "Oui" << true << "Chèque emploi";
        QTest::newRow("No drops the change and closes") << "Non" << true << "Chèque";
        QTest::newRow("Cancel keeps the dialog open") << "Annuler" << false << "Chèque";
    }

    void closingAsksForPendingChanges() {
        QFETCH(QString, reponse);
        QFETCH(bool, ferme);
        QFETCH(QString, libelleFinal);
        DossierTest d;
        TdmPaiements& paiements = d.dossier().dmPaiements();
        // The code of Chèque is kept so the label can be checked against the same row after
        // closing.
        const int cheque = paiements.CodePaiementParLibelle(QStringLiteral("Chèque"));
        Repondeurs r;
        r.surBoite = [&](TaskDialog&) { return bouton(reponse); };
        TfListePaiements dialogue(paiements);
        dialogue.show();
        choisit(enfant<QListView>(dialogue, "lbPaiements"), QStringLiteral("Chèque"));
        saisit(enfant<QLineEdit>(dialogue, "eLibellePaiement"), QStringLiteral("Chèque emploi"));
        // Closing with an unsaved label change asks before anything else happens.
        clique(dialogue, "bFermer");
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(
            r.boites.at(0).instruction,
            QStringLiteral("Voulez-vous enregistrer les modifications apportées à ce mode de paiement ?"));
        // Only Annuler keeps the dialog open.
        QCOMPARE(dialogue.isVisible(), !ferme);
        // Oui renames the existing payment method, since the code stays the same. Non and Annuler
        // leave its label as Chèque.
        QCOMPARE(paiements.CodePaiementParLibelle(libelleFinal), cheque);
        if (ferme)
            QCOMPARE(dialogue.CodeSortie(), cheque);
    }

    void paymentMethodLabelHoldsThirtyCharacters() {
        DossierTest d;
        TdmPaiements& paiements = d.dossier().dmPaiements();
        Repondeurs r;
        TfListePaiements dialogue(paiements);
        dialogue.show();
        clique(dialogue, "bAjouter");
        auto* libelle = enfant<QLineEdit>(dialogue, "eLibellePaiement");
        // Ajouter puts the focus straight into the label field.
        QCOMPARE(dialogue.focusWidget(), libelle);
        // Thirty-six characters are typed, but only the first thirty are kept: "Prélèvement
        // automatique mensue".
        tape(libelle, QStringLiteral("Prélèvement automatique mensuel SEPA"));
        QCOMPARE(libelle->text(), QStringLiteral("Prélèvement automatique mensue"));
        clique(dialogue, "bOK");
        QVERIFY(r.boites.isEmpty());
        const int code = paiements.CodePaiementParLibelle(QStringLiteral("Prélèvement automatique mensue"));
        QVERIFY(code > 0);
        QCOMPARE(libelleCourant(enfant<QListView>(dialogue, "lbPaiements")), libelle->text());
        // The new method becomes the current row, and its code is the one the dialog returns.
        QCOMPARE(dialogue.CodeSortie(), code);
    }

    void deletion_data() {
        QTest::addColumn<QString>("liste");
        QTest::addColumn<QString>("libelle");
        // A category or payee that is kept shows two boxes with the same title, the confirmation
        // and then the refusal. Currencies show a single box.
        QTest::addColumn<QStringList>("boites"); // titles of the boxes shown, in order
        QTest::addColumn<QString>("refus");      // instruction of the error box; empty: deleted

        const QString confirmeCategorie = QStringLiteral("Supprimer une catégorie");
        // Boulangerie is kept because the test operation's split line uses it.
        QTest::newRow("a category used by a split line is kept")
            << "categories"
            << "Boulangerie" << QStringList{confirmeCategorie, confirmeCategorie}
            << "Vous ne pouvez pas supprimer cette catégorie";
        QTest::newRow("a category holding sub-categories is kept")
            << "categories"
            << "Santé" << QStringList{confirmeCategorie, confirmeCategorie}
            << "Vous ne pouvez pas supprimer cette catégorie";
        QTest::newRow("an unused category is deleted") << "categories"
                                                       << "Gaz" << QStringList{confirmeCategorie} << "";
        QTest::newRow("a payee used by an operation is kept")
            << "tiers"
            << "Boulangerie Martin" << noms({"Supprimer un tiers", "Supprimer un tiers"})
            << "Vous ne pouvez pas supprimer ce tiers";
        QTest::newRow("an unused payee is deleted") << "tiers"
                                                    << "Garage Dupont" << noms({"Supprimer un tiers"}) << "";
        // USD is kept because "Compte en dollars" is opened in that currency. The refusal is the
        // only box, so no confirmation comes first.
        QTest::newRow("a currency used by an account is kept without asking")
            << "devises"
            << "USD" << noms({"Supprimer une devise"}) << "Vous ne pouvez pas supprimer cette devise";
        QTest::newRow("the euro is kept")
            << "devises"
            << "EUR" << noms({"Supprimer une devise"}) << "Vous ne pouvez pas supprimer cette devise";
        // CHF has no account, so it is deleted, and the rate query below then finds none of its
        // rates.
        QTest::newRow("an unused currency is deleted with its rates")
            << "devises"
            << "CHF" << noms({"Supprimer une devise"}) << "";
    }

    void deletion() {
        QFETCH(QString, liste);
        QFETCH(QString, libelle);
        QFETCH(QStringList, boites);
        QFETCH(QString, refus);
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Compte courant"));
        d.creeCompte(QStringLiteral("Compte en dollars"), 0.0, QStringLiteral("USD"));
        creeTiers(d.dossier(), QStringLiteral("Boulangerie Martin"));
        creeTiers(d.dossier(), QStringLiteral("Garage Dupont"));
        // A 4.5 purchase from Boulangerie Martin, with one split line on Alimentation /
        // Boulangerie, is what keeps that payee and that category in use.
        SaisieOperation achat = DossierOperations::saisie(compte, 4.5);
        achat.libelleTiers = QStringLiteral("Boulangerie Martin");
        achat.ventilation.append(
            {QStringLiteral("Alimentation"), QStringLiteral("Boulangerie"), 4.5, {}, {}, {}});
        d.reserve(achat);

        Repondeurs r;
        // Every question is answered Yes, so each confirmation goes on to the deletion attempt.
        repondAuxQuestions(r, QDialogButtonBox::Yes);
        // All three dialogs share the TfListeSaisie base, so the same steps drive each list.
        std::unique_ptr<TfListeSaisie> dialogue;
        QAbstractItemView* vue = nullptr;
        if (liste == QLatin1String("categories")) {
            dialogue = std::make_unique<TfListeCategories>(d.dossier().dmCategories());
            vue = enfant<QTreeWidget>(*dialogue, "tvCategories");
        } else if (liste == QLatin1String("tiers")) {
            dialogue = std::make_unique<TfListeTiers>(d.dossier().dmTiers());
            vue = enfant<QListView>(*dialogue, "lbTiers");
        } else {
            dialogue = std::make_unique<TfListeDevises>(d.dossier());
            vue = enfant<QTableView>(*dialogue, "cxgDevises");
        }
        dialogue->show();
        choisit(vue, libelle);
        // The key of the chosen row is saved before deletion so the current row can be compared
        // afterwards.
        const QVariant cle = dialogue->cleCourante();
        clique(*dialogue, "bSupprimer");

        QStringList titres;
        for (const BoiteVue& b : std::as_const(r.boites))
            titres << b.titre;
        QCOMPARE(titres, boites);
        if (!refus.isEmpty())
            QCOMPARE(r.boites.constLast().instruction, refus);
        // The row remains in the view exactly when the deletion was refused.
        QCOMPARE(ligne(vue, libelle).isValid(), !refus.isEmpty());
        // After a deletion, another valid row becomes current; after a refusal, the current row is
        // unchanged.
        if (refus.isEmpty()) {
            QVERIFY(dialogue->cleCourante().isValid());
            QVERIFY(dialogue->cleCourante() != cle);
        } else {
            QCOMPARE(dialogue->cleCourante(), cle);
        }
        // Deleting a currency also removes every rate row that names it on either side.
        if (liste == QLatin1String("devises") && refus.isEmpty())
            QCOMPARE(d.db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Change WHERE CodeDevise1 = 'CHF' "
                                                     "OR CodeDevise2 = 'CHF'")),
                     0);
    }

    void rateGroupFollowsTheCurrencyShown() {
        DossierTest d;
        // Two USD/EUR rates are set, dated 1 March and 1 April 2024.
        QVERIFY(d.dossier().dmDevises().FixeTauxChange(QStringLiteral("USD"), QStringLiteral("EUR"), 1.25,
                                                       0.8, QDate(2024, 3, 1)));
        QVERIFY(d.dossier().dmDevises().FixeTauxChange(QStringLiteral("USD"), QStringLiteral("EUR"), 2.0, 0.5,
                                                       QDate(2024, 4, 1)));
        Repondeurs r;
        TfListeDevises dialogue(d.dossier());
        dialogue.show();
        auto* grille = enfant<QTableView>(dialogue, "cxgDevises");
        auto* groupe = enfant<QGroupBox>(dialogue, "gbTauxChange");
        choisit(grille, QStringLiteral("EUR"));
        // The rate group is hidden for EUR and shown for USD. Its captions use each currency's
        // symbol.
        QVERIFY(!groupe->isVisible());
        choisit(grille, QStringLiteral("USD"));
        QVERIFY(groupe->isVisible());
        QCOMPARE(enfant<QLabel>(dialogue, "lTauxDeviseEnPivot")->text(), QStringLiteral("1 $ en €"));
        QCOMPARE(enfant<QLabel>(dialogue, "lTauxPivotEnDevise")->text(), QStringLiteral("1 € en $"));
        // Today is 15/03/2024: the April rate does not apply yet.
        QCOMPARE(enfant<QLineEdit>(dialogue, "eDateTaux")->text(), QStringLiteral("01/03/2024"));
        // The March pair is shown as 0.8 with eight decimals and 1.25 with seven.
        QCOMPARE(enfant<QLineEdit>(dialogue, "eTauxDeviseEnPivot")->text(), QStringLiteral("0,80000000"));
        QCOMPARE(enfant<QLineEdit>(dialogue, "eTauxPivotEnDevise")->text(), QStringLiteral("1,2500000"));
        // The captions follow a symbol being typed, before it is saved.
        auto* symbole = enfant<QLineEdit>(dialogue, "eSymboleDevise");
        symbole->setFocus();
        // editingFinished is emitted explicitly so the captions update from the typed symbol. The
        // typing alone already puts the row into modification.
        saisit(symbole, QStringLiteral("US$"));
        Q_EMIT symbole->editingFinished();
        QCOMPARE(enfant<QLabel>(dialogue, "lTauxPivotEnDevise")->text(), QStringLiteral("1 € en US$"));
        QCOMPARE(dialogue.etat(), EtatLigne::Modification);
        // The code is typed only for a new currency.
        auto* code = enfant<QLineEdit>(dialogue, "eCodeDevise");
        QVERIFY(code->isReadOnly());
        // Annuler drops the symbol edit before Ajouter starts a new currency.
        clique(dialogue, "bAnnuler");
        clique(dialogue, "bAjouter");
        QVERIFY(!code->isReadOnly());
        QCOMPARE(dialogue.focusWidget(), code);
    }

    void rateEntry_data() {
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<double>("deviseEnPivot"); // stored; 0: refused
        QTest::addColumn<double>("pivotEnDevise");
        QTest::addColumn<QString>("affiche"); // what the other field shows afterwards

        // Typing 0,5 stores 0.5 one way and its inverse, 1 / 0.5 = 2, the other way. The other
        // field then shows 2 with seven decimals.
        QTest::newRow("0,5 alone in one unit in euros stores 0.5 and 2")
            << "cxceDeviseEnPivot"
            << "0,5" << 0.5 << 2.0 << "2,0000000";
        // Under the French locale, a point typed as the separator is still read as a decimal
        // separator.
        QTest::newRow("a point is read as the decimal comma") << "cxceDeviseEnPivot"
                                                              << "0.5" << 0.5 << 2.0 << "2,0000000";
        // Typing 4 in the other field stores 0.25 (1 / 4) and 4. The first field shows 0.25 with
        // eight decimals.
        QTest::newRow("4 alone in one euro in the currency stores 0.25 and 4")
            << "cxcePivotEnDevise"
            << "4" << 0.25 << 4.0 << "0,25000000";
        // Zero in both rate columns marks a refused entry.
        QTest::newRow("a zero rate is refused") << "cxceDeviseEnPivot"
                                                << "0" << 0.0 << 0.0 << "";
    }

    void rateEntry() {
        QFETCH(QString, champ);
        QFETCH(QString, saisie);
        QFETCH(double, deviseEnPivot);
        QFETCH(double, pivotEnDevise);
        QFETCH(QString, affiche);
        DossierTest d;
        TdmDevises& devises = d.dossier().dmDevises();
        const QDate date(2024, 3, 10);
        Repondeurs r;
        // The dossier starts with one USD rate, so the grid has a single row, and the date field
        // shows the date the dialog was given.
        TfChangeDevise dialogue(d.dossier(), QStringLiteral("USD"), d.horloge().aujourdhui());
        dialogue.show();
        auto* grille = enfant<QTableView>(dialogue, "cxgTaux");
        QCOMPARE(grille->model()->rowCount(), 1);
        QCOMPARE(enfant<QLineEdit>(dialogue, "eDate")->text(), QStringLiteral("02/01/2025"));
        // The date is changed to 10/03/2024, the date the stored rates are read back with.
        saisit(enfant<QLineEdit>(dialogue, "eDate"), QStringLiteral("10/03/2024"));
        auto* tape = enfant<QLineEdit>(dialogue, qPrintable(champ));
        auto* autre =
            enfant<QLineEdit>(dialogue, champ == QLatin1String("cxceDeviseEnPivot") ? "cxcePivotEnDevise"
                                                                                    : "cxceDeviseEnPivot");
        // Typing one rate clears the other field, so only the typed value is kept and its inverse
        // is computed when saving.
        QVERIFY(!autre->text().isEmpty());
        saisit(tape, saisie);
        QVERIFY(autre->text().isEmpty());
        clique(dialogue, "bActualiser");

        // A refused zero rate leaves one box, focus in the typed field and still one row in the
        // grid.
        if (deviseEnPivot == 0.0) {
            QCOMPARE(r.boites.size(), 1);
            QCOMPARE(r.boites.at(0).titre, QStringLiteral("Saisie du taux de change"));
            QCOMPARE(r.boites.at(0).instruction,
                     QStringLiteral("Le taux de change de la devise doit être renseigné"));
            QCOMPARE(dialogue.focusWidget(), tape);
            QCOMPARE(grille->model()->rowCount(), 1);
            return;
        }
        QVERIFY(r.boites.isEmpty());
        // Both directions are stored for the new date.
        QCOMPARE(devises.TauxChange(QStringLiteral("USD"), QStringLiteral("EUR"), date), deviseEnPivot);
        QCOMPARE(devises.TauxChange(QStringLiteral("EUR"), QStringLiteral("USD"), date), pivotEnDevise);
        // The new rate adds a row, which becomes the current one.
        QCOMPARE(grille->model()->rowCount(), 2);
        QCOMPARE(grille->currentIndex().data().toString(), QStringLiteral("10/03/2024"));
        QCOMPARE(autre->text(), affiche);
    }

    void theLastRateOfACurrencyCannotBeDeleted() {
        DossierTest d;
        TdmDevises& devises = d.dossier().dmDevises();
        // This 1 January 2024 rate joins the dossier's existing USD rate, which is dated 2 January
        // 2025.
        QVERIFY(devises.FixeTauxChange(QStringLiteral("USD"), QStringLiteral("EUR"), 1.1, 1.0 / 1.1,
                                       QDate(2024, 1, 1)));
        Repondeurs r;
        repondAuxQuestions(r, QDialogButtonBox::Yes);
        TfChangeDevise dialogue(d.dossier(), QStringLiteral("USD"), QDate(2024, 2, 1));
        dialogue.show();
        auto* grille = enfant<QTableView>(dialogue, "cxgTaux");
        QCOMPARE(grille->model()->rowCount(), 2);
        // With the dialog opened at 1 February 2024, the current row is the January 2024 rate, not
        // the later one.
        QCOMPARE(grille->currentIndex().data().toString(), QStringLiteral("01/01/2024"));
        // The second rate column is the euro's rate in the currency at each row's date.
        QCOMPARE(grille->currentIndex().siblingAtColumn(2).data().toString(), QStringLiteral("1,1000000"));
        QCOMPARE(grille->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("1 $ en €"));

        // The first deletion is confirmed and removes the January rate, leaving only the 2025 one.
        clique(dialogue, "bSupprimer");
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites.at(0).titre, QStringLiteral("Supprimer un taux de change"));
        QCOMPARE(grille->model()->rowCount(), 1);
        QCOMPARE(devises.HistoriqueTaux(QStringLiteral("USD")).constFirst().date, QDate(2025, 1, 2));

        // Deleting the only remaining rate is refused without a confirmation, so just one new box
        // appears and the history keeps its single rate.
        clique(dialogue, "bSupprimer");
        QCOMPARE(r.boites.size(), 2);
        QCOMPARE(r.boites.at(1).titre, QStringLiteral("Suppression d'un taux de change"));
        QCOMPARE(r.boites.at(1).instruction, QStringLiteral("Ce taux de change ne peut pas être supprimé"));
        QCOMPARE(devises.HistoriqueTaux(QStringLiteral("USD")).size(), 1);
        QCOMPARE(grille->model()->rowCount(), 1);
    }

    void toolsMenuOpensEachList_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("dialogue");
        QTest::newRow("categories") << "aOutilsCategories"
                                    << "fListeCategories";
        QTest::newRow("payees") << "aOutilsTiers"
                                << "fListeTiers";
        QTest::newRow("payment methods") << "aOutilsModesPaiements"
                                         << "fListePaiements";
        QTest::newRow("currencies") << "aOutilsDevises"
                                    << "fListeDevises";
    }

    void toolsMenuOpensEachList() {
        QFETCH(QString, action);
        QFETCH(QString, dialogue);
        // Each row opens its own freshly created dossier in a new main window.
        ReglagesTest::efface();
        QTemporaryDir dir;
        HorlogeFixe horloge(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
        const QString chemin = dir.filePath(QStringLiteral("Listes.tvd"));
        QVERIFY(TdmDossier::CreeFichier(chemin, horloge));
        Repondeurs r;
        TfMain4 fenetre(&horloge);
        QVERIFY(fenetre.OuvreFichier(chemin, true));
        // ordre is cleared after opening, so it then records only the dialog the action opens, as
        // "dialogue:" followed by its object name.
        r.ordre.clear();
        QAction* a = fenetre.findChild<QAction*>(action);
        // The action is enabled once a dossier is open.
        QVERIFY(a->isEnabled());
        a->trigger();
        QCOMPARE(r.ordre, QStringList{QStringLiteral("dialogue:") + dialogue});
        fenetre.FermeFichier(false);
    }
};

QTEST_MAIN(TestListes)
#include "tst_Listes.moc"
