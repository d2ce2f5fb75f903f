/*
 * Builds the pieces the operation, transfer and scheduled-entry dialogs share: captioned grid
 * fields, editable drop-down lists and their contents, focus enter/leave hooks, the payee
 * "<Créer...>" flow, the automatic-label tag menu, the cheque-book and command buttons, and the
 * last check-then-book step. Focus hooks are TFocus event filters parented to the widget they
 * watch, so each lives and dies with it. List refills block signals and keep the typed text, so
 * handlers wired to the lists do not see the refill. ReserveApresControle runs the caller's
 * booking inside ExecuteCommande only when the ControleSaisie accepted the entry.
 */
#include "saisie/ChampsOperation.h"

#include "accounts/ControleSaisie.h"
#include "accounts/LibComptes.h"
#include "base/Calculatrice.h"
#include "base/Commande.h"
#include "base/EditeurMontant.h"
#include "base/Formulaire.h"
#include "base/MsgDlg.h"
#include "dossier/Dossier.h"
#include "lists/LibDevises.h"
#include "lists/LibPaiements.h"
#include "lists/LibTiers.h"
#include "lists/ListeTiers.h"
#include "saisie/GrilleVentilation.h"
#include "store/LibParametres.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// Watches one widget's focus coming in or going out, from or to another control of its window.
class TFocus final : public QObject {
public:
    // Parented to the watched widget, so Qt deletes the filter along with it; SurSortie and
    // SurEntree drop the pointer returned by new because of this.
    TFocus(QWidget* champ, QEvent::Type type, std::function<void()> action)
        : QObject(champ), m_type(type), m_action(std::move(action)) {
        champ->installEventFilter(this);
    }

protected:
    // Acts only on the one focus event type given, and ignores focus moves caused by a popup (a
    // drop-down list, a calendar) or by window activation, so opening a list or switching windows
    // does not count as leaving or entering. The base result is returned, so the widget still gets
    // its focus event.
    bool eventFilter(QObject* objet, QEvent* event) override {
        if (event->type() == m_type) {
            // The cast holds because the shown callers only pass FocusIn or FocusOut as m_type.
            const Qt::FocusReason raison = static_cast<QFocusEvent*>(event)->reason();
            if (raison != Qt::PopupFocusReason && raison != Qt::ActiveWindowFocusReason)
                m_action();
        }
        return QObject::eventFilter(objet, event);
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_action;
};

// The menu text and the tag come from the same string: the tag is everything before the first
// blank.
struct Balise {
    const char* legende; // the tag, a blank, then what it stands for
    const char* aide;
};

// Entries of the "Date d'&opération" submenu, in menu order.
const Balise kDateOperation[] = {
    {"<do> Date de l'opération", "Insérer la date de l'opération"},
    {"<jo> Jour de la date de l'opération", "Insérer le jour de l'opération sur 2 positions numériques"},
    {"<jo-> Jour de la date de l'opération",
     "Insérer le jour de l'opération sur 1 ou 2 positions numériques"},
    {"<njo> Nom du jour de l'opération (minuscules)", "Insérer le nom du jour de l'opération en minuscules"},
    {"<Njo> Nom du jour de l'opération (initiale majuscule)",
     "Insérer le nom du jour de l'opération avec une majuscule initiale"},
    {"<NJO> Nom du jour de l'opération (majuscules)", "Insérer le nom du jour de l'opération en majuscules"},
    {"<mo> Mois de la date de l'opération", "Insérer le mois de l'opération sur 2 positions numériques"},
    {"<mo-> Mois de la date de l'opération (1 ou 2 chiffres)",
     "Insérer le mois de l'opération sur 1 ou 2 positions numériques"},
    {"<nmo> Nom du mois de l'opération (minuscules)", "Insérer le nom du mois de l'opération en minuscules"},
    {"<Nmo> Nom du mois de l'opération (initiale majuscule)",
     "Insérer le nom du mois de l'opération avec une majuscule initiale"},
    {"<NMO> Nom du mois de l'opération (majuscules)", "Insérer le nom du mois de l'opération en majuscules"},
    {"<nmo-> Nom abrégé du mois de l'opération (minuscules)",
     "Insérer le nom abrégé du mois de l'opération en minuscules"},
    {"<Nmo-> Nom abrégé du mois de l'opération (initiale majuscule)",
     "Insérer le nom abrégé du mois de l'opération avec une majuscule initiale"},
    {"<NMO-> Nom abrégé du mois de l'opération (majuscules)",
     "Insérer le nom abrégé du mois de l'opération en majuscules"},
    {"<ao> Année de la date de l'opération", "Insérer l'année de l'opération sur 4 positions numériques"},
    {"<ao-> Année de la date de l'opération (2 chiffres)",
     "Insérer l'année de l'opération sur 2 positions numériques"},
};

// Entries of the "Date du &jour" submenu, in menu order.
const Balise kDateJour[] = {
    {"<dc> Date courante", "Insérer la date du jour"},
    {"<jc> Jour courant", "Insérer le jour de la date du jour sur 2 positions numériques"},
    {"<jc-> Jour courant (1 ou 2 chiffres)",
     "Insérer le jour de la date du jour sur 1 ou 2 positions numériques"},
    {"<njc> Nom du jour courant (minuscules)", "Insérer le nom du jour courant en minuscules"},
    {"<Njc> Nom du jour courant (initiale majuscule)",
     "Insérer le nom du jour courant avec une majuscule initiale"},
    {"<NJC> Nom du jour courant (majuscules)", "Insérer le nom du jour courant en majuscules"},
    {"<mc> Mois courant", "Insérer le mois courant sur 2 positions numériques"},
    {"<mc-> Mois courant (1 ou 2 chiffres)", "Insérer le mois courant sur 1 ou 2 positions numériques"},
    {"<nmc> Nom du mois courant (minuscules)", "Insérer le nom du mois courant en minuscules"},
    {"<Nmc> Nom du mois courant (initiale majuscule)",
     "Insérer le nom du mois courant avec une majuscule initiale"},
    {"<NMC> Nom du mois courant (majuscules)", "Insérer le nom du mois courant en majuscules"},
    {"<nmc-> Nom abrégé du mois courant (minuscules)", "Insérer le nom abrégé du mois courant en minuscules"},
    {"<Nmc-> Nom abrégé du mois courant (initiale majuscule)",
     "Insérer le nom abrégé du mois courant avec une majuscule initiale"},
    {"<NMC-> Nom abrégé du mois courant (majuscules)", "Insérer le nom abrégé du mois courant en majuscules"},
    {"<ac> Année courante", "Insérer l'année courante sur 4 positions numériques"},
    {"<ac-> Année courante (2 chiffres)", "Insérer l'année courante sur 2 positions numériques"},
};

// The payee entries, added straight to the top menu after a separator.
const Balise kTiers[] = {
    {"<tie> Libellé du tiers", "Insérer le libellé du tiers de l'opération"},
    {"<TIE> Libellé du tiers (majuscules)", "Insérer le libellé du tiers de l'opération en majuscules"},
};

// Takes the C array by reference so its size N is known and the range loop works. Each action
// inserts its tag at the caret and then gives the focus back to the comment field, which the menu
// took. Example: the legend "<jo-> Jour de la date de l'opération" yields the tag "<jo->".
template <size_t N>
void ajouteBalises(QMenu* menu, const Balise (&balises)[N], QPlainTextEdit* commentaires) {
    menu->setToolTipsVisible(true);
    for (const Balise& b : balises) {
        const QString legende = QString::fromUtf8(b.legende);
        QAction* action = menu->addAction(legende);
        action->setToolTip(QString::fromUtf8(b.aide));
        action->setStatusTip(action->toolTip());
        const QString balise = legende.section(QLatin1Char(' '), 0, 0);
        // The comment field is the connection's context, so the action stops inserting once that
        // field is destroyed.
        QObject::connect(action, &QAction::triggered, commentaires, [commentaires, balise] {
            commentaires->insertPlainText(balise);
            commentaires->setFocus(Qt::OtherFocusReason);
        });
    }
}

// Indexed by carnet - 1 in CreeCarnetsCheques, so its three entries match books 1 to 3.
const QString kAidesCarnets[] = {QStringLiteral("Numéro chèque du chéquier n°1"),
                                 QStringLiteral("Numéro chèque du chéquier n°2"),
                                 QStringLiteral("Numéro chèque du chéquier n°3")};

} // namespace

