#pragma once

#include "accounts/LibComptes.h"
#include "base/DialogueProprietes.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TEditeurMontant;
class QPlainTextEdit;
class QSpinBox;
class TdmDossier;

// The account properties dialog: creates an account (code 0) or edits one. On OK the checks
// run in order (label, unique label, currency), each refusal showing its box and putting the
// focus on the faulty field of the "Description" tab; then the account is written, a new one
// starting with its opening balance in its three balances, an existing one having them shifted
// by the change of its opening balance. A database failure is shown and the dialog stays open.
class TfProprietesCompte final : public TfDialogueProprietes {
    Q_OBJECT
public:
    TfProprietesCompte(TdmDossier& dossier, int codeCompte, QWidget* parent = nullptr);

    // The account written by OK (the new account's code in new mode); 0 before.
    int codeCompte() const { return m_codeCompte; }
    QString pageAide() const override;

private:
    QWidget* creeOngletDescription();
    QWidget* creeOngletDomiciliation();
    QWidget* creeOngletCheques();
    QWidget* creeOngletServiceEnLigne();
    void remplitListes();
    void charge(const Compte& compte);
    Compte saisie() const;
    void afficheLogo();
    void valide();

    TdmDossier& m_dossier;
    int m_codeCompte = 0;
    bool m_nouveau = true;

    QLineEdit* m_eLibelleCompte = nullptr;
    QComboBox* m_cbModePaiement = nullptr;
    QComboBox* m_cbDevise = nullptr;
    QCheckBox* m_cbCompteSolde = nullptr;
    TEditeurMontant* m_eSoldeInitial = nullptr;
    TEditeurMontant* m_eSoldeMinimal = nullptr;
    TEditeurMontant* m_eSoldeMaximal = nullptr;
    QComboBox* m_cbLogo = nullptr;
    QLabel* m_iLogo = nullptr;

    QLineEdit* m_eIntituleCompte = nullptr;
    QLineEdit* m_eAdresse1 = nullptr;
    QLineEdit* m_eAdresse2 = nullptr;
    QLineEdit* m_eAdresse3 = nullptr;
    QLineEdit* m_eCodePostal = nullptr;
    QLineEdit* m_eVille = nullptr;
    QLineEdit* m_eLibelleBanque = nullptr;
    QLineEdit* m_eCodeBanque = nullptr;
    QLineEdit* m_eCodeGuichet = nullptr;
    QLineEdit* m_eNumeroCompte = nullptr;
    QLineEdit* m_eCleRIB = nullptr;
    QLineEdit* m_eCodeIBAN = nullptr;
    QLineEdit* m_eCodeSWIFT = nullptr;

    QSpinBox* m_seCheque[3] = {};

    QLineEdit* m_eAdresseServiceEnLigne = nullptr;
    QLineEdit* m_eIdentifiantServiceEnLigne = nullptr;

    QPlainTextEdit* m_mCommentaire = nullptr;
};

// True when the dossier has an account. Otherwise asks, under `titre` with `texte`, whether to
// create one now, runs `cree` (the page's way of creating it) on Yes, and tells whether an account
// exists afterwards.
bool ProposeCreationCompte(TdmDossier& dossier, const QString& titre, const QString& texte,
                           const std::function<void()>& cree);

// "Accéder au service en ligne" of the account pages: the account's connection identifier to the
// clipboard (left as it was when the account has none) and its web address in the browser. When
// the service is not configured, asks whether to configure it now and runs `proprietes` on Yes.
void AccedeServiceEnLigne(TdmDossier& dossier, int codeCompte, const std::function<void()>& proprietes);
