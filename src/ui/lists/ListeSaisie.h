#pragma once

#include "base/AncModale.h"
#include "lists/SaisieListe.h"

#include <QVariant>
#include <functional>

class QAbstractItemView;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
struct ContenuMessage;

// How the row shown by a list dialog stands.
enum class EtatLigne { Consultation, Modification, Creation };

// The base of the reference-list dialogs: a list of rows beside fields that edit the row shown.
// Typing in a field starts a modification and "Ajouter" a creation; "OK" saves and "Annuler"
// drops the changes, both enabled only meanwhile. Before the row is left (another row chosen,
// "Ajouter", "Supprimer", the dialog closed) the pending-changes question is asked: Yes saves
// (a refused save refuses the action too), No drops the changes, Cancel goes back to the
// fields and refuses the action. Rows are known by their key (the list models' RoleCode).
// Database failures are shown by the general error box and leave the row in edition.
class TfListeSaisie : public TfAncModale {
    Q_OBJECT
public:
    EtatLigne etat() const { return m_etat; }
    // The key of the row shown; invalid when the list is empty. During a creation it is still
    // the row shown before, to which "Annuler" goes back.
    QVariant cleCourante() const { return m_cle; }
    // The pending-changes check; true when the action that asked may go on.
    bool VerifieSaisie();
    // The key of the row shown when "Fermer" was pressed or last saved; invalid when none.
    QVariant cleSortie() const { return m_cleSortie; }

protected:
    // The pending-changes question of the list's data module, for a new row or a modified one.
    using QuestionEnregistrement = ContenuMessage (*)(bool nouvelle);

    TfListeSaisie(const QString& pageAide, QuestionEnregistrement question, QWidget* parent);

    // The row of buttons: `ajouter`, `supprimer`, "OK", "Annuler", "Fermer", "Aide" (object
    // names bAjouter, bSupprimer, bOK, bAnnuler, bFermer, bAide).
    QWidget* creeBoutons(const QString& ajouter, const QString& supprimer);
    // The tabs of a row with notes: "Description" and "Notes" (object names tsDescription and
    // tsNotes), both pages empty.
    struct OngletsFiche {
        QTabWidget* onglets;
        QWidget* description;
        QWidget* notes;
    };
    OngletsFiche creeOnglets(const char* nom);
    // Fills the "Notes" page: the label "Notes:" over the text field it gives (eCommentaire),
    // whose changes start a modification.
    QPlainTextEdit* creeNotes(QWidget* notes);
    // The list whose current row is the row shown; call once its model is set. A click on
    // the list runs the pending-changes check first; with `verifieAuFocus` entering the list
    // from the keyboard does too.
    void installeListe(QAbstractItemView* vue, bool verifieAuFocus);
    // Refills the list and shows the row of that key (the first row when it is not there).
    void rechargeListe(const QVariant& cle);
    // Selects the row of that key (the first row when it is not there) and shows it.
    void afficheLigne(const QVariant& cle);
    // What a change typed by the user calls: starts the modification of the row shown.
    void commenceModification();
    // True while the dialog itself fills the fields.
    bool chargement() const { return m_chargement > 0; }
    // Whether the fields take input for the row of that key: one is shown, or one is created.
    bool champsActifs(const QVariant& cle) const { return cle.isValid() || m_etat == EtatLigne::Creation; }
    // The code of the row being saved, for the lists keyed by code: −1 for a new row.
    int codeEnSaisie() const { return m_etat == EtatLigne::Creation ? -1 : m_cle.toInt(); }
    // The key `resultat` saved; refused, an invalid key once its message is shown and the
    // fields taken back (reprendSaisie).
    QVariant cleEnregistree(const ResultatSaisie& resultat);
    // Asks `question`; on Yes runs `suppression` and shows its refusal. True when the row went.
    bool supprimeSiConfirme(const ContenuMessage& question,
                            const std::function<ResultatSaisie()>& suppression);

    // Fills the list's model from the data module.
    virtual void remplitListe() = 0;
    // Fills the fields with the row of that key; an invalid key is a new row while creating,
    // and no row at all otherwise.
    virtual void chargeLigne(const QVariant& cle) = 0;
    // Checks and saves the fields (a new row while creating): the key saved, or an invalid key
    // when refused, the refusal shown and the faulty field focused.
    virtual QVariant enregistre() = 0;
    // Confirms and deletes that row; true when it was deleted.
    virtual bool supprimeLigne(const QVariant& cle) = 0;
    // Back to the fields: the answer Cancel to the pending-changes question, and the start of a
    // creation (the empty fields then shown).
    virtual void reprendSaisie() = 0;
    // Makes that row (invalid: none) the output: the row saved, or the one shown at "Fermer".
    virtual void fixeSortie(const QVariant& cle) { m_cleSortie = cle; }

    void done(int resultat) override;
    bool eventFilter(QObject* objet, QEvent* event) override;

    QPushButton* m_bAjouter = nullptr;
    QPushButton* m_bSupprimer = nullptr;
    QPushButton* m_bOK = nullptr;
    QPushButton* m_bAnnuler = nullptr;
    QPushButton* m_bFermer = nullptr;
    QPushButton* m_bAide = nullptr;

private:
    class Chargement;

    void ajoute();
    void supprime();
    void ferme();
    void ligneChoisie(const QModelIndex& index);
    bool valideSaisie();
    void annuleSaisie();
    void fixeEtat(EtatLigne etat);
    void selectionne(const QVariant& cle);
    QModelIndex indexCle(const QVariant& cle) const;
    QVariant cleVoisine() const;

    QString m_pageAide;
    QuestionEnregistrement m_question;
    QAbstractItemView* m_vue = nullptr;
    EtatLigne m_etat = EtatLigne::Consultation;
    QVariant m_cle;
    QVariant m_cleSortie;
    int m_chargement = 0;
    int m_silence = 0; // the dialog itself moves the list's current row
};