// The caption is parented to the field's parent, so the field must already have its parent when
// this is called.
QLabel* AjouteChamp(QGridLayout* grille, int ligne, int colonne, const QString& texte, QWidget* champ,
                    QChar raccourci, int colonnes) {
    QLabel* libelle = LibelleChamp(texte, champ, {.parent = champ->parentWidget(), .raccourci = raccourci});
    grille->addWidget(libelle, ligne, colonne);
    grille->addWidget(champ, ligne, colonne + 1, 1, colonnes);
    return libelle;
}

QString LibelleCreer() {
    return QStringLiteral("<Créer...>");
}

// NoInsert keeps typed text from becoming a new item; inline completion fills in the rest of the
// first matching item as the user types, whatever the case.
QComboBox* CreeListeSaisie(const char* nom, QWidget* parent) {
    auto* liste = new QComboBox(parent);
    liste->setObjectName(QLatin1String(nom));
    liste->setEditable(true);
    liste->setInsertPolicy(QComboBox::NoInsert);
    liste->setMaxVisibleItems(20);
    liste->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    liste->completer()->setCompletionMode(QCompleter::InlineCompletion);
    return liste;
}

// Signals are blocked so clearing and refilling do not reach the list's handlers. An editable list
// gets back its text even when no item matches it any more; a selection-only list selects the same
// text again, or nothing (findText gives -1) when that text is gone.
void RemplitListe(QComboBox* liste, const QStringList& libelles) {
    const QString texte = liste->currentText();
    const QSignalBlocker bloque(liste);
    liste->clear();
    liste->addItems(libelles);
    if (liste->isEditable())
        liste->setEditText(texte);
    else
        liste->setCurrentIndex(liste->findText(texte));
}

