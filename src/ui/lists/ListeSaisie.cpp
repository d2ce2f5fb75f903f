/*
 * Implements the shared row lifecycle of the list dialogs around two values: m_etat (Consultation,
 * Modification, Creation) and m_cle, the key of the row shown. fixeEtat keeps OK and Annuler
 * enabled only outside Consultation. User actions arrive through the buttons, the view's
 * current-row signal and an event filter on the list, and their handlers run the work through
 * ExecuteCommande. Any action that leaves the row goes through VerifieSaisie first. Two counters
 * stop the dialog's own changes from being taken as the user's: m_silence mutes current-row
 * signals while the selection is moved by code, and m_chargement, held by Chargement, mutes
 * commenceModification while fields are filled.
 */
#include "lists/ListeSaisie.h"

#include "base/Aide.h"
#include "base/Commande.h"
#include "base/MsgDlg.h"
#include "lists/ModelesListes.h"
#include "lists/SaisieListe.h"
#include "store/Database.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

// Scope guard that counts nesting, so chargement() stays true until the outermost guard ends,
// including during exception unwinding.
class TfListeSaisie::Chargement final {
public:
    explicit Chargement(TfListeSaisie& f) : m_f(f) { ++m_f.m_chargement; }
    ~Chargement() { --m_f.m_chargement; }
    Chargement(const Chargement&) = delete;
    Chargement& operator=(const Chargement&) = delete;

private:
    TfListeSaisie& m_f;
};

TfListeSaisie::TfListeSaisie(const QString& pageAide, QuestionEnregistrement question, QWidget* parent)
    : TfAncModale(parent), m_pageAide(pageAide), m_question(question) {}

QWidget* TfListeSaisie::creeBoutons(const QString& ajouter, const QString& supprimer) {
    auto* rangee = new QWidget(this);
    auto* ligne = new QHBoxLayout(rangee);
    ligne->setContentsMargins(0, 0, 0, 0);
    // Each button is parented to the row widget and appended in call order: Ajouter and Supprimer
    // on the left, then the stretch, then OK, Annuler, Fermer and Aide on the right.
    const auto bouton = [rangee, ligne](const QString& texte, const char* nom) {
        auto* b = new QPushButton(texte, rangee);
        b->setObjectName(QLatin1String(nom));
        ligne->addWidget(b);
        return b;
    };
    m_bAjouter = bouton(ajouter, "bAjouter");
    m_bSupprimer = bouton(supprimer, "bSupprimer");
    ligne->addStretch(1);
    m_bOK = bouton(QStringLiteral("OK"), "bOK");
    m_bAnnuler = bouton(QStringLiteral("Annuler"), "bAnnuler");
    m_bFermer = bouton(QStringLiteral("Fermer"), "bFermer");
    m_bAide = bouton(QStringLiteral("Aide"), "bAide");
    // Enter in a field saves the row being edited, and does nothing otherwise.
    m_bOK->setDefault(true);
    // Both start disabled because the dialog opens in Consultation; fixeEtat enables them once an
    // edit begins.
    m_bOK->setEnabled(false);
    m_bAnnuler->setEnabled(false);

    connect(m_bAjouter, &QPushButton::clicked, this, [this] {
        ExecuteCommande({QStringLiteral("Ajouter"), [this] {
                             ajoute();
                             return Donnees();
                         }});
    });
    connect(m_bSupprimer, &QPushButton::clicked, this, [this] {
        ExecuteCommande({QStringLiteral("Supprimer"), [this] {
                             supprime();
                             return Donnees();
                         }});
    });
    connect(m_bOK, &QPushButton::clicked, this, [this] {
        // OK is not wrapped in a command here, because valideSaisie wraps the save in its own.
        if (m_etat != EtatLigne::Consultation)
            valideSaisie();
    });
    connect(m_bAnnuler, &QPushButton::clicked, this, [this] {
        ExecuteCommande({QStringLiteral("Annuler la saisie"), [this] {
                             annuleSaisie();
                             return Donnees();
                         }});
    });
    connect(m_bFermer, &QPushButton::clicked, this, [this] {
        ExecuteCommande({QStringLiteral("Fermer"), [this] {
                             ferme();
                             return Donnees();
                         }});
    });
    connect(m_bAide, &QPushButton::clicked, this, [this] { AfficheAidePage(m_pageAide); });
    return rangee;
}

