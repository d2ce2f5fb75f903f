/*
 * Runs the split grid of the entry dialogs, built from a table model of rows, a delegate that
 * picks one editor per column, a view that lets Tab leave the grid, and the widget that connects
 * them to buttons and total labels. An edit goes from the delegate's setModelData to the model's
 * setData, then to the `modifiee` callback, which runs `categorieModifiee` for the two category
 * columns and then `recalcule`. Totals come from CalculeTotauxVentilation, fed with the
 * operation's amounts: they are read live from the editors given to `lieMontants`, else taken from
 * what `setMontantOperation` stored last. `m_resteAvant` is captured when an amount field is
 * entered and used when it is left, for the single-row follow rule. Choosing "<Créer...>" is
 * deferred to `creeCategorie`, which runs the category dialog, reloads the lists and fills the
 * row.
 */
#include "saisie/GrilleVentilation.h"

#include "base/EditeurMontant.h"
#include "dossier/Dossier.h"
#include "lists/LibCategories.h"
#include "lists/LibDevises.h"
#include "lists/ListeCategories.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

namespace {

// First item of both category lists; setModelData compares the trimmed text with it and, on a
// match, opens the category dialog instead of storing the text.
const QString kCreer = QStringLiteral("<Créer...>");

// No amount gives an empty cell, so a row with only a debit shows a blank credit rather than 0.00.
QString texteMontantCellule(const std::optional<double>& montant) {
    return montant ? FormateMontant(*montant, QStringLiteral("0.00")) : QString();
}

// The label of the list that equals `texte` ignoring case, or `texte` itself when none does.
QString libelleListe(const QStringList& liste, const QString& texte) {
    // The first case-insensitive match wins: with "Alimentation" in the list, typing
    // "alimentation" stores "Alimentation".
    for (const QString& libelle : liste)
        if (libelle.compare(texte, Qt::CaseInsensitive) == 0)
            return libelle;
    return texte;
}

} // namespace

