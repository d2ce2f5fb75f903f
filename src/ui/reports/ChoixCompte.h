#pragma once

#include <QComboBox>

class TdmComptes;

// The account list of the report dialogs (cbCompte): every account label in French order,
// editable; the account passed by the opener is preselected.
class TChoixCompte final : public QComboBox {
    Q_OBJECT
public:
    TChoixCompte(TdmComptes& comptes, int codeCompte, QWidget* parent = nullptr);

    // The account the text names, blanks around it ignored; -1 unless exactly one account bears it.
    int codeCompte() const;

private:
    TdmComptes& m_comptes;
};
