#pragma once

#include "base/AncModale.h"

#include <functional>

class QLineEdit;

// The password asked when a protected dossier opens. OK hands the trimmed password to the
// check; a wrong one gives the warning box, empties the field and keeps the dialog open, with
// no limit on attempts. Cancel gives up the opening.
class TfMotPasse final : public TfAncModale {
    Q_OBJECT
public:
    // True when the password opens the dossier (or when the dialog must close for another reason).
    using Verification = std::function<bool(const QString& motPasse)>;

    explicit TfMotPasse(Verification verification, QWidget* parent = nullptr);

    // Beeps, then shows the dialog modally; gives QDialog::Accepted or Rejected.
    int execute();

private:
    void valide();

    Verification m_verification;
    QLineEdit* m_eMotPasse;
};

// A masked field of at most 10 characters showing '*'.
QLineEdit* CreeChampMotPasse(QWidget* parent, const char* nom);