// The rows of the grid, as the entry dialogs hand them to the store.
class TModeleVentilation final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Public so the widget can write rows directly; such writes don't notify the view, so they
    // must be followed by `ligneChangee`.
    QList<SaisieLigneVentilation> lignes;
    // Told after the user changed a cell (row, column).
    std::function<void(int, int)> modifiee;

    void remplace(const QList<SaisieLigneVentilation>& nouvelles) {
        // A full reset, so the view drops its editors and indexes into the old rows.
        beginResetModel();
        lignes = nouvelles;
        endResetModel();
    }
    void ajoute() {
        // First and last are both the current size: exactly one default row goes at the end.
        beginInsertRows({}, int(lignes.size()), int(lignes.size()));
        lignes.append(SaisieLigneVentilation{});
        endInsertRows();
    }
    void retire(int ligne) {
        // The caller passes an existing row; supprimeLigne passes the view's current row.
        beginRemoveRows({}, ligne, ligne);
        lignes.removeAt(ligne);
        endRemoveRows();
    }
    void ligneChangee(int ligne) {
        // Covers every column from 0 to Libelle (4): one edit can change other cells, such as a
        // category clearing its sub-category or a debit clearing the credit.
        Q_EMIT dataChanged(index(ligne, 0), index(ligne, ColonneVentilation::Libelle));
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        // A flat table: children of a valid index have no rows or columns.
        return parent.isValid() ? 0 : int(lignes.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 5; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        // Headers follow ColonneVentilation; the default branch serves column 4, "Libellé".
        switch (section) {
        case ColonneVentilation::Categorie:
            return QStringLiteral("Catégorie");
        case ColonneVentilation::SousCategorie:
            return QStringLiteral("Sous catégorie");
        case ColonneVentilation::Debit:
            return QStringLiteral("Débit");
        case ColonneVentilation::Credit:
            return QStringLiteral("Crédit");
        default:
            return QStringLiteral("Libellé");
        }
    }

    // Display shows amounts formatted with "0.00"; Edit gives the raw double, or a null QVariant
    // when there is no amount, so an editor can tell empty from zero.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= lignes.size())
            return {};
        const SaisieLigneVentilation& l = lignes.at(index.row());
        const int c = index.column();
        // Amounts are right-aligned; the other columns are left-aligned.
        if (role == Qt::TextAlignmentRole)
            return c == ColonneVentilation::Debit || c == ColonneVentilation::Credit
                       ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                       : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        switch (c) {
        case ColonneVentilation::Categorie:
            return l.categorie;
        case ColonneVentilation::SousCategorie:
            return l.sousCategorie;
        case ColonneVentilation::Debit:
        case ColonneVentilation::Credit: {
            const std::optional<double>& m = c == ColonneVentilation::Debit ? l.debit : l.credit;
            if (role == Qt::DisplayRole)
                return texteMontantCellule(m);
            return m ? QVariant(*m) : QVariant();
        }
        default:
            return l.libelle;
        }
    }

    // An unchanged category or sub-category returns true without notifying, so the automatic
    // amount isn't computed again.
    bool setData(const QModelIndex& index, const QVariant& valeur, int role) override {
        if (!index.isValid() || role != Qt::EditRole || index.row() >= lignes.size())
            return false;
        SaisieLigneVentilation& l = lignes[index.row()];
        switch (index.column()) {
        case ColonneVentilation::Categorie: {
            const QString texte = valeur.toString();
            if (texte == l.categorie)
                return true;
            l.categorie = texte;
            // The old sub-category belongs to the old category, so a new category clears it.
            l.sousCategorie.clear();
            break;
        }
        case ColonneVentilation::SousCategorie:
            if (valeur.toString() == l.sousCategorie)
                return true;
            l.sousCategorie = valeur.toString();
            break;
        case ColonneVentilation::Debit:
        case ColonneVentilation::Credit: {
            const bool debit = index.column() == ColonneVentilation::Debit;
            std::optional<double> montant;
            // An invalid or null value means "no amount"; anything else is read as a double.
            if (valeur.isValid() && !valeur.isNull())
                montant = valeur.toDouble();
            // A negative amount is refused and the row stays unchanged.
            if (montant && *montant < 0.0)
                return false;
            (debit ? l.debit : l.credit) = montant;
            // An amount on one side clears the other. For example, a row with debit 50 given
            // credit 20 ends with credit 20 and no debit. Clearing one side leaves the other as it
            // was.
            if (montant)
                (debit ? l.credit : l.debit).reset();
            break;
        }
        default:
            l.libelle = valeur.toString();
            break;
        }
        // Notify the view first, then the widget, so that categorieModifiee and recalcule see the
        // stored value.
        ligneChangee(index.row());
        if (modifiee)
            modifiee(index.row(), index.column());
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        // Every valid cell can be edited.
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                               : Qt::NoItemFlags;
    }
};

namespace {

// The cell editors: a list with completion for the two category columns, the amount editor for
// the amounts, a line for the label.
class TDelegueVentilation final : public QStyledItemDelegate {
public:
    // The grid is the delegate's parent; it supplies the category lists and handles "<Créer...>".
    explicit TDelegueVentilation(TGrilleVentilation* grille)
        : QStyledItemDelegate(grille), m_grille(grille) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        switch (index.column()) {
        case ColonneVentilation::Categorie:
        case ColonneVentilation::SousCategorie: {
            auto* liste = new QComboBox(parent);
            liste->setEditable(true);
            liste->setInsertPolicy(QComboBox::NoInsert);
            liste->setMaxVisibleItems(20);
            // The sub-category list depends on the category held in the same row, read from its
            // category column.
            const QString categorie =
                index.siblingAtColumn(ColonneVentilation::Categorie).data(Qt::EditRole).toString();
            liste->addItems(index.column() == ColonneVentilation::Categorie
                                ? m_grille->listeCategories()
                                : m_grille->listeSousCategories(categorie));
            // Completes inline without regard to case, so typing "ali" fills in a listed
            // "Alimentation".
            liste->completer()->setCaseSensitivity(Qt::CaseInsensitive);
            liste->completer()->setCompletionMode(QCompleter::InlineCompletion);
            // A choice made in the drop-down list is taken at once.
            connect(liste, &QComboBox::activated, liste, [this, liste] {
                // createEditor is const but the signals must be emitted on a non-const object.
                // commitData comes before closeEditor so the value is written before the editor
                // goes away.
                auto* delegue = const_cast<TDelegueVentilation*>(this);
                Q_EMIT delegue->commitData(liste);
                Q_EMIT delegue->closeEditor(liste, QAbstractItemDelegate::NoHint);
            });
            return liste;
        }
        case ColonneVentilation::Debit:
        case ColonneVentilation::Credit: {
            auto* montant = new TEditeurMontant(parent);
            montant->setFrame(false);
            return montant;
        }
        default: {
            auto* ligne = new QLineEdit(parent);
            ligne->setFrame(false);
            return ligne;
        }
        }
    }

