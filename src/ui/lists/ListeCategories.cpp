/*
 * Builds the category list window: a one-column tree of main categories with their sub-categories,
 * beside tabs holding the description and the notes of the category shown. The TfListeSaisie
 * overrides rebuild the tree (remplitListe), show one key (chargeLigne), save (enregistre) and
 * delete (supprimeLigne). User edits in the fields call commenceModification. The parent combo box
 * is refilled with the main categories at every rebuild, so chargeLigne can find a parent by its
 * code there. Folded top-level nodes are remembered by code in m_replies across rebuilds.
 */
#include "lists/ListeCategories.h"

#include "base/MsgDlg.h"
#include "base/Res.h"
#include "lists/LibCategories.h"
#include "lists/ModelesListes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Label in column 0 and code under RoleCode, read back by remplitListe; the income picture goes
// only to CATEGORIE_RECETTE, and every other type gets the expense picture.
QTreeWidgetItem* noeud(const Categorie& c) {
    auto* item = new QTreeWidgetItem(QStringList(c.libelle));
    item->setData(0, RoleCode, c.code);
    item->setIcon(0, IconePetite(c.type == CATEGORIE_RECETTE ? ImageRes::Recette : ImageRes::Depense));
    return item;
}

} // namespace

TfListeCategories::TfListeCategories(TdmCategories& categories, int codeInitial, QWidget* parent)
    : TfListeSaisie(QStringLiteral("CategoriesListe"), &TdmCategories::QuestionEnregistrement, parent),
      m_categories(categories) {
    setObjectName(QStringLiteral("fListeCategories"));
    setWindowTitle(QStringLiteral("Liste des catégories"));

    m_arbre = new QTreeWidget(this);
    m_arbre->setObjectName(QStringLiteral("tvCategories"));
    m_arbre->setHeaderHidden(true);
    m_arbre->setColumnCount(1);
    m_arbre->setMinimumSize(240, 330);

    const OngletsFiche onglets = creeOnglets("pcCategorie");
    m_onglets = onglets.onglets;
    QWidget* description = onglets.description;

    m_eLibelle = new QLineEdit(description);
    m_eLibelle->setObjectName(QStringLiteral("eLibelleCategorie"));
    m_eLibelle->setMaxLength(kLongueurLibelleCategorie);
    m_eLibelle->setMinimumWidth(250);
    m_eNature = new QLineEdit(description);
    m_eNature->setObjectName(QStringLiteral("eNatureParDefaut"));
    auto* lLibelle = new QLabel(QStringLiteral("Libellé:"), description);
    lLibelle->setBuddy(m_eLibelle);
    auto* lNature = new QLabel(QStringLiteral("Nature par défaut:"), description);
    lNature->setBuddy(m_eNature);
    auto* form = new QFormLayout;
    form->addRow(lLibelle, m_eLibelle);
    form->addRow(lNature, m_eNature);

    auto* gbSous = new QGroupBox(QStringLiteral("Sous catégorie"), description);
    gbSous->setObjectName(QStringLiteral("gbSousCategorie"));
    m_cbSousCategorie = new QCheckBox(QStringLiteral("Définir comme sous catégorie"), gbSous);
    m_cbSousCategorie->setObjectName(QStringLiteral("cbSousCategorie"));
    m_cbCategorieParente = new QComboBox(gbSous);
    m_cbCategorieParente->setObjectName(QStringLiteral("cbCategorieParente"));
    // Lets eventFilter catch the Delete key in the parent list.
    m_cbCategorieParente->installEventFilter(this);
    m_lCategorieParente = new QLabel(QStringLiteral("Sous catégorie de:"), gbSous);
    m_lCategorieParente->setBuddy(m_cbCategorieParente);
    auto* colonneSous = new QVBoxLayout(gbSous);
    colonneSous->addWidget(m_cbSousCategorie);
    auto* ligneParente = new QHBoxLayout;
    ligneParente->addWidget(m_lCategorieParente);
    ligneParente->addWidget(m_cbCategorieParente, 1);
    colonneSous->addLayout(ligneParente);

    auto* rgType = new QGroupBox(QStringLiteral("Type catégorie"), description);
    rgType->setObjectName(QStringLiteral("rgTypeCategorie"));
    m_rbRecette = new QRadioButton(QStringLiteral("Recette"), rgType);
    m_rbRecette->setObjectName(QStringLiteral("rbRecette"));
    m_rbDepense = new QRadioButton(QStringLiteral("Dépense"), rgType);
    m_rbDepense->setObjectName(QStringLiteral("rbDepense"));
    auto* ligneType = new QHBoxLayout(rgType);
    ligneType->addWidget(m_rbRecette);
    ligneType->addWidget(m_rbDepense);
    ligneType->addStretch(1);

    auto* colonne = new QVBoxLayout(description);
    colonne->addLayout(form);
    colonne->addWidget(gbSous);
    colonne->addWidget(rgType);
    colonne->addStretch(1);

    m_eCommentaire = creeNotes(onglets.notes);

    auto* haut = new QHBoxLayout;
    haut->addWidget(m_arbre);
    haut->addWidget(m_onglets, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(haut, 1);
    layout->addWidget(creeBoutons(QStringLiteral("Ajouter"), QStringLiteral("Supprimer")));

    // textEdited and clicked are emitted only for user actions, not for the setText and setChecked
    // calls of chargeLigne, so loading a category does not start a modification.
    for (QLineEdit* e : {m_eLibelle, m_eNature})
        connect(e, &QLineEdit::textEdited, this, &TfListeCategories::commenceModification);
    for (QRadioButton* rb : {m_rbRecette, m_rbDepense})
        connect(rb, &QRadioButton::clicked, this, &TfListeCategories::commenceModification);
    // A category that is no longer a sub-category has no parent, and choosing a parent (or
    // emptying the list) decides whether it is one.
    connect(m_cbSousCategorie, &QCheckBox::clicked, this, [this](bool coche) {
        if (!coche)
            m_cbCategorieParente->setCurrentIndex(-1);
        commenceModification();
    });
    // activated fires only when the user picks an entry, so any pick (index 0 or more) checks the
    // sub-category box.
    connect(m_cbCategorieParente, &QComboBox::activated, this, [this](int index) {
        m_cbSousCategorie->setChecked(index >= 0);
        commenceModification();
    });

    installeListe(m_arbre, false);
    // Any code not above 0 is passed as an invalid key, the same as when no category is asked for.
    rechargeListe(codeInitial > 0 ? QVariant(codeInitial) : QVariant());
    m_arbre->setFocus();
}

// Delete in the parent list empties it and unchecks the sub-category box, like unchecking the box
// by hand; returning true keeps the combo box from handling the key itself. Every other event goes
// to the base class.
bool TfListeCategories::eventFilter(QObject* objet, QEvent* event) {
    if (objet == m_cbCategorieParente && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        m_cbCategorieParente->setCurrentIndex(-1);
        m_cbSousCategorie->setChecked(false);
        commenceModification();
        return true;
    }
    return TfListeSaisie::eventFilter(objet, event);
}

// Reads the fold state before clear() destroys the nodes: a top-level node with children that is
// collapsed goes into m_replies, and any other is removed from it. So if node 7 was folded, it is
// still folded after a save rebuilds the tree, while categories never seen before open expanded.
void TfListeCategories::remplitListe() {
    for (int i = 0; i < m_arbre->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_arbre->topLevelItem(i);
        const int code = item->data(0, RoleCode).toInt();
        if (item->childCount() > 0 && !item->isExpanded())
            m_replies.insert(code);
        else
            m_replies.remove(code);
    }
    m_arbre->clear();
    for (const NoeudCategorie& n : m_categories.ArbreCategories()) {
        QTreeWidgetItem* racine = noeud(n.categorie);
        for (const Categorie& sous : n.sousCategories)
            racine->addChild(noeud(sous));
        m_arbre->addTopLevelItem(racine);
        // Expansion is set after addTopLevelItem because a QTreeWidgetItem not yet in a tree
        // cannot be expanded.
        racine->setExpanded(!m_replies.contains(n.categorie.code));
    }
    // Refilled after each rebuild so the parent choices match the main categories just read.
    remplitParentes();
}

void TfListeCategories::remplitParentes() {
    m_cbCategorieParente->clear();
    for (const LibelleCode& p : m_categories.CategoriesPrincipales())
        m_cbCategorieParente->addItem(p.libelle, p.code);
}

void TfListeCategories::activeSousCategorie(bool actif) {
    m_cbSousCategorie->setEnabled(actif);
    m_lCategorieParente->setEnabled(actif);
    m_cbCategorieParente->setEnabled(actif);
}

// An invalid key, or a code DonneCategorie does not find, loads a default-constructed Categorie. A
// parent code of 0 or less, or one missing from the combo box (findData gives -1), leaves no
// parent selected.
void TfListeCategories::chargeLigne(const QVariant& cle) {
    const Categorie c =
        cle.isValid() ? m_categories.DonneCategorie(cle.toInt()).value_or(Categorie{}) : Categorie{};
    m_eLibelle->setText(c.libelle);
    m_eNature->setText(c.natureParDefaut);
    m_eCommentaire->setPlainText(c.commentaire);
    m_cbSousCategorie->setChecked(c.sousCategorie);
    m_cbCategorieParente->setCurrentIndex(c.codeParente > 0 ? m_cbCategorieParente->findData(c.codeParente)
                                                            : -1);
    (c.type == CATEGORIE_RECETTE ? m_rbRecette : m_rbDepense)->setChecked(true);
    // The node shown is the tree's current one; a new category has none yet.
    const QTreeWidgetItem* item = etat() == EtatLigne::Creation ? nullptr : m_arbre->currentItem();
    activeSousCategorie(!item || item->childCount() == 0);
    m_onglets->setEnabled(champsActifs(cle));
}

// With no parent selected, codeParente is saved as 0.
QVariant TfListeCategories::enregistre() {
    Categorie c;
    c.code = codeEnSaisie();
    c.libelle = m_eLibelle->text();
    c.natureParDefaut = m_eNature->text();
    c.commentaire = m_eCommentaire->toPlainText();
    c.sousCategorie = m_cbSousCategorie->isChecked();
    c.codeParente =
        m_cbCategorieParente->currentIndex() >= 0 ? m_cbCategorieParente->currentData().toInt() : 0;
    c.type = m_rbRecette->isChecked() ? CATEGORIE_RECETTE : CATEGORIE_DEPENSE;
    const ResultatSaisie resultat = m_categories.EnregistreCategorie(c);
    // On refusal, the message is shown and the first tab and the field named by resultat.champ get
    // the focus. An empty QVariant is returned instead of a key.
    if (!resultat) {
        MessageErreur(*resultat.refus);
        m_onglets->setCurrentIndex(0);
        if (resultat.champ == ChampSaisie::CategorieParente)
            m_cbCategorieParente->setFocus();
        else
            m_eLibelle->setFocus();
        return {};
    }
    return resultat.valeur;
}

bool TfListeCategories::supprimeLigne(const QVariant& cle) {
    // The lambda captures cle by reference, so it must run inside this call, as supprimeSiConfirme
    // does here.
    return supprimeSiConfirme(TdmCategories::QuestionSuppression(),
                              [&] { return m_categories.SupprimeCategorie(cle.toInt()); });
}

void TfListeCategories::reprendSaisie() {
    m_onglets->setCurrentIndex(0);
    m_eLibelle->setFocus();
}

// Reads the category again so both outputs come from what is stored. An invalid key, a code of 0
// or less, or an unknown code gives -1 and -1. Sub-category 12 under parent 3 gives 12 and 3, and
// a main category gives its code and 0.
void TfListeCategories::fixeSortie(const QVariant& cle) {
    TfListeSaisie::fixeSortie(cle);
    const int code = cle.isValid() ? cle.toInt() : -1;
    const std::optional<Categorie> c = code > 0 ? m_categories.DonneCategorie(code) : std::nullopt;
    m_sortieCode = c ? c->code : -1;
    m_sortieParente = c ? c->codeParente : -1;
}