QStringList LibellesComptes(TdmDossier& dossier) {
    QStringList libelles;
    for (const Compte& c : dossier.dmComptes().ListeComptes())
        libelles << c.libelleCompte;
    return libelles;
}

// "<Créer...>" is always index 0, ahead of the payees.
QStringList LibellesTiersCreer(TdmDossier& dossier) {
    QStringList libelles{LibelleCreer()};
    for (const LibelleCode& t : dossier.dmTiers().ListeTiers())
        libelles << t.libelle;
    return libelles;
}

QStringList LibellesPaiements(TdmDossier& dossier) {
    return dossier.dmPaiements().LibellesPaiements();
}

QStringList LibellesDevises(TdmDossier& dossier) {
    QStringList libelles;
    for (const Devise& d : dossier.dmDevises().ListeDevises())
        libelles << d.libelleDevise;
    return libelles;
}

// Example: typed "  edf " with an item "EDF": trimmed to "edf", MatchFixedString finds "EDF"
// ignoring case, selects it and shows "EDF". Text matching no item stays as trimmed and the
// current index is left as it was; empty text skips the search.
void NormaliseTexteListe(QComboBox* liste) {
    const QString texte = liste->currentText().trimmed();
    const int index = texte.isEmpty() ? -1 : liste->findText(texte, Qt::MatchFixedString);
    const QSignalBlocker bloque(liste);
    if (index >= 0)
        liste->setCurrentIndex(index);
    liste->setEditText(index >= 0 ? liste->itemText(index) : texte);
}

// An empty code clears the selection; a label missing from the list also gives -1 and so no
// selection.
void ChoisitDevise(TdmDossier& dossier, QComboBox* liste, const QString& codeDevise) {
    liste->setCurrentIndex(
        codeDevise.isEmpty() ? -1 : liste->findText(dossier.dmDevises().LibelleDeviseParCode(codeDevise)));
}

// Goes by the index, not the text, so a list with nothing selected gives an empty code without
// asking the dossier.
QString DeviseChoisie(TdmDossier& dossier, const QComboBox* liste) {
    return liste->currentIndex() < 0 ? QString()
                                     : dossier.dmDevises().CodeDeviseParLibelle(liste->currentText());
}

// Each call adds its own filter, so two calls on one widget run both actions.
void SurSortie(QWidget* champ, std::function<void()> quitte) {
    new TFocus(champ, QEvent::FocusOut, std::move(quitte));
}

void SurEntree(QWidget* champ, std::function<void()> entre) {
    new TFocus(champ, QEvent::FocusIn, std::move(entre));
}

// Nouveau leaves the switch and falls through to pageNouveau, as does any mode value the switch
// does not list.
QString PageAideSaisie(ModeSaisie mode, const QString& pageNouveau) {
    switch (mode) {
    case ModeSaisie::Modification:
        return QStringLiteral("OperationsModifier");
    case ModeSaisie::Copie:
        return QStringLiteral("OperationsCopier");
    case ModeSaisie::Echeance:
        return QStringLiteral("EcheancesSaisir");
    case ModeSaisie::Nouveau:
        break;
    }
    return pageNouveau;
}