    void setEditorData(QWidget* editeur, const QModelIndex& index) const override {
        const QVariant valeur = index.data(Qt::EditRole);
        if (auto* liste = qobject_cast<QComboBox*>(editeur)) {
            // findText gives -1 for a text that isn't listed; setEditText then still shows the
            // stored text.
            liste->setCurrentIndex(liste->findText(valeur.toString()));
            liste->setEditText(valeur.toString());
        } else if (auto* montant = qobject_cast<TEditeurMontant*>(editeur)) {
            // An invalid value (no amount) leaves the editor empty instead of showing 0.
            montant->setMontant(valeur.isValid() ? std::optional<double>(valeur.toDouble()) : std::nullopt);
        } else if (auto* ligne = qobject_cast<QLineEdit*>(editeur)) {
            ligne->setText(valeur.toString());
        }
    }

    void setModelData(QWidget* editeur, QAbstractItemModel* modele, const QModelIndex& index) const override {
        if (auto* liste = qobject_cast<QComboBox*>(editeur)) {
            // Trimmed, so "<Créer...>" with stray spaces still matches and labels are stored
            // without padding.
            const QString texte = liste->currentText().trimmed();
            if (texte == kCreer) {
                // The list dialog opens once the editor is closed.
                const int ligne = index.row();
                const int colonne = index.column();
                // Row and column are captured by value. With the grid as context, the call is
                // dropped if the grid is destroyed first.
                QTimer::singleShot(0, m_grille,
                                   [g = m_grille, ligne, colonne] { g->creeCategorie(ligne, colonne); });
                return;
            }
            // Every item, "<Créer...>" included, serves as the spelling reference; text that isn't
            // listed is stored as typed.
            QStringList choix;
            for (int i = 0; i < liste->count(); ++i)
                choix << liste->itemText(i);
            modele->setData(index, libelleListe(choix, texte), Qt::EditRole);
        } else if (auto* montant = qobject_cast<TEditeurMontant*>(editeur)) {
            bool valide = false;
            const std::optional<double> lu = TEditeurMontant::LitMontant(montant->text(), &valide);
            // Unreadable text writes nothing, so the cell keeps its previous amount. Readable
            // empty text becomes a null value and clears the amount.
            if (!valide)
                return;
            modele->setData(index, lu ? QVariant(*lu) : QVariant(), Qt::EditRole);
        } else if (auto* ligne = qobject_cast<QLineEdit*>(editeur)) {
            modele->setData(index, ligne->text(), Qt::EditRole);
        }
    }

private:
    TGrilleVentilation* m_grille;
};

