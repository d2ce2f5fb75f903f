#pragma once

#include "accounts/ControleSaisie.h"
#include "accounts/LibOperations.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <utility>

struct ContenuMessage;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLayout;
class QVBoxLayout;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TEditeurMontant;
class TGrilleVentilation;
class TdmDossier;

// Pieces the operation, transfer and scheduled entry dialogs share.

// The caption of `champ` (see LibelleChamp in base/Formulaire.h) at row `ligne` and column `colonne` of
// `grille`, and the field right of it over `colonnes` columns. Gives the caption.
QLabel* AjouteChamp(QGridLayout* grille, int ligne, int colonne, const QString& texte, QWidget* champ,
                    QChar raccourci = {}, int colonnes = 1);

// The first item of the lists that can create their own items.
QString LibelleCreer();

// A drop-down list the user may type in (with completion, case ignored); `nom` is its object name.
QComboBox* CreeListeSaisie(const char* nom, QWidget* parent);
// A field of type `Champ` (an amount, a date, the currency list...) whose object name is `nom`.
template <typename Champ> Champ* CreeChamp(const char* nom, QWidget* parent) {
    auto* champ = new Champ(parent);
    champ->setObjectName(QLatin1String(nom));
    return champ;
}
// Replaces the items, keeping the text typed.
void RemplitListe(QComboBox* liste, const QStringList& libelles);
// The lists' contents: accounts by label, payees ("<Créer...>" first), payment methods,
// currencies by name.
QStringList LibellesComptes(TdmDossier& dossier);
QStringList LibellesTiersCreer(TdmDossier& dossier);
QStringList LibellesPaiements(TdmDossier& dossier);
QStringList LibellesDevises(TdmDossier& dossier);
// The text trimmed and, when it names an item (case ignored), that item's own text.
void NormaliseTexteListe(QComboBox* liste);
// Shows the currency of that code in a selection-only list (none for an unknown code).
void ChoisitDevise(TdmDossier& dossier, QComboBox* liste, const QString& codeDevise);
// The code of the currency the list shows; empty when none.
QString DeviseChoisie(TdmDossier& dossier, const QComboBox* liste);

// Calls `quitte` each time the widget loses the focus to another control of its window (not to
// its own drop-down list or calendar), `entre` each time it gets it back from one.
void SurSortie(QWidget* champ, std::function<void()> quitte);
void SurEntree(QWidget* champ, std::function<void()> entre);