void AnnonceEcheanceDisparue(const QString& titre) {
    MessageErreur(titre, QStringLiteral("Cette opération planifiée n'existe plus"),
                  QStringLiteral("L'opération planifiée a été supprimée depuis l'affichage de l'échéancier. "
                                 "Actualisez l'échéancier."));
}

// Picking "<Créer...>" calls quitte at once, without waiting for the focus to leave; when the
// focus later leaves, quitte runs again, so one pick can call it twice.
void SurSortieTiers(QComboBox* cbTiers, std::function<void()> quitte) {
    SurSortie(cbTiers, quitte);
    QObject::connect(cbTiers, &QComboBox::activated, cbTiers, [cbTiers, quitte] {
        if (cbTiers->currentText() == LibelleCreer())
            quitte();
    });
}

// dernier changes only when true is returned. Example: first leave with "EDF" and dernier empty
// gives true and dernier "EDF"; leaving again with "EDF" gives false, keeping the user's edits.
bool SaisieAssistee(TdmDossier& dossier, ModeSaisie mode, const QString& tiers, const QString& commentaires,
                    QString& dernier) {
    if (mode != ModeSaisie::Nouveau || !dossier.dmParametres().preferences.saisieAssistee ||
        tiers.isEmpty() || !commentaires.trimmed().isEmpty() || tiers == dernier)
        return false;
    dernier = tiers;
    return true;
}

// Leaves at once unless the normalised text is "<Créer...>". Otherwise the payee list opens
// modally over the field's window, and the list is refilled afterwards so it includes any payee
// created there.
void QuitteTiers(TdmDossier& dossier, QComboBox* cbTiers) {
    NormaliseTexteListe(cbTiers);
    if (cbTiers->currentText() != LibelleCreer())
        return;
    TfListeTiers liste(dossier.dmTiers(), cbTiers->window());
    const bool choisi = liste.execute() == QDialog::Accepted;
    // Emptied first so RemplitListe does not restore "<Créer...>" as the typed text.
    cbTiers->setEditText(QString());
    RemplitListe(cbTiers, LibellesTiersCreer(dossier));
    // A cancelled dialog or a non-positive code leaves the field empty rather than on
    // "<Créer...>".
    cbTiers->setEditText(choisi && liste.CodeSortie() > 0
                             ? dossier.dmTiers().DonneLibelleTiers(liste.CodeSortie())
                             : QString());
}

// The menu is parented to `parent`; its actions and submenus are owned by it.
QMenu* CreeMenuLibelleAutomatique(QPlainTextEdit* commentaires, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("pmLibelleAutomatique"));
    ajouteBalises(menu->addMenu(QStringLiteral("Date d'&opération")), kDateOperation, commentaires);
    ajouteBalises(menu->addMenu(QStringLiteral("Date du &jour")), kDateJour, commentaires);
    menu->addSeparator();
    ajouteBalises(menu, kTiers, commentaires);
    return menu;
}

// setAutoDefault(false) keeps Enter in the dialog from pressing this button; clicking it drops
// down the menu, which the button owns.
QPushButton* CreeBoutonLibelleAutomatique(QPlainTextEdit* commentaires, QWidget* parent) {
    auto* bouton = new QPushButton(QStringLiteral("Libellé automatique"), parent);
    bouton->setObjectName(QStringLiteral("bLibelleAutomatique"));
    bouton->setAutoDefault(false);
    bouton->setMenu(CreeMenuLibelleAutomatique(commentaires, bouton));
    return bouton;
}

// The icon comes from the parent's style, so `parent` must not be null.
QPushButton* CreeBoutonCalculatrice(QWidget* parent) {
    auto* bouton = new QPushButton(parent);
    bouton->setObjectName(QStringLiteral("bCalculatrice"));
    bouton->setIcon(parent->style()->standardIcon(QStyle::SP_ComputerIcon));
    bouton->setToolTip(QStringLiteral("Calculatrice"));
    bouton->setAutoDefault(false);
    QObject::connect(bouton, &QPushButton::clicked, bouton, [] { LanceCalculatrice(); });
    return bouton;
}