// Tab moves through the cells and, past the last one (or before the first with Shift+Tab),
// on to the dialog's next (or previous) control.
class TVueVentilation final : public QTableView {
public:
    using QTableView::QTableView;

protected:
    // An invalid index means there is no cell in that direction: after the last cell (last row,
    // column 4), before cell (0,0), or when there is no current cell.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modificateurs) override {
        const QModelIndex courant = currentIndex();
        const int derniereLigne = model()->rowCount() - 1;
        const int derniereColonne = model()->columnCount() - 1;
        if (action == MoveNext &&
            (!courant.isValid() || (courant.row() == derniereLigne && courant.column() == derniereColonne)))
            return {};
        if (action == MovePrevious && (!courant.isValid() || (courant.row() == 0 && courant.column() == 0)))
            return {};
        return QTableView::moveCursor(action, modificateurs);
    }

    void closeEditor(QWidget* editeur, QAbstractItemDelegate::EndEditHint indice) override {
        // When Tab or Shift+Tab closes an editor and no cell lies that way, the hint becomes
        // NoHint, so the view won't move or reopen an editor. Focus then leaves the grid.
        const bool sortie = (indice == QAbstractItemDelegate::EditNextItem &&
                             !moveCursor(MoveNext, Qt::NoModifier).isValid()) ||
                            (indice == QAbstractItemDelegate::EditPreviousItem &&
                             !moveCursor(MovePrevious, Qt::NoModifier).isValid());
        QTableView::closeEditor(editeur, sortie ? QAbstractItemDelegate::NoHint : indice);
        if (sortie)
            focusNextPrevChild(indice == QAbstractItemDelegate::EditNextItem);
    }

    bool focusNextPrevChild(bool suivant) override {
        // While editing, Qt's own handling applies.
        if (state() == EditingState)
            return QTableView::focusNextPrevChild(suivant);
        const QModelIndex cible = moveCursor(suivant ? MoveNext : MovePrevious, Qt::NoModifier);
        if (cible.isValid())
            return QTableView::focusNextPrevChild(suivant);
        // Skips the item view's cell navigation and moves focus to the neighbouring widget of the
        // dialog.
        return QAbstractScrollArea::focusNextPrevChild(suivant);
    }
};

} // namespace

TGrilleVentilation::TGrilleVentilation(TdmDossier& dossier, QWidget* parent)
    : QWidget(parent), m_dossier(dossier), m_modele(new TModeleVentilation(this)) {
    m_vue = new TVueVentilation(this);
    m_vue->setObjectName(QStringLiteral("cxVentilation"));
    m_vue->setModel(m_modele);
    m_vue->setItemDelegate(new TDelegueVentilation(this));
    m_vue->setSelectionMode(QAbstractItemView::SingleSelection);
    m_vue->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_vue->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                           QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_vue->verticalHeader()->setVisible(false);
    // Rows are 10 pixels taller than the font.
    m_vue->verticalHeader()->setDefaultSectionSize(m_vue->fontMetrics().height() + 10);
    m_vue->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The last column, Libellé, takes the width that is left.
    m_vue->horizontalHeader()->setStretchLastSection(true);
    m_vue->setColumnWidth(ColonneVentilation::Categorie, 150);
    m_vue->setColumnWidth(ColonneVentilation::SousCategorie, 150);
    m_vue->setColumnWidth(ColonneVentilation::Debit, 90);
    m_vue->setColumnWidth(ColonneVentilation::Credit, 90);
    m_vue->setMinimumSize(620, 120);

    m_bAjouter = new QPushButton(QStringLiteral("Ajouter une ligne"), this);
    m_bAjouter->setObjectName(QStringLiteral("bAjouterLigne"));
    // Not auto-default, so these buttons don't become the dialog's default button when focused,
    // and Enter doesn't trigger them.
    m_bAjouter->setAutoDefault(false);
    m_bSupprimer = new QPushButton(QStringLiteral("Supprimer la ligne"), this);
    m_bSupprimer->setObjectName(QStringLiteral("bSupprimerLigne"));
    m_bSupprimer->setAutoDefault(false);
    m_lTotalAffecte = new QLabel(this);
    m_lTotalAffecte->setObjectName(QStringLiteral("lTotalAffecte"));
    m_lResteAffecter = new QLabel(this);
    m_lResteAffecter->setObjectName(QStringLiteral("lResteAffecter"));
    for (QLabel* total : {m_lTotalAffecte, m_lResteAffecter}) {
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        total->setMinimumWidth(90);
        // Plain text, so formatted amounts are never read as markup.
        total->setTextFormat(Qt::PlainText);
    }

    auto* bas = new QHBoxLayout;
    bas->addWidget(m_bAjouter);
    bas->addWidget(m_bSupprimer);
    bas->addStretch(1);
    bas->addWidget(new QLabel(QStringLiteral("Total affecté:"), this));
    bas->addWidget(m_lTotalAffecte);
    bas->addSpacing(12);
    bas->addWidget(new QLabel(QStringLiteral("Reste à affecter:"), this));
    bas->addWidget(m_lResteAffecter);
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->addWidget(m_vue, 1);
    colonne->addLayout(bas);

    // The category columns first get their automatic amount, so the recalculation that follows
    // includes it.
    m_modele->modifiee = [this](int ligne, int colonneModifiee) {
        if (colonneModifiee == ColonneVentilation::Categorie ||
            colonneModifiee == ColonneVentilation::SousCategorie)
            categorieModifiee(ligne);
        recalcule();
    };
    connect(m_bAjouter, &QPushButton::clicked, this, &TGrilleVentilation::ajouteLigne);
    connect(m_bSupprimer, &QPushButton::clicked, this, &TGrilleVentilation::supprimeLigne);

    rechargeCategories();
    // Leaves one empty row, with the cursor on its category.
    vide();
}

