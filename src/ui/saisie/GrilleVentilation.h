#pragma once

#include "accounts/LibVentilation.h"
#include "schedule/LibEcheances.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;
class QModelIndex;
class QPushButton;
class QTableView;
class TEditeurMontant;
class TModeleVentilation;
class TdmDossier;

// The columns of the split grid.
namespace ColonneVentilation {
inline constexpr int Categorie = 0;
inline constexpr int SousCategorie = 1;
inline constexpr int Debit = 2;
inline constexpr int Credit = 3;
inline constexpr int Libelle = 4;
} // namespace ColonneVentilation

// The split grid of the entry dialogs (operations and scheduled operations): the grid
// "Catégorie", "Sous catégorie", "Débit", "Crédit", "Libellé" (object name cxVentilation; the
// host may rename vue()), the buttons "Ajouter une ligne" (bAjouterLigne) and "Supprimer la ligne"
// (bSupprimerLigne), and the totals "Total affecté:" (lTotalAffecte) and "Reste à affecter:"
// (lResteAffecter), recomputed after every change. Categories are chosen from lists that start
// with "<Créer...>", which opens the category list and takes what was picked there. A row whose
// category changes while both its amounts are empty receives what remains to be assigned, and a
// single fully assigned row follows the operation's amount (lieMontants). Amounts are never
// negative. Reads the categories through the dossier; writes nothing.
class TGrilleVentilation final : public QWidget {
    Q_OBJECT
public:
    explicit TGrilleVentilation(TdmDossier& dossier, QWidget* parent = nullptr);

    // Shows these rows (an empty grid for none); the totals are recomputed.
    void setLignes(const QList<SaisieLigneVentilation>& lignes);
    // Every row in grid order, empty ones included: a row's position is its line number.
    QList<SaisieLigneVentilation> lignes() const;
    // Empties the grid.
    void vide();

    // Follows the operation's "Débit" and "Crédit" fields: their amounts give the totals and the
    // direction of the automatic amount, and leaving one applies the follow rule.
    void lieMontants(TEditeurMontant* debit, TEditeurMontant* credit);
    // The operation's amounts, for a host without such fields; with linked fields, recomputes
    // the totals after the host changed their amounts itself.
    void setMontantOperation(double debit, double credit);
    TotauxVentilation totaux() const;

    // Reuses the last row when it is empty, else appends one; puts the cursor in its category.
    void ajouteLigne();
    // Deletes the focused row.
    void supprimeLigne();
    // Puts the focus on that cell (0-based row, a ColonneVentilation column).
    void focaliseCellule(int ligne, int colonne);
    // Puts the focus on the amount of that row (the first when none): its credit when it holds
    // one, else its debit.
    void focaliseMontant(int ligne);
    // Puts the focus where a check of an entry pointed in the split (the grid, or a row's
    // category, sub-category or amount); false for a field outside the grid.
    bool focalise(ChampOperation champ, int ligne);
    bool focalise(ChampEcheance champ, int ligne);
    // The grid and its buttons, in Tab order.
    QList<QWidget*> ordreTabulation() const;
    // Refills the category lists (after a category was created elsewhere).
    void rechargeCategories();

    QTableView* vue() const { return m_vue; }

    // The lists of the two category columns: "<Créer...>" then the labels, sorted.
    QStringList listeCategories() const;
    QStringList listeSousCategories(const QString& categorie) const;
    // What "<Créer...>" in a cell does: opens the category list (on the row's category for the
    // sub-category column) and puts what was picked into the row.
    void creeCategorie(int ligne, int colonne);

private:
    void recalcule();
    // After the category or sub-category of a row changed.
    void categorieModifiee(int ligne);
    // The single-row follow rule, after the operation's amount on that side changed.
    void suitMontant(bool cote, double montant);
    // The operation's amounts: from the linked fields, else as last given.
    double debitOperation() const;
    double creditOperation() const;

    TdmDossier& m_dossier;
    TModeleVentilation* m_modele;
    QTableView* m_vue;
    QPushButton* m_bAjouter;
    QPushButton* m_bSupprimer;
    QLabel* m_lTotalAffecte;
    QLabel* m_lResteAffecter;
    QList<std::pair<QString, QStringList>> m_categories; // top-level label, its sub-categories
    TEditeurMontant* m_editeurDebit = nullptr;
    TEditeurMontant* m_editeurCredit = nullptr;
    double m_debit = 0.0;
    double m_credit = 0.0;
    double m_resteAvant = 0.0; // what remained when the operation's amount field was entered
};