// Bold and hidden at creation; only MontreAnnulation shows it.
QLabel* CreeMarqueAnnulee(const char* nom, QWidget* parent) {
    QLabel* marque = Libelle(QStringLiteral("Opération annulée"), {.parent = parent, .nom = nom});
    QFont police = marque->font();
    police.setBold(true);
    marque->setFont(police);
    marque->hide();
    return marque;
}

// Acts only on ETAT_ANNULEE and never hides the mark or enables the box again, so calling it for
// another operation leaves a previous cancelled state on screen.
void MontreAnnulation(const Operation& o, QLabel* marque, QCheckBox* pointee) {
    if (o.etatOperation != ETAT_ANNULEE)
        return;
    marque->show();
    pointee->setChecked(false);
    pointee->setEnabled(false);
}

// The amount goes into one editor and the other is emptied with nullopt; the grid then reads both
// editors back, so it gets them as just set. Split rows load only for a positive split code, else
// the grid is emptied.
void MontreMontantVentile(TdmDossier& dossier, const Operation& o, TEditeurMontant* debit,
                          TEditeurMontant* credit, TGrilleVentilation* grille) {
    const bool estDebit = o.sensOperation == SENS_DEBIT;
    debit->setMontant(estDebit ? std::optional(o.montantDeviseOperation) : std::nullopt);
    credit->setMontant(estDebit ? std::nullopt : std::optional(o.montantDeviseOperation));
    grille->setMontantOperation(debit->valeur(), credit->valeur());
    grille->setLignes(o.codeVentilation > 0 ? dossier.dmVentilation().ChargeVentilation(o.codeVentilation)
                                            : QList<SaisieLigneVentilation>{});
}

// Finds the other half as the credit half of a debit, or the debit half of a credit; a
// non-positive operation or account code leaves that label empty. The pair is always (debited,
// credited): a debit half on A whose credit half is on B gives (A, B), and so does that credit
// half.
std::pair<QString, QString> ComptesVirement(TdmDossier& dossier, const Operation& moitie) {
    TdmOperations& operations = dossier.dmOperations();
    const bool debit = moitie.sensOperation == SENS_DEBIT;
    const int autre = debit ? operations.DonneCreditVirement(moitie.codeOperation)
                            : operations.DonneDebitVirement(moitie.codeOperation);
    const int compteAutre = autre > 0 ? operations.DonneCompteOperation(autre) : -1;
    TdmComptes& comptes = dossier.dmComptes();
    const QString libelleMoitie = comptes.DonneLibelleCompte(moitie.codeCompte);
    const QString libelleAutre = compteAutre > 0 ? comptes.DonneLibelleCompte(compteAutre) : QString();
    return debit ? std::pair(libelleMoitie, libelleAutre) : std::pair(libelleAutre, libelleMoitie);
}

// Never overwrites a comment already typed (anything other than blanks), and needs both account
// names and the preference on.
void ProposeLibelleVirement(TdmDossier& dossier, const QComboBox* du, const QComboBox* sur,
                            QPlainTextEdit* commentaires) {
    const QString libelleDu = du->currentText().trimmed();
    const QString libelleSur = sur->currentText().trimmed();
    if (!commentaires->toPlainText().trimmed().isEmpty() ||
        !dossier.dmParametres().preferences.saisieLibVirAuto || libelleDu.isEmpty() || libelleSur.isEmpty())
        return;
    commentaires->setPlainText(QStringLiteral("Virement du compte %1 sur %2").arg(libelleDu, libelleSur));
    // The caret goes to the end so typing carries on after the proposal.
    commentaires->moveCursor(QTextCursor::End);
}

// The number field takes the spare width (stretch 1); each button is fixed to the width of "00"
// plus 14 pixels. NoFocus keeps the buttons out of Tab order and keeps the focus in the number
// field when one is clicked.
QLayout* CreeCarnetsCheques(QWidget* numero, QWidget* parent, std::function<void(int carnet)> propose) {
    auto* ligne = new QHBoxLayout;
    ligne->setSpacing(2);
    ligne->addWidget(numero, 1);
    for (int carnet = 1; carnet <= 3; ++carnet) {
        auto* b = new QPushButton(QString::number(carnet), parent);
        b->setObjectName(QStringLiteral("bCheque%1").arg(carnet));
        b->setToolTip(kAidesCarnets[carnet - 1]);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 14);
        ligne->addWidget(b);
        // Each lambda captures its own carnet by value, so book 2's button always passes 2.
        QObject::connect(b, &QPushButton::clicked, parent, [propose, carnet] { propose(carnet); });
    }
    return ligne;
}

