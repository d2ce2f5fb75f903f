#pragma once

#include "accounts/RequetesLivre.h"

#include <QTabWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TChampDate;
class TEditeurMontant;
class TdmDossier;

// The three tabs under the ledger grid: "Sélectionner des opérations" (the filters and the
// selection totals), "Rechercher une opération" and "Soldes à date". The page reads what they
// hold and gives them what to show; they run no command themselves.
class TOngletsLivreComptes final : public QTabWidget {
    Q_OBJECT
public:
    enum Onglet { OngletFiltres, OngletRecherche, OngletSoldesADate };

    TOngletsLivreComptes(TdmDossier& dossier, QWidget* parent = nullptr);

    // The filter the controls describe for that account, texts and category boxes trimmed.
    // Nothing, after the error box and with the focus on the faulty box, when a category, a date
    // or an amount cannot be used.
    std::optional<FiltreLivre> LitFiltre(int codeCompte);
    // Empties every filter control.
    void Raz();
    bool filtreEtatPointage() const; // "Pointées" or "Non pointées" ticked
    // Reloads the category choices (the lists may have changed).
    void ChargeCategories();

    // What to search for; nothing, after a warning box and with the focus on the search text,
    // when an amount box is ticked and the text is not an amount.
    std::optional<RechercheLivre> LitRecherche();
    bool rechercheEnAvant() const;

    bool totauxDemandes() const;
    void AfficheTotaux(const std::optional<TotauxLivre>& totaux, const QString& masque);

    void AfficheCalculSoldes(const QDate& date);
    // Empty figures when nothing is selected.
    void AfficheSoldesADate(const QDate& date, const std::optional<SoldesADate>& soldes,
                            const QString& masque);

Q_SIGNALS:
    void appliquer();
    void raz();
    void rechercher();
    void totauxDemandesChange();

private:
    QWidget* creeFiltres();
    QWidget* creeRecherche();
    QWidget* creeSoldesADate();
    void filtreModifie();
    void chargeSousCategories();
    std::optional<int> litCategorie();

    TdmDossier& m_dossier;

    QCheckBox* m_cbDebits = nullptr;
    QCheckBox* m_cbCredits = nullptr;
    TChampDate* m_eDateDebut = nullptr;
    TChampDate* m_eDateFin = nullptr;
    TEditeurMontant* m_eMontantMinimum = nullptr;
    TEditeurMontant* m_eMontantMaximum = nullptr;
    QCheckBox* m_cbPointees = nullptr;
    QCheckBox* m_cbNonPointees = nullptr;
    QCheckBox* m_cbAnnulees = nullptr;
    QCheckBox* m_cbDifferees = nullptr;
    QLineEdit* m_eTiers = nullptr;
    QLineEdit* m_ePaiement = nullptr;
    QLineEdit* m_eCommentaire = nullptr;
    QComboBox* m_cbCategorie = nullptr;
    QComboBox* m_cbSousCategorie = nullptr;
    QPushButton* m_bAppliquer = nullptr;
    QPushButton* m_bRAZ = nullptr;
    QCheckBox* m_cbTotaux = nullptr;
    QLabel* m_lTotalDebit = nullptr;
    QLabel* m_lTotalCredit = nullptr;
    QLabel* m_lSolde = nullptr;
    QList<QLabel*> m_libellesTotaux; // hidden with the figures

    QLineEdit* m_eRecherche = nullptr;
    QPushButton* m_bRechercher = nullptr;
    QRadioButton* m_rbEnAvant = nullptr;
    QRadioButton* m_rbEnArriere = nullptr;
    QCheckBox* m_cbCasse = nullptr;
    QCheckBox* m_cbDate = nullptr;
    QCheckBox* m_cbModePaiement = nullptr;
    QCheckBox* m_cbTiers = nullptr;
    QCheckBox* m_cbCommentaires = nullptr;
    QCheckBox* m_cbNumeroCheque = nullptr;
    QCheckBox* m_cbMontantDebit = nullptr;
    QCheckBox* m_cbMontantCredit = nullptr;

    QLabel* m_lSoldesAu = nullptr;
    QLabel* m_lSoldeEnCours = nullptr;
    QLabel* m_lSoldePointe = nullptr;
    QLabel* m_lSoldeAVenir = nullptr;
    QLabel* m_lNombreOperations = nullptr;
};
