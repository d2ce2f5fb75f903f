#pragma once

#include "app/Horloge.h"
#include "base/Donnees.h"
#include "base/RegistreCommandes.h"
#include "dossier/Dossier.h"
#include "shell/EtatsMain4.h"
#include "shell/FichiersRecents.h"
#include "shell/PagesMain4.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QMenuBar;
class QSplashScreen;
class QStackedWidget;
class QTimer;
class QToolBar;
class QToolButton;
class TCadrePage;

// The main window: menu bar, navigation toolbar, page header, the seven pages of the open
// dossier and the status bar. It owns the dossier for the whole run and every command of the
// menus; a database failure inside a command is shown by the general error box and leaves the
// dossier as the core left it.
class TfMain4 final : public QMainWindow {
    Q_OBJECT
public:
    // `horloge` gives "now" (the system clock when null); it must outlive the window.
    explicit TfMain4(const Horloge* horloge = nullptr, QWidget* parent = nullptr);
    ~TfMain4() override;

    // What the deferred start-up step does once the window has been painted: the splash to close
    // after `delaiSplashMs`, then the dossier named first in `arguments` or the open dialog.
    void FixeDemarrage(const QStringList& arguments, QSplashScreen* splash = nullptr,
                       int delaiSplashMs = 2000);
    // The deferred start-up step (posted when the window is first shown).
    void DemarrageDiffere();

    // Opens the dossier (after closing the open one); true when a dossier is open afterwards.
    // Without `sansMotPasse` a protected dossier asks for its password and the opening reminders
    // run. Refusals are shown.
    bool OuvreFichier(const QString& chemin, bool sansMotPasse = false);
    // Closes the open dossier, after the backup reminder when `avecRappel`.
    void FermeFichier(bool avecRappel);

    // Reloads the pages that show some of `quoi`, but `auteur` (the page that wrote, already
    // reloaded).
    void RafraichitPages(Donnees quoi = ToutesDonnees(), const TCadrePage* auteur = nullptr);
    void ActiveCommandesDossier(bool actif);

    // The backup reminder: a path for a backup copy, or empty.
    QString RappelSauvegarde();
    // Asks where to put a backup copy, noting when it was asked for: the path, or empty on cancel.
    QString CopieSauvegarde();

    TdmDossier& dossier() { return m_dossier; }
    const TListeFichiersRecents& fichiersRecents() const { return m_recents; }
    TCadrePage* pageVisible() const;
    // What the reports opened from the menu preselect: the ledger's account while it is shown.
    ContexteEtat contexteEtat() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Page {
        QAction* action = nullptr;
        const DescriptionPage* description = nullptr;
        TCadrePage* cadre = nullptr; // while a dossier is open
    };
    Page& page(IndexPage index) { return m_pages[int(index)]; }

    // Layout (Main4.cpp).
    void creeInterface();
    void creeEnTete();
    void creeBarreEtat();
    void restaurePlace();
    void enregistrePlace();
    void actualiseDate();
    void actualiseTitre();
    void annonce(const QString& texte);
    void ouvreDossierDemarrage();

    // Command table, one part per menu (Main4Commandes.cpp).
    void creeCommandes();
    void creeMenuFichier();
    void creeMenuPage();
    void creeMenuOutils();
    void creeMenuResultats();
    void creeMenuAide();
    void creeNavigateur();
    // A command of the window, run through the command boundary, after which the window's state
    // is brought up to date; without `effet` its window comes later (MarqueAVenir).
    QAction* commande(const char* nom, const QString& libelle, const QString& conseil,
                      std::function<void()> effet, const QKeySequence& raccourci = QKeySequence());
    // One row of a menu table: a command (enabled only while a dossier is open when `dossier`),
    // a separator, or a sub-menu whose rows follow until its end (kept in `sousMenuRetenu`
    // when the window fills it itself).
    struct EntreeMenu {
        enum Genre { Commande, Separateur, SousMenu, FinSousMenu };
        Genre genre = Commande;
        const char* nom = nullptr;
        QString libelle;
        QString conseil;
        std::function<void()> effet;
        bool dossier = false;
        QKeySequence raccourci;
        QMenu** sousMenuRetenu = nullptr;
    };
    void remplitMenu(QMenu* menu, const QList<EntreeMenu>& entrees);
    QMenu* menu(QMenuBar* barre, const char* nom, const QString& titre, const QString& conseil);
    QMenu* sousMenu(QMenu* parent, const char* nom, const QString& titre, const QString& conseil);
    void construitMenuRecents();
    void montrePage(IndexPage index);
    void pageVoisine(int pas);
    void ouvreLien(const QString& cle);

    // Pages and dossier commands (Main4Dossier.cpp).
    void creePages();
    void detruitPages();
    void rappelsOuverture();
    void synchroniseEtat();
    void commandeNouveau();
    void commandeOuvrir();
    void commandeRecent(const QString& chemin);
    void commandeMotPasse();
    void commandeSauvegarder();
    void actualiseOperations();
    void commandeActualiserOperations();
    void commandeRecalculerSoldes();
    void commandeEntretien(bool reparation);
    void commandePreferences();
    void afficheFichierIntrouvable(const QString& chemin);
    bool copieDossier(const QString& chemin, QString* erreur);
    void enregistreBarres();
    void restaureBarres();

    HorlogeSysteme m_horlogeSysteme;
    const Horloge& m_horloge;
    TdmDossier m_dossier;
    TListeFichiersRecents m_recents;
    QDateTime m_instantCopie; // when the backup under way was asked for

    QStringList m_arguments;
    QPointer<QSplashScreen> m_splash;
    int m_delaiSplashMs = 2000;
    bool m_demarrageLance = false;

    QToolBar* m_tbxtMenu = nullptr;
    QMenuBar* m_barreMenus = nullptr;
    QToolBar* m_tbxtNavigateur = nullptr;
    QMenu* m_menuFichier = nullptr;
    QMenu* m_menuRecents = nullptr;
    QMenu* m_menuPage = nullptr;
    QMenu* m_menuOutils = nullptr;
    QMenu* m_menuResultats = nullptr;
    QMenu* m_menuAide = nullptr;
    QActionGroup* m_groupePages = nullptr;
    QHash<QString, QAction*> m_actions;
    TRegistreCommandes m_registre;    // handed to the pages
    QList<QAction*> m_actionsDossier; // need an open dossier

    QWidget* m_pHaut = nullptr;
    QLabel* m_lTitre = nullptr;
    QLabel* m_lTitre2 = nullptr;
    QLabel* m_lDateJour = nullptr;
    QStackedWidget* m_pCadre = nullptr;
    QLabel* m_panneauChemin = nullptr;
    QLabel* m_panneauConseil = nullptr;
    QTimer* m_minuterie = nullptr;

    QList<Page> m_pages; // indexed by IndexPage
    int m_pageCourante = -1;
};
