/*
 * Editable account combo filled with every account. The code it returns is looked up from the
 * typed text, not taken from the selected item.
 */
#include "reports/ChoixCompte.h"

#include "accounts/LibComptes.h"

#include <QLineEdit>

TChoixCompte::TChoixCompte(TdmComptes& comptes, int codeCompte, QWidget* parent)
    : QComboBox(parent), m_comptes(comptes) {
    setObjectName(QStringLiteral("cbCompte"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMinimumWidth(260);
    for (const Compte& c : comptes.ListeComptes())
        addItem(c.libelleCompte, c.codeCompte);
    // When the opener's code is not in the list, the index is -1 and the edit text is cleared. The
    // box then starts empty and codeCompte gives -1.
    setCurrentIndex(findData(codeCompte));
    if (currentIndex() < 0)
        setEditText(QString());
}

int TChoixCompte::codeCompte() const {
    const QString texte = currentText().trimmed();
    return texte.isEmpty() ? -1 : m_comptes.CodeCompteParLibelle(texte);
}
