#pragma once

#include "base/ModeleGrille.h"
#include "budgets/LibBudgets.h"

#include <QIcon>
#include <QStringList>
#include <functional>

// The budget page's grid over the work table of edition type 1: category, type picture, total and
// the twelve months. Month cells of the rows the user may type into are editable; a typed text
// goes to `saisie`, which stores it (or refuses it, the cell then keeping its value).
class TModeleBudget final : public TModeleGrille {
    Q_OBJECT
public:
    enum Colonne { Categorie, Type, Total, Janvier, Decembre = Janvier + 11, NombreColonnes };

    // Stores the months of a category row; false when refused (nothing changed).
    using Saisie = std::function<bool(int ligne, const MontantsMois& montants)>;

    TModeleBudget(TdmBudgets& budgets, QObject* parent = nullptr);

    // The field each column shows, for the stored grid layout.
    static QStringList Champs();
    static bool EstMois(int colonne) { return colonne >= Janvier && colonne <= Decembre; }

    // Shows why a typed text was refused.
    using Refus = std::function<void(const ContenuMessage& message)>;

    void FixeSaisie(Saisie saisie, Refus refus) {
        m_saisie = std::move(saisie);
        m_refus = std::move(refus);
    }
    // The work table was rebuilt (or emptied): the grid reads it again with that amount mask.
    void Recharge(const QString& masque);
    // The amounts are shown with another mask; the rows stay.
    void FixeMasque(const QString& masque);
    // Amounts changed in place (a row typed, its parent, totals and balances): cells repaint.
    void MontantsModifies();
    const LigneEditionBudget* Ligne(int ligne) const;
    // Rows and category codes: the headers and totals show no category (-1); a category's own
    // amounts row under it has its code too, and the category row is the one found.
    int codeLigne(int ligne) const override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool setData(const QModelIndex& index, const QVariant& valeur, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    QVariant donnee(const QModelIndex& index, int role) const override;
    QVariant valeur(const QModelIndex& index) const override;

private:
    QString montant(const std::optional<double>& valeur) const;

    const std::vector<LigneEditionBudget>& lignes() const {
        return m_budgets.EditionBudget(EDITION_PAGE_BUDGET);
    }

    TdmBudgets& m_budgets;
    int m_nombreLignes = 0;
    QString m_masque;
    Saisie m_saisie;
    Refus m_refus;
    QIcon m_recette;
    QIcon m_depense;
};