void TGrilleVentilation::rechargeCategories() {
    m_categories.clear();
    // Only nodes that aren't sub-categories are kept, each with the labels of its sub-categories,
    // in the order the tree gives them.
    for (const NoeudCategorie& noeud : m_dossier.dmCategories().ArbreCategories()) {
        if (noeud.categorie.sousCategorie)
            continue;
        QStringList sous;
        for (const Categorie& c : noeud.sousCategories)
            sous << c.libelle;
        m_categories.append({noeud.categorie.libelle, sous});
    }
}

QStringList TGrilleVentilation::listeCategories() const {
    // "<Créer...>" first, then the top-level labels in m_categories order.
    QStringList liste{kCreer};
    for (const auto& [libelle, sous] : m_categories)
        liste << libelle;
    return liste;
}

QStringList TGrilleVentilation::listeSousCategories(const QString& categorie) const {
    QStringList liste{kCreer};
    for (const auto& [libelle, sous] : m_categories)
        if (libelle.compare(categorie.trimmed(), Qt::CaseInsensitive) == 0)
            return liste + sous;
    return liste;
}

void TGrilleVentilation::setLignes(const QList<SaisieLigneVentilation>& lignes) {
    // An empty list becomes a list holding one default row, so the grid always has a row to edit.
    m_modele->remplace(lignes.isEmpty() ? QList<SaisieLigneVentilation>{{}} : lignes);
    m_vue->setCurrentIndex(m_modele->index(0, ColonneVentilation::Categorie));
    recalcule();
}

QList<SaisieLigneVentilation> TGrilleVentilation::lignes() const {
    // A copy: changing it leaves the grid as it is.
    return m_modele->lignes;
}

void TGrilleVentilation::vide() {
    setLignes({});
}

// The editors are kept so that debitOperation and creditOperation read their live values. Each
// field recomputes the totals on input, notes the remainder on entry, and on leaving applies the
// follow rule before updating the totals and the note. Example: one row with debit 100, a
// remainder of 0 on entry, the debit field changed to 120 and left: the row's debit becomes 120.
void TGrilleVentilation::lieMontants(TEditeurMontant* debit, TEditeurMontant* credit) {
    m_editeurDebit = debit;
    m_editeurCredit = credit;
    const auto lie = [this, debit, credit](TEditeurMontant* champ, bool coteDebit) {
        connect(champ, &TEditeurMontant::montantSaisi, this,
                [this, debit, credit] { setMontantOperation(debit->valeur(), credit->valeur()); });
        connect(champ, &TEditeurMontant::entre, this, [this] { m_resteAvant = totaux().reste; });
        connect(champ, &TEditeurMontant::quitte, this, [this, champ, debit, credit, coteDebit] {
            suitMontant(coteDebit, champ->valeur());
            setMontantOperation(debit->valeur(), credit->valeur());
            m_resteAvant = totaux().reste;
        });
    };
    lie(debit, true);
    lie(credit, false);
}

