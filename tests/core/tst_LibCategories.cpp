/*
 * Tests the category list of a dossier against a freshly created file: look-ups by label, full
 * names, paths that reuse or create categories, the saving and deleting rules and the two-level
 * tree. Qt Test runs init before and cleanup after each test function and each data row, so every
 * case reopens a new file at the same path and sees only the starting list. The private helpers
 * reach the dossier's categories and database, and write rows directly so that duplicate or orphan
 * rows can exist alongside the starting ones. Each data-driven test has a `_data` function that
 * supplies the rows its test reads with QFETCH.
 */
#include "app/Horloge.h"
#include "app/OrdreFrancais.h"
#include "dossier/Dossier.h"
#include "lists/LibCategories.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Categories: look-ups, paths created by the import, the list dialog's saving and deleting rules.
// Every test starts from a new dossier and its starting list (Alimentation with Boulangerie,
// Restaurant, Supermarché; Logement with Électricité...; "Intérêts" under two parents).
class TestLibCategories final : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so every init targets the same file inside one directory.
    QTemporaryDir m_dir;
    // Fixed date and time, passed both to file creation and to the dossier, so the clock never
    // varies between runs.
    HorlogeFixe m_horloge{QDateTime(QDate(2024, 3, 15), QTime(9, 30))};
    // Null outside a test; init sets it and cleanup resets it.
    std::unique_ptr<TdmDossier> m_dossier;

    // Both accessors dereference m_dossier, so they are only valid between init and cleanup.
    TdmCategories& categories() { return m_dossier->dmCategories(); }
    Database& db() { return m_dossier->db(); }

    // The code of "Parent : Enfant" or of a top-level label; −1 when it does not name one row.
    int code(const QString& nomComplet) {
        // Splits on " : " with its blanks, so "Alimentation : Restaurant" gives two parts, while
        // "Alimentation:Restaurant" stays one part and is looked up whole as a top-level label.
        const QStringList parties = nomComplet.split(QStringLiteral(" : "));
        // Example: "Logement : Loyer" looks up "Logement" here, then "Loyer" among its children
        // only; with three parts the middle one is ignored.
        const int parent = categories().CodeCategorieParLibelle(parties.first());
        return parties.size() == 1 || parent < 0
                   ? parent
                   : categories().CodeSousCategorieParLibelle(parent, parties.last());
    }
    // Counts rows at both levels, which lets tests check how many were created or removed.
    int nombreCategories() { return int(db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Categories"))); }
    // A row written outside the dialog, as an older program or a hand-edited dossier may hold.
    void insereBrut(const QString& libelle, int codeParente) {
        // TypeCategorie is fixed to 1 and LibelleCategorieParente is not written, unlike rows
        // saved through EnregistreCategorie.
        db().prepare("INSERT INTO Categories (LibelleCategorie, SousCategorie, TypeCategorie, "
                     "CodeCategorieParente) "
                     "VALUES (:L, :S, 1, :P)")
            .bind(":L", libelle)
            .bind(":S", codeParente != 0 ? 1 : 0)
            .bind(":P", codeParente)
            .exec();
    }
    // Reads the copy of the parent label that each row stores next to its parent code.
    QString libelleParenteStocke(int code) {
        Statement st =
            db().prepare("SELECT LibelleCategorieParente FROM Categories WHERE CodeCategorie = :C");
        st.bind(":C", code);
        // The marker is returned only when no row has that code, so a missing row can be told
        // apart from a stored empty or NULL label.
        return st.next() ? st.getText(0) : QStringLiteral("<absente>");
    }

private Q_SLOTS:
    // Creates the file and then opens it in a new dossier; a failure at either step stops that
    // test before it runs.
    void init() {
        const QString chemin = m_dir.filePath(QStringLiteral("categories.tvd"));
        QVERIFY(TdmDossier::CreeFichier(chemin, m_horloge));
        m_dossier = std::make_unique<TdmDossier>(m_horloge);
        QCOMPARE(m_dossier->OuvreFichier(chemin).etat, EtatOuverture::Ouvert);
    }
    // Destroys the dossier before the next init writes to the same path again.
    void cleanup() { m_dossier.reset(); }

    // Each row describes one look-up and the label it should resolve to, or none.
    void lookUpsNeedExactlyOneMatch_data() {
        QTest::addColumn<QString>("parent"); // empty: CodeCategorieParLibelle, else under that parent
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QString>("doublon"); // written beside the existing row first, at the same level
        QTest::addColumn<QString>("trouve");  // the label found, empty for −1
        QTest::newRow("a top-level label matches whatever its case")
            << QString() << QStringLiteral("aLiMeNtAtIoN") << QString() << QStringLiteral("Alimentation");
        QTest::newRow("accented letters match their capitals")
            << QStringLiteral("Logement") << QStringLiteral("ÉLECTRICITÉ") << QString()
            << QStringLiteral("Électricité");
        QTest::newRow("an unknown label finds nothing")
            << QString() << QStringLiteral("Inconnue") << QString() << QString();
        QTest::newRow("a sub-category is not found at the top level")
            << QString() << QStringLiteral("Restaurant") << QString() << QString();
        QTest::newRow("blanks around the label are part of it")
            << QString() << QStringLiteral(" Alimentation") << QString() << QString();
        QTest::newRow("the same label under another parent does not count")
            << QStringLiteral("Emprunts") << QStringLiteral("intérêts") << QString()
            << QStringLiteral("Intérêts");
        QTest::newRow("two top-level rows with the label find nothing")
            << QString() << QStringLiteral("Santé") << QStringLiteral("SANTÉ") << QString();
        QTest::newRow("two sub-categories with the label find nothing")
            << QStringLiteral("Alimentation") << QStringLiteral("Restaurant") << QStringLiteral("restaurant")
            << QString();
    }
    // With a duplicate the look-up must return −1 even though each row matches on its own.
    // Example: inserting "SANTÉ" beside "Santé" makes two case-insensitive matches at the top
    // level.
    void lookUpsNeedExactlyOneMatch() {
        QFETCH(QString, parent);
        QFETCH(QString, libelle);
        QFETCH(QString, doublon);
        QFETCH(QString, trouve);
        // An empty parent means top level, which is represented by parent code 0. That same 0 is
        // passed to insereBrut, so the duplicate lands at the level being searched.
        const int codeParent = parent.isEmpty() ? 0 : code(parent);
        // Catches a misspelled parent in the data, which would otherwise search under −1.
        QVERIFY(codeParent >= 0);
        if (!doublon.isEmpty())
            insereBrut(doublon, codeParent);
        const int resultat = parent.isEmpty() ? categories().CodeCategorieParLibelle(libelle)
                                              : categories().CodeSousCategorieParLibelle(codeParent, libelle);
        // A found code is checked through its label, not its number, so the test does not depend
        // on the codes in the starting list.
        if (trouve.isEmpty())
            QCOMPARE(resultat, -1);
        else
            QCOMPARE(categories().DonneLibelleCategorie(resultat), trouve);
    }

    // The full name joins parent and child with " : ", while a top-level category's full name is
    // its label alone.
    void labelsAndFullNames() {
        const int restaurant = code(QStringLiteral("Alimentation : Restaurant"));
        QVERIFY(restaurant > 0);
        QCOMPARE(categories().DonneLibelleCategorie(restaurant), QStringLiteral("Restaurant"));
        QCOMPARE(categories().DonneNomCompletCategorie(restaurant),
                 QStringLiteral("Alimentation : Restaurant"));
        QCOMPARE(categories().DonneNomCompletCategorie(code(QStringLiteral("Habillement"))),
                 QStringLiteral("Habillement"));
        // An unknown code gives empty strings rather than a failure.
        QCOMPARE(categories().DonneLibelleCategorie(999999), QString());
        QCOMPARE(categories().DonneNomCompletCategorie(999999), QString());
    }

    // Paths use ":" with or without blanks. Each row gives the expected full name of the result
    // and how many rows the call must add.
    void pathsReuseOrCreateCategories_data() {
        QTest::addColumn<QString>("chemin");
        QTest::addColumn<QString>("nomComplet"); // of the category returned; empty for 0
        QTest::addColumn<int>("creees");
        QTest::newRow("existing parent and child are reused")
            << QStringLiteral("Alimentation:Restaurant") << QStringLiteral("Alimentation : Restaurant") << 0;
        QTest::newRow("blanks and case around the parts are ignored")
            << QStringLiteral("  alimentation :  RESTAURANT ") << QStringLiteral("Alimentation : Restaurant")
            << 0;
        QTest::newRow("a new child goes under the existing parent, carrying its own label")
            << QStringLiteral("alimentation:Traiteur") << QStringLiteral("Alimentation : Traiteur") << 1;
        QTest::newRow("a new parent and child are both created")
            << QStringLiteral("Animaux:Vétérinaire") << QStringLiteral("Animaux : Vétérinaire") << 2;
        QTest::newRow("a path without colon names a top-level category")
            << QStringLiteral("Habillement") << QStringLiteral("Habillement") << 0;
        QTest::newRow("a new top-level category")
            << QStringLiteral("Voyages") << QStringLiteral("Voyages") << 1;
        QTest::newRow("a top-level label is not taken for a sub-category")
            << QStringLiteral("Restaurant") << QStringLiteral("Restaurant") << 1;
        // "Animaux: " has a blank child part, so only the parent Animaux is created and returned.
        QTest::newRow("a trailing colon names the parent")
            << QStringLiteral("Animaux: ") << QStringLiteral("Animaux") << 1;
        QTest::newRow("a leading colon names a top-level category")
            << QStringLiteral(":Cadeaux et dons") << QStringLiteral("Cadeaux et dons") << 0;
        // Three parts create Maison, Jardin and Outils, which is three rows, yet the returned
        // category's full name is "Jardin : Outils".
        QTest::newRow("three parts keep the last two, the first created on the way")
            << QStringLiteral("Maison:Jardin:Outils") << QStringLiteral("Jardin : Outils") << 3;
        QTest::newRow("a blank path gives no category") << QStringLiteral("   ") << QString() << 0;
        QTest::newRow("a lone colon gives no category") << QStringLiteral(":") << QString() << 0;
    }
    // Every created or reused result is checked for agreement with code(), for a parent flag that
    // matches its parent code, for a stored parent-label copy and for idempotence.
    void pathsReuseOrCreateCategories() {
        QFETCH(QString, chemin);
        QFETCH(QString, nomComplet);
        QFETCH(int, creees);
        const int avant = nombreCategories();
        // Creation uses the income type so that a created row can be told apart from a reused one
        // when its type is checked below.
        const int resultat = categories().CreeCategorieChemin(chemin, CATEGORIE_RECETTE);
        QCOMPARE(nombreCategories(), avant + creees);
        if (nomComplet.isEmpty()) {
            QCOMPARE(resultat, 0);
            return;
        }
        QCOMPARE(categories().DonneNomCompletCategorie(resultat), nomComplet);
        // code() returns −1 unless exactly one row matches, so equality also proves no duplicate
        // was left behind.
        QCOMPARE(resultat, code(nomComplet));
        const Categorie c = *categories().DonneCategorie(resultat);
        // The flag and the parent code must agree whatever the path looked like.
        QCOMPARE(c.sousCategorie, c.codeParente != 0);
        if (c.sousCategorie)
            QCOMPARE(libelleParenteStocke(resultat), categories().DonneLibelleCategorie(c.codeParente));
        // Only created rows are checked for the requested type; a reused row keeps its own.
        if (creees > 0)
            QCOMPARE(c.type, CATEGORIE_RECETTE);
        // A second call with another type must find the same row and add nothing, so the type
        // plays no part in matching.
        QCOMPARE(categories().CreeCategorieChemin(chemin, CATEGORIE_DEPENSE), resultat);
        QCOMPARE(nombreCategories(), avant + creees);
    }

    // Unlike CodeCategorieParLibelle, which returns −1 on two matches, a path picks one existing
    // row: the lower code among "Santé" and "SANTÉ". It creates none.
    void pathReusesARowEvenWhenTwoShareTheLabel() {
        insereBrut(QStringLiteral("SANTÉ"), 0);
        const int avant = nombreCategories();
        QCOMPARE(categories().CreeCategorieChemin(QStringLiteral("Santé"), CATEGORIE_DEPENSE),
                 int(db().scalarInt(
                     QStringLiteral("SELECT MIN(CodeCategorie) FROM Categories WHERE SousCategorie = 0 "
                                    "AND LibelleCategorie IN ('Santé', 'SANTÉ')"))));
        QCOMPARE(nombreCategories(), avant);
    }

    // Each row edits a category, or builds a new one, and then saves it. It expects either
    // acceptance or a refusal with a given instruction and the field to focus.
    void savingRules_data() {
        QTest::addColumn<QString>("editee"); // full name of the category edited; empty for a new one
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<bool>("sousCategorie");
        QTest::addColumn<QString>("parente");     // full name of the parent chosen; empty for none
        QTest::addColumn<QString>("instruction"); // of the refusal; empty when accepted
        QTest::addColumn<ChampSaisie>("champ");
        const QString vide = QStringLiteral("Saisissez un libellé pour cette catégorie");
        const QString doublon = QStringLiteral("Le libellé de cette catégorie a déjà été utilisé");
        const QString sansParente =
            QStringLiteral("Indiquer la catégorie dans laquelle affecter cette sous catégorie");
        const QString elleMeme =
            QStringLiteral("La catégorie de rattachement doit être différente de la catégorie en cours");
        const QString aDesEnfants = QStringLiteral("Cette catégorie contient des sous catégories");
        const QString pasPrincipale =
            QStringLiteral("La catégorie de rattachement doit être une catégorie principale");
        const auto libelle = ChampSaisie::Libelle;
        const auto parent = ChampSaisie::CategorieParente;
        const auto aucun = ChampSaisie::Aucun;

        QTest::newRow("a new category needs a label")
            << QString() << QStringLiteral("  ") << false << QString() << vide << libelle;
        QTest::newRow("a new category is saved trimmed")
            << QString() << QStringLiteral(" Animaux ") << false << QString() << QString() << aucun;
        QTest::newRow("a top-level label differing only by case is refused")
            << QString() << QStringLiteral("santé") << false << QString() << doublon << libelle;
        QTest::newRow("a sibling's label is refused ignoring case and blanks")
            << QString() << QStringLiteral(" restaurant ") << true << QStringLiteral("Alimentation")
            << doublon << libelle;
        QTest::newRow("the same label under another parent is accepted")
            << QString() << QStringLiteral("Restaurant") << true << QStringLiteral("Loisirs") << QString()
            << aucun;
        QTest::newRow("a sub-category may carry a top-level label")
            << QString() << QStringLiteral("Santé") << true << QStringLiteral("Assurances") << QString()
            << aucun;
        QTest::newRow("changing only the case of a label is accepted")
            << QStringLiteral("Santé") << QStringLiteral("SANTÉ") << false << QString() << QString() << aucun;
        QTest::newRow("taking another category's label is refused")
            << QStringLiteral("Habillement") << QStringLiteral("Loisirs") << false << QString() << doublon
            << libelle;
        QTest::newRow("moving next to a sibling of the same label is refused")
            << QStringLiteral("Remboursements : Mutuelle") << QStringLiteral("Mutuelle") << true
            << QStringLiteral("Santé") << doublon << libelle;
        QTest::newRow("a sub-category needs a parent")
            << QString() << QStringLiteral("Croquettes") << true << QString() << sansParente << parent;
        QTest::newRow("a category cannot be its own parent")
            << QStringLiteral("Habillement") << QStringLiteral("Habillement") << true
            << QStringLiteral("Habillement") << elleMeme << parent;
        // Santé has the child Mutuelle, used in the row above, so it cannot move under Loisirs.
        QTest::newRow("a category with sub-categories cannot become one")
            << QStringLiteral("Santé") << QStringLiteral("Santé") << true << QStringLiteral("Loisirs")
            << aDesEnfants << parent;
        QTest::newRow("a sub-category cannot be a parent")
            << QString() << QStringLiteral("Pourboires") << true
            << QStringLiteral("Alimentation : Restaurant") << pasPrincipale << parent;
        QTest::newRow("a category without sub-categories can become one")
            << QStringLiteral("Habillement") << QStringLiteral("Habillement") << true
            << QStringLiteral("Loisirs") << QString() << aucun;
        QTest::newRow("clearing the parent turns a sub-category into a top-level one")
            << QStringLiteral("Alimentation : Boulangerie") << QStringLiteral("Boulangerie") << false
            << QString() << QString() << aucun;
        // The parent code is filled in although the flag is off; the saved row must still end up
        // at the top level.
        QTest::newRow("without the sub-category flag the parent still chosen is dropped")
            << QStringLiteral("Alimentation : Boulangerie") << QStringLiteral("Boulangerie") << false
            << QStringLiteral("Loisirs") << QString() << aucun;
    }
    void savingRules() {
        QFETCH(QString, editee);
        QFETCH(QString, libelle);
        QFETCH(bool, sousCategorie);
        QFETCH(QString, parente);
        QFETCH(QString, instruction);
        QFETCH(ChampSaisie, champ);

        // A new category starts from default values; an edited one starts as a full copy, so its
        // code identifies the row to update.
        Categorie saisie;
        if (!editee.isEmpty()) {
            const int codeEditee = code(editee);
            QVERIFY(codeEditee > 0);
            saisie = *categories().DonneCategorie(codeEditee);
        }
        saisie.libelle = libelle;
        saisie.sousCategorie = sousCategorie;
        // Set even when sousCategorie is false, so that the rule that drops the parent is tested.
        saisie.codeParente = parente.isEmpty() ? 0 : code(parente);
        saisie.type = CATEGORIE_RECETTE;
        saisie.natureParDefaut = QStringLiteral("Nature");
        // Read before saving so that a refused save can be shown to have left the stored label
        // untouched.
        const std::optional<Categorie> avant =
            editee.isEmpty() ? std::nullopt : categories().DonneCategorie(saisie.code);
        const int nombreAvant = nombreCategories();

        const ResultatSaisie r = categories().EnregistreCategorie(saisie);

        if (!instruction.isEmpty()) {
            // A refusal must carry a title, an instruction and explanatory text, name the field to
            // focus, and leave the row count unchanged.
            QVERIFY(!r);
            QCOMPARE(r.refus->titre, QStringLiteral("Saisie d'une catégorie"));
            QCOMPARE(r.refus->instruction, instruction);
            QVERIFY(!r.refus->texte.isEmpty());
            QCOMPARE(r.champ, champ);
            QCOMPARE(nombreCategories(), nombreAvant);
            if (avant)
                QCOMPARE(categories().DonneCategorie(saisie.code)->libelle, avant->libelle);
            return;
        }
        QVERIFY(r);
        // Only a new category adds a row; an edit keeps the count.
        QCOMPARE(nombreCategories(), nombreAvant + (editee.isEmpty() ? 1 : 0));
        const Categorie stockee = *categories().DonneCategorie(r.valeur);
        QCOMPARE(stockee.libelle, libelle.trimmed());
        QCOMPARE(stockee.type, CATEGORIE_RECETTE);
        QCOMPARE(stockee.natureParDefaut, QStringLiteral("Nature"));
        // The stored parent follows the flag, not the code passed in. Example: Boulangerie saved
        // with the flag off and Loisirs chosen must end with parent 0.
        const int parenteAttendue = sousCategorie ? code(parente) : 0;
        QCOMPARE(stockee.codeParente, parenteAttendue);
        // The stored flag is derived from the parent code, so a flag without a parent cannot be
        // stored.
        QCOMPARE(stockee.sousCategorie, parenteAttendue != 0);
        Statement copie =
            db().prepare("SELECT LibelleCategorieParente FROM Categories WHERE CodeCategorie = :C");
        copie.bind(":C", r.valeur);
        QVERIFY(copie.next());
        // In the accepted rows the parent is a top-level name, so its full name equals the label
        // that should have been copied; without a parent the copy must be NULL.
        if (parenteAttendue != 0)
            QCOMPARE(copie.getText(0), parente);
        else
            QVERIFY(copie.isNull(0));
    }

    void unchangedLabelSkipsTheDuplicateTest() {
        // A dossier filled outside the dialog may already hold two "Santé": editing either one
        // without touching its label must still be possible.
        insereBrut(QStringLiteral("SANTÉ"), 0);
        // The exact-match SQL picks the starting "Santé" row, not the inserted "SANTÉ".
        Categorie sante = *categories().DonneCategorie(int(db().scalarInt(
            QStringLiteral("SELECT CodeCategorie FROM Categories WHERE LibelleCategorie = 'Santé'"))));
        sante.commentaire = QStringLiteral("Remboursée en partie");
        // Only the comment changes, so the save is accepted despite the two rows sharing a label.
        QVERIFY(categories().EnregistreCategorie(sante));
        sante.libelle = QStringLiteral("santé");
        // Now the label differs from the stored one and matches "SANTÉ" ignoring case, so the
        // duplicate rule applies and refuses it.
        QVERIFY(!categories().EnregistreCategorie(sante));
    }

    // The refusal text quotes the chosen parent's label in single quotes.
    void selfParentMessageNamesTheParent() {
        Categorie habillement = *categories().DonneCategorie(code(QStringLiteral("Habillement")));
        habillement.sousCategorie = true;
        habillement.codeParente = habillement.code;
        QCOMPARE(
            categories().EnregistreCategorie(habillement).refus->texte,
            QStringLiteral("Vous ne pouvez pas affecter cette catégorie dans la catégorie 'Habillement'"));
    }

    // Saving a new label for a parent must rewrite the parent-label copy held by each of its
    // children, and no other rows.
    void renamingAParentRenamesItsChildrensCopy() {
        Categorie alimentation = *categories().DonneCategorie(code(QStringLiteral("Alimentation")));
        // Taken before the rename so it can be checked afterwards that Logement kept its label.
        const int logement = code(QStringLiteral("Logement"));
        alimentation.libelle = QStringLiteral("Nourriture");
        QVERIFY(categories().EnregistreCategorie(alimentation));

        Statement enfants =
            db().prepare("SELECT LibelleCategorieParente FROM Categories WHERE CodeCategorieParente = :P");
        enfants.bind(":P", alimentation.code);
        int nombre = 0;
        while (enfants.next()) {
            QCOMPARE(enfants.getText(0), QStringLiteral("Nourriture"));
            ++nombre;
        }
        // Alimentation starts with three children, Boulangerie, Restaurant and Supermarché, so all
        // three copies were updated.
        QCOMPARE(nombre, 3);
        QCOMPARE(categories().DonneNomCompletCategorie(code(QStringLiteral("Nourriture : Restaurant"))),
                 QStringLiteral("Nourriture : Restaurant"));
        // A child of another parent keeps its own copy.
        QCOMPARE(libelleParenteStocke(code(QStringLiteral("Logement : Loyer"))), QStringLiteral("Logement"));

        // Renaming a sub-category leaves its siblings and its parent alone.
        Categorie loyer = *categories().DonneCategorie(code(QStringLiteral("Logement : Loyer")));
        loyer.libelle = QStringLiteral("Loyer mensuel");
        QVERIFY(categories().EnregistreCategorie(loyer));
        QCOMPARE(categories().DonneLibelleCategorie(logement), QStringLiteral("Logement"));
        // A sibling's copy still names Logement.
        QCOMPARE(libelleParenteStocke(code(QStringLiteral("Logement : Gaz"))), QStringLiteral("Logement"));
    }

    // The tree must hold every row, place each child under its parent and sort both levels with
    // LibelleAvant.
    void treeListsBothLevelsAlphabetically() {
        // Parent 999999 matches no row, yet the row must still appear, as a root.
        insereBrut(QStringLiteral("Orpheline"), 999999);
        const QList<NoeudCategorie> arbre = categories().ArbreCategories();
        int total = 0;
        QStringList racines;
        for (const NoeudCategorie& n : arbre) {
            racines << n.categorie.libelle;
            // Each root counts once, plus its children, so the total matches the table only if no
            // row is left out.
            total += 1 + int(n.sousCategories.size());
        }
        QCOMPARE(total, nombreCategories());
        QVERIFY(racines.contains(QStringLiteral("Orpheline")));
        QCOMPARE(racines.mid(0, 3),
                 (QStringList{QStringLiteral("Alimentation"), QStringLiteral("Allocations"),
                              QStringLiteral("Assurances")}));
        // Each adjacent pair is checked; the message names the label found out of order.
        for (qsizetype i = 1; i < racines.size(); ++i)
            QVERIFY2(LibelleAvant(racines[i - 1], racines[i]), qPrintable(racines[i]));

        const auto logement = std::find_if(arbre.cbegin(), arbre.cend(), [](const NoeudCategorie& n) {
            return n.categorie.libelle == QStringLiteral("Logement");
        });
        QVERIFY(logement != arbre.cend());
        QStringList enfants;
        for (const Categorie& c : logement->sousCategories) {
            enfants << c.libelle;
            QCOMPARE(c.codeParente, logement->categorie.code);
        }
        // Électricité sorts between Eau and Entretien, as if its É were E.
        QCOMPARE(enfants,
                 (QStringList{QStringLiteral("Charges"), QStringLiteral("Eau"), QStringLiteral("Électricité"),
                              QStringLiteral("Entretien"), QStringLiteral("Gaz"), QStringLiteral("Loyer")}));

        const QList<LibelleCode> principales = categories().CategoriesPrincipales();
        // Counted with the orphan row inserted above present.
        QCOMPARE(principales.size(), 19);
        QCOMPARE(principales.first().libelle, QStringLiteral("Alimentation"));
    }

    // The SQL gives a category one kind of use: a split line, a payee default or a budget line.
    // Alimentation is used only because it has children.
    void deletionRefusedWhileUsed_data() {
        QTest::addColumn<QString>("categorie");
        QTest::addColumn<QString>("utilisation"); // SQL giving the category (:C) a use; empty for none
        QTest::newRow("used by a split line")
            << QStringLiteral("Habillement")
            << QStringLiteral(
                   "INSERT INTO Ventilation (CodeVentilation, NumeroLigne, CodeCategorie) VALUES (1, 1, :C)");
        QTest::newRow("parent of sub-categories") << QStringLiteral("Alimentation") << QString();
        QTest::newRow("only a payee's default category")
            << QStringLiteral("Habillement")
            << QStringLiteral(
                   "INSERT INTO Tiers (LibelleTiers, CodeCategorieParDefaut) VALUES ('Boutique', :C)");
        QTest::newRow("used by a budget line")
            << QStringLiteral("Habillement")
            << QStringLiteral("INSERT INTO LignesBudgets (CodeBudget, CodeCategorie) VALUES (1, :C)");
        QTest::newRow("unused is deleted") << QStringLiteral("Pensions et retraites") << QString();
        QTest::newRow("an unused sub-category is deleted")
            << QStringLiteral("Alimentation : Restaurant") << QString();
    }
    // The usage test and the deletion must agree: a category in use is refused and kept, and an
    // unused one is removed and returns success.
    void deletionRefusedWhileUsed() {
        QFETCH(QString, categorie);
        QFETCH(QString, utilisation);
        const int c = code(categorie);
        QVERIFY(c > 0);
        if (!utilisation.isEmpty())
            db().prepare(utilisation).bind(":C", c).exec();
        // Alimentation needs no added use, because its children already count as one.
        const bool utilisee = !utilisation.isEmpty() || categorie == QStringLiteral("Alimentation");
        QCOMPARE(categories().CategorieUtilisee(c), utilisee);

        const ResultatSaisie r = categories().SupprimeCategorie(c);
        QCOMPARE(bool(r), !utilisee);
        // The row survives exactly when the deletion was refused.
        QCOMPARE(categories().DonneCategorie(c).has_value(), utilisee);
        if (utilisee) {
            // A refusal always carries the same fixed title, instruction and text.
            QCOMPARE(r.refus->titre, QStringLiteral("Supprimer une catégorie"));
            QCOMPARE(r.refus->instruction, QStringLiteral("Vous ne pouvez pas supprimer cette catégorie"));
            QCOMPARE(r.refus->texte,
                     QStringLiteral(
                         "Cette catégorie ne peut pas être supprimée car elle a déjà été utilisée dans des "
                         "opérations, des budgets ou contient des sous catégories. Vous ne pouvez supprimer "
                         "que les catégories inutilisées."));
        }
    }
};

// Builds a main with a non-GUI application object that runs every private slot in this class.
QTEST_GUILESS_MAIN(TestLibCategories)
#include "tst_LibCategories.moc"
