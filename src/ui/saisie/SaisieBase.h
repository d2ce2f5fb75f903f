#pragma once

#include "accounts/LibComptes.h"
#include "accounts/LibOperations.h"
#include "base/AncModale.h"
#include "schedule/LibEcheances.h"

#include <QList>
#include <optional>

class QComboBox;
class QLayout;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class TdmDossier;

// What the four entry dialogs (operation, transfer, scheduled operation, scheduled transfer)
// share: the dossier, the fields every entry has (payee, payment method, currency, comment with
// its "Libellé automatique" button), the button column with its "save and continue" / "save and
// quit" flow, and the count of saves. Each dialog creates its own fields, the shared ones
// included, in its own order, lays them out and checks and saves its entry.
class TfSaisieBase : public TfAncModale {
    Q_OBJECT
public:
    // False when what the dialog starts from could not be loaded (the refusal was shown).
    bool chargee() const { return m_chargee; }
    // True once a save was written.
    bool aEnregistre() const { return m_enregistrements > 0; }
    // Runs the dialog modally when it loaded (otherwise the refusal was shown already).
    void ouvre();

protected:
    // `nom`: the dialog's object name; `titre`: its title.
    TfSaisieBase(TdmDossier& dossier, const char* nom, const QString& titre, QWidget* parent);

    // Checks and saves the entry; true when saved (otherwise the refusal was shown and focused).
    virtual bool enregistre() = 0;
    // After a save that continues, once payee, payment method and comment are emptied: the rest
    // of the form made ready for the next entry, and the focus placed.
    virtual void videPourSuivante() = 0;
    // The page "Aide" opens; empty hides the button.
    virtual QString pageAide() const = 0;

    // Creates m_mCommentaires (three lines high, Tab leaves it) and m_bLibelleAutomatique.
    void creeCommentaires();
    // The comment with its button in a column at its right.
    QLayout* ligneCommentaires();
    // The caption "Commentaires:" (Alt+`raccourci`) and that row, at the bottom of `gauche`.
    void ajouteCommentaires(QVBoxLayout* gauche, QChar raccourci);
    // The dialog's layout: `gauche`, then the button column ("Enregistrer et continuer" shown for
    // a new entry only), wired to the save flow, reject and pageAide().
    void disposeAvecBoutons(QLayout* gauche, bool nouvelle);
    // Tab goes through `champs`, then the comment, its button and the buttons.
    void ordonneTabulation(QList<QWidget*> champs);

    // Fills the payee, payment method and currency lists; no text, no currency chosen. The payee
    // takes at most kLongueurLibelleTiers characters.
    void remplitListes();
    // The account `cbCompte` left: its text normalised, and the account's default payment method
    // and currency proposed where none is given yet (the currency only while it may be changed).
    void quitteCompte(QComboBox* cbCompte);
    // The account whose label `cbCompte` shows (case ignored, trimmed); none when it names none.
    std::optional<Compte> compteNomme(const QComboBox* cbCompte);
    // The payee field left (see QuitteTiers). When a new entry is to be filled from that payee
    // (see SaisieAssistee), its last operation in the account `cbCompte` names, or its last
    // transfer (a half of it): payment method, currency and comment are taken from it, the rest is
    // the dialog's. None otherwise.
    std::optional<Operation> quitteTiersOperation(bool nouvelle, const QComboBox* cbCompte);
    std::optional<Operation> quitteTiersVirement(bool nouvelle);

    // The payee, payment method, currency and comment every entry has, as the fields show them
    // (texts as typed, the currency's code) or to show them. `V` is any entry's values: a booked
    // operation, a schedule, what a dialog checks.
    struct Communs {
        QString libelleTiers;
        QString modePaiement;
        QString codeDevise;
        QString commentaires;
    };
    Communs communs() const;
    void montreCommuns(const Communs& c);
    template <typename V> void litCommuns(V& v) const {
        Communs c = communs();
        v.libelleTiers = std::move(c.libelleTiers);
        v.modePaiement = std::move(c.modePaiement);
        v.codeDevise = std::move(c.codeDevise);
        v.commentaires = std::move(c.commentaires);
    }
    template <typename V> void montreCommuns(const V& v) {
        montreCommuns(Communs{v.libelleTiers, v.modePaiement, v.codeDevise, v.commentaires});
    }

    // After the checks: the payee and payment method as they completed them, accepted or not.
    template <typename V> void montreCompletes(const V& v) {
        montreCompletes(v.libelleTiers, v.modePaiement);
    }
    void montreCompletes(const QString& libelleTiers, const QString& modePaiement);

    // Gives the focus to the account (`compteCredit`: the account credited), the amount or the
    // currency when a check names one of them; false for another field.
    bool focaliseCommun(ChampOperation champ, QWidget* compte, QWidget* compteCredit, QWidget* montant);
    bool focaliseCommun(ChampEcheance champ, QWidget* compte, QWidget* compteCredit, QWidget* montant);

    TdmDossier& m_dossier;
    bool m_chargee = true;
    // Created by the dialog where its layout and tab order want them.
    QComboBox* m_cbTiers = nullptr;
    QComboBox* m_cbModePaiement = nullptr;
    QComboBox* m_cbDevise = nullptr;
    QPlainTextEdit* m_mCommentaires = nullptr;
    QPushButton* m_bLibelleAutomatique = nullptr;
    QPushButton* m_bEnregistrerContinuer = nullptr;
    QPushButton* m_bEnregistrerQuitter = nullptr;
    QPushButton* m_bAnnulerQuitter = nullptr;
    QPushButton* m_bAide = nullptr;

private:
    bool tiersAssiste(bool nouvelle);
    std::optional<Operation> reprend(std::optional<Operation> o);
    bool enregistreEtCompte();
    void enregistreEtContinue();
    void enregistreEtQuitte();

    int m_enregistrements = 0;
    QString m_tiersRempli; // the payee the form was last filled from
};