void TGrilleVentilation::setMontantOperation(double debit, double credit) {
    // With linked editors these stored values are ignored, since debitOperation and
    // creditOperation read the editors; only the recalculation matters then.
    m_debit = debit;
    m_credit = credit;
    recalcule();
}

double TGrilleVentilation::debitOperation() const {
    // A linked editor takes priority over the stored amount.
    return m_editeurDebit ? m_editeurDebit->valeur() : m_debit;
}

double TGrilleVentilation::creditOperation() const {
    return m_editeurCredit ? m_editeurCredit->valeur() : m_credit;
}

TotauxVentilation TGrilleVentilation::totaux() const {
    return CalculeTotauxVentilation(debitOperation(), creditOperation(), m_modele->lignes);
}

void TGrilleVentilation::recalcule() {
    const TotauxVentilation t = totaux();
    // Both labels use the application's amount mask, unlike the cells' fixed "0.00".
    m_lTotalAffecte->setText(FormateMontant(t.affecte, MasqueMontant()));
    m_lResteAffecter->setText(FormateMontant(t.reste, MasqueMontant()));
}

void TGrilleVentilation::categorieModifiee(int ligne) {
    SaisieLigneVentilation& l = m_modele->lignes[ligne];
    // Only a row with neither amount and a non-blank category gets the automatic amount; one
    // already holding an amount keeps it.
    if (l.debit || l.credit || l.categorie.trimmed().isEmpty())
        return;
    const double reste = totaux().reste;
    // A non-zero debit makes it a debit operation; otherwise the credit side is taken.
    const bool operationDebit = debitOperation() != 0.0;
    // What remains goes on the operation's side; an excess, on the other side.
    if ((reste >= 0.0) == operationDebit)
        l.debit = std::abs(reste);
    else
        l.credit = std::abs(reste);
    // The view is told but nothing is recalculated here; both callers recalculate afterwards.
    m_modele->ligneChangee(ligne);
}

void TGrilleVentilation::suitMontant(bool coteDebit, double montant) {
    // Applies only when everything was assigned on entry (a remainder of 0) and the new amount
    // isn't zero.
    if (m_resteAvant != 0.0 || montant == 0.0)
        return;
    int seule = -1;
    for (int i = 0; i < m_modele->lignes.size(); ++i) {
        if (LigneVentilationVide(m_modele->lignes.at(i)))
            continue;
        // A second non-empty row stops the rule; empty rows don't count.
        if (seule >= 0)
            return;
        seule = i;
    }
    if (seule < 0)
        return;
    SaisieLigneVentilation& l = m_modele->lignes[seule];
    // A row holding an amount on the other side is left alone; its amount on this side is
    // replaced.
    if (coteDebit ? l.credit.has_value() : l.debit.has_value())
        return;
    (coteDebit ? l.debit : l.credit) = montant;
    m_modele->ligneChangee(seule);
}

void TGrilleVentilation::ajouteLigne() {
    // An empty last row is reused instead of piling up empty rows.
    if (m_modele->lignes.isEmpty() || !LigneVentilationVide(m_modele->lignes.constLast()))
        m_modele->ajoute();
    focaliseCellule(int(m_modele->lignes.size()) - 1, ColonneVentilation::Categorie);
}

void TGrilleVentilation::supprimeLigne() {
    const QModelIndex courant = m_vue->currentIndex();
    if (!courant.isValid())
        return;
    // At least one row is kept: removing the only row adds a fresh empty one.
    m_modele->retire(courant.row());
    if (m_modele->lignes.isEmpty())
        m_modele->ajoute();
    // Same column, row clamped to the new last row. With 3 rows, deleting row 2 goes to row 1.
    m_vue->setCurrentIndex(
        m_modele->index(std::min(courant.row(), int(m_modele->lignes.size()) - 1), courant.column()));
    recalcule();
}