// Every button has autoDefault off, so Enter reaches only the one made default below. The column
// is returned unparented; the caller must place it in a layout.
BoutonsSaisie CreeBoutonsSaisie(QWidget* parent, bool nouvelle) {
    BoutonsSaisie b{new QPushButton(QStringLiteral("Enregistrer et continuer"), parent),
                    new QPushButton(QStringLiteral("Enregistrer et quitter"), parent),
                    new QPushButton(QStringLiteral("Annuler et quitter"), parent),
                    new QPushButton(QStringLiteral("Aide"), parent), new QVBoxLayout};
    b.enregistrerContinuer->setObjectName(QStringLiteral("bEnregistrerContinuer"));
    b.enregistrerQuitter->setObjectName(QStringLiteral("bEnregistrerQuitter"));
    b.annulerQuitter->setObjectName(QStringLiteral("bAnnulerQuitter"));
    b.aide->setObjectName(QStringLiteral("bAide"));
    for (QPushButton* bouton : {b.enregistrerContinuer, b.enregistrerQuitter, b.annulerQuitter, b.aide}) {
        bouton->setAutoDefault(false);
        b.colonne->addWidget(bouton);
    }
    // The stretch keeps the buttons packed at the top of the column.
    b.colonne->addStretch(1);
    if (nouvelle) {
        b.enregistrerContinuer->setDefault(true);
    } else {
        b.enregistrerContinuer->hide();
        b.enregistrerQuitter->setText(QStringLiteral("OK"));
        b.enregistrerQuitter->setDefault(true);
        b.annulerQuitter->setText(QStringLiteral("Annuler"));
    }
    return b;
}

// Without nePlusAfficher, a plain Yes/No question. With it, the task dialog beeps and defaults to
// No.
bool QuestionSaisieOperation(QWidget* parent, const ContenuMessage& message, bool* nePlusAfficher) {
    if (!nePlusAfficher)
        return QuestionOuiNon(message) == QDialogButtonBox::Yes;
    TaskDialog boite(parent);
    boite.setObjectName(QStringLiteral("tdConfirmerDoublonCheque"));
    boite.setWindowTitle(message.titre);
    boite.setIcone(IconeTache::Question);
    boite.setInstruction(message.instruction);
    boite.setTexte(message.texte);
    boite.setPied(IconeTache::Avertissement, message.pied);
    boite.setBoutons(QDialogButtonBox::Yes | QDialogButtonBox::No, QDialogButtonBox::No);
    QApplication::beep();
    // Starts true and comes back from the dialog's check box; it is stored inverted, so
    // *nePlusAfficher true means the user ticked "do not show again".
    bool afficher = true;
    const bool oui = ExecuteNePlusAfficher(boite, afficher) == QDialogButtonBox::Yes;
    *nePlusAfficher = !afficher;
    return oui;
}

// The returned function keeps only the parent pointer, so the parent must outlive its uses.
QuestionSaisie QuestionsSaisie(QWidget* parent) {
    return [parent](const ContenuMessage& message, bool* nePlusAfficher) {
        return QuestionSaisieOperation(parent, message, nePlusAfficher);
    };
}

// A refused check shows its error only when there is one, but always moves the focus to the named
// field and row, and returns false.
bool ReserveApresControle(const ControleSaisie& controle,
                          const std::function<Verdict<ChampOperation>()>& reserve,
                          const std::function<void(ChampOperation champ, int ligne)>& focalise) {
    if (!controle.accepte) {
        if (controle.erreur)
            MessageErreur(*controle.erreur);
        focalise(controle.champ, controle.ligne);
        return false;
    }
    bool reservee = false;
    // reservee becomes true only when the lambda reaches the accepted branch; a refused booking
    // leaves it false and focuses the refused field with row -1, meaning no split row.
    ExecuteCommande({QStringLiteral("Réserver l'opération"), [&] {
                         const Verdict<ChampOperation> verdict = reserve();
                         if (!verdict.accepte()) {
                             MessageErreur(*verdict.refus);
                             focalise(verdict.champ, -1);
                             return Donnees();
                         }
                         reservee = true;
                         return Donnees();
                     }});
    return reservee;
}