TfListeSaisie::OngletsFiche TfListeSaisie::creeOnglets(const char* nom) {
    auto* onglets = new QTabWidget(this);
    onglets->setObjectName(QLatin1String(nom));
    auto* description = new QWidget;
    description->setObjectName(QStringLiteral("tsDescription"));
    onglets->addTab(description, QStringLiteral("Description"));
    auto* notes = new QWidget;
    notes->setObjectName(QStringLiteral("tsNotes"));
    onglets->addTab(notes, QStringLiteral("Notes"));
    return {onglets, description, notes};
}

QPlainTextEdit* TfListeSaisie::creeNotes(QWidget* notes) {
    auto* commentaire = new QPlainTextEdit(notes);
    commentaire->setObjectName(QStringLiteral("eCommentaire"));
    connect(commentaire, &QPlainTextEdit::textChanged, this, &TfListeSaisie::commenceModification);
    auto* lNotes = new QLabel(QStringLiteral("Notes:"), notes);
    lNotes->setBuddy(commentaire);
    auto* colonne = new QVBoxLayout(notes);
    colonne->addWidget(lNotes);
    colonne->addWidget(commentaire, 1);
    return commentaire;
}

void TfListeSaisie::installeListe(QAbstractItemView* vue, bool verifieAuFocus) {
    m_vue = vue;
    // Single selection keeps the current row and the selected row the same, so one key describes
    // both.
    vue->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list is read-only; rows change only through the fields beside it.
    vue->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // currentChanged also fires when the dialog moves the row itself (setCurrentIndex, model
    // reset); ligneChoisie drops those through m_silence.
    connect(vue->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                ExecuteCommande({QStringLiteral("Choisir la ligne"), [this, index] {
                                     ligneChoisie(index);
                                     return Donnees();
                                 }});
            });
    // Filtering the viewport catches a mouse press before the view moves its current row, so a
    // click during an edit can still be refused.
    vue->viewport()->installEventFilter(this);
    if (verifieAuFocus)
        vue->installEventFilter(this);
}