// Gives the focus to the field paired with `champ` (a field a check or a refusal names); false
// when none is.
template <typename Champ>
bool FocaliseChamp(Champ champ, std::initializer_list<std::pair<Champ, QWidget*>> champs) {
    for (const auto& [nom, widget] : champs) {
        if (nom == champ) {
            widget->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return false;
}

// The help page of an entry dialog: `pageNouveau` for a new entry, else "OperationsModifier",
// "OperationsCopier" or "EcheancesSaisir".
QString PageAideSaisie(ModeSaisie mode, const QString& pageNouveau);
// The error box of a scheduled operation gone before it could be entered.
void AnnonceEcheanceDisparue(const QString& titre);

// Calls `quitte` when the payee field is left, and at once when "<Créer...>" is picked in its list.
void SurSortieTiers(QComboBox* cbTiers, std::function<void()> quitte);
// Whether leaving the payee field fills a new entry from that payee's last operation: a new entry,
// assisted entry on, a payee named, no comment yet, and a payee other than the one the form was
// last filled from (`dernier`, then updated), so that passing through the field again keeps what
// the user changed since.
bool SaisieAssistee(TdmDossier& dossier, ModeSaisie mode, const QString& tiers, const QString& commentaires,
                    QString& dernier);

// The payee field on leaving: its text normalised, and "<Créer...>" opens the payee list, after
// which the list is refilled and the field gets the payee chosen there, or is emptied.
void QuitteTiers(TdmDossier& dossier, QComboBox* cbTiers);

// The menu of the "Libellé automatique" button: the groups "Date d'&opération" and "Date du
// &jour" and the payee tags; choosing one inserts its tag at the caret of `commentaires`.
QMenu* CreeMenuLibelleAutomatique(QPlainTextEdit* commentaires, QWidget* parent);
// The button "Libellé automatique" (bLibelleAutomatique) with that menu below it.
QPushButton* CreeBoutonLibelleAutomatique(QPlainTextEdit* commentaires, QWidget* parent);
// The calculator button (bCalculatrice, hint "Calculatrice").
QPushButton* CreeBoutonCalculatrice(QWidget* parent);
// The line "Opération annulée" (object name `nom`), hidden until MontreAnnulation shows it.
QLabel* CreeMarqueAnnulee(const char* nom, QWidget* parent);
// A cancelled operation being modified keeps its state when saved: its mark is shown and its
// cleared box, which the save then ignores, is disabled. Nothing changes for another state.
void MontreAnnulation(const Operation& o, QLabel* marque, QCheckBox* pointee);

// An operation's amount in the "Débit" or the "Crédit" field as its direction says (the other
// emptied), and its split (none without one) in the grid below.
void MontreMontantVentile(TdmDossier& dossier, const Operation& o, TEditeurMontant* debit,
                          TEditeurMontant* credit, TGrilleVentilation* grille);
// The labels of the accounts debited and credited by the transfer `moitie` is a half of; the
// other half's is empty when it is missing.
std::pair<QString, QString> ComptesVirement(TdmDossier& dossier, const Operation& moitie);
// Entering an empty comment of a transfer whose two accounts are named proposes "Virement du
// compte <du> sur <sur>" when the preference asks for it.
void ProposeLibelleVirement(TdmDossier& dossier, const QComboBox* du, const QComboBox* sur,
                            QPlainTextEdit* commentaires);

// The three cheque-book buttons "1", "2", "3" (bCheque1..3, hints "Numéro chèque du chéquier
// n°1".., skipped by Tab) beside `numero`, in one row; each calls `propose` with its book.
QLayout* CreeCarnetsCheques(QWidget* numero, QWidget* parent, std::function<void(int carnet)> propose);

// The entry dialogs' buttons, in a column: "Enregistrer et continuer" (bEnregistrerContinuer,
// the default button for a new entry), "Enregistrer et quitter" (bEnregistrerQuitter), "Annuler
// et quitter" (bAnnulerQuitter), "Aide" (bAide). Other than for a new entry, the first is hidden
// and the next two read "OK" (the default) and "Annuler".
struct BoutonsSaisie {
    QPushButton* enregistrerContinuer;
    QPushButton* enregistrerQuitter;
    QPushButton* annulerQuitter;
    QPushButton* aide;
    QVBoxLayout* colonne;
};
BoutonsSaisie CreeBoutonsSaisie(QWidget* parent, bool nouvelle);

// Asks an entry check's question: a Yes/No box, or, with `nePlusAfficher`, the duplicate-cheque
// box tdConfirmerDoublonCheque (warning sound, question icon, warning footer, check box "Ne plus
// afficher ce message à l'avenir" whose state is written back). True on Yes.
bool QuestionSaisieOperation(QWidget* parent, const ContenuMessage& message, bool* nePlusAfficher);
// The entry checks' questions asked that way over `parent`.
QuestionSaisie QuestionsSaisie(QWidget* parent);

// What both dialogs do once their checks have run: refused, the error box (when there is one)
// and the focus on the faulty field (`focalise` with the field and the split row); accepted, the
// booking `reserve` at the command boundary, its refusal shown and focused like a check's, a
// database failure shown by the general error box. True when booked.
bool ReserveApresControle(const ControleSaisie& controle,
                          const std::function<Verdict<ChampOperation>()>& reserve,
                          const std::function<void(ChampOperation champ, int ligne)>& focalise);
