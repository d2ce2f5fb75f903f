#pragma once

#include "lists/ListeSaisie.h"

class QLineEdit;
class QListView;
class QPlainTextEdit;
class QTabWidget;
class TModeleLibelles;
class TdmTiers;

// "Liste des tiers": the payees in alphabetical order and the description, address and notes
// of the one shown. Output: the code of the payee shown when "Fermer" was pressed or last saved
// (−1 for an empty list).
class TfListeTiers final : public TfListeSaisie {
    Q_OBJECT
public:
    explicit TfListeTiers(TdmTiers& tiers, QWidget* parent = nullptr);

    int CodeSortie() const { return cleSortie().isValid() ? cleSortie().toInt() : -1; }

private:
    QLineEdit* champ(const char* nom, int longueur);
    void remplitListe() override;
    void chargeLigne(const QVariant& cle) override;
    QVariant enregistre() override;
    bool supprimeLigne(const QVariant& cle) override;
    void reprendSaisie() override;

    TdmTiers& m_tiers;
    TModeleLibelles* m_modele;
    QListView* m_liste;
    QTabWidget* m_onglets;
    QLineEdit* m_eLibelle;
    QLineEdit* m_eAdresse1;
    QLineEdit* m_eAdresse2;
    QLineEdit* m_eAdresse3;
    QLineEdit* m_eCodePostal;
    QLineEdit* m_eVille;
    QLineEdit* m_eTelephone;
    QLineEdit* m_ePortable;
    QLineEdit* m_eMail;
    QLineEdit* m_eURL;
    QPlainTextEdit* m_eCommentaire;
};