void TGrilleVentilation::focaliseCellule(int ligne, int colonne) {
    const QModelIndex index = m_modele->index(ligne, colonne);
    // A row or column outside the grid does nothing.
    if (!index.isValid())
        return;
    m_vue->setFocus(Qt::OtherFocusReason);
    m_vue->setCurrentIndex(index);
    m_vue->scrollTo(index);
}

void TGrilleVentilation::focaliseMontant(int ligne) {
    const QList<SaisieLigneVentilation> saisies = lignes();
    // The credit column only for an existing row that holds a credit; a negative row means row 0.
    const bool credit = ligne >= 0 && ligne < saisies.size() && saisies.at(ligne).credit.has_value();
    focaliseCellule(std::max(ligne, 0), credit ? ColonneVentilation::Credit : ColonneVentilation::Debit);
}

namespace {

// Both kinds of entry name the split's fields alike.
template <typename Champ> bool focaliseChamp(TGrilleVentilation& grille, Champ champ, int ligne) {
    // Champ must have these four enumerators; any other value is outside the grid and gives false.
    switch (champ) {
    case Champ::VentilationCategorie:
        grille.focaliseCellule(ligne, ColonneVentilation::Categorie);
        return true;
    case Champ::VentilationSousCategorie:
        grille.focaliseCellule(ligne, ColonneVentilation::SousCategorie);
        return true;
    case Champ::VentilationMontant:
        grille.focaliseMontant(ligne);
        return true;
    case Champ::Ventilation:
        grille.vue()->setFocus(Qt::OtherFocusReason);
        return true;
    default:
        return false;
    }
}

} // namespace

bool TGrilleVentilation::focalise(ChampOperation champ, int ligne) {
    return focaliseChamp(*this, champ, ligne);
}

bool TGrilleVentilation::focalise(ChampEcheance champ, int ligne) {
    return focaliseChamp(*this, champ, ligne);
}

QList<QWidget*> TGrilleVentilation::ordreTabulation() const {
    // The order hosts use to chain the grid into the dialog's Tab order.
    return {m_vue, m_bAjouter, m_bSupprimer};
}

void TGrilleVentilation::creeCategorie(int ligne, int colonne) {
    // The row may be gone by the time the deferred call runs; it is then ignored.
    if (ligne < 0 || ligne >= m_modele->lignes.size())
        return;
    TdmCategories& categories = m_dossier.dmCategories();
    const QString categorie = m_modele->lignes.at(ligne).categorie.trimmed();
    // For the sub-category column the dialog opens on the row's category code; otherwise -1 is
    // passed.
    const int initiale =
        colonne == ColonneVentilation::SousCategorie ? categories.CodeCategorieParLibelle(categorie) : -1;
    TfListeCategories dialogue(categories, initiale, window());
    const bool choisie = dialogue.execute() == QDialog::Accepted;
    // Lists are reloaded whether or not something was picked, since the dialog may have created
    // categories.
    rechargeCategories();
    // The row is cleared even when the dialog is cancelled; the reference is taken after the
    // dialog returns.
    SaisieLigneVentilation& l = m_modele->lignes[ligne];
    l.categorie.clear();
    l.sousCategorie.clear();
    if (const std::optional<Categorie> c = choisie && dialogue.CodeSortie() > 0
                                               ? categories.DonneCategorie(dialogue.CodeSortie())
                                               : std::nullopt) {
        // A sub-category (a parent code above 0) fills its parent's label into the category and
        // its own label into the sub-category; a top-level category fills the category alone.
        l.categorie = c->codeParente > 0 ? c->libelleParente : c->libelle;
        if (c->codeParente > 0)
            l.sousCategorie = c->libelle;
    }
    m_modele->ligneChangee(ligne);
    // Gives the row the automatic amount if it has none, then updates the totals and puts the
    // cursor back on the same cell.
    categorieModifiee(ligne);
    recalcule();
    focaliseCellule(ligne, colonne);
}
