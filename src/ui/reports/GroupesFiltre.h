#pragma once

#include "reports/FiltreOperations.h"

#include <QGroupBox>
#include <QList>

class QCheckBox;
class TEditeurMontant;

// The state boxes of a report's operation filter ("Etat des opérations", gbEtats), all ticked at
// first. No box ticked sets no condition.
class TGroupeEtats final : public QGroupBox {
    Q_OBJECT
public:
    struct Case {
        const char* texte;
        const char* nom;
        int etat;
    };
    explicit TGroupeEtats(const QList<Case>& cases, QWidget* parent = nullptr);

    QList<int> etats() const;

private:
    QList<std::pair<QCheckBox*, int>> m_cases;
};

// "Montants des opérations à sélectionner" (gbSens), or the title given: "Débits" and "Crédits"
// ticked, and an amount range, empty, whose caption the dialog gives; bounds included.
class TGroupeMontants final : public QGroupBox {
    Q_OBJECT
public:
    explicit TGroupeMontants(const QString& libelleEntre,
                             const QString& titre = QStringLiteral("Montants des opérations à sélectionner"),
                             QWidget* parent = nullptr);

    // The directions and bounds written into `filtre`.
    void appliqueA(FiltreOperations& filtre) const;

private:
    QCheckBox* m_debits;
    QCheckBox* m_credits;
    TEditeurMontant* m_minimum;
    TEditeurMontant* m_maximum;
};
