#pragma once

#include "lists/ListeSaisie.h"

#include <QSet>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class TdmCategories;

// "Liste des catégories": the two-level tree of categories in alphabetical order, income and
// expense each with its picture, and the description and notes of the category shown. A
// category with sub-categories cannot become one itself, so its sub-category controls are
// disabled. Input: the category to show first (−1: the first one). Outputs: the code and the
// parent code of the category shown when "Fermer" was pressed or last saved (−1 and −1 for an
// empty table; the parent code is 0 for a top-level category).
class TfListeCategories final : public TfListeSaisie {
    Q_OBJECT
public:
    explicit TfListeCategories(TdmCategories& categories, int codeInitial = -1, QWidget* parent = nullptr);

    int CodeSortie() const { return m_sortieCode; }
    int CodeParenteSortie() const { return m_sortieParente; }

protected:
    bool eventFilter(QObject* objet, QEvent* event) override;

private:
    void remplitListe() override;
    void chargeLigne(const QVariant& cle) override;
    QVariant enregistre() override;
    bool supprimeLigne(const QVariant& cle) override;
    void reprendSaisie() override;
    void fixeSortie(const QVariant& cle) override;
    void remplitParentes();
    void activeSousCategorie(bool actif);

    TdmCategories& m_categories;
    QTreeWidget* m_arbre;
    QTabWidget* m_onglets;
    QLineEdit* m_eLibelle;
    QLineEdit* m_eNature;
    QCheckBox* m_cbSousCategorie;
    QLabel* m_lCategorieParente;
    QComboBox* m_cbCategorieParente;
    QRadioButton* m_rbRecette;
    QRadioButton* m_rbDepense;
    QPlainTextEdit* m_eCommentaire;
    QSet<int> m_replies; // top-level categories the user folded
    int m_sortieCode = -1;
    int m_sortieParente = -1;
};
