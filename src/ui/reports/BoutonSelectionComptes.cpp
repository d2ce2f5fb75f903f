/*
 * Pairs a button with a label for choosing the accounts of a report. The button opens the account
 * selection dialog on the current choice, and the label then shows "Tous" or "Sélection".
 * comptes() gives the chosen codes as integers, or an empty list when all accounts are chosen.
 */
#include "reports/BoutonSelectionComptes.h"

#include "base/Formulaire.h"
#include "reports/SelectionComptes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TBoutonSelectionComptes::TBoutonSelectionComptes(TdmComptes& comptes, QWidget* parent)
    : QWidget(parent), m_comptes(comptes),
      m_libelle(Libelle(QStringLiteral("Tous"), {nullptr, "lSelectionComptes", {}})) {
    auto* bouton = new QPushButton(QStringLiteral("Sélectionner les comptes..."));
    bouton->setObjectName(QStringLiteral("bSelectionComptes"));
    bouton->setAutoDefault(false); // Enter stays for OK
    auto* ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->addWidget(bouton);
    ligne->addWidget(m_libelle);
    ligne->addStretch(1);
    connect(bouton, &QPushButton::clicked, this, &TBoutonSelectionComptes::choisit);
}

QList<int> TBoutonSelectionComptes::comptes() const {
    QList<int> codes;
    // While all accounts are chosen the stored codes are ignored, so the empty result means every
    // account.
    if (!m_tous)
        for (const QString& code : m_codes)
            codes << code.toInt();
    return codes;
}

void TBoutonSelectionComptes::choisit() {
    TfSelectionComptes dialogue(m_comptes, m_codes, this);
    // Cancelling the dialog keeps the previous choice and label.
    if (dialogue.execute() != QDialog::Accepted)
        return;
    m_codes = dialogue.codes();
    m_tous = dialogue.tousComptes();
    m_libelle->setText(m_tous ? QStringLiteral("Tous") : QStringLiteral("Sélection"));
}
