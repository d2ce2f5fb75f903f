#pragma once

#include "base/Donnees.h"
#include "base/RegistreCommandes.h"

#include <QFrame>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <vector>

class QAction;
class QHeaderView;
class TdmDossier;
class TVoletCommandes;

// A page of the main window. Pages live while a dossier is open; the main window asks them to
// reload after a dialog has written and gives the focus to their main grid when they are shown.
// The window hands them its command registry, through which they reach what is not theirs.
class TCadrePage : public QFrame {
    Q_OBJECT
public:
    TCadrePage(TdmDossier& dossier, QWidget* parent, TRegistreCommandes* registre);

    // Reloads the page's data from the data modules.
    virtual void Rafraichit() = 0;
    // What the page shows: a write elsewhere that changed none of it does not reload it.
    virtual Donnees DonneesMontrees() const = 0;
    // Reloads the page for a write made elsewhere (by another page or a window dialog).
    void Recharge();
    // Gives the focus to the page's main grid, when it has one.
    virtual void DonneFocusGrille() {}
    // The account the page is showing, which the reports opened from the menu preselect; -1 for
    // a page that shows no single account.
    virtual int compteCourant() const { return -1; }
    // The same for the loan and the budget shown.
    virtual int empruntCourant() const { return -1; }
    virtual int budgetCourant() const { return -1; }
    // False for a page that computes its figures on demand: showing it does not reload it.
    virtual bool RafraichitALAffichage() const { return true; }
    // The page's reminder when a dossier opens (not when it is reopened after a backup, a
    // compaction or a repair); the main window runs them in order: tasks, deferred operations
    // come due, due schedules. Each checks its own preference.
    virtual void RappelOuverture() {}
    // Writes the layout of every grid the page keeps (gardeDisposition); the main window calls it
    // once, before it destroys the pages. A layout that cannot be written is only lost.
    void SauveDispositions();

Q_SIGNALS:
    // Asks the main window to show the ledger page on that account.
    void demandeLivreComptes(int codeCompte);
    // Tells the main window what a write of this page changed, once the page has reloaded
    // itself: the window reloads every other page that shows some of it, once.
    void donneesModifiees(Donnees quoi);
    // The page has reloaded for a write made elsewhere.
    void rechargee();
    // Asks the main window to show this page (a reminder about the page's own data).
    void demandeAffichage();

protected:
    // Lays the page out as a command pane on the left, the thin button tbxMasquerMenu that
    // collapses the pane to zero width and restores it, and `contenu`. Call once, in the
    // constructor; the pane is the page's child.
    TVoletCommandes* installeVolet(QWidget* contenu);

    // A command of the page. Its keys act only while the focus is inside the page, since other
    // pages use the same keys; triggering it runs `effet` through the command boundary, tells the
    // window what it wrote (the effect has reloaded the page), then runs apresCommande(). Without
    // `effet` it only exists, disabled (MarqueAVenir: its window comes later).
    QAction* creeCommande(const char* nom, const QString& libelle, const QList<QKeySequence>& raccourcis,
                          std::function<Donnees()> effet, const QString& conseil = {});
    // Enables the page's commands for what it shows. Runs after each of its commands; the page
    // also calls it when its data or its selection changes.
    virtual void ActualiseCommandes() {}
    // Runs after each of the page's commands, whatever its outcome, once ActualiseCommandes has.
    virtual void apresCommande() {}

    // Restores the column layout stored under `nom` on the grid of `entete` (whose model's columns
    // are `champs`), and keeps it to be written by SauveDispositions.
    void gardeDisposition(const QString& nom, QHeaderView* entete, const QStringList& champs);

    // Reloads the page after one of its writes, then tells the window what it changed.
    void signaleEcriture(Donnees quoi);

    // Offers one of the page's commands to the other pages under `id`.
    void offreCommande(IdCommande id, QAction* commande);
    // Runs a command that is not the page's; false when there is none (a page standing alone),
    // when it is disabled, or when the dialog it opened wrote nothing.
    bool lanceCommande(IdCommande id, int code = -1);
    // A link of the page that runs the main window's command `id`: enabled only while that
    // command is, and disabled for good when there is none. Owned by the page.
    QAction* lienCommande(IdCommande id, const QString& texte);

    TdmDossier& m_dossier;
    TRegistreCommandes* const m_registre;

private:
    struct Disposition {
        QString nom;
        QPointer<QHeaderView> entete;
        QStringList champs;
    };
    std::vector<Disposition> m_dispositions;
};