bool TfListeSaisie::eventFilter(QObject* objet, QEvent* event) {
    // In Consultation nothing is intercepted and every event goes on to the base filter.
    if (m_vue && m_etat != EtatLigne::Consultation) {
        const QEvent::Type type = event->type();
        if (objet == m_vue->viewport() &&
            (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
            // The row clicked is read before the question: saving refills the list, and the
            // press must not land on whatever row then lies under the pointer.
            const QModelIndex index = m_vue->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            const QVariant cible = index.isValid() ? index.data(RoleCode) : QVariant();
            // A click on the row already being modified passes through, so the edit simply
            // continues. During a creation, the same click still asks the question.
            if (cible.isValid() && cible == m_cle && m_etat == EtatLigne::Modification)
                return TfAncModale::eventFilter(objet, event);
            // When the check passes and a row was hit, that row is shown; a click on empty space
            // only runs the check. Returning true swallows the press, so the view never moves the
            // current row by itself.
            ExecuteCommande({QStringLiteral("Changer de ligne"), [this, &cible] {
                                 if (VerifieSaisie() && cible.isValid())
                                     afficheLigne(cible);
                                 return Donnees();
                             }});
            return true;
        }
        if (objet == m_vue && type == QEvent::FocusIn) {
            const Qt::FocusReason raison = static_cast<QFocusEvent*>(event)->reason();
            // A click is answered above; coming back from a box or another window is not the
            // user entering the list.
            if (raison != Qt::MouseFocusReason && raison != Qt::ActiveWindowFocusReason &&
                raison != Qt::PopupFocusReason)
                VerifieSaisie();
        }
    }
    return TfAncModale::eventFilter(objet, event);
}

bool TfListeSaisie::VerifieSaisie() {
    if (m_etat == EtatLigne::Consultation)
        return true;
    // The flag tells the data module whether the question is about a new row or a modified one.
    const ContenuMessage question = m_question(m_etat == EtatLigne::Creation);
    switch (QuestionOuiNonAnnuler(question.titre, question.instruction, question.texte)) {
    case QDialogButtonBox::Yes:
        // Yes returns the outcome of the save, so a refused save refuses the action too and the
        // row stays in edition.
        return valideSaisie();
    case QDialogButtonBox::No:
        // No drops the changes, and the action may go on only if that command completed (aboutie).
        return ExecuteCommande({QStringLiteral("Annuler la saisie"),
                                [this] {
                                    annuleSaisie();
                                    return Donnees();
                                }})
            .aboutie;
    default:
        // Cancel, or any other answer such as closing the box, returns to the fields and refuses
        // the action.
        reprendSaisie();
        return false;
    }
}

void TfListeSaisie::done(int resultat) {
    // A refused check keeps the dialog open. After ferme the state is already Consultation, so
    // this check returns true at once.
    if (VerifieSaisie())
        TfAncModale::done(resultat);
}

void TfListeSaisie::fixeEtat(EtatLigne etat) {
    m_etat = etat;
    const bool saisie = etat != EtatLigne::Consultation;
    m_bOK->setEnabled(saisie);
    m_bAnnuler->setEnabled(saisie);
}

void TfListeSaisie::commenceModification() {
    // Ignored: changes made while the dialog fills the fields, changes while already editing (a
    // creation stays a creation), and typing when no row is shown.
    if (chargement() || m_etat != EtatLigne::Consultation || !m_cle.isValid())
        return;
    fixeEtat(EtatLigne::Modification);
}

QModelIndex TfListeSaisie::indexCle(const QVariant& cle) const {
    const QAbstractItemModel* modele = m_vue->model();
    // An invalid key or an empty model gives no index; callers then fall back to the first row or
    // clear the selection.
    if (!cle.isValid() || modele->rowCount() == 0)
        return {};
    const QModelIndexList trouves =
        modele->match(modele->index(0, 0), RoleCode, cle, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return trouves.isEmpty() ? QModelIndex() : trouves.constFirst();
}

void TfListeSaisie::selectionne(const QVariant& cle) {
    // Marks the selection change as the dialog's own, so ligneChoisie ignores the currentChanged
    // it triggers.
    ++m_silence;
    const QModelIndex index = indexCle(cle);
    if (index.isValid()) {
        m_vue->setCurrentIndex(index);
        m_vue->scrollTo(index);
    } else {
        // When the key is not found, the selection is cleared, so no row is highlighted, for
        // example during a creation.
        m_vue->selectionModel()->clear();
    }
    --m_silence;
}

void TfListeSaisie::afficheLigne(const QVariant& cle) {
    QModelIndex index = indexCle(cle);
    // Falls back to row 0, for example at opening, where rechargeListe passes an invalid key.
    if (!index.isValid() && m_vue->model()->rowCount() > 0)
        index = m_vue->model()->index(0, 0);
    // m_cle becomes the key actually found; it is invalid only when the list is empty.
    m_cle = index.isValid() ? index.data(RoleCode) : QVariant();
    selectionne(m_cle);
    // The guard covers chargeLigne because setPlainText emits textChanged on the notes field,
    // which would otherwise start a modification.
    Chargement chargement(*this);
    chargeLigne(m_cle);
}

void TfListeSaisie::rechargeListe(const QVariant& cle) {
    // A model reset can move the current row; the silence keeps that from being treated as a user
    // choice.
    ++m_silence;
    remplitListe();
    --m_silence;
    afficheLigne(cle);
}

void TfListeSaisie::ligneChoisie(const QModelIndex& index) {
    if (m_silence > 0 || !index.isValid())
        return;
    const QVariant cible = index.data(RoleCode);
    // Choosing the row already shown does nothing, except during a creation, where it means
    // leaving the new row for that one.
    if (cible == m_cle && m_etat != EtatLigne::Creation)
        return;
    if (m_etat != EtatLigne::Consultation && !VerifieSaisie()) {
        // When the check is refused, the list goes back to what the fields show: no row during a
        // creation, the edited row otherwise.
        selectionne(m_etat == EtatLigne::Creation ? QVariant() : m_cle);
        return;
    }
    afficheLigne(cible);
}

bool TfListeSaisie::valideSaisie() {
    bool enregistree = false;
    // A refused save has already shown its message in enregistre; it returns early and leaves the
    // state untouched.
    ExecuteCommande({QStringLiteral("Enregistrer la saisie"), [this, &enregistree] {
                         const QVariant cle = enregistre();
                         if (!cle.isValid())
                             return Donnees();
                         enregistree = true;
                         // The order matters. The state returns to Consultation, then the list is
                         // refilled and shows the saved row by the key the module returned (a new
                         // row's fresh code included), and that row becomes the output.
                         fixeEtat(EtatLigne::Consultation);
                         rechargeListe(cle);
                         fixeSortie(cle);
                         return Donnees(Donnee::Listes);
                     }});
    // True only when the command body reached the successful save.
    return enregistree;
}

void TfListeSaisie::annuleSaisie() {
    fixeEtat(EtatLigne::Consultation);
    // During a creation m_cle still holds the row shown before, so Annuler returns to it.
    afficheLigne(m_cle);
}

void TfListeSaisie::ajoute() {
    if (!VerifieSaisie())
        return;
    // The state is set before chargeLigne so that champsActifs sees Creation and enables the empty
    // fields.
    fixeEtat(EtatLigne::Creation);
    // Only the selection is cleared; m_cle is kept as the row Annuler returns to.
    selectionne(QVariant());
    {
        Chargement chargement(*this);
        chargeLigne(QVariant());
    }
    reprendSaisie();
}

// Picks the row that takes the deleted one's place: the next row, or the previous one for the last
// row. With rows A, B, C, B gives C and C gives B; a single row gives an invalid key, so the
// refill shows the first row or nothing. For trees, indexBelow and indexAbove follow the visible
// order.
QVariant TfListeSaisie::cleVoisine() const {
    const QModelIndex index = indexCle(m_cle);
    if (!index.isValid())
        return {};
    QModelIndex voisin;
    if (const auto* arbre = qobject_cast<const QTreeView*>(m_vue)) {
        voisin = arbre->indexBelow(index);
        if (!voisin.isValid())
            voisin = arbre->indexAbove(index);
    } else {
        voisin = index.siblingAtRow(index.row() + 1);
        if (!voisin.isValid())
            voisin = index.siblingAtRow(index.row() - 1);
    }
    return voisin.isValid() ? voisin.data(RoleCode) : QVariant();
}

void TfListeSaisie::supprime() {
    // Supprimer during a creation only drops the new, unsaved row.
    if (m_etat == EtatLigne::Creation) {
        annuleSaisie();
        return;
    }
    if (!VerifieSaisie() || !m_cle.isValid())
        return;
    // The neighbour is read before the deletion and the refill, while the row is still in the
    // model.
    const QVariant voisine = cleVoisine();
    if (supprimeLigne(m_cle))
        rechargeListe(voisine);
}

void TfListeSaisie::ferme() {
    if (!VerifieSaisie())
        return;
    // The output is set after the check, so it is the row as it stands after a Yes save or a No
    // revert.
    fixeSortie(m_cle);
    accept();
}

QVariant TfListeSaisie::cleEnregistree(const ResultatSaisie& resultat) {
    // A successful result gives its key; refus is read only on failure, and focus goes back to the
    // fields.
    if (resultat)
        return resultat.valeur;
    MessageErreur(*resultat.refus);
    reprendSaisie();
    return {};
}

bool TfListeSaisie::supprimeSiConfirme(const ContenuMessage& question,
                                       const std::function<ResultatSaisie()>& suppression) {
    // Any answer but Yes, including closing the box, cancels without deleting.
    if (QuestionOuiNon(question) != QDialogButtonBox::Yes)
        return false;
    const ResultatSaisie resultat = suppression();
    if (!resultat)
        MessageErreur(*resultat.refus);
    // After a refusal, the message is shown and accepte() tells the caller the row is still there.
    return resultat.accepte();
}
