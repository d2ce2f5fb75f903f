#pragma once

#include <QGroupBox>
#include <optional>

class QCheckBox;
class TEditeurMontant;

// The amount criteria of the report dialogs, in a group titled as given: "Débits" and "Crédits"
// (cbDebits, cbCredits, both ticked), then "Montant compris entre" … "et" (eMontantMinimum,
// eMontantMaximum, both empty).
class TGroupeMontants final : public QGroupBox {
    Q_OBJECT
public:
    explicit TGroupeMontants(const QString& titre, QWidget* parent = nullptr);

    bool debits() const;
    bool credits() const;
    // The bounds typed; nothing for an empty box.
    std::optional<double> minimum() const;
    std::optional<double> maximum() const;

private:
    QCheckBox* m_debits;
    QCheckBox* m_credits;
    TEditeurMontant* m_minimum;
    TEditeurMontant* m_maximum;
};
