#pragma once

#include "base/AncModale.h"

#include <QList>
#include <QString>
#include <QStringList>

class QListWidget;
class TdmComptes;

// "Sélection des comptes": the accounts of a chart or analysis, moved between the available
// list and the selected list. OK gives the selected codes (as decimal texts, in label order) and
// the all-accounts flag, set when either list is empty; Annuler changes nothing.
class TfSelectionComptes final : public TfAncModale {
    Q_OBJECT
public:
    TfSelectionComptes(TdmComptes& comptes, const QStringList& codes, QWidget* parent = nullptr);

    // After OK: the selected codes and whether they mean every account.
    const QStringList& codes() const { return m_codes; }
    bool tousComptes() const { return m_tous; }

    // ">", "<", "Tous >" and "< Aucun".
    void ajouteSelection();
    void retireSelection();
    void ajouteTous();
    void retireTous();

    QListWidget* disponibles() const { return m_disponibles; }
    QListWidget* selectionnes() const { return m_selectionnes; }

private:
    struct Ligne {
        int code = 0;
        QString libelle;
        bool selection = false;
    };
    // Moves the rows of `codes` to the side `selection`, then shows both lists again.
    void deplace(const QList<int>& codes, bool selection);
    void remplit();
    void valide();

    QList<Ligne> m_lignes; // in label order
    QListWidget* m_disponibles;
    QListWidget* m_selectionnes;
    QStringList m_codes;
    bool m_tous = true;
};
