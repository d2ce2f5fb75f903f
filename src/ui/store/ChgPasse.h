#pragma once

#include "base/AncModale.h"

class QLabel;
class QLineEdit;
class TdmDossier;

// "Mot de passe du fichier": adds, changes or removes the open dossier's password. The old
// password must be the current one and the new one must match its verification; each refusal
// shows its error box and keeps the dialog open. A change re-encrypts the file (core).
class TfChgPasse final : public TfAncModale {
    Q_OBJECT
public:
    explicit TfChgPasse(TdmDossier& dossier, QWidget* parent = nullptr);

private:
    void valide();

    TdmDossier& m_dossier;
    QLabel* m_lAncien;
    QLineEdit* m_eAncien;
    QLineEdit* m_eNouveau;
    QLineEdit* m_eVerification;
};
